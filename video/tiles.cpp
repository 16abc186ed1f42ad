/*
 * Builds the lookup tables that turn a packed tile row into a byte per pixel, plain or mirrored,
 * and the styles that pick among them from a name's top five bits.
 */
#include "video/tiles.h"

namespace {

constexpr row_table make_row_table(bool flip) {
    row_table table{};
    for (u32 byte = 0; byte < 4; ++byte) {
        const u32 left = 2 * (byte ^ 1); // VRAM's words are in host order
        const auto at = [=](u32 x, pixel_row pixel) { return pixel << (8 * (flip ? 7 - x : x)); };
        for (u32 value = 0; value < 256; ++value) {
            // Byte 1 holding 0x5A puts 5 in pixel 0 and 10 in pixel 1, or in pixels 7 and 6 when
            // flipped.
            table.pixels[byte][value] = at(left, value / 16) | at(left + 1, value % 16);
            table.opaque[byte][value] = where_at_least(table.pixels[byte][value], 1);
        }
    }
    return table;
}

constexpr row_table plain_rows = make_row_table(false);
constexpr row_table flipped_rows = make_row_table(true);

} // namespace

constexpr name_styles styles = [] {
    name_styles all{};
    for (u32 top = 0; top < 32; ++top) {
        const name_word name{top << 11};
        all.colour_bits[top] = each_pixel(16 * name.palette());
        all.table[top] = name.hflip() ? &flipped_rows : &plain_rows;
        all.row_flip[top] = name.vflip() ? cell_size - 1 : 0;
    }
    return all;
}();
