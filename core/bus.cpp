// The map with a cartridge in the slot. The memories come first: they take nearly every access.
#include "core/bus.h"

#include "core/cart_registers.h"
#include "core/save_memory.h"

namespace {

void bus_other_write16_split(u32 address, u32 value, int access_bits) {
    bus_other_write8_hook(address, high_byte(value), access_bits);
    bus_other_write8_hook(address + 1, low_byte(value), access_bits);
}

void bus_io_write16(u32 address, u32 value) {
    if (bus_chips_write16(address, value)) return;
    if (sram_covers(address)) return cart_sram_write16(address, value);
    bus_other_write16_hook(address, value, 16);
}

// Out of line, so that a long access to memory does not pay for the registers that these need.
[[gnu::noinline]] u32 sram_read32(u32 address) { return bus_read_halves(address, cart_sram_read16); }
[[gnu::noinline]] void bus_io_write32(u32 address, u32 value) {
    bus_write_halves(address, value, bus_io_write16);
}

} // namespace

u32 bus_read8(u32 address) {
    if (bus_is_work_ram(address)) return work_ram().byte(address);
    address &= m68k_address_mask;
    if (sram_answers(address)) return cart_sram_read8(address);
    if (address < Nalo.romsize) return m68k_byte(Nalo.rom, address);
    return bus_chips_read8(address);
}

u32 bus_read16(u32 address) {
    if (bus_is_work_ram(address)) return work_ram().word(address);
    address = bus_even(address);
    if (sram_answers(address)) return cart_sram_read16(address);
    if (address < Nalo.romsize) return Nalo.rom[address / 2];
    return bus_chips_read16(address);
}

u32 bus_read32(u32 address) {
    if (bus_is_work_ram(address)) return work_ram().read_long(address);
    address = bus_even(address);
    if (sram_answers(address)) return sram_read32(address);
    if (address < Nalo.romsize) return make_long(Nalo.rom[address / 2], Nalo.rom[address / 2 + 1]);
    return bus_chips_read32(address);
}

void bus_write8(u32 address, u32 value) {
    if (!bus_is_work_ram(address)) return bus_io_write8(address & m68k_address_mask, value);
    work_ram().byte(address) = low_byte(value);
}

void bus_write16(u32 address, u32 value) {
    if (!bus_is_work_ram(address)) return bus_io_write16(bus_even(address), value);
    work_ram().word(address) = low_word(value);
}

void bus_write32(u32 address, u32 value) {
    if (!bus_is_work_ram(address)) return bus_io_write32(bus_even(address), value);
    work_ram().write_long(address, value);
}

void bus_set_other_defaults() {
    bus_other_read16_hook = cart_other_read16;
    bus_other_write8_hook = cart_other_write8;
    bus_other_write16_hook = bus_other_write16_split;
}

void bus_setup_fetch_map(u32 image_banks) {
    constexpr u32 first_ram_bank = 0xE0;
    m68k_mirror_bank(m68k_main_cpu, 0, first_ram_bank, Nalo.rom);
    m68k_map_banks(m68k_main_cpu, 0, std::min(image_banks, first_ram_bank), Nalo.rom);
    m68k_mirror_bank(m68k_main_cpu, first_ram_bank, m68k_bank_count - first_ram_bank, Nalo.ram.data());
}

void bus_setup_map() {
    m68k_connect(m68k_main_cpu, {bus_read8, bus_read16, bus_read32, bus_write8, bus_write16, bus_write32});
    bus_setup_fetch_map(Nalo.romsize / m68k_bank_size + 1); // with the bank of the end-of-image trap
}
