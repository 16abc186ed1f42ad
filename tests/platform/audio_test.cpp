// The pacing, over a device that the test plays by hand.
#include "platform/audio_device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Samples the pretend device has yet to play. Writes add to it and only the test lowers it, so
// nothing drains by itself.
size_t queued;
// A sixtieth of a second at 44100 Hz in stereo.
const std::vector<s16> frame(2 * 735);

// How long the writer has to wait.
auto write_frame() {
    const auto began = std::chrono::steady_clock::now();
    platform_audio_write(frame);
    while (!platform_audio_played()) std::this_thread::sleep_for(1ms);
    return std::chrono::steady_clock::now() - began;
}

TEST(Pacing, TwoFramesStayInReserveAndTheClockStandsInForADeviceThatStops) {
    queued = 0;
    platform_audio_open({44100, 2});
    for (const bool played : {true, true, false}) {
        platform_audio_write(frame);
        EXPECT_EQ(platform_audio_played(), played);
    }
    queued = 2 * frame.size();
    EXPECT_TRUE(platform_audio_played());

    // This write makes it three queued frames that never drain, so only the clock can end the
    // wait.
    EXPECT_GT(write_frame(), 150ms);
    std::chrono::nanoseconds ten_frames{};
    for (int i = 0; i < 10; ++i) ten_frames += write_frame();
    EXPECT_TRUE(ten_frames > 100ms && ten_frames < 1s);
    // The first of these writes was still queued; the ten after it, paced by the clock, were
    // dropped.
    EXPECT_EQ(queued, 3 * frame.size());

    queued = 0; // it has started again
    write_frame();
    EXPECT_EQ(queued, frame.size());
}

} // namespace

bool audio_device_open(audio_format /*format*/) { return true; }
void audio_device_close() {}
void audio_device_queue(std::span<const s16> samples) { queued += samples.size(); }
std::optional<size_t> audio_device_queued() { return queued; }
