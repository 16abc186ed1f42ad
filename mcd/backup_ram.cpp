/*
 * Serves two byte-wide save memories through word addresses: half the address picks the byte. The
 * inner one is mcd.bram; the cartridge lives in the sram buffer from cart_start on. The reset
 * comes first, since it allocates or releases that buffer, and a buffer that is not empty is what
 * counts as a cartridge. Writes that reach either memory set sram.changed.
 */
#include "mcd/backup_ram.h"

#include <string_view>

using namespace std::string_view_literals;

namespace {

// What the system program looks for at the end of a formatted memory.
constexpr std::string_view format_block = "___________\0\0\0\0\x40\0\x7D\0\x7D\0\x7D\0\x7D\0\0\0\0\0\0\0\0"
                                          "SEGA_CD_ROM\0\x01\0\0\0RAM_CARTRIDGE___"sv;
// The sv suffix counts the zeros inside; a plain literal would end the view at the first.
static_assert(format_block.size() == 64);

// The cartridge borrows the buffer that battery RAM has without a Mega CD.
constexpr u32 cart_start = 0x2000;
constexpr u32 cart_size = 0x10000;
constexpr u32 cart_size_register = 0x400000;
constexpr u32 cart_control_register = 0x7FFFFF;

constexpr bool is_cart_data(u32 address) { return (address & 0xFE0000) == 0x600000; }
// 0x600003 gives 0x300001, modulo 0x10000 is 1, so offset 0x2001.
constexpr u32 cart_offset(u32 address) { return cart_start + address / 2 % cart_size; }

bool cart_present() { return !sram.data.empty(); }
bool is_last_byte(u32 address) { return address / 2 % mcd.bram.size() == mcd.bram.size() - 1; }

} // namespace

// A hard reset puts the format block into the last 64 bytes of cleared memory. A soft one
// allocates the cartridge only if there is none yet, as new memory would lose its games.
void mcd_backup_reset(Reset kind) {
    if (kind == Reset::hard) {
        mcd.bram.clear();
        std::copy_backward(format_block.begin(), format_block.end(), mcd.bram.cells.end());
    }
    if (!option(emu_opt_mcd_bram_cart)) {
        sram_release();
    } else if (kind == Reset::hard || !cart_present()) {
        sram_allocate(cart_start + cart_size);
    }
    sram.start = sram.end = 0;
}

u16 mcd_bram_read16(u32 address) {
    return make_word(is_last_byte(address) ? 0 : mcd.bram[address / 2 + 1], mcd.bram[address / 2]);
}

void mcd_bram_write8(u32 address, u8 value) {
    mcd.bram[address / 2] = value;
    sram.changed = true;
}

// Low byte first, as the read expects: 0x1234 stores 0x34, then 0x12 in the next cell. At the last
// cell the high byte is dropped.
void mcd_bram_write16(u32 address, u16 value) {
    mcd_bram_write8(address, low_byte(value));
    if (!is_last_byte(address)) mcd_bram_write8(address + 2, high_byte(value));
}

u16 mcd_backup_cart_read16(u32 address, int access_bits) {
    if (address == cart_size_register) return cart_present() ? 3 : 0; // 8 KB << 3
    // The register is the odd byte of this word.
    if (address == cart_control_register - 1) return mcd.m.bram_cart_reg;
    if (!is_cart_data(address)) return 0;
    const u8 byte = sram_peek(cart_offset(address));
    return access_bits == 8 ? both_halves(byte) : byte;
}

// While bit 0 of the control register is clear, data writes are dropped.
void mcd_backup_cart_write8(u32 address, u8 value) {
    if (address == cart_control_register) mcd.m.bram_cart_reg = value;
    const bool writable = cart_present() && bit(mcd.m.bram_cart_reg, 0);
    if (!is_cart_data(address) || !writable) return;
    sram_poke(cart_offset(address), value);
    sram.changed = true;
}
