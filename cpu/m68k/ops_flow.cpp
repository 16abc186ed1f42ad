// Conditions, branches, jumps, subroutines and stack frames.
#include "cpu/m68k/exceptions.h"
#include "cpu/m68k/optable.h"

namespace m68k {
namespace {

// Tests conditions, redirects m68k_pc, and builds and removes stack frames. The enumerators follow
// the opcode's four-bit condition field, since install_conditionals puts their values straight
// into it; reordering them would change which test an opcode makes. Branch and jump handlers form
// a target from m68k_pc or an addressing mode and mostly pass it to jump with the cycles to
// charge. Subroutine calls push the return address in between, and the target has to be formed
// before that push, because fetching extension words moves m68k_pc.
enum class Condition { t, f, hi, ls, cc, cs, ne, eq, vc, vs, pl, mi, ge, lt, gt, le };

template <Condition C>
bool holds() {
    switch (C) {
    case Condition::t: return true;
    case Condition::f: return false;
    case Condition::hi: return !flag_c() && !flag_z();
    case Condition::ls: return flag_c() || flag_z();
    case Condition::cc: return !flag_c();
    case Condition::cs: return flag_c();
    case Condition::ne: return !flag_z();
    case Condition::eq: return flag_z();
    case Condition::vc: return !flag_v();
    case Condition::vs: return flag_v();
    case Condition::pl: return !flag_n();
    case Condition::mi: return flag_n();
    case Condition::ge: return flag_n() == flag_v();
    // Overflow inverts the sign, so N alone is not enough. Byte 0x80 minus 0x01 gives 0x7F with N
    // clear and V set: -128 is less than 1.
    case Condition::lt: return flag_n() != flag_v();
    case Condition::gt: return !flag_z() && flag_n() == flag_v();
    default: return flag_z() || flag_n() != flag_v();
    }
}

template <Condition C, Mode M>
void op_scc() {
    const bool set = holds<C>();
    Operand<Size::byte, M>{ea_register()}.write(set ? 0xFF : 0);
    charge(is_register(M) && set ? 6 : read_modify_write_cycles<Size::byte, M>);
}

// `S` is the size of the displacement: a byte within the opcode, or a word after it.
template <Size S>
u32 branch_target() {
    // displaced takes m68k_pc by value before it fetches the word, so both forms count from the
    // opcode's address plus two. A byte of 0xFE is -2, a branch to itself.
    return S == Size::byte ? m68k_pc + sign_extend<S>(m68k_opcode) : displaced(m68k_pc);
}

// An untaken branch still has its displacement word in the stream; without this step it would run
// as an opcode.
void skip_displacement(u32 cycles) {
    m68k_pc += 2;
    charge(cycles);
}

template <Condition C>
void op_dbcc() {
    if (holds<C>()) return skip_displacement(12);
    const Operand<Size::word, Mode::dn> counter{ea_register()};
    const u32 count = counter.read();
    // The upper half of the register is kept, and zero wraps to 0xFFFF. The test below uses the
    // count from before the decrement, so a counter of 3 takes the branch three times and falls
    // through on the fourth pass.
    counter.write(count - 1);
    if (count == 0) return skip_displacement(14);
    jump(branch_target<Size::word>(), 10);
}

template <Condition C, Size S>
void op_bcc() {
    if constexpr (S == Size::word) {
        if (holds<C>()) return jump(branch_target<S>(), 10);
        skip_displacement(12);
    } else if (holds<C>()) {
        m68k_pc += sign_extend<S>(m68k_opcode) & ~1U; // this one form raises no address error
        charge(10);
    } else {
        charge(8);
    }
}

template <Size S>
void op_bra() {
    jump(branch_target<S>(), 10);
}

void call(u32 target, u32 cycles) {
    push<Size::longword>(m68k_pc);
    jump(target, cycles);
}

template <Size S>
void op_bsr() {
    call(branch_target<S>(), 18);
}

constexpr u32 jump_cycles(Mode mode) {
    if (mode == Mode::index || mode == Mode::pcindex) return 14;
    return mode == Mode::ind ? 8 : mode == Mode::absl ? 12 : 10;
}

template <Mode M>
void op_jmp() {
    jump(effective_address<Size::longword, M>(ea_register()), jump_cycles(M));
}

template <Mode M>
void op_jsr() {
    call(effective_address<Size::longword, M>(ea_register()), 8 + jump_cycles(M));
}

void op_rts() { jump(pop<Size::longword>(), 16); }

void op_rtr() {
    // The word with the condition codes lies below the return address, so it has to come off
    // first.
    unpack_ccr(pop<Size::word>());
    jump(pop<Size::longword>(), 20);
}

// With A7 as its own frame pointer, what LINK pushes is the value after the decrement.
template <bool OnA7>
void op_link() {
    u32& frame = cpu().areg(ea_register());
    const u32 top = stack_pointer() -= 4;
    if (OnA7) {
        write_downwards<Size::longword>(top, frame);
    } else {
        write<Size::longword>(top, frame);
    }
    frame = top;
    // With A7 at 0x1000 and a displacement of -8, the old frame pointer is stored at 0xFFC, which
    // becomes the new frame, and A7 ends at 0xFF4.
    stack_pointer() = displaced(top);
    charge(16);
}

// With A7 as its own frame pointer, the long loaded from the frame replaces the stack pointer outright.
template <bool OnA7>
void op_unlk() {
    if (OnA7) {
        stack_pointer() = read<Size::longword>(stack_pointer());
    } else {
        u32& frame = cpu().areg(ea_register());
        // Returning to the frame drops whatever was reserved below it; the pop then restores the
        // former frame pointer and steps A7 past it.
        stack_pointer() = frame;
        frame = pop<Size::longword>();
    }
    charge(12);
}

void op_nop() { charge(4); }

template <Condition C>
void install_conditionals() {
    const auto conditional = [](const Pattern& pattern) { return pattern.with('c', static_cast<u32>(C)); };
    install_modes<data_alterable>(conditional("0101 cccc 11 mmm rrr"), []<Mode M> { return op_scc<C, M>; });
    install(conditional("0101 cccc 11 001 ddd"), op_dbcc<C>);
    // In the 0110 group these two codes are BRA and BSR, which install_flow adds itself.
    if constexpr (C != Condition::t && C != Condition::f) {
        install(conditional("0110 cccc vvvvvvvv"), op_bcc<C, Size::byte>);
        // A byte displacement of zero marks the word form.
        install(conditional("0110 cccc 00000000"), op_bcc<C, Size::word>);
    }
}

} // namespace

void install_flow() {
    for_each<Condition, 16>([]<Condition C> { install_conditionals<C>(); });
    install("0110 0000 vvvvvvvv", op_bra<Size::byte>);
    install("0110 0000 00000000", op_bra<Size::word>);
    install("0110 0001 vvvvvvvv", op_bsr<Size::byte>);
    install("0110 0001 00000000", op_bsr<Size::word>);
    install_modes<control>("0100 1110 11 mmm rrr", []<Mode M> { return op_jmp<M>; });
    install_modes<control>("0100 1110 10 mmm rrr", []<Mode M> { return op_jsr<M>; });
    install("0100 1110 0111 0101", op_rts);
    install("0100 1110 0111 0111", op_rtr);
    install("0100 1110 0101 0aaa", op_link<false>);
    install("0100 1110 0101 0111", op_link<true>);
    install("0100 1110 0101 1aaa", op_unlk<false>);
    install("0100 1110 0101 1111", op_unlk<true>);
    install("0100 1110 0111 0001", op_nop);
}

} // namespace m68k
