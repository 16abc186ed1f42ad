// The gate array: the registers through which the two 68000s talk to each other and to the drive. The main
// CPU sees the first 64 bytes at 0xA12000, the sub CPU all 512 at 0xFF8000, and each writes only its own.
#pragma once

#include "common/types.h"

u16 mcd_m68k_regs_read16(u32 address);
void mcd_m68k_regs_write8(u32 address, u8 value);

// `reg` is the register's offset.
u8 s68k_regs_read8(u32 reg);
u16 s68k_regs_read16(u32 reg);
void s68k_regs_write8(u32 reg, u8 value);
void s68k_regs_write16(u32 reg, u16 value);
void s68k_regs_write32(u32 reg, u32 value);

// While the main CPU runs alone, counts the cycles from `from` on in which the sub CPU is free, and gives
// those up to `until`. Both are places in the frame, in the main CPU's cycles.
void mcd_count_free_sub_cycles(s32 from);
s32 mcd_free_sub_cycles(s32 until);
