// The arithmetic unit: each operation takes operands cut to its size, stores the flags and returns the
// result. Below them stand the ways in which instructions feed it.
#pragma once

#include "cpu/m68k/operand.h"

#include <type_traits>

namespace m68k {

using Operation = u32 (*)(u32 target, u32 source);

// Wide enough to keep the carry out of an operation.
template <Size S>
using Wide = std::conditional_t<S == Size::longword, u64, u32>;

// Puts the sign on bit 7 and the carry on bit 8, where the flag variables keep them.
template <Size S>
constexpr u32 to_flag(Wide<S> value) {
    return static_cast<u32>(value >> (width<S> - 8));
}

template <Size S>
void set_result_flags(u32 result) {
    m68k_flag_n = to_flag<S>(result);
    m68k_flag_notz = result;
}

template <Size S>
u32 set_logic_flags(u32 result) {
    set_result_flags<S>(result);
    m68k_flag_v = m68k_flag_c = 0;
    return result;
}

template <Size S>
u32 alu_or(u32 target, u32 source) {
    return set_logic_flags<S>(target | source);
}

template <Size S>
u32 alu_and(u32 target, u32 source) {
    return set_logic_flags<S>(target & source);
}

template <Size S>
u32 alu_eor(u32 target, u32 source) {
    return set_logic_flags<S>(target ^ source);
}

// The next two store N, V and C; what becomes of Z and X depends on the instruction.
template <Size S>
u32 sum(u32 target, u32 source, u32 carry) {
    const Wide<S> wide = Wide<S>{target} + source + carry;
    const auto result = static_cast<u32>(wide);
    m68k_flag_n = m68k_flag_c = to_flag<S>(wide);
    m68k_flag_v = to_flag<S>((source ^ result) & (target ^ result));
    return result & mask<S>;
}

template <Size S>
u32 difference(u32 target, u32 source, u32 borrow) {
    const Wide<S> wide = Wide<S>{target} - source - borrow;
    const auto result = static_cast<u32>(wide);
    m68k_flag_n = m68k_flag_c = to_flag<S>(wide);
    m68k_flag_v = to_flag<S>((target ^ source) & (target ^ result));
    return result & mask<S>;
}

inline u32 finish_arithmetic(u32 result) {
    m68k_flag_x = m68k_flag_c;
    return m68k_flag_notz = result;
}

// One step of a multi-precision operation can only clear Z, so that Z tells of the whole number.
inline u32 finish_extended(u32 result) {
    m68k_flag_x = m68k_flag_c;
    m68k_flag_notz |= result;
    return result;
}

template <Size S>
u32 alu_add(u32 target, u32 source) {
    return finish_arithmetic(sum<S>(target, source, 0));
}

template <Size S>
u32 alu_sub(u32 target, u32 source) {
    return finish_arithmetic(difference<S>(target, source, 0));
}

template <Size S>
u32 alu_addx(u32 target, u32 source) {
    return finish_extended(sum<S>(target, source, flag_x()));
}

template <Size S>
u32 alu_subx(u32 target, u32 source) {
    return finish_extended(difference<S>(target, source, flag_x()));
}

template <Size S>
void compare(u32 target, u32 source) {
    m68k_flag_notz = difference<S>(target, source, 0);
}

template <Operation Op, Size S, Mode M>
void modify(const Operand<S, M>& target, u32 source) {
    target.write(Op(target.read(), source));
}

// #imm,<ea>
template <Operation Op, Size S, Mode M>
void immediate_to_ea(u32 long_register_cycles = 16) {
    const u32 source = fetch_immediate<S>();
    modify<Op>(Operand<S, M>{ea_register()}, source);
    charge(is_register(M) ? by_size<S>(8, long_register_cycles) : by_size<S>(12, 20) + ea_cycles<S, M>);
}

// A long operation hides two of its cycles behind the read of a memory operand.
template <Mode M>
constexpr u32 long_operation_cycles = is_register(M) || M == Mode::imm ? 8 : 6;

template <Size S, Mode M>
constexpr u32 store_result_cycles = is_register(M) ? by_size<S>(4, 8) : read_modify_write_cycles<S, M>;

enum class Direction { to_register, to_ea };

// <ea>,Dn and Dn,<ea>
template <Operation Op, Direction D, Size S, Mode M>
void with_data_register() {
    if constexpr (D == Direction::to_register) {
        const u32 source = read_ea<S, M>();
        modify<Op>(data_register<S>(), source);
        charge(by_size<S>(4, long_operation_cycles<M>) + ea_cycles<S, M>);
    } else {
        modify<Op>(Operand<S, M>{ea_register()}, data_register<S>().read());
        charge(store_result_cycles<S, M>);
    }
}

// Dy,Dx and -(Ay),-(Ax)
template <Operation Op, Size S, Mode From, Mode To>
void between_pair(u32 register_cycles) {
    const u32 source = read_ea<S, From>();
    modify<Op>(Operand<S, To>{other_register()}, source);
    charge(is_register(To) ? register_cycles : by_size<S>(18, 30));
}

} // namespace m68k
