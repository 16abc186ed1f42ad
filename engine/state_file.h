// Save states by path. `with_machine` runs its argument at a moment when the machine may be touched, and
// passes the result on; the slow work of opening and syncing files happens outside it.
#pragma once

#include <functional>

using machine_access = bool (*)(const std::function<bool()>& action);

inline bool at_once(const std::function<bool()>& action) { return action(); }

bool host_save_state(const char* path, machine_access with_machine = at_once);
bool host_load_state(const char* path, machine_access with_machine = at_once);
