/*
 * Serves the 68000's accesses to the window from plain bytes or from the EEPROM, choosing by the
 * bits of `sram_reg`. While sram_decided is clear, a write to either of the first two usual
 * addresses turns the memory into an EEPROM, and a write anywhere settles the matter. Battery RAM
 * is allocated and freed here.
 */
#include "core/save_memory.h"

#include "core/eeprom.h"

#include <cstdlib>

bool sram_allocate(u32 size) {
    // The old bytes go first, so a failed allocation leaves no memory at all.
    sram_release();
    auto* bytes = static_cast<u8*>(std::calloc(size, 1));
    if (bytes) sram.data = {bytes, size};
    return bytes != nullptr;
}

void sram_release() {
    std::free(sram.data.data());
    sram.data = {};
    sram.changed = false;
}

// Battery RAM that hides nothing of the image needs no switching on.
void sram_reset(u8 kind) {
    Nalo.m.sram_reg = kind;
    if (!sram_flag(sram_is_eeprom) && Nalo.romsize <= sram.start) Nalo.m.sram_reg |= sram_enabled;
}

u32 cart_sram_read8(u32 address) {
    // Once a read lands at 0x200002 or above with the RAM enabled, a write to 0x200000 no longer
    // makes it an EEPROM.
    if (sram_flag(sram_enabled) && address > sram_usual_start + 1) Nalo.m.sram_reg |= sram_decided;
    return sram_flag(sram_is_eeprom) ? eeprom_read() : sram_peek(address - sram.start);
}

u32 cart_sram_read16(u32 address) {
    if (sram_flag(sram_is_eeprom)) return both_halves(eeprom_read());
    return make_word(sram_peek(address - sram.start), sram_peek(address - sram.start + 1));
}

void cart_sram_write8(u32 address, u32 value) {
    // Clearing bit 0 matches 0x200000 and 0x200001 alike; the window then shrinks to those two.
    if (!sram_flag(sram_decided) && (address & ~1U) == sram_usual_start) {
        Nalo.m.sram_reg |= sram_is_eeprom;
        sram.start = sram_usual_start;
        sram.end = sram_usual_start + 1;
    }
    Nalo.m.sram_reg |= sram_decided;

    if (sram_flag(sram_is_eeprom)) return eeprom_window_write(address, value);
    if (sram_flag(sram_write_protected)) return;
    sram.changed |= sram_peek(address - sram.start) != low_byte(value);
    sram_poke(address - sram.start, value);
}

void cart_sram_write16(u32 address, u32 value) {
    if (!sram_flag(sram_decided) || sram_flag(sram_is_eeprom | sram_write_protected)) {
        return cart_sram_write8(address, value);
    }
    sram_poke(address - sram.start, high_byte(value));
    sram_poke(address - sram.start + 1, value);
    sram.changed = true;
}
