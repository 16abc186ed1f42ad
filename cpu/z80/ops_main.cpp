// The unprefixed instructions, which are also those behind DD and FD with IX or IY in the place of HL.
// Each opcode is decoded by the compiler, so that a handler is straight-line code.
#include "cpu/z80/alu.h"

namespace z80 {
namespace {

// The tables name dispatch for IX and IY before it can be defined, because it reads those tables.
template <Index I>
void dispatch(z80_context& cpu);

// The address of the memory operand: (HL), or (IX+d) with the time that its addition takes.
template <Index I>
u16 operand_address(z80_context& cpu, s32 displacement_cycles = 8) {
    // For IX and IY the displacement is fetched below, so a handler calls this just once, and
    // before it fetches an immediate byte.
    if constexpr (I == Index::hl) return cpu.hl;
    charge(cpu, displacement_cycles);
    return index_pair<I>(cpu) + static_cast<s8>(fetch(cpu));
}

// Work on a half of IX or IY takes one cycle more than on H or L.
template <Index I, u32... Register>
constexpr s32 register_cycles = I != Index::hl && ((Register == 4 || Register == 5) || ...) ? 5 : 4;

// NZ, Z, NC, C, PO, PE, P, M
template <u32 Condition>
bool holds(z80_context& cpu) {
    // Half the condition picks the flag and the odd bit the wanted state: 3 tests flag_c for being
    // set, 2 for being clear.
    constexpr std::array<u8, 4> tested = {flag_z, flag_c, flag_pv, flag_s};
    return ((f(cpu) & tested[Condition / 2]) != 0) == (Condition % 2 == 1);
}

template <Index I, u32 To, u32 From>
void op_ld(z80_context& cpu) {
    // Beside (IX+d), H and L mean themselves.
    if constexpr (From == at_hl) {
        reg(cpu, To) = z80_read8(cpu, operand_address<I>(cpu));
    } else if constexpr (To == at_hl) {
        z80_write8(cpu, operand_address<I>(cpu), reg(cpu, From));
    } else {
        reg<I>(cpu, To) = reg<I>(cpu, From);
    }
    charge(cpu, To == at_hl || From == at_hl ? 7 : register_cycles<I, To, From>);
}

template <Index I, u32 To>
void op_ld_immediate(z80_context& cpu) {
    if constexpr (To == at_hl) {
        // The displacement comes before the immediate byte, so the address needs a statement of
        // its own: C++ leaves the order of a call's arguments open.
        const u16 address = operand_address<I>(cpu, 5);
        z80_write8(cpu, address, fetch(cpu));
        charge(cpu, 10);
    } else {
        reg<I>(cpu, To) = fetch(cpu);
        charge(cpu, register_cycles<I, To> == 5 ? 5 : 7);
    }
}

template <Index I, u32 Pair>
void op_ld_pair(z80_context& cpu) {
    pair<I>(cpu, Pair) = fetch_word(cpu);
    charge(cpu, 10);
}

// A with (BC), A with (DE), HL with (nn), A with (nn)
template <Index I, u32 Form, bool Load>
void op_ld_indirect(z80_context& cpu) {
    const u16 address = Form < 2 ? pair(cpu, Form) : fetch_word(cpu);
    if constexpr (Form == 2 && Load) index_pair<I>(cpu) = read_word(cpu, address);
    if constexpr (Form == 2 && !Load) write_word(cpu, address, index_pair<I>(cpu));
    if constexpr (Form != 2 && Load) a(cpu) = z80_read8(cpu, address);
    if constexpr (Form != 2 && !Load) z80_write8(cpu, address, a(cpu));
    charge(cpu, std::array{7, 7, 16, 13}[Form]);
}

template <Index I>
void op_ld_sp(z80_context& cpu) {
    cpu.sp = index_pair<I>(cpu);
    charge(cpu, 6);
}

template <Index I, u32 Pair>
void op_push(z80_context& cpu) {
    push(cpu, Pair == 3 ? cpu.af : pair<I>(cpu, Pair));
    charge(cpu, 11);
}

template <Index I, u32 Pair>
void op_pop(z80_context& cpu) {
    (Pair == 3 ? cpu.af : pair<I>(cpu, Pair)) = pop(cpu);
    charge(cpu, 10);
}

void op_ex_af(z80_context& cpu) {
    std::swap(cpu.af, cpu.af2);
    charge(cpu, 4);
}

void op_ex_de(z80_context& cpu) {
    std::swap(cpu.de, cpu.hl);
    charge(cpu, 4);
}

void op_exx(z80_context& cpu) {
    std::swap(cpu.bc, cpu.bc2);
    std::swap(cpu.de, cpu.de2);
    std::swap(cpu.hl, cpu.hl2);
    charge(cpu, 4);
}

template <Index I>
void op_ex_stack(z80_context& cpu) {
    // The inner read puts the stacked word in the pair, and exchange hands back the pair's old
    // value, which goes to the same address. SP does not move.
    write_word(cpu, cpu.sp, std::exchange(index_pair<I>(cpu), read_word(cpu, cpu.sp)));
    charge(cpu, 19);
}

template <Index I, u32 Operation, u32 From>
void op_accumulate(z80_context& cpu) {
    accumulate<Operation>(cpu, From == at_hl ? z80_read8(cpu, operand_address<I>(cpu)) : reg<I>(cpu, From));
    charge(cpu, From == at_hl ? 7 : register_cycles<I, From>);
}

template <u32 Operation>
void op_accumulate_immediate(z80_context& cpu) {
    accumulate<Operation>(cpu, fetch(cpu));
    charge(cpu, 7);
}

// INC and DEC
template <Index I, u32 Target, s32 Step>
void op_count(z80_context& cpu) {
    // The flag tables are indexed by the result, so the step comes first; 0xFF + 1 wraps to 0.
    // Carry is kept.
    const auto count = [&](u8 value) {
        value += Step;
        set_flags(cpu, (Step > 0 ? z80_flags_inc : z80_flags_dec)[value], flag_c);
        return value;
    };
    if constexpr (Target == at_hl) {
        const u16 address = operand_address<I>(cpu);
        z80_write8(cpu, address, count(z80_read8(cpu, address)));
    } else {
        reg<I>(cpu, Target) = count(reg<I>(cpu, Target));
    }
    charge(cpu, Target == at_hl ? 11 : register_cycles<I, Target>);
}

template <Index I, u32 Pair, s32 Step>
void op_count_pair(z80_context& cpu) {
    pair<I>(cpu, Pair) += Step;
    charge(cpu, 6);
}

template <Index I, u32 Pair>
void op_add_pair(z80_context& cpu) {
    u16& target = index_pair<I>(cpu);
    const u32 source = pair<I>(cpu, Pair);
    const u32 sum = target + source;
    // The flags need the old target, so they come before the store. Bit 4 of the high byte shows a
    // carry out of bit 11: 0x0FFF + 1 gives 0x1000 and sets it. sum >> 16 is 0 or 1 and lands in
    // the place of carry.
    set_flags(cpu, (high_byte(target ^ source ^ sum) & flag_h) | (high_byte(sum) & flags_xy) | sum >> 16,
              flags_szp);
    target = low_word(sum);
    charge(cpu, 11);
}

void decimal_adjust(z80_context& cpu) {
    const u8 before = a(cpu);
    // A digit over 9, or its carry, asks for a correction of 6 in that digit. 0x3C from 0x15 +
    // 0x27 becomes 0x42; 0x9A from 0x99 + 0x01 takes 0x66, wraps to 0x00 and sets carry. After a
    // subtraction, which N marks, the correction is taken off instead.
    const bool carries = carry(cpu) || before > 0x99;
    const u8 correction = ((f(cpu) & flag_h) || before % 16 > 9 ? 0x06 : 0) | (carries ? 0x60 : 0);
    a(cpu) = f(cpu) & flag_n ? before - correction : before + correction;
    set_flags(cpu, z80_flags_szp[a(cpu)] | ((before ^ a(cpu)) & flag_h) | flag_if(carries, flag_c), flag_n);
}

// RLCA, RRCA, RLA, RRA, DAA, CPL, SCF, CCF
template <u32 Operation>
void op_accumulator(z80_context& cpu) {
    if constexpr (Operation < 4) {
        const Shifted rotated = shift(Operation, a(cpu), carry(cpu));
        a(cpu) = rotated.value;
        set_flags(cpu, rotated.carry, flags_szp);
    }
    if constexpr (Operation == 4) decimal_adjust(cpu);
    if constexpr (Operation == 5) {
        a(cpu) = ~a(cpu);
        f(cpu) |= flag_h | flag_n;
    }
    if constexpr (Operation == 6) set_flags(cpu, flag_c, flags_szp);
    // H gets the old carry and C its opposite, so exactly one of them is set.
    if constexpr (Operation == 7) set_flags(cpu, carry(cpu) ? flag_h : flag_c, flags_szp);
    // X and Y copy A, so this waits until A has its final value.
    replace_bits(f(cpu), flags_xy, a(cpu));
    charge(cpu, 4);
}

void branch_if(z80_context& cpu, bool taken, s32 cycles) {
    if (taken) {
        const auto displacement = static_cast<s8>(fetch(cpu));
        // The fetch has moved pc past the displacement, which counts from there: 0xFE is -2 and
        // leads back to the branch itself.
        cpu.pc += displacement;
        charge(cpu, cycles + 5);
    } else {
        ++cpu.pc;
        charge(cpu, cycles);
    }
}

// B is counted before the test, so 0 wraps to 255 and gives 256 rounds.
void op_djnz(z80_context& cpu) { branch_if(cpu, --b(cpu) != 0, 8); }
void op_jr(z80_context& cpu) { branch_if(cpu, true, 7); }

template <u32 Condition>
void op_jr_if(z80_context& cpu) {
    branch_if(cpu, holds<Condition>(cpu), 7);
}

void op_jp(z80_context& cpu) {
    cpu.pc = fetch_word(cpu);
    charge(cpu, 10);
}

void op_call(z80_context& cpu) {
    // The operand is fetched before call runs, so pc already points at the next instruction when
    // it is saved.
    call(cpu, fetch_word(cpu));
    charge(cpu, 17);
}

// JP cc and CALL cc
template <u32 Condition, Handler Taken>
void op_transfer_if(z80_context& cpu) {
    // Taken fetches the operand and charges for itself; otherwise its two bytes are stepped over
    // unread.
    if (holds<Condition>(cpu)) return Taken(cpu);
    cpu.pc += 2;
    charge(cpu, 10);
}

template <Index I>
void op_jp_indirect(z80_context& cpu) {
    cpu.pc = index_pair<I>(cpu);
    charge(cpu, 4);
}

void op_ret(z80_context& cpu) {
    cpu.pc = pop(cpu);
    charge(cpu, 10);
}

template <u32 Condition>
void op_ret_if(z80_context& cpu) {
    if (!holds<Condition>(cpu)) return charge(cpu, 5);
    cpu.pc = pop(cpu);
    charge(cpu, 11);
}

template <u16 Target>
void op_rst(z80_context& cpu) {
    call(cpu, Target);
    charge(cpu, 11);
}

void op_in(z80_context& cpu) {
    a(cpu) = cpu.in_cb(make_word(a(cpu), fetch(cpu)));
    charge(cpu, 11);
}

void op_out(z80_context& cpu) {
    cpu.out_cb(make_word(a(cpu), fetch(cpu)), a(cpu));
    charge(cpu, 11);
}

void op_nop(z80_context& cpu) { charge(cpu, 4); }

void op_halt(z80_context& cpu) {
    cpu.halted = 1;
    // Dropping the rest of the slice makes z80_run report all of it as spent. pc is already past
    // HALT, so an interrupt returns to the instruction after it. Accepting clears iff1, so z80_run
    // does not take the same request again.
    cpu.cycles_left = 0;
    if (cpu.irq_state != z80_irq_clear && cpu.iff1) z80_accept_irq(cpu);
}

void op_di(z80_context& cpu) {
    cpu.iff1 = cpu.iff2 = 0;
    charge(cpu, 4);
}

// No interrupt comes between EI and the next instruction, so the slice is stretched to hold that one.
void op_ei(z80_context& cpu) {
    constexpr u8 ei = 0xFB;
    charge(cpu, 4);
    cpu.iff2 = z80_iff_on;
    if (std::exchange(cpu.iff1, z80_iff_on)) return;

    // A second EI would find iff1 on and return at once, and the slice could end right behind it,
    // so a run of them is taken here as one. start is this EI's own address, and stops the loop
    // when all of memory is EI.
    for (const u16 start = cpu.pc - 1; code_byte(cpu, cpu.pc) == ei && cpu.pc != start; ++cpu.pc)
        charge(cpu, 4);
    if (cpu.irq_state != z80_irq_clear) cpu.irq_after_ei = true;
    // One cycle is enough for the loop in execute to go round once more.
    if (cpu.cycles_left <= 0) cpu.cycles_left = 1;
}

template <Index I>
void op_bits_prefix(z80_context& cpu) {
    if (I == Index::hl) {
        execute_bits(cpu);
    } else {
        // Behind DD CB the displacement comes before the opcode byte, so the address is worked out
        // first and handed on.
        execute_indexed_bits(cpu, operand_address<I>(cpu, 4));
    }
}

// After DD or FD, another prefix is left to begin an instruction of its own.
template <Index I, Handler Prefixed>
void op_prefix(z80_context& cpu) {
    if constexpr (I == Index::hl) {
        charge(cpu, 4);
        Prefixed(cpu);
    } else {
        // This prefix is put back and costs nothing here, as the next dispatch fetches and charges
        // it. A long run of prefixes can therefore be cut by the end of a slice, and does not nest
        // deeper.
        --cpu.pc;
    }
}

template <Index I, u32 Byte>
constexpr Handler decode_first_quarter() {
    constexpr Opcode op{Byte};
    constexpr std::array<Handler, 4> unconditional = {op_nop, op_ex_af, op_djnz, op_jr};
    switch (op.z) {
    case 0: return op.y < 4 ? unconditional[op.y] : op_jr_if<op.y % 4>;
    case 1: return op.q ? op_add_pair<I, op.p> : op_ld_pair<I, op.p>;
    case 2: return op_ld_indirect<I, op.p, op.q == 1>;
    case 3: return op_count_pair<I, op.p, (op.q ? -1 : 1)>;
    case 4: return op_count<I, op.y, 1>;
    case 5: return op_count<I, op.y, -1>;
    case 6: return op_ld_immediate<I, op.y>;
    default: return op_accumulator<op.y>;
    }
}

template <Index I, u32 Byte>
constexpr Handler decode_last_quarter() {
    constexpr Opcode op{Byte};
    constexpr std::array<Handler, 4> beside_pop = {op_ret, op_exx, op_jp_indirect<I>, op_ld_sp<I>};
    constexpr std::array<Handler, 4> beside_push = {op_call, op_prefix<I, dispatch<Index::ix>>,
                                                    op_prefix<I, execute_extended>,
                                                    op_prefix<I, dispatch<Index::iy>>};
    constexpr std::array<Handler, 8> assorted = {op_jp,          op_bits_prefix<I>, op_out, op_in,
                                                 op_ex_stack<I>, op_ex_de,          op_di,  op_ei};
    switch (op.z) {
    case 0: return op_ret_if<op.y>;
    case 1: return op.q ? beside_pop[op.p] : op_pop<I, op.p>;
    case 2: return op_transfer_if<op.y, op_jp>;
    case 3: return assorted[op.y];
    case 4: return op_transfer_if<op.y, op_call>;
    case 5: return op.q ? beside_push[op.p] : op_push<I, op.p>;
    case 6: return op_accumulate_immediate<op.y>;
    default: return op_rst<op.y * 8>;
    }
}

template <Index I, u32 Byte>
constexpr Handler decode() {
    constexpr Opcode op{Byte};
    if constexpr (op.x == 0) return decode_first_quarter<I, Byte>();
    // 0x76 would copy memory to memory but is HALT, so op_ld runs with memory on one side at most.
    if constexpr (op.x == 1) return op.y == at_hl && op.z == at_hl ? op_halt : op_ld<I, op.y, op.z>;
    if constexpr (op.x == 2) return op_accumulate<I, op.y, op.z>;
    if constexpr (op.x == 3) return decode_last_quarter<I, Byte>();
}

// HL, IX and IY each have a table of their own, so no handler tests for a prefix while it runs.
template <Index I>
constexpr auto handlers = handler_table([]<u32 Byte> { return decode<I, Byte>(); });

template <Index I>
void dispatch(z80_context& cpu) {
    handlers<I>[fetch(cpu)](cpu);
}

} // namespace

// An instruction begins whenever any time is left and runs to its end, so cycles_left may finish
// below zero: CALL with 4 left ends at -13.
void execute(z80_context& cpu) {
    while (cpu.cycles_left > 0) dispatch<Index::hl>(cpu);
}

} // namespace z80
