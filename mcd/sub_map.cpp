/*
 * Routes the sub 68000's data accesses by address, and sets up the memory it fetches code from.
 * The byte and word handlers first ask memory_at for a plain word, which depends on the current 2M
 * or 1M mode, and only then try the devices. That order carries meaning: an address in the 2M area
 * that gets past memory_at is a pixel of the 1M bank. An address that matches nothing reads as 0
 * and ignores writes.
 */
#include "mcd/backup_ram.h"
#include "mcd/gate_array.h"
#include "mcd/maps.h"
#include "mcd/pcm.h"
#include "mcd/word_ram.h"

namespace {

constexpr bool is_prg_ram(u32 address) { return address < 0x080000; }
constexpr bool is_2M_area(u32 address) { return (address & 0xFC0000) == 0x080000; } // in 1M mode, the dots
constexpr bool is_1M_area(u32 address) { return (address & 0xFE0000) == 0x0C0000; }
constexpr bool is_backup_ram(u32 address) { return (address & 0xFF0000) == 0xFE0000; }
constexpr bool is_pcm(u32 address) { return (address & 0xFF8000) == 0xFF0000; }
constexpr bool is_gate_array(u32 address) { return (address & 0xFFFE00) == 0xFF8000; }

u32 register_at(u32 address) { return address % mcd.s68k_regs.size(); }
// The register counts in units of 256 bytes: 0x20 protects everything below 0x2000.
bool is_protected(u32 address) { return address < mcd.s68k_regs[mcd_reg_write_protect] * 0x100U; }

// The word of plain memory at a 24-bit address, if there is one.
inline u16* memory_at(u32 address) {
    if (is_prg_ram(address)) return &mcd.prg_ram[address / 2];
    if (in_1M_mode()) return is_1M_area(address) ? &sub_bank().word(address) : nullptr;
    return is_2M_area(address) ? &word_ram2M().word(address) : nullptr;
}

void s68k_dot_write_byte(u32 address, u32 value) {
    write_dot(sub_bank(), address, value & 0xF, priority_of(memory_mode()));
}

void s68k_dot_write_word(u32 address, u32 value) {
    // One pixel to a byte: 0x0305 writes 3, then 5 beside it. Priority applies to each alone, so
    // 0x0005 under overwrite leaves the first pixel as it was.
    s68k_dot_write_byte(address, high_byte(value));
    s68k_dot_write_byte(address + 1, low_byte(value));
}

u32 s68k_read8(u32 address) {
    address &= m68k_address_mask;
    if (const u16* word = memory_at(address)) return byte_of_word(*word, address);
    if (is_gate_array(address)) return s68k_regs_read8(register_at(address));
    if (is_2M_area(address)) return read_dot(sub_bank(), address);
    // The data is taken from the low half of the word, whichever of its bytes is addressed.
    if (is_backup_ram(address)) return low_byte(mcd_bram_read16(address));
    return is_pcm(address) ? pcm_bus_read(address) : 0;
}

u32 s68k_read16(u32 address) {
    address = bus_even(address);
    if (const u16* word = memory_at(address)) return *word;
    if (is_gate_array(address)) return s68k_regs_read16(register_at(address));
    if (is_2M_area(address))
        return make_word(read_dot(sub_bank(), address), read_dot(sub_bank(), address + 1));
    if (is_backup_ram(address)) return mcd_bram_read16(address);
    return is_pcm(address) ? pcm_bus_read(address) : 0;
}

u32 s68k_read32(u32 address) { return bus_read_halves(address, s68k_read16); }

void s68k_write8(u32 address, u32 value) {
    address &= m68k_address_mask;
    if (u16* word = memory_at(address)) {
        if (!is_protected(address)) m68k_byte(word, address % 2) = low_byte(value);
        return;
    }
    if (is_gate_array(address)) return s68k_regs_write8(register_at(address), low_byte(value));
    if (is_2M_area(address)) return s68k_dot_write_byte(address, value);
    if (is_backup_ram(address)) return mcd_bram_write8(address, low_byte(value));
    if (is_pcm(address)) pcm_bus_write(address, low_byte(value));
}

void s68k_write16(u32 address, u32 value) {
    address = bus_even(address);
    if (u16* word = memory_at(address)) {
        if (!is_protected(address)) *word = low_word(value);
        return;
    }
    if (is_gate_array(address)) return s68k_regs_write16(register_at(address), low_word(value));
    if (is_2M_area(address)) return s68k_dot_write_word(address, value);
    if (is_backup_ram(address)) return mcd_bram_write16(address, low_word(value));
    if (is_pcm(address)) pcm_bus_write(address, low_byte(value));
}

void s68k_write32(u32 address, u32 value) {
    address = bus_even(address);
    if (is_gate_array(address)) return s68k_regs_write32(register_at(address), value);
    // The limit is tested at the first half: with it at 0x2000, a long at 0x1FFE is dropped whole,
    // though a word written to 0x2000 would go through.
    if (!is_protected(address)) bus_write_halves(address, value, s68k_write16);
}

} // namespace

void mcd_setup_sub_map() {
    m68k_connect(m68k_sub_cpu,
                 {s68k_read8, s68k_read16, s68k_read32, s68k_write8, s68k_write16, s68k_write32});
    // This fills every bank, so it has to come before the two calls that lay the real memory over
    // it. A bank is 64 KB: 8 cover PRG RAM up to 0x080000, and 4 cover word RAM from there to
    // 0x0C0000. That is the 2M layout; mcd_wram_fetch_update puts the 1M bank at 0x0C.
    m68k_mirror_bank(m68k_sub_cpu, 0, m68k_bank_count, mcd.prg_ram.data());
    m68k_map_banks(m68k_sub_cpu, 0x00, 8, mcd.prg_ram.data());
    m68k_map_banks(m68k_sub_cpu, 0x08, 4, word_ram2M().words);
}
