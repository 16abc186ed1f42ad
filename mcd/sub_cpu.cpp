/*
 * Keeps the sub 68000's pending interrupts as one bit per level, and stops the CPU while it only
 * repeats a register read. s68k_poll_detect counts close reads and sets the CPU's stopped bit; a
 * write or change of the same word reaches s68k_poll_release, which clears it. poll_stopped marks
 * such a stop as the detector's own, so whatever ends the stop has to reset it.
 */
#include "mcd/sub_cpu.h"

#include <utility>

namespace {

constexpr u32 poll_limit = 16;
constexpr u32 longest_poll_loop = 124; // cycles

struct poll_state {
    u32 reg;
    u32 cycle;
};

poll_state s68k_poll_state; // the last read
u32 s68k_poll_count;        // how many before it were of the same register, in quick succession
bool poll_stopped;

// Bit 0 stands for no level: 0x14, with levels 2 and 4 pending, has a bit width of 5 and gives 4.
u8 highest_level(u32 levels) { return levels < 2 ? 0 : std::bit_width(levels) - 1; }

u8 s68k_irq_ack_level(int level) {
    clear_bits(mcd.m.s68k_pending_irqs, 1U << level);
    return highest_level(mcd.m.s68k_pending_irqs & mcd.s68k_regs[mcd_reg_int_mask]);
}

int s68k_irq_ack(int level) {
    // Left set, it would let a later release clear the bit of a STOP executed since.
    poll_stopped = false;
    return m68k_sub_cpu.irql = s68k_irq_ack_level(level);
}

u32 sub_cycles_now() {
    return option(emu_opt_mcd_sync) ? s68k_cycles_done : s68k_cycles_aim - m68k_sub_cpu.cycles_left;
}

} // namespace

void s68k_init() {
    m68k_power_on(m68k_sub_cpu, s68k_irq_ack);
    s68k_cycles_aim = s68k_cycles_done = 0;
}

void s68k_reset() {
    m68k_context* const previous = std::exchange(m68k_current_cpu, &m68k_sub_cpu);
    m68k_reset();
    m68k_current_cpu = previous;
    poll_stopped = false;
}

void s68k_interrupt(u32 level) {
    mcd.m.s68k_pending_irqs |= 1U << level;
    m68k_sub_cpu.irql = std::max<u8>(highest_level(mcd.m.s68k_pending_irqs), 1);
}

bool s68k_request(u32 level) {
    if (s68k_irq_enabled(level)) s68k_interrupt(level);
    return s68k_irq_enabled(level);
}

u32 s68k_poll_detect(u32 reg, u32 value) {
    if (m68k_sub_cpu.state_bits & m68k_state_stopped) return value;
    const bool again =
        reg == s68k_poll_state.reg && sub_cycles_now() - s68k_poll_state.cycle <= longest_poll_loop;
    s68k_poll_count = again ? s68k_poll_count + 1 : 0;
    // The first read counts as 0, so the 18th in a row makes 17 and stops the CPU.
    if (s68k_poll_count > poll_limit) {
        m68k_sub_cpu.state_bits |= m68k_state_stopped;
        m68k_sub_cpu.cycles_left = 0;
        poll_stopped = true;
    }
    s68k_poll_state = {reg, sub_cycles_now()};
    return value;
}

void s68k_poll_written(u32 reg) {
    if (s68k_poll_count > poll_limit) s68k_poll_release(reg);
}

void s68k_poll_release(u32 reg) {
    // Halving makes both bytes of a word match: registers 2 and 3 are both word 1.
    if (s68k_poll_state.reg / 2 != reg / 2) return;
    s68k_poll_state = {};
    // A STOP waits for its interrupt.
    if (std::exchange(poll_stopped, false)) clear_bits(m68k_sub_cpu.state_bits, m68k_state_stopped);
}

bool s68k_stopped_by_polling() { return poll_stopped; }

void s68k_forget_polling() {
    s68k_poll_state = {};
    s68k_poll_count = 0;
    poll_stopped = false;
}
