// What the single-instruction vectors leave out.
#include "common/bits.h"
#include "common/memory.h"
#include "cpu/m68k/optable.h"
#include "tests/support/fixture.h"
#include "video/vdp.h"

namespace {

Memory<u16, 0x10000> memory; // two banks
std::vector<u32> word_writes;
void (*on_word_write)(); // a device that acts on what it is told

u32 read16(u32 address) { return memory[address / 2]; }
u32 read32(u32 address) { return by_address(memory).read_long(address); }

// Vector n leads to 0x1000 + 16n, and everything else is NOPs.
struct M68k : testing::Test {
    static constexpr u32 start = 0x400;
    static constexpr u32 stack = 0x8000;
    static constexpr u32 handler(u32 vector) { return 0x1000 + 16 * vector; }

    m68k_context& cpu = m68k_main_cpu;

    static void boot(m68k_context& context, const std::vector<u16>& code, u16 sr = 0x2700) {
        memory.cells.fill(0x4E71);
        word_writes.clear();
        on_word_write = nullptr;
        for (u32 vector = 0; vector < 64; ++vector)
            by_address(memory).write_long(4 * vector, handler(vector));
        std::copy(code.begin(), code.end(), &memory[start / 2]);

        m68k_power_on(context, nullptr);
        m68k_connect(context,
                     {[](u32 address) -> u32 { return by_address(memory).byte(address); }, read16, read32,
                      [](u32 address, u32 value) { by_address(memory).byte(address) = value; },
                      [](u32 address, u32 value) {
                          memory[word_writes.emplace_back(address) / 2] = value;
                          if (on_word_write) on_word_write();
                      },
                      [](u32 address, u32 value) { by_address(memory).write_long(address, value); }});
        m68k_mirror_bank(context, 0, m68k_bank_count, memory.data());
        m68k_current_cpu = &context;
        context.pc = start;
        context.sr = sr;
        context.areg(7) = sr & m68k_sr_supervisor ? stack : 0x7000;
        context.inactive_sp = sr & m68k_sr_supervisor ? 0x7000 : stack;
    }

    static s32 run(s32 cycles = 1) { return m68k_run(cycles, RunMode::single); }
};

TEST_F(M68k, EachLineHasItsCountOfIllegalOpcodes) {
    m68k_init();
    const int illegal[] = {1108, 1446, 558, 558, 2139, 512, 0, 2048, 840, 328, 0, 328, 648, 328, 688, 0};
    for (u32 line = 0; line < 16; ++line) {
        const m68k_handler* first = &m68k_optable[line << 12];
        EXPECT_EQ(std::count(first, first + 0x1000, m68k::op_illegal), illegal[line]) << line;
    }
}

TEST_F(M68k, ResetLoadsTheVectorsAndKeepsTheConditionCodes) {
    boot(cpu, {}, 0xA01F);
    EXPECT_EQ(m68k_reset(), 0);
    EXPECT_EQ(cpu.sr, 0x271F);
    EXPECT_EQ(cpu.areg(7), handler(0));
    EXPECT_EQ(cpu.pc, handler(1));
}

// A device that resets the processor while it runs gets a refusal, and the program goes on untouched.
TEST_F(M68k, AResetInTheMiddleOfASliceIsRefused) {
    boot(cpu, {0x31C0, 0x3000}); // MOVE.W D0,($3000).W
    cpu.irql = 3;
    static int answer;
    answer = 0;
    on_word_write = [] { answer = m68k_reset(); };
    EXPECT_EQ(run(), 12);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(cpu.pc, start + 4);
    EXPECT_EQ(cpu.areg(7), stack);
    EXPECT_EQ(cpu.inactive_sp, 0x7000U);
    EXPECT_EQ(cpu.irql, 3);
    EXPECT_EQ(cpu.sr, 0x2704);
}

TEST_F(M68k, AnInterruptMustBeAboveTheMaskAndUsesTheSupervisorStack) {
    boot(cpu, {}, 0x0400);
    cpu.irql = 4;
    EXPECT_EQ(run(), 4);
    cpu.irql = 5;
    EXPECT_EQ(run(30), 44);
    EXPECT_EQ(cpu.pc, handler(29));
    EXPECT_EQ(cpu.sr, 0x2500);
    EXPECT_EQ(cpu.irql, 0);
    EXPECT_EQ(cpu.inactive_sp, 0x7000U);
    EXPECT_EQ(read16(stack - 6), 0x0400U);
    EXPECT_EQ(read32(stack - 4), start + 2);
}

TEST_F(M68k, UnmaskingTakesTheInterruptAtOnceAndTheSliceGoesOn) {
    boot(cpu, {0x027C, 0xF8FF}); // ANDI #$F8FF,SR
    cpu.irql = 4;
    EXPECT_EQ(run(20 + 44 + 8), 72);
    EXPECT_EQ(read32(stack - 4), start + 4);
    EXPECT_EQ(cpu.pc, handler(28) + 4);
}

TEST_F(M68k, ATracedInstructionIsChargedItsCost) {
    boot(cpu, {0xC0C0}, 0xA700); // MULU D0,D0
    EXPECT_EQ(run(54 + 34 + 4), 92);
    EXPECT_EQ(cpu.pc, handler(9) + 2);
    EXPECT_EQ(read32(stack - 4), start + 2);
    EXPECT_FALSE(cpu.sr & m68k_sr_trace);
}

TEST_F(M68k, StopSleepsUntilAnInterrupt) {
    boot(cpu, {0x4E72, 0x2300});
    EXPECT_EQ(run(100), 104);
    cpu.irql = 3;
    EXPECT_EQ(run(100), 100);
    EXPECT_EQ(cpu.pc, start + 4);
    cpu.irql = 4;
    run();
    EXPECT_EQ(cpu.pc, handler(28));
}

// The trace is armed before STOP runs, so it is taken after it, with the SR that STOP loaded. The trace
// exception wakes the processor like any other: its handler runs on, in this slice and in the next.
TEST_F(M68k, ATracedStopGoesOnIntoTheTraceHandler) {
    boot(cpu, {0x4E72, 0x2300}, 0xA700); // STOP #$2300
    EXPECT_EQ(run(100), 4 + 34 + 16 * 4);
    EXPECT_EQ(read16(stack - 6), 0x2300U);
    EXPECT_EQ(read32(stack - 4), start + 4);
    EXPECT_EQ(cpu.sr, 0x2300);
    EXPECT_EQ(cpu.pc, handler(9) + 16 * 2);
    EXPECT_EQ(run(8), 8);
    EXPECT_EQ(cpu.pc, handler(9) + 18 * 2);
}

// The address error and the trace leave a mark in the state bits, which RTE wipes.
TEST_F(M68k, ReturningFromAnExceptionForgetsWhatItRecorded) {
    const struct {
        std::vector<u16> code;
        u16 sr;
        u32 vector;
        std::vector<u16> handler_code; // ending in RTE
        s32 cycles;                    // to the handler, and no further
        s32 handler_cycles;
        u16 mark;
        u32 returns_to;
    } cases[] = {
        // JMP to an odd address; the handler drops the long frame's extra words with ADDQ.L #8,A7
        {{0x4EF9, 0x0012, 0x3457}, 0x2700, 3, {0x508F, 0x4E73}, 1000, 28, m68k_state_address_error, 6},
        // a traced NOP
        {{0x4E71}, 0xA700, 9, {0x4E73}, 4 + 34, 20, m68k_state_trace_taken, 2},
    };
    for (const auto& c : cases) {
        boot(cpu, c.code, c.sr);
        std::copy(c.handler_code.begin(), c.handler_code.end(), &memory[handler(c.vector) / 2]);
        run(c.cycles);
        EXPECT_EQ(cpu.pc, handler(c.vector));
        EXPECT_EQ(cpu.state_bits, c.mark);
        run(c.handler_cycles);
        EXPECT_EQ(cpu.pc, start + c.returns_to);
        EXPECT_EQ(cpu.state_bits, 0);
    }
}

// RTE forgets a trace armed for it along with the rest of what exceptions recorded. The program that it
// returns to runs on untraced; or, when the SR that it pops sets T, that T arms a trace at the next slice, so
// the first instruction there runs before the trace exception, which stacks the address after it.
TEST_F(M68k, ATracedReturnFromExceptionTakesNoTraceOfItsOwn) {
    constexpr u32 back = 0x600;
    const auto boot_traced_rte = [&](u16 popped_sr) {
        boot(cpu, {0x4E73}, 0xA700); // RTE
        memory[stack / 2] = popped_sr;
        by_address(memory).write_long(stack + 2, back);
    };

    boot_traced_rte(0x2700);
    EXPECT_EQ(run(20 + 4 * 4), 20 + 4 * 4);
    EXPECT_EQ(cpu.pc, back + 4 * 2);
    EXPECT_EQ(cpu.areg(7), stack + 6);
    EXPECT_EQ(cpu.state_bits, 0);

    boot_traced_rte(0xA700);
    EXPECT_EQ(run(100), 20);
    EXPECT_EQ(cpu.pc, back);
    EXPECT_EQ(cpu.state_bits, 0);
    EXPECT_EQ(run(4 + 34), 4 + 34);
    EXPECT_EQ(cpu.pc, handler(9));
    EXPECT_EQ(read32(stack + 2), back + 2);
}

TEST_F(M68k, ExceptionsHaveTheirVectorCostAndReturnAddress) {
    const struct {
        std::vector<u16> code;
        u16 sr;
        u32 vector;
        s32 cycles;
        u32 returns_to;
    } cases[] = {
        {{0x4AFC}, 0x2700, 4, 34, 0},          // ILLEGAL
        {{0x80FC, 0}, 0x2700, 5, 144 + 38, 4}, // DIVU #0,D0
        {{0x4E76}, 0x2702, 7, 38, 2},          // TRAPV
        {{0x4E72, 0x2700}, 0x0000, 8, 38, 0},  // STOP in user mode
    };
    for (const auto& c : cases) {
        boot(cpu, c.code, c.sr);
        EXPECT_EQ(run(), c.cycles);
        EXPECT_EQ(cpu.pc, handler(c.vector));
        EXPECT_EQ(read16(stack - 6), c.sr);
        EXPECT_EQ(read32(stack - 4), start + c.returns_to);
    }
}

TEST_F(M68k, AnOddJumpStacksTheLongFrameAndEndsTheSlice) {
    for (const auto& [sr, status] : {std::pair{0x2704, 0x16U}, {0x0004, 0x12U}}) {
        boot(cpu, {0x4ED0}, sr); // JMP (A0)
        cpu.areg(0) = 0x123457;
        EXPECT_EQ(run(1000), 1000);
        EXPECT_EQ(cpu.pc, handler(3));
        EXPECT_EQ(cpu.areg(7), stack - 14);
        EXPECT_EQ(read16(stack - 14), status);
        EXPECT_EQ(read32(stack - 12), 0x123457U);
        EXPECT_EQ(read32(stack - 8), make_long(0x4ED0, sr));
        EXPECT_EQ(read32(stack - 4), start + 2);
    }
}

TEST_F(M68k, FetchGoesOnInTheNextBankAlsoFromAnOddAddress) {
    boot(cpu, {0x4E73}); // RTE
    memory[stack / 2] = 0x2700;
    by_address(memory).write_long(stack + 2, 0xFFFF);
    memory[0xFFFE / 2] = 0x303C; // MOVE.W #,D0
    memory[0] = 0x1234;          // which bank 1 mirrors
    run(20 + 8);
    EXPECT_EQ(cpu.dreg(0), 0x1234U);
    EXPECT_EQ(cpu.pc, 0x10003U);
}

TEST_F(M68k, TasWritesBackOnlyOnTheSubCpu) {
    for (const auto& [context, left] : {std::pair{&m68k_main_cpu, 0x4E71U}, {&m68k_sub_cpu, 0xCE71U}}) {
        boot(*context, {0x4AF8, 0x3000});
        EXPECT_EQ(run(), 22);
        EXPECT_EQ(read16(0x3000), left);
    }
}

// Like any other overflow: V set, and the register, N, Z and C as they were.
TEST_F(M68k, TheMostNegativeLongByMinusOneOverflows) {
    for (const u16 sr : {0x2700, 0x270D}) {
        boot(cpu, {0x81FC, 0xFFFF}, sr); // DIVS #-1,D0
        cpu.dreg(0) = 0x80000000;
        EXPECT_EQ(run(), 162);
        EXPECT_EQ(cpu.dreg(0), 0x80000000U);
        EXPECT_EQ(cpu.sr, sr | 0x02);
    }
}

TEST_F(M68k, DigitsAboveNineAreCorrectedLikeAnyOthers) {
    const struct {
        u16 opcode;
        u32 d0, d1, result;
        bool carry;
    } cases[] = {
        {0x8101, 0x0F, 0x00, 0x09, false}, {0x8101, 0xA0, 0x00, 0x40, true}, // SBCD D1,D0
        {0xC101, 0x0F, 0x00, 0x15, false}, {0xC101, 0xFF, 0xFF, 0x64, true}, // ABCD D1,D0
        {0x4800, 0x0B, 0x00, 0x8F, true},                                    // NBCD D0
    };
    for (const auto& c : cases) {
        boot(cpu, {c.opcode});
        cpu.dreg(0) = c.d0;
        cpu.dreg(1) = c.d1;
        run();
        EXPECT_EQ(cpu.dreg(0), c.result);
        EXPECT_EQ(bit(cpu.sr, 0), c.carry);
    }
}

TEST_F(M68k, ALongGoesDownwardsThroughAPredecrement) {
    boot(cpu, {0x2F00}); // MOVE.L D0,-(A7)
    run();
    EXPECT_EQ(word_writes, (std::vector<u32>{stack - 2, stack - 4}));
}

// The VDP takes the first word of a pair as the start of a command unless it is a register write. Sent low
// word first, $40C08704 sets register 7 and then starts a write to VRAM at $C0; high word first, it would
// make the write and leave register 7 alone. LINK A7 sends the stack pointer itself: $40C08704 is the
// control port too, as the VDP decodes neither the bits above 23 nor bits 8 to 15.
struct M68kOnTheConsole : Console {};

TEST_F(M68kOnTheConsole, ALongReachesTheVdpLowWordFirstThroughAPredecrement) {
    const std::vector<u16> finish = {0x33FC, 0x0000, 0x00C0, 0x0004, // MOVE.W #0,($C00004)
                                     0x33FC, 0x1234, 0x00C0, 0x0000, // MOVE.W #$1234,($C00000)
                                     0x60FE};                        // BRA.S *
    const struct {
        const char* instruction;
        std::vector<u16> code;
    } sends[] = {
        {"MOVE.L D0,-(A0)", {0x203C, 0x40C0, 0x8704, 0x41F9, 0x00C0, 0x0008, 0x2100}},
        {"MOVEM.L D0,-(A0)", {0x203C, 0x40C0, 0x8704, 0x41F9, 0x00C0, 0x0008, 0x48E0, 0x8000}},
        {"LINK A7,#0", {0x2E7C, 0x40C0, 0x8708, 0x4E57, 0x0000}},
    };
    for (const auto& [instruction, code] : sends) {
        SCOPED_TRACE(instruction);
        std::vector<u16> program = code;
        program.insert(program.end(), finish.begin(), finish.end());
        insert(Image{}.program(program));
        run(1);
        EXPECT_EQ(vdp_backdrop(), 4);
        EXPECT_EQ(Nalo.vram[0xC0 / 2], 0x1234);
    }
}

TEST_F(M68k, InLockStepTheTwoTakeTurnsUpToTheirAims) {
    const std::vector<u16> mark = {0x3080, 0x60FC}; // MOVE.W D0,(A0); BRA.S back: 18 cycles a turn
    boot(m68k_sub_cpu, mark);
    boot(m68k_main_cpu, mark);
    m68k_main_cpu.areg(0) = 0x3000;
    m68k_sub_cpu.areg(0) = 0x4000;
    m68k_cycles_done = s68k_cycles_done = 0;
    m68k_cycles_aim = 488;
    s68k_cycles_aim = 793;
    m68k_run(0, RunMode::lock_step);

    EXPECT_EQ(m68k_cycles_done, 27 * 18 + 8);
    EXPECT_EQ(s68k_cycles_done, 44 * 18 + 8);
    EXPECT_EQ(std::unique(word_writes.begin(), word_writes.end()) - word_writes.begin(), 2 * 20);
}

} // namespace
