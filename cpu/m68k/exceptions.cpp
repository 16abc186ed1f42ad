/*
 * Builds exception frames and looks up the handlers. The entry functions pack the status register
 * first and pass it down, because entering the exception changes the flags it is made of. The
 * handler's address that comes back becomes the PC. Interrupts go through trap as well, and then
 * raise the mask.
 */
#include "cpu/m68k/exceptions.h"

#include "cpu/m68k/operand.h"

using namespace m68k;

namespace {

constexpr u32 exception_cost(u32 vector) {
    if (vector == vector_bus_error || vector == vector_address_error) return 50;
    if (vector == vector_zero_divide) return 38;
    if (vector == vector_chk) return 40;
    if (vector >= vector_illegal && vector <= vector_line_f) return 34;
    if (vector == vector_uninitialised || (vector >= vector_autovectors && vector < vector_traps)) return 44;
    if (vector >= vector_traps && vector < vector_traps + 16) return 34;
    return 4;
}

constexpr auto m68k_exception_cycles = [] {
    std::array<u8, 256> cycles{};
    for (u32 vector = 0; vector < cycles.size(); ++vector) cycles[vector] = exception_cost(vector);
    return cycles;
}();

// The status word of the long frame describes the bus cycle that failed.
constexpr u32 access_was_read = 0x10;
constexpr u32 function_user_program = 2;
constexpr u32 function_supervisor_program = 6;

} // namespace

u32 m68k_exception(u32 vector, u32 pc, u32 sr) {
    charge(m68k_exception_cycles[low_byte(vector)]);
    const u32 handler = read<Size::longword>(vector * 4);
    // The swap must precede the pushes, so that the frame lands on the supervisor stack, and needs
    // the old mode still in m68k_flag_s.
    if (!m68k_flag_s) swap_stacks();
    push<Size::longword>(pc);
    push<Size::word>(sr);
    m68k_flag_s = m68k_sr_supervisor;
    m68k_flag_t = 0;
    return handler & ~1U;
}

u32 m68k_exception_group0(u32 vector, u32 pc, u32 sr, u32 access_address) {
    // Taken before m68k_exception sets the supervisor flag.
    const u32 function = m68k_flag_s ? function_supervisor_program : function_user_program;
    const u32 handler = m68k_exception(vector, pc, sr);
    push<Size::word>(m68k_opcode);
    push<Size::longword>(access_address);
    push<Size::word>(access_was_read | function);
    return handler;
}

int m68k_irq_pending() { return cpu().irql > m68k_irq_mask ? cpu().irql : 0; }

namespace m68k {

void trap(u32 vector) { m68k_pc = m68k_exception(vector, m68k_pc, pack_sr()); }

// The PC is already past the opcode: one fetched at 0x1000 left it at 0x1002, and 0x1000 is
// stacked.
void refuse_opcode(u32 vector) { m68k_pc = m68k_exception(vector, m68k_pc - 2, pack_sr()); }

bool take_interrupt() {
    const int level = m68k_irq_pending();
    if (level == 0) return false;
    // With a callback, clearing the request is left to the machine; without one it is dropped
    // here.
    if (cpu().irq_ack_cb) {
        cpu().irq_ack_cb(level);
    } else {
        cpu().irql = 0;
    }
    trap(vector_autovectors + level);
    // Set only after the trap, so the stacked status word keeps the old mask for the handler's
    // return.
    m68k_irq_mask = level;
    return true;
}

void raise_address_error(u32 target) {
    cpu().state_bits |= m68k_state_address_error;
    m68k_pc = m68k_exception_group0(vector_address_error, m68k_pc, pack_sr(), target);
    cpu().cycles_left = 0;
}

} // namespace m68k
