#include "cpu/z80/flags.h"

using namespace z80;

constexpr FlagTable z80_flags_sz = flag_table([](u32) { return 0; });
constexpr FlagTable z80_flags_sz_bit = flag_table([](u32 v) { return flag_if(v == 0, flag_pv); });
constexpr FlagTable z80_flags_szp =
    flag_table([](u32 v) { return flag_if(std::popcount(v) % 2 == 0, flag_pv); });
constexpr FlagTable z80_flags_inc =
    flag_table([](u32 v) { return flag_if(v == 0x80, flag_pv) | flag_if(v % 16 == 0, flag_h); });
constexpr FlagTable z80_flags_dec =
    flag_table([](u32 v) { return flag_n | flag_if(v == 0x7F, flag_pv) | flag_if(v % 16 == 15, flag_h); });

namespace {

// H, V and the carry of `sum = first + second + carry`, where `second` is whatever gives that sum.
// A subtraction is the same sum read backwards, and borrows where it carries.
u8 carry_flags(u32 first, u32 sum, u32 carry) {
    const u32 second = (sum - first - carry) & 0xFF;
    const u32 carries_in = first ^ second ^ (first + second + carry);
    const bool out_of_bit_7 = carries_in & 0x100;
    const bool into_bit_7 = carries_in & 0x80;
    return (carries_in & flag_h) | flag_if(into_bit_7 != out_of_bit_7, flag_pv) |
           flag_if(out_of_bit_7, flag_c);
}

void build_arithmetic_tables() {
    for (u32 carry = 0; carry < 2; ++carry) {
        for (u32 old = 0; old < 256; ++old) {
            z80_flags_add[carry][old] = flag_table([=](u32 v) { return carry_flags(old, v, carry); });
            z80_flags_sub[carry][old] =
                flag_table([=](u32 v) { return carry_flags(v, old, carry) | flag_n; });
        }
    }
}

} // namespace

void z80_build_flag_tables() {
    static bool built = false;
    if (!built) build_arithmetic_tables();
    built = true;
}
