// Multiplication and division. The real chip's times depend on the operands; these are fixed.
#include "cpu/m68k/alu.h"
#include "cpu/m68k/exceptions.h"
#include "cpu/m68k/optable.h"

#include <limits>

namespace m68k {
namespace {

// `Word` is u16 or s16.
template <typename Word, Mode M>
void multiply() {
    const auto source = static_cast<Word>(read_ea<Size::word, M>());
    u32& target = cpu().dreg(other_register());
    target = set_logic_flags<Size::longword>(static_cast<u32>(source) * static_cast<Word>(target));
    charge(54 + ea_cycles<Size::word, M>);
}

template <typename Word>
void divide(Word divisor) {
    using Long = std::conditional_t<std::is_signed_v<Word>, s32, u32>;
    if (divisor == 0) return trap(vector_zero_divide);

    u32& target = cpu().dreg(other_register());
    const auto dividend = static_cast<Long>(target);
    // No signed word divides the most negative long into a word, and -1 would overflow the host too.
    const bool hopeless = std::is_signed_v<Word> && dividend == std::numeric_limits<Long>::min();
    if (hopeless || !std::in_range<Word>(dividend / divisor)) {
        m68k_flag_v = v_set;
        return;
    }
    target = make_long(dividend % divisor, set_logic_flags<Size::word>(low_word(dividend / divisor)));
}

template <Mode M>
void op_mulu() {
    multiply<u16, M>();
}

template <Mode M>
void op_muls() {
    multiply<s16, M>();
}

template <Mode M>
void op_divu() {
    divide(static_cast<u16>(read_ea<Size::word, M>()));
    charge(140 + ea_cycles<Size::word, M>);
}

template <Mode M>
void op_divs() {
    divide(static_cast<s16>(read_ea<Size::word, M>()));
    charge(158 + ea_cycles<Size::word, M>);
}

} // namespace

void install_multiply_divide() {
    install_modes<data>("1100 ddd 011 mmm rrr", []<Mode M> { return op_mulu<M>; });
    install_modes<data>("1100 ddd 111 mmm rrr", []<Mode M> { return op_muls<M>; });
    install_modes<data>("1000 ddd 011 mmm rrr", []<Mode M> { return op_divu<M>; });
    install_modes<data>("1000 ddd 111 mmm rrr", []<Mode M> { return op_divs<M>; });
}

} // namespace m68k
