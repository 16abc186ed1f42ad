/*
 * Runs the machine's frames on a thread of its own and lets other threads pause it, reach the
 * machine or end it. The loop waits until it is neither held nor paused, takes a turn of polling,
 * running and presenting, and waits again. A change that can end a wait is made under the one
 * mutex and wakes everyone. MachineLock guards the machine itself and may be held for a whole
 * frame. A start leaves the thread held until host_thread_release; an end is asked for first and
 * joined after.
 */
#include "engine/thread.h"

#include "core/machine.h"
#include "engine/host.h"
#include "platform/audio.h"
#include "platform/thread_priority.h"
#include "sound/driver.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

using namespace std::chrono_literals;
using Lock = std::unique_lock<std::mutex>;

namespace {

enum class Phase { none, starting, between_turns, in_turn, ended };

// The mutex guards the rest, and is only ever held for a moment.
struct control {
    std::mutex mutex;
    std::condition_variable changed;
    std::thread host_thread;
    platform_thread_id thread_id = 0;
    Phase phase = Phase::none;
    bool host_hold_flag = false;
    int pauses = 0;
    // Threads get the machine in the order of their tickets, so the frame loop cannot keep another
    // out.
    u32 next_ticket = 0;
    u32 ticket_served = 0;
};

// Never destroyed, because a process may exit while the thread still runs.
control& shared() {
    static auto* const one = new control;
    return *one;
}

// Atomic, as turns and the audio wait read it without the mutex. True means that no engine runs.
std::atomic<bool> host_exit_flag = true;

void change(const auto& action) {
    const Lock lock{shared().mutex};
    action(shared());
    shared().changed.notify_all();
}

void enter(Phase phase) {
    change([=](control& it) { it.phase = phase; });
}

// Returns false when the thread is to end instead.
bool wait_until_free(Phase next) {
    control& it = shared();
    Lock lock{it.mutex};
    it.changed.wait(lock, [&] { return host_exit_flag || (!it.host_hold_flag && it.pauses == 0); });
    // The phase changes under the same lock as the test, so a pause cannot slip in between and
    // miss the turn.
    if (!host_exit_flag) it.phase = next;
    return !host_exit_flag;
}

void host_audio_open() {
    const audio_format format = [] {
        const MachineLock machine;
        return audio_format{sound_rate, option(emu_opt_stereo) ? 2 : 1};
    }();
    platform_audio_open(format);
}

void take_turn() {
    host_input_poll();
    // Waiting for the machine can take long, so the flag is tested again. The lock ends with this
    // statement, and the video callback runs without it.
    if (const MachineLock machine; !host_exit_flag) host_run_frame();
    if (!host_exit_flag) host_present_frame();
}

void host_thread_loop() {
    host_audio_open();
    while (wait_until_free(Phase::in_turn)) {
        take_turn();
        enter(Phase::between_turns);
    }
    platform_audio_close();
}

void host_thread_main() {
    change([](control& it) {
        it.thread_id = platform_current_thread();
        it.phase = Phase::between_turns;
    });
    if (wait_until_free(Phase::between_turns)) host_thread_loop();
    enter(Phase::ended);
}

bool is_caller(const control& it) { return it.host_thread.get_id() == std::this_thread::get_id(); }

} // namespace

MachineLock::MachineLock() {
    control& it = shared();
    Lock lock{it.mutex};
    // A thread that holds the machine must not ask again: its second ticket would wait for its
    // first for ever.
    const u32 ticket = it.next_ticket++;
    it.changed.wait(lock, [&] { return it.ticket_served == ticket; });
}

MachineLock::~MachineLock() {
    change([](control& it) { ++it.ticket_served; });
}

bool host_engine_runs() { return !host_exit_flag; }

bool host_thread_is_caller() {
    const Lock lock{shared().mutex};
    return is_caller(shared());
}

bool host_thread_start() try {
    control& it = shared();
    Lock lock{it.mutex};
    // The new thread blocks on the mutex until the fields below are set. An earlier thread must
    // have been joined, or this assignment ends the process.
    it.host_thread = std::thread{host_thread_main};
    it.phase = Phase::starting;
    it.host_hold_flag = true;
    it.pauses = 0;
    host_exit_flag = false;
    it.changed.wait(lock, [&] { return it.phase != Phase::starting; });
    return true;
} catch (const std::system_error&) {
    return false;
}

void host_thread_release() {
    change([](control& it) { it.host_hold_flag = false; });
}

void host_thread_ask_to_end() {
    change([](control&) { host_exit_flag = true; });
}

bool host_thread_join(std::chrono::milliseconds patience) {
    control& it = shared();
    Lock lock{it.mutex};
    if (it.phase == Phase::none) return true;
    if (!it.changed.wait_for(lock, patience, [&] { return it.phase == Phase::ended; })) return false;
    // Entering the ended phase is the thread's last use of the mutex, so joining while holding it
    // cannot deadlock.
    it.host_thread.join();
    it.phase = Phase::none;
    return true;
}

// The wait has a limit because the callback that is under way may itself be waiting for the caller.
int host_thread_pause() {
    control& it = shared();
    Lock lock{it.mutex};
    if (host_exit_flag) return 0;
    const int before = it.pauses++;
    // A callback on the engine's own thread would be waiting for itself; its pause takes effect
    // after the turn.
    if (!is_caller(it))
        it.changed.wait_for(lock, 1s, [&] { return it.phase != Phase::in_turn || it.pauses == 0; });
    return before;
}

int host_thread_resume() {
    int before = 0;
    change([&](control& it) {
        if (!host_exit_flag && it.pauses > 0) before = it.pauses--;
    });
    return before;
}

bool host_thread_set_priority(int priority) {
    control& it = shared();
    const Lock lock{it.mutex};
    return !host_exit_flag && it.phase != Phase::starting &&
           platform_set_thread_priority(it.thread_id, priority);
}

void host_audio_write_frame(std::span<const s16> samples) {
    // The wait that follows also watches the exit flag, so a device that stops playing cannot hold
    // up the end.
    platform_audio_write(samples);
    while (!platform_audio_played() && !host_exit_flag) std::this_thread::sleep_for(1ms);
}
