// Shifts and rotates. Counts go up to 63, so the work is done in 64 bits, where none needs a case of its own.
#include "cpu/m68k/alu.h"
#include "cpu/m68k/optable.h"

namespace m68k {
namespace {

template <Size S>
u32 finish_rotate(u64 result, bool carry) {
    const u32 value = set_logic_flags<S>(static_cast<u32>(result) & mask<S>);
    m68k_flag_c = carry ? carry_set : 0;
    return value;
}

template <Size S>
u32 finish_shift(u64 result, bool carry) {
    const u32 value = finish_rotate<S>(result, carry);
    m68k_flag_x = m68k_flag_c;
    return value;
}

template <Size S>
s64 signed_value(u32 value) {
    return static_cast<s32>(sign_extend<S>(value));
}

// In the next six, the count is at least 1.
template <Size S>
u32 alu_lsl(u32 value, u32 count) {
    const u64 shifted = u64{value} << count;
    return finish_shift<S>(shifted, (shifted >> width<S>)&1);
}

// V tells whether the sign changed at any step, that is whether shifting back fails to undo the shift.
template <Size S>
u32 alu_asl(u32 value, u32 count) {
    const u32 result = alu_lsl<S>(value, count);
    if (signed_value<S>(result) >> count != signed_value<S>(value)) m68k_flag_v = v_set;
    return result;
}

template <Size S>
u32 alu_lsr(u32 value, u32 count) {
    const u64 all_but_last = u64{value} >> (count - 1);
    return finish_shift<S>(all_but_last >> 1, all_but_last & 1);
}

template <Size S>
u32 alu_asr(u32 value, u32 count) {
    const s64 all_but_last = signed_value<S>(value) >> (count - 1);
    return finish_shift<S>(all_but_last >> 1, all_but_last & 1);
}

// The bits above `size` in the result are of no meaning.
u64 rotate_left(u64 ring, u32 size, u32 count) { return ring << count | ring >> (size - count); }

template <Size S>
u32 alu_rol(u32 value, u32 count) {
    const u64 result = rotate_left(value, width<S>, count % width<S>);
    return finish_rotate<S>(result, result & 1);
}

template <Size S>
u32 alu_ror(u32 value, u32 count) {
    const u64 result = rotate_left(value, width<S>, width<S> - count % width<S>);
    return finish_rotate<S>(result, (result >> (width<S> - 1)) & 1);
}

// X sits above the operand's top bit and turns with it.
template <Size S>
u32 alu_roxl(u32 value, u32 count) {
    constexpr u32 ring_size = width<S> + 1;
    const u64 ring = rotate_left(u64{flag_x()} << width<S> | value, ring_size, count % ring_size);
    return finish_shift<S>(ring, (ring >> width<S>)&1);
}

template <Size S>
u32 alu_roxr(u32 value, u32 count) {
    constexpr u32 ring_size = width<S> + 1;
    return alu_roxl<S>(value, ring_size - count % ring_size);
}

// `Count` says where a register's count comes from: the opcode (imm) or a data register (dn).
// A word in memory always moves by one place.
template <Operation Op, Size S, Mode M, Mode Count>
void shift(bool through_extend = false) {
    const u32 count = !is_register(M)      ? 1
                      : Count == Mode::imm ? quick_data()
                                           : cpu().dreg(other_register()) % 64;
    const Operand<S, M> target{ea_register()};
    if (count == 0 && !through_extend) {
        set_logic_flags<S>(target.read());
    } else {
        modify<Op>(target, count);
    }
    charge(is_register(M) ? by_size<S>(6, 8) + 2 * count : read_modify_write_cycles<S, M>);
}

template <Size S, Mode M, Mode Count>
struct Shifts {
    static void op_asr() { shift<alu_asr<S>, S, M, Count>(); }
    static void op_asl() { shift<alu_asl<S>, S, M, Count>(); }
    static void op_lsr() { shift<alu_lsr<S>, S, M, Count>(); }
    static void op_lsl() { shift<alu_lsl<S>, S, M, Count>(); }
    static void op_roxr() { shift<alu_roxr<S>, S, M, Count>(true); }
    static void op_roxl() { shift<alu_roxl<S>, S, M, Count>(true); }
    static void op_ror() { shift<alu_ror<S>, S, M, Count>(); }
    static void op_rol() { shift<alu_rol<S>, S, M, Count>(); }

    // `tt` is the type and `l` the direction.
    static void install_all(const Pattern& pattern) {
        const std::array handlers = {op_asr, op_asl, op_lsr, op_lsl, op_roxr, op_roxl, op_ror, op_rol};
        for (u32 i = 0; i < handlers.size(); ++i)
            install(pattern.with('t', i / 2).with('l', i % 2), handlers[i]);
    }
};

} // namespace

void install_shifts() {
    for_each_size("1110 ccc l ss i tt ddd", []<Size S>(const Pattern& pattern) {
        Shifts<S, Mode::dn, Mode::imm>::install_all(pattern.with('i', 0));
        Shifts<S, Mode::dn, Mode::dn>::install_all(pattern.with('i', 1));
    });
    for_each_mode<memory_alterable>([]<Mode M> {
        Shifts<Size::word, M, Mode::imm>::install_all(Pattern{"1110 0tt l 11 mmm rrr"}.with_mode(M));
    });
}

} // namespace m68k
