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
constexpr pixel_row where_at_least(pixel_row row, u32 value) {
    return where_top_bit(row + each_pixel(0x80 - value));
}

constexpr pixel_row blend(pixel_row under, pixel_row over, pixel_row where) {
    return under ^ ((under ^ over) & where);
}

struct tile_row {
    pixel_row pixels;
    pixel_row opaque; // 0xFF for each pixel that is not transparent
};

// For each of the four bytes of a row in VRAM, its two pixels in their places.
struct row_table {
    std::array<std::array<pixel_row, 256>, 4> pixels;
    std::array<std::array<pixel_row, 256>, 4> opaque;
};

// A row of a tile as VRAM holds it. Rows are numbered through all of VRAM, eight to a tile.
struct packed_row {
    const u8* bytes;

    explicit packed_row(u32 number)
        : bytes(reinterpret_cast<const u8*>(Nalo.vram.data()) + number % 0x4000 * size_t{4}) {}

    bool blank() const { return load_unaligned<u32>(bytes) == 0; }

    tile_row unpack(const row_table& table, pixel_row colour_bits) const {
        const auto gather = [&](const auto& by_byte) {
            return by_byte[0][bytes[0]] | by_byte[1][bytes[1]] | by_byte[2][bytes[2]] | by_byte[3][bytes[3]];
        };
        return {gather(table.pixels) | colour_bits, gather(table.opaque)};
    }
};

inline void draw_tile_row(u8* to, tile_row row) {
    store_unaligned(to, blend(load_unaligned<pixel_row>(to), row.pixels, row.opaque));
}

// ---- A cell of a plane or the window, or a sprite's attributes

constexpr s32 cell_size = 8;

// What the top five bits of a name come to, worked out beforehand.
struct name_styles {
    std::array<pixel_row, 32> colour_bits; // the palette's first colour
    std::array<const row_table*, 32> table;
    std::array<u32, 32> row_flip;
};
extern const name_styles styles;

struct name_word {
    u32 value;

    constexpr bool high_priority() const { return value >= 0x8000; }
    constexpr u32 palette() const { return bits(value, 14, 13); }
    constexpr bool vflip() const { return bit(value, 12); }
    constexpr bool hflip() const { return bit(value, 11); }
    constexpr u32 tile() const { return bits(value, 10, 0); }
    constexpr void set_tile(u32 number) { replace_bits(value, 0x7FF, number); }

    pixel_row colour_bits() const { return styles.colour_bits[value >> 11]; }
    const row_table& table() const { return *styles.table[value >> 11]; }

    // The number of the row that shows `row` lines below the cell's top. Double interlace has tiles of 16.
    u32 row_number(u32 row, u32 tile_rows = cell_size) const {
        const u32 flip = tile_rows == cell_size ? styles.row_flip[value >> 11] : vflip() * (tile_rows - 1);
        return tile() * tile_rows + (row ^ flip);
    }
};

// ---- The tables, as word indexes into VRAM

enum class Plane : u32 { a, b };

inline u32 plane_table(Plane plane) {
    return (plane == Plane::b ? bits(vdp_reg(vdp_reg_plane_b), 2, 0) : bits(vdp_reg(vdp_reg_plane_a), 5, 3))
           << 12;
}

inline u32 window_row_start(u32 cell_row) {
    const u32 table = vdp_reg(vdp_reg_window);
    return vdp_forty_columns() ? (bits(table, 5, 2) << 11) + cell_row * 64
                               : (bits(table, 5, 1) << 10) + cell_row * 32;
}

inline u32 plane_width_code() { return bits(vdp_reg(vdp_reg_plane_size), 1, 0); }

// In pixels. A name table has at most 4096 cells, so a wide plane cannot be tall too.
inline u32 plane_height_mask() {
    const u32 mask = bits(vdp_reg(vdp_reg_plane_size), 5, 4) * 256 + 255;
    return std::min(mask, 1023U >> std::min(plane_width_code(), 2U));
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
    return {((scroll - 1) & 7) + 1 + first_cell * cell_size, static_cast<u32>(first_cell + (-scroll >> 3)),
            scroll % cell_size != 0};
}

inline u32 vertical_scroll(Plane plane, u32 cell = 0) {
    return Nalo.vsram[(cell & ~1U) + static_cast<u32>(plane)];
}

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
    s32 end_y() const { return y() + height() * cell_size; } // the line below its last

    // Whether a sprite of any width could show from here on a line of `limit` buffer bytes.
    bool may_show(s32 limit) const { return offset() > -3 * cell_size && offset() < limit; }
};

// In forty columns the table's address has one bit fewer.
inline u32 sprite_table() { return (vdp_reg(vdp_reg_sprites) & (vdp_forty_columns() ? 0x7E : 0x7F)) << 8; }

// Follows the links from entry 0, for as long as `visit` returns true.
void walk_sprite_table(const auto& visit) {
    const u32 table = sprite_table();
    u32 link = 0;
    for (s32 count = 0; count < sprite_table_size; ++count) {
        const u32 at = table + link * 4;
        const sprite_entry entry{
            Nalo.vram[at], Nalo.vram[at + 1], {Nalo.vram[at + 2]}, Nalo.vram[at + 3] & 0x1FF};
        link = bits(entry.size_and_link, 6, 0);
        if (!visit(entry) || link == 0) return;
    }
}

// The columns of a sprite that lie on the screen, from left to right. Its tiles run down each column in turn.
struct sprite_columns {
    s32 offset; // of the first in a colour buffer
    s32 count;
    u32 tile; // at the top of the first
    s32 tile_step;
};

inline sprite_columns columns_of(const sprite_entry& sprite) {
    const s32 cut = std::max((cell_size - sprite.offset()) >> 3, 0);
    const s32 room = (guard + screen_width + cell_size - 1 - sprite.offset()) >> 3;
    const s32 first = sprite.name.hflip() ? sprite.width() - 1 - cut : cut;
    return {sprite.offset() + cut * cell_size, std::max(std::min(sprite.width(), room) - cut, 0),
            sprite.name.tile() + first * sprite.height(),
            sprite.name.hflip() ? -sprite.height() : sprite.height()};
}
