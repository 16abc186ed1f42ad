// The PCM chip: eight channels that play sign-and-magnitude samples from its 64 KB of RAM, each until it
// meets the byte 0xFF, which sends it to the start of its loop.
#pragma once

#include "common/types.h"

// The sub CPU's accesses: the registers, the channels' positions, and a window of 4 KB onto the RAM.
u8 pcm_bus_read(u32 address);
void pcm_bus_write(u32 address, u8 value);

// Where that window starts.
u32 pcm_window();

void pcm_set_rate(s32 rate);
void pcm_mix(s32* buffer, s32 count, bool stereo);

// Brings fields that came from a file into range.
void pcm_after_load();
