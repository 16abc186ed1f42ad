/*
 * Writes and reads save states by path, opening and closing the file itself and leaving just the
 * transfer to with_machine.
 */
#include "engine/state_file.h"

#include "core/cart_file.h"
#include "core/save_state.h"
#include "platform/files.h"

namespace {

bool move_state(int direction, std::FILE* file, machine_access with_machine) {
    // The cartridge is looked for inside the action, as it could change until the machine is held.
    return with_machine(
        [=] { return Nalo.romsize != 0 && state_save_load(direction | state_with_machine, file) == 0; });
}

} // namespace

bool host_save_state(const char* path, machine_access with_machine) {
    return path && platform_replace_file(platform_path(path), [=](std::FILE* file) {
               return move_state(state_write, file, with_machine);
           });
}

bool host_load_state(const char* path, machine_access with_machine) {
    cart_file_state* handle = cart_file_open(path);
    const bool loaded = handle && !handle->not_plain && move_state(state_read, handle->file, with_machine);
    cart_file_close(handle);
    return loaded;
}
