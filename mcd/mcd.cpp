// The add-on's life and its frame: both 68000s get their share of each line, and the timers follow.
#include "mcd/mcd.h"

#include "mcd/backup_ram.h"
#include "mcd/cd_controller.h"
#include "mcd/cd_drive.h"
#include "mcd/disc.h"
#include "mcd/gate_array.h"
#include "mcd/graphics.h"
#include "mcd/maps.h"
#include "mcd/pcm.h"
#include "mcd/sub_cpu.h"
#include "mcd/word_ram.h"
#include "sound/driver.h"

namespace {

void run_alone(m68k_context& cpu, s32& aim, s32& done, s32 cycles) {
    aim += cycles;
    if (aim <= done) return;
    m68k_current_cpu = &cpu;
    const s32 executed = m68k_run(aim - done, RunMode::single); // the VDP moves `done` meanwhile
    done += executed;
}

void mcd_run_m68k(s32 cycles) { run_alone(m68k_main_cpu, m68k_cycles_aim, m68k_cycles_done, cycles); }
void mcd_run_s68k(s32 cycles) { run_alone(m68k_sub_cpu, s68k_cycles_aim, s68k_cycles_done, cycles); }

void mcd_run_both(s32 cycles_main, s32 cycles_sub) {
    m68k_cycles_aim += cycles_main;
    s68k_cycles_aim += cycles_sub;
    m68k_run(0, RunMode::lock_step);
}

// What the sub CPU, at 12.5 MHz, gets of each stretch. After the vertical interrupt that is its share of the
// whole line, of which the main CPU had the first cycles alone.
constexpr s32 sub_cycles_in(Stretch stretch) {
    return std::array{241, s68k_cycles_per_line, 554}[static_cast<u32>(stretch)];
}

// Run after the main CPU, the sub CPU has as much of the stretch as it was free for, also when the main CPU
// has held it again by the stretch's end: it ran in that time, only later than it would have.
void run_stretch(Stretch stretch) {
    const s32 main_cycles = main_cycles_in(stretch);
    const s32 sub_cycles = sub_cycles_in(stretch);
    if (option(emu_opt_mcd_sync) && s68k_runs()) return mcd_run_both(main_cycles, sub_cycles);
    mcd_count_free_sub_cycles(m68k_cycles_aim);
    mcd_run_m68k(main_cycles);
    const s32 free_cycles = std::clamp(mcd_free_sub_cycles(m68k_cycles_aim), 0, main_cycles);
    if (free_cycles != 0) mcd_run_s68k(sub_cycles * free_cycles / main_cycles);
}

// The drive passes 75 sectors a second.
void step_drive() {
    const u32 period = Nalo.m.pal ? cdd_tick_period_pal : cdd_tick_period_ntsc;
    mcd.m.cdd_tick_counter += 10;
    if (mcd.m.cdd_tick_counter < period) return;
    mcd.m.cdd_tick_counter -= period;
    cdd_tick();
}

// Both count in units of 30.72 microseconds. The timer has eight bits, and wraps unless it is reloaded.
void step_clocks() {
    const s32 line = Nalo.m.pal ? 136752 : 135708;
    mcd.m.stopwatch += line;

    const s32 reload = mcd.s68k_regs[mcd_reg_timer] << 16;
    if (reload == 0 || (mcd.m.int3_timer -= line) >= 0) return;
    if (s68k_request(s68k_irq_timer)) mcd.m.int3_timer += reload;
    mcd.m.int3_timer &= int3_timer_mask;
}

void mcd_line_timers() {
    step_drive();
    step_clocks();
    if (gfx_cd_busy()) gfx_cd_update();
    mcd_wram_finish_hand_over();
}

void set_sound_rate(bool keep_state) {
    pcm_set_rate(sound_rate);
    if (!keep_state || mcd.m.cdda_track == 0) return;
    mcd.m.cdda_position = low_word(host_cdda_position());
    cdimg_resume_track();
}

void mix_sound(s32* mix, s32 length, bool stereo) {
    if (option(emu_opt_mcd_pcm)) pcm_mix(mix, length, stereo);
    if (option(emu_opt_mcd_cdda) && cdd_plays_audio()) host_cdda_mix(mix, length, stereo);
}

} // namespace

void mcd_init() {
    s68k_init();
    sound_addon_rate_hook = nullptr;
    sound_addon_mix_hook = nullptr;
}

void mcd_exit() { cdimg_eject(); }

void mcd_memory_setup() {
    mcd_setup_main_map();
    mcd_setup_sub_map();
    s68k_forget_polling();
    sound_addon_rate_hook = set_sound_rate;
    sound_addon_mix_hook = mix_sound;
}

void mcd_reset(Reset kind) {
    if (kind == Reset::hard) {
        mcd.prg_ram.clear();
        mcd.word_ram.words.fill(0);
        mcd.pcm_ram.clear();
    } else if (in_1M_mode()) {
        mcd_wram_1M_to_2M(mcd.word_ram);
    }
    mcd.s68k_regs.clear();
    mcd.pcm = {};
    mcd.m = {};
    bios_rom().write_long(0x70, 0xFFFFFFFF); // the H-INT vector, whose low word the gate array supplies
    mcd.m.mcd_flags = mcd_sub_reset_pending;
    memory_mode() = RET;

    cdd_driver_reset();
    mcd_cd_reset();
    gfx_cd_reset();
    mcd_wram_begin_frame();
    mcd_wram_fetch_update(memory_mode());
    mcd_backup_reset(kind);
}

void mcd_run_frame() {
    mcd_wram_begin_frame();
    gfx_cd_begin_frame();
    s68k_cycles_done -= s68k_cycles_aim;
    s68k_cycles_aim = 0;
    core_run_line_frame({
        .run_main = mcd_run_m68k,
        .run_stretch = run_stretch,
        .begin_line = mcd_cdc_line_poll,
        .end_line = mcd_line_timers,
        .sound_waits_for_blanking = true,
    });
}
