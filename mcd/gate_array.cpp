#include "mcd/gate_array.h"

#include "mcd/cd_controller.h"
#include "mcd/cd_drive.h"
#include "mcd/graphics.h"
#include "mcd/sub_cpu.h"
#include "mcd/word_ram.h"

#include <optional>
#include <utility>

namespace {

constexpr bool within(u32 reg, u32 first, u32 end) { return reg >= first && reg < end; }
constexpr bool is_shared(u32 reg) { return within(reg, mcd_reg_main_flag, mcd_reg_comm_end); }
constexpr bool is_main_comm(u32 reg) { return within(reg, mcd_reg_main_comm, mcd_reg_sub_comm); }
constexpr bool is_graphics(u32 reg) { return within(reg, mcd_reg_gfx, mcd_reg_gfx_end); }

// A sub CPU reading these over and over waits for the main CPU, which writes them. Its own flag byte and the
// words it writes itself change under no other hand, so reading them is not waiting.
constexpr bool main_may_change(u32 reg) {
    return within(reg, mcd_reg_main_flag, mcd_reg_sub_comm) && reg != mcd_reg_sub_flag;
}

// At mcd_reg_reset the main CPU interrupts the sub CPU by writing a byte with this bit, and reads in the
// word whether the sub CPU lets that interrupt through.
constexpr u8 main_interrupts_sub = 0x01;
constexpr u16 sub_takes_main_interrupt = 0x8000;

// In lock-step a hold stops the sub CPU at once: the rest of its share of the line goes by unrun. A main CPU
// that takes the sub CPU's bus for a few words and gives it back, over and over, must still leave it the
// part of the line after each release, so the hold keeps where both CPUs stood.
struct hold_in_lock_step {
    u32 line_end; // of the lock-step run, counted from the reset, which tells one run from another
    s32 sub_done;
    s32 main_now;
};

std::optional<hold_in_lock_step> last_hold;

u32 lock_step_line_end() { return m68k_cycles_base + static_cast<u32>(m68k_cycles_aim); }

// The main CPU's counter tells where its step began, its running slice how far into the step it is. A Z80
// that writes through its window after the run finds the main CPU between slices, at its counter.
s32 main_cycles_now() { return m68k_cycles_done + m68k_cycles_executed(m68k_main_cpu); }

// Lock-step gives the sub CPU 13 cycles to the main CPU's 8, near enough 12.5 MHz to 7.67.
constexpr s32 sub_cycles_for(s32 main_cycles) { return main_cycles * 13 / 8; }

void hold_sub_in_lock_step() {
    last_hold = {lock_step_line_end(), s68k_cycles_done, main_cycles_now()};
    s68k_cycles_done = std::max(s68k_cycles_done, s68k_cycles_aim);
}

// The sub CPU loses just the time it was held, and runs the part of the line that follows.
void release_sub_in_lock_step() {
    const std::optional<hold_in_lock_step> hold = std::exchange(last_hold, std::nullopt);
    if (!hold || hold->line_end != lock_step_line_end()) return;
    s68k_cycles_done = hold->sub_done + sub_cycles_for(std::max(main_cycles_now() - hold->main_now, 0));
}

// While the main CPU runs a stretch of the line alone, the cycles of it in which the sub CPU is free.
struct free_time {
    s32 counted;
    s32 since; // the last release
};

free_time sub_free;

void count_free_time(bool ran) {
    if (ran == s68k_runs()) return;
    const s32 now = core_cycles_now();
    if (ran) sub_free.counted += now - sub_free.since;
    sub_free.since = now;
}

// The sub CPU is reset when it is first let go after having been held in reset.
void write_sub_control(u8 value) {
    const bool ran = s68k_runs();
    mcd.m.s68k_control = value & (s68k_released | s68k_bus_requested);
    if (!(value & s68k_released)) mcd.m.mcd_flags |= mcd_sub_reset_pending;
    if (s68k_runs() && (mcd.m.mcd_flags & mcd_sub_reset_pending)) {
        s68k_reset();
        clear_bits(mcd.m.mcd_flags, mcd_sub_reset_pending);
    }
    // Outside lock-step the sub CPU runs after the main CPU, for as long as it was free meanwhile.
    if (!m68k_in_lock_step) {
        last_hold.reset();
        count_free_time(ran);
    } else if (ran && !s68k_runs()) {
        hold_sub_in_lock_step();
    } else if (!ran && s68k_runs()) {
        release_sub_in_lock_step();
    }
}

// The main CPU sees a hand-over as done at once, though the sub CPU does not before the line ends.
u8 memory_mode_for_main() {
    u8 mode = memory_mode() & (mode_prg_bank | mode_1M | DMNA | RET);
    if (mcd.m.mcd_flags & mcd_hand_over_pending) replace_bits(mode, RET | DMNA, DMNA);
    return mode;
}

// Expands four of the sixteen font bits into pixels of two colours.
u16 font_word(u32 number) {
    const u32 font_bits = mcd_reg_word(mcd_reg_font_bits) >> (12 - 4 * number);
    const u8 colours = mcd.s68k_regs[mcd_reg_font_colours];
    u32 pixels = 0;
    for (u32 i = 0; i < 4; ++i)
        pixels |= (bit(font_bits, i) ? bits(colours, 7, 4) : bits(colours, 3, 0)) << (4 * i);
    return low_word(pixels);
}

void write_interrupt_mask(u8 value) {
    const bool drive_enabled_now = bit(value, s68k_irq_drive) && !s68k_irq_enabled(s68k_irq_drive);
    if (drive_enabled_now && (mcd.s68k_regs[mcd_reg_cdd_control] & cdd_control_request)) cdd_export_status();
    mcd.s68k_regs[mcd_reg_int_mask] = value;
}

void write_drive_control(u8 value) {
    u8& control = mcd.s68k_regs[mcd_reg_cdd_control];
    const bool requested_now = value & ~control & cdd_control_request;
    control = bits(value, 2, 0);
    if (requested_now) cdd_export_status();
}

} // namespace

void mcd_count_free_sub_cycles(s32 from) { sub_free = {0, from}; }

s32 mcd_free_sub_cycles(s32 until) { return sub_free.counted + (s68k_runs() ? until - sub_free.since : 0); }

u16 mcd_m68k_regs_read16(u32 address) {
    const u32 reg = address & 0x3E;
    switch (reg) {
    case mcd_reg_reset:
        return (s68k_irq_enabled(s68k_irq_main) ? sub_takes_main_interrupt : 0) | mcd.m.s68k_control;
    case mcd_reg_write_protect: return make_word(mcd.s68k_regs[reg], memory_mode_for_main());
    case mcd_reg_cdc_mode: return make_word(mcd.s68k_regs[reg], 0);
    case mcd_reg_hint_vector: return hint_vector();
    case mcd_reg_cdc_host: return Read_CDC_Host(cdc_to_main);
    case mcd_reg_stopwatch: return high_word(mcd.m.stopwatch);
    default: return is_shared(reg) ? mcd_reg_word(reg) : 0;
    }
}

void mcd_m68k_regs_write8(u32 address, u8 value) {
    const u32 reg = address & 0x3F;
    switch (reg) {
    case mcd_reg_reset:
        if (value & main_interrupts_sub) s68k_request(s68k_irq_main);
        return;
    case mcd_reg_sub_control: return write_sub_control(value);
    case mcd_reg_write_protect: mcd.s68k_regs[reg] = value; return;
    case mcd_reg_hint_vector: return set_high_byte(hint_vector(), value);
    case mcd_reg_hint_vector + 1: return set_low_byte(hint_vector(), value);
    case mcd_reg_memory_mode: mcd_wram_main_write(value); break;
    case mcd_reg_sub_flag: mcd.s68k_regs[mcd_reg_main_flag] = std::rotl(value, 1); break;
    default:
        if (reg != mcd_reg_main_flag && !is_main_comm(reg)) return;
        mcd.s68k_regs[reg] = value;
    }
    s68k_poll_written(reg);
}

u8 s68k_regs_read8(u32 reg) {
    if (!is_shared(reg)) return byte_of_word(s68k_regs_read16(reg & ~1U), reg);
    const u8 value = mcd.s68k_regs[reg];
    return main_may_change(reg) ? low_byte(s68k_poll_detect(reg, value)) : value;
}

u16 s68k_regs_read16(u32 reg) {
    constexpr u8 ready = 1;
    if (main_may_change(reg)) return s68k_poll_detect(reg, mcd_reg_word(reg));
    if (is_graphics(reg)) return gfx_cd_read(reg);
    if (within(reg, mcd_reg_font_data, mcd_reg_gfx)) return font_word((reg - mcd_reg_font_data) / 2);
    switch (reg) {
    case mcd_reg_reset: return make_word(bits(mcd.s68k_regs[reg], 1, 0), ready); // the two LEDs
    case mcd_reg_write_protect:
        return s68k_poll_detect(reg, make_word(mcd.s68k_regs[reg], bits(memory_mode(), 4, 0)));
    case mcd_reg_cdc_data: return cdc_read_register();
    case mcd_reg_cdc_host: return Read_CDC_Host(cdc_to_sub);
    case mcd_reg_stopwatch: return high_word(mcd.m.stopwatch);
    case mcd_reg_timer - 1: return mcd.s68k_regs[mcd_reg_timer];
    case mcd_reg_fader: return 0;
    default: return mcd_reg_word(reg);
    }
}

void s68k_regs_write8(u32 reg, u8 value) {
    if (is_graphics(reg)) return gfx_cd_write16(reg & ~1U, both_halves(value));
    if (is_main_comm(reg) || within(reg, mcd_reg_cdd_status, mcd_reg_cdd_command)) return;
    u8& stored = mcd.s68k_regs[reg];
    switch (reg) {
    case mcd_reg_write_protect:
    case mcd_reg_drive_flags: return;
    case mcd_reg_memory_mode: return mcd_wram_sub_write(value);
    case mcd_reg_cdc_mode:
        stored = (stored & (cdc_data_ready | cdc_transfer_ended)) | (value & cdc_destination);
        return;
    case mcd_reg_cdc_data + 1: return cdc_write_register(value);
    case mcd_reg_stopwatch:
    case mcd_reg_stopwatch + 1: mcd.m.stopwatch = 0; return;
    case mcd_reg_main_flag: mcd.s68k_regs[mcd_reg_sub_flag] = std::rotr(value, 1); return;
    case mcd_reg_timer: mcd.m.int3_timer = (stored = value) << 16; return;
    case mcd_reg_int_mask: return write_interrupt_mask(value);
    case mcd_reg_fader: stored = bits(value, 6, 0); return;
    case mcd_reg_cdd_control: return write_drive_control(value);
    case mcd_reg_cdd_command_end - 1: stored = value; return cdd_import_command();
    default: stored = value;
    }
}

void s68k_regs_write16(u32 reg, u16 value) {
    if (is_graphics(reg)) return gfx_cd_write16(reg, value);
    if (reg != mcd_reg_main_flag) s68k_regs_write8(reg, high_byte(value));
    s68k_regs_write8(reg + 1, low_byte(value));
}

void s68k_regs_write32(u32 reg, u32 value) {
    if (is_graphics(reg) || is_graphics(reg + 2)) return bus_write_halves(reg, value, s68k_regs_write16);
    for (u32 i = 0; i < 4 && reg + i < mcd.s68k_regs.size(); ++i)
        s68k_regs_write8(reg + i, low_byte(value >> (24 - 8 * i)));
}
