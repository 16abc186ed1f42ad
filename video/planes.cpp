// The two scrolling planes and the window. In shadow/highlight mode all that has no priority is shadowed,
// and a cell with priority lifts the shadow from its eight pixels, even from the transparent ones.
#include "video/line.h"

#include <span>

namespace {

// What an operator sprite has done stays.
void unshadow_cell(u8* at) {
    const auto row = load_unaligned<pixel_row>(at);
    store_unaligned(at, row & (each_pixel(0xFF & ~pixel_shadow) | (row & each_pixel(pixel_highlight)) >> 1));
}

void draw_line_unshadow() {
    if (draw_flags & draw_line_unshadowed) return;
    draw_flags |= draw_line_unshadowed;
    for (s32 x = 0; x < screen_width; x += cell_size) unshadow_cell(&draw_line_buffer[guard + x]);
}

constexpr u32 no_name = ~0U;

// Draws the cells of `names` that have no priority, and queues the others. Returns the queue's new end.
// This is the hottest loop of all, and is kept apart so that it has the host's registers to itself.
template <u32 TileRows, bool Shaded>
[[gnu::noinline]] cell_queue::cell* draw_cells(std::span<const u16> names, u32 row, u8* to,
                                               cell_queue::cell* queued) {
    constexpr bool interlaced = TileRows != cell_size;
    constexpr pixel_row shadow = Shaded && !interlaced ? each_pixel(pixel_shadow) : 0;
    u32 blank = no_name; // the empty parts of a plane are mostly one name, over and over

    for (const u16* next = names.data(); next != names.data() + names.size(); ++next, to += cell_size) {
        name_word name{*next};
        if (name.value == blank) continue;

        // Ten bits of a name choose among the tall tiles, but the high pass folds the eleventh into them.
        if (interlaced && name.high_priority()) name.value |= bit(name.tile(), 10) << 9;
        const packed_row packed{name.row_number(row, TileRows)};
        if (packed.blank() && !(Shaded && name.high_priority())) {
            blank = *next;
        } else if (name.high_priority()) {
            *queued++ = {to, packed.unpack(name.table(), name.colour_bits())};
        } else {
            draw_tile_row(to, packed.unpack(name.table(), name.colour_bits() | shadow));
        }
    }
    return queued;
}

// `count` cells of the plane's line `y`, which wraps at the plane's right edge.
template <u32 TileRows>
inline void draw_plane_strip(Plane plane, u32 y, strip_start start, u32 count, bool shaded,
                             cell_queue& queue) {
    static constexpr std::array<u32, 4> widths = {32, 64, 32, 128};
    const u32 width = widths[plane_width_code()];
    const u16* names = &Nalo.vram[plane_table(plane) + y / TileRows * width];
    const auto draw = shaded ? draw_cells<TileRows, true> : draw_cells<TileRows, false>;
    u8* to = &draw_line_buffer[start.offset];

    for (u32 column = start.column & (width - 1); count != 0; column = 0) {
        const u32 run = std::min(count, width - column);
        queue.end = draw({names + column, run}, y % TileRows, to, queue.end);
        to += run * cell_size;
        count -= run;
    }
}

// Each pair of columns has its own vertical scroll. A cell cut by the screen's edge takes the first pair's.
void draw_plane_strip_vscroll(Plane plane, cell_range columns, strip_start start, bool shaded,
                              cell_queue& queue) {
    const u32 height_mask = plane_height_mask();
    const auto line_at = [&](s32 cell) {
        return (vertical_scroll(plane, std::max(cell, 0)) + draw_cur_line) & height_mask;
    };

    for (s32 cell = columns.first - start.extra_cells; cell < columns.end;) {
        const u32 y = line_at(cell);
        s32 next = cell;
        do next = std::min((next | 1) + 1, columns.end);
        while (next < columns.end && line_at(next) == y);

        draw_plane_strip<cell_size>(plane, y, start, next - cell, shaded, queue);
        start.offset += (next - cell) * cell_size;
        start.column += next - cell;
        cell = next;
    }
}

void draw_plane_strip_interlace(Plane plane, s32 end_cell, strip_start start, bool shaded,
                                cell_queue& queue) {
    const u32 y = (draw_cur_line * 2 + vertical_scroll(plane)) & (plane_height_mask() * 2 + 1);
    draw_plane_strip<2 * cell_size>(plane, y, start, end_cell + start.extra_cells, shaded, queue);
}

u32 scroll_line() {
    switch (vdp_hscroll_mode()) {
    case 2: return draw_cur_line & ~7;
    case 3: return draw_cur_line;
    default: return 0;
    }
}

} // namespace

void draw_plane(Plane plane, bool shaded, cell_queue& queue, cell_range columns) {
    queue.end = queue.cells.data();
    if (vdp_double_interlace()) {
        return draw_plane_strip_interlace(plane, columns.end, scrolled_start(plane, scroll_line(), 0), shaded,
                                          queue);
    }

    const strip_start start = scrolled_start(plane, scroll_line(), columns.first);
    const s32 count = columns.end - columns.first + start.extra_cells;
    if (vdp_scrolls_columns()) {
        draw_plane_strip_vscroll(plane, columns, start, shaded, queue);
    } else {
        const u32 y = (draw_cur_line + vertical_scroll(plane)) & plane_height_mask();
        draw_plane_strip<cell_size>(plane, y, start, count, shaded, queue);
    }
    if (queue.end - queue.cells.data() == count) draw_flags |= draw_plane_all_high;
}

void draw_cached_tiles(cell_queue& queue, bool shaded, s32 end_x) {
    const std::span cells{queue.cells.data(), queue.end};
    if (cells.empty()) return;
    if (shaded && (draw_flags & (draw_plane_all_high | draw_line_unshadowed))) {
        draw_line_unshadow();
    } else if (shaded) {
        for (const cell_queue::cell& cell : cells) unshadow_cell(cell.to);
    }

    // The last cell may reach under a window on the right.
    const auto hidden = cells.back().to - draw_line_buffer.data() - end_x;
    if (hidden > 0) cells.back().row.opaque &= hidden < cell_size ? ~pixel_row{0} >> (8 * hidden) : 0;
    for (const cell_queue::cell& cell : cells) draw_tile_row(cell.to, cell.row);
}

void draw_window(cell_range columns, Pass pass, bool shaded) {
    const bool high = pass == Pass::high;
    const u16* names = &Nalo.vram[window_row_start(draw_cur_line / cell_size)];
    const u32 row = draw_cur_line % cell_size;
    const pixel_row shadow = shaded && !high ? each_pixel(pixel_shadow) : 0;
    u32 blank = no_name;
    bool met_other = false;

    for (s32 column = columns.first; column < columns.end; ++column) {
        const name_word name{names[column]};
        if (name.high_priority() != high) {
            met_other = true;
            continue;
        }
        // A blank cell is passed over, but only after its priority has lifted the shadow.
        u8* to = &draw_line_buffer[guard + column * cell_size];
        if (shaded && high) unshadow_cell(to);
        if (name.value == blank) continue;
        const packed_row packed{name.row_number(row)};
        if (packed.blank()) {
            blank = name.value;
        } else {
            draw_tile_row(to, packed.unpack(name.table(), name.colour_bits() | shadow));
        }
    }
    if (!high) assign_bits(draw_flags, draw_window_has_high, met_other);
}
