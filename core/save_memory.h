// The memory in which a cartridge keeps saved games: battery RAM or a serial EEPROM, behind one window of
// the 68000's map. Where the header does not say which it is, the program's first access does.
#pragma once

#include "core/machine.h"

#include <span>

// The bits of `sram_reg`. An EEPROM has other uses for the first two, and for the rest.
enum : u8 {
    sram_enabled = 0x01,
    sram_write_protected = 0x02,
    sram_is_eeprom = 0x04,
    sram_decided = 0x10,
};

constexpr u32 sram_usual_start = 0x200000;

struct eeprom_wiring {
    u8 eeprom_type; // 0: the first byte holds the address; 2, 3: a device byte, then one or two address bytes
    u8 eeprom_byte_sel; // whether SCL (bit 0) and SDA (bit 1) are written at odd addresses
    u8 eeprom_bit_scl;
    u8 eeprom_bit_sda_in;
    u8 eeprom_bit_sda_out;
};

struct sram_state : eeprom_wiring {
    std::span<u8> data; // owned; reach it through sram_peek and sram_poke
    u32 start;
    u32 end; // inclusive
    bool changed;
};

inline sram_state sram;

inline bool sram_flag(u8 any_of) { return Nalo.m.sram_reg & any_of; }
inline bool sram_covers(u32 address) { return address >= sram.start && address <= sram.end; }
inline bool sram_answers(u32 address) {
    return sram_covers(address) && sram_flag(sram_enabled | sram_is_eeprom);
}

// A window can be larger than the memory behind it. The rest reads as 0 and keeps nothing.
inline u8 sram_peek(u32 offset) { return offset < sram.data.size() ? sram.data[offset] : 0; }
inline void sram_poke(u32 offset, u32 value) {
    if (offset < sram.data.size()) sram.data[offset] = low_byte(value);
}

// Replaces the memory by zeroed bytes.
bool sram_allocate(u32 size);
void sram_release();

// `kind` is what `sram_reg` knew of the memory before the reset.
void sram_reset(u8 kind);

u32 cart_sram_read8(u32 address);
u32 cart_sram_read16(u32 address);
void cart_sram_write8(u32 address, u32 value);
void cart_sram_write16(u32 address, u32 value);
