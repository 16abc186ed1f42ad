// One television frame. The line driver takes the chips through it line by line; the block driver runs the
// 68000 for many lines at a time and stops running it once it only waits.
#pragma once

#include "core/machine.h"

inline bool core_skip_render;

void core_frame();

// Draws the picture again from the VDP's present state, without running anything.
void core_frame_draw_only();

enum class VideoQuery { pal, forty_columns, thirty_rows };
bool core_video_mode(VideoQuery what);

// The pieces in which the line driver hands out time.
enum class Stretch {
    lead_in,         // before line 0
    line,            // a whole one
    after_interrupt, // the rest of the line on which the vertical interrupt comes
};

constexpr s32 main_cycles_in(Stretch stretch) {
    return std::array{148, cycles_per_line, 272}[static_cast<u32>(stretch)];
}

// What the line driver does differently with and without a Mega CD.
struct line_steps {
    void (*run_main)(s32 cycles); // the main 68000 alone
    void (*run_stretch)(Stretch stretch);
    void (*begin_line)();
    void (*end_line)();
    bool sound_waits_for_blanking; // in 30-row mode, which is still showing lines when the sound is due
};

void core_run_line_frame(const line_steps& steps);

// The rest is shared by the two drivers.

void core_frame_accurate();
void core_frame_fast();

void core_run_m68k(s32 cycles);
void core_rebase_cycles();

// Pays off one line of what the VDP's DMA owes, and takes from the 68000 what a transfer costs it.
void core_pay_dma_line();
void core_raise_vertical_interrupts();
void core_sound_flush(int line);
