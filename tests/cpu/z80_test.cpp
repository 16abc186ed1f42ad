// What the single-instruction vectors leave out.
#include "common/bits.h"
#include "cpu/z80/z80.h"

#include <gtest/gtest.h>

namespace {

enum : u8 { nop = 0x00, halt = 0x76, ei = 0xFB };

// The 8 KB from 0x0000 shows again at 0x2000. SP starts at 0x2000, so the first push lands at
// 0x1FFE and stacked() can index ram with SP as it is.
struct Z80 : testing::Test {
    z80_ram ram{};
    z80_context cpu{};

    void boot(const std::vector<u8>& code) {
        ram.clear();
        std::copy(code.begin(), code.end(), ram.data());
        z80_init(cpu, ram);
        z80_map_pages(cpu, 0x0000, 0x1FFF, ram.data());
        z80_map_pages(cpu, 0x2000, 0x3FFF, ram.data());
        z80_reset(cpu);
        cpu.sp = 0x2000;
    }

    void pulse() { z80_set_irq_line(cpu, 0, z80_irq_pulse); }
    u16 stacked() { return make_word(ram[cpu.sp + 1], ram[cpu.sp]); }
};

// The interrupt is taken inside the pulse itself, as PC shows before another run. Its cost is
// carried over: a run with a budget of 0 returns the cycles owed and executes nothing. In mode 2,
// I = 0x12 and a bus byte of 0xFF point to 0x12FF, where 0x67 and 0x05 give 0x0567.
TEST_F(Z80, EachModeHasItsEntryAndOwesItsCycles) {
    for (const auto& [mode, entry, owed] : {std::tuple{0, 0x38, 13}, {1, 0x38, 13}, {2, 0x0567, 17}}) {
        boot({ei, nop});
        cpu.im = mode;
        cpu.i_reg = 0x12;
        ram[0x12FF] = 0x67;
        ram[0x1300] = 0x05;
        z80_run(cpu, 8);
        pulse();
        EXPECT_EQ(cpu.pc, entry);
        EXPECT_EQ(stacked(), 2);
        EXPECT_EQ(z80_run(cpu, 0), owed);
        EXPECT_EQ(cpu.pc, entry);
    }
}

TEST_F(Z80, AWaitingPulseIsTakenWhenTheSliceOfTheEiEnds) {
    const struct {
        std::vector<u8> code;
        s32 budget;
        u16 returns_to;
    } cases[] = {
        {{ei}, 4, 2},              // one more instruction runs
        {{ei}, 40, 10},            // not before the budget is spent
        {{ei, ei, ei}, 12, 4},     // a run of them counts as one
        {{ei, halt}, 40, 2},       // but HALT does not wait
        {{ei, 0xED, 0xB0}, 40, 1}, // an LDIR that the slice cuts short begins again after the handler
    };
    // The pulse comes while interrupts are still off, so it has to wait for the EI. With 40
    // cycles, the EI and nine NOPs of 4 cycles run first, hence a return address of 10.
    for (const auto& c : cases) {
        boot(c.code);
        pulse();
        z80_run(cpu, c.budget);
        EXPECT_EQ(cpu.pc, 0x38);
        EXPECT_EQ(stacked(), c.returns_to);
        EXPECT_FALSE(cpu.halted || cpu.iff1 || cpu.irq_state);
    }
}

TEST_F(Z80, HaltSpendsWholeSlicesUntilAnInterrupt) {
    boot({ei, halt});
    EXPECT_EQ(z80_run(cpu, 100), 100);
    EXPECT_EQ(z80_run(cpu, 100), 100);
    // R gains one for every 4 cycles, asleep or not: 200 / 4 = 50.
    EXPECT_EQ(z80_get_reg(cpu, z80_reg_r), 50U);
    pulse();
    EXPECT_FALSE(cpu.halted);
}

TEST_F(Z80, RetnEndsAnNmiAndLetsAWaitingInterruptIn) {
    boot({ei, nop});
    ram[0x66] = 0xED;
    ram[0x67] = 0x45;
    z80_run(cpu, 8);
    z80_set_irq_line(cpu, z80_line_nmi, 0);
    pulse();
    EXPECT_EQ(cpu.pc, 0x66);
    // The 11 cycles owed for the NMI leave 1 of the 12, enough to start RETN and its 14. RETN
    // turns interrupts on again and the waiting pulse is taken at once, but its own cost is not in
    // this sum.
    EXPECT_EQ(z80_run(cpu, 12), 11 + 14);
    EXPECT_EQ(cpu.pc, 0x38);
    EXPECT_EQ(stacked(), 2);
}

TEST_F(Z80, RMovesByAQuarterOfTheCyclesAndKeepsBit7) {
    boot({0x3E, 0xFE, 0xED, 0x4F, nop, nop, 0xED, 0x5F}); // LD A,FEh; LD R,A; 17 cycles after it LD A,R
    z80_run(cpu, 33);
    // The low seven bits go from 0x7E five steps on and wrap to 0x03, and bit 7 of the 0xFE that
    // was loaded stays on top.
    EXPECT_EQ(high_byte(cpu.af), 0x83); // the steps at cycles 12, 16, 20, 24 and 28
}

TEST_F(Z80, LdirStopsWithItsSliceAndGoesOnInTheNext) {
    boot({0xED, 0xB0, 0x55});
    cpu.de = 0x100;
    cpu.bc = 3;
    // Two rounds of 21 cycles overrun the 30, and PC stays on the LDIR. The last round, which does
    // not repeat, costs 16.
    EXPECT_EQ(z80_run(cpu, 30), 42);
    EXPECT_EQ(cpu.pc, 0);
    EXPECT_EQ(z80_run(cpu, 1), 16);
    EXPECT_EQ(ram[0x102], 0x55);
}

TEST_F(Z80, StrayPrefixesAndHolesOnlyTakeTime) {
    boot({0xDD, 0xFD, nop, 0xED, 0x00});
    EXPECT_EQ(z80_run(cpu, 13), 20);
    EXPECT_EQ(cpu.pc, 5);
}

TEST_F(Z80, BlockInputCarriesFromTheByteAndCMinusOne) {
    boot({0xED, 0xA2});
    z80_set_in_cb(cpu, [](u16) -> u8 { return 0xFF; });
    cpu.hl = 0x100;
    cpu.bc = 0x0102;
    z80_run(cpu, 1);
    EXPECT_EQ(low_byte(cpu.af), 0x57); // Z, H, even parity, N and the carry
}

TEST_F(Z80, FetchGoesOnInTheNextPage) {
    boot({0x42});
    ram[0x1FFF] = 0x3E; // LD A,n
    // From 0x1FFF the operand comes from 0x2000, which mirrors ram[0]. From 0x3FFF it comes from
    // 0x4000, where nothing is mapped, and reads as 0xFF.
    for (const auto& [pc, operand] : {std::pair{0x1FFF, 0x42}, {0x3FFF, 0xFF}}) {
        z80_set_reg(cpu, z80_reg_pc, pc);
        z80_run(cpu, 1);
        EXPECT_EQ(high_byte(cpu.af), operand);
    }
}

} // namespace
