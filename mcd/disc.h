// The disc in the drive: an image file as track 1, numbered MP3 files beside it as the audio tracks, and
// the table of contents that they make. Decoding audio is left to the host.
#pragma once

#include "mcd/state.h"

// ---- Places on a disc. Block 0 comes two seconds in.

constexpr s32 blocks_a_second = 75;
constexpr s32 first_lba = -2 * blocks_a_second;
constexpr s32 last_lba = 256 * 60 * blocks_a_second + first_lba - 1; // the most that a time can name

struct disc_time {
    u8 minute;
    u8 second;
    u8 frame;
};

constexpr s32 cdd_msf_to_lba(disc_time time) {
    return (time.minute * 60 + time.second) * blocks_a_second + time.frame + first_lba;
}

constexpr disc_time cdd_lba_to_msf(s32 lba) {
    const s32 blocks = std::clamp(lba, first_lba, last_lba) - first_lba;
    const s32 seconds = blocks / blocks_a_second;
    return {low_byte(seconds / 60), low_byte(seconds % 60), low_byte(blocks % blocks_a_second)};
}

// ---- The table of contents

constexpr s32 most_tracks = 99;
constexpr s32 lead_out = 100;

enum class TrackType : u8 { none, iso, raw, audio };

struct toc_entry {
    disc_time start;
    TrackType type;
    cart_file_state* file;
    s32 length; // in sectors
    s16 rate;   // of an audio file, in kilobytes a second
};

// Entry k is track k + 1, and the one after the last track has the time of the disc's end.
inline std::array<toc_entry, most_tracks + 1> disc_toc;
inline s32 track_count;
inline bool mcd_disc_inserted;

s32 cdd_msf_to_track(disc_time time);
inline s32 cdd_lba_to_track(s32 lba) { return cdd_msf_to_track(cdd_lba_to_msf(lba)); }

// A number that names no track is taken for the nearest that does.
inline disc_time cdd_track_msf(s32 track) {
    return disc_toc[std::max(std::min(track, track_count), 1) - 1].start;
}
inline s32 cdd_track_lba(s32 track) { return cdd_msf_to_lba(cdd_track_msf(track)); }

// ---- The image

// `raw` is for 2352-byte sectors. Without a path the drive is only emptied. Returns 0, or -1.
int cdimg_insert(const char* path, bool raw);
void cdimg_eject();

// Starts the audio at the drive's position. Returns 0; 1 for a track without a file; 3 for one of data.
int cdimg_play_track();

// Starts the audio where `cdda_track` and `cdda_position` say.
void cdimg_resume_track();

inline void (*cdimg_progress_hook)(int percent);

// ---- CD audio, which this engine's host does not play. A position is in 1024ths of its track.

inline int (*host_cdda_position)() = [] { return 0; };
inline void (*host_cdda_mix)(s32* mix, s32 count, bool stereo) = [](s32*, s32, bool) {};
inline void (*host_cdda_play)(std::FILE* track, int position) = [](std::FILE*, int) {};
inline int (*host_cdda_bitrate)(std::FILE* track, u32 size) = [](std::FILE*, u32) { return -1; };
