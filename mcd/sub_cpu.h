// The Mega CD's 68000: its five interrupts, and the detector that stops it while it does nothing but read
// one register over and over, waiting for the main CPU.
#pragma once

#include "mcd/state.h"

// The sub CPU's share of a line, at 12.5 MHz to the main CPU's 7.67.
constexpr s32 s68k_cycles_per_line = 795;

enum : u32 { s68k_irq_graphics = 1, s68k_irq_main, s68k_irq_timer, s68k_irq_drive, s68k_irq_controller };

void s68k_init();
void s68k_reset();

inline bool s68k_irq_enabled(u32 level) { return bit(mcd.s68k_regs[mcd_reg_int_mask], level); }

// Raises the level whatever the gate array's mask says.
void s68k_interrupt(u32 level);

// Raises the level if the mask lets it through, and returns whether it did.
bool s68k_request(u32 level);

// Notes a read of the register, and returns `value`.
u32 s68k_poll_detect(u32 reg, u32 value);

// The main CPU has written the register: a sub CPU that was stopped over that word goes on.
void s68k_poll_written(u32 reg);

// The word has changed by itself. Like a write, this ends only a stop that the detector made: a STOP
// instruction waits for its interrupt.
void s68k_poll_release(u32 reg);

// The stop shares its bit with that of the STOP instruction.
bool s68k_stopped_by_polling();
void s68k_forget_polling();
