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

// Returns false for a blank row.
inline bool draw_cell(u8* to, name_word name, u32 row_index, pixel_row shadow) {
    const u32 packed = packed_row(row_index);
    if (packed != 0) draw_tile_row(to, unpack_row(packed, name.hflip()), name.colour_bits() | shadow);
    return packed != 0;
}

constexpr u32 no_name = ~0U;

// Draws `count` cells of one row of a plane, and queues those with priority.
template <u32 TileRows>
void draw_plane_strip(Plane plane, u32 y, strip_start start, s32 count, pixel_row shadow, cell_queue& queue) {
    const u32 width = std::array{32, 64, 32, 128}[plane_width_code()];
    const u16* names = &Nalo.vram[plane_table(plane) + y / TileRows * width];
    const u32 row = y % TileRows;
    cell_queue::cell* queued = &queue.cells[queue.count];
    u32 column = start.column;
    u32 blank = no_name; // the empty parts of a plane are mostly one name, over and over

    for (s32 offset = start.offset, end = offset + count * cell_size; offset < end; offset += cell_size) {
        const name_word name{names[column++ & (width - 1)]};
        if (name.value == blank) continue;
        const u32 row_index = name.row_index(row, TileRows);
        if (name.high_priority()) {
            *queued++ = {low_word(name.value), low_word(row_index), offset};
        } else if (!draw_cell(&draw_line_buffer[offset], name, row_index, shadow)) {
            blank = name.value;
        }
    }
    queue.count = queued - queue.cells.data();
}

// Each pair of columns has a vertical scroll of its own. A cell cut by the screen's edge takes the first pair's.
void draw_plane_strip_vscroll(Plane plane, cell_range columns, strip_start start, pixel_row shadow, cell_queue& queue) {
    const u32 height_mask = plane_height_mask();
    const auto line_at = [&](s32 cell) { return (vertical_scroll(plane, std::max(cell, 0)) + draw_cur_line) & height_mask; };

    for (s32 cell = columns.first - start.extra_cells; cell < columns.end;) {
        const u32 y = line_at(cell);
        s32 next = cell;
        do next = std::min((next | 1) + 1, columns.end);
        while (next < columns.end && line_at(next) == y);

        draw_plane_strip<cell_size>(plane, y, start, next - cell, shadow, queue);
        start.offset += (next - cell) * cell_size;
        start.column += next - cell;
        cell = next;
    }
}

void draw_plane_strip_interlace(Plane plane, s32 end_cell, strip_start start, cell_queue& queue) {
    const u32 y = (draw_cur_line * 2 + vertical_scroll(plane)) & (plane_height_mask() * 2 + 1);
    draw_plane_strip<2 * cell_size>(plane, y, start, end_cell + start.extra_cells, 0, queue);

    // Only ten bits of a name choose among the tall tiles, but the high pass takes the eleventh as the tenth.
    for (u32 i = 0; i < queue.count; ++i) {
        if (bit(queue.cells[i].name, 10)) queue.cells[i].row_index |= 1024 * words_per_tile;
    }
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
    queue.count = 0;
    if (vdp_double_interlace()) {
        return draw_plane_strip_interlace(plane, columns.end, scrolled_start(plane, scroll_line(), 0), queue);
    }

    const strip_start start = scrolled_start(plane, scroll_line(), columns.first);
    const s32 count = columns.end - columns.first + start.extra_cells;
    const pixel_row shadow = shaded ? each_pixel(pixel_shadow) : 0;
    if (vdp_scrolls_columns()) {
        draw_plane_strip_vscroll(plane, columns, start, shadow, queue);
    } else {
        const u32 y = (draw_cur_line + vertical_scroll(plane)) & plane_height_mask();
        draw_plane_strip<cell_size>(plane, y, start, count, shadow, queue);
    }
    if (static_cast<s32>(queue.count) == count) draw_flags |= draw_plane_all_high;
}

void draw_cached_tiles(const cell_queue& queue, bool shaded, s32 end_x) {
    if (queue.count == 0) return;
    if (shaded && (draw_flags & (draw_plane_all_high | draw_line_unshadowed))) {
        draw_line_unshadow();
        shaded = false;
    }

    for (const cell_queue::cell& cell : std::span{queue.cells.data(), queue.count}) {
        u8* to = &draw_line_buffer[cell.offset];
        const name_word name{cell.name};
        if (shaded) unshadow_cell(to);
        if (cell.offset <= end_x) {
            draw_cell(to, name, cell.row_index, 0);
            continue;
        }
        // The cell reaches under a window on the right.
        const s32 hidden = cell.offset - end_x;
        const pixel_row shown = hidden < cell_size ? ~pixel_row{0} >> (8 * hidden) : 0;
        return draw_tile_row(to, unpack_row(packed_row(cell.row_index), name.hflip()) & shown, name.colour_bits());
    }
}

void draw_window(cell_range columns, Pass pass, bool shaded) {
    const bool high = pass == Pass::high;
    const u32 names = window_row_start(draw_cur_line / cell_size);
    const u32 row = draw_cur_line % cell_size;
    const pixel_row shadow = shaded && !high ? each_pixel(pixel_shadow) : 0;
    u32 blank = no_name;

    for (s32 column = columns.first; column < columns.end; ++column) {
        const name_word name{Nalo.vram[names + column]};
        if (name.value == blank) continue;
        if (name.high_priority() != high) {
            draw_flags |= draw_window_has_high;
            continue;
        }
        u8* to = &draw_line_buffer[guard + column * cell_size];
        if (shaded && high) unshadow_cell(to);
        if (!draw_cell(to, name, name.row_index(row), shadow)) blank = name.value;
    }
}
