/*
 * Assembles short DSP programs as lists of words, runs them inside the emulated console and
 * compares registers, flags and memory with fixed values. The small functions at the top encode
 * single instructions, and `+` joins them. `execute` places such a program at the DSP's word
 * address 0x400, adds a loop and runs it; tests that count cycles or need the 68000's side insert
 * an image themselves. The DSP counts in 16-bit words, so a byte offset in the image is twice the
 * DSP's address.
 */
#include "svp/ssp1601.h"
#include "tests/support/fixture.h"

namespace {

using Code = std::vector<u16>;

Code operator+(Code first, const Code& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The value follows the opcode as a second word, so this takes two words of program where `ld`
// takes one.
Code ldi(u32 reg, u16 value) { return {low_word(0x0800 | reg << 4), value}; }
Code ld(u32 to, u32 from) { return {low_word(to << 4 | from)}; }
Code set_a(u32 value) { return ldi(ssp_a, high_word(value)) + ldi(ssp_al, low_word(value)); }
// The register takes two writes in a row, first the address and then the mode, so the order
// matters.
Code set_pmc(u16 address, u16 mode) { return ldi(ssp_pmc, address) + ldi(ssp_pmc, mode); }

struct Svp : Console {
    ssp_context& ssp = svp.ssp;

    // Runs the code and then loops, with ST in Y.
    void execute(const Code& code, const Image& image = Image::svp()) {
        // The address of the jump itself, which comes after the code and the one word that copies
        // ST. Four words of code fill 0x400 to 0x403, the copy is at 0x404 and the jump at 0x405.
        const auto end = static_cast<u16>(0x400 + code.size() + 1);
        insert(Image{image}.words(0x800, code + ld(ssp_y, ssp_st) + Code{0x4C00, end}));
        // The code has to finish within these cycles; the rest go by in the loop, which leaves the
        // tested registers alone.
        ssp_run(200);
    }
};

TEST_F(Svp, EachOperationSetsTheAccumulatorAndItsFlags) {
    const struct {
        u32 a;
        Code code;
        u32 result;
        u16 st;
    } cases[] = {
        {0x00000000, {0x2800, 1}, 0xFFFF0000, 0x8000},      // sub
        {0x00050000, {0x7805}, 0x00050000, 0x2000},         // cmp
        {0xFFFF0000, {0x9805}, 0x00040000, 0x0000},         // add
        {0x12345678, {0xA800, 0xFF00}, 0x12000000, 0x5000}, // and
        {0x12345678, {0xD801}, 0x12355678, 0x5000},         // or
        {0x12345678, {0xE003}, 0x00000000, 0x7000},         // eor A, A
        {0x40008000, {0x8003}, 0x80010000, 0x8000},         // add A, A
        {0x80000002, {0x9002}, 0xC0000001, 0xD000},         // shift right
        {0x80000002, {0x9003}, 0x00000004, 0x5000},         // shift left
        {0x00000002, {0x9006}, 0xFFFFFFFE, 0xD000},         // negate
        {0xFFFFFFFE, {0x9007}, 0x00000002, 0x5000},         // absolute value
        {0x00000002, {0x9056}, 0x00000002, 0xF000},         // not while Z is set
        {0x00000002, {0x1000}, 0x00000002, 0xF000},         // no instruction
        {0x00000010, {0x9700}, 0x00000004, 0x5000},         // mpya: X * Y * 2 is -12
        {0x00000010, {0x3700}, 0x0000001C, 0x5000},         // mpys
        {0x00000010, {0xB700}, 0x00000000, 0x0000},         // mld
        {0x00000010, {0x0037}, 0xFFFFFFF4, 0xF000},         // ld A, P
        {0x00000010, {0x8007}, 0x00000004, 0x0000},         // add A, P
        {0x00A80001, {0x4A30}, 0x00000001, 0xF000},         // ld A, (A): the program RAM is empty
    };
    for (const auto& c : cases) {
        // ST begins with its top four flags set, so a row also shows which ones an operation
        // clears: sub, cmp and add end without 0x5000, while and, or, eor and the shifts keep it.
        // X is -2 and Y is 3, so P is -12, or 0xFFFFFFF4.
        execute(ldi(ssp_x, 0xFFFE) + ldi(ssp_y, 3) + set_a(c.a) + ldi(ssp_st, 0xF000) + c.code);
        EXPECT_EQ(std::pair(ssp.a, ssp.regs[ssp_y]), std::pair(c.result, c.st)) << std::hex << c.code[0];
    }
}

TEST_F(Svp, EachFormFindsItsOperand) {
    // r5 = 9, RAM1[9] = 0x401 (where the program has that same number), RAM1[2] = 7, X = 3
    const Code set_up = ldi(ssp_x, 0x401) + Code{0x1D09, 0x0511, 0x0D0B, 7} + ldi(ssp_x, 3);
    // The rows that begin with an add rely on A being 0 after the insert, so that the operand
    // itself shows. The first `ldi` has its value at word 0x401, which is how the program comes to
    // hold that number there. In the row that gives 6, X puts 3 into A, A is stored, and the
    // stored 3 is added to it.
    const std::pair<Code, u32> cases[] = {
        {{0x8001}, 3},         {{0x8301}, 0x401},
        {{0x830B}, 7},         {{0x8702}, 7},
        {{0x8B01}, 0x401},     {{0x8B05}, 0},
        {{0x9301}, 9},         {{0x0331}, 0x401},
        {{0x0702}, 7},         {{0x0B31, 0x0331}, 0x402},
        {{0x1511, 0x1331}, 3}, {{0x0031, 0x0E05, 0x8605}, 6},
        {{0x0030}, 0xFFFF},
    };
    for (const auto& [code, value] : cases) {
        execute(set_up + code);
        EXPECT_EQ(ssp.a >> 16, value) << std::hex << code[0];
    }
}

TEST_F(Svp, OnlyReadsStepAPointerWithinItsRing) {
    // With 2 in ST the ring has four places, so 0x0F steps to 0x0C and 0x0C back to 0x0F. With 0
    // it has all 256. Opcode 0x0214 steps without a ring, and the writes, 0x041C and 0x0418, leave
    // the ring even though ST sets one.
    const struct {
        u16 st, opcode;
        u8 from, to;
    } cases[] = {
        {2, 0x021C, 0x0F, 0x0C}, {0, 0x021C, 0xFF, 0x00}, {2, 0x0218, 0x0C, 0x0F},
        {2, 0x0214, 0x0F, 0x10}, {2, 0x041C, 0x0F, 0x10}, {2, 0x0418, 0x0C, 0x0B},
    };
    for (const auto& c : cases) {
        execute(ldi(ssp_st, c.st) + Code{low_word(0x1800 | c.from), c.opcode});
        EXPECT_EQ(ssp.ptr_regs[0], c.to) << std::hex << c.opcode;
    }
}

TEST_F(Svp, AJumpCostsASecondCycle) {
    // The empty words after the code do nothing for one cycle each, so PC tells what the jump
    // cost. A jump taken to 0x500 uses two of three cycles and the third moves PC to 0x501; one
    // not taken uses a single cycle and leaves two, which end at 0x404.
    const struct {
        Code code;
        s32 cycles;
        u16 pc;
    } cases[] = {
        {{0x4C00, 0x500}, 3, 0x501},
        {{0x4D50, 0x500}, 3, 0x404},
        {{0x4C70, 0x500}, 2, 0x500},
        {{0x4C30, 0x500}, 1, 0x402},
        {{0x4800, 0x403, 0, 0x0065}, 4, 0x402}, // a call and its return
        {{0x0860, 0xFFFF}, 3, 0x0001},          // an immediate word across the end of the program
    };
    for (const auto& c : cases) {
        // The image fills all 0x10000 words, so byte 0x1FFFE is word 0xFFFF. The opcode there
        // finds its second word at address 0.
        insert(Image::svp(0x20000).words(0x800, c.code).words(0x1FFFE, {0x0810}));
        ssp_run(c.cycles);
        EXPECT_EQ(ssp.regs[ssp_pc], c.pc) << std::hex << c.code[0];
    }
}

TEST_F(Svp, TheStackIsARingOfSix) {
    Code code;
    for (u16 value = 1; value <= 7; ++value) code = code + ldi(ssp_stack, value);
    execute(code + ld(ssp_x, ssp_stack) + ld(ssp_a, ssp_stack));
    EXPECT_EQ(std::pair(ssp.regs[ssp_x], high_word(ssp.a)), std::pair(u16{7}, u16{6}));
    // The seventh push came round to the first place and replaced the 1.
    EXPECT_EQ(ssp.stack[0], 7);
}

TEST_F(Svp, AWindowStepsByItsMode) {
    // The steps are +1, -1 and +0x80. The last mode goes on by 0x1F from an odd address and by 1
    // from an even one: 0x11, 0x30, 0x31.
    const std::pair<u16, std::vector<u32>> cases[] = {
        {0x0818, {0x11, 0x12, 0x13}},
        {0x8818, {0x11, 0x10, 0x0F}},
        {0x3818, {0x11, 0x91, 0x111}},
        {0x4018, {0x11, 0x30, 0x31}},
    };
    for (const auto& [mode, addresses] : cases) {
        // The load from `ssp_none` writes no data; it makes the window take over the address and
        // mode, and the three values after it are what reaches DRAM.
        execute(set_pmc(0x11, mode) + ld(ssp_pm4, ssp_none) + ldi(ssp_pm4, 1) + ldi(ssp_pm4, 2) +
                ldi(ssp_pm4, 3));
        for (u32 i = 0; i < 3; ++i) EXPECT_EQ(read16(0x300000 + 2 * addresses[i]), i + 1) << std::hex << mode;
    }
}

TEST_F(Svp, WindowsReadOverwriteAndAreProgrammedOnlyBlindly) {
    const Code write_1234 = set_pmc(5, 0x0018) + ld(ssp_pm4, ssp_none) + ldi(ssp_pm4, 0x1234);
    const Code read_back = set_pmc(5, 0x0018) + ld(ssp_none, ssp_pm4) + ld(ssp_a, ssp_pm4);
    // In overwrite mode a zero digit leaves the old one, so 0x0F00 over 0x1234 gives 0x1F34. In
    // the next two rows address 9 never takes effect, and the last value still goes to 5. The row
    // with 0xBEEF reads word 0x1FFFF and then 0x20000, which is byte 0x40000. Word 0x28000 is byte
    // 0x50000, the first one past the image. The last row reads 0x1234 back one digit further
    // left, with the 3 again at the end.
    const std::pair<Code, u32> cases[] = {
        {write_1234 + set_pmc(5, 0x0418) + ld(ssp_pm4, ssp_none) + ldi(ssp_pm4, 0x0F00) + read_back, 0x1F34},
        {write_1234 + set_pmc(9, 0x0018) + ldi(ssp_pm4, 1) + ldi(ssp_pm4, 2) + read_back, 2},
        {write_1234 + set_pmc(9, 0x0018) + ld(ssp_none, ssp_al) + ldi(ssp_pm4, 3) + read_back, 3},
        {set_pmc(0xFFFF, 0x0801) + ld(ssp_none, ssp_pm4) + ld(ssp_x, ssp_pm4) + ld(ssp_a, ssp_pm4), 0xBEEF},
        {set_pmc(0x8000, 0x0802) + ld(ssp_none, ssp_pm4) + ld(ssp_a, ssp_pm4),
         0},                                                 // the trap is not the image's
        {ldi(ssp_pm1, 0x4321) + ld(ssp_a, ssp_pm1), 0x4321}, // a plain register, while ST says so
        {ldi(ssp_pmc, 0x1234) + ld(ssp_a, ssp_pmc), 0x2343},
    };
    for (const auto& [code, value] : cases) {
        execute(code, Image::svp(0x50000).words(0x40000, {0xBEEF}));
        EXPECT_EQ(ssp.a >> 16, value);
    }
}

TEST_F(Svp, TheDspSleepsInItsThreeWaitsUntilThe68000Writes) {
    const struct {
        u16 address;
        u32 reg, wakened_by;
    } cases[] = {
        {0x0400, ssp_pm0, 0xA15002},
        {0xC28F, ssp_pm0, 0xA15000},
        {0x042A, ssp_pm4, 0x30FE08},
        {0x2789, ssp_pm4, 0x30FE06},
    };
    for (const auto& c : cases) {
        insert(Image::svp(0x20000).words(0x800, {0x4C00, c.address}).words(2 * c.address, ld(ssp_a, c.reg)));
        run(1);
        // Zeros in these two places must not wake the DSP, so PC still stands just after the
        // waiting load when five more cycles have gone by.
        write16(0x30FE06, 0);
        write16(0x30FE08, 0);
        ssp_run(5);
        EXPECT_EQ(ssp.regs[ssp_pc], c.address + 1);
        write16(c.wakened_by, 1);
        ssp_run(1);
        EXPECT_EQ(ssp.regs[ssp_pc], c.address + 2);
    }
}

TEST_F(Svp, The68000SeesTheMailboxAndTwoViewsOfDram) {
    execute(ldi(ssp_xst, 0x55AA));
    // Reading the status clears it, hence 1 and then 0. The braces guarantee that the reads happen
    // from left to right.
    EXPECT_EQ((std::array{read16(0xA15000), read16(0xA15004), read16(0xA15004)}),
              (std::array{0x55AAU, 1U, 0U}));
    // Both views exchange groups of address bits: byte 4 of a view is its word 2 and shows DRAM
    // word 0x80, while a word further on shows DRAM word 2.
    for (const auto& [view, word] :
         {std::pair{0x390004U, 0x80U}, {0x390080, 2}, {0x3A0004, 0x80}, {0x3A0040, 2}}) {
        write16(0x300000 + 2 * word, low_word(view));
        EXPECT_EQ(read16(view), low_word(view));
    }
}

TEST_F(Svp, ADmaBeginsOneWordEarly) {
    insert(Image::svp(0x300000).words(0x2FFFFE, {0xBEEF}));
    // A value that the DMA has to replace. The first word copied comes from before address 0 and
    // reads as 0, and the second is the image's first word, 0x00FF.
    Nalo.vram[0] = 0xFFFF;
    start_dma(0, 2, 1, 0);
    EXPECT_EQ(make_long(Nalo.vram[0], Nalo.vram[1]), 0x000000FFU);
    write16(0x300000, 0x1234);
    // Asks for 0x300002 and gets the word at 0x300000.
    start_dma(0x300002, 1, 1, 0);
    EXPECT_EQ(Nalo.vram[0], 0x1234);
    EXPECT_EQ(read16(0x2FFFFE), 0xBEEFU); // a large image is whole
}

} // namespace
