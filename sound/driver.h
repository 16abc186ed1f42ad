// The sound driver: one buffer of samples to a frame. The DAC's are written line by line as the program
// plays them; the other voices are rendered all at once when the picture ends.
#pragma once

#include "common/types.h"

constexpr s32 sound_lowest_rate = 8000;
constexpr s32 sound_highest_rate = 44100;
constexpr s32 sound_longest_frame = sound_highest_rate / 50;

// A buffer thus holds the sound from line 225 of one frame to line 224 of the next.
constexpr s32 sound_flush_line = 224;

inline s32 sound_rate = sound_highest_rate;
inline s32 sound_len;     // samples to a frame, a stereo pair counting as one
inline s32 sound_len_rem; // and 65536ths of one

// The host's buffer, with room for the longest stereo frame; null for no sound. It must be the same one,
// untouched, from frame to frame.
inline s16* sound_out;

// Must be done with the buffer when it returns.
inline void (*sound_write_hook)(s32 samples);

// For an add-on with voices of its own.
inline void (*sound_addon_rate_hook)(bool keep_state);
inline void (*sound_addon_mix_hook)(s32* mix, s32 length, bool stereo);

void sound_reset();

// Sets the chips up for `sound_rate` and the region.
void sound_rerate(bool keep_state);

void sound_line_step(s32 line);
s32 sound_render(s32 offset, s32 length);
void sound_clear_output();

// Renders the frame's sound, hands it to the host and clears the buffer.
void sound_flush();
