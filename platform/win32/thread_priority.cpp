/*
 * Sets a thread's priority by its id, then reads it back, so a value that the system changed
 * counts as failure.
 */
#include "platform/thread_priority.h"

#include <windows.h>

platform_thread_id platform_current_thread() { return GetCurrentThreadId(); }

bool platform_set_thread_priority(platform_thread_id thread, int priority) {
    const HANDLE handle = OpenThread(THREAD_SET_INFORMATION | THREAD_QUERY_INFORMATION, FALSE, thread);
    if (!handle) return false;
    const bool applied = SetThreadPriority(handle, priority) && GetThreadPriority(handle) == priority;
    CloseHandle(handle);
    return applied;
}
