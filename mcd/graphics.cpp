#include "mcd/graphics.h"

#include "mcd/sub_cpu.h"
#include "mcd/word_ram.h"

#include <utility>

namespace {

gfx_state& gfx = mcd.rot_comp;

// Addresses in these registers are in units of four bytes.
enum : u32 {
    stamp_size,
    map_base,
    column_cells,
    image_start,
    image_offset,
    image_width,
    lines_left,
    trace_base
};
constexpr std::array<u16, 8> register_bits = {0x0007, 0xFFE0, 0x001F, 0xFFF8, 0x003F, 0x01FF, 0x00FF, 0xFFFE};

// The first register.
enum : u32 { map_repeats = 1, large_stamps = 2, large_map = 4, busy = 0x8000 };

// Lines of the image to one of the screen, 16.16, by the image's width in cells.
constexpr auto line_periods = [] {
    std::array<u32, 64> periods = {0x54000, 0x48000, 0x40000, 0x36000, 0x2E000, 0x28000,
                                   0x24000, 0x22000, 0x21000, 0x20000, 0x1E000, 0x1B800,
                                   0x19800, 0x17A00, 0x15C00, 0x13E00, 0x12000};
    for (u32 i = 17; i < periods.size(); ++i) periods[i] = periods[i - 1] - (i <= 32 ? 0x800 : 0x100);
    return periods;
}();

// A stamp is stored in columns of eight pixels. Gives the number of the pixel that shows at each place of
// a stamp of N by N, for each of its eight orientations: a flip and then a rotation.
template <u32 N>
constexpr auto stamp_pixels = [] {
    std::array<std::array<u16, N * N>, 8> pixels{};
    for (u32 orientation = 0; orientation < pixels.size(); ++orientation) {
        for (u32 place = 0; place < N * N; ++place) {
            u32 x = bit(orientation, 2) ? N - 1 - place % N : place % N;
            u32 y = place / N;
            for (u32 turn = 0; turn < orientation % 4; ++turn) x = N - 1 - std::exchange(y, x);
            pixels[orientation][place] = low_word(x / 8 * N * 8 + y * 8 + x % 8);
        }
    }
    return pixels;
}();

constexpr u32 fraction_bits = 11;

// At its fastest, 511 pixels wide at 0x8100 lines of the image a scanline, the chip draws 258 pixels a
// scanline: 80,496 in a frame of 312 lines. Here it runs ahead of that, for a start draws its first lines
// at once, and the end of the first scanline already finishes the first line of a wide image. Still, a
// program that starts the chip at most once a scanline has at most 511 pixels drawn in each, and a frame
// has room for twice what the chip can draw in it. Only a program that starts the chip over and over,
// faster than it can draw, goes beyond: the lines then take their time, and the operation ends and
// interrupts as ever, but they store nothing until the next frame.
constexpr u32 fastest_line_pixels = (register_bits[image_width] * line_periods.back() + 0xFFFF) >> 16;
constexpr u32 pixels_a_frame = 2 * fastest_line_pixels * pal_lines;
static_assert(fastest_line_pixels == 258 && pixels_a_frame == 160992);

u32 pixels_left = pixels_a_frame;

u32 take_pixels(u32 wanted) {
    const u32 granted = std::min(wanted, pixels_left);
    pixels_left -= granted;
    return granted;
}

template <u32 StampSize, u32 MapSize>
inline u32 colour_at(u32 map, u32 x, u32 y) {
    const u32 stamp = y % MapSize / StampSize * (MapSize / StampSize) + x % MapSize / StampSize;
    const u32 entry = word_ram2M().word(map + 2 * stamp);
    const u32 number = bits(entry, 10, 0);
    if (number == 0) return 0;
    const u32 pixel = stamp_pixels<StampSize>[bits(entry, 15, 13)][y % StampSize * StampSize + x % StampSize];
    return read_dot(word_ram2M(), number * 256 + pixel);
}

template <u32 StampSize, u32 MapSize, Priority P>
void render_line() {
    const auto trace = [](u32 number) { return word_ram2M().word(gfx.trace_address + 2 * number); };
    u32 x = trace(0) << (fraction_bits - 3);
    u32 y = trace(1) << (fraction_bits - 3);
    const auto dx = static_cast<s16>(trace(2));
    const auto dy = static_cast<s16>(trace(3));
    const u32 outside = gfx.function & map_repeats ? 0 : (1U << 24) - (MapSize << fraction_bits);
    const u32 map = gfx.stamp_map_addr;

    // The image is columns of cells too, so after eight pixels the line goes on in the next column.
    const u32 to_next_column = (gfx.regs[column_cells] + 1) * 64 - 8;
    u32 pixel = (gfx.regs[image_start] + gfx.line_offset) * 8 + bits(gfx.regs[image_offset], 2, 0);
    for (u32 left = take_pixels(gfx.regs[image_width]); left != 0; --left, x += dx, y += dy) {
        const u32 colour = (x | y) & outside
                               ? 0
                               : colour_at<StampSize, MapSize>(map, x >> fraction_bits, y >> fraction_bits);
        write_dot(word_ram2M(), pixel, colour, P);
        if (++pixel % 8 == 0) pixel += to_next_column;
    }
}

template <Priority P>
constexpr std::array line_renderers = {render_line<16, 256, P>, render_line<32, 256, P>,
                                       render_line<16, 4096, P>, render_line<32, 4096, P>};

// Lines of no width, and those beyond the frame's allowance, only move the chip on.
void gfx_cd_render_lines(u32 count) {
    static constexpr std::array by_priority = {line_renderers<Priority::off>,
                                               line_renderers<Priority::underwrite>,
                                               line_renderers<Priority::overwrite>};
    const auto render_line =
        by_priority[static_cast<u32>(priority_of(gfx.function))][bits(gfx.function, 2, 1)];
    for (; count != 0 && gfx.regs[image_width] != 0 && pixels_left != 0; --count) {
        render_line();
        gfx.trace_address += 8;
        ++gfx.line_offset;
    }
    gfx.trace_address += 8 * count;
    gfx.line_offset += count;
}

// A map starts at a multiple of its own size.
u32 map_address() {
    switch (gfx.regs[stamp_size] & (large_stamps | large_map)) {
    case 0: return (gfx.regs[map_base] & 0xFF80) * 4;
    case large_stamps: return gfx.regs[map_base] * 4;
    case large_map: return 0x20000;
    default: return (gfx.regs[map_base] & 0xE000) * 4;
    }
}

void gfx_cd_start() {
    gfx.function = (memory_mode() & mode_priority) | (gfx.regs[stamp_size] & ~busy);
    gfx.line_offset = bits(gfx.regs[image_offset], 5, 3);
    gfx.trace_address = gfx.regs[trace_base] * 4;
    gfx.stamp_map_addr = map_address();
    gfx.line_accumulator = gfx.line_period = line_periods[gfx.regs[image_width] / 8];
    gfx.regs[stamp_size] |= busy;
    gfx_cd_update();
}

void gfx_cd_finish() {
    clear_bits(gfx.regs[stamp_size], busy);
    s68k_request(s68k_irq_graphics);
}

u32 register_at(u32 reg) { return (reg - mcd_reg_gfx) / 2 % gfx.regs.size(); }

} // namespace

u16 gfx_cd_read(u32 reg) { return register_at(reg) == trace_base ? 0 : low_word(gfx.regs[register_at(reg)]); }

void gfx_cd_write16(u32 reg, u16 value) {
    const u32 number = register_at(reg);
    const u32 kept = number == stamp_size ? gfx.regs[number] & busy : 0; // the chip's own bit
    gfx.regs[number] = kept | (value & register_bits[number]);
    if (number == trace_base && !in_1M_mode()) gfx_cd_start();
}

bool gfx_cd_busy() { return gfx.regs[stamp_size] & busy; }

void gfx_cd_update() {
    // An image of no lines is done before the chip counts a single one.
    if (gfx.regs[lines_left] == 0) return gfx_cd_finish();
    const u32 due = std::min<u32>(high_word(gfx.line_accumulator), gfx.regs[lines_left]);
    gfx.line_accumulator = low_word(gfx.line_accumulator) + gfx.line_period;
    if (option(emu_opt_mcd_gfx)) gfx_cd_render_lines(due);
    gfx.regs[lines_left] -= due;
    if (gfx.regs[lines_left] == 0) gfx_cd_finish();
}

void gfx_cd_begin_frame() { pixels_left = pixels_a_frame; }

void gfx_cd_reset() {
    gfx = {};
    gfx_cd_begin_frame();
}

void gfx_cd_after_load() {
    gfx_cd_begin_frame();
    const bool was_busy = gfx_cd_busy();
    for (u32 i = 0; i < gfx.regs.size(); ++i) gfx.regs[i] &= register_bits[i];
    if (!was_busy) return;
    gfx.regs[stamp_size] |= busy;
    gfx.line_period = std::clamp(gfx.line_period, line_periods.back(), line_periods.front());
}
