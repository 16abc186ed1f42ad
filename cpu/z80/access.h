// How an instruction reaches memory, the stack and the registers that its opcode names.
#pragma once

#include "common/bits.h"
#include "cpu/z80/z80.h"

#include <utility>

constexpr u16 z80_bus_start = 0x4000;

inline u8 z80_read8(z80_context& cpu, u16 address) {
    return address < z80_bus_start ? (*cpu.ram)[address] : cpu.read_cb(address);
}

inline void z80_write8(z80_context& cpu, u16 address, u8 value) {
    if (address < z80_bus_start) {
        (*cpu.ram)[address] = value;
    } else {
        cpu.write_cb(address, value);
    }
}

void z80_accept_irq(z80_context& cpu);

namespace z80 {

using Handler = void (*)(z80_context& cpu);

// Runs instructions until the slice's cycles are spent.
void execute(z80_context& cpu);

// The instructions behind the prefixes CB, DD CB or FD CB, and ED.
void execute_bits(z80_context& cpu);
void execute_indexed_bits(z80_context& cpu, u16 address);
void execute_extended(z80_context& cpu);

// An opcode reads as `xx yyy zzz`, and `yyy` as `pp q` where it names a register pair.
struct Opcode {
    u32 x, y, z, p, q;
    constexpr explicit Opcode(u32 byte)
        : x(bits(byte, 7, 6)), y(bits(byte, 5, 3)), z(bits(byte, 2, 0)), p(y / 2), q(y % 2) {}
};

// A table of what `pick<opcode>()` names for each of the 256 opcodes.
constexpr auto handler_table(const auto& pick) {
    const auto build = [&]<u32... Byte>(std::integer_sequence<u32, Byte...>) {
        return std::array<Handler, 256>{pick.template operator()<Byte>()...};
    };
    return build(std::make_integer_sequence<u32, 256>{});
}

inline void charge(z80_context& cpu, s32 cycles) { cpu.cycles_left -= cycles; }

// Looking the page up for every byte means that no PC can leave the mapped memory.
inline u8 code_byte(const z80_context& cpu, size_t address) {
    return cpu.fetch_pages[address / z80_page_size][address % z80_page_size];
}

inline u8 fetch(z80_context& cpu) { return code_byte(cpu, cpu.pc++); }

inline u16 fetch_word(z80_context& cpu) {
    const u8 low = fetch(cpu);
    return make_word(fetch(cpu), low);
}

inline u16 read_word(z80_context& cpu, u16 address) {
    const u8 low = z80_read8(cpu, address);
    return make_word(z80_read8(cpu, address + 1), low);
}

inline void write_word(z80_context& cpu, u16 address, u16 value) {
    z80_write8(cpu, address, low_byte(value));
    z80_write8(cpu, address + 1, high_byte(value));
}

inline void push(z80_context& cpu, u16 value) { write_word(cpu, cpu.sp -= 2, value); }

inline u16 pop(z80_context& cpu) {
    const u16 value = read_word(cpu, cpu.sp);
    cpu.sp += 2;
    return value;
}

inline void call(z80_context& cpu, u16 target) {
    push(cpu, cpu.pc);
    cpu.pc = target;
}

inline u8& low(u16& pair) { return reinterpret_cast<u8*>(&pair)[0]; }
inline u8& high(u16& pair) { return reinterpret_cast<u8*>(&pair)[1]; }
inline u8& a(z80_context& cpu) { return high(cpu.af); }
inline u8& f(z80_context& cpu) { return low(cpu.af); }
inline u8& b(z80_context& cpu) { return high(cpu.bc); }

// What stands in for HL: the prefixes DD and FD make it IX and IY.
enum class Index { hl, ix, iy };

template <Index I>
u16& index_pair(z80_context& cpu) {
    return I == Index::hl ? cpu.hl : I == Index::ix ? cpu.ix : cpu.iy;
}

// BC, DE, HL, SP
template <Index I = Index::hl>
u16& pair(z80_context& cpu, u32 number) {
    return number == 0 ? cpu.bc : number == 1 ? cpu.de : number == 2 ? index_pair<I>(cpu) : cpu.sp;
}

// B, C, D, E, H, L, -, A. The missing number names the byte at (HL).
constexpr u32 at_hl = 6;

template <Index I = Index::hl>
u8& reg(z80_context& cpu, u32 number) {
    if (number == 7) return a(cpu);
    u16& both = pair<I>(cpu, number / 2);
    return number % 2 ? low(both) : high(both);
}

} // namespace z80
