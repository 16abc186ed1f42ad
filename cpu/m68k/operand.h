// Operand sizes and addressing modes. Both are template arguments, so a handler decodes neither.
#pragma once

#include "cpu/m68k/registers.h"

namespace m68k {

// In the order of the opcodes' size field.
enum class Size { byte, word, longword };

// A7 has modes of its own because it steps by two for a byte, to keep the stack even.
enum class Mode {
    dn,        // Dn
    an,        // An
    ind,       // (An)
    postinc,   // (An)+
    predec,    // -(An)
    disp,      // (d16,An)
    index,     // (d8,An,Xn)
    absw,      // (xxx).W
    absl,      // (xxx).L
    pcdisp,    // (d16,PC)
    pcindex,   // (d8,PC,Xn)
    imm,       // #imm
    a7postinc, // (A7)+
    a7predec,  // -(A7)
};

template <Size S>
constexpr u32 bytes = 1U << static_cast<u32>(S);
template <Size S>
constexpr u32 width = 8 * bytes<S>;
template <Size S>
constexpr u32 mask = 0xFFFFFFFF >> (32 - width<S>);

template <Size S>
constexpr u32 sign_extend(u32 value) {
    return static_cast<u32>(static_cast<s32>(value << (32 - width<S>)) >> (32 - width<S>));
}

constexpr bool is_register(Mode mode) { return mode == Mode::dn || mode == Mode::an; }
constexpr bool is_postincrement(Mode mode) { return mode == Mode::postinc || mode == Mode::a7postinc; }
constexpr bool is_predecrement(Mode mode) { return mode == Mode::predec || mode == Mode::a7predec; }

inline u32 ea_register() { return bits(m68k_opcode, 2, 0); }
inline u32 other_register() { return bits(m68k_opcode, 11, 9); }
inline u32 quick_data() { return ((other_register() - 1) & 7) + 1; }

// Most timing tables have one column for bytes and words and another for longs.
template <Size S>
constexpr u32 by_size(u32 byte_or_word, u32 longword) {
    return S == Size::longword ? longword : byte_or_word;
}

constexpr u32 word_access_cycles(Mode mode) {
    constexpr std::array<u32, 14> cycles = {0, 0, 4, 4, 6, 8, 10, 8, 12, 8, 10, 4, 4, 6};
    return cycles[static_cast<u32>(mode)];
}

// The time to form an address and to read the operand there.
template <Size S, Mode M>
constexpr u32 ea_cycles = word_access_cycles(M) + (is_register(M) ? 0 : by_size<S>(0, 4));

template <Size S, Mode M>
constexpr u32 read_modify_write_cycles = is_register(M) ? by_size<S>(4, 6)
                                                        : by_size<S>(8, 12) + ea_cycles<S, M>;

template <Size S>
u32 read(u32 address) {
    if constexpr (S == Size::byte) return cpu().read8(address) & mask<S>;
    if constexpr (S == Size::word) return cpu().read16(address) & mask<S>;
    return cpu().read32(address);
}

template <Size S>
void write(u32 address, u32 value) {
    if constexpr (S == Size::byte) cpu().write8(address, value & mask<S>);
    if constexpr (S == Size::word) cpu().write16(address, value & mask<S>);
    if constexpr (S == Size::longword) cpu().write32(address, value);
}

// Moves through -(An) work downwards, so a long's low word reaches the bus first. The VDP can tell.
template <Size S>
void write_downwards(u32 address, u32 value) {
    if constexpr (S == Size::longword) {
        write<Size::word>(address + 2, value);
        write<Size::word>(address, value >> 16);
    } else {
        write<S>(address, value);
    }
}

template <Size S>
void push(u32 value) {
    write<S>(stack_pointer() -= bytes<S>, value);
}

template <Size S>
u32 pop() {
    const u32 value = read<S>(stack_pointer());
    stack_pointer() += bytes<S>;
    return value;
}

template <Size S>
u32 fetch_immediate() {
    return S == Size::longword ? fetch_long() : fetch_word() & mask<S>;
}

inline u32 displaced(u32 base) { return base + sign_extend<Size::word>(fetch_word()); }

inline u32 indexed(u32 base) {
    const u32 extension = fetch_word();
    const u32 index = cpu().regs[bits(extension, 15, 12)];
    const bool whole_register = bit(extension, 11);
    return base + sign_extend<Size::byte>(extension) +
           (whole_register ? index : sign_extend<Size::word>(index));
}

// Fetches the mode's extension words and steps its register.
template <Size S, Mode M>
u32 effective_address(u32 reg) {
    constexpr u32 stack_step = by_size<S>(2, 4);
    switch (M) {
    case Mode::postinc: return (cpu().areg(reg) += bytes<S>)-bytes<S>;
    case Mode::predec: return cpu().areg(reg) -= bytes<S>;
    case Mode::a7postinc: return (stack_pointer() += stack_step) - stack_step;
    case Mode::a7predec: return stack_pointer() -= stack_step;
    case Mode::disp: return displaced(cpu().areg(reg));
    case Mode::index: return indexed(cpu().areg(reg));
    case Mode::absw: return displaced(0);
    case Mode::absl: return fetch_long();
    case Mode::pcdisp: return displaced(m68k_pc);
    case Mode::pcindex: return indexed(m68k_pc);
    default: return cpu().areg(reg);
    }
}

// One operand of the running instruction. Its address is formed once, when it is constructed.
template <Size S, Mode M>
class Operand {
public:
    explicit Operand(u32 reg = 0) : place(locate(reg)) {}

    u32 read() const {
        if constexpr (is_register(M)) return cpu().regs[place] & mask<S>;
        if constexpr (M == Mode::imm) return place;
        return m68k::read<S>(place);
    }

    void write(u32 value) const {
        if constexpr (is_register(M)) {
            std::memcpy(&cpu().regs[place], &value, bytes<S>);
        } else {
            m68k::write<S>(place, value);
        }
    }

private:
    static u32 locate(u32 reg) {
        if constexpr (is_register(M)) return M == Mode::an ? 8 + reg : reg;
        if constexpr (M == Mode::imm) return fetch_immediate<S>();
        return effective_address<S, M>(reg);
    }

    u32 place; // a register's number, an address, or the immediate value itself
};

template <Size S, Mode M>
u32 read_ea() {
    return Operand<S, M>{ea_register()}.read();
}

template <Size S>
Operand<S, Mode::dn> data_register() {
    return Operand<S, Mode::dn>{other_register()};
}

} // namespace m68k
