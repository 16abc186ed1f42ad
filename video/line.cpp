// One line, layer by layer: backdrop, plane B, plane A or the window, sprites; then the last three again
// for whatever has priority.
#include "video/line.h"

namespace {

// Filled by draw_plane and read later on the same line. A plane that is not drawn leaves old cells
// here, so plane A is tested before both steps.
cell_queue draw_hi_cells_a;
cell_queue draw_hi_cells_b;
int draw_skip_lines;

cell_range window_on_this_line() {
    const cell_range rows = window_rows();
    const s32 row = draw_cur_line / cell_size;
    return row >= rows.first && row < rows.end ? cell_range{0, vdp_columns()} : window_columns();
}

void draw_display(bool shaded) {
    // Both flags describe a single line. Left set, they would make draw_cached_tiles unshadow a
    // whole line wrongly, or not at all.
    clear_bits(draw_flags, draw_plane_all_high | draw_line_unshadowed);
    const cell_range window = window_on_this_line();
    const cell_range plane_a = window.rest_of(vdp_columns());
    const bool window_on_right = !window.empty() && window.first != 0;

    draw_plane(Plane::b, shaded, draw_hi_cells_b, {0, vdp_columns()});
    if (!plane_a.empty()) draw_plane(Plane::a, shaded, draw_hi_cells_a, plane_a);
    if (!window.empty()) draw_window(window, Pass::low, shaded);
    draw_sprites(Pass::low, shaded);

    draw_cached_tiles(draw_hi_cells_b, shaded, screen_width + guard);
    if (!plane_a.empty()) {
        // Keeps plane A off window cells already drawn. With the window from column 20 the limit
        // is 160, so a last cell at byte 163 loses its last three pixels.
        draw_cached_tiles(draw_hi_cells_a, shaded,
                          window_on_right ? window.first * cell_size : screen_width + guard);
    }
    if (!window.empty() && (draw_flags & draw_window_has_high)) draw_window(window, Pass::high, shaded);
    draw_sprites(Pass::high, shaded);
}

} // namespace

void draw_frame_start() {
    const bool accurate = option(emu_opt_accurate_sprites);
    draw_flags = 0;
    assign_bits(draw_flags, draw_accurate_sprites, accurate);
    assign_bits(draw_flags, draw_interlaced, vdp_double_interlace());

    // Without the rank buffer no collision is noticed, and programs cope better with too many than with none.
    assign_bits(Nalo.video.status, vdp_status_collision, !accurate);
    // An earlier change must still rebuild the palette, but not count as one made in mid-frame.
    if (Nalo.m.palette_dirty != palette_current) Nalo.m.palette_dirty = palette_mode_changed;
    draw_prepare_sprites(true);
    draw_skip_lines = 0;
}

void draw_line(int line) {
    if (draw_skip_lines > 0) {
        --draw_skip_lines;
        return;
    }
    const bool shaded = vdp_shadow_highlight();
    draw_cur_line = line;
    fill_line(draw_line_buffer, vdp_backdrop() | (shaded ? pixel_shadow : 0));
    if (vdp_display_enabled()) draw_display(shaded);
    if (draw_finish_line_hook) draw_finish_line_hook(shaded);
    // A result of 2 makes the next two calls return at once, with no drawing and no hooks.
    if (draw_line_end_hook) draw_skip_lines = draw_line_end_hook(line, draw_line_out.data());
}

void draw_all_lines() {
    for (s32 line = 0; line < screen_height; ++line) draw_line(line);
}
