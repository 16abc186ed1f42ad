#include "core/pads.h"
#include "core/processors.h"
#include "core/z80_bus.h"
#include "sound/driver.h"
#include "sound/sn76496.h"
#include "sound/ym2612.h"
#include "tests/support/fixture.h"

namespace {

struct Bus : Console {
    static void select_bank(u32 address) {
        for (u32 i = 15; i < 24; ++i) bus_z80_write8(0x6000, bit(address, i));
    }
};

TEST_F(Bus, WorkRamIsMirroredAndWraps) {
    write32(0xFFFFFFFE, 0x11223344);
    EXPECT_EQ(read8(0xE0FFFF), 0x22U);
    EXPECT_EQ(read16(0xFF0000), 0x3344U);
}

TEST_F(Bus, Z80RamIsThereOnlyWhileTheBusIsHeld) {
    write16(0xA00010, 0x1234);
    EXPECT_EQ(read16(0xA02010), 0x1212U);
    write16(0xA11100, 0);
    write8(0xA00010, 0x56);
    EXPECT_EQ(read8(0xA00010), 0U);
    EXPECT_EQ(bus_z80_read8(0x2010), 0x12);
}

TEST_F(Bus, TheZ80sBusIsGrantedAfterTwentyCycles) {
    for (const auto& [waited, answer] : {std::pair{19, 0x81U}, {20, 0x80U}}) {
        write16(0xA11100, 0);
        write16(0xA11100, 0x100);
        m68k_main_cpu.cycles_left -= waited;
        EXPECT_EQ(read8(0xA11100), answer);
    }
    Nalo.m.scanline = no_scanline; // between the frame's lines nobody waits
    write16(0xA11100, 0);
    write16(0xA11100, 0x100);
    m68k_main_cpu.cycles_left -= 10;
    EXPECT_EQ(read8(0xA11100), 0x80U);
}

// The grant is timed from the request, however many frames ago that was.
TEST_F(Bus, AZ80BusHeldOverManyFramesStaysGranted) {
    insert(Image{}.program({
        0x41F9, 0x00A1, 0x1100, 0x7200, // LEA $A11100,A0; MOVEQ #0,D1
        0x30BC, 0x0000,                 // MOVE.W #0,(A0): the Z80 runs
        0x30BC, 0x0100,                 // MOVE.W #$100,(A0): its bus is asked for
        0x0310, 0x66FC,                 // BTST D1,(A0); BNE back, until it is granted
        0x0310, 0x67FC,                 // then BTST again and again, every 18 cycles
        0x5287, 0x60F8,                 // counting in D7 the reads that say it is not
    }));
    run(4);
    EXPECT_EQ(Nalo.m.z80Run, 0);
    EXPECT_EQ(m68k_main_cpu.dreg(7), 0U);
}

TEST_F(Bus, TakingTheBusFirstGivesTheZ80TheTimeItIsOwed) {
    start_z80({0x21, 0x00, 0x01, 0x34, 0x18, 0xFD}); // LD HL,100h; INC (HL); JR back
    m68k_main_cpu.cycles_left -= 1000;
    write16(0xA11100, 0x100);
    const int z80_cycles = 500 - 31; // 15/32 of the 68000's
    EXPECT_NEAR(Nalo.zram[0x100], (z80_cycles - 10) / 23.0, 1);
    EXPECT_EQ(Nalo.m.z80Run, 0);
}

TEST_F(Bus, WithoutAZ80AWaitLoopIsShownChangingValues) {
    clear_bits(emu_options, emu_opt_z80);
    write8(0xA01000, 0x77);
    for (const u32 value : {0x77, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 15, 16})
        EXPECT_EQ(read8(0xA01000), value);

    // The Mega CD's map shares the count, but it keeps its own flag for the extra 0.
    read8(0xA01001);
    for (u32 i = 0; i < 16; ++i) read8(0xA01000);
    EXPECT_EQ(read8(0xA01000), 0U);
    core_hw_flags = core_hw_mega_cd;
    EXPECT_EQ(read8(0xA01000), 0U);
    EXPECT_EQ(read8(0xA01000), 15U);
    core_hw_flags = 0;
    EXPECT_EQ(read8(0xA01000), 16U);
}

TEST_F(Bus, TheZ80sWindowShowsTheChosenBank) {
    EXPECT_EQ(bus_z80_read8(0x8150), 'T');
    select_bank(0xFF8000);
    bus_z80_write8(0x8001, 0x5A);
    EXPECT_EQ(read8(0xFF8001), 0x5AU);
}

TEST_F(Bus, TheZ80CanTakeItsOwnBusAndResetItself) {
    select_bank(0xA10000);
    start_z80({0x3E, 1, 0x32, 0x00, 0x91, 0x18, 0xF9}); // LD A,1; LD (9100h),A; JR back
    run(1);
    EXPECT_EQ(Nalo.m.z80Run, 0);
    EXPECT_EQ(z80_cpu.pc, 5);

    write16(0xA11200, 0);
    start_z80({0x21, 0x00, 0x01, 0x34, 0x32, 0x00, 0x92, 0x76}); // INC (100h); LD (9200h),A; HALT
    run(1);
    EXPECT_GT(Nalo.zram[0x100], 1);
    EXPECT_FALSE(z80_cpu.halted);
}

TEST_F(Bus, TheZ80AreaAnswersByItsParts) {
    write_fm(0x26, 0xFE); // timer B, soon over
    write_fm(0x27, 0x0A);
    for (int line = 0; line < 10; ++line) sound_line_step(0);
    ASSERT_NE(ym_status(), 0);
    EXPECT_EQ(read8(0xA04001), ym_status());
    EXPECT_EQ(read8(0xA04000), 0U); // the status is wired to the low half only
    EXPECT_EQ(read16(0xA0C002), ym_status());
    EXPECT_EQ(read16(0xA06000), 0xFFFFU);
    EXPECT_EQ(read16(0xA0FFFE), 0xFFFFU);

    // Without the FM chip a program that waits on its status still sees it change.
    clear_bits(emu_options, emu_opt_fm);
    Nalo.m.rotate_count = 6;
    for (const u32 status : {2, 3, 0, 1}) EXPECT_EQ(read16(0xA04000), status);
    EXPECT_EQ(read16(0xA11100), 0x800AU); // the bus is held since the reset
    EXPECT_EQ(read8(0xA11101), 11U);
}

TEST_F(Bus, TheBankRegisterTakesOneBitAWriteLowestFirst) {
    for (const u32 value : {1, 0, 0, 0, 0, 0, 0, 0, 0}) write8(0xA06000, value);
    EXPECT_EQ(Nalo.m.z80_bank, 1);
    for (int i = 0; i < 9; ++i) write16(0xA06000, 0xFF01);
    EXPECT_EQ(Nalo.m.z80_bank, 0x1FF);
    for (int i = 0; i < 9; ++i) bus_z80_write8(0x60FF, i == 8 ? 0x01 : 0xFE);
    EXPECT_EQ(Nalo.m.z80_bank, 0x100);
    bus_z80_write8(0x6100, 1); // not the register
    EXPECT_EQ(Nalo.m.z80_bank, 0x100);
}

TEST_F(Bus, TheZ80SeesItsRamTwiceAndNothingBesideIt) {
    Nalo.zram[5] = 0x42;
    EXPECT_EQ(bus_z80_read8(0x2005), 0x42);
    bus_z80_write8(0x3FFF, 0x24);
    EXPECT_EQ(Nalo.zram[0x1FFF], 0x24);
    EXPECT_EQ(bus_z80_read8(0x6000), 0);
    EXPECT_EQ(bus_z80_read8(0x7F11), 0);
}

TEST_F(Bus, TheZ80ReachesTheSoundChipsAtTheirPorts) {
    bus_z80_write8(0x4002, 0xB4); // part II's address latch, through its mirror
    bus_z80_write8(0x5FFF, 0xC0); // and its data port
    EXPECT_EQ(ym_get_regs()->regs[0x1B4], 0xC0);
    bus_z80_write8(0x7F13, 0x95); // channel 0 at attenuation 5
    bus_z80_write8(0x7F12, 0x9A); // no port
    bus_z80_write8(0x7F19, 0x9B); // nor this
    EXPECT_EQ(psg_save_ptr->registers[1], 5);
    write8(0xA07F11, 0x97); // the 68000 reaches it there too
    EXPECT_EQ(psg_save_ptr->registers[1], 7);
}

// The sound chip sits at odd addresses among the VDP's ports, and a word there is the sound chip's.
TEST_F(Bus, WordsAndLongsReachTheSoundChipWithTheirLowByte) {
    for (Image image : {Image{}, Image::mega_cd()}) {
        insert(image.program({
            0x33FC, 0x0095, 0x00C0, 0x0010,         // MOVE.W #$0095,$C00010: channel 0 at attenuation 5
            0x23FC, 0x00B3, 0x00D7, 0x00C0, 0x0014, // MOVE.L #$00B300D7,$C00014: channels 1 and 2 at 3 and 7
            0x60FE,                                 // BRA.S *
        }));
        run(1);
        const auto& psg = psg_save_ptr->registers;
        EXPECT_EQ(std::tuple(psg[1], psg[3], psg[5]), std::tuple(5, 3, 7)) << core_has_mega_cd();
    }
}

TEST_F(Bus, AWordWriteSplitsIntoBytesForTheCartridgesRegisters) {
    insert(Image{0x280000}
               .text(0x1B0, "RA")
               .words(0x1B2, {0x20, 0x20, 0, 0x20, 0xFFFF})
               .words(0x200010, {0xABCD}));
    write16(0x200010, 0x1234);
    EXPECT_EQ(read16(0x200010), 0xABCDU);
    write16(0xA130F0, 0x0001); // its low byte goes to the switch at A130F1
    EXPECT_EQ(read16(0x200010), 0x1234U);

    // Each half of the word moves a bank: the second copies from the image as the first left it.
    insert(Image{0x100000}.text(0x80000, "M").text(0x90000, "N").text(0xA0000, "O"));
    write16(0xA13008, 0);
    EXPECT_EQ(read8(0), 'N');
    EXPECT_EQ(read8(0x10000), 'O');
    EXPECT_EQ(read8(0x70000), 0U);
    write8(0xA13010, 0); // no bank there
    EXPECT_EQ(read8(0), 'N');
}

TEST_F(Bus, WhatLiesAboveTheImageDependsOnItsSize) {
    const struct {
        u32 size, address, answer;
    } cases[] = {
        {0x7F000, 0x400004, 0},      {0x80000, 0x400004, 0x1200}, {0x80000, 0x40000C, 0x1200},
        {0x80000, 0x400008, 0x3400}, {0x80000, 0xA13000, 0},      {0x80000, 0xA13002, 1},
        {0x80000, 0x30FE02, 1},      {0x80000, 0xA1303E, 0x1F},   {0x80000, 0xA13040, 0},
        {0x80000, 0x7FFFFC, 0x1200}, {0x80000, 0x800004, 0},
    };
    for (const auto& c : cases) {
        insert(Image{c.size});
        write8(0x400004, 0x12);
        write8(0x400009, 0x34);
        EXPECT_EQ(read16(c.address), c.answer) << std::hex << c.size << " " << c.address;
    }
}

TEST_F(Bus, APadsPortsShowWhatTheControlRegisterMakesOutputs) {
    clear_bits(emu_options, emu_opt_six_button);
    const struct {
        u8 control, data;
        u32 pressed;
        u8 read;
    } cases[] = {
        {0x40, 0x40, 0, 0x7F},
        {0x40, 0x00, 0, 0x33},
        {0x40, 0x40, pad_up | pad_c, 0x5E},
        {0x00, 0xC0, 0, 0xBF},
        {0x00, 0x3F, pad_a, 0x23},
        {0x7F, 0x0F, pad_start, 0x1F},
        {0x40, 0x00, pad_left, 0x33},
        {0x40, 0x00, pad_a | pad_start, 0x03},
    };
    for (const auto& c : cases) {
        pad_buttons[1] = c.pressed;
        write8(0xA1000B, c.control);
        write8(0xA10005, c.data);
        EXPECT_EQ(read8(0xA10005), c.read) << int{c.control} << " " << int{c.data};
    }
    write8(0xA10007, 0x5A); // the third port and the serial registers only keep what they are given
    write16(0xA1001E, 0xA5);
    EXPECT_EQ(read16(0xA10006), 0x5A5AU);
    EXPECT_EQ(read16(0xA1001E), 0xA5A5U);
    EXPECT_EQ(read16(0xA1000A), 0x4040U);
}

TEST_F(Bus, APadShowsItsButtonsByTheSelectLineAndItsPulses) {
    pad_buttons[0] = pad_up | pad_c | pad_a | pad_x;
    write8(0xA10009, 0x40);
    const std::pair<u32, u32> steps[] = {{0x40, 0x5E}, {0x00, 0x22}, {0x40, 0x5E}, {0x00, 0x20},
                                         {0x40, 0x5B}, {0x00, 0x2F}, {0x40, 0x5E}, {0x00, 0x22}};
    for (int round = 0; round < 2; ++round) {
        for (const auto& [select, lines] : steps) {
            write8(0xA10003, select);
            EXPECT_EQ(read8(0xA10003), lines);
        }
        run(1, pad_buttons[0]); // long enough for the pad to forget its count
    }
    clear_bits(emu_options, emu_opt_six_button);
    for (const auto& [select, unused] : steps) {
        write8(0xA10003, select);
        EXPECT_EQ(read8(0xA10003), select ? 0x5EU : 0x22U);
    }
}

TEST_F(Bus, OppositeDirectionsCancel) {
    run(1, pad_up | pad_down | pad_left | pad_mode);
    EXPECT_EQ(pad_buttons[0], pad_left | pad_mode);
}

} // namespace
