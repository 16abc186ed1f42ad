// From colour numbers to the host's pixels. A CRAM word is 0000 BBB0 GGG0 RRR0; shadow halves each
// component, and highlight adds two to it.
#include "common/block_copy.h"
#include "video/line.h"

namespace {

constexpr u32 cram_size = Nalo.cram.size();

// By the line buffer's byte. The 8-bit format keeps two snapshots of CRAM here instead.
std::array<u16, 256> draw_palette;
s32 draw_pal_changes;

constexpr u16 shadowed(u32 colour) { return (colour & 0xEEE) >> 1; }

constexpr u16 highlighted(u32 colour) {
    const u32 raised = (colour & 0xEEE) + 0x444;
    const u32 overflows = raised & 0x1110;
    return (raised | (overflows - (overflows >> 3))) & 0xEEE;
}

constexpr u16 to_rgb565(u32 colour) {
    return (colour & 0x00F) << 12 | (colour & 0x0F0) << 3 | (colour & 0xF00) >> 7;
}

void set_shades(u32 index, u16 shadow, u16 highlight) {
    draw_palette[pixel_shadow | index] = draw_palette[pixel_shadow | pixel_highlight | index] = shadow;
    draw_palette[pixel_highlight | index] = highlight;
}

void build_bgr444(bool /*shaded*/) {
    for (u32 i = 0; i < cram_size; ++i) {
        draw_palette[i] = Nalo.cram[i];
        set_shades(i, shadowed(Nalo.cram[i]), highlighted(Nalo.cram[i]));
    }
}

void build_rgb565(bool shaded) {
    for (u32 i = 0; i < cram_size; ++i) draw_palette[i] = to_rgb565(Nalo.cram[i]);
    if (!shaded) return;
    for (u32 i = 0; i < cram_size; ++i) {
        const u16 colour = Nalo.cram[i];
        set_shades(i, to_rgb565(shadowed(colour)), to_rgb565(highlighted(colour)));
    }
}

// Kept apart: a compiler that sees more tries vectors, which have no look-up and cost twice as much.
[[gnu::noinline]] void look_up_pixels(u16* to, const u8* from, s32 count, const u16* palette) {
    for (const u16* end = to + count; to != end; to += 32, from += 32) {
#pragma GCC unroll 32
        for (s32 i = 0; i < 32; ++i) to[i] = palette[from[i]];
    }
}

void look_up_colours(const u16* palette) {
    const auto [first, count] = draw_output_range();
    look_up_pixels(&draw_line_out[first], &draw_line_buffer[guard], count, palette);
}

void finish_through_palette(void (*build)(bool shaded), bool shaded) {
    if (Nalo.m.palette_dirty != palette_current) build(shaded);
    Nalo.m.palette_dirty = palette_current;
    look_up_colours(draw_palette.data());
}

void draw_finish_bgr444(bool shaded) {
    if (shaded) return finish_through_palette(build_bgr444, true);
    look_up_colours(Nalo.cram.data());
}

void draw_finish_rgb565(bool shaded) { finish_through_palette(build_rgb565, shaded); }

// For a host with one palette to a frame. When the colours change in mid-frame, CRAM is recorded twice
// on the way down, and a pixel's top bits say which record is its own.
void draw_finish_8bit(bool shaded) {
    constexpr s32 first_record = 3;
    constexpr s32 second_record = 11;
    if (!shaded && Nalo.m.palette_dirty == palette_cram_changed && draw_cur_line < screen_height - 2) {
        draw_pal_changes = draw_flags & draw_palette_banked ? draw_pal_changes + 1 : 1;
        draw_flags |= draw_palette_banked;
        if (draw_pal_changes == first_record) block_copy16(&draw_palette[0], Nalo.cram.data(), cram_size);
        if (draw_pal_changes == second_record)
            block_copy16(&draw_palette[cram_size], Nalo.cram.data(), cram_size);
    }

    const bool banked = !shaded && (draw_flags & draw_palette_banked);
    const u8 bank = !banked ? 0 : draw_pal_changes >= second_record ? 0x80 : 0x40;
    const auto [first, count] = draw_output_range();
    u8* to = reinterpret_cast<u8*>(draw_line_out.data()) + first;
    for (s32 x = 0; x < count; ++x) to[x] = draw_line_buffer[guard + x] | bank;
}

} // namespace

void (*draw_finish_line_hook)(bool shaded) = draw_finish_bgr444;

void draw_set_color_format(ColorFormat format) {
    switch (format) {
    case ColorFormat::bgr444: draw_finish_line_hook = draw_finish_bgr444; break;
    case ColorFormat::rgb565: draw_finish_line_hook = draw_finish_rgb565; break;
    case ColorFormat::indexed8: draw_finish_line_hook = draw_finish_8bit; break;
    default: draw_finish_line_hook = nullptr;
    }
}

void draw_rebuild_palette() {
    if (draw_finish_line_hook == draw_finish_bgr444) build_bgr444(true);
    if (draw_finish_line_hook == draw_finish_rgb565) build_rgb565(true);
}

pixel_range draw_output_range() {
    const s32 count = vdp_columns() * cell_size;
    return {option(emu_opt_no_center) ? 0 : (screen_width - count) / 2, count};
}
