// The instructions behind the prefix CB: shifts, BIT, RES and SET.
#include "cpu/z80/alu.h"

namespace z80 {
namespace {

enum : u32 { group_shift, group_bit, group_res, group_set };

// Returns the operand's new value.
inline u8 operate(z80_context& cpu, Opcode op, u8 value) {
    const u8 chosen = 1 << op.y;
    if (op.x == group_res) return value & ~chosen;
    if (op.x == group_set) return value | chosen;
    if (op.x == group_bit) {
        set_flags(cpu, z80_flags_sz_bit[value & chosen] | flag_h, flag_c);
        return value;
    }
    const Shifted shifted = shift(op.y, value, carry(cpu));
    f(cpu) = z80_flags_szp[shifted.value] | shifted.carry;
    return shifted.value;
}

inline u8 operate_on_memory(z80_context& cpu, Opcode op, u16 address) {
    const u8 result = operate(cpu, op, z80_read8(cpu, address));
    if (op.x != group_bit) z80_write8(cpu, address, result);
    charge(cpu, op.x == group_bit ? 12 : 15);
    return result;
}

template <u32 Byte>
void op_bits(z80_context& cpu) {
    constexpr Opcode op{Byte};
    if constexpr (op.z == at_hl) {
        operate_on_memory(cpu, op, cpu.hl);
    } else {
        reg(cpu, op.z) = operate(cpu, op, reg(cpu, op.z));
        charge(cpu, 8);
    }
}

constexpr auto handlers = handler_table([]<u32 Byte> { return op_bits<Byte>; });

} // namespace

void execute_bits(z80_context& cpu) { handlers[fetch(cpu)](cpu); }

// These always work on memory. The register that the opcode names gets a copy of the result.
void execute_indexed_bits(z80_context& cpu, u16 address) {
    const Opcode op{fetch(cpu)};
    const u8 result = operate_on_memory(cpu, op, address);
    if (op.x == group_bit) {
        replace_bits(f(cpu), flags_xy, high_byte(address));
    } else if (op.z != at_hl) {
        reg(cpu, op.z) = result;
    }
}

} // namespace z80
