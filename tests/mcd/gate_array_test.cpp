#include "mcd/sub_cpu.h"
#include "tests/mcd/fixture.h"

namespace {

using GateArray = MegaCd;

TEST_F(GateArray, PrgRamIsInTheMainCpusWindowOnlyWhileTheSubCpuIsHeld) {
    write8(main_regs + 3, 0x80);
    write16(0x020010, 0x1234);
    EXPECT_EQ(sub.read16(0x040010), 0x1234U);
    write8(main_regs + 1, 1);
    write16(0x020010, 0x5678);
    EXPECT_EQ(read16(0x020010), 0U);
    write8(main_regs + 1, 3);
    EXPECT_EQ(read16(0x020010), 0x1234U);

    write8(main_regs + 2, 1); // protects the first 256 bytes
    sub.write16(0xFE, 1);
    sub.write16(0x100, 2);
    EXPECT_EQ(sub.read32(0xFE), 2U);
}

TEST_F(GateArray, EachSideWritesOnlyItsOwnRegisters) {
    write16(main_regs + 0x0E, 0x1234);
    sub.write16(sub_regs + 0x0E, 0x5678);
    EXPECT_EQ(read16(main_regs + 0x0E), 0x1278U);
    write8(main_regs + 0x0F, 0x81); // the other side's flag lands in one's own, rotated
    sub.write8(sub_regs + 0x0E, 0x03);
    EXPECT_EQ(sub.read16(sub_regs + 0x0E), 0x0381U);

    write32(main_regs + 0x1E, 0x11112222);
    sub.write32(sub_regs + 0x1E, 0x33334444);
    EXPECT_EQ(read32(main_regs + 0x1E), 0x11114444U);

    write16(main_regs + 6, 0xFD0C);
    EXPECT_EQ(read32(0x70), 0xFFFFFD0CU);

    sub.write32(sub_regs + 0x4C, 0x00218001);
    EXPECT_EQ(make_long(sub.read16(sub_regs + 0x50), sub.read16(sub_regs + 0x56)), 0x21111112U);
}

TEST_F(GateArray, AHandOverReachesTheSubCpuWhenTheLineEnds) {
    write8(main_regs + 3, DMNA);
    EXPECT_EQ(std::pair(read8(main_regs + 3), sub.read8(sub_regs + 3)), std::pair(u32{DMNA}, u32{RET}));
    run(1);
    const std::pair<u32, u32> sub_writes[] = {
        {0, DMNA}, {RET, RET},         {0, RET}, {mode_1M | RET, mode_1M | RET},
        {0, DMNA}, {mode_1M, mode_1M}, {0, RET},
    };
    for (const auto& [written, mode] : sub_writes) {
        sub.write8(sub_regs + 3, written);
        EXPECT_EQ(read8(main_regs + 3), mode);
    }
}

TEST_F(GateArray, In1MModeEachCpuHasEverySecondWord) {
    write32(0x200000, 0x11112222);
    write32(0x23FFFC, 0x33334444);
    sub.write8(sub_regs + 3, mode_1M);
    EXPECT_EQ(make_long(read16(0x200000), read16(0x21FFFE)), 0x11113333U);
    EXPECT_EQ(make_long(sub.read16(0x0C0000), sub.read16(0x0DFFFE)), 0x22224444U);
    sub.write8(sub_regs + 3, mode_1M | RET);
    EXPECT_EQ(read16(0x200000), 0x2222U);
    EXPECT_EQ(m68k_main_cpu.fetch_map[0x20][0], 0x2222);

    core_reset(Reset::soft); // back to 2M mode, with what it held
    EXPECT_EQ(read32(0x23FFFC), 0x33334444U);
}

TEST_F(GateArray, TheCellViewRunsDownTheColumnsOfEachStrip) {
    sub.write8(sub_regs + 3, mode_1M);
    const struct {
        u32 unit, line, column;
    } cases[] = {
        {1, 1, 0},          {0x100, 0, 1},      {0x4081, 0x101, 1},
        {0x6042, 0x182, 1}, {0x7023, 0x1C3, 1}, {0x7FFF, 0x1FF, 63},
    };
    for (const auto& c : cases) {
        write16(0x220002 + 4 * c.unit, c.unit);
        EXPECT_EQ(read16(0x200002 + 256 * c.line + 4 * c.column), c.unit);
    }
    start_dma(0x220004 + 2, 2, 1, 0); // word RAM answers one word late
    EXPECT_EQ(Nalo.vram[1], 1);
}

TEST_F(GateArray, TheDotViewWritesPixelsByThePriorityMode) {
    for (const auto& [priority, result] : {std::pair{0, 0x0709U}, {1, 0x5509U}, {2, 0x5709U}}) {
        sub.write8(sub_regs + 3, mode_1M | priority << 3);
        sub.write16(0x0C0000, 0x5500);
        sub.write32(0x080000, 0x00070009);
        EXPECT_EQ(sub.read16(0x0C0000), result);
        EXPECT_EQ(sub.read16(0x080002), 0x0009U);
    }
}

TEST_F(GateArray, InterruptsWaitTheirTurn) {
    start_idle_sub(0x24);
    write8(main_regs, 1);
    s68k_interrupt(s68k_irq_drive); // masked, so it is passed over once another has been served
    s68k_interrupt(s68k_irq_controller);
    run(1);
    EXPECT_EQ(std::pair(sub.dreg(7), sub.dreg(6)), std::pair(2U, 2U));
}

TEST_F(GateArray, TimerAndStopwatchCountIn30MicrosecondSteps) {
    start_idle_sub(0x08);
    sub.write8(sub_regs + 0x31, 100);
    run(60);
    EXPECT_NEAR(sub.dreg(7), 1e6 / 30.72 / 100, 1);
    EXPECT_NEAR(read16(main_regs + 0x0C), 1e6 / 30.72, 2);
}

TEST_F(GateArray, APollingSubCpuIsStoppedUntilTheMainCpuAnswers) {
    for (const bool lock_step : {true, false}) {
        insert(Image::mega_cd());
        assign_bits(emu_options, emu_opt_mcd_sync, lock_step);
        start_sub(
            {0x5280, 0x4A38, 0x800E, 0x67F8, 0x7201, 0x60FE}); // counts in D0 while the flag is 0; D1 = 1
        run(2);
        EXPECT_EQ(sub.dreg(0), 18U);
        write8(main_regs + 0x0E, 1);
        run(1);
        EXPECT_EQ(sub.dreg(1), 1U);
    }
}

// The sub CPU's share of a frame: 241 cycles before the first line, 795 a line, 554 after the vertical
// interrupt.
constexpr s32 sub_cycles_a_frame = 241 + 261 * 795 + 554;

TEST_F(GateArray, ASubCpuCountingInItsOwnWordIsNotPolling) {
    // ADDQ #1 to its word or byte, or its flag (20 cycles), ADDQ.W #1,D0 (4), BRA.S back (10)
    const u16 counters[][3] = {{0x5279, 0x00FF, 0x8020}, {0x5239, 0x00FF, 0x802F}, {0x5239, 0x00FF, 0x800F}};
    for (const bool lock_step : {true, false}) {
        for (const auto& counter : counters) {
            insert(Image::mega_cd());
            assign_bits(emu_options, emu_opt_mcd_sync, lock_step);
            start_sub({counter[0], counter[1], counter[2], 0x5240, 0x60F6});
            run(1);
            EXPECT_NEAR(sub.dreg(0), sub_cycles_a_frame / 34.0, 2) << lock_step << ' ' << counter[2];
        }
    }
}

TEST_F(GateArray, AStopEndsOnlyByItsInterrupt) {
    // Reads the memory mode, stops with every interrupt masked, and would then set D1.
    start_sub({0x4A39, 0x00FF, 0x8003, 0x4E72, 0x2700, 0x7201, 0x60FE});
    run(1);
    write8(main_regs + 3, DMNA);
    run(1);
    EXPECT_EQ(read8(main_regs + 3), u32{DMNA}); // the hand-over is done, and the STOP goes on
    EXPECT_EQ(std::pair(sub.dreg(1), sub.pc), std::pair(0U, 0x20AU));

    // Polls the main flag until it is stopped for that; its level-2 interrupt then stops it for good.
    insert(Image::mega_cd());
    start_sub({0x46FC, 0x2000, 0x4A38, 0x800E, 0x67FA, 0x60FE, 0x4E72, 0x2700, 0x7201, 0x60FE});
    sub.write32(0x68, 0x20C);
    sub.write8(sub_regs + 0x33, 0x04);
    run(1);
    write8(main_regs, 1);
    run(1);
    write8(main_regs + 0x0E, 1);
    run(1);
    EXPECT_EQ(std::pair(sub.dreg(1), sub.pc), std::pair(0U, 0x210U));
}

TEST_F(GateArray, WhileTheSubCpuIsHeldTheMainCpuSeesEveryHorizontalBlanking) {
    // Counts in D0 each time the status's H-blank bit comes on.
    const Image counting = Image::mega_cd().program({
        0x41F9, 0x00C0, 0x0004, // LEA $C00004,A0
        0x0828, 0x0002, 0x0001, // BTST #2,1(A0)
        0x67F8,                 // BEQ back
        0x5240,                 // ADDQ.W #1,D0
        0x0828, 0x0002, 0x0001, // BTST #2,1(A0)
        0x66F8,                 // BNE back
        0x60EC,                 // BRA to the first test
    });
    for (const bool lock_step : {true, false}) {
        insert(counting);
        assign_bits(emu_options, emu_opt_mcd_sync, lock_step);
        run(1);
        const u32 before = m68k_main_cpu.dreg(0);
        run(1);
        EXPECT_NEAR(m68k_main_cpu.dreg(0) - before, 262, 1) << lock_step;
    }
}

TEST_F(GateArray, AHeldSubCpuStopsAtOnce) {
    for (const u16 control : {0, 3}) { // held in reset, or its bus taken
        // After a while the main CPU holds the sub CPU, and reads its counter twice, some lines apart.
        insert(Image::mega_cd().program({
            0x323C, 200,     0x51C9, 0xFFFE, // MOVE.W #200,D1; DBF D1,*
            0x13FC, control, 0x00A1, 0x2001, // MOVE.B #control,$A12001
            0x3039, 0x0002,  0x1000,         // MOVE.W $21000,D0
            0x323C, 200,     0x51C9, 0xFFFE, // the same wait
            0x3439, 0x0002,  0x1000,         // MOVE.W $21000,D2
            0x60FE,
        }));
        start_sub({0x5278, 0x1000, 0x60FA}); // ADDQ.W #1,$1000, again and again
        run(1);
        EXPECT_GT(m68k_main_cpu.dreg(0), 0U);
        EXPECT_EQ(m68k_main_cpu.dreg(2), m68k_main_cpu.dreg(0)) << control;
    }
}

// The main CPU takes the sub CPU's bus and gives it back, in a loop of 128 cycles, as a program does that
// writes PRG RAM a few words at a time; the sub CPU counts rounds of 14 cycles in D0. Without the hold the
// main CPU writes 1 both times. The sub CPU makes the share of its rounds that it is free for, in lock-step
// and, where a line begins with the sub CPU held and the main CPU runs it alone, after the main CPU too.
TEST_F(GateArray, AHoldCostsTheSubCpuOnlyTheTimeItIsHeld) {
    const auto sub_rounds = [this](u16 hold, u16 nops, u16 waits) {
        std::vector<u16> code = {
            0x41F9,
            0x00A1,
            0x2001,                          // LEA $A12001,A0
            static_cast<u16>(0x7200 | hold), // MOVEQ #hold,D1
            0x7401,                          // MOVEQ #1,D2
            0x1081,                          // MOVE.B D1,(A0)   8, the sub CPU is held from its start
        };
        code.insert(code.end(), nops, 0x4E71); // NOP            4 each
        const std::vector<u16> rest = {
            0x1082,                           // MOVE.B D2,(A0)   8, let go 8 + 4 * nops cycles later
            static_cast<u16>(0x7600 | waits), // MOVEQ #waits,D3  4
            0x51CB,
            0xFFFE,                              // DBF D3,*         10 * waits + 14
            static_cast<u16>(0x60F2 - 2 * nops), // BRA.S back       10
        };
        code.insert(code.end(), rest.begin(), rest.end());
        insert(Image::mega_cd().program(code));
        start_sub({0x5240, 0x60FC}); // ADDQ.W #1,D0; BRA.S back
        run(1);
        const u32 before = sub.dreg(0);
        run(2);
        return static_cast<double>(low_word(sub.dreg(0) - before));
    };
    const struct {
        u16 nops, waits;
        s32 held;
    } cases[] = {{1, 8, 12}, {11, 4, 52}};
    for (const auto& c : cases) {
        ASSERT_EQ(8 + 4 * c.nops + 8 + 4 + 10 * c.waits + 14 + 10, 128);
        const double unheld = sub_rounds(1, c.nops, c.waits);
        EXPECT_NEAR(unheld, 2 * sub_cycles_a_frame / 14.0, 2);
        EXPECT_NEAR(sub_rounds(3, c.nops, c.waits) / unheld, (128.0 - c.held) / 128, 0.01) << c.held;
    }
}

TEST_F(GateArray, InLockStepAStoppedCpuStillHasItsTimeCounted) {
    const std::vector<u16> stop = {0x4E72, 0x2700, 0x60FA}, loop = {0x60FE};
    for (const bool main_stops : {true, false}) {
        insert(Image::mega_cd().program(main_stops ? stop : loop));
        start_sub(main_stops ? loop : stop);
        run(2);
        const s32 gaps[] = {m68k_cycles_done - m68k_cycles_aim, s68k_cycles_done - s68k_cycles_aim};
        EXPECT_EQ(gaps[main_stops ? 0 : 1], 0) << main_stops; // it ends each step at its target
        EXPECT_LT(gaps[main_stops ? 1 : 0], 10) << main_stops;
        EXPECT_GE(gaps[main_stops ? 1 : 0], 0) << main_stops;
    }
}

TEST_F(GateArray, BothBackupMemoriesOutliveASoftReset) {
    EXPECT_EQ(std::pair(sub.read8(0xFE3F81), sub.read8(0xFE3FE1)), std::pair(0x5FU, u32{'R'}));
    EXPECT_EQ(read16(0x400000), 3U);
    sub.write8(0xFE0001, 0x12);
    write8(0x600001, 0x99);
    EXPECT_EQ(read16(0x600000), 0U);
    write8(0x7FFFFF, 1);
    write8(0x600001, 0x34);

    core_reset(Reset::soft);
    EXPECT_EQ(make_word(sub.read8(0xFE0000), read8(0x600000)), 0x1234);
    core_reset(Reset::hard);
    EXPECT_EQ(make_word(sub.read8(0xFE0000), read8(0x600000)), 0);
}

TEST_F(GateArray, ChangesOfTheMemoryModeBeyondSixteenAFrameHoldTheSubCpu) {
    for (const bool lock_step : {true, false}) {
        for (const u16 pairs : {1, 8, 12}) {
            insert(Image::mega_cd());
            assign_bits(emu_options, emu_opt_mcd_sync, lock_step);
            write32(0x23FFFC, 0x11112222);
            // Changes to 1M mode and back `pairs` times (38 cycles each), then counts in D0 (18 cycles).
            start_sub({
                0x41F9, 0x00FF, 0x8003, // LEA $FF8003,A0
                0x323C, pairs,          // MOVE.W #pairs,D1
                0x10BC, 0x0004,         // MOVE.B #4,(A0)
                0x4210,                 // CLR.B (A0)
                0x5341, 0x66F6,         // SUBQ.W #1,D1; BNE back
                0x5280, 0x60FC,         // ADDQ.L #1,D0; BRA back
            });
            run(1);
            const s32 held = std::max(2 * pairs - 16, 0) * 16 * 795; // 16 lines for each change beyond 16
            const s32 changing = 12 + 8 + 38 * pairs;
            EXPECT_NEAR(sub.dreg(0), (sub_cycles_a_frame - held - changing) / 18.0, 2) << lock_step << pairs;
            EXPECT_EQ(read32(0x23FFFC), 0x11112222U) << lock_step << pairs;
        }
    }
}

TEST_F(GateArray, EachFrameHasSixteenChangesOfTheMemoryModeThatCostNothing) {
    // Each time the main flag changes, changes to 1M mode and back ten times and counts that in D3. The
    // four changes beyond sixteen hold it for 64 lines.
    start_sub({
        0x41F9, 0x00FF, 0x8003, // LEA $FF8003,A0
        0x43F9, 0x00FF, 0x800E, // LEA $FF800E,A1
        0xB411, 0x67FC,         // CMP.B (A1),D2; BEQ back
        0x1411, 0x7209,         // MOVE.B (A1),D2; MOVEQ #9,D1
        0x10BC, 0x0004, 0x4210, // MOVE.B #4,(A0); CLR.B (A0)
        0x51C9, 0xFFF8,         // DBF D1,back
        0x5243, 0x60EA,         // ADDQ.W #1,D3; BRA to the flag
    });
    for (u32 frame = 1; frame <= 3; ++frame) {
        write8(main_regs + 0x0E, frame);
        run(1);
        EXPECT_EQ(sub.dreg(3), frame);
    }
}

} // namespace
