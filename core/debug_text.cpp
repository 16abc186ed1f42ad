/*
 * Formats the machine's registers and latches into one static buffer and returns it. debug_dump
 * sets the length back to 0, and each append then writes where the one before stopped. Text that
 * does not fit is cut but still counts towards the length, from which the warning at the end is
 * made.
 */
#include "core/debug_text.h"

#include "core/processors.h"
#include "core/save_memory.h"

#include <cstdio>

namespace {

std::array<char, 1024> text;
int length; // what the text would take, had it the room

void append(const char* format, auto... values) {
    // Stops at the last character, which leaves room for the terminator: with a length of 1050,
    // used is 1023 and snprintf, given a room of 1, writes only the zero.
    const size_t used = std::min<size_t>(length, text.size() - 1);
    length += std::snprintf(&text[used], text.size() - used, format, static_cast<unsigned>(values)...);
}

// The numbers are bit positions, in the order of the format's conversions: for a value of 0x14,
// positions 0, 1, 2 and 4 print as 0, 0, 1 and 1.
void append_bits(const char* format, u32 value, auto... numbers) { append(format, bit(value, numbers)...); }

void debug_z80_text() {
    append("Z80 state: PC: %04x SP: %04x\n", z80_get_reg(z80_cpu, z80_reg_pc),
           z80_get_reg(z80_cpu, z80_reg_sp));
}

} // namespace

const char* debug_dump() {
    const auto& reg = Nalo.video.reg;
    const misc_state& m = Nalo.m;
    length = 0;
    append("mode set 1: %02x\n", reg[0]);
    append_bits("display_disable: %i, M3: %i, palette: %i, ?, hints: %i\n", reg[0], 0, 1, 2, 4);
    append("mode set 2: %02x\n", reg[1]);
    append_bits("SMS/gen: %i, pal: %i, dma: %i, vints: %i, disp: %i, TMS: %i\n", reg[1], 2, 3, 4, 5, 6, 7);
    append("mode set 3: %02x\n", reg[11]);
    append_bits("LSCR: %i, HSCR: %i, 2cell vscroll: %i, IE2: %i\n", reg[11], 0, 1, 2, 3);
    append("mode set 4: %02x\n", reg[12]);
    append("interlace: %i%i, cells: %i, shadow: %i\n", bit(reg[12], 2), bit(reg[12], 1),
           bit(reg[12], 7) ? 40 : 32, bit(reg[12], 3));
    append("scroll size: w: %i, h: %i  SRAM: %i; eeprom: %i (%i)\n", bits(reg[16], 1, 0), bits(reg[16], 5, 4),
           sram_flag(sram_decided), sram_flag(sram_is_eeprom), sram.eeprom_type);
    append("sram range: %06x-%06x, reg: %02x\n", sram.start, sram.end, m.sram_reg);
    append_bits("pend int: v:%i, h:%i, ", Nalo.video.pending_ints, 5, 4);
    append("vdp status: %04x\n", Nalo.video.status);
    append("M68k: PC: %06x, cycles: %u, irql: %i\n", m68k_get_pc(m68k_main_cpu), core_cycles_since_reset(),
           m68k_main_cpu.irql);
    append("z80Run: %i, pal: %i, frame#: %i\n", m.z80Run, m.pal, m.frame_count);
    debug_z80_text();

    constexpr int room = text.size();
    if (length > room) std::printf("warning: debug buffer overflow (%i/%i)\n", length, room);
    return text.data();
}
