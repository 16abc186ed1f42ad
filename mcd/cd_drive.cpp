/*
 * Turns the command digits that the sub CPU leaves in the gate array into drive state and an
 * answer. cdd_import_command picks a handler, which changes `drive`, fills `cdd` and in most cases
 * has the answer marked as ready. The next cdd_tick passes a sector if the drive is reading, then
 * lets cdd_export_status copy the answer into the registers and request the interrupt. Both
 * structures outlast a command, so a later status command builds on the previous answer.
 */
#include "mcd/cd_drive.h"

#include "mcd/cd_controller.h"
#include "mcd/disc.h"
#include "mcd/sub_cpu.h"

#include <cstdlib>
#include <numeric>
#include <utility>

namespace {

drive_state& drive = mcd.scd;
cdd_answer& cdd = mcd.cdd;

// What `Status` can say besides the drive's states. A low byte of 2 means that a track number follows.
constexpr u32 status_seeking = 0x0200;
constexpr u32 status_tray_moving = 0x0E00;
constexpr u32 reports_track = 0x0002;

constexpr u32 checksum_register = mcd_reg_cdd_command - 1;

// One decimal digit goes in each byte, so 37 becomes 0x0307. A minute can exceed 99, and then
// shows as 99.
u16 digits_of(u32 value) { return value > 99 ? 0x0909 : make_word(value / 10, value % 10); }
u16 track_digits() { return drive.current_track == lead_out ? 0x0A02 : digits_of(drive.current_track); }

// Only the low four bits of each byte count, and digits above 9 pass unchecked: two of 15 give
// 165, which still fits a u8.
u8 command_number(u32 place) {
    const auto digit = [](u32 at) { return bits(mcd.s68k_regs[mcd_reg_cdd_command + at], 3, 0); };
    return digit(place) * 10 + digit(place + 1);
}

void answer(u32 status, u16 minute = 0, u16 second = 0, u16 frame = 0) {
    cdd = {low_word(status), minute, second, frame, 0, {}};
}

void answer_time(u32 status, disc_time time) {
    answer(status, digits_of(time.minute), digits_of(time.second), digits_of(time.frame));
}

void show_data_track(bool data) {
    assign_bits(mcd.s68k_regs[mcd_reg_drive_flags], drive_on_data_track, data);
}

// Clearing the flag ends both the sectors in cdd_tick and the audio in cdd_plays_audio. The
// position stays, so a resume goes on from there.
void stop_reading(u32 status) {
    clear_bits(drive.cdd_flags, cdd_reading);
    drive.drive_status = status;
}

void move_to(s32 lba) {
    drive.current_lba = std::clamp(lba, first_lba, last_lba);
    cdc_update_header();
}

void move_to_commanded_time() {
    const disc_time time{command_number(2), command_number(4), command_number(6)};
    drive.current_track = cdd_msf_to_track(time);
    move_to(cdd_msf_to_lba(time));
}

// The head takes longer the farther it goes, and a disc that was not being read must first spin up.
constexpr s32 seek_ticks(s32 distance, bool spinning) { return (distance >> 12) + (spinning ? 0 : 20); }

// Position and track must be set before this, since they decide the data flag and where the audio
// starts.
void start_reading() {
    drive.drive_status = drive_playing;
    drive.cdd_flags |= cdd_reading;
    show_data_track(drive.current_track == 1);
    if (drive.current_track != 1) cdimg_play_track();
    answer(drive_playing | reports_track, track_digits());
}

// ---- Requests for information

void cdd_cmd_get_abs_pos(u32 status) { answer_time(status, cdd_lba_to_msf(drive.current_lba)); }

// cdd_lba_to_msf counts from first_lba, so adding it makes a track's start read as zero: 75 blocks
// in gives 75 - 150 = -75, shown as 0:01:00. Ahead of track 1 the sum is clamped to 0:00:00.
void cdd_cmd_get_rel_pos(u32 status) {
    answer_time(status, cdd_lba_to_msf(drive.current_lba -
                                       cdd_track_lba(cdd_lba_to_track(drive.current_lba)) + first_lba));
}

void cdd_cmd_get_track(u32 status) {
    drive.current_track = cdd_lba_to_track(drive.current_lba);
    answer(status, track_digits());
}

void cdd_cmd_get_length(u32 status) { answer_time(status, disc_toc[track_count].start); }
void cdd_cmd_get_first_last(u32 status) { answer(status, digits_of(1), digits_of(track_count)); }

void cdd_cmd_get_track_addr(u32 status) {
    constexpr u16 data_track = 0x0800;
    const s32 asked = command_number(4);
    const s32 track = asked <= track_count ? std::max(asked, 1) : track_count;
    answer_time(status, cdd_track_msf(track));
    // This and the flag below must follow answer_time, which overwrites both fields. A frame is at
    // most 74, so its tens digit leaves the 0x0800 bit free.
    cdd.ext = track % 10;
    if (track == 1) cdd.Frame |= data_track;
}

// ---- Commands

// An answer that told of a movement gives way to the state that it ended in.
void cdd_cmd_get_status() {
    const u32 told = bits(cdd.Status, 11, 8);
    if (told == 0x2 || told == 0x7 || told == 0xE)
        cdd.Status = low_word(drive.drive_status | low_byte(cdd.Status));
}

bool refused_by_open_tray() {
    if (drive.drive_status == drive_tray_open) answer(drive_tray_open);
    return drive.drive_status == drive_tray_open;
}

void cdd_cmd_request() {
    constexpr std::array requests = {cdd_cmd_get_abs_pos, cdd_cmd_get_rel_pos,    cdd_cmd_get_track,
                                     cdd_cmd_get_length,  cdd_cmd_get_first_last, cdd_cmd_get_track_addr};
    const u32 number = mcd.s68k_regs[mcd_reg_cdd_command + 3];
    // An unknown request keeps the rest of the previous answer and only marks its low byte.
    if (number >= requests.size()) {
        set_low_byte(cdd.Status, 0xF);
        return cdd_cmd_get_status();
    }
    if (refused_by_open_tray()) return;
    if (!mcd_disc_inserted) drive.drive_status = drive_no_disc;
    requests[number](drive.drive_status | number);
}

void cdd_cmd_stop() {
    if (refused_by_open_tray()) return;
    stop_reading(mcd_disc_inserted ? drive_stopped : drive_no_disc);
    show_data_track(true);
    answer(0);
}

void cdd_cmd_read() {
    // The old position is needed for the distance, and the old state must be tested before
    // start_reading sets it to playing. From a paused drive, 10000 blocks take 2 + 20 = 22 ticks.
    // A delay still running is kept.
    const s32 from = drive.current_lba;
    move_to_commanded_time();
    if (drive.seek_delay == 0)
        drive.seek_delay =
            seek_ticks(std::abs(drive.current_lba - from), drive.drive_status == drive_playing);
    start_reading();
}

void cdd_cmd_seek() {
    move_to_commanded_time();
    stop_reading(drive_ready);
    show_data_track(drive.current_track == 1);
    answer(status_seeking);
}

void cdd_cmd_pause() {
    stop_reading(drive_ready);
    show_data_track(true);
    answer(drive_ready);
}

void cdd_cmd_resume_read() {
    // Winding moves the position without touching the track, so the track is looked up again.
    drive.current_track = cdd_lba_to_track(drive.current_lba);
    start_reading();
}

void wind(u32 status) {
    stop_reading(status);
    answer(status | reports_track, digits_of(drive.current_track));
}

void cdd_cmd_fast_forward() { wind(drive_fast_forward); }
void cdd_cmd_rewind() { wind(drive_rewind); }

void cdd_cmd_10() {
    stop_reading(drive_ready);
    answer(drive_ready, 0, 1, 1);
}

void cdd_cmd_close_tray() {
    // Without a hook the tray closes empty. The hook runs before the state is set, because
    // cdimg_insert, if called from it, sets a state of its own.
    mcd_disc_inserted = mcd_tray_close_hook && mcd_tray_close_hook();
    stop_reading(mcd_disc_inserted ? drive_stopped : drive_no_disc);
    answer(0);
}

void cdd_cmd_open_tray() {
    if (refused_by_open_tray()) return;
    cdimg_eject();
    if (mcd_tray_open_hook) mcd_tray_open_hook();
    stop_reading(drive_tray_open);
    answer(status_tray_moving);
}

// A command byte that means nothing to the drive: the state is there to be read, but no answer is posted.
void cdd_cmd_default() { answer(drive.drive_status); }

void with_disc(void (*command)()) {
    if (refused_by_open_tray()) return;
    if (mcd_disc_inserted) return command();
    drive.drive_status = drive_no_disc;
    answer(drive_no_disc);
}

} // namespace

void cdd_import_command() {
    switch (mcd.s68k_regs[mcd_reg_cdd_command]) {
    case 0: cdd_cmd_get_status(); break;
    case 1: cdd_cmd_stop(); break;
    case 2: cdd_cmd_request(); break;
    case 3: with_disc(cdd_cmd_read); break;
    case 4: with_disc(cdd_cmd_seek); break;
    case 6: with_disc(cdd_cmd_pause); break;
    case 7: with_disc(cdd_cmd_resume_read); break;
    case 8: with_disc(cdd_cmd_fast_forward); break;
    case 9: with_disc(cdd_cmd_rewind); break;
    case 10: with_disc(cdd_cmd_10); break;
    case 12: cdd_cmd_close_tray(); break;
    case 13: cdd_cmd_open_tray(); break;
    // Returns past the line that marks the answer as ready, so the next tick exports nothing for
    // this command.
    default: return cdd_cmd_default();
    }
    drive.status_ready = 1;
}

void cdd_export_status() {
    u32 reg = mcd_reg_cdd_status;
    for (const u16 word : {cdd.Status, cdd.Minute, cdd.Second, cdd.Frame, make_word(cdd.ext, 0)}) {
        s68k_regs_store_swapped(reg, word);
        reg += 2;
    }
    // The checksum is the inverted low four bits of the sum of the digits before it, so it must
    // follow the loop: a sum of 22 (0x16) gives 9.
    u8* checksum = &mcd.s68k_regs[checksum_register];
    *checksum = ~std::accumulate(&mcd.s68k_regs[mcd_reg_cdd_status], checksum, 0U) & 0xF;
    // Drops the request bit, since write_drive_control exports at once only when that bit goes
    // from clear to set.
    mcd.s68k_regs[mcd_reg_cdd_control] &= cdd_control_request - 1;
    s68k_request(s68k_irq_drive);
}

void cdd_tick() {
    constexpr s32 winding_speed = 10;
    if (drive.cdd_flags & cdd_reading) {
        show_data_track(drive.current_track == 1);
        // While the head is still on its way, ticks count down the delay and no sector is passed.
        if (drive.seek_delay != 0) {
            --drive.seek_delay;
        } else {
            cdimg_read_sector();
        }
    }
    if (std::exchange(drive.status_ready, 0)) cdd_export_status();
    // Moves after the export, ten blocks a tick or 750 a second, and move_to stops it at either
    // end of the range.
    if (drive.drive_status == drive_fast_forward) move_to(drive.current_lba + winding_speed);
    if (drive.drive_status == drive_rewind) move_to(drive.current_lba - winding_speed);
}

bool cdd_plays_audio() {
    return (drive.cdd_flags & cdd_reading) && !(mcd.s68k_regs[mcd_reg_drive_flags] & drive_on_data_track);
}

void cdd_driver_reset() {
    drive = {};
    drive.current_lba = first_lba;
    drive.drive_status = mcd_disc_inserted ? drive_ready : drive_no_disc;
}

void cdd_reset() {
    cdd = {};
    std::fill(&mcd.s68k_regs[mcd_reg_fader], &mcd.s68k_regs[mcd_reg_cdd_command_end], 0);
    // Nine zero digits have the checksum 0xF. It is set after the fill, which clears this register
    // too.
    mcd.s68k_regs[checksum_register] = 0xF;
}

void cdd_after_load() {
    // 1151999 blocks shifted right by 12 give 281, and 20 more for spinning up make 301 ticks.
    constexpr s32 longest_seek = seek_ticks(last_lba - first_lba, false);
    drive.current_lba = std::clamp(drive.current_lba, first_lba, last_lba);
    drive.current_track = std::clamp(drive.current_track, 0, lead_out);
    drive.seek_delay = std::clamp(drive.seek_delay, 0, longest_seek);
}
