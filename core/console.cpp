/*
 * Powers the emulated console on and off and resets it. core_init leaves the slot empty, so
 * core_reset fails until a cartridge is in. A reset restarts the processors, wipes the latches,
 * works out the region, and only then resets video and sound. The Mega CD or the save memory comes
 * last.
 */
#include "core/console.h"

#include "core/bus.h"
#include "core/pads.h"
#include "core/processors.h"
#include "core/save_memory.h"
#include "mcd/mcd.h"
#include "sound/driver.h"
#include "video/vdp.h"

namespace {

u32 hex_digit(u8 letter) {
    if (letter >= '0' && letter <= '9') return letter - '0';
    if (letter >= 'A' && letter <= 'F') return letter - 'A' + 10;
    if (letter >= 'a' && letter <= 'f') return letter - 'a' + 10;
    return 0;
}

// Early cartridges list their regions as letters, later ones give the bits as one hexadecimal digit.
u32 header_regions() {
    constexpr u32 regions_field = 0x1F0;
    u32 regions = 0;
    // Takes the four characters from last to first, and stops once the rest are zero. "JUE " gives
    // 0 for the space, then 8, 4 and 1: 13 in all.
    for (u32 field = bus_read32(regions_field); field != 0; field >>= 8) {
        switch (low_byte(field)) {
        case 'J': regions |= region_japan_ntsc; break;
        case 'U': regions |= region_usa; break;
        case 'E': regions |= region_europe; break;
        case 'j': return regions | region_japan_ntsc;
        case 'u': return regions | region_usa;
        case 'e': return regions | region_europe;
        default: regions |= hex_digit(low_byte(field));
        }
    }
    return regions;
}

u32 preferred(u32 regions) {
    for (u32 place = 0; place < 3; ++place) {
        // With an order of 0x148, Europe (8) is tried first, then the USA (4), then Japan (1). A
        // zero digit matches nothing.
        const u32 wish = (core_region_order >> (4 * place)) & 0xF;
        if (wish & regions) return wish;
    }
    return regions;
}

void decide_region() {
    constexpr u8 version_overseas = 0x80;
    constexpr u8 version_pal = 0x40;
    constexpr u8 version_no_expansion = 0x20;

    const u32 regions = preferred(core_region_override ? core_region_override : header_regions());
    // The highest bit wins, so 13 becomes 8, Europe, with PAL. Without any region the result is 0,
    // which counts as an overseas NTSC machine.
    const u32 region = std::bit_floor(regions & 0xF);
    const bool japan = region == region_japan_ntsc || region == region_japan_pal;
    Nalo.m.pal = region == region_europe || region == region_japan_pal;
    Nalo.m.hw_version =
        (japan ? 0 : version_overseas) | (Nalo.m.pal ? version_pal : 0) | version_no_expansion;
}

void clear_memories() {
    Nalo.ram.clear();
    Nalo.vram.clear();
    Nalo.zram.clear();
    Nalo.cram.clear();
    Nalo.vsram.clear();
}

} // namespace

void core_init() {
    Nalo = {};
    pad_buttons = {};
    core_hw_flags = 0;
    m68k_cycles_aim = m68k_cycles_done = 0;
    cpu_init();
    z80if_init();
    mcd_init();
    sram_release();
}

void core_exit() {
    if (core_has_mega_cd()) mcd_exit();
    sram_release();
}

int core_reset(Reset kind) {
    if (Nalo.romsize == 0) return 1;

    cpu_reset();
    m68k_cycles_base = 0;
    z80if_reset();

    // Clearing Nalo.m below would lose these two bits, which sram_reset takes.
    const u8 save_memory_kind = Nalo.m.sram_reg & (sram_is_eeprom | sram_decided);
    Nalo.ioports.clear();
    Nalo.m = {};
    if (kind == Reset::hard) clear_memories();

    // Writes pal and hw_version into Nalo.m, so it has to follow the clearing.
    decide_region();
    vdp_reset();
    sound_reset();
    if (core_reset_hook) core_reset_hook();

    if (core_has_mega_cd()) {
        mcd_reset(kind);
    } else {
        sram_reset(save_memory_kind);
    }
    return 0;
}
