#include "core/frame.h"
#include "core/pads.h"
#include "core/processors.h"
#include "sound/driver.h"
#include "tests/support/fixture.h"

namespace {

// The program counts horizontal interrupts in D4 and vertical ones in D6, and otherwise only waits.
struct Frame : Console {
    void start(const char* region = "U", const std::vector<u16>& loop = {0x60FE},
               const std::vector<u16>& horizontal = {0x5284, 0x4E73},
               const std::vector<u16>& vertical = {0x5286, 0x4E73}) {
        insert(Image{}
                   .text(0x1F0, region)
                   .words(0x70, {0, 0x300, 0, 0, 0, 0x310})
                   .words(0x300, horizontal)
                   .words(0x310, vertical)
                   .program({0x46FC, 0x2000})
                   .words(0x204, loop));
    }
};

TEST_F(Frame, TheHorizontalInterruptComesEveryRegister10PlusOneLines) {
    for (const auto& [interval, count] : {std::pair{0, 225U}, {1, 112U}, {99, 2U}, {224, 1U}, {225, 0U}}) {
        start();
        set_register(0, 0x14);
        set_register(1, 0x24);
        set_register(10, interval);
        run(1);
        EXPECT_EQ(m68k_main_cpu.dreg(4), count);
        EXPECT_EQ(m68k_main_cpu.dreg(6), 1U);
    }
}

// Within a line the picture comes first and the 68000 after it, so a colour that the horizontal interrupt
// sets shows from the next line on.
TEST_F(Frame, ALineIsDrawnBeforeItsInterruptRuns) {
    start("U",
          {0x2A7C, 0x00C0, 0x0004, // MOVEA.L #$C00004,A5
           0x2C7C, 0x00C0, 0x0000, // MOVEA.L #$C00000,A6
           0x2A3C, 0xC000, 0x0000, // MOVE.L #$C0000000,D5: a write of colour 0, the background
           0x60FE},
          {0x5244,                 // ADDQ.W #1,D4
           0x3004, 0x0240, 0x0001, // MOVE.W D4,D0; ANDI.W #1,D0
           0xC0FC, 0x000E,         // MULU #$000E,D0: red on every other interrupt, else black
           0x2A85, 0x3C80, 0x4E73});
    set_register(0, 0x14);
    set_register(1, 0x44);
    set_register(10, 0);
    run(1);
    ASSERT_EQ(m68k_main_cpu.dreg(4), 225U);
    std::vector<u16> column;
    std::vector<u16> expected;
    for (int y = 0; y < 224; ++y) {
        column.push_back(pixel(160, y));
        expected.push_back(y % 2 ? 0xE000 : 0);
    }
    EXPECT_EQ(column, expected);
}

// A line's DAC samples are taken as the line begins, before the 68000 runs in it, so what the horizontal
// interrupt of a line writes is heard from the next line on. The first line of the blanking is the exception:
// its samples wait for the 68 cycles before the vertical interrupt, in which its horizontal one is taken. The
// handler writes its count of the frame's lines, which the vertical interrupt sets back to 0.
TEST_F(Frame, ALinesSoundIsTakenBeforeThe68000RunsInIt) {
    start("U", {0x60FE},
          {0x5204,                 // ADDQ.B #1,D4
           0x13C4, 0x00A0, 0x4001, // MOVE.B D4,$A04001: the DAC's data
           0x4E73},
          {0x7800, 0x4E73}); // MOVEQ #0,D4
    clear_bits(emu_options, emu_opt_stereo);
    sound_rerate(false);
    set_register(0, 0x14);
    set_register(1, 0x64);
    set_register(10, 0);
    write_fm(0x2B, 0x80);
    write_fm(0x2A, 0x80); // and the address stays at the DAC's data
    run(2);
    // Where lines 93 and 224 put their samples in the frame's, which begin with line 225 of the frame before.
    const struct { int line, first, count, heard; } cases[] = {{93, 365, 3, 93}, {224, 733, 2, 225}};
    for (const auto& c : cases) {
        for (int i = c.first; i < c.first + c.count; ++i)
            EXPECT_EQ(sound.at(i), (c.heard - 128) * 64) << c.line;
    }
}

// The status shows the vertical blanking 68 cycles before the interrupt comes: room for one to three rounds
// of a 24-cycle loop after a poll of 28 cycles has seen it.
TEST_F(Frame, TheBlankingShowsBeforeTheVerticalInterruptComes) {
    start("U", {0x41F9, 0x00C0, 0x0004,         // LEA $C00004,A0
                0x3010, 0x0800, 0x0003, 0x67F8, // MOVE.W (A0),D0; BTST #3,D0; BEQ back: wait for the blanking
                0x2406,                         // MOVE.L D6,D2
                0x5281, 0xB486, 0x67FA,         // ADDQ.L #1,D1; CMP.L D6,D2; BEQ back: until the interrupt
                0x60FE});
    set_register(1, 0x64);
    run(1);
    ASSERT_EQ(m68k_main_cpu.dreg(6), 1U);
    EXPECT_GE(m68k_main_cpu.dreg(1), 1U);
    EXPECT_LE(m68k_main_cpu.dreg(1), 3U);
}

// The pad forgets its count of TH's pulses once its data register has been left alone for more than 25
// lines. The program counts lines by their horizontal interrupts.
TEST_F(Frame, ASixButtonPadLeftAloneFor26LinesStartsAfresh) {
    for (const auto& [lines, read] : {std::pair<u16, u32>{26, 0x7B}, {27, 0x7F}}) {
        start("U", {0x41F9, 0x00A1, 0x0003,         // LEA $A10003,A0: pad 1's data
                    0x117C, 0x0040, 0x0006,         // MOVE.B #$40,6(A0): TH an output
                    0x2204, 0xB284, 0x67FC,         // wait for the start of a line
                    0x10BC, 0x0040, 0x10BC, 0x0000, // two pulses of TH
                    0x10BC, 0x0040, 0x10BC, 0x0000, //
                    0x2204, 0x0681, 0,      lines,  // MOVE.L D4,D1; ADDI.L #lines,D1
                    0xB284, 0x66FC,                 // wait for as many line starts
                    0x10BC, 0x0040, 0x1E10,         // the third pulse; MOVE.B (A0),D7
                    0x60FE});
        set_register(0, 0x14);
        set_register(10, 0);
        run(1, pad_x); // which shows, or the pad is read as one of three buttons
        EXPECT_EQ(low_byte(m68k_main_cpu.dreg(7)), read) << lines;
    }
}

TEST_F(Frame, BothDriversGiveEachProcessorItsTime) {
    const struct {
        const char* region;
        u32 mode;
        bool by_lines;
        s32 m68k, z80;
    } cases[] = {
        {"U", 0x24, true, 127856, 59674},  {"E", 0x24, true, 152256, 71027},
        {"E", 0x2C, true, 152256, 71027},  {"U", 0x24, false, 127856, 59736},
        {"E", 0x24, false, 146184, 71136}, {"E", 0x2C, false, 152256, 71136},
    };
    for (const auto& c : cases) {
        start(c.region, {0x5280, 0x60FC}); // counts in D0
        assign_bits(emu_options, emu_opt_accurate, c.by_lines);
        set_register(1, c.mode);
        start_z80({0x03, 0x18, 0xFD}); // counts in BC, in 18 cycles
        run(1);
        EXPECT_EQ(m68k_cycles_aim, c.m68k);
        EXPECT_NEAR(m68k_main_cpu.dreg(0) * 18, c.m68k, 150);
        EXPECT_NEAR(z80_cpu.bc * 18, c.z80,
                    c.by_lines ? 18 : c.z80 / 25); // blocks drop each line's overshoot
        EXPECT_EQ(m68k_main_cpu.dreg(6), 1U);
        EXPECT_EQ(sound.size(), Nalo.m.pal ? 2U * 882 : 2U * 735);
    }
}

// In 30-row mode line 224 still shows a picture, and its sound is handed over before its slice.
TEST_F(Frame, TheSoundOfAFrameIsHandedOverOnceAtLine224) {
    static std::vector<std::pair<s16, s32>> handed; // where the frame was
    const struct {
        const char* region;
        u32 mode;
        s32 aim;
    } cases[] = {
        {"U", 0x24, 148 + 224 * 488 + 68}, {"E", 0x24, 148 + 224 * 488 + 68}, {"E", 0x2C, 148 + 224 * 488}};
    for (const auto& c : cases) {
        start(c.region);
        set_register(1, c.mode);
        handed.clear();
        sound_write_hook = [](s32) { handed.emplace_back(Nalo.m.scanline, m68k_cycles_aim); };
        run(1);
        EXPECT_EQ(handed, (std::vector{std::pair<s16, s32>{224, c.aim}})) << c.region << c.mode;
    }
}

TEST_F(Frame, TheBlockDriverLeavesAWaitingProgramAlone) {
    start();
    clear_bits(emu_options, emu_opt_accurate | emu_opt_fm);
    set_register(1, 0x24);
    run(2);
    EXPECT_EQ(m68k_cycles_aim, 16 * 6841 + 72 + 9164); // the second block of the blanking is not even counted
    EXPECT_EQ(m68k_main_cpu.dreg(6), 2U);
    EXPECT_EQ(sound.size(), 2U * 2 * 735);
}

TEST_F(Frame, EnablingAMaskedInterruptOverAndOverStillEndsIt) {
    insert(Image{}.program({0x41F9, 0xC0, 4, 0x303C, 0x8124, 0x3080, 0x60FC})); // MOVE.W D0,(A0) for ever
    run(3);
    EXPECT_EQ(m68k_main_cpu.irql, 6);
}

TEST_F(Frame, AZ80ThatKeepsTheVdpStallingCannotOverflowTheClock) {
    clear_bits(emu_options, emu_opt_accurate);
    start_dma(0, 0, 1, 0);
    Nalo.m.z80_bank = 0xC00000 >> 15;
    start_z80({0x3E, 0xC0, 0x32, 0x04, 0x80, 0x18, 0xFB}); // C0C0 twice is a command with DMA
    run(30);
    EXPECT_LE(m68k_cycles_done, 2 * longest_stall);
}

// probe.s says what each word is.
TEST_F(Frame, RealCodeFindsWhatGamesRelyOn) {
    insert("probe");
    run(14, pad_left | pad_start | pad_b | pad_z);
    const auto finding = [](u32 number) { return read16(0xFF0000 + 2 * number); };
    EXPECT_EQ(finding(0), 224U);
    EXPECT_NEAR(finding(1), 225, 1);
    EXPECT_NEAR(finding(2), 1020.0 / 102 + 2, 1); // with the two lines of the code around it
    EXPECT_NEAR(finding(3), 1020.0 / 24 + 2, 1);
    EXPECT_GT(finding(4), 150U);
    EXPECT_EQ(finding(5), 0x33U);
    EXPECT_EQ(finding(6), pad_left | pad_start | pad_b | pad_z);
}

} // namespace
