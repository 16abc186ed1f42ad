// The frame in blocks of lines, for programs that need no horizontal interrupt. A transfer from the 68000's
// side is paid for as it starts; a fill or a copy keeps the VDP busy for the lines it takes, as it does in
// the line driver, so that a program that waits for one before it starts the next gets every byte of each.
#include "core/console.h"
#include "core/frame.h"
#include "core/processors.h"
#include "sound/driver.h"
#include "video/full_frame.h"
#include "video/render.h"
#include "video/vdp.h"

#include <utility>

namespace {

struct block_plan {
    s32 count;
    s32 lines;  // in each
    s32 cycles; // for each
};

void core_step_m68k() {
    const s32 aim = std::exchange(m68k_cycles_aim, m68k_cycles_done + 1);
    const s32 executed = m68k_run(1, RunMode::single);
    m68k_cycles_done += executed;
    m68k_cycles_aim = aim;
}

// Two instructions that leave every register as it was are a loop that only an interrupt can end.
bool core_idle_check() {
    const auto before = cpu_snapshot();
    core_step_m68k();
    core_step_m68k();
    return cpu_snapshot() == before;
}

// All but the 68000, for the lines from `first` up to `end`.
void core_run_lines(s32 first, s32 end) {
    s32 z80_first = z80if_is_running() ? first : end;
    if (z80if_run_stamp != 0) z80_first = std::max(z80_first, vdp_line_at(z80if_run_stamp));
    z80if_run_stamp = core_cycles_now();

    for (s32 line = first; line < end; ++line) core_pay_dma_line();
    if (option(emu_opt_fm)) {
        for (s32 line = first; line < end; ++line) {
            sound_line_step(line);
            core_sound_flush(line);
            if (line >= z80_first) z80if_run(z80_cycles_per_line);
        }
    } else if (z80_first < end) {
        z80if_run((end - z80_first) * z80_cycles_per_line);
    }
    if (core_line_hook) core_line_hook(end - first);
}

void begin_frame() {
    core_rebase_cycles();
    Nalo.m.scanline = no_scanline;
    Nalo.m.pad_th_phase = {};
    z80if_run_stamp = 0;
    vdp_empty_fifo();
    vdp_end_vblank();
}

void run_picture(const block_plan& plan) {
    for (s32 block = 0; block < plan.count; ++block) {
        if (core_idle_check()) {
            const s32 skipped = (plan.count - block) * plan.cycles;
            m68k_cycles_aim += skipped;
            m68k_cycles_done += skipped;
            return core_run_lines(block * plan.lines, plan.count * plan.lines);
        }
        core_run_m68k(plan.cycles);
        core_run_lines(block * plan.lines, (block + 1) * plan.lines);
    }
}

void run_blanking(const block_plan& plan, s32 line) {
    const s32 end = line + plan.count * plan.lines;
    while (line < end) {
        core_run_m68k(plan.cycles);
        core_run_lines(line, line + plan.lines);
        line += plan.lines;
        if (line < end && core_idle_check()) return core_run_lines(line, end);
    }
}

void draw_picture() {
    if (option(emu_opt_full_frame)) return draw_full_frame();
    draw_all_lines();
}

} // namespace

void core_frame_fast() {
    const bool tall = vdp_thirty_rows();
    const block_plan picture = tall ? block_plan{16, 15, 7329} : block_plan{16, 14, 6841};
    const block_plan blanking = tall         ? block_plan{3, 24, 11640}
                                : Nalo.m.pal ? block_plan{4, 22, 9164}
                                             : block_plan{2, 19, 9164};
    begin_frame();
    run_picture(picture);
    if (!core_skip_render) draw_picture();
    if (!option(emu_opt_fm)) sound_flush();

    vdp_begin_vblank();
    core_run_m68k(72);
    core_raise_vertical_interrupts();
    run_blanking(blanking, picture.count * picture.lines);
}
