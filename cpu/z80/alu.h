// The Z80's arithmetic unit.
#pragma once

#include "cpu/z80/access.h"
#include "cpu/z80/flags.h"

namespace z80 {

inline u32 carry(z80_context& cpu) { return f(cpu) & flag_c; }

// Keeps the flags of `kept` and replaces the others.
inline void set_flags(z80_context& cpu, u32 flags, u32 kept = 0) { f(cpu) = (f(cpu) & kept) | flags; }

inline u8 add(z80_context& cpu, u8 first, u8 second, u32 carry_in) {
    const u8 result = first + second + carry_in;
    f(cpu) = z80_flags_add[carry_in][first][result];
    return result;
}

inline u8 subtract(z80_context& cpu, u8 first, u8 second, u32 borrow) {
    const u8 result = first - second - borrow;
    f(cpu) = z80_flags_sub[borrow][first][result];
    return result;
}

// ADD, ADC, SUB, SBC, AND, XOR, OR, CP
template <u32 Operation>
void accumulate(z80_context& cpu, u8 value) {
    u8& acc = a(cpu);
    switch (Operation) {
    case 0: acc = add(cpu, acc, value, 0); break;
    case 1: acc = add(cpu, acc, value, carry(cpu)); break;
    case 2: acc = subtract(cpu, acc, value, 0); break;
    case 3: acc = subtract(cpu, acc, value, carry(cpu)); break;
    case 4: f(cpu) = z80_flags_szp[acc &= value] | flag_h; break;
    case 5: f(cpu) = z80_flags_szp[acc ^= value]; break;
    case 6: f(cpu) = z80_flags_szp[acc |= value]; break;
    default: subtract(cpu, acc, value, 0); replace_bits(f(cpu), flags_xy, value);
    }
}

// The chip adds 16 bits as two bytes, and the flags are the high byte's but for Z.
template <bool Subtract>
u16 add_words(z80_context& cpu, u16 first, u16 second, u32 carry_in) {
    constexpr auto step = Subtract ? subtract : add;
    const u8 low_half = step(cpu, low_byte(first), low_byte(second), carry_in);
    const u8 high_half = step(cpu, high_byte(first), high_byte(second), carry(cpu));
    if (low_half != 0) clear_bits(f(cpu), flag_z);
    return make_word(high_half, low_half);
}

struct Shifted {
    u8 value;
    u8 carry;
};

// RLC, RRC, RL, RR, SLA, SRA, SLL, SRL: even operations go left, and they differ in the bit that comes in.
constexpr Shifted shift(u32 operation, u8 value, u32 carry_in) {
    const u8 top = value >> 7;
    const u8 bottom = value & 1;
    const std::array<u32, 8> incoming = {top, bottom, carry_in, carry_in, 0, top, 1, 0};
    if (operation % 2 == 0) return {low_byte(value << 1 | incoming[operation]), top};
    return {low_byte(value >> 1 | incoming[operation] << 7), bottom};
}

} // namespace z80
