// The status register, the privileged instructions, and the opcodes that raise exceptions.
#include "cpu/m68k/exceptions.h"
#include "cpu/m68k/optable.h"

#include <functional>

namespace m68k {
namespace {

// In user mode, raises the privilege violation and returns false.
bool privileged(u32 extra_cycles = 4) {
    if (m68k_flag_s) return true;
    refuse_opcode(vector_privilege);
    charge(extra_cycles);
    return false;
}

// Callers have passed `privileged` first, so the active stack pointer is the supervisor's, and the
// two are exchanged only when the new S bit is clear.
void load_sr(u32 sr) {
    unpack_sr(sr);
    if (!m68k_flag_s) swap_stacks();
}

// When the new mask lets an interrupt through, the rest of the slice is put aside so that the loop stops.
void write_sr(u32 sr, u32 cycles) {
    load_sr(sr);
    // The instruction's own cost goes first, so that only the remainder is held: with 100 cycles
    // left and a cost of 20, 80 move to `m68k_held_cycles`.
    charge(cycles);
    if (m68k_irq_pending()) m68k_held_cycles += std::exchange(cpu().cycles_left, 0);
}

// A byte immediate goes to the condition codes, a word to the whole register.
template <Size S>
void combine_with_status(const auto& combine, u32 violation_cycles) {
    if constexpr (S == Size::byte) {
        // A byte immediate still takes up a whole word, which the PC must step over; `unpack_ccr`
        // uses only the low five bits.
        unpack_ccr(combine(pack_ccr(), fetch_word()));
        charge(20);
    } else if (privileged(violation_cycles)) {
        write_sr(combine(pack_sr(), fetch_word()), 20);
    }
}

template <Size S>
void op_ori_to_status() {
    combine_with_status<S>(std::bit_or<u32>{}, 0);
}

template <Size S>
void op_andi_to_status() {
    combine_with_status<S>(std::bit_and<u32>{}, 4);
}

template <Size S>
void op_eori_to_status() {
    combine_with_status<S>(std::bit_xor<u32>{}, 0);
}

template <Mode M>
void op_move_from_sr() {
    Operand<Size::word, M>{ea_register()}.write(pack_sr());
    charge(is_register(M) ? 6 : read_modify_write_cycles<Size::word, M>);
}

template <Mode M>
void op_move_to_ccr() {
    unpack_ccr(read_ea<Size::word, M>());
    charge(12 + ea_cycles<Size::word, M>);
}

// The operand is read before the SR changes, so that (A7)+ still steps the supervisor's pointer.
template <Mode M>
void op_move_to_sr() {
    if (privileged()) write_sr(read_ea<Size::word, M>(), 12 + ea_cycles<Size::word, M>);
}

// Past the privilege test the supervisor's stack pointer is the active one, which leaves the
// user's in `inactive_sp`.
void op_move_to_usp() {
    if (!privileged()) return;
    cpu().inactive_sp = cpu().areg(ea_register());
    charge(4);
}

void op_move_from_usp() {
    if (!privileged()) return;
    cpu().areg(ea_register()) = cpu().inactive_sp;
    charge(4);
}

void op_reset() {
    if (!privileged()) return;
    if (cpu().reset_cb) cpu().reset_cb();
    charge(132);
}

void op_stop() {
    if (!privileged()) return;
    // Unlike `write_sr`, this drops the rest of the slice instead of holding it, and the charge
    // then takes `cycles_left` to -4.
    load_sr(fetch_word());
    cpu().state_bits |= m68k_state_stopped;
    cpu().cycles_left = 0;
    charge(4);
}

void op_rte() {
    if (!privileged()) return;
    // Both values must come off the supervisor's stack before `write_sr`, which may swap in the
    // user's pointer. The SR lies on top, with the PC beneath it.
    const u32 sr = pop<Size::word>();
    m68k_pc = pop<Size::longword>();
    clear_bits(cpu().state_bits,
               m68k_state_address_error | m68k_state_trace_pending | m68k_state_trace_taken);
    write_sr(sr, 20);
}

void op_trap() {
    trap(vector_traps + bits(m68k_opcode, 3, 0));
    charge(4);
}

void op_trapv() {
    if (flag_v()) trap(vector_trapv);
    charge(4);
}

template <Mode M>
void op_chk() {
    const auto bound = static_cast<s16>(read_ea<Size::word, M>());
    const auto value = static_cast<s16>(cpu().dreg(other_register()));
    if (value < 0 || value > bound) {
        // N tells which bound failed: for -1 the high byte is 0xFF and its bit 7 sets N; for 5
        // against a bound of 3 it is 0 and N is clear.
        m68k_flag_n = high_byte(value);
        trap(vector_chk);
    }
    charge(10 + ea_cycles<Size::word, M>);
}

void op_line_a() { refuse_opcode(vector_line_a); }
void op_line_f() { refuse_opcode(vector_line_f); }

} // namespace

// Outside the unnamed namespace because `m68k_build_optable` fills the table with it.
void op_illegal() { refuse_opcode(vector_illegal); }

void install_system() {
    install("0000 0000 00 111 100", op_ori_to_status<Size::byte>);
    install("0000 0000 01 111 100", op_ori_to_status<Size::word>);
    install("0000 0010 00 111 100", op_andi_to_status<Size::byte>);
    install("0000 0010 01 111 100", op_andi_to_status<Size::word>);
    install("0000 1010 00 111 100", op_eori_to_status<Size::byte>);
    install("0000 1010 01 111 100", op_eori_to_status<Size::word>);
    install_modes<data_alterable>("0100 0000 11 mmm rrr", []<Mode M> { return op_move_from_sr<M>; });
    install_modes<data>("0100 0100 11 mmm rrr", []<Mode M> { return op_move_to_ccr<M>; });
    install_modes<data>("0100 0110 11 mmm rrr", []<Mode M> { return op_move_to_sr<M>; });
    install_modes<data>("0100 ddd 110 mmm rrr", []<Mode M> { return op_chk<M>; });
    // Letters left unfilled match both bit values, so this covers 16 opcodes and each `aaa` below
    // covers 8.
    install("0100 1110 0100 vvvv", op_trap);
    install("0100 1110 0110 0aaa", op_move_to_usp);
    install("0100 1110 0110 1aaa", op_move_from_usp);
    install("0100 1110 0111 0000", op_reset);
    install("0100 1110 0111 0010", op_stop);
    install("0100 1110 0111 0011", op_rte);
    install("0100 1110 0111 0110", op_trapv);
    install("1010 xxxx xxxx xxxx", op_line_a);
    install("1111 xxxx xxxx xxxx", op_line_f);
}

} // namespace m68k
