// The main 68000's view of the console. Only address bits 0-23 are decoded.
//
//   000000  cartridge image and save memory    A10000  version, pads      C00000  VDP and SN76496
//   A00000  the Z80's RAM, YM2612 and bank     A11100  Z80 bus, reset     E00000  work RAM, mirrored
#pragma once

#include "core/machine.h"

// For the addresses that the console leaves to the cartridge or an add-on. Reads get an even address.
inline u32 (*bus_other_read16_hook)(u32 address, int access_bits);
inline void (*bus_other_write8_hook)(u32 address, u32 value, int access_bits);
inline void (*bus_other_write16_hook)(u32 address, u32 value, int access_bits);

void bus_set_other_defaults();

// The map with a cartridge in the slot.
void bus_setup_map();
u32 bus_read8(u32 address);
u32 bus_read16(u32 address);
u32 bus_read32(u32 address);
void bus_write8(u32 address, u32 value);
void bus_write16(u32 address, u32 value);
void bus_write32(u32 address, u32 value);

// The rest is shared with the Mega CD's map.

constexpr u32 bus_even(u32 address) { return address & m68k_address_mask & ~1U; }
constexpr bool bus_is_work_ram(u32 address) { return (address & 0xE00000) == 0xE00000; }
constexpr bool bus_is_vdp(u32 address) { return (address & 0xE700E0) == 0xC00000; }

// The bus is 16 bits wide: a long is two accesses, the high word first.
u32 bus_read_halves(u32 address, const auto& read16) {
    const u32 high = read16(address);
    return make_long(high, read16(address + 2));
}

void bus_write_halves(u32 address, u32 value, const auto& write16) {
    write16(address, high_word(value));
    write16(address + 2, low_word(value));
}

// Code comes from the image's first `image_banks` and from work RAM; any other bank shows the first.
void bus_setup_fetch_map(u32 image_banks);

// The console's own chips and, behind them, the hooks. These take 24-bit addresses, even but for bytes.
u32 bus_chips_read8(u32 address);
u32 bus_chips_read16(u32 address);
u32 bus_chips_read32(u32 address);
void bus_io_write8(u32 address, u32 value);

// Returns false when none of the chips has the address.
bool bus_chips_write16(u32 address, u32 value);
