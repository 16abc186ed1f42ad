// The flag register, and tables that give it in one look-up for the 8-bit operations.
// Bits 5 and 3 are undocumented: they usually copy those bits of the result.
#pragma once

#include "common/types.h"

#include <array>

namespace z80 {

enum : u8 {
    flag_c = 0x01,
    flag_n = 0x02,
    flag_pv = 0x04,
    flag_x = 0x08,
    flag_h = 0x10,
    flag_y = 0x20,
    flag_z = 0x40,
    flag_s = 0x80,
    flags_xy = flag_x | flag_y,
    flags_szp = flag_s | flag_z | flag_pv,
};

using FlagTable = std::array<u8, 256>;

constexpr u8 flag_if(bool condition, u32 flags) { return condition ? flags : 0; }

// Every table has the sign, the zero flag and the undocumented bits; `rule` adds the rest.
constexpr FlagTable flag_table(const auto& rule) {
    FlagTable table{};
    for (u32 v = 0; v < table.size(); ++v)
        table[v] = (v & (flag_s | flags_xy)) | flag_if(v == 0, flag_z) | rule(v);
    return table;
}

} // namespace z80

// By result.
extern const z80::FlagTable z80_flags_sz, z80_flags_sz_bit, z80_flags_szp, z80_flags_inc, z80_flags_dec;

// By carry, former accumulator and result.
inline std::array<std::array<z80::FlagTable, 256>, 2> z80_flags_add, z80_flags_sub;

void z80_build_flag_tables();
