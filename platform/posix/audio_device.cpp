#include "platform/audio_device.h"

#include <SDL.h>

namespace {

bool started;
SDL_AudioDeviceID device;

} // namespace

bool audio_device_open(audio_format format) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); // the signals are the front-end's business
    started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!started) return false;

    SDL_AudioSpec wanted{};
    wanted.freq = format.rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(format.channels);
    wanted.samples = 512; // well within the reserve
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device != 0) SDL_PauseAudioDevice(device, 0);
    return device != 0;
}

void audio_device_close() {
    if (device != 0) SDL_CloseAudioDevice(device);
    if (started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_TLSCleanup(); // SDL does that by itself only for the threads that it made
    device = 0;
    started = false;
}

void audio_device_queue(std::span<const s16> samples) {
    SDL_QueueAudio(device, samples.data(), static_cast<Uint32>(samples.size_bytes()));
}

std::optional<size_t> audio_device_queued() {
    if (device == 0 || SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_STOPPED) return {};
    return SDL_GetQueuedAudioSize(device) / sizeof(s16);
}
