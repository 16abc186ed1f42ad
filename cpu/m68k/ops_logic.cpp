// Bitwise instructions, and the two that only test an operand.
#include "cpu/m68k/alu.h"
#include "cpu/m68k/optable.h"

namespace m68k {
namespace {

// Applies AND, OR, exclusive OR and complement to operands, and sets flags for the instructions
// that merely test one. Most handlers choose an alu function and leave the operand handling to a
// shared helper. install_logic ties each to its opcode pattern and to the addressing modes it
// accepts.
template <Direction D, Size S, Mode M>
void op_or() {
    with_data_register<alu_or<S>, D, S, M>();
}

template <Direction D, Size S, Mode M>
void op_and() {
    with_data_register<alu_and<S>, D, S, M>();
}

template <Size S, Mode M>
void op_eor() {
    // EOR has one direction: with 0ss in place of 1ss, the same opcodes are CMP.
    with_data_register<alu_eor<S>, Direction::to_ea, S, M>();
}

template <Size S, Mode M>
void op_ori() {
    immediate_to_ea<alu_or<S>, S, M>();
}

template <Size S, Mode M>
void op_andi() {
    // ORI and EORI take the helper's default argument; ANDI passes its own.
    immediate_to_ea<alu_and<S>, S, M>(14);
}

template <Size S, Mode M>
void op_eori() {
    immediate_to_ea<alu_eor<S>, S, M>();
}

template <Size S, Mode M>
void op_not() {
    // Exclusive OR with a mask of ones complements the operand: a byte of 0x5A becomes 0xA5.
    modify<alu_eor<S>>(Operand<S, M>{ea_register()}, mask<S>);
    charge(read_modify_write_cycles<S, M>);
}

template <Size S, Mode M>
void op_tst() {
    set_logic_flags<S>(read_ea<S, M>());
    charge(4 + ea_cycles<S, M>);
}

// The console's bus never completes the write half of this instruction's locked cycle; the Mega CD's does.
template <Mode M>
void op_tas() {
    const Operand<Size::byte, M> target{ea_register()};
    // The flags describe the byte before bit 7 is set, so a byte of 0x00 reports zero even though
    // 0x80 is what gets written.
    const u32 value = set_logic_flags<Size::byte>(target.read());
    if (is_register(M) || m68k_current_cpu == &m68k_sub_cpu) target.write(value | 0x80);
    charge(is_register(M) ? 4 : 14 + ea_cycles<Size::byte, M>);
}

} // namespace

void install_logic() {
    using enum Direction;
    install<data>("1000 ddd 0ss mmm rrr", []<Size S, Mode M> { return op_or<to_register, S, M>; });
    // Register modes are excluded because some of them encode SBCD here, and ABCD and EXG in the
    // AND group.
    install<memory_alterable>("1000 ddd 1ss mmm rrr", []<Size S, Mode M> { return op_or<to_ea, S, M>; });
    install<data>("1100 ddd 0ss mmm rrr", []<Size S, Mode M> { return op_and<to_register, S, M>; });
    install<memory_alterable>("1100 ddd 1ss mmm rrr", []<Size S, Mode M> { return op_and<to_ea, S, M>; });
    install<data_alterable>("1011 ddd 1ss mmm rrr", []<Size S, Mode M> { return op_eor<S, M>; });
    install<data_alterable>("0000 0000 ss mmm rrr", []<Size S, Mode M> { return op_ori<S, M>; });
    install<data_alterable>("0000 0010 ss mmm rrr", []<Size S, Mode M> { return op_andi<S, M>; });
    install<data_alterable>("0000 1010 ss mmm rrr", []<Size S, Mode M> { return op_eori<S, M>; });
    install<data_alterable>("0100 0110 ss mmm rrr", []<Size S, Mode M> { return op_not<S, M>; });
    install<data_alterable>("0100 1010 ss mmm rrr", []<Size S, Mode M> { return op_tst<S, M>; });
    install_modes<data_alterable>("0100 1010 11 mmm rrr", []<Mode M> { return op_tas<M>; });
}

} // namespace m68k
