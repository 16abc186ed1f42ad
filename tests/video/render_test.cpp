/*
 * Draws small scenes and checks the pixels that come out. The fixture sets the video registers and
 * fills video memory with tiles whose pixels tell which tile they came from; a test then places
 * cells and sprites, has a line drawn, and compares the codes in the line buffer. Most checks
 * start a new frame for each line they look at, so changes made in between are seen. Later tests
 * look at converted colours and whole frames, and the last ones hold the full-frame renderer
 * against the line renderer or against worked-out pixels. Everything acts on the global Nalo and
 * emu_options.
 */
#include "core/frame.h"
#include "tests/support/fixture.h"
#include "video/full_frame.h"
#include "video/line.h"

#include <random>

namespace {

// Byte addresses, whereas Nalo.vram is indexed by words, so they are halved wherever they index
// it.
enum : u32 { plane_a = 0xC000, window = 0xD000, plane_b = 0xE000, sprites = 0xF000, scroll = 0xFC00 };
// The flags of a name, to be joined with a tile number. The palette is a two-bit field, so 3 *
// palette selects the last one.
enum : u16 { high = 0x8000, palette = 0x2000, vflip = 0x1000, hflip = 0x0800 };

// Tiles 1 to 15 are plain, in their own colour. The ramp's top row is 1 to 8, and the rest of it is blank.
constexpr u16 ramp = 16;

struct Render : Console {
    void SetUp() override {
        insert();
        // Table registers hold only the upper bits of an address, hence the shifts: plane_a >> 10
        // is 0x30. The 1 in register 16 makes planes 64 cells wide, which cell() relies on.
        const std::pair<u32, u32> registers[] = {{1, 0x44},
                                                 {2, plane_a >> 10},
                                                 {3, window >> 10},
                                                 {4, plane_b >> 13},
                                                 {5, sprites >> 9},
                                                 {13, scroll >> 10},
                                                 {16, 1}};
        for (const auto& [number, value] : registers) set_register(number, value);
        // A tile is 16 words of four pixels each, so words 80 to 95 become 0x5555, which is tile 5
        // in colour 5. Tile 0 stays blank.
        for (u32 i = 0; i < 16 * 16; ++i) Nalo.vram[i] = i / 16 * 0x1111;
        Nalo.vram[ramp * 16] = 0x1234;
        Nalo.vram[ramp * 16 + 1] = 0x5678;
    }

    // Right only for tables 64 cells wide; with another width it can be used for row 0 alone.
    static u16& cell(u32 table, u32 column, u32 row = 0) { return Nalo.vram[table / 2 + row * 64 + column]; }

    // Appends a sprite at screen position x, y. Both are stored with 128 added, so x = -128 is
    // stored as 0, and a size of 2 by 2 cells is stored as 5.
    void add_sprite(s32 x, s32 y, u16 name, u32 width = 1, u32 height = 1) {
        u16* entry = &Nalo.vram[sprites / 2 + 4 * sprite_count];
        // Three words back is the previous entry's size and link word. The newest entry keeps link
        // 0, which ends the list.
        if (sprite_count > 0) entry[-3] |= sprite_count;
        ++sprite_count;
        std::copy_n(std::array<u16, 4>{low_word(y + 128), make_word((width - 1) * 4 + height - 1, 0), name,
                                       low_word(x + 128)}
                        .data(),
                    4, entry);
    }

    // Old entries stay in memory. The next add_sprite writes entry 0 with link 0, which cuts them
    // off; until then the old list still stands.
    void clear_sprites() { sprite_count = 0; }

    static std::vector<int> line(s32 y, s32 x, s32 count = 1) {
        // Starts the frame anew, because sprite positions are taken at its start and the test may
        // have changed them since.
        draw_frame_start();
        draw_line(y);
        return {&draw_line_buffer[guard + x], &draw_line_buffer[guard + x + count]};
    }

    static int dot(s32 x, s32 y = 0) { return line(y, x)[0]; }

    u32 sprite_count = 0;
};

TEST_F(Render, ACellIsFlippedAndColouredByItsName) {
    set_register(7, 0x3F);
    cell(plane_a, 0) = ramp | palette;
    cell(plane_a, 1) = ramp | hflip;
    cell(plane_a, 2) = ramp | vflip | high;
    // Pixels 6 and 7 end the first cell in the second palette; 8 and 9 begin the mirrored one, so
    // 8 comes before 7.
    EXPECT_EQ(line(0, 6, 4), (std::vector{0x17, 0x18, 8, 7}));
    // Pixel 15 is in a blank row and shows the background colour of register 7. The third cell is
    // upside down, so its bottom line has the ramp.
    EXPECT_EQ(line(7, 15, 3), (std::vector{0x3F, 1, 2}));
}

TEST_F(Render, PlanesScrollAndWrap) {
    cell(plane_b, 63, 2) = ramp;
    Nalo.vsram[1] = 16 - 9;
    for (const auto& [mode, entry] : {std::pair{0, 0}, {2, 8}, {3, 9}}) { // by screen, by row, by line
        set_register(11, mode);
        Nalo.vram[scroll / 2 + 2 * entry + 1] = 3;
        // A scroll of 3 moves the plane to the right, so pixel 0 shows column 509, the sixth pixel
        // of cell 63. After 6, 7, 8 the plane wraps to its blank first cell.
        EXPECT_EQ(line(9, 0, 4), (std::vector{6, 7, 8, 0})) << mode;
        Nalo.vram[scroll / 2 + 2 * entry + 1] = 0;
    }
    set_register(16, 2); // 32 by 32, as this renderer takes it
    cell(plane_a, 0) = 5;
    EXPECT_EQ(dot(256), 5);
}

// A name table holds 4096 cells, so the wider a plane, the sooner it wraps downwards.
TEST_F(Render, WidePlanesAreShort) {
    const struct {
        u32 size;
        u16 scroll;
        u32 width, row; // of the cell that line 0 shows
    } cases[] = {
        {0x30, 512 + 8, 32, 65},
        {0x31, 512 + 8, 64, 1},
        {0x32, 256 + 8, 32, 1},
        {0x33, 256 + 8, 128, 1},
    };
    // 520 / 8 is row 65, which a plane of 128 rows has, while one of 64 rows wraps it to 1.
    // Likewise 264 / 8 is 33, which wraps to 1 in 32 rows.
    for (const auto& c : cases) {
        set_register(16, c.size);
        Nalo.vsram[0] = c.scroll;
        // Worked out by hand, as cell() assumes a width of 64.
        u16& name = Nalo.vram[plane_a / 2 + c.row * c.width];
        name = 5;
        EXPECT_EQ(dot(0), 5) << c.size;
        name = 0;
    }
}

TEST_F(Render, EachPairOfColumnsHasItsOwnVerticalScroll) {
    set_register(11, 4);
    for (u32 column = 0; column < 6; ++column) cell(plane_a, column, 1) = 1 + column;
    Nalo.vsram[2] = 8;
    EXPECT_EQ((std::vector{dot(15), dot(16), dot(31), dot(32)}), (std::vector{0, 3, 4, 0}));
}

TEST_F(Render, LayersLieInTheirOrder) {
    const struct {
        u16 b, a, sprite;
        int shown;
    } cases[] = {
        {1, 2, 0, 2},
        {1, 2, 3, 3},
        {1 | high, 2, 3, 1},
        {1 | high, 2 | high, 3, 2},
        {1 | high, 2 | high, 3 | high, 3},
        {1, high, 0, 1},
    };
    // From back to front: B, A, sprite, then the same three with priority. The last case has a
    // blank cell with priority, which hides nothing.
    for (const auto& c : cases) {
        cell(plane_b, 0) = c.b;
        cell(plane_a, 0) = c.a;
        clear_sprites();
        add_sprite(0, 0, c.sprite);
        EXPECT_EQ(dot(0), c.shown);
    }
}

TEST_F(Render, TheWindowTakesPlaneAsPlace) {
    std::fill_n(&cell(plane_a, 0), 64 * 32, 1 | high);
    std::fill_n(&cell(window, 0), 64 * 32, 2);
    cell(window, 0) = cell(window, 6) = 3 | high; // the first cell's priority says nothing of the others
    // Plane A is scrolled by a part of a cell, so its cells do not line up with the window's edge.
    Nalo.vram[scroll / 2] = 3;
    set_register(17, 0x83);
    set_register(18, 0x85);
    EXPECT_EQ((std::vector{dot(47), dot(48), dot(56), dot(48, 8), dot(0, 39), dot(0, 40)}),
              (std::vector{1, 3, 2, 2, 1, 2}));
}

TEST_F(Render, ASpritesTilesRunDownItsColumns) {
    const std::pair<u16, std::vector<int>> cases[] = {
        {0, {1, 2, 3, 4}}, {hflip, {3, 4, 1, 2}}, {vflip, {2, 1, 4, 3}}};
    for (const auto& [flip, corners] : cases) {
        for (const s32 x : {-7, 311}) { // cut by either edge
            clear_sprites();
            add_sprite(x, -7, 1 | flip, 2, 2);
            EXPECT_EQ((std::vector{dot(x + 7, 0), dot(x + 7, 1), dot(x + 8, 0), dot(x + 8, 1)}), corners);
        }
    }
}

TEST_F(Render, ALineHasTimeFor20SpritesOr40Cells) {
    const struct {
        u32 width;
        int fitting;
        u32 last_width; // of the one that does not fit
    } cases[] = {{1, 20, 1}, {3, 13, 3}, {4, 10, 1}};
    // The sprite at 0 is the last that fits and the one at 100 the first that does not. At width
    // 3, thirteen sprites take 39 cells, and the next is dropped whole though one cell is left.
    for (const auto& c : cases) {
        clear_sprites();
        for (int i = 1; i < c.fitting; ++i) add_sprite(-100, 0, 1, c.width); // unseen, but counted
        add_sprite(0, 0, 1, c.width);
        add_sprite(100, 0, 1, c.last_width);
        EXPECT_EQ(std::pair(dot(0), dot(100)), std::pair(1, 0)) << c.width;
    }
}

TEST_F(Render, SpritesAtTheFarLeftMaskOthers) {
    const struct {
        std::vector<s32> xs;
        std::vector<int> shown;
    } cases[] = {
        {{0, -128, 8}, {1, 0}},
        {{-127, 0, 8}, {1, 1}},
        {{-127, 0, -128, 8}, {1, 0}},
    };
    // Pixel 7 belongs to the sprite at 0 and pixel 8 to the one at 8. A sprite at -128 hides those
    // after it in the list, while one at -127 hides nothing by itself.
    for (const auto& c : cases) {
        clear_sprites();
        for (const s32 x : c.xs) add_sprite(x, 0, 1);
        EXPECT_EQ(line(0, 7, 2), c.shown);
    }

    // After an X = 1 on another line, it takes one of each; only plain sprites between the two are dropped.
    clear_sprites();
    add_sprite(-127, 100, 1);
    for (const s32 x : {-128, 0, -127, 8}) add_sprite(x, 0, 1);
    EXPECT_EQ(line(0, 7, 2), (std::vector{1, 0}));
    // Without the accurate rules the sprite at -128 hides both of the others.
    clear_bits(emu_options, emu_opt_accurate_sprites);
    EXPECT_EQ(line(0, 7, 2), (std::vector{0, 0}));
}

TEST_F(Render, AnEarlierSpriteWinsAndCollides) {
    add_sprite(0, 0, 1);
    add_sprite(4, 4, 2 | high);
    EXPECT_EQ(dot(4, 0), 1);
    EXPECT_FALSE(Nalo.video.status & vdp_status_collision);
    EXPECT_EQ(line(4, 7, 2), (std::vector{1, 2}));
    EXPECT_TRUE(Nalo.video.status & vdp_status_collision);

    clear_bits(emu_options, emu_opt_accurate_sprites); // without ranks, priority wins
    EXPECT_EQ(line(4, 7, 2), (std::vector{2, 2}));
}

TEST_F(Render, SpritesFollowWritesWithinTheFrame) {
    add_sprite(0, 0, 1);
    std::copy_n(std::array<u16, 4>{228, 0, 2, 136}.data(), 4, &Nalo.vram[0xA000 / 2]);
    draw_frame_start();
    set_register(5, 0xA000 >> 9); // a moved table gives X and the name, but not Y
    draw_line(0);
    EXPECT_EQ(draw_line_buffer[guard + 8], 2);

    command(1, 0xA000);
    write16(vdp_data, 128 + 50);
    draw_line(50);
    EXPECT_EQ(draw_line_buffer[guard + 8], 2);
}

TEST_F(Render, PriorityLiftsTheShadowAndOperatorsChangeIt) {
    set_register(12, 0x89);
    std::fill_n(&cell(plane_b, 0), 64, 1);
    cell(plane_a, 1) = high; // blank
    add_sprite(16, 0, 14 | 3 * palette);
    add_sprite(24, 0, 15 | 3 * palette | high);
    add_sprite(32, 0, 2);
    add_sprite(40, 0, 2 | high);
    // 0x40 marks a shadowed pixel and 0x80 a highlighted one. The two sprites in the last palette
    // are operators: they show no colour of their own but change the 1 of plane B beneath.
    EXPECT_EQ((std::vector{dot(0), dot(8), dot(16), dot(24), dot(32), dot(40)}),
              (std::vector{0x41, 0x01, 0x81, 0xC1, 0x42, 0x02}));

    std::fill_n(&cell(plane_a, 0), 64, high);
    EXPECT_EQ(dot(0), 0x01);

    // A run of blank window cells with priority lifts the shadow from every one of them, not only the first.
    set_register(18, 0x80);
    std::fill_n(&cell(window, 0), 64, high);
    EXPECT_EQ(line(0, 0, 16), std::vector<int>(16, 0x01));
}

TEST_F(Render, DoubleInterlaceHasTilesOf16Rows) {
    set_register(12, 0x87);
    cell(plane_a, 0) = 1; // plain tiles 2 and 3
    add_sprite(8, 128, 2 | vflip);
    EXPECT_EQ(line(3, 7, 2), (std::vector{2, 5}));
    EXPECT_EQ(line(4, 7, 2), (std::vector{3, 4}));

    // Tall tiles take ten bits of a name. Without priority the eleventh is dropped; with it, it joins the
    // tenth.
    Nalo.vram[0x201 * 32] = Nalo.vram[0x201 * 32 + 1] = 0x7777;
    // Name 0x401 falls back to 1, whose upper half is plain tile 2. With priority it becomes
    // 0x201, the tile just filled with 7.
    for (const auto& [priority, shown] : {std::pair{0, 2}, {high, 7}}) {
        cell(plane_a, 0) = 0x401 | priority;
        EXPECT_EQ(dot(0), shown) << priority;
    }
}

TEST_F(Render, EachFormatHasItsShadowAndHighlight) {
    set_register(12, 0x89);
    cell(plane_a, 0) = 1 | high;
    cell(plane_a, 1) = cell(plane_a, 2) = 1;
    add_sprite(16, 0, 14 | 3 * palette);
    // Byte address 2 in colour memory is colour 1.
    command(3, 2);
    write16(vdp_data, 0x02CE);
    const std::pair<ColorFormat, std::array<u16, 3>> cases[] = {
        {ColorFormat::bgr444, {0x2CE, 0x167, 0x6EE}}, {ColorFormat::rgb565, {0xE604, 0x7302, 0xE70C}}};
    // The three pixels are plain, shadowed and highlighted. Shadow halves each part, 2CE to 167;
    // highlight raises 2 to 6, while C and E end at E.
    for (const auto& [format, colours] : cases) {
        draw_set_color_format(format);
        Nalo.m.palette_dirty = palette_cram_changed;
        dot(0);
        EXPECT_EQ((std::array{draw_line_out[0], draw_line_out[8], draw_line_out[16]}), colours);
    }
}

TEST_F(Render, The8BitFormatMarksLinesAfterAChangeOfColours) {
    draw_set_color_format(ColorFormat::indexed8);
    set_register(7, 5);
    // The comma draws first and reads afterwards. One output word holds two 8-bit pixels.
    EXPECT_EQ((dot(0), draw_line_out[0]), 0x0505);
    Nalo.m.palette_dirty = palette_cram_changed;
    for (int y = 1; y <= 11; ++y) {
        draw_line(y);
        EXPECT_EQ(draw_line_out[0], y < 11 ? 0x4545 : 0x8585);
    }
}

TEST_F(Render, NarrowLinesAreCentredBetweenBlackBorders) {
    Nalo.cram[0] = 0x0EEE;
    // A wide white frame comes first, so the borders have to be blackened over it. The narrow
    // picture is 256 wide, which leaves (320 - 256) / 2 = 32 on each side.
    run(1);
    set_register(12, 0);
    run(1);
    EXPECT_EQ((std::array{pixel(31, 9), pixel(32, 9), pixel(287, 9), pixel(288, 9)}),
              (std::array<u16, 4>{0, 0xE71C, 0xE71C, 0}));
}

TEST_F(Render, TheHookCanHaveLinesSkipped) {
    // Static because the hook captures nothing; set to 0 separately, since the initialiser runs
    // only once even if the test is repeated.
    static int drawn;
    drawn = 0;
    // Asking for 3 lines to be skipped after each one drawn leaves every fourth.
    draw_line_end_hook = [](int, const void*) { return ++drawn, 3; };
    core_frame_draw_only();
    EXPECT_EQ(drawn, screen_height / 4);
}

TEST_F(Render, BothRenderersDrawTheSameScene) {
    // A fixed seed gives the same scene on every run.
    std::mt19937 random{1};
    clear_bits(emu_options, emu_opt_accurate_sprites);
    // Fills tiles 1 to 255. The mask keeps colours at 7 or below, so the operator colours 14 and
    // 15 do not occur.
    for (u32 i = 16; i < 0x1000; ++i) Nalo.vram[i] = random() & 0x7373;
    for (u32 i = plane_a / 2; i < sprites / 2; ++i)
        Nalo.vram[i] = random() & (i / 0x800 == window / 0x1000 ? 0x78FF : 0xF8FF);
    // The sixteen sprites take every size from 1 by 1 to 4 by 4, and the first is cut by the upper
    // left corner.
    for (s32 i = 0; i < 16; ++i) add_sprite(22 * i - 12, 15 * i - 9, random() & 0xF87F, 1 + i % 4, 1 + i / 4);
    Nalo.vram[scroll / 2 + 1] = 13;
    Nalo.vsram[1] = 21;
    set_register(17, 0x90);
    set_register(18, 3);

    assign_bits(emu_options, emu_opt_full_frame, true);
    run(1);
    for (s32 y = 0; y < screen_height; ++y) {
        // The full buffer has a margin of 8 pixels above and to the left.
        const u8* row = draw_full_buffer + (y + 8) * draw_full_stride + 8;
        ASSERT_EQ(line(y, 0, screen_width), std::vector<int>(row, row + screen_width)) << y;
    }
}

// A window below row 0 leaves plane A the cell row that a fine scroll pushes partly above the screen.
TEST_F(Render, TheFullFrameRendererTellsAWindowBelowRow0FromAWholeOne) {
    cell(plane_a, 0) = 5;
    const struct {
        u32 window_y;
        u16 scroll;
        u8 top, below; // at lines 0 and 5
    } cases[] = {{0x80, 3, 0, 0}, {0xA0, 3, 5, 0}, {0xE0, 3, 5, 0}, {0xA0, 0, 0, 0}};
    for (const auto& c : cases) {
        set_register(18, c.window_y);
        Nalo.vsram[0] = c.scroll;
        draw_full_frame();
        const auto at = [](s32 y) { return draw_full_buffer[(y + 8) * draw_full_stride + 8]; };
        EXPECT_EQ(std::pair(at(0), at(5)), std::pair(c.top, c.below)) << c.window_y << ' ' << c.scroll;
    }
}

TEST_F(Render, TheFullFrameRendererMasksWholeSprites) {
    add_sprite(-128, 0, 1, 1, 2);
    add_sprite(0, 8, 1);
    add_sprite(8, 12, 2);
    draw_full_frame();
    const u8* row = draw_full_buffer + (12 + 8) * draw_full_stride + 8;
    EXPECT_EQ(std::pair(row[0], row[8]), std::pair(u8{0}, u8{2}));
}

} // namespace
