#include "core/pads.h"
#include "core/processors.h"
#include "core/z80_bus.h"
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
}

TEST_F(Bus, WithoutAZ80AWaitLoopIsShownChangingValues) {
    clear_bits(emu_options, emu_opt_z80);
    write8(0xA01000, 0x77);
    for (const u32 value : {0x77, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 15, 16})
        EXPECT_EQ(read8(0xA01000), value);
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
