// Binary addition, subtraction and comparison.
#include "cpu/m68k/alu.h"
#include "cpu/m68k/optable.h"

namespace m68k {
namespace {

// Carries out two-operand addition, subtraction and comparison, and treats negation as subtraction
// from zero. install_arithmetic pairs opcode patterns with lambdas that return a handler for one
// size and addressing mode, so a running handler has only register numbers and data left to find.
// It then passes its operands to an alu function or to compare. Forming an operand fetches
// extension words and may step an address register, so the handlers written out here read the
// source before they touch the destination.
template <Direction D, Size S, Mode M>
void op_add() {
    with_data_register<alu_add<S>, D, S, M>();
}

template <Direction D, Size S, Mode M>
void op_sub() {
    with_data_register<alu_sub<S>, D, S, M>();
}

template <Size S, Mode M>
void op_addi() {
    immediate_to_ea<alu_add<S>, S, M>();
}

template <Size S, Mode M>
void op_subi() {
    immediate_to_ea<alu_sub<S>, S, M>();
}

// An address register changes as a whole, whatever the size, and leaves the flags alone.
template <Size S, Mode M>
void op_addq() {
    if constexpr (M == Mode::an) {
        // A field of zero means eight: (0 - 1) & 7 is 7, and adding one gives 8.
        cpu().areg(ea_register()) += quick_data();
    } else {
        modify<alu_add<S>>(Operand<S, M>{ea_register()}, quick_data());
    }
    charge(store_result_cycles<S, M>);
}

template <Size S, Mode M>
void op_subq() {
    if constexpr (M == Mode::an) {
        cpu().areg(ea_register()) -= quick_data();
    } else {
        modify<alu_sub<S>>(Operand<S, M>{ea_register()}, quick_data());
    }
    charge(M == Mode::an ? 8 : store_result_cycles<S, M>);
}

// Callers have read the source by the time this runs, so ADDA (A0)+,A0 adds to A0 after its step.
// The sum is 32 bits wide for either size, and no flag changes.
template <Size S, Mode M>
void add_to_address_register(u32 amount) {
    cpu().areg(other_register()) += amount;
    charge(by_size<S>(8, long_operation_cycles<M>) + ea_cycles<S, M>);
}

template <Size S, Mode M>
void op_adda() {
    add_to_address_register<S, M>(sign_extend<S>(read_ea<S, M>()));
}

template <Size S, Mode M>
void op_suba() {
    // Adding the negated amount subtracts it modulo 2^32. A word of 0x8000 extends to 0xFFFF8000
    // and negates to 0x8000, so the register rises by 32768.
    add_to_address_register<S, M>(0 - sign_extend<S>(read_ea<S, M>()));
}

template <Size S, Mode From, Mode To>
void op_addx() {
    between_pair<alu_addx<S>, S, From, To>(by_size<S>(4, 8));
}

template <Size S, Mode From, Mode To>
void op_subx() {
    between_pair<alu_subx<S>, S, From, To>(by_size<S>(4, 8));
}

template <Operation Subtract, Size S, Mode M>
void negate() {
    // One Operand serves both the read and the write, so (An)+ or -(An) steps once.
    const Operand<S, M> target{ea_register()};
    target.write(Subtract(0, target.read()));
    charge(read_modify_write_cycles<S, M>);
}

template <Size S, Mode M>
void op_neg() {
    negate<alu_sub<S>, S, M>();
}

template <Size S, Mode M>
void op_negx() {
    negate<alu_subx<S>, S, M>();
}

template <Size S, Mode M>
void op_cmp() {
    const u32 source = read_ea<S, M>();
    compare<S>(data_register<S>().read(), source);
    charge(by_size<S>(4, 6) + ea_cycles<S, M>);
}

template <Size S, Mode M>
void op_cmpa() {
    // The whole register is compared whatever the size, so a word of 0xFFFF equals a register of
    // 0xFFFFFFFF.
    const u32 source = sign_extend<S>(read_ea<S, M>());
    compare<Size::longword>(cpu().areg(other_register()), source);
    charge(6 + ea_cycles<S, M>);
}

template <Size S, Mode M>
void op_cmpi() {
    // The immediate precedes the operand's extension words in the instruction stream. Fetching
    // both as arguments of one call would leave their order to the compiler.
    const u32 source = fetch_immediate<S>();
    compare<S>(read_ea<S, M>(), source);
    charge(is_register(M) ? by_size<S>(8, 14) : by_size<S>(8, 12) + ea_cycles<S, M>);
}

template <Size S, Mode From, Mode To>
void op_cmpm() {
    // The source register steps before the destination is formed. With A0 at 0x1000 on both sides,
    // CMPM.W compares the words at 0x1000 and 0x1002.
    const u32 source = read_ea<S, From>();
    compare<S>(Operand<S, To>{other_register()}.read(), source);
    charge(by_size<S>(12, 20));
}

template <Size S>
void install_address_arithmetic() {
    // The bit makes the field 011 for words or 111 for longs; Size has no value that would put 11
    // in an ss field.
    const auto sized = [](const Pattern& pattern) { return pattern.with('s', S == Size::longword); };
    install_modes<any_mode>(sized("1101 aaa s11 mmm rrr"), []<Mode M> { return op_adda<S, M>; });
    install_modes<any_mode>(sized("1001 aaa s11 mmm rrr"), []<Mode M> { return op_suba<S, M>; });
    install_modes<any_mode>(sized("1011 aaa s11 mmm rrr"), []<Mode M> { return op_cmpa<S, M>; });
}

template <Size S>
void install_multiprecision() {
    const auto sized = [](const Pattern& pattern) { return pattern.with('s', static_cast<u32>(S)); };
    install_extended(sized("1101 RRR 1ss 00f rrr"), []<Mode From, Mode To> { return op_addx<S, From, To>; });
    install_extended(sized("1001 RRR 1ss 00f rrr"), []<Mode From, Mode To> { return op_subx<S, From, To>; });
    install_mode_pairs<postincrement, postincrement>(sized("1011 RRR 1ss 001 rrr"),
                                                     []<Mode From, Mode To> { return op_cmpm<S, From, To>; });
}

} // namespace

void install_arithmetic() {
    using enum Direction;
    constexpr Modes alterable = data_alterable | modes<Mode::an>;
    install<any_mode>("1101 ddd 0ss mmm rrr", []<Size S, Mode M> { return op_add<to_register, S, M>; });
    // Register modes stay out of this pattern because modes 000 and 001 here encode ADDX. SUB and
    // SUBX divide their opcodes the same way.
    install<memory_alterable>("1101 ddd 1ss mmm rrr", []<Size S, Mode M> { return op_add<to_ea, S, M>; });
    install<any_mode>("1001 ddd 0ss mmm rrr", []<Size S, Mode M> { return op_sub<to_register, S, M>; });
    install<memory_alterable>("1001 ddd 1ss mmm rrr", []<Size S, Mode M> { return op_sub<to_ea, S, M>; });
    install<any_mode>("1011 ddd 0ss mmm rrr", []<Size S, Mode M> { return op_cmp<S, M>; });
    install<data_alterable>("0000 0110 ss mmm rrr", []<Size S, Mode M> { return op_addi<S, M>; });
    install<data_alterable>("0000 0100 ss mmm rrr", []<Size S, Mode M> { return op_subi<S, M>; });
    install<data_alterable>("0000 1100 ss mmm rrr", []<Size S, Mode M> { return op_cmpi<S, M>; });
    install<alterable>("0101 qqq 0ss mmm rrr", []<Size S, Mode M> { return op_addq<S, M>; });
    install<alterable>("0101 qqq 1ss mmm rrr", []<Size S, Mode M> { return op_subq<S, M>; });
    install<data_alterable>("0100 0100 ss mmm rrr", []<Size S, Mode M> { return op_neg<S, M>; });
    install<data_alterable>("0100 0000 ss mmm rrr", []<Size S, Mode M> { return op_negx<S, M>; });
    install_address_arithmetic<Size::word>();
    install_address_arithmetic<Size::longword>();
    for_each<Size, 3>([]<Size S> { install_multiprecision<S>(); });
}

} // namespace m68k
