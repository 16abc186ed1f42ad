// Sprites on a line. The VDP has time for twenty of them or forty cells, and among themselves the earlier
// in the table is in front, whatever their priorities against the planes.
#include "video/line.h"

namespace {

constexpr u32 most_sprites_on_line = 20;
constexpr s32 most_cells_on_line = 40;

// The table as it stood when it was last parsed.
std::array<sprite_entry, sprite_table_size> draw_sprite_list;
u32 listed_sprites;

// For each band of eight lines, the entries of the list that a line there has to look at.
constexpr s32 band_count = screen_rows;
using sprite_set = std::array<u32, (sprite_table_size + 31) / 32>;
std::array<sprite_set, band_count> draw_sprite_bands;

// Those on the line that is being drawn, in the table's order.
std::array<const sprite_entry*, most_sprites_on_line> line_sprites;
u32 line_sprite_count;

// The rank of the sprite that drew each pixel of the line, or 0. An earlier sprite has a higher one.
line_buffer draw_sprite_prio_buffer;

// Sprites at X = 0 and X = 1 lie off the screen, but hide others.
bool is_mask(const sprite_entry& sprite) { return sprite.table_x < 2; }

bool hidden_horizontally(const sprite_entry& sprite) {
    return sprite.offset() + sprite.width() * cell_size <= guard || sprite.offset() >= guard + screen_width;
}

bool hidden_vertically(const sprite_entry& sprite) { return sprite.y() > 240 || sprite.y() + sprite.height() * cell_size <= 0; }

void enter_in_bands(u32 number) {
    const sprite_entry& sprite = draw_sprite_list[number];
    if (hidden_vertically(sprite)) return;
    s32 first = std::max(sprite.y() >> 3, 0);
    s32 last = std::min((sprite.y() + sprite.height() * cell_size - 1) >> 3, band_count - 1);

    // One at X = 1 changes the masking also on the lines that it does not cover.
    if (sprite.table_x == 1) {
        first = 0;
        last = band_count - 1;
    }
    for (s32 band = first; band <= last; ++band) draw_sprite_bands[band][number / 32] |= 1U << (number % 32);
}

// Applies the limits and the masking rules, one sprite after another.
class LineScan {
public:
    // Returns whether the scan goes on.
    bool take(const sprite_entry& sprite) {
        seen_x1 |= sprite.table_x == 1;
        if (static_cast<u32>(draw_cur_line - sprite.y()) >= static_cast<u32>(sprite.height() * cell_size)) return true;
        cells += sprite.width();
        if (cells > most_cells_on_line) return false;
        if (is_mask(sprite) && !take_mask(sprite)) return false;
        if (!hidden_horizontally(sprite)) line_sprites[line_sprite_count++] = &sprite;
        return ++sprites < most_sprites_on_line;
    }

private:
    // X = 0 hides all that follow it. Once the table has had an X = 1, it takes one of each on the line.
    bool take_mask(const sprite_entry& sprite) {
        if (sprite.table_x == 0) {
            if (!seen_x1 || x1_on_line) return false;
            if (x0_on_line) return true;
            shown_before_x0 = line_sprite_count;
            x0_on_line = true;
            seen_x1 = false;
            return true;
        }
        // With the rank buffer, the sprites between the two have been drawn by the time that the second is met.
        if (x0_on_line && !(draw_flags & draw_accurate_sprites)) line_sprite_count = shown_before_x0;
        x1_on_line = true;
        return !x0_on_line;
    }

    u32 sprites = 0;
    s32 cells = 0;
    bool seen_x1 = false;
    bool x0_on_line = false;
    bool x1_on_line = false;
    u32 shown_before_x0 = 0;
};

void find_line_sprites() {
    line_sprite_count = 0;
    const sprite_set& band = draw_sprite_bands[draw_cur_line / cell_size];
    LineScan scan;
    for (u32 group = 0; group < band.size(); ++group) {
        for (u32 members = band[group]; members != 0; members &= members - 1) {
            if (!scan.take(draw_sprite_list[group * 32 + std::countr_zero(members)])) return;
        }
    }
}

// With `Operators`, colours 14 and 15 are not drawn: they highlight and shadow what lies beneath.
// With `Ranked`, a pixel gives way to that of an earlier sprite, and their meeting is a collision.
template <bool Operators, bool Ranked>
void draw_sprite_row(s32 offset, pixel_row row, pixel_row colour_bits, pixel_row rank) {
    pixel_row drawn = where_at_least(row, 1);
    const pixel_row operators = Operators ? where_at_least(row, 14) : 0;
    if constexpr (Ranked) {
        const auto ranks = load_unaligned<pixel_row>(&draw_sprite_prio_buffer[offset]);
        if (ranks & drawn) {
            Nalo.video.status |= vdp_status_collision;
            drawn &= where_top_bit(rank + each_pixel(0x7F) - ranks);
        }
        store_unaligned(&draw_sprite_prio_buffer[offset], blend(ranks, rank, drawn & ~operators));
    }

    const auto under = load_unaligned<pixel_row>(&draw_line_buffer[offset]);
    const pixel_row shadow = (row & each_pixel(1)) * pixel_shadow;
    const pixel_row operated = (under & each_pixel(pixel_colour)) | each_pixel(pixel_highlight) | shadow;
    store_unaligned(&draw_line_buffer[offset], blend(under, blend(row | colour_bits, operated, operators), drawn));
}

// Draws the sprite's `line`, counted from its top. Its tiles run down each column in turn.
template <bool Operators, bool Ranked, u32 TileRows = cell_size>
void draw_sprite_line(const sprite_entry sprite, u32 line, pixel_row shadow, u32 rank) {
    if (sprite.name.vflip()) line = sprite.height() * TileRows - 1 - line;
    const u32 first_row = sprite.name.tile() * TileRows + line;
    const pixel_row colour_bits = sprite.name.colour_bits() | shadow;
    for_each_sprite_column(sprite, [&](s32 offset, u32 tile) {
        const u32 packed = packed_row((first_row + tile * TileRows) * words_per_row);
        if (packed == 0) return;
        draw_sprite_row<Operators, Ranked>(offset, unpack_row(packed, sprite.name.hflip()), colour_bits, each_pixel(rank));
    });
}

template <bool Ranked>
void draw_sprite(const sprite_entry& sprite, Pass pass, bool shaded, u32 rank) {
    if (sprite.name.high_priority() != (pass == Pass::high)) return;
    const u32 line = draw_cur_line - sprite.y();
    const pixel_row shadow = shaded && pass == Pass::low ? each_pixel(pixel_shadow) : 0;
    if (shaded && sprite.name.palette() == 3) return draw_sprite_line<true, Ranked>(sprite, line, shadow, rank);
    draw_sprite_line<false, Ranked>(sprite, line, shadow, rank);
}

// Double interlace reads the table itself, and has no cell limit, masks, ranks or operators.
void draw_sprites_interlace(Pass pass) {
    constexpr s32 tile_rows = 2 * cell_size;
    const s32 limit = guard + vdp_columns() * cell_size;
    const auto line_of = [](const sprite_entry& sprite) { return 2 * draw_cur_line - sprite.interlaced_y(); };

    std::array<sprite_entry, most_sprites_on_line + 1> taken;
    u32 count = 0;
    walk_sprite_table([&](const sprite_entry& sprite) {
        const bool on_line = line_of(sprite) >= 0 && line_of(sprite) < sprite.height() * tile_rows;
        if (on_line && sprite.name.high_priority() == (pass == Pass::high) && sprite.may_show(limit)) taken[count++] = sprite;
        return count < taken.size();
    });
    while (count-- > 0) draw_sprite_line<false, false, tile_rows>(taken[count], line_of(taken[count]), 0, 0);
}

} // namespace

// The VDP caches each sprite's Y and size, so moving the table changes only the attributes and X.
void draw_prepare_sprites(bool full) {
    u32 count = 0;
    walk_sprite_table([&](const sprite_entry& entry) {
        sprite_entry& listed = draw_sprite_list[count++];
        listed = full ? entry : sprite_entry{listed.y_word, listed.size_and_link, entry.name, entry.table_x};
        return full || count < listed_sprites;
    });
    if (full) listed_sprites = count;

    draw_sprite_bands = {};
    for (u32 number = 0; number < listed_sprites; ++number) enter_in_bands(number);
}

void draw_sprites(Pass pass, bool shaded) {
    if (draw_flags & draw_interlaced) return draw_sprites_interlace(pass);

    if (pass == Pass::low) {
        if (draw_flags & (draw_sprites_moved | draw_vram_written)) draw_prepare_sprites(draw_flags & draw_vram_written);
        clear_bits(draw_flags, draw_sprites_moved | draw_vram_written);
        find_line_sprites();
        if (line_sprite_count != 0) draw_sprite_prio_buffer.fill(0);
    }

    const u32 count = line_sprite_count;
    if (draw_flags & draw_accurate_sprites) {
        for (u32 i = 0; i < count; ++i) draw_sprite<true>(*line_sprites[i], pass, shaded, count - i);
    } else {
        for (u32 i = count; i-- > 0;) draw_sprite<false>(*line_sprites[i], pass, shaded, 0);
    }
}
