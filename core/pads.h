// The I/O chip and the pads behind it. A pad has six data lines, and the select line TH chooses which
// buttons they show. A six-button pad also counts TH's pulses, and shows its extra buttons on the third.
#pragma once

#include "common/types.h"

#include <array>

enum : u32 {
    pad_up = 0x001,
    pad_down = 0x002,
    pad_left = 0x004,
    pad_right = 0x008,
    pad_b = 0x010,
    pad_c = 0x020,
    pad_a = 0x040,
    pad_start = 0x080,
    pad_z = 0x100,
    pad_y = 0x200,
    pad_x = 0x400,
    pad_mode = 0x800,
};

inline std::array<u32, 2> pad_buttons; // a set bit is a pressed button

u8 pad_port_read(u32 port);

// Any of the chip's sixteen registers, by 68000 address.
u8 pad_register_read(u32 address);
void pad_port_write(u32 address, u8 value);

// A six-button pad that is left alone forgets its count.
void pad_line_step();
