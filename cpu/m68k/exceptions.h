// Exceptions and interrupts: the processor enters supervisor mode, stacks where it was, and goes on at an
// address from the vector table at the bottom of memory.
#pragma once

#include "cpu/m68k/registers.h"

// Both charge the exception's cost, stack `pc` and `sr`, and return the handler's address.
u32 m68k_exception(u32 vector, u32 pc, u32 sr);
u32 m68k_exception_group0(u32 vector, u32 pc, u32 sr, u32 access_address);

namespace m68k {

enum Vector : u32 {
    vector_bus_error = 2,
    vector_address_error = 3,
    vector_illegal = 4,
    vector_zero_divide = 5,
    vector_chk = 6,
    vector_trapv = 7,
    vector_privilege = 8,
    vector_trace = 9,
    vector_line_a = 10,
    vector_line_f = 11,
    vector_uninitialised = 15,
    vector_autovectors = 24,
    vector_traps = 32,
};

// Enters an exception that returns to the next instruction.
void trap(u32 vector);

// Enters an exception that returns to the opcode just fetched.
void refuse_opcode(u32 vector);

// Takes the pending interrupt, if the mask lets one through.
bool take_interrupt();

// The program tried to go on at an odd address. Ends the slice.
void raise_address_error(u32 target);

inline void jump(u32 target, u32 cycles) {
    if (target & 1) [[unlikely]]
        return raise_address_error(target);
    m68k_pc = target;
    charge(cycles);
}

} // namespace m68k
