#include "core/processors.h"
#include "core/save_state.h"
#include "tests/support/fixture.h"

namespace {

using SaveState = Console;

enum : size_t {
    at_cpu = 139552,
    at_misc = 139648,
    at_video = 139680,
    at_z80 = 139744,
    at_psg = 139840,
    at_fm = 139952,
    at_end = 140468
};

TEST_F(SaveState, EverythingStandsAtItsOffset) {
    write16(0xFF0000, 0x1234);
    write8(0xA00001, 0x56);
    for (const auto& [code, value] : {std::pair{1, 0x1111}, {3, 0x0222}, {5, 0x0333}}) {
        command(code, 2);
        write16(vdp_data, value);
    }
    write8(0xC00011, 0xB3);
    write_fm(0x130, 0x71);
    run(3);
    const Bytes state = save();

    ASSERT_EQ(state.size(), at_end);
    EXPECT_EQ(state.substr(0, 32), Bytes("Nalo\0\0\0\0\x33\x01\0\0\x21", 13) + Bytes(19, 0));
    const struct {
        size_t offset, size;
        u32 value;
    } fields[] = {
        {32, 2, 0x1234},
        {65568 + 2, 2, 0x1111},
        {131104 + 1, 1, 0x56},
        {139296 + 2, 2, 0x0222},
        {139424 + 2, 2, 0x0333},
        {at_cpu + 60, 4, 0xFFFE00},
        {at_cpu + 64, 4, 0x200},
        {at_cpu + 68, 4, 0x2704},
        {at_misc + 4, 2, 0},
        {at_misc + 7, 1, 0xA0},
        {at_misc + 28, 4, 3},
        {at_video + 12, 1, 0x81},
        {at_video + 37, 1, 5},
        {at_video + 38, 2, 4},
        {at_z80, 4, 'V' | 'k' << 8},
        {at_z80 + 16, 4, 0xFFFFFFFF},
        {at_z80 + 20, 4, 0x2000},
        {at_psg + 12, 4, 3},
        {at_psg + 32, 4, 3},
        {at_psg + 40, 4, 3078},
        {at_psg + 52, 4, 0x0F35},
        {at_psg + 60, 4, 12918},
        {at_fm + 0xB4, 1, 0xC0},
        {at_fm + 0x130, 1, 0x71},
        {at_fm + 0x200, 4, 1},
    };
    for (const auto& field : fields)
        EXPECT_EQ(number_at(state, field.offset, field.size), field.value) << field.offset;

    emu_options = 0;
    EXPECT_EQ(save().size(), at_z80);
}

TEST_F(SaveState, ARefusedFileLeavesTheMachineAsItWas) {
    const Bytes other = save();
    insert("demo");
    run(20);
    const Bytes before = save();
    for (const size_t length :
         std::vector<size_t>{0, 31, 32, at_z80 - 1, at_z80 + 1, at_psg + 1, at_end - 1}) {
        EXPECT_FALSE(load(other.substr(0, length))) << length;
    }
    EXPECT_FALSE(load("M" + other.substr(1)));
    EXPECT_FALSE(load(Bytes{other}.replace(7, 1, "x")));
    EXPECT_TRUE(save() == before);
}

TEST_F(SaveState, OptionalBlocksMayBeMissingAndAnyVersionServes) {
    start_z80({0x31, 0x00, 0x01, 0x76}); // LD SP,100h; HALT
    run(1);
    const Bytes state = save().replace(8, 4, "next");
    for (const auto& [length, sp] : {std::pair{at_z80, 0x2000}, {at_psg, 0x100}, {at_fm, 0x100}}) {
        EXPECT_TRUE(load(state.substr(0, length)));
        EXPECT_EQ(z80_cpu.sp, sp);
    }
    EXPECT_TRUE(load(Bytes{state}.replace(at_z80, 2, "??")));
    EXPECT_EQ(std::pair(z80_cpu.sp, z80_cpu.irq_state), std::pair(u16{0x2000}, s32{z80_irq_pulse}));
}

TEST_F(SaveState, AStoppedProcessorIsStoppedAgainAndARunningOneRuns) {
    insert(Image{}.program({0x4E72, 0x2700})); // STOP with every interrupt masked
    run(1);
    const Bytes stopped = save();
    insert();
    run(1);
    const Bytes running = save();
    ASSERT_EQ(number_at(stopped, at_cpu + 77, 1), 1U);
    ASSERT_EQ(number_at(running, at_cpu + 77, 1), 0U);

    for (const auto& [state, is_stopped] : {std::pair{&stopped, true}, {&running, false}, {&stopped, true}}) {
        ASSERT_TRUE(load(*state));
        EXPECT_EQ(bool(m68k_main_cpu.state_bits & m68k_state_stopped), is_stopped);
        const u32 pc = m68k_main_cpu.pc;
        run(1);
        EXPECT_EQ(m68k_main_cpu.pc, is_stopped ? pc : 0x200) << is_stopped; // BRA to itself
    }
}

TEST_F(SaveState, TheColoursAndTheRegionAreThoseOfTheState) {
    insert(Image{}.text(0x1F0, "E"));
    command(3, 0);
    write16(vdp_data, 0x000E);
    run(1);
    const Bytes state = save();
    insert();
    run(1);
    ASSERT_TRUE(load(state));
    run(1);
    EXPECT_EQ(pixel(0, 0), 0xE000);
    EXPECT_EQ(sound.size(), 2U * 882);
}

// The sanitizers and the test's time limit are what look on here.
TEST_F(SaveState, NoValueOfAFieldDoesHarm) {
    insert("stress");
    run(12);
    const Bytes state = save();
    for (const char fill : {'\x00', '\x7F', '\x80', '\xFF'}) {
        for (const auto& [first, end] : {std::pair<size_t, size_t>{at_cpu, at_misc},
                                         {at_misc, at_video},
                                         {at_video, at_z80},
                                         {at_z80 + 4, at_end}}) {
            ASSERT_TRUE(load(Bytes{state}.replace(first, end - first, end - first, fill)));
            write8(0xC00011, 0x01);
            run(2);
        }
    }
}

TEST_F(SaveState, AFailedWriteIsReported) {
    std::FILE* full = std::fopen("/dev/full", "wb");
    EXPECT_NE(state_save_load(state_write | state_with_machine, full), 0);
    std::fclose(full);
}

} // namespace
