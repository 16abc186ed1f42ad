// A cartridge image: from a file into memory, and from there into the console's slot.
#pragma once

#include "common/types.h"
#include "core/cart_file.h"

#include <memory>

// Four times what the 68000 can address.
constexpr u32 cart_largest_image = 64 << 20;

struct cart_image {
    // Host-order words. Zeros follow the image, up to the end of the 64 KB bank that holds address `size`.
    std::unique_ptr<u16[]> words;
    u32 size = 0; // in bytes, a multiple of 4
};

inline void (*cart_load_progress_hook)(int percent);

// Reads a plain or an interleaved image, and attaches the Mega CD if it is that one's system program.
// Returns 0, or 1 on failure.
int cart_load_rom(cart_file_state* handle, cart_image& image);

// Makes the image the running cartridge, with a hard reset. It must outlive its time in the slot.
int cart_insert(const cart_image& image);

// Works out from the header what else is on the cartridge: save memory, its wiring, the SVP.
void cart_detect();
