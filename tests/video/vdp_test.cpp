#include "core/console.h"
#include "tests/mcd/fixture.h"
#include "video/dma.h"

#include <cstring>

namespace {

struct Vdp : Console {
    // Puts the 68000 that far into a line of the picture, with the display on.
    static void enter_line(s16 line, s32 cycles = 0) {
        set_register(1, 0x54);
        vdp_end_vblank();
        Nalo.m.scanline = line;
        m68k_cycles_done = 0;
        m68k_cycles_aim = cycles_per_line;
        m68k_main_cpu.cycles_left = cycles_per_line - cycles;
    }
};

TEST_F(Vdp, EachMemoryIsWrittenAndReadThroughTheDataPort) {
    for (const auto& [write, read] : {std::pair{1, 0}, {3, 8}, {5, 4}}) {
        command(write, 0xC010);
        write32(vdp_data, 0x01230456 + write);
        command(read, 0xC010);
        EXPECT_EQ(read32(vdp_data), 0x01230456U + write);
    }
    command(1, 0x21);
    write16(vdp_data, 0x1234);
    EXPECT_EQ(Nalo.vram[0x10], 0x3412);
}

TEST_F(Vdp, HalfACommandIsFinishedByWhateverComesNext) {
    command(1, 0x4000);
    write16(vdp_control, 0x4020);
    write16(vdp_data, 0xAAAA); // with the last command's second word
    EXPECT_EQ(Nalo.vram[0x4020 / 2], 0xAAAA);

    write16(vdp_control, 0x4000);
    set_register(7, 1);
    EXPECT_EQ(vdp_backdrop(), 0);
    write16(vdp_control, 0x4000);
    read16(vdp_control);
    set_register(7, 2);
    EXPECT_EQ(vdp_backdrop(), 2);
}

TEST_F(Vdp, TheUpperRegistersNeedMode5) {
    set_register(1, 0);
    for (const auto& [number, kept] : {std::pair{10, true}, {11, false}, {15, false}}) {
        const u8 before = Nalo.video.reg[number];
        set_register(number, 0x24);
        EXPECT_EQ(Nalo.video.reg[number], kept ? 0x24 : before) << number;
    }
}

TEST_F(Vdp, TheFifthWriteInALineStallsThe68000) {
    enter_line(10);
    for (const s32 lost : {0, 0, 0, 0, 32, 64}) {
        write16(vdp_data, 0);
        EXPECT_EQ(m68k_cycles_done, lost);
    }
    EXPECT_EQ(read16(vdp_control), 0x3500U); // full, but only once
    EXPECT_EQ(read16(vdp_control), 0x3400U);

    // However far a program runs ahead of the FIFO, each write waits for it.
    for (int write = 7; write < 200; ++write) write16(vdp_data, 0);
    read16(vdp_control);
    const s32 before = m68k_cycles_done;
    write16(vdp_data, 0);
    EXPECT_EQ(m68k_cycles_done - before, 32);
    EXPECT_TRUE(bit(read16(vdp_control), 8));
}

TEST_F(Vdp, EnablingAPendingInterruptOnlyEverShortensTheSlice) {
    for (const auto& [left, after] : {std::pair{300, 24}, {10, 10}}) {
        enter_line(10, cycles_per_line - left);
        Nalo.video.pending_ints = vdp_pending_vertical;
        m68k_main_cpu.irql = 0;
        set_register(1, 0x74);
        EXPECT_EQ(m68k_main_cpu.irql, 6);
        EXPECT_EQ(m68k_main_cpu.cycles_left, after);
    }
}

TEST_F(Vdp, TheCounterFollowsTheBeam) {
    const struct {
        u32 mode;
        bool pal;
        s16 line;
        s32 cycles;
        u32 counter;
    } cases[] = {
        {0x81, false, 0, 0, 0x0007},     {0x81, false, 234, 403, 0xEAB0}, {0x81, false, 235, 404, 0xE5E4},
        {0x00, true, 300, 404, 0xF4E8},  {0x87, false, 200, 471, 0x9100}, {0x81, false, 100, 400, 0x64AF},
        {0x81, false, 100, 401, 0x64AF},
    };
    for (const auto& c : cases) {
        set_register(12, c.mode);
        Nalo.m.pal = c.pal;
        enter_line(c.line, c.cycles);
        EXPECT_EQ(read16(0xC00008), c.counter);
        EXPECT_EQ(bit(read16(vdp_control), 2), c.cycles > 400); // fewer than 88 left: blanking
    }
}

TEST_F(Vdp, ATransferEndsWithItsSourceOrWithASmallMemory) {
    Nalo.ram.cells.fill(0x0E02);
    start_dma(0xFFFF00, 0x100, 1, 0x1000);
    EXPECT_EQ(Nalo.video.address, 0x1100);
    EXPECT_EQ(Nalo.vram[0x10FE / 2], 0x0E02);

    start_dma(0xFF0000, 0, 3, 0x70);
    EXPECT_EQ(Nalo.video.address, 0x80);
    EXPECT_EQ(std::count(Nalo.cram.cells.begin(), Nalo.cram.cells.end(), 0x0E02), 8);

    start_dma(0x150, 2, 1, 0xFFFF); // odd, and wrapping
    EXPECT_EQ(make_long(Nalo.vram[0x7FFF], Nalo.vram[0]),
              make_long(make_word('E', 'T'), make_word('T', 'S')));

    start_dma(0x100000, 2, 1, 0x2000); // beyond the image
    EXPECT_EQ(Nalo.video.address, 0x2000);
}

TEST_F(Vdp, ATransferIsPaidForLineByLine) {
    start_dma(0xFF0000, 300, 1, 0); // blanked, forty columns: 102 words a line
    EXPECT_EQ(m68k_main_cpu.cycles_left, -488);
    EXPECT_EQ(core_dma_line_cost(), 488);
    EXPECT_EQ(core_dma_line_cost(), 96 * 1224 / 256);
    EXPECT_EQ(Nalo.m.dma_words, 0);
}

TEST_F(Vdp, FillAndCopyWorkOnBytesAndKeepItBusy) {
    set_register(15, 1);
    start_dma(0x1000000, 3, 1, 0xFFFE);
    write16(vdp_data, 0xAB12);
    EXPECT_EQ(make_long(Nalo.vram[0x7FFF], Nalo.vram[0]), 0xAB12ABABU);
    EXPECT_EQ(Nalo.video.address, 2);

    set_register(15, 2);
    start_dma(0x1800000 + 2 * 0xFFFE, 0x40, 0, 0x100); // stops at the end of VRAM
    EXPECT_EQ(make_long(Nalo.vram[0x80], Nalo.vram[0x81]), 0x001200ABU);
    EXPECT_EQ(Nalo.video.address, 0x104);
    EXPECT_TRUE(bit(read16(vdp_control), 1));
    run(1);
    EXPECT_FALSE(bit(read16(vdp_control), 1));
}

// Whatever its step, length and start, a fill leaves VRAM as writing one byte after another would.
TEST_F(Vdp, AFillOfAnyStepAndLengthIsByteAfterByte) {
    std::array<u8, sizeof Nalo.vram> expected{};
    for (const u32 length : {1, 0x3FFF, 0x7FFF, 0x8000, 0}) { // 0 is 0xFFFF bytes
        for (const u32 step : {0, 1, 2, 3, 4, 6, 8, 12, 16, 24, 0x81, 0xFF}) {
            for (const u32 start : {0x0000, 0x1235}) {
                for (u32 i = 0; i < sizeof Nalo.vram / 2; ++i) Nalo.vram[i] = static_cast<u16>(i * 0x9E37);
                std::memcpy(expected.data(), Nalo.vram.data(), expected.size());
                auto at = static_cast<u16>(start);
                expected[at] = 0x12;
                const u32 count = step == 0 ? 1 : length == 0 ? 0xFFFF : length;
                for (u32 i = 0; i < count; ++i) expected[at += step] = 0xAB;

                vdp_dma_begin_frame(); // each in a frame of its own
                set_register(15, step);
                start_dma(0x1000000, length, 1, start);
                write16(vdp_data, 0xAB12);
                ASSERT_EQ(std::memcmp(expected.data(), Nalo.vram.data(), expected.size()), 0)
                    << std::hex << "length " << length << " step " << step << " from " << start;
            }
        }
    }
}

// What the VDP can fill and copy in a frame.
struct VdpTime : Vdp {
    static u8 vram_byte(u32 offset) {
        const u16 word = Nalo.vram[offset / 2];
        return offset % 2 ? high_byte(word) : low_byte(word);
    }

    static void fill(u32 address, u32 length, u16 data) {
        start_dma(0x1000000, length, 1, address);
        write16(vdp_data, data);
    }

    static void copy(u32 from, u32 to, u32 length) { start_dma(0x1800000 + 2 * from, length, 0, to); }

    // A cartridge whose words from `source` on count from 0 to 0xFFFF, for transfers of every length.
    static constexpr u32 source = 0x2000;
    static Image counting_image() {
        std::vector<u16> counting(0x10000);
        for (u32 i = 0; i < counting.size(); ++i) counting[i] = static_cast<u16>(i);
        return Image{source + 0x20000}.words(source, counting);
    }

    static std::vector<u16> vram_words(u32 address, u32 count) {
        return {&Nalo.vram[address / 2], &Nalo.vram[address / 2 + count]};
    }
};

// Twice VRAM's size in a frame is exact to the byte; beyond it nothing lands until the next frame.
TEST_F(VdpTime, AFrameFillsAndCopiesTwiceVramAndNoMore) {
    set_register(15, 1);
    fill(0x0000, 0, 0xAB12); // 65,536 bytes
    copy(0x0000, 0x8000, 0x8000);
    fill(0x0001, 0x7FFE, 0xCD34); // 32,767 bytes: one byte is left
    fill(0x9000, 1, 0xEF56);      // of whose two, only the first lands
    EXPECT_EQ(Nalo.video.address, 0x9002);
    copy(0x0000, 0xA000, 0x10);
    EXPECT_EQ(Nalo.video.address, 0xA010);

    const std::pair<u32, u8> bytes[] = {
        {0x0000, 0x12}, {0x0001, 0x34}, {0x0002, 0xCD}, {0x7FFF, 0xCD}, {0x8000, 0x12},
        {0x8001, 0xAB}, {0xFFFF, 0xAB}, {0x9000, 0x56}, {0x9001, 0xAB}, {0xA000, 0xAB},
    };
    for (const auto& [offset, value] : bytes) EXPECT_EQ(vram_byte(offset), value) << std::hex << offset;

    run(1);
    fill(0x9000, 1, 0xEF56);
    copy(0x0000, 0xA000, 0x10);
    EXPECT_EQ(std::pair(vram_byte(0x9001), vram_byte(0xA000)), std::pair(u8{0xEF}, u8{0x12}));
}

// A program that starts fill after fill or copy after copy, all frame long, has the first two whole fills or
// the first four copies of half of it done, and only them.
TEST_F(VdpTime, AProgramThatNeverStopsStartingGetsAFramesWorth) {
    const std::vector<u16> set_up = {
        0x41F9, 0x00C0, 0x0004, // LEA $C00004,A0
        0x43F9, 0x00C0, 0x0000, // LEA $C00000,A1
        0x30BC, 0x8154,         // MOVE.W #$8154,(A0): the display and DMA on
        0x30BC, 0x8F01,         // MOVE.W #$8F01,(A0): step 1
    };
    const std::vector<u16> fills = {
        0x30BC, 0x9780,         // MOVE.W #$9780,(A0): fills
        0x5287,                 // ADDQ.L #1,D7
        0x0641, 0x0101,         // ADDI.W #$0101,D1
        0x20BC, 0x9300, 0x9400, // MOVE.L #$93009400,(A0): of 0xFFFF bytes
        0x20BC, 0x4000, 0x0080, // MOVE.L #$40000080,(A0): from 0
        0x3281,                 // MOVE.W D1,(A1): with D1
        0x60EA,                 // BRA back to the ADDQ
    };
    const std::vector<u16> copies = {
        0x20BC, 0x9300, 0x9480, // MOVE.L #$93009480,(A0): of 0x8000 bytes
        0x20BC, 0x9500, 0x9600, // MOVE.L #$95009600,(A0): from 0
        0x30BC, 0x97C0,         // MOVE.W #$97C0,(A0): copies
        0x5287,                 // ADDQ.L #1,D7
        0x20BC, 0x4000, 0x0000, // MOVE.L #$40000000,(A0)
        0x3287,                 // MOVE.W D7,(A1): D7 to the first word
        0x20BC, 0x0000, 0x00C2, // MOVE.L #$000000C2,(A0): copied to 0x8000
        0x60EE,                 // BRA back to the ADDQ
    };
    for (const bool filling : {true, false}) {
        std::vector<u16> code = set_up;
        const auto& loop = filling ? fills : copies;
        code.insert(code.end(), loop.begin(), loop.end());
        insert(Image{}.program(code));
        run(1);
        EXPECT_GT(m68k_main_cpu.dreg(7), 1000U);
        if (filling) {
            EXPECT_EQ(std::count(Nalo.vram.cells.begin(), Nalo.vram.cells.end(), 0x0202), 0x8000);
        } else {
            EXPECT_EQ(Nalo.vram[0x4000], 4); // the word that the fourth copy took along
        }
    }
}

// The Z80 is not held while a transfer from the 68000's side runs, so through its window it can start one
// after another. A frame stores 131,072 words of them: two whole transfers of 65,535 words and two words
// of the third. The Z80 sends each command as two bytes, which the VDP takes as words of two equal halves:
// $4242 $8080 starts a transfer to $0242, $4444 $8080 one to $0444, $4646 $8080 one to $0646. Each whole one
// goes round VRAM almost twice, so what stays of it is its second round, from word $8000 of the source on.
TEST_F(VdpTime, AZ80ThatStartsTransfersWithoutEndGetsAFramesWorth) {
    insert(counting_image());
    set_register(1, 0x54);
    set_register(15, 2);
    for (const auto& [number, value] : {std::pair{19, 0xFF}, {20, 0xFF}, {21, 0}, {22, source >> 9}, {23, 0}})
        set_register(number, value);
    start_z80({
        0x21, 0x00, 0x60,                               // LD HL,6000h: the window's bank
        0xAF, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, // XOR A; LD (HL),A seven times
        0x3E, 0x01, 0x77, 0x77,                         // LD A,1; LD (HL),A twice: the window at $C00000
        0x21, 0x04, 0x80,                               // LD HL,8004h: the VDP's control port
        0x36, 0x42, 0x36, 0x80,                         // LD (HL),42h; LD (HL),80h
        0x36, 0x44, 0x36, 0x80,                         // LD (HL),44h; LD (HL),80h
        0x36, 0x46, 0x36, 0x80,                         // LD (HL),46h; LD (HL),80h
        0x18, 0xF2,                                     // JR back to the first command
    });
    run(1);
    EXPECT_EQ(vram_words(0x444, 2), (std::vector<u16>{0x8000, 0x8001}));           // the second, whole
    EXPECT_EQ(vram_words(0x646, 3), (std::vector<u16>{0, 1, 0x8000 + 0x101 + 2})); // the third, over it
}

// Once a frame has stored its 131,072 words of transfers, the next stores nothing until the frame is over.
TEST_F(VdpTime, ATransferBeyondAFramesWorthWaitsForTheNextFrame) {
    insert(counting_image());
    set_register(15, 2);
    for (int whole = 0; whole < 2; ++whole) start_dma(source, 0xFFFF, 1, 0);
    start_dma(source, 4, 1, 0x100);
    EXPECT_EQ(vram_words(0x100, 4), (std::vector<u16>{0, 1, 0x8082, 0x8083}));
    run(1);
    start_dma(source, 4, 1, 0x100);
    EXPECT_EQ(vram_words(0x100, 4), (std::vector<u16>{0, 1, 2, 3}));
}

// The words that a fill still owes must not wrap a transfer's round to nothing, or the transfer is free.
TEST_F(VdpTime, AFillStillOwedDoesNotHideATransfer) {
    fill(0x100, 1, 0);
    const s32 before = m68k_main_cpu.cycles_left;
    start_dma(0xFF0000, 0, 1, 0); // 0xFFFF words, blanked in forty columns: 102 a line
    EXPECT_EQ(before - m68k_main_cpu.cycles_left, cycles_per_line);
    EXPECT_EQ(Nalo.m.dma_words, 0xFFFF - 102);
}

// A program that readies its next transfer while a fill still runs, as one that clears a plane and at once
// sets register 23 for what comes next, waits for the fill alone: the 68000 loses no time to it, and the
// busy bit clears once the fill's bytes are done. A state saved meanwhile, and loaded into a machine that
// owes a transfer, goes on with the fill.
TEST_F(VdpTime, AFillIsPaidForAsAFillWhateverRegister23SaysLater) {
    const Image image = Image{}.program({
        0x41F9, 0x00C0, 0x0004,         // LEA $C00004,A0
        0x30BC, 0x8154,                 // MOVE.W #$8154,(A0): the display and DMA on
        0x30BC, 0x8F01,                 // MOVE.W #$8F01,(A0): step 1
        0x20BC, 0x93FF, 0x94FF,         // MOVE.L #$93FF94FF,(A0): 0xFFFF bytes
        0x30BC, 0x9780,                 // MOVE.W #$9780,(A0): a fill
        0x20BC, 0x4000, 0x0080,         // MOVE.L #$40000080,(A0): from 0
        0x33FC, 0x0000, 0x00C0, 0x0000, // MOVE.W #0,$C00000: which starts it
        0x30BC, 0x977F,                 // MOVE.W #$977F,(A0): the next transfer's source
        0x5287,                         // ADDQ.L #1,D7: 8 cycles
        0x3010,                         // MOVE.W (A0),D0: 8
        0x0800, 0x0001,                 // BTST #1,D0: 10
        0x66F6,                         // BNE back to the ADDQ: 10
        0x60FE,                         // BRA to itself
    });
    // A frame fills 17 bytes in each of 224 lines that show and 204 in each of 38 blank ones: 11,560. The
    // last 7,735 bytes take the sixth frame's picture and 20 blank lines, so the wait ends as line 243 of
    // that frame begins, 5 * 127,856 + 148 + 224 * 488 + 340 + 18 * 488 cycles after the start.
    constexpr double rounds = (5 * 127856 + 148 + 224 * 488 + 340 + 18 * 488) / 36.0;
    for (const bool reloaded : {false, true}) {
        insert(image);
        run(3);
        if (reloaded) {
            const Bytes state = save();
            insert(image);
            start_dma(0xFF0000, 0x1000, 1, 0); // a transfer, owed when the state comes in
            ASSERT_TRUE(load(state));
        }
        run(4);
        EXPECT_FALSE(bit(Nalo.video.status, 1)) << reloaded;
        EXPECT_NEAR(m68k_main_cpu.dreg(7), rounds, 15) << reloaded; // a line is 13.6
    }
}

// The block driver too keeps the VDP busy while a fill runs, so that a program that waits for each of three
// fills of all VRAM gets every byte of each. With the display off each takes 322 lines.
TEST_F(VdpTime, TheBlockDriverKeepsTheVdpBusyForAFillsLines) {
    insert(Image{}.program({
        0x41F9, 0x00C0, 0x0004, // LEA $C00004,A0
        0x43F9, 0x00C0, 0x0000, // LEA $C00000,A1
        0x30BC, 0x8114,         // MOVE.W #$8114,(A0): DMA on, the display off
        0x30BC, 0x8F01,         // MOVE.W #$8F01,(A0): step 1
        0x7402,                 // MOVEQ #2,D2: three fills
        0x0641, 0x0101,         // ADDI.W #$0101,D1: each of its own value
        0x20BC, 0x93FF, 0x94FF, // MOVE.L #$93FF94FF,(A0): 0xFFFF bytes
        0x30BC, 0x9780,         // MOVE.W #$9780,(A0): a fill
        0x20BC, 0x4000, 0x0080, // MOVE.L #$40000080,(A0): from 0
        0x3281,                 // MOVE.W D1,(A1): with D1
        0x5287,                 // ADDQ.L #1,D7
        0x3010,                 // MOVE.W (A0),D0
        0x0800, 0x0001,         // BTST #1,D0
        0x66F6,                 // BNE back to the ADDQ
        0x51CA, 0xFFDE,         // DBF D2 back to the ADDI
        0x60FE,                 // BRA to itself
    }));
    clear_bits(emu_options, emu_opt_accurate);
    run(3);
    EXPECT_EQ(low_word(m68k_main_cpu.dreg(2)), 0) << "the third fill has not ended";
    run(1);
    EXPECT_EQ(low_word(m68k_main_cpu.dreg(2)), 0xFFFF);
    EXPECT_EQ(std::count(Nalo.vram.cells.begin(), Nalo.vram.cells.end(), 0x0303), 0x8000);
}

// A reset and a state load each begin the VDP's time afresh, as a frame does.
TEST_F(VdpTime, AResetOrALoadedStateRenewsAFramesWorth) {
    const Bytes state = save();
    for (const bool reset : {true, false}) {
        set_register(15, 1);
        fill(0, 0, 0x0101);
        fill(0, 0, 0x0202); // the frame's worth, all used
        fill(0x100, 1, 0x0303);
        ASSERT_EQ(vram_byte(0x100), 0x02);
        if (reset) {
            core_reset(Reset::soft);
        } else {
            ASSERT_TRUE(load(state));
        }
        set_register(15, 1);
        fill(0x100, 1, 0x0404);
        EXPECT_EQ(vram_byte(0x100), 0x04) << reset;
    }
}

// The cell view of word RAM hands the VDP its words one by one, and they too count in a frame's worth of
// transfers: after two whole ones, a third stores only the two words left, until the next frame.
TEST_F(MegaCd, TransfersFromTheCellViewCountInAFramesWorth) {
    m68k_sub_cpu.write8(sub_regs + 3, mode_1M);
    for (u32 i = 0; i < 0x10000; ++i) write16(0x200000 + 2 * i, 0x8000 | i); // none 0
    const auto transfer_to_0x100 = [] {
        Nalo.vram.cells.fill(0);
        start_dma(0x220002, 4, 1, 0x100); // word RAM answers a word late
        return std::vector<u16>{&Nalo.vram[0x80], &Nalo.vram[0x84]};
    };
    const std::vector<u16> cell_words = {low_word(read16(0x220000)), low_word(read16(0x220002)),
                                         low_word(read16(0x220004)), low_word(read16(0x220006))};
    set_register(15, 2);
    for (int whole = 0; whole < 2; ++whole) start_dma(0x220002, 0xFFFF, 1, 0);
    EXPECT_EQ(transfer_to_0x100(), (std::vector<u16>{cell_words[0], cell_words[1], 0, 0}));
    run(1);
    EXPECT_EQ(transfer_to_0x100(), cell_words);
}

} // namespace
