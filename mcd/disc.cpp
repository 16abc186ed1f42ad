/*
 * Builds the table of contents from an image file and the numbered MP3 files found beside it, and
 * answers the drive's questions about it. cdimg_open empties the old table, adds the image as the
 * first track and then each audio file, every track starting where the one before ended. The table
 * owns the open files until cdimg_close. Playback picks an entry by the drive's track and hands
 * its file to the host.
 */
#include "mcd/disc.h"

#include "mcd/read_ahead.h"

#include <limits>
#include <string>
#include <tuple>

namespace {

void report_progress(int percent) {
    if (cdimg_progress_hook) cdimg_progress_hook(percent);
}

void cdimg_close() {
    for (const toc_entry& track : disc_toc) cart_file_close(track.file);
    disc_toc = {};
    track_count = 0;
    cdbuf_empty();
}

// Puts a track where the disc ended so far.
void append_track(TrackType type, cart_file_state* file, s64 sectors, s64 rate = 0) {
    // Needs track_count below most_tracks, so that an entry remains for the disc's end. An image
    // of 300 sectors from 0:02:00 puts the next start at 0:06:00.
    toc_entry& track = disc_toc[track_count++];
    track = {track.start, type, file, static_cast<s32>(std::min<s64>(sectors, last_lba)),
             static_cast<s16>(std::min<s64>(rate, std::numeric_limits<s16>::max()))};
    disc_toc[track_count].start = cdd_lba_to_msf(cdd_msf_to_lba(track.start) + track.length);
}

// The name either follows the image's, in place of its extension, or replaces as much of its end.
cart_file_state* open_beside(const std::string& image, const std::string& name, bool may_replace_end) {
    const auto with_end_replaced = [&](size_t length) {
        return cart_file_open(
            (image.substr(0, image.size() - std::min(length, image.size())) + name).c_str());
    };
    constexpr size_t extension = 4; // such as ".iso"
    cart_file_state* file = with_end_replaced(extension);
    // For "02.mp3", "game01.iso" first gives "game0102.mp3", then, with six characters replaced,
    // "game02.mp3".
    return !file && may_replace_end && name.size() < image.size() ? with_end_replaced(name.size()) : file;
}

// Takes over the file: it goes into the table or is closed here. A host that reports no bitrate
// therefore gets no audio tracks.
bool append_audio(cart_file_state* file) {
    const s64 kilobytes_a_second =
        file && !file->not_plain ? host_cdda_bitrate(file->file, file->size) / 8 : 0;
    if (kilobytes_a_second <= 0) {
        cart_file_close(file);
        return false;
    }
    // At 128 kilobits, or 16 kilobytes, a second, 4800000 bytes make 22500 sectors, five minutes.
    // The product is 64-bit because large files would overflow 32.
    append_track(TrackType::audio, file, s64{file->size} * blocks_a_second / (kilobytes_a_second * 1000),
                 kilobytes_a_second);
    return true;
}

void find_audio_track(const std::string& image, s32 number) {
    for (const char* zero : {number < 10 ? "0" : "", ""}) {
        for (const std::string separator : {"", " ", "-", "_", " - "}) {
            const std::string name = separator + zero + std::to_string(number) + ".mp3";
            // The first name that works ends the search. Tracks are numbered as found, so files 02
            // and 04 alone become tracks 2 and 3.
            if (append_audio(open_beside(image, name, number > 1))) return;
        }
    }
}

int cdimg_open(const char* path, bool raw) {
    report_progress(1);
    cdimg_close();
    cart_file_state* image = cart_file_open(path);
    if (!image || image->not_plain) {
        cart_file_close(image);
        return -1;
    }
    // Must precede append_track, which keeps the start already in the entry.
    disc_toc[0].start = cdd_lba_to_msf(0);
    append_track(raw ? TrackType::raw : TrackType::iso, image,
                 image->size / (raw ? raw_sector_size : data_sector_size));

    for (s32 number = 0; number <= most_tracks && track_count < most_tracks; ++number) {
        if (number > 1) report_progress(number);
        find_audio_track(path, number);
    }
    report_progress(100);
    return 0;
}

} // namespace

s32 cdd_msf_to_track(disc_time time) {
    const auto key = [](disc_time of) { return std::tuple{of.minute, of.second, of.frame}; };
    // Counts the entries that have begun, the disc's end included. With starts at 0:02:00 and
    // 0:06:00 and the end at 0:10:00, 0:07:00 gives track 2, 0:11:00 the lead-out, and a time
    // before 0:02:00 track 1.
    s32 begun = 0;
    while (begun <= track_count && key(disc_toc[begun].start) <= key(time)) ++begun;
    return begun > track_count ? lead_out : std::max(begun, 1);
}

int cdimg_insert(const char* path, bool raw) {
    const int result = path ? cdimg_open(path, raw) : 0;
    mcd_disc_inserted = path && result == 0;
    mcd.scd.drive_status = mcd_disc_inserted ? drive_ready : drive_no_disc;
    return result;
}

void cdimg_eject() {
    cdimg_close();
    mcd_disc_inserted = false;
}

int cdimg_play_track() {
    mcd.m.cdda_track = std::clamp(mcd.scd.current_track, 1, lead_out) - 1;
    const toc_entry& track = disc_toc[mcd.m.cdda_track];
    if (!track.file) return 1;
    if (track.type != TrackType::audio) return 3;
    // The host wants 1024ths of the track: 5625 sectors into 22500 give 256.
    const s64 into_track = std::max(mcd.scd.current_lba - cdd_msf_to_lba(track.start), 0);
    host_cdda_play(track.file->file,
                   track.length == 0 ? 0 : static_cast<int>(into_track * 1024 / track.length));
    return 0;
}

void cdimg_resume_track() {
    const s32 index = mcd.m.cdda_track;
    // Entry 0 is the image. Those after it, up to track_count, came from append_audio and so have
    // a file.
    if (index != 0 && index < track_count) host_cdda_play(disc_toc[index].file->file, mcd.m.cdda_position);
}
