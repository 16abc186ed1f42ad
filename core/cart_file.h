// An open cartridge or disc image.
#pragma once

#include "common/types.h"

#include <cstdio>

struct cart_file_state {
    std::FILE* file;
    u32 kind;       // always 0: every handle is an ordinary file, or none
    u32 size;       // 0 also for a file too long for the 31 bits of a seek
    bool not_plain; // a folder, a pipe or a device: it is not opened, and holds nothing
};

cart_file_state* cart_file_open(const char* path);
size_t cart_file_read(void* buffer, size_t length, cart_file_state* handle);

// Returns the new position, or -1.
long cart_file_seek(cart_file_state* handle, long offset, int whence);

// Frees the handle. Returns -1 when there was no file to close.
int cart_file_close(cart_file_state* handle);
