#include "core/cart_file.h"

#include <new>
#include <sys/stat.h>
#include <utility>

cart_file_state* cart_file_open(const char* path) {
    struct stat facts {};
    if (!path || stat(path, &facts) != 0) return nullptr;
    if (!S_ISREG(facts.st_mode)) return new (std::nothrow) cart_file_state{nullptr, 0, 0, true};

    std::FILE* file = std::fopen(path, "rb");
    if (!file) return nullptr;
    const u32 size = std::in_range<s32>(facts.st_size) ? static_cast<u32>(facts.st_size) : 0;
    auto* handle = new (std::nothrow) cart_file_state{file, 0, size, false};
    if (!handle) std::fclose(file);
    return handle;
}

size_t cart_file_read(void* buffer, size_t length, cart_file_state* handle) {
    return handle->not_plain ? 0 : std::fread(buffer, 1, length, handle->file);
}

long cart_file_seek(cart_file_state* handle, long offset, int whence) {
    if (handle->not_plain || std::fseek(handle->file, offset, whence) != 0) return -1;
    return std::ftell(handle->file);
}

int cart_file_close(cart_file_state* handle) {
    const bool open = handle && !handle->not_plain;
    if (open) std::fclose(handle->file);
    delete handle;
    return open ? 0 : -1;
}
