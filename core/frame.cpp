/*
 * Starts a frame, chooses what runs it, and keeps the 68000's time account. A Mega CD runs its own
 * frame; otherwise the line driver is taken on request, or when horizontal interrupts are on and
 * the picture is not drawn in one go. The drivers share the helpers below.
 */
#include "core/frame.h"

#include "core/cart_registers.h"
#include "core/processors.h"
#include "mcd/mcd.h"
#include "sound/driver.h"
#include "video/dma.h"
#include "video/render.h"
#include "video/vdp.h"

void core_frame() {
    ++Nalo.m.frame_count;
    cart_bank_switches = 0;
    if (!option(emu_opt_full_frame)) draw_frame_start();
    if (core_has_mega_cd()) return mcd_run_frame();

    const bool needs_lines = !option(emu_opt_full_frame) && vdp_hint_enabled();
    if (option(emu_opt_accurate) || needs_lines) return core_frame_accurate();
    core_frame_fast();
}

void core_frame_draw_only() {
    draw_frame_start();
    draw_all_lines();
}

bool core_video_mode(VideoQuery what) {
    if (what == VideoQuery::pal) return Nalo.m.pal;
    return what == VideoQuery::forty_columns ? vdp_forty_columns() : vdp_thirty_rows();
}

void core_run_m68k(s32 cycles) {
    m68k_cycles_aim += cycles;
    // Earlier overshoot and skipped cycles are in `done` already: an aim of 636 and 496 done leave
    // 140.
    const s32 gap = m68k_cycles_aim - m68k_cycles_done;
    if (gap <= 0) return;
    const s32 executed = m68k_run(gap + 1, RunMode::single); // the VDP moves `done` meanwhile
    m68k_cycles_done += executed;
}

// The last slice's overshoot carries into the new frame.
void core_rebase_cycles() {
    // An aim of 1000 with 1006 done becomes 0 with 6, and the base grows by 1000, so the time
    // since the reset does not jump.
    m68k_cycles_base += m68k_cycles_aim;
    m68k_cycles_done -= m68k_cycles_aim;
    m68k_cycles_aim = 0;
}

void core_pay_dma_line() {
    if (Nalo.m.dma_words != 0) core_skip_cycles(core_dma_line_cost());
}

void core_raise_vertical_interrupts() {
    if (vdp_vint_enabled()) m68k_main_cpu.irql = vdp_level_vertical;
    if (z80if_is_running()) z80if_interrupt();
}

void core_sound_flush(int line) {
    if (line == sound_flush_line) sound_flush();
}
