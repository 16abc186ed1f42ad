// The graphics chip and the PCM chip.
#include "mcd/graphics.h"
#include "mcd/pcm.h"
#include "tests/mcd/fixture.h"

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
