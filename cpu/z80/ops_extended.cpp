// The instructions behind the prefix ED. Their costs are without the prefix's four cycles.
#include "cpu/z80/alu.h"

namespace z80 {
namespace {

void op_hole(z80_context& cpu) { charge(cpu, 4); }

template <u32 Register>
void op_in(z80_context& cpu) {
    const u8 value = cpu.in_cb(cpu.bc);
    // Code 6 has no register to fill, so that form reads the port just for the flags.
    if constexpr (Register != at_hl) reg(cpu, Register) = value;
    set_flags(cpu, z80_flags_szp[value], flag_c);
    charge(cpu, 8);
}

template <u32 Register>
void op_out(z80_context& cpu) {
    cpu.out_cb(cpu.bc, Register == at_hl ? 0 : reg(cpu, Register));
    charge(cpu, 8);
}

// ADC HL and SBC HL
template <u32 Pair, bool Subtract>
void op_carry_pair(z80_context& cpu) {
    cpu.hl = add_words<Subtract>(cpu, cpu.hl, pair(cpu, Pair), carry(cpu));
    charge(cpu, 11);
}

template <u32 Pair, bool Load>
void op_ld_pair(z80_context& cpu) {
    const u16 address = fetch_word(cpu);
    if constexpr (Load) {
        pair(cpu, Pair) = read_word(cpu, address);
    } else {
        write_word(cpu, address, pair(cpu, Pair));
    }
    charge(cpu, 16);
}

void op_neg(z80_context& cpu) {
    // NEG is 0 - A, so its flags are those of a subtraction. 0x80 has no positive counterpart and
    // stays 0x80.
    a(cpu) = subtract(cpu, 0, a(cpu), 0);
    charge(cpu, 4);
}

void op_reti(z80_context& cpu) {
    cpu.pc = pop(cpu);
    charge(cpu, 10);
}

void op_retn(z80_context& cpu) {
    op_reti(cpu);
    // enter_nmi clears iff1 alone, so iff2 still tells what to restore. A request raised meanwhile
    // found iff1 off and is taken here, after the pop, so that the right return address is pushed
    // again.
    const bool was_enabled = std::exchange(cpu.iff1, cpu.iff2);
    if (!was_enabled && cpu.iff1 && cpu.irq_state != z80_irq_clear) z80_accept_irq(cpu);
}

template <u8 Mode>
void op_im(z80_context& cpu) {
    cpu.im = Mode;
    charge(cpu, 4);
}

// How far R has moved since the slice began.
s32 refresh_steps(const z80_context& cpu) { return (cpu.budget - cpu.cycles_left) / 4; }

void op_ld_i(z80_context& cpu) {
    cpu.i_reg = a(cpu);
    charge(cpu, 5);
}

void op_ld_r(z80_context& cpu) {
    cpu.r7_bit = a(cpu) & 0x80;
    // r_reg means R at the start of the slice, so the steps already gone are taken off and later
    // reads add them back. With A at 0x10 and ten steps gone, 0x06 is stored.
    cpu.r_reg = a(cpu) - refresh_steps(cpu);
    charge(cpu, 5);
}

void load_special(z80_context& cpu, u8 value) {
    a(cpu) = value;
    // The table without parity leaves P/V free for iff2, which is 0 or 4 and so fits straight in.
    set_flags(cpu, z80_flags_sz[value] | cpu.iff2, flag_c);
    charge(cpu, 5);
}

void op_ld_a_i(z80_context& cpu) { load_special(cpu, cpu.i_reg); }
void op_ld_a_r(z80_context& cpu) {
    load_special(cpu, ((cpu.r_reg + refresh_steps(cpu)) & 0x7F) | cpu.r7_bit);
}

// RLD and RRD turn three digits: the low one of A and the two at (HL).
template <bool Left>
void op_rotate_digits(z80_context& cpu) {
    // With A at 0x7A and 0x31 in memory, digits is 0xA31. RLD makes it 0xA31A: 0x1A goes to memory
    // and A becomes 0x73. RRD leaves 0xA3 in memory and 0x71 in A.
    const u32 digits = (a(cpu) & 0x0F) << 8 | z80_read8(cpu, cpu.hl);
    const u32 turned = Left ? digits << 4 | digits >> 8 : digits >> 4 | digits << 8;
    z80_write8(cpu, cpu.hl, low_byte(turned));
    replace_bits(a(cpu), 0x0F, turned >> 8);
    set_flags(cpu, z80_flags_szp[a(cpu)], flag_c);
    charge(cpu, 14);
}

// One step of each block instruction; the result says whether a repeating form goes on.

u8 block_flags(z80_context& cpu, u8 leaked) {
    // Y comes from bit 1 of the value, not from its own place. BC has to be counted down before
    // the call, since P/V tells whether any is left.
    return (leaked & flag_x) | flag_if(bit(leaked, 1), flag_y) | flag_if(cpu.bc != 0, flag_pv);
}

bool step_copy(z80_context& cpu, s32 step) {
    const u8 value = z80_read8(cpu, cpu.hl);
    z80_write8(cpu, cpu.de, value);
    cpu.hl += step;
    cpu.de += step;
    --cpu.bc;
    set_flags(cpu, block_flags(cpu, value + a(cpu)), flag_s | flag_z | flag_c);
    return cpu.bc != 0;
}

bool step_compare(z80_context& cpu, s32 step) {
    const u8 value = z80_read8(cpu, cpu.hl);
    const u8 result = a(cpu) - value;
    // Bit 4 of the three together is the borrow from the high digit: 0x10 - 0x01 gives 0x0F and
    // sets it. X and Y then come from 0x0F - 1 = 0x0E.
    const u8 half = (a(cpu) ^ value ^ result) & flag_h;
    cpu.hl += step;
    --cpu.bc;
    const u8 sign_and_zero = z80_flags_sz[result] & ~flags_xy;
    set_flags(cpu, sign_and_zero | half | flag_n | block_flags(cpu, result - (half ? 1 : 0)), flag_c);
    return cpu.bc != 0 && result != 0;
}

// B must be counted down already. H and C both tell whether the sum passes 0xFF, so 0x80 with 0x90
// sets them. No earlier flag survives.
bool finish_port_step(z80_context& cpu, u8 value, u8 addend) {
    const u32 sum = value + addend;
    f(cpu) = z80_flags_sz[b(cpu)] | flag_if(bit(value, 7), flag_n) | flag_if(sum > 0xFF, flag_h | flag_c) |
             (z80_flags_szp[(sum & 7) ^ b(cpu)] & flag_pv);
    return b(cpu) != 0;
}

bool step_in(z80_context& cpu, s32 step) {
    const u8 value = cpu.in_cb(cpu.bc);
    z80_write8(cpu, cpu.hl, value);
    cpu.hl += step;
    --b(cpu);
    return finish_port_step(cpu, value, low(cpu.bc) - 1);
}

bool step_out(z80_context& cpu, s32 step) {
    const u8 value = z80_read8(cpu, cpu.hl);
    cpu.hl += step;
    // Unlike step_in, this counts B before the port is addressed: with B at 3, the port's high
    // byte is 2 here and 3 there.
    --b(cpu);
    cpu.out_cb(cpu.bc, value);
    return finish_port_step(cpu, value, low(cpu.hl));
}

// A repeating form that runs out of time is left to begin again. The chip takes interrupts between steps, so
// one that an EI let in still comes as the slice ends, and its handler returns to the instruction.
template <u32 Kind, s32 Step, bool Repeat>
void op_block(z80_context& cpu) {
    constexpr auto step = std::array{step_copy, step_compare, step_in, step_out}[Kind];
    while (step(cpu, Step) && Repeat) {
        // With the four below, which stand for the prefix fetched anew, a repeated step costs 21.
        // When time runs out, pc goes back to the prefix, and the next slice charges those four
        // itself.
        charge(cpu, 17);
        if (cpu.cycles_left <= 0) {
            cpu.pc -= 2;
            return;
        }
        charge(cpu, 4);
    }
    charge(cpu, 12);
}

template <u32 Byte>
constexpr Handler decode() {
    constexpr Opcode op{Byte};
    constexpr std::array<Handler, 4> modes = {op_im<0>, op_im<0>, op_im<1>, op_im<2>};
    constexpr std::array<Handler, 8> assorted = {
        op_ld_i, op_ld_r, op_ld_a_i, op_ld_a_r, op_rotate_digits<false>, op_rotate_digits<true>,
        op_hole, op_hole};

    // Bit 0 of y gives the direction and p the repetition: 0xB0 has y = 6 and z = 0, a repeating
    // copy upwards. op_block is instantiated even for bytes that fail this test, so z % 4 keeps
    // Kind inside its array.
    if (op.x == 2 && op.y >= 4 && op.z < 4) return op_block<op.z % 4, (op.q ? -1 : 1), op.p == 3>;
    if (op.x != 1) return op_hole;
    switch (op.z) {
    case 0: return op_in<op.y>;
    case 1: return op_out<op.y>;
    case 2: return op_carry_pair<op.p, op.q == 0>;
    case 3: return op_ld_pair<op.p, op.q == 1>;
    case 4: return op_neg;
    case 5: return op.q ? op_reti : op_retn;
    case 6: return modes[op.y % 4];
    default: return assorted[op.y];
    }
}

constexpr auto handlers = handler_table([]<u32 Byte> { return decode<Byte>(); });

} // namespace

void execute_extended(z80_context& cpu) { handlers[fetch(cpu)](cpu); }

} // namespace z80
