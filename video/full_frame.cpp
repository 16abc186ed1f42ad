/*
 * Paints a whole picture into draw_full_buffer from back to front, so that later tiles cover
 * earlier ones. draw_full_frame fills in the backdrop, then draw_full_display sets the order of
 * the layers. draw_full_strip paints a plane's low-priority tiles at once and leaves the others in
 * queue_a or queue_b until the low sprites are down. Planes, window and sprites all end in
 * draw_full_tile, which takes buffer coordinates.
 */
#include "video/full_frame.h"

#include "common/block_copy.h"
#include "video/tiles.h"

#include <span>

namespace {

constexpr s32 buffer_rows = guard + screen_height;
constexpr std::array<u32, 4> draw_plane_width_shift = {5, 6, 6, 7};

struct region {
    cell_range columns;
    cell_range rows;
};

// A tile's top left corner, in buffer coordinates.
struct placed_tile {
    name_word name;
    s32 x;
    s32 y;
};

// A strip appends without checking for room, so the size allows for the extra column and row that
// fine scrolling brings in.
struct tile_queue {
    std::array<placed_tile, (screen_width / cell_size + 1) * (screen_rows + 1)> tiles;
    u32 count;
};

tile_queue queue_a;
tile_queue queue_b;

// A tile at the right edge spills into the next row's guard.
void draw_full_tile(const placed_tile& tile) {
    // Only the corner is tested, so a tile partly above or left of the screen is drawn whole, into
    // the guard. One at y == buffer_rows needs room below the filled rows.
    if (tile.x < 0 || tile.x >= draw_full_stride || tile.y < 0 || tile.y > buffer_rows) return;
    u8* to = draw_full_buffer + tile.y * draw_full_stride + tile.x;
    for (s32 row = 0; row < cell_size; ++row, to += draw_full_stride) {
        const packed_row packed{tile.name.row_number(row)};
        if (!packed.blank()) draw_tile_row(to, packed.unpack(tile.name.table(), tile.name.colour_bits()));
    }
}

void draw_full_strip(Plane plane, tile_queue& queue, const region& area) {
    const u32 width_shift = draw_plane_width_shift[plane_width_code()];
    const u32 scroll = bits(vertical_scroll(plane), 8, 0);
    // Scroll 19 has a fine part of 3 and a whole part of 2: screen row 0 shows plane row 2,
    // starting three lines above the screen.
    const s32 fine = static_cast<s32>(scroll % cell_size);

    // The fine scroll lifts all rows, so one more must fill the gap at the bottom. An empty range
    // gets that row too.
    for (s32 row = area.rows.first; row < area.rows.end + (fine != 0); ++row) {
        const s32 top = row * cell_size - fine;
        const strip_start start =
            scrolled_start(plane, vdp_hscroll_mode() ? std::max(top, 0) : 0, area.columns.first);
        const u32 plane_row = (row + scroll / cell_size) & (plane_height_mask() / cell_size);
        const u32 names = plane_table(plane) + (plane_row << width_shift);

        for (s32 i = 0; i < area.columns.end - area.columns.first + start.extra_cells; ++i) {
            const name_word name{Nalo.vram[names + (start.column + i) % (1U << width_shift)]};
            const placed_tile tile{name, start.offset + i * cell_size, guard + top};
            if (name.high_priority()) {
                queue.tiles[queue.count++] = tile;
            } else {
                draw_full_tile(tile);
            }
        }
    }
}

void draw_full_cached(const tile_queue& queue) {
    for (const placed_tile& tile : std::span{queue.tiles.data(), queue.count}) draw_full_tile(tile);
}

// A piece of the window. Its first cell's priority decides for all of it.
void draw_full_plane(const region& area, bool high) {
    const auto name_at = [](s32 column, s32 row) {
        return name_word{Nalo.vram[window_row_start(row) + column]};
    };
    if (name_at(area.columns.first, area.rows.first).high_priority() != high) return;
    for (s32 row = area.rows.first; row < area.rows.end; ++row) {
        for (s32 column = area.columns.first; column < area.columns.end; ++column) {
            draw_full_tile({name_at(column, row), guard + column * cell_size, guard + row * cell_size});
        }
    }
}

void draw_full_sprite(const sprite_entry& sprite) {
    const sprite_columns columns = columns_of(sprite);
    name_word name = sprite.name;
    for (s32 row = 0; row < sprite.height(); ++row) {
        const s32 tile_row = name.vflip() ? sprite.height() - 1 - row : row;
        for (s32 i = 0; i < columns.count; ++i) {
            // Tiles run down each column, so a step down adds one and a step across adds
            // tile_step.
            name.set_tile(columns.tile + i * columns.tile_step + tile_row);
            draw_full_tile({name, columns.offset + i * cell_size, guard + sprite.y() + row * cell_size});
        }
    }
}

// The lines that masking sprites have hidden: from the top, from the bottom, and one band in between
// that may yet grow to touch either.
class MaskedLines {
public:
    bool hides(s32 first, s32 end) const { return end <= top || first > bottom; }

    // A band clear of both edges hides nothing yet, and a later separate band replaces it. After
    // add(40, 72), add(0, 40) joins the two into 0 to 72, and the top edge moves past both at
    // once.
    void add(s32 first, s32 end) {
        if (first <= band_end && end >= band_first) {
            first = std::min(first, band_first);
            end = std::max(end, band_end);
        }
        if (first <= top) {
            top = end + 1;
        } else if (end >= bottom) {
            bottom = first - 1;
        } else {
            band_first = first;
            band_end = end;
        }
    }

private:
    s32 top = 0;
    s32 bottom = screen_height;
    s32 band_first = screen_height;
    s32 band_end = 0;
};

// Collects one priority's sprites in the order of the walk and draws them in reverse, so that the
// earliest ends on top.
void draw_full_sprites(bool high) {
    const s32 limit = guard + vdp_columns() * cell_size;
    std::array<sprite_entry, sprite_table_size> taken;
    u32 count = 0;
    MaskedLines masked;
    walk_sprite_table([&](const sprite_entry& sprite) {
        const s32 end = sprite.end_y();
        if (masked.hides(sprite.y(), end)) return true;
        // A mask counts in both passes, whatever its own priority, but only for sprites later in
        // the walk.
        if (sprite.table_x == 0) masked.add(sprite.y(), end);
        if (sprite.name.high_priority() == high && sprite.may_show(limit)) taken[count++] = sprite;
        return true;
    });
    while (count-- > 0) draw_full_sprite(taken[count]);
}

// Register 18 at 0x80 gives the window every row. Any other value that puts it below row 0 leaves plane A no
// row of its own, yet the plane's strip still draws the row that a fine scroll lifts partly above the screen.
bool window_below_row_0() {
    constexpr u32 window_every_row = 0x80;
    const u32 reg = vdp_reg(vdp_reg_window_y);
    return bit(reg, 7) && bits(reg, 4, 0) == 0 && reg != window_every_row;
}

void draw_full_display() {
    const region screen{{0, vdp_columns()}, {0, screen_rows}};
    const region window{window_columns(), window_rows()};
    const bool below_row_0 = window_below_row_0();
    const bool all_window =
        window.columns.covers(vdp_columns()) || (window.rows.covers(screen_rows) && !below_row_0);
    // The two pieces may overlap, and each goes by the priority of its own first cell.
    const auto draw_window = [&](bool high) {
        if (all_window) return draw_full_plane(screen, high);
        draw_full_plane({screen.columns, window.rows}, high);
        draw_full_plane({window.columns, screen.rows}, high);
    };

    // Strips only append, so the last frame's tiles must go first. When the window covers
    // everything, queue_a stays empty.
    queue_a.count = queue_b.count = 0;
    draw_full_strip(Plane::b, queue_b, screen);
    if (!all_window) {
        draw_full_strip(Plane::a, queue_a,
                        {window.columns.rest_of(vdp_columns()),
                         below_row_0 ? cell_range{0, 0} : window.rows.rest_of(screen_rows)});
    }
    draw_window(false);
    draw_full_sprites(false);
    draw_full_cached(queue_b);
    draw_full_cached(queue_a);
    draw_window(true);
    draw_full_sprites(true);
}

} // namespace

void draw_full_frame() {
    if (draw_full_pre_hook) draw_full_pre_hook();
    if (!draw_full_buffer) return;
    // Counted in groups of four pixels, top guard included. Without this, the last frame would
    // show through transparent pixels.
    block_fill32(draw_full_buffer, static_cast<u32>(each_pixel(vdp_backdrop())),
                 buffer_rows * draw_full_stride / 4);
    if (vdp_display_enabled()) draw_full_display();
}
