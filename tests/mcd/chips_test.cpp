// The graphics chip, the PCM chip, and the CD controller's buffer.
#include "mcd/cd_controller.h"
#include "mcd/disc.h"
#include "mcd/graphics.h"
#include "mcd/pcm.h"
#include "tests/mcd/fixture.h"

#include <functional>

namespace {

struct Graphics : MegaCd {
    static constexpr u32 ram = 0x080000;
    static constexpr u32 map = 0x20000;
    static constexpr u32 trace = 0x10000;
    static constexpr u32 image = 0x11000;

    void start(u32 size, u32 width, u32 lines) {
        u32 reg = 0x58;
        for (const u32 value : {size, map / 4, 0U, image / 4, 0U, width, lines, trace / 4})
            sub.write16(sub_regs + std::exchange(reg, reg + 2), value);
    }

    // Eight pixels from (x, y) rightwards, `step` apart, over a row of fives.
    u32 draw(u32 size, s32 x, s32 y, u32 step) {
        sub.write32(ram + trace, make_long(x * 8, y * 8));
        sub.write32(ram + trace + 4, make_long(step << 11, 0));
        sub.write32(ram + image, 0x55555555);
        start(size, 8, 1);
        return sub.read32(ram + image);
    }

    // Stamp 4 has 1 and 2 in its top corners, 3 and 4 in its bottom ones.
    void make_stamp(u32 side) {
        const u32 last_column = ram + 512 + (side / 8 - 1) * side * 4;
        for (u32 i = 0; i < 512; ++i) sub.write8(ram + 512 + i, 0);
        sub.write8(ram + 512, 0x10);
        sub.write8(last_column + 3, 0x02);
        sub.write8(ram + 512 + (side - 1) * 4, 0x30);
        sub.write8(last_column + (side - 1) * 4 + 3, 0x04);
    }

    // How many eight-pixel images of stamp 4 are stored one after the other, up to `most`.
    u32 images_stored(u32 most) {
        u32 count = 0;
        while (count < most && draw(0, 0, 0, 15) == 0x12000000) ++count;
        return count;
    }
};

TEST_F(Graphics, AStampIsFlippedAndTurned) {
    const u32 top_corners[] = {0x12, 0x24, 0x43, 0x31, 0x21, 0x42, 0x34, 0x13};
    for (const auto& [size, side] : {std::pair{0, 16}, {2, 32}, {4, 16}, {6, 32}}) {
        make_stamp(side);
        const u32 map_width = (size & 4 ? 4096 : 256) / side;
        for (u32 orientation = 0; orientation < 8; ++orientation) {
            sub.write16(ram + map + 2 * (map_width + 2), orientation << 13 | 4);
            const u32 left = draw(size, 2 * side, side, 0) & 0xF0;
            EXPECT_EQ(left | (draw(size, 3 * side - 1, side, 0) & 0x0F), top_corners[orientation]);
        }
    }
}

TEST_F(Graphics, OutsideTheMapIsTransparentUnlessItRepeats) {
    make_stamp(16);
    sub.write16(ram + map, 4);
    const struct {
        u32 priority, size;
        s32 x;
        u32 row;
    } cases[] = {
        {0, 0, 0, 0x12000000}, {1, 0, 0, 0x55555555},   {2, 0, 0, 0x12555555},
        {0, 0, 256, 0},        {0, 1, 256, 0x12000000}, {0, 0, -15, 0x01200000},
    };
    for (const auto& c : cases) {
        sub.write8(sub_regs + 3, c.priority << 3);
        EXPECT_EQ(draw(c.size, c.x, 0, 15), c.row);
    }
}

TEST_F(Graphics, ItTakesItsTimeAndThenInterrupts) {
    start_idle_sub(0x02);
    start(0, 256, 64);
    int lines = 1;
    for (; sub.read16(sub_regs + 0x58) & 0x8000; ++lines) gfx_cd_update();
    EXPECT_NEAR(lines, 64 / 0.625, 1);
    EXPECT_EQ(sub.irql, 1);
}

TEST_F(Graphics, AnImageOfNoLinesIsDoneBeforeALineIsCounted) {
    start_idle_sub(0x02);
    start(0, 256, 0);
    EXPECT_FALSE(gfx_cd_busy());
    EXPECT_EQ(sub.irql, 1);
    EXPECT_EQ(mcd.rot_comp.line_accumulator, 0xA000U); // one line period, as the start left it
}

TEST_F(Graphics, ASizeWrittenWhileBusyLeavesTheChipBusy) {
    start_idle_sub(0x02);
    start(0, 256, 64);
    sub.write8(sub_regs + 0x59, 0x01);
    EXPECT_EQ(sub.read16(sub_regs + 0x58), 0x8001U);
    run(3);
    EXPECT_FALSE(gfx_cd_busy());
    EXPECT_EQ(sub.read16(sub_regs + 0x64), 0U);
    EXPECT_EQ(std::pair(sub.dreg(7), sub.dreg(6)), std::pair(1U, 1U));
}

TEST_F(Graphics, NoAddressLeadsOutOfWordRam) {
    mcd.word_ram.words.fill(0xFFFF);
    for (u32 reg = 0x58; reg < 0x68; reg += 2) sub.write16(sub_regs + reg, 0xFFFF);
    run(3);
    EXPECT_FALSE(gfx_cd_busy());
    EXPECT_EQ(std::count(mcd.word_ram.words.begin() + 0x20000, mcd.word_ram.words.end(), 0xFFFF), 0x10000);
}

TEST_F(Graphics, TheLargestImageIsDrawnWhole) {
    // Stamps 1 and 2 of 16 by 16, in a checkerboard across the large map, each pixel of its own colour.
    const auto colour = [](u32 stamp, u32 x, u32 y) { return (x + 2 * y + stamp) % 15 + 1; };
    for (u32 stamp = 1; stamp <= 2; ++stamp) {
        for (u32 y = 0; y < 16; ++y) {
            for (u32 x = 0; x < 16; x += 2) {
                const u32 byte = stamp * 128 + x / 8 * 64 + y * 4 + x % 8 / 2;
                sub.write8(ram + byte, colour(stamp, x, y) << 4 | colour(stamp, x + 1, y));
            }
        }
    }
    for (u32 row = 0; row < 16; ++row) {
        for (u32 column = 0; column < 32; ++column)
            sub.write16(ram + map + 2 * (row * 256 + column), 1 + (row + column) % 2);
    }
    for (u32 line = 0; line < 255; ++line) { // along each line of the map, one pixel a step
        sub.write32(ram + 0x1000 + 8 * line, make_long(0, line * 8));
        sub.write32(ram + 0x1004 + 8 * line, make_long(1 << 11, 0));
    }

    // Draws 511 by 255 into 0x10000, `lines` lines an operation, waiting for each to end.
    for (const u16 lines : {255, 1}) {
        for (u32 i = 0; i < 0x10000; i += 4) sub.write32(ram + 0x10000 + i, 0);
        start_sub({
            0x41F9, 0x00FF, 0x8058,         // LEA $FF8058,A0
            0x30BC, 0x0004,                 // MOVE.W #4,(A0): small stamps, the large map
            0x317C, 0x001F, 0x0004,         // MOVE.W #31,4(A0): cells down a column
            0x317C, 0x01FF, 0x000A,         // MOVE.W #511,10(A0)
            0x7000,                         // MOVEQ #0,D0: the operation's first line
            0x3200, 0x0241, 0x00F8,         // MOVE.W D0,D1; ANDI.W #$F8,D1
            0x0641, 0x4000, 0x3141, 0x0006, // ADDI.W #$4000,D1; MOVE.W D1,6(A0): the image from its cell row
            0x3200, 0x0241, 0x0007, 0xE749, // MOVE.W D0,D1; ANDI.W #7,D1; LSL.W #3,D1
            0x3141, 0x0008,                 // MOVE.W D1,8(A0): and the line in it
            0x317C, lines,  0x000C,         // MOVE.W #lines,12(A0)
            0x3200, 0xD241,                 // MOVE.W D0,D1; ADD.W D1,D1
            0x0641, 0x0400, 0x3141, 0x000E, // ADDI.W #$400,D1; MOVE.W D1,14(A0): a start, by the line's path
            0x4A50, 0x6BFC,                 // TST.W (A0); BMI back
            0x0640, lines,                  // ADDI.W #lines,D0
            0x0C40, 0x00FF, 0x65C6,         // CMPI.W #255,D0; BCS to the next operation
            0x60FE,
        });
        run(3);
        ASSERT_EQ(sub.dreg(0), 255U) << lines;
        u32 wrong = 0;
        for (u32 y = 0; y < 255; ++y) {
            for (u32 x = 0; x < 511; ++x) {
                const u32 cell = x / 8 * 32 + y / 8;
                const u32 pixels = sub.read8(ram + 0x10000 + cell * 32 + y % 8 * 4 + x % 8 / 2);
                const u32 drawn = x % 2 ? pixels & 0xF : pixels >> 4;
                wrong += drawn != colour(1 + (x / 16 + y / 16) % 2, x % 16, y % 16);
            }
        }
        EXPECT_EQ(wrong, 0U) << lines;
    }
}

// At its fastest the chip draws 258 pixels a scanline, in a frame of 312 lines.
constexpr u32 pixels_a_frame = 2 * 258 * 312;

TEST_F(Graphics, AFrameHoldsTwiceWhatTheChipCanDrawInIt) {
    make_stamp(16);
    sub.write16(ram + map, 4);
    const Bytes state = save();
    const std::function<void()> renewals[] = {[] {}, [&] { run(1); }, [] { core_reset(Reset::soft); },
                                              [&] { load(state); }};
    for (const auto& renew : renewals) {
        renew();
        EXPECT_EQ(images_stored(pixels_a_frame), pixels_a_frame / 8);
    }
}

TEST_F(Graphics, BeyondItsAllowanceTheChipStillTakesItsTime) {
    start_idle_sub(0x02);
    make_stamp(16);
    sub.write16(ram + map, 4);
    images_stored(pixels_a_frame);
    for (u32 line = 0; line < 8; ++line) {
        sub.write32(ram + trace + 8 * line, 0);
        sub.write32(ram + trace + 8 * line + 4, make_long(15 << 11, 0));
        sub.write32(ram + image + 4 * line, 0x55555555);
    }
    start(0, 8, 8); // its first four lines at once, beyond the frame's allowance
    EXPECT_TRUE(gfx_cd_busy());
    run(1); // the last four at the end of the next frame's first line
    EXPECT_FALSE(gfx_cd_busy());
    EXPECT_EQ(sub.dreg(6), 1U);
    for (u32 line = 0; line < 8; ++line)
        EXPECT_EQ(sub.read32(ram + image + 4 * line), line < 4 ? 0x55555555U : 0x12000000U) << line;
}

using Controller = MegaCd;

TEST_F(Controller, AResetClearsTheBufferOnlyWhenItMayHoldSomething) {
    const auto write_controller = [&](u32 reg, u8 value) {
        sub.write8(sub_regs + 5, reg);
        sub.write8(sub_regs + 7, value);
    };
    const auto decode_a_sector = [&] {
        ASSERT_EQ(cdimg_insert(folder.with("game.iso", Bytes(data_sector_size, 'x')).c_str(), false), 0);
        mcd.s68k_regs[mcd_reg_drive_flags] = drive_on_data_track;
        write_controller(10, 0x84); // decoding, into the buffer
        cdimg_read_sector();
        EXPECT_EQ(mcd.cdc.Buffer[raw_sector_size + 4], 'x');
    };
    const auto put_behind_its_back = [] { mcd.cdc.Buffer[0x1234] = 1; };
    const struct {
        std::function<void()> write;
        bool cleared;
    } cases[] = {
        {decode_a_sector, true},
        {[&] {
             put_behind_its_back();
             load(save());
         },
         true},
        {put_behind_its_back, false}, // nothing that the machine does has written it since its last reset
    };
    for (const auto& c : cases) {
        insert(Image::mega_cd());
        c.write();
        write_controller(15, 0);
        const auto zeros = std::count(mcd.cdc.Buffer.begin(), mcd.cdc.Buffer.end(), 0);
        EXPECT_EQ(zeros == std::ssize(mcd.cdc.Buffer), c.cleared);
        EXPECT_EQ(mcd.cdc.WA, 2 * raw_sector_size); // the registers are reset whatever the buffer holds
    }
    cdimg_eject();
}

using Pcm = MegaCd;

TEST_F(Pcm, AChannelPlaysToItsMarkerAndLoops) {
    const struct {
        u32 step, loop;
        std::vector<s32> samples;
    } cases[] = {
        {1, 1, {1, 127, -1, 0, 127, -1}},
        {3, 1, {1, 0, 127, 127, 127, 127}}, // a marker that is jumped over, or landed on, still counts
        {1, 4, {1, 127, -1, 0, 0, 0}},      // a loop that starts with one is silence
    };
    for (const auto& c : cases) {
        insert(Image::mega_cd());
        pcm_set_rate(32563);
        u32 address = 0xFF2001 + 2 * 0x100;
        for (const u8 byte : {0x01, 0x7F, 0x81, 0x80, 0xFF})
            sub.write8(std::exchange(address, address + 2), byte);
        const std::pair<u32, u32> writes[] = {{7, 0xC2},   {0, 0x40}, {1, 0x31}, {3, c.step * 8},
                                              {4, c.loop}, {5, 1},    {6, 1},    {8, 0xFB}};
        for (const auto& [reg, value] : writes) sub.write8(0xFF0001 + 2 * reg, value);
        EXPECT_EQ(sub.read8(0xFF002B), 1U); // channel 2's page

        std::array<s32, 12> mix{};
        pcm_mix(mix.data(), 6, true);
        for (size_t i = 0; i < 6; ++i)
            EXPECT_EQ(std::pair(mix[2 * i], mix[2 * i + 1]), std::pair(c.samples[i], 3 * c.samples[i]));
    }
}

} // namespace
