// The SN76496: three square waves and a noise. Each output sample is the share of its time that a channel
// spent high, which keeps high notes clean without oversampling.
#pragma once

#include "common/types.h"

#include <array>

// The live state, and the block of a state file. Times are in 65536ths of an output sample.
struct SN76496state {
    std::array<s32, 8> registers; // for each channel its period (the noise's control), then its attenuation
    s32 last_register;
    std::array<s32, 4> volume;
    s32 noise_shift;
    s32 noise_feedback;
    std::array<s32, 4> period; // of half a wave
    std::array<s32, 4> count;  // until the output flips
    std::array<s32, 4> output;
    s32 reserved;
};
static_assert(sizeof(SN76496state) == 112 && offsetof(SN76496state, period) == 60);

extern const SN76496state* const psg_save_ptr;

void psg_init(s32 clock, s32 rate);
void psg_write(u8 value);

// Adds to the buffer's samples; in stereo to the left ones alone.
void psg_update(s16* out, s32 length, bool stereo);

// Takes a block that comes from a file, bringing each field into the range that the chip could have produced.
void psg_load_state(const SN76496state& saved);
