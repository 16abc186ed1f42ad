// The built library, through its exports alone.
#include "engine/vantrel.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <malloc.h>
#include <thread>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// The callbacks write these while the test's own thread reads them, hence the atomics.
std::atomic<int> frames;
std::atomic<int> pressed; // a bit for each button
std::atomic<int> lit;     // those that the demo's bar shows as pressed
std::atomic<int> ship_x;  // of its nose
// This is no atomic, so a test sets it before it starts the engine, and TearDown clears it after
// the exit.
std::function<void()> in_video_callback;

// Reads the state of the demo back from its picture. A button counts as pressed if one pixel of
// its place in row 215 has the highlight colour; button 0, at column 5, is looked up at x = 40. A
// picture of another format fails the assertion and returns early, so it is not counted either.
void take_picture(int width, int height, int bits_per_pixel, const void* pixels) {
    ASSERT_EQ(std::tuple(width, height, bits_per_pixel), std::tuple(320, 224, 16));
    const auto* picture = static_cast<const u16*>(pixels);
    constexpr int bar_columns[] = {5, 3, 9, 7, 12, 14, 16, 19, 21, 23, 26, 32};
    int shown = 0;
    for (int i = 0; i < VANTREL_BUTTON_COUNT; ++i)
        shown |= (picture[215 * 320 + 8 * bar_columns[i]] == 0xE608) << i;
    lit = shown;
    // The last match in the row wins, and a row without the colour leaves the old position.
    for (int x = 0; x < 320; ++x) ship_x = picture[100 * 320 + x] == 0xC104 ? x : ship_x.load();
    if (in_video_callback) in_video_callback();
    // The count goes up last, so whoever sees the new number also sees what this picture showed,
    // and knows that the hook has returned.
    ++frames;
}

void give_buttons(uint8_t* buttons) {
    for (int i = 0; i < VANTREL_BUTTON_COUNT; ++i) buttons[i] += (pressed >> i) & 1;
}

// Polls every millisecond and gives up after 20 seconds. The limit only matters to a failing test,
// as a condition that holds returns at once.
bool eventually(const std::function<bool()>& condition) {
    for (const auto limit = Clock::now() + 20s; Clock::now() < limit; std::this_thread::sleep_for(1ms)) {
        if (condition()) return true;
    }
    return false;
}

bool more_frames(int count) {
    const int target = frames + count;
    return eventually([=] { return frames >= target; });
}

// Linux lists each thread of the process as an entry in this folder.
size_t thread_count() { return std::distance(std::filesystem::directory_iterator{"/proc/self/task"}, {}); }

struct Engine : testing::Test, TempFolder {
    const std::string demo = cartridge_path("demo");
    const std::string state = *this / "state";

    void SetUp() override {
        // SDL's dummy driver lets the tests run on a machine without a sound device.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        frames = pressed = ship_x = 0;
    }

    void TearDown() override {
        // The engine has to end first, since until then a frame may still call the hook.
        Vantrel_Exit();
        in_video_callback = nullptr;
    }

    static int start(const std::string& cartridge) {
        return Vantrel_Init(cartridge.c_str(), take_picture, give_buttons);
    }

    void start_demo() const {
        ASSERT_EQ(start(demo), 0);
        // SetUp left 0 here, so any other value means that the demo has drawn its ship. Tests can
        // take it as the starting position.
        ASSERT_TRUE(eventually([] { return ship_x != 0; }));
    }
};

TEST_F(Engine, ItExportsEightFunctionsAndNothingElse) {
    EXPECT_EQ(run_command("nm -D --defined-only --format=just-symbols " + program_path("libvantrel.so") +
                          " | xargs")
                  .output,
              "Vantrel_Exit Vantrel_Init Vantrel_LoadState Vantrel_Pause Vantrel_Reset Vantrel_Resume "
              "Vantrel_SaveState Vantrel_SetPriority\n");
}

TEST_F(Engine, WithoutOneNothingHappens) {
    // The second Pause returns 0 as well, so pauses are not counted while there is no engine.
    EXPECT_EQ((std::array{Vantrel_Pause(), Vantrel_Pause(), Vantrel_Resume(), Vantrel_SetPriority(5),
                          Vantrel_Exit()}),
              (std::array<int, 5>{}));
    EXPECT_EQ(std::tuple(Vantrel_Reset(), Vantrel_SaveState(state.c_str()), Vantrel_LoadState(demo.c_str())),
              std::tuple(1, -1, -1)); // nothing was reset, saved or loaded
}

// The order of the checks shows in the codes: with everything null the cartridge is reported
// first, then the video callback, then the buttons. A folder or an empty file can be found but is
// no cartridge, which gives -5.
TEST_F(Engine, InitSaysWhyItFailedAndLeavesNoCartridge) {
    EXPECT_EQ(Vantrel_Init(nullptr, nullptr, nullptr), -2);
    EXPECT_EQ(start(*this / "missing"), -2);
    EXPECT_EQ(Vantrel_Init(demo.c_str(), nullptr, nullptr), -3);
    EXPECT_EQ(Vantrel_Init(demo.c_str(), take_picture, nullptr), -4);
    EXPECT_EQ(start(path), -5);
    start_demo();
    // A failed start also ends the demo that was running, so the calls after it find no engine.
    EXPECT_EQ(start(with("empty", "")), -5);
    EXPECT_EQ(Vantrel_Reset(), 1);
    EXPECT_EQ(Vantrel_SaveState(state.c_str()), -1);
    // The one file is the empty cartridge, so the refused save left nothing behind.
    EXPECT_EQ(file_count(), 1U);
    Vantrel_Exit();
    EXPECT_EQ(Vantrel_Reset(), 1);
}

TEST_F(Engine, EachButtonReachesThePicture) {
    start_demo();
    for (int i = 0; i < VANTREL_BUTTON_COUNT; ++i) {
        pressed = 1 << i;
        // The whole mask is compared, so a button that lights up a second one fails too. Waiting
        // allows for pictures that still show the button before.
        EXPECT_TRUE(eventually([=] { return lit == 1 << i; })) << i;
    }
}

// Both calls return how many pauses were in force before them, and the engine goes on when the
// last is taken back.
TEST_F(Engine, PausesNest) {
    start_demo();
    EXPECT_EQ(Vantrel_Resume(), 0);
    EXPECT_EQ(Vantrel_Pause(), 0);
    // Read after Pause has returned: no picture may arrive from then on, not even one that was
    // under way.
    const int paused_at = frames;
    EXPECT_EQ(Vantrel_Pause(), 1);
    EXPECT_EQ(Vantrel_Resume(), 2);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(frames, paused_at);
    EXPECT_EQ(Vantrel_Resume(), 1);
    EXPECT_TRUE(more_frames(2));
}

TEST_F(Engine, ResetSaveAndLoadWorkRunningOrPaused) {
    start_demo();
    const int home = ship_x;
    pressed = 1 << VANTREL_RIGHT;
    ASSERT_TRUE(more_frames(6));
    pressed = 0;
    // Some frames with nothing pressed let the ship come to rest, so that its position is the one
    // that gets saved.
    ASSERT_TRUE(more_frames(4));
    const int away = ship_x;
    ASSERT_GT(away, home);

    Vantrel_Pause();
    EXPECT_EQ(Vantrel_SaveState(state.c_str()), 0);
    EXPECT_EQ(Vantrel_Reset(), 0);
    Vantrel_Resume();
    EXPECT_TRUE(eventually([=] { return ship_x == home; }));

    // A cartridge, a folder and a null name are all refused.
    for (const char* bad : {demo.c_str(), path.c_str(), static_cast<const char*>(nullptr)})
        EXPECT_EQ(Vantrel_LoadState(bad), -1);
    EXPECT_EQ(Vantrel_SaveState(path.c_str()), -1);
    EXPECT_EQ(Vantrel_LoadState(state.c_str()), 0);
    EXPECT_TRUE(eventually([=] { return ship_x == away; }));
}

TEST_F(Engine, ACallbackMayCallEverythingButInit) {
    std::array<int, 8> results{};
    in_video_callback = [&] {
        // A braced list is evaluated from left to right, so the calls happen in this order. Init
        // is refused with -1, and the save after Exit finds no engine.
        results = {Vantrel_SaveState(state.c_str()),
                   Vantrel_Reset(),
                   Vantrel_LoadState(state.c_str()),
                   Vantrel_Pause(),
                   Vantrel_Resume(),
                   start(demo),
                   Vantrel_Exit(),
                   Vantrel_SaveState(state.c_str())};
    };
    ASSERT_EQ(start(demo), 0);
    ASSERT_TRUE(eventually([] { return frames == 1; }));
    EXPECT_EQ(results, (std::array{0, 0, 0, 0, 1, -1, 0, -1}));
    std::this_thread::sleep_for(50ms);
    // The picture whose callback called Exit is still counted, but no other follows.
    EXPECT_EQ(frames, 1);
}

TEST_F(Engine, ExitDoesNotWaitForEverForACallback) {
    std::atomic<bool> inside = false;
    std::atomic<bool> let_go = false;
    in_video_callback = [&] {
        inside = true;
        eventually([&] { return let_go.load(); });
    };
    ASSERT_EQ(start(demo), 0);
    ASSERT_TRUE(eventually([&] { return inside.load(); }));
    Vantrel_Exit();
    // The callback is still waiting for let_go, so its picture is not counted: Exit came back
    // without it.
    EXPECT_EQ(frames, 0);
    let_go = true;
    start_demo();
    Vantrel_Exit();
}

TEST_F(Engine, ItCanBeHammeredFromOtherThreadsThroughSeveralLives) {
    std::atomic<bool> done = false;
    const auto hammer = [&] {
        // Results are ignored, because a call may fall between two lives or meet the other
        // thread's pause or half-written state. What counts is that frames keep coming and that
        // everything ends.
        while (!done) {
            Vantrel_Pause();
            Vantrel_SaveState(state.c_str());
            Vantrel_Resume();
            Vantrel_Reset();
            Vantrel_LoadState(state.c_str());
            Vantrel_SetPriority(1);
            std::this_thread::sleep_for(5ms);
        }
    };
    std::thread first{hammer};
    std::thread second{hammer};
    for (const char* name : {"demo", "mcd-demo", "svp-demo"}) {
        EXPECT_EQ(start(cartridge_path(name)), 0);
        EXPECT_TRUE(more_frames(10));
    }
    // The hammering goes on past this exit, so the calls also meet an engine that is ending or
    // gone.
    Vantrel_Exit();
    done = true;
    first.join();
    second.join();
}

TEST_F(Engine, ManyLivesLeaveNoThreadsOrMemoryBehind) {
    // The remainders mix the ways a life can end: running or paused, by Exit or by the next start
    // taking its place. Life 15, for example, is paused and then replaced.
    const auto live = [&](int times) {
        for (int i = 0; i < times; ++i) {
            ASSERT_EQ(start(cartridge_path(i % 2 ? "demo" : "mcd-demo")), 0);
            ASSERT_TRUE(more_frames(1));
            if (i % 3 == 0) Vantrel_Pause();
            if (i % 5 != 0) Vantrel_Exit();
        }
        Vantrel_Exit();
    };
    const auto allocated = [] { return mallinfo2().uordblks + mallinfo2().hblkhd; };
    // A few lives first, so that what is set up once and kept is already in the numbers to compare
    // with.
    live(4);
    const size_t threads = thread_count();
    const size_t memory = allocated();
    live(40);
    EXPECT_TRUE(eventually([=] { return thread_count() <= threads; }));
    // Over 40 lives the allowance comes to about 819 bytes each, so a larger leak in every life
    // shows.
    EXPECT_LE(allocated(), memory + 32768);
}

TEST_F(Engine, APriorityIsReportedOnlyWhenApplied) {
    start_demo();
    EXPECT_EQ(Vantrel_SetPriority(20), 0);
    EXPECT_NE(Vantrel_SetPriority(19), 0);
    // Field 19 of a thread's stat line is its nice value, so at least one thread must really have
    // 19.
    EXPECT_NE(
        run_command("cut -d' ' -f19 /proc/" + std::to_string(getpid()) + "/task/*/stat | grep -c '^19$'")
            .output,
        "0\n");
}

TEST_F(Engine, WithoutASoundDeviceTheClockKeepsTheTime) {
    setenv("SDL_AUDIODRIVER", "there is none", 1);
    // The reset vector at 4 becomes 0x200, where STOP #$2700 puts the processor to sleep, and the
    // E at 0x1F0 asks for a European console. At 50 frames a second, 100 frames take 2 seconds; at
    // 60 they would take 1.67 and fail.
    Bytes idle_in_europe(0x400, 0);
    idle_in_europe.replace(6, 1, "\x02")
        .replace(0x1F0, 1, "E")
        .replace(0x200, 4, Bytes{"\x4E\x72\x27\x00", 4});
    ASSERT_EQ(start(with("idle", idle_in_europe)), 0);
    ASSERT_TRUE(more_frames(10));
    const auto began = Clock::now();
    ASSERT_TRUE(more_frames(100));
    EXPECT_NEAR(std::chrono::duration<double>{Clock::now() - began}.count(), 2.0, 0.1);
}

} // namespace
