// The graphics chip. For each line of an image it walks a straight path across a map of stamps, and so
// rotates, scales or tilts the map. Map, stamps, paths and image all lie in word RAM.
#pragma once

#include "common/types.h"

// `reg` is the gate array's offset. Writing the last register starts the chip.
u16 gfx_cd_read(u32 reg);
void gfx_cd_write16(u32 reg, u16 value);

bool gfx_cd_busy();

// Once for each line of the screen, while the chip is busy.
void gfx_cd_update();

// Gives the chip a new frame's allowance of pixels.
void gfx_cd_begin_frame();

void gfx_cd_reset();

// Brings fields that came from a file into range.
void gfx_cd_after_load();
