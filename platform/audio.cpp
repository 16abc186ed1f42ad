#include "platform/audio_device.h"

#include <chrono>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr size_t reserve_buffers = 2;
constexpr auto patience = 200ms;   // with a device that takes nothing
constexpr auto longest_lag = 50ms; // that the system clock makes up for; a pause is not

s64 samples_a_second;
size_t reserve;
bool on_device;
Clock::time_point written_at;
Clock::time_point due; // when the system clock has played all that was written

bool device_has_room() {
    const auto queued = audio_device_queued();
    return queued && *queued <= reserve;
}

} // namespace

void platform_audio_open(audio_format format) {
    samples_a_second = format.rate * format.channels;
    on_device = audio_device_open(format);
    due = Clock::now();
}

void platform_audio_close() { audio_device_close(); }

void platform_audio_write(std::span<const s16> samples) {
    written_at = Clock::now();
    reserve = reserve_buffers * samples.size();
    on_device = on_device || device_has_room(); // one that had stopped may have started again
    if (on_device) audio_device_queue(samples);

    if (on_device || written_at - due > longest_lag) due = written_at;
    due += std::chrono::nanoseconds{1s} * static_cast<s64>(samples.size()) / samples_a_second;
}

bool platform_audio_played() {
    if (on_device && device_has_room()) return true;
    if (!audio_device_queued() || Clock::now() - written_at > patience) on_device = false;
    return !on_device && Clock::now() >= due;
}
