#include "platform/thread_priority.h"

#include <sys/resource.h>
#include <unistd.h>

platform_thread_id platform_current_thread() { return gettid(); }

// The kernel would take a value out of range for the nearest within it, and report success.
bool platform_set_thread_priority(platform_thread_id thread, int priority) {
    return priority >= PRIO_MIN && priority < PRIO_MAX &&
           setpriority(PRIO_PROCESS, static_cast<id_t>(thread), priority) == 0;
}
