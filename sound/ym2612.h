// The YM2612: six FM channels of four operators, two timers, and a DAC that can take the sixth channel's
// place. It has two sets of registers, part I and part II, each behind an address port and a data port.
#pragma once

#include "common/types.h"

#include <array>

// The block of a state file: the registers as last written. Envelopes and phases are not in it.
struct YM2612state {
    std::array<u8, 512> regs;
    s32 addr_a1; // whether the address latch points into part II
};
static_assert(sizeof(YM2612state) == 516);

void ym_init(s32 clock, s32 rate);
void ym_write(u32 port, u8 value);

// Bits 0 and 1 are the timers' flags. The chip is never busy.
u8 ym_status();

// Once for each line.
void ym_step_timers();

extern const bool* const ym_dac_enable_ptr;
extern const s32* const ym_dac_sample_ptr;

// Adds the channels to `mix`. Returns a bit for each that made a sound.
u32 ym_update(s32* mix, s32 length, bool stereo);

// After the block has been replaced, ym_restore rebuilds the chip from it.
YM2612state* ym_get_regs();
void ym_restore();
