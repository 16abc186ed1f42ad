// Sprites on a line. The VDP has time for twenty of them or forty cells, and among themselves the earlier
// in the table is in front, whatever their priorities against the planes.
#include "video/line.h"

#include <optional>

namespace {

constexpr u32 most_sprites_on_line = 20;
constexpr s32 most_cells_on_line = 40;

// An entry of the table, with what every line would otherwise work out again.
struct listed_sprite : sprite_entry {
    sprite_columns columns;
    s32 top;
    u32 lines;
};

listed_sprite listed(const sprite_entry& entry) {
    return {entry, columns_of(entry), entry.y(), static_cast<u32>(entry.height() * cell_size)};
}

// The table as it stood when it was last parsed.
std::array<listed_sprite, sprite_table_size> draw_sprite_list;
u32 listed_sprites;

// All that the links can reach, if the list was made from it whole. Most writes to VRAM leave it alone.
std::optional<std::array<u16, 128 * 4>> parsed_words;

// For each band of eight lines, the entries of the list that a line there has to look at.
constexpr s32 band_count = screen_rows;
using sprite_set = std::array<u32, (sprite_table_size + 31) / 32>;
std::array<sprite_set, band_count> draw_sprite_bands;

// Those on the line that is being drawn, in the table's order.
std::array<const listed_sprite*, most_sprites_on_line> line_sprites;
u32 line_sprite_count;

// The rank of the sprite that drew each pixel of the line, or 0. An earlier sprite has a higher one.
line_buffer draw_sprite_prio_buffer;

// Sprites at X = 0 and X = 1 lie off the screen, but hide others.
bool is_mask(const sprite_entry& sprite) { return sprite.table_x < 2; }

bool hidden_vertically(const sprite_entry& sprite) {
    return sprite.y() > thirty_rows_height || sprite.end_y() <= 0;
}

void enter_in_bands(u32 number) {
    const sprite_entry& sprite = draw_sprite_list[number];
    if (hidden_vertically(sprite)) return;
    s32 first = std::max(sprite.y() >> 3, 0);
    s32 last = std::min((sprite.end_y() - 1) >> 3, band_count - 1);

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
    bool take(const listed_sprite& sprite) {
        seen_x1 |= sprite.table_x == 1;
        if (static_cast<u32>(draw_cur_line - sprite.top) >= sprite.lines) return true;
        cells += sprite.width();
        if (cells > most_cells_on_line) return false;
        if (is_mask(sprite) && !take_mask(sprite)) return false;
        if (sprite.columns.count != 0) line_sprites[line_sprite_count++] = &sprite;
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
        // With the rank buffer, the sprites between the two are drawn before the second is met, and stay.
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
void draw_sprite_row(size_t offset, tile_row tile, pixel_row rank) {
    auto [row, drawn] = tile;
    const pixel_row operators = Operators ? where_at_least(row & each_pixel(0xF), 14) : 0;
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
    store_unaligned(&draw_line_buffer[offset], blend(under, blend(row, operated, operators), drawn));
}

// Draws the sprite's `line`, counted from its top.
template <bool Operators, bool Ranked, u32 TileRows = cell_size>
[[gnu::always_inline]] inline void draw_sprite_line(const listed_sprite& sprite, u32 line, pixel_row shadow,
                                                    pixel_row rank) {
    if (sprite.name.vflip()) line = sprite.lines * (TileRows / cell_size) - 1 - line;
    const pixel_row colour_bits = sprite.name.colour_bits() | shadow;
    const row_table& table = sprite.name.table();
    const u32 step = sprite.columns.tile_step * TileRows;
    u32 row = sprite.columns.tile * TileRows + line;

    size_t offset = sprite.columns.offset;
    for (const size_t end = offset + sprite.columns.count * cell_size; offset != end;
         offset += cell_size, row += step) {
        const packed_row packed{row};
        if (!packed.blank())
            draw_sprite_row<Operators, Ranked>(offset, packed.unpack(table, colour_bits), rank);
    }
}

template <bool Ranked>
void draw_sprite(const listed_sprite& sprite, Pass pass, bool shaded, pixel_row rank) {
    if (sprite.name.high_priority() != (pass == Pass::high)) return;
    const u32 line = draw_cur_line - sprite.top;
    if (!shaded) return draw_sprite_line<false, Ranked>(sprite, line, 0, rank);
    const pixel_row shadow = pass == Pass::low ? each_pixel(pixel_shadow) : 0;
    if (sprite.name.palette() == 3) return draw_sprite_line<true, Ranked>(sprite, line, shadow, rank);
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
        if (on_line && sprite.name.high_priority() == (pass == Pass::high) && sprite.may_show(limit))
            taken[count++] = sprite;
        return count < taken.size();
    });
    while (count-- > 0)
        draw_sprite_line<false, false, tile_rows>(listed(taken[count]), line_of(taken[count]), 0, 0);
}

// Notes the table's words. Returns whether they are those that the list was made from.
bool table_is_unchanged() {
    constexpr size_t bytes = sizeof *parsed_words;
    const u16* words = &Nalo.vram[sprite_table()];
    const bool wraps = 2 * sprite_table() + bytes > sizeof Nalo.vram;
    if (parsed_words && !wraps && std::memcmp(parsed_words->data(), words, bytes) == 0) return true;
    parsed_words.reset();
    if (!wraps) std::memcpy(parsed_words.emplace().data(), words, bytes);
    return false;
}

} // namespace

// The VDP caches each sprite's Y and size, so moving the table changes only the attributes and X.
void draw_prepare_sprites(bool full) {
    if (!full) parsed_words.reset();
    if (full && table_is_unchanged()) return;

    u32 count = 0;
    walk_sprite_table([&](const sprite_entry& entry) {
        listed_sprite& sprite = draw_sprite_list[count++];
        sprite = listed(full ? entry
                             : sprite_entry{sprite.y_word, sprite.size_and_link, entry.name, entry.table_x});
        return full || count < listed_sprites;
    });
    if (full) listed_sprites = count;

    draw_sprite_bands = {};
    for (u32 number = 0; number < listed_sprites; ++number) enter_in_bands(number);
}

void draw_sprites(Pass pass, bool shaded) {
    if (draw_flags & draw_interlaced) return draw_sprites_interlace(pass);

    if (pass == Pass::low) {
        if (draw_flags & (draw_sprites_moved | draw_vram_written))
            draw_prepare_sprites(draw_flags & draw_vram_written);
        clear_bits(draw_flags, draw_sprites_moved | draw_vram_written);
        find_line_sprites();
        if (line_sprite_count != 0) fill_line(draw_sprite_prio_buffer, 0);
    }

    const u32 count = line_sprite_count;
    if (draw_flags & draw_accurate_sprites) {
        for (u32 i = 0; i < count; ++i)
            draw_sprite<true>(*line_sprites[i], pass, shaded, each_pixel(count - i));
    } else {
        for (u32 i = count; i-- > 0;) draw_sprite<false>(*line_sprites[i], pass, shaded, 0);
    }
}
