// The console's own chips on the 68000's bus, which are the same whatever is in the slot.
#include "core/bus.h"
#include "core/pads.h"
#include "core/processors.h"
#include "core/z80_bus.h"
#include "sound/sn76496.h"
#include "sound/ym2612.h"
#include "video/vdp.h"

#include <utility>

namespace {

constexpr u32 z80_bus_request = 0xA11100;
constexpr u32 z80_reset_line = 0xA11200;

constexpr bool is_z80_area(u32 address) { return (address & 0xFF0000) == 0xA00000; }
constexpr bool is_z80_ram(u32 address) { return (address & 0xFF4000) == 0xA00000; }
constexpr bool is_ym2612(u32 address) { return (address & 0xFF6000) == 0xA04000; }
constexpr bool is_z80_bank(u32 address) { return (address & 0xFF7F00) == 0xA06000; }
constexpr bool is_io_chip(u32 address) { return (address & 0xFFFFE0) == 0xA10000; }
constexpr bool is_psg(u32 address) {
    return (address & 0xE700F9) == 0xC00011 || (address & 0xFF7FF9) == 0xA07F11;
}

bool bus_z80_read_toggle;
bool mcd_z80_read_toggle; // the Mega CD's map keeps a flag of its own

// Without a Z80, a program that waits for a byte of its RAM is shown one value after another.
u8 break_wait_loop() {
    u8& count = Nalo.m.z80_read_count;
    bool& toggle = core_has_mega_cd() ? mcd_z80_read_toggle : bus_z80_read_toggle;
    toggle = count % 16 == 15 && !toggle;
    return toggle ? 0 : count++;
}

u8 bus_z80_ram_read(u32 address) {
    if (Nalo.m.z80Run & z80_runs) return 0;
    const u16 offset = address % Nalo.zram.size();
    const bool repeated = std::exchange(Nalo.m.z80_read_addr, offset) == offset;
    if (!option(emu_opt_z80)) {
        if (repeated) return break_wait_loop();
        Nalo.m.z80_read_count = 0;
    }
    return Nalo.zram[offset];
}

u32 bus_io_read16(u32 address, int access_bits) {
    if (is_io_chip(address)) return both_halves(pad_register_read(address));
    if (address == z80_bus_request) return make_word(get_zrun(), Nalo.m.rotate_count++);
    if (!is_z80_area(address)) return bus_other_read16_hook(address, access_bits);
    if (is_z80_ram(address)) return both_halves(bus_z80_ram_read(address));
    if (is_ym2612(address)) return option(emu_opt_fm) ? ym_status() : Nalo.m.rotate_count++ & 3;
    return 0xFFFF;
}

// These chips are a byte wide. Of a word, some are wired to the high half and some to the low.
bool write_byte_wide_chip(u32 address, u8 high_half, u8 low_half) {
    if (is_z80_ram(address)) {
        if (!(Nalo.m.z80Run & z80_runs)) Nalo.zram[address] = high_half;
    } else if (is_ym2612(address)) {
        if (option(emu_opt_fm)) ym_write(address, low_half);
    } else if (is_io_chip(address)) {
        pad_port_write(address, low_half);
    } else if (address == z80_bus_request) {
        set_zrun(high_half);
    } else if (address == z80_reset_line) {
        if (!bit(high_half, 0)) z80if_reset();
    } else if (is_z80_bank(address)) {
        bus_z80_shift_bank(low_half);
    } else {
        return false;
    }
    return true;
}

void write_psg(u32 value) {
    if (option(emu_opt_psg)) psg_write(low_byte(value));
}

} // namespace

u32 bus_chips_read8(u32 address) {
    const u32 even = address & ~1U;
    if (is_z80_ram(address)) return bus_z80_ram_read(address);
    return byte_of_word(bus_is_vdp(address) ? vdp_port_read(even) : bus_io_read16(even, 8), address);
}

u32 bus_chips_read16(u32 address) {
    return bus_is_vdp(address) ? vdp_port_read(address) : bus_io_read16(address, 16);
}

u32 bus_chips_read32(u32 address) {
    if (bus_is_vdp(address)) return bus_read_halves(address, vdp_port_read);
    return bus_read_halves(address, [](u32 half) { return bus_io_read16(half, 32); });
}

void bus_io_write8(u32 address, u32 value) {
    if (is_psg(address)) return write_psg(value);
    if (bus_is_vdp(address)) return vdp_port_write(address, both_halves(value));
    if (!write_byte_wide_chip(address, low_byte(value), low_byte(value)))
        bus_other_write8_hook(address, value, 8);
}

bool bus_chips_write16(u32 address, u32 value) {
    if (bus_is_vdp(address)) {
        vdp_port_write(address, low_word(value));
    } else if (is_psg(address | 1)) {
        write_psg(value);
    } else {
        return write_byte_wide_chip(address, high_byte(value), low_byte(value));
    }
    return true;
}
