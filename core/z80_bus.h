// The Z80's view of the console.
//
//   0000  RAM, twice    6000  bank register    8000  32 KB of the 68000's map
//   4000  YM2612        7F11  SN76496
#pragma once

#include "common/types.h"

constexpr u16 z80_bank_mask = 0x1FF;

u8 bus_z80_read8(u16 address);
void bus_z80_write8(u16 address, u8 value);

// The bank register takes its nine bits one write at a time, the lowest first.
void bus_z80_shift_bank(u8 value);
