// The video processor's registers and port latches. State files hold this record as it is.
#pragma once

#include "common/types.h"

#include <array>

// What the data port reaches. Any other code reads 0 and writes nothing.
enum : u8 {
    vdp_vram_read = 0,
    vdp_vram_write = 1,
    vdp_cram_write = 3,
    vdp_vsram_read = 4,
    vdp_vsram_write = 5,
    vdp_cram_read = 8,
};

enum : u32 {
    vdp_status_pal = 0x0001,
    vdp_status_dma_busy = 0x0002,
    vdp_status_hblank = 0x0004,
    vdp_status_vblank = 0x0008,
    vdp_status_collision = 0x0020,
    vdp_status_vint = 0x0080,
    vdp_status_fifo_full = 0x0100,
    vdp_status_fifo_empty = 0x0200,
    vdp_status_always = 0x3400,
};

enum : u8 { vdp_pending_horizontal = 0x10, vdp_pending_vertical = 0x20 };
enum : u8 { vdp_level_horizontal = 4, vdp_level_vertical = 6 };

struct vdp_state {
    std::array<u8, 32> reg;
    u32 command;        // its first word in the high half
    u8 command_pending; // the second word is still to come
    u8 access_type;
    u16 address;
    u32 status;
    u8 pending_ints;
    s8 fifo_writes; // in this line
    std::array<u8, 18> reserved;
};
static_assert(sizeof(vdp_state) == 64 && offsetof(vdp_state, status) == 40);
