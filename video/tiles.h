// Tiles and the tables that place them, as both renderers read them. A row of a tile is eight pixels of
// four bits; here it becomes one 64-bit integer of a byte per pixel, and is drawn without a loop.
#pragma once

#include "video/vdp.h"

// ---- Eight pixels at a time; the leftmost is the lowest byte

using pixel_row = u64;

constexpr pixel_row each_pixel(u32 byte) { return pixel_row{byte} * 0x0101010101010101; }

// 0xFF for each pixel whose top bit is set.
constexpr pixel_row where_top_bit(pixel_row row) { return ((row >> 7) & each_pixel(1)) * 0xFF; }

// The pixels must be below 0x80.
constexpr pixel_row where_at_least(pixel_row row, u32 value) { return where_top_bit(row + each_pixel(0x80 - value)); }

constexpr pixel_row blend(pixel_row under, pixel_row over, pixel_row where) { return under ^ ((under ^ over) & where); }

// The two pixels of each of a row's four bytes, already in their places.
inline constexpr auto pixel_pairs = [] {
    std::array<std::array<pixel_row, 256>, 4> pairs{};
    for (u32 byte = 0; byte < 4; ++byte) {
        for (u32 value = 0; value < 256; ++value) pairs[byte][value] = pixel_row{make_word(value & 0xF, value >> 4)} << (16 * (byte ^ 1));
    }
    return pairs;
}();

// A tile row as VRAM holds it: 0 when it is all transparent. `word_index` is even.
inline u32 packed_row(u32 word_index) { return load_unaligned<u32>(&Nalo.vram[word_index & ~1U]); }

inline pixel_row unpack_row(u32 packed, bool flip) {
    const pixel_row row = pixel_pairs[0][low_byte(packed)] | pixel_pairs[1][high_byte(packed)] |
                          pixel_pairs[2][low_byte(packed >> 16)] | pixel_pairs[3][packed >> 24];
    return flip ? __builtin_bswap64(row) : row;
}

// Draws the pixels that are not 0, each with `colour_bits` added.
inline void draw_tile_row(u8* to, pixel_row row, pixel_row colour_bits) {
    store_unaligned(to, blend(load_unaligned<pixel_row>(to), row | colour_bits, where_at_least(row, 1)));
}

// ---- A cell of a plane or the window, or a sprite's attributes

constexpr s32 cell_size = 8;
constexpr u32 words_per_tile = 16;
constexpr u32 words_per_row = 2;

struct name_word {
    u32 value;

    bool high_priority() const { return bit(value, 15); }
    u32 palette() const { return bits(value, 14, 13); }
    bool vflip() const { return bit(value, 12); }
    bool hflip() const { return bit(value, 11); }
    u32 tile() const { return bits(value, 10, 0); }

    pixel_row colour_bits() const {
        static constexpr std::array by_palette = {each_pixel(0x00), each_pixel(0x10), each_pixel(0x20), each_pixel(0x30)};
        return by_palette[palette()];
    }

    // The word index of a row, counted from the top of the screen. Double interlace has tiles of 16 rows.
    u32 row_index(u32 row, u32 tile_rows = cell_size) const {
        return (tile() * tile_rows + (vflip() ? tile_rows - 1 - row : row)) * words_per_row;
    }
};

// ---- The tables, as word indexes into VRAM

enum class Plane : u32 { a, b };

inline u32 plane_table(Plane plane) {
    return (plane == Plane::b ? bits(vdp_reg(vdp_reg_plane_b), 2, 0) : bits(vdp_reg(vdp_reg_plane_a), 5, 3)) << 12;
}

inline u32 window_row_start(u32 cell_row) {
    const u32 table = vdp_reg(vdp_reg_window);
    return vdp_forty_columns() ? (bits(table, 5, 2) << 11) + cell_row * 64 : (bits(table, 5, 1) << 10) + cell_row * 32;
}

inline u32 plane_width_code() { return bits(vdp_reg(vdp_reg_plane_size), 1, 0); }

// In pixels. A name table has at most 4096 cells, so a wide plane cannot be tall too.
inline u32 plane_height_mask() {
    const u32 mask = bits(vdp_reg(vdp_reg_plane_size), 5, 4) * 256 + 255;
    return std::min<u32>(mask, std::array{1023, 511, 255, 255}[plane_width_code()]);
}

// ---- Scrolling

// Colour buffers keep a guard of one cell on each side, so that a cell at an edge needs no clipping.
constexpr s32 guard = cell_size;

// Where a plane's cells fall on a line. When the first is cut by the left edge, one more is needed.
struct strip_start {
    s32 offset; // of the first cell in the buffer
    u32 column; // of the plane; any multiple of its width may be added
    s32 extra_cells;
};

inline strip_start scrolled_start(Plane plane, u32 scroll_line, s32 first_cell) {
    const u32 table = vdp_reg(vdp_reg_hscroll) << 9;
    const s32 scroll = Nalo.vram[table + scroll_line * 2 + static_cast<u32>(plane)];
    return {((scroll - 1) & 7) + 1 + first_cell * cell_size, static_cast<u32>(first_cell + (-scroll >> 3)), scroll % cell_size != 0};
}

inline u32 vertical_scroll(Plane plane, u32 cell = 0) { return Nalo.vsram[(cell & ~1U) + static_cast<u32>(plane)]; }

// ---- The window's place

// Cells from `first` up to `end`, along one axis.
struct cell_range {
    s32 first;
    s32 end;

    bool empty() const { return first >= end; }
    bool covers(s32 cells) const { return end - first == cells; }
    cell_range rest_of(s32 cells) const { return first == 0 ? cell_range{end, cells} : cell_range{0, first}; }
};

// The register names an edge, and on which side of it the window lies.
inline cell_range window_range(u32 reg, s32 cells_per_step, s32 cells) {
    const s32 edge = std::min<s32>(bits(vdp_reg(reg), 4, 0) * cells_per_step, cells);
    return bit(vdp_reg(reg), 7) ? cell_range{edge, cells} : cell_range{0, edge};
}

constexpr s32 screen_rows = screen_height / cell_size;

inline cell_range window_columns() { return window_range(vdp_reg_window_x, 2, vdp_columns()); }
inline cell_range window_rows() { return window_range(vdp_reg_window_y, 1, screen_rows); }

// ---- Sprites

constexpr s32 sprite_table_size = 80;
constexpr s32 sprite_origin = 128; // the table's coordinates of the screen's corner

// One entry of the sprite table.
struct sprite_entry {
    u32 y_word;
    u32 size_and_link;
    name_word name;
    s32 table_x;

    s32 y() const { return static_cast<s32>(bits(y_word, 8, 0)) - sprite_origin; }
    s32 interlaced_y() const { return static_cast<s32>(bits(y_word, 9, 0)) - 2 * sprite_origin; }
    s32 offset() const { return table_x - sprite_origin + guard; } // of its left edge in a colour buffer
    s32 width() const { return static_cast<s32>(bits(size_and_link, 11, 10)) + 1; } // in cells
    s32 height() const { return static_cast<s32>(bits(size_and_link, 9, 8)) + 1; }

    // Whether a sprite of any width could show from here on a line of `limit` buffer bytes.
    bool may_show(s32 limit) const { return offset() > -3 * cell_size && offset() < limit; }
};

// Follows the links from entry 0, for as long as `visit` returns true.
void walk_sprite_table(const auto& visit) {
    const u32 table = (vdp_reg(vdp_reg_sprites) & (vdp_forty_columns() ? 0x7E : 0x7F)) << 8;
    u32 link = 0;
    for (s32 count = 0; count < sprite_table_size; ++count) {
        const u32 at = table + link * 4;
        const sprite_entry entry{Nalo.vram[at], Nalo.vram[at + 1], {Nalo.vram[at + 2]}, Nalo.vram[at + 3] & 0x1FF};
        link = bits(entry.size_and_link, 6, 0);
        if (!visit(entry) || link == 0) return;
    }
}

// Calls `draw(offset, tile)` for each column of a sprite that lies on the screen, with the number of tiles
// by which that column's top follows the sprite's first.
void for_each_sprite_column(const sprite_entry& sprite, const auto& draw) {
    const s32 step = sprite.name.hflip() ? -sprite.height() : sprite.height();
    s32 tile = sprite.name.hflip() ? (sprite.width() - 1) * sprite.height() : 0;
    const s32 end = std::min(sprite.offset() + sprite.width() * cell_size, guard + screen_width);
    for (s32 offset = sprite.offset(); offset < end; offset += cell_size, tile += step) {
        if (offset > 0) draw(offset, tile);
    }
}
