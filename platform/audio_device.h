// What platform/audio.cpp needs of a system's sound device.
#pragma once

#include "platform/audio.h"

#include <optional>

bool audio_device_open(audio_format format);
void audio_device_close();
void audio_device_queue(std::span<const s16> samples);

// The samples that are still to be played; nothing if the device is not there.
std::optional<size_t> audio_device_queued();
