// The rig as a test fixture, with the 68000's bus at hand.
#pragma once

#include "core/machine.h"
#include "tests/support/rig.h"

#include <gtest/gtest.h>

// GoogleTest calls SetUp before the test's body, so a test finds the looping image running and may
// insert another.
struct Console : testing::Test, Rig {
    void SetUp() override { insert(); }

    static u32 read8(u32 address) { return m68k_main_cpu.read8(address); }
    static u32 read16(u32 address) { return m68k_main_cpu.read16(address); }
    static u32 read32(u32 address) { return m68k_main_cpu.read32(address); }
    static void write8(u32 address, u32 value) { m68k_main_cpu.write8(address, value); }
    static void write16(u32 address, u32 value) { m68k_main_cpu.write16(address, value); }
    static void write32(u32 address, u32 value) { m68k_main_cpu.write32(address, value); }

    static constexpr u32 vdp_data = 0xC00000;
    static constexpr u32 vdp_control = 0xC00004;

    static void set_register(u32 number, u32 value) { write16(vdp_control, 0x8000 | number << 8 | value); }

    // `code` has the access type in its low four bits, and 0x20 for DMA.
    static void command(u32 code, u32 address) {
        // Code 0x21 with address 0xC000 gives 0x40000083: the first word has the low two code bits
        // and 14 address bits, the second has the rest.
        write32(vdp_control, (code & 3) << 30 | (address & 0x3FFF) << 16 | (code >> 2) << 4 | address >> 14);
    }

    static void start_dma(u32 source, u32 words, u32 code, u32 address) {
        // DMA has to be enabled before the command that starts it; the other bits of register 1
        // stay.
        set_register(1, Nalo.video.reg[1] | 0x10);
        u32 number = 19;
        // Registers 19 and 20 take the length and 21 to 23 the source, low byte first. The source
        // counts words, hence the extra shift: 0x300002 becomes 01, 00, 18.
        for (const u32 byte : {words, words >> 8, source >> 1, source >> 9, source >> 17})
            set_register(number++, low_byte(byte));
        command(code | 0x20, address);
    }

    // Has the Z80 run this from address 0.
    static void start_z80(const std::vector<u8>& code) {
        std::copy(code.begin(), code.end(), Nalo.zram.data());
        // Gives the Z80 its bus back, so the code has to be in place by now.
        write16(0xA11100, 0);
    }

    static void write_fm(u32 reg, u32 value) {
        // Register 0x1A4 goes as 0xA4 to the second pair of ports.
        const u32 port = reg < 0x100 ? 0xA04000 : 0xA04002;
        write8(port, low_byte(reg));
        write8(port + 1, value);
    }
};
