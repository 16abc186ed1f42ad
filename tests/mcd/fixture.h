// The rig with a Mega CD, and the sub CPU's bus at hand.
#pragma once

#include "mcd/state.h"
#include "tests/support/fixture.h"

#include <utility>

struct MegaCd : Console {
    void SetUp() override { insert(Image::mega_cd()); }

    static constexpr u32 main_regs = 0xA12000;
    static constexpr u32 sub_regs = 0xFF8000;

    m68k_context& sub = m68k_sub_cpu;

    // Every interrupt counts itself in D7 and leaves its level in D6.
    static void start_sub(const std::vector<u16>& code) {
        write8(main_regs + 1, 0);
        write32(0x020000, 0x8000);
        write32(0x020004, 0x200);
        for (u32 level = 1; level <= 5; ++level) {
            write32(0x020060 + 4 * level, 0x100 + 8 * level);
            write32(0x020100 + 8 * level, make_long(0x7C00 + level, 0x5287));
            write16(0x020104 + 8 * level, 0x4E73);
        }
        u32 address = 0x020200;
        for (const u16 word : code) write16(std::exchange(address, address + 2), word);
        write8(main_regs + 1, 1);
    }

    void start_idle_sub(u8 interrupt_mask) {
        start_sub({0x4E72, 0x2000, 0x60FA}); // STOP #$2000, again and again
        sub.write8(sub_regs + 0x33, interrupt_mask);
    }
};
