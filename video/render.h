// The line renderer. It draws each line as the frame reaches it, from whatever the VDP holds at that
// moment, first as colour numbers and then in the host's pixel format.
#pragma once

#include "common/types.h"

enum : u32 {
    draw_sprites_moved = 0x01,    // the sprite table's register was written
    draw_window_has_high = 0x02,  // the window has a cell with priority on this line
    draw_accurate_sprites = 0x04, // sprites go through the rank buffer
    draw_interlaced = 0x08,
    draw_vram_written = 0x10,   // so the sprite list may be out of date
    draw_palette_banked = 0x20, // the 8-bit format has seen the colours change in mid-frame
    draw_plane_all_high = 0x40, // a plane has no low-priority cell on this line
    draw_line_unshadowed = 0x80,
};

inline u32 draw_flags;

// Gets each finished line, and returns the number of following lines to leave undrawn.
inline int (*draw_line_end_hook)(int line, const void* pixels);

void draw_frame_start();
void draw_line(int line);
void draw_all_lines();

enum class ColorFormat { bgr444, rgb565, indexed8, none };
void draw_set_color_format(ColorFormat format);

// Makes the output's colours those of CRAM, whatever `palette_dirty` says.
void draw_rebuild_palette();

// The pixels of the output line that the present mode fills. The others keep what they held.
struct pixel_range {
    s32 first;
    s32 count;
};
pixel_range draw_output_range();
