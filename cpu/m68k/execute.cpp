// The run loop. Interrupts and tracing are looked at only when it stops, so whoever needs them seen
// arranges for the slice to end.
#include "cpu/m68k/exceptions.h"
#include "cpu/m68k/optable.h"

using namespace m68k;

namespace {

s32 slice_budget; // of the slice that runs now

void execute(const m68k_context& context) {
    do {
        m68k_opcode = fetch_word(context);
        m68k_optable[m68k_opcode]();
    } while (context.cycles_left > 0);
}

// Returns whether there is time left for instructions. While a trace is armed, nothing may come between the
// traced instruction and its exception.
bool begin_slice(m68k_context& context) {
    if (context.state_bits & m68k_state_trace_pending) return true;
    if (context.irql > m68k_irq_mask && take_interrupt()) return context.cycles_left > 0;
    if (m68k_flag_t) {
        context.state_bits |= m68k_state_trace_pending;
        m68k_held_cycles = std::exchange(context.cycles_left, 0);
    }
    return true;
}

// Serves whatever stopped the loop early. Returns whether the slice goes on.
bool resume_slice(m68k_context& context) {
    const bool traced = context.state_bits & m68k_state_trace_pending;
    if (!traced && m68k_held_cycles == 0) return false;

    context.cycles_left += std::exchange(m68k_held_cycles, 0);
    if (traced) {
        // Like any exception, the trace of a STOP sets the processor going again.
        clear_bits(context.state_bits, m68k_state_trace_pending | m68k_state_stopped);
        context.state_bits |= m68k_state_trace_taken;
        trap(vector_trace);
    } else {
        take_interrupt();
    }
    return !m68k_flag_t && context.cycles_left > 0;
}

s32 run_slice(m68k_context& context, s32 budget) {
    m68k_irq_mask = bits(context.sr, 10, 8);
    if (context.state_bits & m68k_state_stopped) {
        if (context.irql <= m68k_irq_mask) return budget;
        clear_bits(context.state_bits, m68k_state_stopped);
    }

    context.state_bits |= m68k_state_running;
    context.cycles_left = slice_budget = budget;
    m68k_held_cycles = 0;
    m68k_pc = context.pc;
    unpack_sr(context.sr);

    for (bool more = begin_slice(context); more; more = resume_slice(context)) execute(context);

    context.sr = pack_sr();
    context.pc = m68k_pc;
    clear_bits(context.state_bits, m68k_state_running);
    return budget - context.cycles_left;
}

void catch_up(m68k_context& context, s32 target, s32& done) {
    m68k_current_cpu = &context;
    if (target <= done) return;
    const s32 executed = run_slice(context, target - done); // devices add their stalls to `done` meanwhile
    done += executed;
}

// Twenty steps to a line. The lag behind the aims is 16.16; the sub processor's clock is 1.625 times faster.
void run_in_lock_step() {
    constexpr s32 line = 488 << 16;
    constexpr s32 step = line / 20;
    for (s32 lag = line - step; lag >= 0; lag -= step) {
        catch_up(m68k_main_cpu, m68k_cycles_aim - (lag >> 16), m68k_cycles_done);
        catch_up(m68k_sub_cpu, s68k_cycles_aim - ((lag + lag / 2 + lag / 8) >> 16), s68k_cycles_done);
    }
}

} // namespace

void m68k_init() {
    if (!m68k_optable_built) m68k_build_optable();
}

void m68k_power_on(m68k_context& cpu, int (*irq_ack)(int level)) {
    m68k_init();
    cpu = {};
    cpu.irq_ack_cb = irq_ack;
    cpu.sr = 0x2704; // supervisor mode, every interrupt masked, Z
}

int m68k_reset() {
    m68k_init();
    m68k_context& context = cpu();
    if (context.state_bits & m68k_state_running) return 1;
    context.irql = 0;
    context.state_bits = 0;
    context.inactive_sp = 0;
    set_high_byte(context.sr, 0x27);
    context.areg(7) = context.read32(0);
    context.pc = context.read32(4);
    return 0;
}

s32 m68k_run(s32 cycles, RunMode mode) {
    if (!m68k_optable_built) {
        m68k_build_optable();
        return 0;
    }
    m68k_in_lock_step = mode == RunMode::lock_step;
    if (mode == RunMode::single) return run_slice(cpu(), cycles);
    run_in_lock_step();
    return 0;
}

s32 m68k_cycles_executed(const m68k_context& cpu) {
    if (!(cpu.state_bits & m68k_state_running)) return 0;
    return slice_budget - cpu.cycles_left - m68k_held_cycles; // what is parked is still to come
}

u32 m68k_get_pc(const m68k_context& cpu) { return cpu.state_bits & m68k_state_running ? m68k_pc : cpu.pc; }

void m68k_map_banks(m68k_context& cpu, u32 first, u32 count, const u16* memory) {
    for (u32 i = 0; i < count; ++i) cpu.fetch_map[first + i] = memory + i * (m68k_bank_size / 2);
}

void m68k_mirror_bank(m68k_context& cpu, u32 first, u32 count, const u16* memory) {
    for (u32 i = 0; i < count; ++i) cpu.fetch_map[first + i] = memory;
}
