#include "core/save_memory.h"
#include "tests/support/fixture.h"

namespace {

// Drives the two lines as a game does, with time between the steps.
struct Eeprom : Console {
    static void set_lines(bool scl, bool sda, u32 cycles_later = 20) {
        m68k_cycles_base += cycles_later;
        for (u32 odd = 0; odd < 2; ++odd) {
            const bool has_scl = odd == bit(sram.eeprom_byte_sel, 0);
            const bool has_sda = odd == bit(sram.eeprom_byte_sel, 1);
            if (has_scl || has_sda)
                write8(0x200000 + odd,
                       (has_scl && scl) << sram.eeprom_bit_scl | (has_sda && sda) << sram.eeprom_bit_sda_in);
        }
    }

    static bool clock(bool sda) {
        set_lines(false, sda);
        set_lines(true, sda);
        const bool answer = bit(read8(0x200000), sram.eeprom_bit_sda_out);
        set_lines(false, sda);
        return answer;
    }

    // A start condition, then bytes that must each be acknowledged.
    static void send(const std::vector<u8>& bytes) {
        for (const auto& [scl, sda] : {std::pair{false, true}, {true, true}, {true, false}})
            set_lines(scl, sda);
        for (const u8 byte : bytes) {
            for (u32 i = 8; i-- > 0;) clock(bit(byte, i));
            EXPECT_FALSE(clock(true));
        }
    }

    static u8 receive() {
        u8 byte = 0;
        for (u32 i = 0; i < 8; ++i) byte = byte << 1 | clock(true);
        clock(false);
        return byte;
    }
};

TEST_F(Eeprom, EachTypeWritesWithinAPageAndReadsOn) {
    const struct {
        const char* title;
        std::vector<u8> address, read;
        u32 at, page_start;
    } cases[] = {
        {"RINGS OF POWER", {6 << 1}, {6 << 1 | 1}, 6, 4},
        {"UNKNOWN", {6 << 1}, {6 << 1 | 1}, 6, 4},
        {"NBA JAM", {0xA6, 0x1E}, {0xA7}, 0x31E, 0x310},
        {"COLLEGE SLAM", {0xA0, 0x12, 0x3E}, {0xA1}, 0x123E, 0x1230},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        insert(Image{}.text(0x150, c.title));
        std::vector<u8> write = c.address;
        write.insert(write.end(), {0xA5, 0x3C, 0x81});
        send(write);
        EXPECT_EQ(std::tuple(sram.data[c.at], sram.data[c.at + 1], sram.data[c.page_start]),
                  std::tuple(0xA5, 0x3C, 0x81));

        send(c.address);
        send(c.read);
        EXPECT_EQ(receive(), 0xA5);
        EXPECT_EQ(receive(), 0x3C);
    }
}

TEST_F(Eeprom, ALevelThatLastsUnder16CyclesIsNotSeen) {
    for (const auto& [cycles, acknowledged] : {std::pair{15U, false}, {16U, true}}) {
        insert();
        set_lines(true, true, 1000);
        set_lines(true, false); // the start condition
        set_lines(false, false, cycles);
        for (u32 i = 0; i < 8; ++i) clock(false);
        EXPECT_EQ(!clock(true), acknowledged);
    }
}

TEST_F(Eeprom, AReadLongAfterTheClockFellAnswersForTheNextClock) {
    set_lines(true, true, 1000);
    set_lines(true, false);
    set_lines(false, false);
    for (u32 i = 0; i < 8; ++i) clock(true); // the address byte, still driven high
    const auto data_line = [](u32 cycles_later) {
        m68k_cycles_base += cycles_later;
        return bit(read8(0x200001), sram.eeprom_bit_sda_out);
    };
    EXPECT_TRUE(data_line(10));  // the eighth bit, as driven
    EXPECT_FALSE(data_line(20)); // the chip already acknowledges
}

} // namespace
