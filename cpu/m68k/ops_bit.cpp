// Single-bit instructions. They see the whole of a data register, but only one byte of memory.
#include "cpu/m68k/optable.h"

namespace m68k {
namespace {

template <Mode M>
constexpr Size size_of = is_register(M) ? Size::longword : Size::byte;

// `Number` says where the bit's number comes from: a data register or an extension word.
// Z tells what the bit was; `change`, if there is one, gives the operand's new value.
template <Mode Number, Mode M>
void test_bit(u32 register_cycles, u32 memory_cycles, const auto&... change) {
    const u32 chosen = 1U << (Operand<Size::byte, Number>{other_register()}.read() % width<size_of<M>>);
    const Operand<size_of<M>, M> target{ea_register()};
    const u32 value = target.read();
    m68k_flag_notz = value & chosen;
    (target.write(change(value, chosen)), ...);
    charge(ea_cycles<Size::byte, Number> +
           (is_register(M) ? register_cycles : memory_cycles + ea_cycles<Size::byte, M>));
}

template <Mode Number, Mode M>
void op_btst() {
    test_bit<Number, M>(6, 4);
}

template <Mode Number, Mode M>
void op_bchg() {
    test_bit<Number, M>(8, 8, [](u32 value, u32 chosen) { return value ^ chosen; });
}

template <Mode Number, Mode M>
void op_bclr() {
    test_bit<Number, M>(10, 8, [](u32 value, u32 chosen) { return value & ~chosen; });
}

template <Mode Number, Mode M>
void op_bset() {
    test_bit<Number, M>(8, 8, [](u32 value, u32 chosen) { return value | chosen; });
}

template <Mode Number>
void install_bit_form(const Pattern& pattern) {
    constexpr Modes testable = Number == Mode::imm ? data & ~modes<Mode::imm> : data;
    install_modes<testable>(pattern.with('o', 0), []<Mode M> { return op_btst<Number, M>; });
    install_modes<data_alterable>(pattern.with('o', 1), []<Mode M> { return op_bchg<Number, M>; });
    install_modes<data_alterable>(pattern.with('o', 2), []<Mode M> { return op_bclr<Number, M>; });
    install_modes<data_alterable>(pattern.with('o', 3), []<Mode M> { return op_bset<Number, M>; });
}

} // namespace

void install_bit_instructions() {
    install_bit_form<Mode::imm>("0000 100 0oo mmm rrr");
    install_bit_form<Mode::dn>("0000 ddd 1oo mmm rrr");
}

} // namespace m68k
