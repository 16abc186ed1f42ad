// Sound output, which is also the engine's only clock. A small reserve stays queued on the device, so that
// it does not run dry while the next frame is computed. Without a device, or while it does not play, the
// system clock stands in for it.
#pragma once

#include "common/types.h"

#include <span>

struct audio_format {
    s32 rate;
    s32 channels; // of 16 bits each
};

void platform_audio_open(audio_format format);
void platform_audio_close();

// Copies the samples.
void platform_audio_write(std::span<const s16> samples);

// Whether the last buffer counts as played, so that it is time for the next.
bool platform_audio_played();
