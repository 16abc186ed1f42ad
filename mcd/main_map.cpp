/*
 * Connects the main 68000 to memory and chips. An access first looks for a word of memory behind
 * its address; where there is none, it goes to the console's chips, and the hooks set at the end
 * lead on from there to the gate array and the backup cartridge. The banks are worked out anew
 * from the memory mode register at each access, so a change of bank or mode needs no remapping
 * here. DMA finds its memory through a separate function.
 */
#include "mcd/backup_ram.h"
#include "mcd/gate_array.h"
#include "mcd/maps.h"
#include "mcd/word_ram.h"
#include "video/dma.h"

namespace {

constexpr u32 gate_array = 0xA12000;
constexpr u32 cell_view = 0x220000;

constexpr bool is_bios(u32 address) { return address < 0x020000; }
constexpr bool is_prg_window(u32 address) { return (address & 0xFE0000) == 0x020000; }
constexpr bool is_word_ram(u32 address) { return (address & 0xFC0000) == 0x200000; }
constexpr bool is_gate_array(u32 address) { return (address & 0xFFFFC0) == gate_array; }

// Bits 7 and 6 of the memory mode choose one of four banks of 128 KB. The shift counts words: bank
// 3 starts at word 0x30000, which is byte 0x60000.
WordView<0x20000> prg_window() { return {&mcd.prg_ram[bits(memory_mode(), 7, 6) << 16]}; }

// The word of RAM at a 24-bit address, if there is one. PRG RAM is there only while the sub CPU is held.
inline u16* ram_at(u32 address) {
    if (bus_is_work_ram(address)) return &work_ram().word(address);
    // While the sub CPU runs, the window fails this test and the next one too, so the access ends
    // up with the chips.
    if (is_prg_window(address) && !s68k_runs()) return &prg_window().word(address);
    if (!is_word_ram(address)) return nullptr;
    if (!in_1M_mode()) return &word_ram2M().word(address);
    return &main_bank().word(address < cell_view ? address : mcd_cell_address(address));
}

// For reads alone. Writes use ram_at, which does not know the system program, so they cannot
// change it.
inline const u16* memory_at(u32 address) {
    return is_bios(address) ? &bios_rom().word(address) : ram_at(address);
}

u32 mcd_other_read16(u32 address, int access_bits) {
    if (is_gate_array(address)) return mcd_m68k_regs_read16(address);
    return mcd_backup_cart_read16(address, access_bits);
}

void mcd_other_write8(u32 address, u32 value, int /*access_bits*/) {
    if (is_gate_array(address)) return mcd_m68k_regs_write8(address, low_byte(value));
    mcd_backup_cart_write8(address, low_byte(value));
}

void mcd_io_write16(u32 address, u32 value) {
    if (!bus_chips_write16(address, value)) bus_other_write16_hook(address, value, 16);
}

u32 mcd_m68k_read8(u32 address) {
    // Bit 0 is kept, unlike in the wider accesses, because it picks the byte within the word.
    address &= m68k_address_mask;
    const u16* word = memory_at(address);
    return word ? byte_of_word(*word, address) : bus_chips_read8(address);
}

u32 mcd_m68k_read16(u32 address) {
    address = bus_even(address);
    const u16* word = memory_at(address);
    return word ? *word : bus_chips_read16(address);
}

u32 mcd_m68k_read32(u32 address) {
    if (bus_is_work_ram(address)) return work_ram().read_long(address);
    address = bus_even(address);
    // For a long, all that lies between here and work RAM is the VDP.
    if (address >= 0xC00000) return bus_read_halves(address, vdp_port_read);
    // Each half looks up its own word, since neighbours in the cell view may lie far apart in the
    // bank.
    return bus_read_halves(address, mcd_m68k_read16);
}

void mcd_m68k_write8(u32 address, u32 value) {
    address &= m68k_address_mask;
    u16* word = ram_at(address);
    if (!word) return bus_io_write8(address, value);
    m68k_byte(word, address % 2) = low_byte(value);
}

void mcd_m68k_write16(u32 address, u32 value) {
    address = bus_even(address);
    // A word written here sets the main flag from its high byte, and the low byte, which would
    // fall on the sub CPU's flag, is dropped: 0x1234 writes 0x12.
    if (address == gate_array + mcd_reg_main_flag) return mcd_m68k_regs_write8(address, high_byte(value));
    u16* word = ram_at(address);
    if (!word) return mcd_io_write16(address, value);
    *word = low_word(value);
}

void mcd_m68k_write32(u32 address, u32 value) {
    if (bus_is_work_ram(address)) return work_ram().write_long(address, value);
    address = bus_even(address);
    // The gate array has no RAM behind it, so its halves skip the lookup, and with it the case for
    // the main flag.
    bus_write_halves(address, value, is_gate_array(address) ? mcd_io_write16 : mcd_m68k_write16);
}

// The cell view's words do not lie in a row, so the VDP is given them one by one.
dma_source mcd_wram_cell_dma(u32 source) {
    return {.word_at = [](u32 address) { return main_bank().word(mcd_cell_address(address)); },
            .address = source};
}

template <u32 Bytes>
dma_source from(WordView<Bytes> memory, u32 address) {
    // The end goes along with the pointer, as the memories differ in size.
    return {&memory.word(address), memory.end()};
}

// Word RAM answers a DMA one word late, so a transfer begins with the word before its source.
dma_source mcd_dma_source(u32 address, u32 /*words*/) {
    if (is_bios(address)) return from(bios_rom(), address);
    if (is_prg_window(address)) return from(prg_window(), address);
    if (!is_word_ram(address)) return {};

    address -= 2;
    if (!in_1M_mode()) return from(word_ram2M(), address);
    return address < cell_view ? from(main_bank(), address) : mcd_wram_cell_dma(address);
}

} // namespace

void mcd_setup_main_map() {
    m68k_connect(m68k_main_cpu, {mcd_m68k_read8, mcd_m68k_read16, mcd_m68k_read32, mcd_m68k_write8,
                                 mcd_m68k_write16, mcd_m68k_write32});
    bus_setup_fetch_map(Nalo.romsize / m68k_bank_size);
    bus_other_read16_hook = mcd_other_read16;
    bus_other_write8_hook = mcd_other_write8;
    vdp_dma_source_hook = mcd_dma_source;
}
