/*
 * Plays 16-bit PCM through the waveOut functions from eight fixed buffers. audio_device_queue
 * copies its samples into the first buffer that is not playing and hands it to the device, which
 * sets WHDR_DONE when finished; nothing waits or calls back. The handle is the shared state: null
 * means closed, and then queueing does nothing and the queued count is empty.
 */
#include "platform/audio_device.h"

#include <algorithm>
#include <array>
#include <windows.h>

namespace {

// The device plays from our memory, and marks a header when it is done with it.
struct wave_buffer {
    WAVEHDR header;
    std::array<s16, 2048> samples;

    bool prepared() const { return header.dwFlags & WHDR_PREPARED; }
    bool playing() const { return prepared() && !(header.dwFlags & WHDR_DONE); }
};

HWAVEOUT host_wave_out;
std::array<wave_buffer, 8> buffers;

void reclaim(wave_buffer& buffer) {
    if (buffer.prepared()) waveOutUnprepareHeader(host_wave_out, &buffer.header, sizeof buffer.header);
    buffer.header = {};
}

void close_wave_out() {
    if (!host_wave_out) return;
    // Reset hands pending buffers back as done; a header still in the device's queue cannot be
    // unprepared, so this must precede reclaim.
    waveOutReset(host_wave_out);
    for (wave_buffer& buffer : buffers) reclaim(buffer);
    waveOutClose(host_wave_out);
    host_wave_out = nullptr;
}

} // namespace

bool audio_device_open(audio_format format) {
    timeBeginPeriod(1); // or a short sleep lasts most of a frame

    WAVEFORMATEX wave{};
    wave.wFormatTag = WAVE_FORMAT_PCM;
    wave.nChannels = static_cast<WORD>(format.channels);
    wave.nSamplesPerSec = format.rate;
    wave.wBitsPerSample = 16;
    wave.nBlockAlign = static_cast<WORD>(format.channels * sizeof(s16));
    wave.nAvgBytesPerSec = wave.nBlockAlign * wave.nSamplesPerSec;
    if (waveOutOpen(&host_wave_out, WAVE_MAPPER, &wave, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR)
        host_wave_out = nullptr;
    if (host_wave_out) waveOutSetVolume(host_wave_out, 0xFFFFFFFF);
    return host_wave_out != nullptr;
}

void audio_device_close() {
    close_wave_out();
    timeEndPeriod(1);
}

void audio_device_queue(std::span<const s16> samples) {
    auto* free = std::find_if(buffers.begin(), buffers.end(),
                              [](const wave_buffer& buffer) { return !buffer.playing(); });
    // Samples are dropped, not split or kept, when eight buffers are playing or more than 2048
    // values come at once.
    if (!host_wave_out || free == buffers.end() || samples.size() > free->samples.size()) return;

    reclaim(*free);
    std::copy(samples.begin(), samples.end(), free->samples.begin());
    free->header.lpData = reinterpret_cast<char*>(free->samples.data());
    free->header.dwBufferLength = static_cast<DWORD>(samples.size_bytes());
    if (waveOutPrepareHeader(host_wave_out, &free->header, sizeof free->header) != MMSYSERR_NOERROR ||
        waveOutWrite(host_wave_out, &free->header, sizeof free->header) != MMSYSERR_NOERROR) {
        close_wave_out(); // it has been unplugged
    }
}

std::optional<size_t> audio_device_queued() {
    if (!host_wave_out) return {};
    size_t bytes = 0;
    // A playing buffer counts at its full length until it is done, and a stereo pair counts as
    // two.
    for (const wave_buffer& buffer : buffers) bytes += buffer.playing() ? buffer.header.dwBufferLength : 0;
    return bytes / sizeof(s16);
}
