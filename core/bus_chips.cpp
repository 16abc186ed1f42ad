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

// The chips behind these are a byte wide. Of a word, some are wired to its high half and some to its low.
void write_psg(u8 value) {
    if (option(emu_opt_psg)) psg_write(value);
}

void write_z80_ram(u32 address, u8 value) {
    if (!(Nalo.m.z80Run & z80_runs)) Nalo.zram[address] = value;
}

void write_ym2612(u32 address, u8 value) {
    if (option(emu_opt_fm)) ym_write(address, value);
}

void write_z80_reset(u8 value) {
    if (!bit(value, 0)) z80if_reset();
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
    const u8 byte = low_byte(value);
    if (is_psg(address)) return write_psg(byte);
    if (is_z80_ram(address)) return write_z80_ram(address, byte);
    if (is_ym2612(address)) return write_ym2612(address, byte);
    if (is_io_chip(address)) return pad_port_write(address, byte);
    if (address == z80_bus_request) return set_zrun(byte);
    if (address == z80_reset_line) return write_z80_reset(byte);
    if (is_z80_bank(address)) return bus_z80_shift_bank(byte);
    if (bus_is_vdp(address)) return vdp_port_write(address, both_halves(byte));
    bus_other_write8_hook(address, value, 8);
}

// The SN76496 answers at odd addresses among the VDP's ports: a word there is the VDP's only in name, and
// gives the sound chip its low byte.
bool bus_chips_write16(u32 address, u32 value) {
    const u8 high = high_byte(value);
    const u8 low = low_byte(value);
    if (is_psg(address | 1)) {
        write_psg(low);
    } else if (bus_is_vdp(address)) {
        vdp_port_write(address, low_word(value));
    } else if (address == z80_bus_request) {
        set_zrun(high);
    } else if (address == z80_reset_line) {
        write_z80_reset(high);
    } else if (is_io_chip(address)) {
        pad_port_write(address, low);
    } else if (is_z80_ram(address)) {
        write_z80_ram(address, high);
    } else if (is_ym2612(address)) {
        write_ym2612(address, low);
    } else if (is_z80_bank(address)) {
        bus_z80_shift_bank(low);
    } else {
        return false;
    }
    return true;
}
