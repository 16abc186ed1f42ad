// Arithmetic on bytes of two decimal digits. V is undefined after these, and is left as it was.
#include "cpu/m68k/alu.h"
#include "cpu/m68k/optable.h"

namespace m68k {
namespace {

constexpr u32 units = 0x0F;
constexpr u32 tens = 0xF0;

u32 finish_decimal(u32 result, bool carry) {
    set_carry_and_extend(carry);
    m68k_flag_n = result;
    return finish_extended(low_byte(result));
}

u32 alu_abcd(u32 target, u32 source) {
    u32 result = (target & units) + (source & units) + flag_x();
    if (result > 9) result += 6;
    result += (target & tens) + (source & tens);
    const bool carry = result > 0x99;
    return finish_decimal(carry ? result - 0xA0 : result, carry);
}

// A digit that went negative wraps round, and so counts as too large.
u32 alu_sbcd(u32 target, u32 source) {
    u32 result = (target & units) - (source & units) - flag_x();
    if (result > 9) result -= 6;
    result += (target & tens) - (source & tens);
    const bool borrow = result > 0x99;
    return finish_decimal(borrow ? result + 0xA0 : result, borrow);
}

template <Mode From, Mode To>
void op_abcd() {
    between_pair<alu_abcd, Size::byte, From, To>(6);
}

template <Mode From, Mode To>
void op_sbcd() {
    between_pair<alu_sbcd, Size::byte, From, To>(6);
}

template <Mode M>
void op_nbcd() {
    constexpr u32 hundred = 0x9A; // nine tens and ten units
    const Operand<Size::byte, M> target{ea_register()};
    const u32 result = hundred - target.read() - flag_x();
    if (result == hundred) {
        set_carry_and_extend(false);
        m68k_flag_n = result;
    } else {
        target.write(finish_decimal((result & units) == 10 ? result + 6 : result, true));
    }
    charge(is_register(M) ? 6 : read_modify_write_cycles<Size::byte, M>);
}

} // namespace

void install_decimal() {
    install_extended("1100 RRR 100 00f rrr", []<Mode From, Mode To> { return op_abcd<From, To>; });
    install_extended("1000 RRR 100 00f rrr", []<Mode From, Mode To> { return op_sbcd<From, To>; });
    install_modes<data_alterable>("0100 1000 00 mmm rrr", []<Mode M> { return op_nbcd<M>; });
}

} // namespace m68k
