// The line that is being drawn, and the layers that draw into it.
#pragma once

#include "video/render.h"
#include "video/tiles.h"

// A byte is a CRAM index with the two bits below. Both together are what a shadow operator leaves.
constexpr u8 pixel_colour = 0x3F;
constexpr u8 pixel_shadow = 0x40;
constexpr u8 pixel_highlight = 0x80;

using line_buffer = std::array<u8, guard + screen_width + guard>;

// For so few bytes, plain stores beat a general-purpose fill.
inline void fill_line(line_buffer& line, u8 value) {
    std::array<u8, 16> piece;
    piece.fill(value);
#pragma GCC unroll 21
    for (size_t i = 0; i < sizeof line; i += sizeof piece) store_unaligned(&line[i], piece);
}

inline line_buffer draw_line_buffer;
inline s32 draw_cur_line;

// Every layer is drawn twice: what lies behind the sprites without priority, and what lies before them.
enum class Pass { low, high };

// The high-priority cells that the low pass met, so that the name table is walked only once.
struct cell_queue {
    struct cell {
        u8* to;
        tile_row row;
    };
    std::array<cell, screen_width / cell_size + 1> cells;
    cell* end;
};

// In all of these, `shaded` is the shadow/highlight mode.
void draw_plane(Plane plane, bool shaded, cell_queue& queue, cell_range columns);
void draw_cached_tiles(cell_queue& queue, bool shaded, s32 end_x);
void draw_window(cell_range columns, Pass pass, bool shaded);

void draw_prepare_sprites(bool full);
void draw_sprites(Pass pass, bool shaded);

// Converts the line into `draw_line_out`.
extern void (*draw_finish_line_hook)(bool shaded);
inline std::array<u16, screen_width> draw_line_out;
