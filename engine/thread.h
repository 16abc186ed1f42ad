// The emulation thread. It starts parked; once released it takes one turn after another: buttons, a frame,
// the picture. Within each frame it waits for the sound device, and that wait is what keeps the time.
#pragma once

#include "common/types.h"

#include <chrono>
#include <span>

// Whoever holds this has the machine to themselves. The thread holds it for each frame, but never during
// a callback. It is handed out in the order of asking, so neither side can starve the other.
class MachineLock {
public:
    MachineLock();
    ~MachineLock();
    MachineLock(const MachineLock&) = delete;
    MachineLock& operator=(const MachineLock&) = delete;
};

// From the thread's start until it is told to end.
bool host_engine_runs();
bool host_thread_is_caller();

bool host_thread_start();
void host_thread_release();
void host_thread_ask_to_end();

// Returns whether there is no thread any more.
bool host_thread_join(std::chrono::milliseconds patience);

// Both return the number of pauses before the call.
int host_thread_pause();
int host_thread_resume();

bool host_thread_set_priority(int priority);

// The writer for host_setup.
void host_audio_write_frame(std::span<const s16> samples);
