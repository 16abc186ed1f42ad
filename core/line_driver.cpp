// The frame, line by line: what programs with raster effects, timed DMA or sampled sound need.
#include "core/console.h"
#include "core/frame.h"
#include "core/pads.h"
#include "core/processors.h"
#include "sound/driver.h"
#include "video/full_frame.h"
#include "video/render.h"
#include "video/vdp.h"

namespace {

struct frame_progress {
    const line_steps& steps;
    bool draws_lines;
    s32 sound_line;
    s32 hint_counter;
    s32 z80_target; // in Z80 cycles since the frame began
    s32 z80_count;
};

// A Z80 that was released within the stretch is owed only the part since then.
void catch_z80_up(frame_progress& frame, s32 stretch_cycles) {
    // A Z80 that is held at the end of a stretch gets nothing for it, as the target stands still.
    if (!z80if_is_running()) return;
    if (!(Nalo.m.z80Run & z80_caught_up)) {
        // The 68000 has already run the stretch, so this is the time from the release to the
        // stretch's end: with a release 60 Z80 cycles ago, a stretch of 200 adds only 60.
        const s32 since_release = to_z80_cycles(core_cycles_now() - z80if_run_stamp);
        if (since_release >= 0) stretch_cycles = std::min(stretch_cycles, since_release);
        Nalo.m.z80Run |= z80_caught_up;
    }
    frame.z80_target += stretch_cycles;
    // An overshoot stays in z80_count and shortens the next run: a count of 207 against a target
    // of 200 leaves 193 of the next 200.
    if (frame.z80_target > frame.z80_count) frame.z80_count += z80if_run(frame.z80_target - frame.z80_count);
}

constexpr s32 z80_cycles_in(Stretch stretch) {
    return std::array{0, z80_cycles_per_line, 159}[static_cast<u32>(stretch)];
}

void run_stretch(frame_progress& frame, Stretch stretch) {
    // The 68000 goes first, since catch_z80_up measures a release against its clock.
    frame.steps.run_stretch(stretch);
    catch_z80_up(frame, z80_cycles_in(stretch));
}

void count_horizontal_interrupt(frame_progress& frame) {
    if (--frame.hint_counter >= 0) return;
    frame.hint_counter = vdp_hint_interval();
    Nalo.video.pending_ints |= vdp_pending_horizontal;
    if (vdp_hint_enabled()) m68k_main_cpu.irql = vdp_level_horizontal;
}

void begin_line(const frame_progress& frame, s32 line) {
    Nalo.m.scanline = static_cast<s16>(line);
    if (option(emu_opt_six_button)) pad_line_step();
    // This step may be null, but end_line is called unchecked and has to be set.
    if (frame.steps.begin_line) frame.steps.begin_line();
}

void finish_line(frame_progress& frame, s32 line, Stretch stretch) {
    if (option(emu_opt_fm)) sound_line_step(line);
    if (line == frame.sound_line) sound_flush();
    // Paid before the stretch, so that what a transfer costs comes off this line's slice.
    core_pay_dma_line();
    run_stretch(frame, stretch);
    frame.steps.end_line();
}

void run_visible_line(frame_progress& frame, s32 line) {
    begin_line(frame, line);
    vdp_drain_fifo();
    count_horizontal_interrupt(frame);
    if (frame.draws_lines && line < screen_height) draw_line(line);
    finish_line(frame, line, Stretch::line);
}

// The status register shows the blanking a little before the interrupt comes.
void run_first_blank_line(frame_progress& frame, s32 line) {
    begin_line(frame, line);
    vdp_empty_fifo();
    count_horizontal_interrupt(frame);
    vdp_begin_vblank();
    // These 68 cycles, the 272 after the interrupt and the 148 of the lead-in add up to one line
    // of 488, so a frame comes to a whole number of lines.
    frame.steps.run_main(68);
    core_raise_vertical_interrupts();
    finish_line(frame, line, Stretch::after_interrupt);
}

} // namespace

void core_run_line_frame(const line_steps& steps) {
    if (option(emu_opt_full_frame) && !core_skip_render) draw_full_frame();
    // Read once, so a change of height in mid-frame moves the blanking only from the next frame
    // on.
    const s32 visible_lines = vdp_thirty_rows() ? thirty_rows_height : screen_height;
    frame_progress frame{
        .steps = steps,
        .draws_lines = !option(emu_opt_full_frame) && !core_skip_render,
        .sound_line = steps.sound_waits_for_blanking ? visible_lines : sound_flush_line,
        .hint_counter = vdp_hint_interval(),
        .z80_target = Nalo.m.pal ? -40 : 7,
        .z80_count = 0,
    };
    core_rebase_cycles();
    vdp_end_vblank();

    run_stretch(frame, Stretch::lead_in);
    for (s32 line = 0; line < visible_lines; ++line) run_visible_line(frame, line);
    run_first_blank_line(frame, visible_lines);
    for (s32 line = visible_lines + 1; line < core_frame_lines(); ++line) {
        begin_line(frame, line);
        finish_line(frame, line, Stretch::line);
    }
}

void core_frame_accurate() {
    core_run_line_frame({
        .run_main = core_run_m68k,
        .run_stretch = [](Stretch stretch) { core_run_m68k(main_cycles_in(stretch)); },
        .begin_line = nullptr,
        .end_line =
            [] {
                if (core_line_hook) core_line_hook(1);
            },
        .sound_waits_for_blanking = false,
    });
}
