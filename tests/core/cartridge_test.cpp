#include "core/cartridge.h"
#include "core/console.h"
#include "core/debug_text.h"
#include "core/save_memory.h"
#include "engine/host.h"
#include "tests/support/fixture.h"

namespace {

using Cartridge = Console;

Image declaring(u16 kind, u32 start, u32 end, u32 size = 0x1000) {
    return Image{size}
        .text(0x1B0, "RA")
        .words(0x1B2, {kind, high_word(start), low_word(start), high_word(end), low_word(end)});
}

TEST_F(Cartridge, WhatHoldsNoImageIsRefused) {
    std::filesystem::resize_file(folder.with("large", ""), cart_largest_image + 1);
    std::filesystem::resize_file(folder.with("over 4 GB", ""), 0x100001000);
    for (const std::string& path : {folder.with("empty", ""), folder.with("header", Bytes(512, 'x')),
                                    folder / "large", folder / "over 4 GB", folder / ""}) {
        EXPECT_EQ(host_insert_cartridge(cart_file_open(path.c_str())), 1) << path;
    }
}

TEST_F(Cartridge, ItsLengthIsRoundedUpWithZerosAndItsLoadingReported) {
    static std::vector<int> reports;
    cart_load_progress_hook = [](int percent) { reports.push_back(percent); };
    ASSERT_TRUE(try_insert(Bytes(599997, 'x')));
    cart_load_progress_hook = nullptr;
    EXPECT_EQ(reports, (std::vector{43, 87, 99, 99}));
    EXPECT_EQ(read32(599996), 0x78000000U);
}

// Backup devices stored 16 KB blocks, the odd bytes of each first, behind a 512-byte header.
TEST_F(Cartridge, TheLengthTellsTheFormOfAnImage) {
    const struct {
        u32 length;
        u32 boot_at; // 0 for none
        u32 image_size;
        bool interleaved, mega_cd;
    } cases[] = {
        {0x4200, 0, 0x4000, true, false},       {0x4000, 0, 0x4000, false, false},
        {0x41FD, 0, 0x4000, true, false},       {0x4201, 0, 0x4204, false, false},
        {0x20000, 0x128, 0x20000, false, true}, {0x1FFFF, 0x124, 0x20000, false, true},
        {0x20000, 0, 0x20000, false, false},    {0x20001, 0x124, 0x20004, false, false},
    };
    for (const auto& c : cases) {
        Bytes file(c.length, '\0');
        if (c.boot_at != 0) file.replace(c.boot_at, 4, "BOOT");
        const u32 word_at_0 = c.interleaved ? 0x1234 : 0x3412;
        file[c.interleaved ? 512 : 0] = 0x34;
        file[c.interleaved ? 512 + 0x2000 : 1] = 0x12;
        ASSERT_TRUE(try_insert(file)) << c.length;
        EXPECT_EQ(std::tuple(Nalo.romsize, core_has_mega_cd(), Nalo.rom[0]),
                  std::tuple(c.image_size, c.mega_cd, word_at_0))
            << c.length;
    }
    ASSERT_TRUE(try_insert(Image{}.bytes)); // a new start forgets the Mega CD
    EXPECT_FALSE(core_has_mega_cd());
}

TEST_F(Cartridge, AProgramThatRunsOffTheEndIsHeldThere) {
    for (const u32 size : {0x400U, 0x10000U, 0x80000U}) {
        insert(Image{size}.words(4, {high_word(size - 4), low_word(size - 4)})); // zeros are ORI.B #0,D0
        run(1);
        EXPECT_EQ(m68k_main_cpu.pc, size);
    }
}

TEST_F(Cartridge, TheHeaderChoosesTheRegion) {
    const struct {
        const char* field;
        u32 version;
    } cases[] = {
        {"JUE", 0xA0}, {"E", 0xE0}, {"J", 0x20},  {"", 0xA0},       {"8", 0xE0},
        {"F", 0xA0},   {"2", 0x60}, {"Uj", 0x20}, {"EUROPE", 0xE0}, {"uE", 0xA0},
    };
    for (const auto& c : cases) {
        insert(Image{}.text(0x1F0, c.field));
        EXPECT_EQ(read8(0xA10001), c.version) << c.field;
        EXPECT_EQ(Nalo.video.status, 0x3408U | bit(c.version, 6)) << c.field;
    }

    // "u" ends the scan from the far end, after "E" was seen: without a preference Europe wins.
    core_region_order = 0;
    core_reset(Reset::soft);
    EXPECT_EQ(read8(0xA10001), 0xE0U);
    core_region_override = region_japan_ntsc;
    core_reset(Reset::soft);
    core_region_override = 0;
    EXPECT_EQ(read8(0xA10001), 0x20U);
}

TEST_F(Cartridge, ASoftResetKeepsTheMemories) {
    const auto memories = [] {
        return std::tuple(Nalo.ram[0], Nalo.vram[8], Nalo.zram[0x100], Nalo.cram[1], Nalo.vsram[2]);
    };
    write16(0xFF0000, 0x1234);
    Nalo.zram[0x100] = 0x56;
    for (const auto& [code, address] : {std::pair{1, 0x10}, {3, 2}, {5, 4}}) {
        command(code, address);
        write16(vdp_data, 0x0EEE);
    }
    set_register(2, 0x38);
    set_register(12, 0x00);
    const auto before = memories();

    core_reset(Reset::soft);
    EXPECT_EQ(memories(), before);
    EXPECT_EQ(std::pair(Nalo.video.reg[2], Nalo.video.reg[12]), std::pair(u8{0x38}, u8{0x81}));
    core_reset(Reset::hard);
    EXPECT_EQ(memories(), decltype(before){});
    EXPECT_EQ(Nalo.video.reg[2], 0x38);
}

TEST_F(Cartridge, HeaderAndTitleGiveTheSaveMemory) {
    const struct {
        Image image;
        u32 start, end, size;
        u8 reg, type, first_byte;
    } cases[] = {
        {Image{}, 0x200000, 0x203FFF, 0x4000, 0x01, 0, 0},
        {Image{0x200000}, 0x200000, 0x203FFF, 0x4000, 0x01, 0, 0},
        {Image{0x400000}, 0x200000, 0x203FFF, 0x4000, 0x00, 0, 0},
        {declaring(0x20, 0x20200001, 0x2020FFFF), 0x200000, 0x20FFFF, 0x10000, 0x11, 0, 0},
        {declaring(0x40, 0x200001, 0x200001), 0x200000, 0x200001, 0x2000, 0x14, 0, 0},
        {declaring(0x20, 0x300000, 0x200000), 0x200000, 0x203FFF, 0x4000, 0x11, 0, 0},
        {declaring(0x20, 0xF00000, 0x7FFFFFFF), 0xF00000, 0xFFFFFF, 0x100000, 0x11, 0, 0},
        {Image{}.text(0x150, "NBA JAM TOURNAMENT EDITION"), 0x200000, 0x203FFF, 0x4000, 0x01, 2, 0},
        {Image{}.text(0x150, "MICRO MACHINES II"), 0x300000, 0x380001, 0x4000, 0x14, 2, 0xFF},
        {Image{}.text(0x150, "        ").words(0x18E, {0x2C41}), 0x300000, 0x380001, 0x4000, 0x14, 2, 0},
    };
    for (const auto& c : cases) {
        insert(c.image);
        EXPECT_EQ(std::tuple(sram.start, sram.end, sram.data.size(), Nalo.m.sram_reg, sram.eeprom_type,
                             sram.data[0]),
                  std::tuple(c.start, c.end, c.size, c.reg, c.type, c.first_byte));
    }
}

TEST_F(Cartridge, BatteryRamHidesALargeImageOnlyWhileSwitchedOn) {
    insert(declaring(0x20, 0x200000, 0x20FFFF, 0x280000).words(0x200010, {0xABCD}));
    write16(0x200010, 0x1234);
    EXPECT_EQ(read16(0x200010), 0xABCDU);
    write8(0xA130F1, 3); // on, and protected
    write8(0x200011, 0x99);
    EXPECT_EQ(read16(0x200010), 0x1234U);
}

TEST_F(Cartridge, AWindowLargerThanItsMemoryKeepsNothingBeyondIt) {
    insert(Image{}.text(0x150, "MICRO MACHINES II"));
    Nalo.m.sram_reg = sram_decided | sram_enabled; // as a state file may say
    write32(0x380000, 0x12345678);
    EXPECT_EQ(read32(0x380000), 0U);
}

TEST_F(Cartridge, ProtectionChipsAnswerByTheImagesKey) {
    insert(Image{0x100000}
               .words(0x8C4, {0x0055, 0x6624, 0x4DF9, 0x0040})
               .words(0x28888, {0x0000, 0x07FC, 0x4E75, 0x4EB9}));
    write8(0x400004, 0x12);
    const std::pair<u32, u32> cases[] = {{0x400000, 0x5500}, {0x400006, 0xF000}, {0x40000C, 0x1200},
                                         {0x400008, 0},      {0xA13000, 0x28},   {0xA1303E, 0x1F}};
    for (const auto& [address, answer] : cases) EXPECT_EQ(read16(address), answer) << std::hex << address;
}

TEST_F(Cartridge, TheBankSwitchBringsAnotherGameAndItsRegion) {
    insert(Image{0x100000}.text(0x801F0, "E"));
    write8(0xA13008, 0);
    core_reset(Reset::soft);
    run(2);
    EXPECT_EQ(sound.size(), 2U * 2 * 882);
}

// Each move copies up to 2 MB, so a program that switches banks without end gets eight moves a frame.
TEST_F(Cartridge, AFrameMovesAGameEightTimesAtMost) {
    insert(Image{0x100000});
    run(1);
    for (u16 move = 1; move <= 10; ++move) {
        if (move == 10) run(1);
        Nalo.rom[0x40000 / 2] = move; // what bank 4 brings to address 0
        write8(0xA13004, 0);
        EXPECT_EQ(read16(0), move == 9 ? 8 : move) << move;
    }
}

TEST_F(Cartridge, TheDebugTextDescribesTheMachine) {
    const std::string text = debug_dump();
    for (const char* line :
         {"mode set 4: 81\ninterlace: 00, cells: 40, shadow: 0\n", "sram range: 200000-203fff, reg: 01\n",
          "pend int: v:0, h:0, vdp status: 3408\nM68k: PC: 000200", "Z80 state: PC: 0000 SP: 2000\n"}) {
        EXPECT_NE(text.find(line), text.npos) << line << "is not in\n" << text;
    }
}

} // namespace
