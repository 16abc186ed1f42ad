// Instructions that move data.
#include "cpu/m68k/alu.h"
#include "cpu/m68k/optable.h"

namespace m68k {
namespace {

// Copies data between registers and memory, singly or in lists, and also clears, exchanges,
// extends and forms addresses. A plain move reads its source completely before it forms the
// destination, because the source's extension words come first and both sides may step the same
// register. Moves into address registers leave the flags alone, while MOVE and MOVEQ set them from
// the value. The list transfers work on a local copy of the address and update a stepping register
// once, at the end.
template <Size S, Mode From, Mode To>
void op_move() {
    const u32 value = set_logic_flags<S>(read_ea<S, From>());
    if constexpr (is_predecrement(To)) {
        write_downwards<S>(effective_address<S, To>(other_register()), value);
    } else {
        Operand<S, To>{other_register()}.write(value);
    }
    // The decrement of the destination overlaps the read of the source.
    charge(4 + ea_cycles<S, From> + ea_cycles < S, is_predecrement(To) ? Mode::ind : To >);
}

template <Size S, Mode M>
void op_movea() {
    const u32 value = sign_extend<S>(read_ea<S, M>());
    // The load comes after any step of the source register, so MOVEA.L (A0)+,A0 leaves the value
    // read, not the stepped address.
    cpu().areg(other_register()) = value;
    charge(4 + ea_cycles<S, M>);
}

void op_moveq() {
    // The extension looks at the low byte alone, so the rest of the opcode drops out: 0x70FF puts
    // 0xFFFFFFFF in D0.
    cpu().dreg(other_register()) = set_logic_flags<Size::longword>(sign_extend<Size::byte>(m68k_opcode));
    charge(4);
}

// Calls `move` with the number of each set bit, lowest first. Returns what the transfers cost.
template <Size S>
u32 for_each_listed(u32 list, const auto& move) {
    u32 cycles = 0;
    // list & (list - 1) clears the lowest set bit, so 0b0110 becomes 0b0100. An empty list makes
    // no transfer and costs nothing here.
    for (; list != 0; list &= list - 1, cycles += by_size<S>(4, 8)) move(std::countr_zero(list));
    return cycles;
}

template <Size S, Mode M>
u32 store_registers(u32 list) {
    if constexpr (is_predecrement(M)) {
        // This form's list is mirrored, so that the registers end up in memory in the usual order.
        u32 address = cpu().areg(ea_register());
        const u32 cycles = for_each_listed<S>(
            list, [&](u32 number) { write_downwards<S>(address -= bytes<S>, cpu().regs[15 - number]); });
        // The register is updated after the loop, so if the list names it, the value stored is the
        // one it had before the instruction.
        cpu().areg(ea_register()) = address;
        return 8 + cycles;
    } else {
        u32 address = effective_address<S, M>(ea_register());
        return 4 + word_access_cycles(M) + for_each_listed<S>(list, [&](u32 number) {
                   write<S>(address, cpu().regs[number]);
                   address += bytes<S>;
               });
    }
}

template <Size S, Mode M>
u32 load_registers(u32 list) {
    // Postincrement is treated as plain (An), because effective_address would step the register by
    // one operand instead of the whole list.
    u32 address = effective_address < S, is_postincrement(M) ? Mode::ind : M > (ea_register());
    const u32 cycles = for_each_listed<S>(list, [&](u32 number) {
        // A word fills the whole register, data registers included: 0x8000 loads as 0xFFFF8000.
        cpu().regs[number] = sign_extend<S>(read<S>(address));
        address += bytes<S>;
    });
    // This comes last, so the final address replaces anything the list loaded into the same
    // register.
    if constexpr (is_postincrement(M)) cpu().areg(ea_register()) = address;
    return 8 + word_access_cycles(M) + cycles;
}

template <Direction D, Size S, Mode M>
void op_movem() {
    const u32 list = fetch_word();
    if constexpr (D == Direction::to_register) {
        charge(load_registers<S, M>(list));
    } else {
        charge(store_registers<S, M>(list));
    }
}

// For peripherals on one half of the bus: every second byte, the most significant first.
template <Direction D, Size S>
void op_movep() {
    const u32 address = effective_address<S, Mode::disp>(ea_register());
    // A load shifts these old contents above the bytes that are written back. A store leaves the
    // value unchanged, so the write after the loop has no effect on the register.
    u32 value = data_register<S>().read();
    for (u32 i = 0; i < bytes<S>; ++i) {
        if constexpr (D == Direction::to_register) {
            value = value << 8 | read<Size::byte>(address + 2 * i);
        } else {
            // For a long the shifts are 24, 16, 8 and 0, at offsets 0, 2, 4 and 6.
            write<Size::byte>(address + 2 * i, value >> (width<S> - 8 - 8 * i));
        }
    }
    data_register<S>().write(value);
    charge(by_size<S>(16, 24));
}

template <Size S, Mode M>
void op_clr() {
    Operand<S, M>{ea_register()}.write(0);
    set_logic_flags<S>(0);
    charge(read_modify_write_cycles<S, M>);
}

template <Mode X, Mode Y>
void op_exg() {
    const Operand<Size::longword, X> x{other_register()};
    const Operand<Size::longword, Y> y{ea_register()};
    // Without the saved copy, the second write would return y's own value to it.
    const u32 former_x = x.read();
    x.write(y.read());
    y.write(former_x);
    charge(6);
}

void op_swap() {
    u32& reg = cpu().dreg(ea_register());
    reg = set_logic_flags<Size::longword>(std::rotl(reg, 16));
    charge(4);
}

template <Size From, Size To>
void op_ext() {
    const Operand<To, Mode::dn> target{ea_register()};
    // sign_extend fills 32 bits, so the mask trims the result to the target size before the flags
    // are set. A byte of 0x80 becomes 0xFF80, and the register's upper word is kept.
    target.write(set_logic_flags<To>(sign_extend<From>(target.read()) & mask<To>));
    charge(4);
}

// No operand is read, but the word access times fit except for the indexed modes, which take 12
// cycles instead of 10.
template <Mode M>
constexpr u32 lea_cycles = M == Mode::index || M == Mode::pcindex ? 12 : word_access_cycles(M);

template <Mode M>
void op_lea() {
    const u32 address = effective_address<Size::longword, M>(ea_register());
    cpu().areg(other_register()) = address;
    charge(lea_cycles<M>);
}

template <Mode M>
void op_pea() {
    // The address is formed before the push moves the stack pointer, so PEA (A7) stores the value
    // A7 had beforehand.
    push<Size::longword>(effective_address<Size::longword, M>(ea_register()));
    charge(8 + lea_cycles<M>);
}

template <Size S>
void install_move(const Pattern& pattern) {
    install_mode_pairs<modes_for<S>(any_mode), data_alterable>(
        pattern, []<Mode From, Mode To> { return op_move<S, From, To>; });
    if constexpr (S != Size::byte) {
        // Destination mode 001 is a separate instruction that extends words and sets no flags; it
        // has no byte form.
        install_modes<any_mode>(pattern.with_mode(Mode::an, 'M', 'R'), []<Mode M> { return op_movea<S, M>; });
    }
}

template <Size S>
void install_multiple_moves() {
    constexpr u32 size = S == Size::longword;
    install_modes<control_alterable | predecrement>(Pattern{"0100 1000 1s mmm rrr"}.with('s', size),
                                                    []<Mode M> { return op_movem<Direction::to_ea, S, M>; });
    install_modes<control | postincrement>(Pattern{"0100 1100 1s mmm rrr"}.with('s', size),
                                           []<Mode M> { return op_movem<Direction::to_register, S, M>; });
    install(Pattern{"0000 ddd 10s 001 aaa"}.with('s', size), op_movep<Direction::to_register, S>);
    install(Pattern{"0000 ddd 11s 001 aaa"}.with('s', size), op_movep<Direction::to_ea, S>);
}

} // namespace

void install_moves() {
    install_move<Size::byte>("0001 RRR MMM mmm rrr");
    install_move<Size::longword>("0010 RRR MMM mmm rrr");
    install_move<Size::word>("0011 RRR MMM mmm rrr");
    install("0111 ddd 0 vvvvvvvv", op_moveq);
    install_multiple_moves<Size::word>();
    install_multiple_moves<Size::longword>();
    install<data_alterable>("0100 0010 ss mmm rrr", []<Size S, Mode M> { return op_clr<S, M>; });
    install("1100 xxx 1 01000 yyy", op_exg<Mode::dn, Mode::dn>);
    install("1100 xxx 1 01001 yyy", op_exg<Mode::an, Mode::an>);
    install("1100 xxx 1 10001 yyy", op_exg<Mode::dn, Mode::an>);
    // SWAP and EXT occupy the data register mode of the PEA and MOVEM patterns, which those
    // instructions cannot use.
    install("0100 1000 01 000 ddd", op_swap);
    install("0100 1000 10 000 ddd", op_ext<Size::byte, Size::word>);
    install("0100 1000 11 000 ddd", op_ext<Size::word, Size::longword>);
    install_modes<control>("0100 aaa 111 mmm rrr", []<Mode M> { return op_lea<M>; });
    install_modes<control>("0100 1000 01 mmm rrr", []<Mode M> { return op_pea<M>; });
}

} // namespace m68k
