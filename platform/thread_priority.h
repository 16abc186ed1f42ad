// A thread's priority, in the system's own numbers: a nice value on Linux, THREAD_PRIORITY_* on Windows.
#pragma once

using platform_thread_id = unsigned long;

platform_thread_id platform_current_thread();

// Returns whether the thread now has that priority.
bool platform_set_thread_priority(platform_thread_id thread, int priority);
