// How the two processors are wired into the console: their callbacks and resets, and the lines with which
// the 68000 stops the Z80 to get at its bus.
#pragma once

#include "core/machine.h"
#include "cpu/z80/z80.h"

inline z80_context z80_cpu;

constexpr s32 z80_cycles_per_line = 228;

// The Z80's clock is 15/32 of the 68000's.
constexpr s32 to_z80_cycles(s32 m68k_cycles) { return (m68k_cycles >> 1) - (m68k_cycles >> 5); }

void cpu_init();
int cpu_reset(); // 1 without a cartridge

// D0-D7, A0-A7 and PC, between slices.
std::array<u32, 17> cpu_snapshot();

void z80if_init();
void z80if_reset();

inline bool z80if_is_running() { return option(emu_opt_z80) && Nalo.m.z80Run != 0; }

s32 z80if_run(s32 cycles);
void z80if_interrupt();

// The bus-request register. Bit 0 is written as 1 to ask for the bus, and reads as 0 once it is granted.
u8 get_zrun();
void set_zrun(u32 value);
