#include "core/save_memory.h"
#include "tests/support/fixture.h"

namespace {

// Where a cartridge wires the chip's lines: the byte (0 even, 1 odd) and the bit of each.
struct Pins {
    u32 window = 0x200000;
    u32 scl_byte = 1, scl_bit = 1, sda_byte = 1, sda_bit = 0, answer_bit = 0;
};

// Drives the two lines as a game does, with time between the steps.
struct Eeprom : Console {
    static inline Pins pins;

    void SetUp() override {
        Console::SetUp();
        pins = {};
    }

    static void set_lines(bool scl, bool sda, u32 cycles_later = 20) {
        m68k_cycles_base += cycles_later;
        for (u32 odd = 0; odd < 2; ++odd) {
            const bool has_scl = odd == pins.scl_byte;
            const bool has_sda = odd == pins.sda_byte;
            const u32 levels = (has_scl && scl) << pins.scl_bit | (has_sda && sda) << pins.sda_bit;
            if (has_scl || has_sda) write8(pins.window + odd, levels);
        }
    }

    static bool data_line() { return bit(read8(pins.window), pins.answer_bit); }

    static bool clock(bool sda) {
        set_lines(false, sda);
        set_lines(true, sda);
        const bool answer = data_line();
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
        Pins pins;
        std::vector<u8> address, read;
        u32 at, page_start;
    } cases[] = {
        {"RINGS OF POWER", {0x200000, 0, 6, 0, 7, 7}, {6 << 1}, {6 << 1 | 1}, 6, 4},
        {"UNKNOWN", {}, {6 << 1}, {6 << 1 | 1}, 6, 4},
        {"NBA JAM", {0x200000, 0, 1, 0, 0, 1}, {0xA6, 0x1E}, {0xA7}, 0x31E, 0x310},
        {"MICRO MACHINES II", {0x300000, 0, 1, 0, 0, 7}, {0xA6, 0x1E}, {0xA7}, 0x31E, 0x310},
        {"COLLEGE SLAM", {0x200000, 0, 0, 1, 0, 0}, {0xA0, 0x12, 0x3E}, {0xA1}, 0x123E, 0x1230},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        insert(Image{}.text(0x150, c.title));
        pins = c.pins;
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
    const auto data_line_after = [](u32 cycles_later) {
        m68k_cycles_base += cycles_later;
        return data_line();
    };
    EXPECT_TRUE(data_line_after(10));  // the eighth bit, as driven
    EXPECT_FALSE(data_line_after(20)); // the chip already acknowledges
}

} // namespace
