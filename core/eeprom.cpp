#include "core/eeprom.h"

#include "core/save_memory.h"

namespace {

// The EEPROM's bits of `sram_reg`.
enum : u8 {
    seen_sda = 0x01,
    seen_scl = 0x02,
    in_transfer = 0x08,
    latched_sda = 0x40,
    latched_scl = 0x80,
};

constexpr u32 clocks_per_byte = 9;
constexpr u32 last_clock_of_second_byte = 2 * clocks_per_byte - 1; // where a read's data ends
constexpr u32 address_mask = 0x1FFF;

u32 eeprom_write_stamp; // when the latched lines last changed

u32 cycles_since_change() { return core_cycles_since_reset() - eeprom_write_stamp; }

// Type 0 has no device byte: its first byte is the address and the read bit, and `eeprom_addr` holds both.
bool has_device_byte() { return sram.eeprom_type != 0; }
bool reading() { return bit(has_device_byte() ? Nalo.m.eeprom_slave : Nalo.m.eeprom_addr, 0); }
u32 byte_address() { return has_device_byte() ? Nalo.m.eeprom_addr : Nalo.m.eeprom_addr >> 1; }

// The clock that acknowledges the last byte before the data to write.
u32 end_of_preamble() { return clocks_per_byte * std::max<u32>(sram.eeprom_type, 1); }
bool is_acknowledge(u32 clock) { return clock == 9 || clock == 18 || clock == 27; }

// After each data byte the count goes back, so that every further byte is data too.
void clock_rises() {
    misc_state& m = Nalo.m;
    ++m.eeprom_cycle;
    if (reading() && m.eeprom_cycle == 2 * clocks_per_byte) {
        m.eeprom_cycle = clocks_per_byte;
        m.eeprom_addr = has_device_byte() ? (m.eeprom_addr + 1) & address_mask : low_byte(m.eeprom_addr + 2);
    } else if (m.eeprom_cycle == end_of_preamble() + clocks_per_byte) {
        m.eeprom_cycle = end_of_preamble();
    }
}

// A write wraps within its page: 16 bytes, or 4 for type 0.
void take_data_bit(bool sda) {
    misc_state& m = Nalo.m;
    sram_poke(byte_address(), sram_peek(byte_address()) << 1 | sda);
    sram.changed = true;
    if (m.eeprom_cycle != end_of_preamble() + 8) return;
    if (has_device_byte()) return replace_bits(m.eeprom_addr, 0xF, m.eeprom_addr + 1);
    m.eeprom_addr = (m.eeprom_addr & 0xF9) | ((m.eeprom_addr + 2) & 6);
}

// Type 2 takes the top of the address from the device byte.
void take_address_bit(bool sda) {
    misc_state& m = Nalo.m;
    m.eeprom_addr = (m.eeprom_addr << 1 | sda) & (sram.eeprom_type == 3 ? address_mask : 0xFF);
    if (sram.eeprom_type == 2 && m.eeprom_cycle == last_clock_of_second_byte)
        m.eeprom_addr |= bits(m.eeprom_slave, 3, 1) << 8;
}

void clock_falls(bool sda) {
    const u32 clock = Nalo.m.eeprom_cycle;
    if (is_acknowledge(clock)) return;
    if (clock < clocks_per_byte) {
        if (!has_device_byte()) return take_address_bit(sda);
        Nalo.m.eeprom_slave = Nalo.m.eeprom_slave << 1 | sda;
    } else if (!reading()) {
        if (clock < end_of_preamble()) return take_address_bit(sda);
        take_data_bit(sda);
    }
}

// Shows the chip the latched lines.
void eeprom_clock() {
    u8& reg = Nalo.m.sram_reg;
    const bool scl = reg & latched_scl;
    const bool sda = reg & latched_sda;
    Nalo.m.eeprom_addr &= address_mask;

    if (scl && sram_flag(seen_scl)) {
        // With the clock high, a falling data line is a start and a rising one a stop.
        if (sda != sram_flag(seen_sda)) assign_bits(reg, in_transfer, !sda);
        if (!sda && sram_flag(seen_sda)) Nalo.m.eeprom_cycle = 0;
    } else if (sram_flag(in_transfer)) {
        if (scl) clock_rises();
        if (sram_flag(seen_scl)) clock_falls(sda);
    }
    assign_bits(reg, seen_scl, scl);
    assign_bits(reg, seen_sda, sda);
}

// Returns whether a line changed.
bool eeprom_write(u32 address, u32 value) {
    u8& reg = Nalo.m.sram_reg;
    const u8 before = reg;
    const bool odd = bit(address, 0);
    if (odd == bit(sram.eeprom_byte_sel, 0)) assign_bits(reg, latched_scl, bit(value, sram.eeprom_bit_scl));
    if (odd == bit(sram.eeprom_byte_sel, 1))
        assign_bits(reg, latched_sda, bit(value, sram.eeprom_bit_sda_in));
    return reg != before;
}

} // namespace

// The chip is slow: levels that last less than 16 cycles are replaced before it has seen them.
void eeprom_window_write(u32 address, u32 value) {
    const bool settled = cycles_since_change() >= 16;
    if (settled) eeprom_clock();
    if (eeprom_write(address, value) && settled) eeprom_write_stamp = core_cycles_since_reset();
}

u32 eeprom_read() {
    eeprom_clock();
    bool sda = sram_flag(latched_sda);

    // A while after the clock has fallen, the chip already shows the next clock's bit.
    const bool early = !sram_flag(latched_scl) && cycles_since_change() >= 24;
    const u32 clock = Nalo.m.eeprom_cycle + early;
    if (sram_flag(in_transfer)) {
        if (is_acknowledge(clock)) sda = false;
        if (reading() && clock > clocks_per_byte && clock <= last_clock_of_second_byte)
            sda = bit(sram_peek(byte_address()), last_clock_of_second_byte - clock);
    }
    return u32{sda} << sram.eeprom_bit_sda_out;
}
