/*
 * Decodes the Z80's addresses into its RAM, the sound chips, the bank register and the window. The
 * address tests do not overlap, so their order is free. Other reads give 0, and other writes are
 * dropped, as are those to a disabled sound chip.
 */
#include "core/z80_bus.h"

#include "core/machine.h"
#include "sound/sn76496.h"
#include "sound/ym2612.h"

namespace {

constexpr u32 window_size = 0x8000;

constexpr bool is_ram(u16 address) { return address < 0x4000; }
constexpr bool is_ym2612(u16 address) { return (address & 0xE000) == 0x4000; }
constexpr bool is_bank_register(u16 address) { return high_byte(address) == 0x60; }
// Bits 1 and 2 are ignored, so 0x7F11, 0x7F13, 0x7F15 and 0x7F17 all match.
constexpr bool is_psg(u16 address) { return (address & 0xFFF9) == 0x7F11; }
constexpr bool is_window(u16 address) { return address >= window_size; }

u32 through_window(u16 address) { return Nalo.m.z80_bank * window_size + address % window_size; }

} // namespace

// The window goes through whichever map the 68000 has, side effects and all.
u8 bus_z80_read8(u16 address) {
    if (is_window(address)) return low_byte(m68k_main_cpu.read8(through_window(address)));
    if (is_ym2612(address)) return option(emu_opt_fm) ? ym_status() : 0;
    return is_ram(address) ? Nalo.zram[address] : 0;
}

void bus_z80_write8(u16 address, u8 value) {
    if (is_ym2612(address) && option(emu_opt_fm)) return ym_write(address, value);
    if (is_psg(address) && option(emu_opt_psg)) return psg_write(value);
    if (is_bank_register(address)) return bus_z80_shift_bank(value);
    if (is_window(address)) return m68k_main_cpu.write8(through_window(address), value);
    if (is_ram(address)) Nalo.zram[address] = value;
}

// Only bit 0 of `value` survives the mask, as bit 8: a 1 written to bank 0 gives 0x100, and eight
// zeros after it shift that down to 1.
void bus_z80_shift_bank(u8 value) { Nalo.m.z80_bank = (Nalo.m.z80_bank >> 1 | value << 8) & z80_bank_mask; }
