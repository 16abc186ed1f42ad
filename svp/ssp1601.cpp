// The SSP1601's instructions. It runs some twenty of them for each of the 68000's, so the compiler decodes
// what it can: there is a handler for each value of the opcode bits that choose what an instruction does.
#include "svp/ssp1601.h"

#include <utility>

namespace {

ssp_context& svp_ssp = svp.ssp;

// Of ST's four flags, only Z and N are ever set. Arithmetic clears the other two, and logic leaves them.
enum : u16 { flag_z = 0x2000, flag_n = 0x8000, logic_flags = 0, arithmetic_flags = 0x5000 };

// An opcode's top seven bits are its group. d and s are registers, ri is a pointer, and adr a word of RAM.
enum : u32 {
    ld_d_s = 0x00,
    ld_d_pointed = 0x01, // ld d, (ri)
    ld_pointed_s = 0x02, // ld (ri), s
    ld_a_adr = 0x03,
    ldi_d = 0x04,
    ld_d_indirect = 0x05, // ld d, ((ri))
    ldi_pointed = 0x06,
    ld_adr_a = 0x07,
    ld_d_ri = 0x09,
    ld_ri_s = 0x0A,
    ldi_ri = 0x0C, // and the next three
    mpys = 0x1B,
    call = 0x24,
    ld_d_program = 0x25, // ld d, (A)
    bra = 0x26,
    mod = 0x48,
    mpya = 0x4B,
    mld = 0x5B,
};

// A calculation's group is an operation plus the form of its operand.
enum : u32 { sub = 0x10, cmp = 0x30, add = 0x40, bit_and = 0x50, bit_or = 0x60, eor = 0x70 };
enum : u32 {
    from_register = 0,
    pointed = 1,
    direct = 3,
    immediate = 4,
    indirect = 5,
    pointer = 9,
    short_immediate = 12
};

constexpr u32 bank_size = 256;
constexpr u32 no_pointer = 3; // in its place, the modifier names one of the bank's first four words

u32 product() {
    return static_cast<u32>(static_cast<s16>(svp_ssp.regs[ssp_x]) * static_cast<s16>(svp_ssp.regs[ssp_y]))
           << 1;
}

void set_flags(u32 result, u16 cleared) {
    svp_ssp.z_source = svp_ssp.n_source = result;
    clear_bits(svp_ssp.regs[ssp_st], cleared);
}

u16 ssp_read_st() {
    return svp_ssp.regs[ssp_st] | (svp_ssp.z_source == 0 ? flag_z : 0) |
           (high_word(svp_ssp.n_source) & flag_n);
}

void ssp_write_st(u16 value) {
    svp_ssp.regs[ssp_st] = value & ~(flag_z | flag_n);
    svp_ssp.z_source = ~value & flag_z;
    svp_ssp.n_source = u32{value} << 16;
}

bool condition_holds(u32 op) {
    switch (bits(op, 7, 4)) {
    case 0: return true;
    case 5: return (svp_ssp.z_source == 0) == bit(op, 8);
    case 7: return bit(svp_ssp.n_source, 31) == bit(op, 8);
    default: return false;
    }
}

// The stack is a ring, and its register holds the index.
void ssp_write_stack(u16 value) {
    u16& index = svp_ssp.regs[ssp_stack];
    if (index >= svp_ssp.stack.size()) index = 0;
    svp_ssp.stack[index++] = value;
}

u16 ssp_read_stack() {
    u16& index = svp_ssp.regs[ssp_stack];
    index = (index == 0 ? svp_ssp.stack.size() : index) - 1;
    return svp_ssp.stack[index];
}

// A pointer operand: two bits of modifier over two bits of pointer number, within a bank.
struct Pointer {
    u32 bank;
    u32 code;

    u32 number() const { return bits(code, 1, 0); }
    u32 modifier() const { return bits(code, 3, 2); }
    u8& value() const { return svp_ssp.ptr_regs[bank * 4 + number()]; }
    u16& word() const {
        return svp_ssp.dsp_ram[bank * bank_size + (number() == no_pointer ? modifier() : value())];
    }
};

Pointer pointer_of(u32 op) { return {bit(op, 8), op}; }

// Modifiers 1 and 3 step up and 2 steps down. On a read, the last two stay within a ring that ST sizes.
template <bool Read>
u16& access(Pointer pointer) {
    u16& word = pointer.word();
    if (pointer.number() == no_pointer || pointer.modifier() == 0) return word;
    u8& value = pointer.value();
    const u32 stepped = pointer.modifier() == 2 ? value - 1 : value + 1;
    const u32 ring_bits = Read && pointer.modifier() != 1 ? bits(svp_ssp.regs[ssp_st], 2, 0) : 0;
    replace_bits(value, ring_bits == 0 ? 0xFF : (1U << ring_bits) - 1, stepped);
    return word;
}

u16 ssp_ptr_read(Pointer pointer) { return access<true>(pointer); }
void ssp_ptr_write(Pointer pointer, u16 value) { access<false>(pointer) = value; }

// The RAM word is itself a pointer, into the program.
u16 ssp_ptr_read_program(Pointer pointer) {
    if (pointer.number() != no_pointer && pointer.modifier() != 0) return 0;
    return svp.iram_rom[pointer.word()++];
}

// The product of the last two factors is used, and the next two are loaded.
template <u32 Group>
void multiply(u32 op) {
    if constexpr (Group == mld) {
        svp_ssp.a = 0;
        set_flags(1, arithmetic_flags); // not even Z
    } else {
        set_flags(Group == mpya ? svp_ssp.a += product() : svp_ssp.a -= product(), logic_flags);
    }
    svp_ssp.regs[ssp_x] = ssp_ptr_read({0, op});
    svp_ssp.regs[ssp_y] = ssp_ptr_read({1, op >> 4});
}

void modify_accumulator(u32 op) {
    if (!condition_holds(op)) return;
    switch (bits(op, 2, 0)) {
    case 2: svp_ssp.a = static_cast<s32>(svp_ssp.a) >> 1; break;
    case 3: svp_ssp.a <<= 1; break;
    case 6: svp_ssp.a = 0 - svp_ssp.a; break;
    case 7: svp_ssp.a = bit(svp_ssp.a, 31) ? 0 - svp_ssp.a : svp_ssp.a; break;
    default: break;
    }
    set_flags(svp_ssp.a, logic_flags);
}

s32 budget;

u16& pc() { return svp_ssp.regs[ssp_pc]; }
u16 fetch() { return svp.iram_rom[pc()++]; }

void ssp_write_pc(u16 target) {
    pc() = target;
    --budget;
}

u16 read_register(u32 number, u16 op) {
    if (number == ssp_a) return high_word(svp_ssp.a);
    if (number == ssp_st) return ssp_read_st();
    if (number <= ssp_y || number == ssp_pc) return svp_ssp.regs[number];
    if (number == ssp_stack) return ssp_read_stack();
    if (number == ssp_p) return high_word(product());
    const u16 value = ssp_read_external(number, op, pc() - 1);
    if (svp_ssp.run_status & ssp_waits) budget = 0;
    return value;
}

// Into the register that bits 4-7 name.
void load(u16 op, u16 value) {
    switch (const u32 number = bits(op, 7, 4)) {
    case ssp_none:
    case ssp_p: return;
    case ssp_x:
    case ssp_y: svp_ssp.regs[number] = value; return;
    case ssp_a: svp_ssp.a = make_long(value, svp_ssp.a); return;
    case ssp_st: return ssp_write_st(value);
    case ssp_stack: return ssp_write_stack(value);
    case ssp_pc: return ssp_write_pc(value);
    default: return ssp_write_external(number, op, value);
    }
}

void load_from_register(u16 op) {
    if (op == (ssp_a << 4 | ssp_p)) {
        svp_ssp.a = product();
    } else {
        load(op, read_register(bits(op, 3, 0), op));
    }
}

void branch(u16 op, bool returns) {
    const u16 target = fetch();
    if (!condition_holds(op)) return;
    if (returns) ssp_write_stack(pc());
    ssp_write_pc(target);
}

// A word goes to the accumulator's high half; A and P come whole.
template <u32 Form>
u32 operand(u16 op) {
    if constexpr (Form == pointed) return u32{ssp_ptr_read(pointer_of(op))} << 16;
    if constexpr (Form == direct) return u32{svp_ssp.dsp_ram[op]} << 16;
    if constexpr (Form == immediate) return u32{fetch()} << 16;
    if constexpr (Form == indirect) return u32{ssp_ptr_read_program(pointer_of(op))} << 16;
    if constexpr (Form == pointer) return u32{pointer_of(op).value()} << 16;
    if constexpr (Form == short_immediate) return u32{low_byte(op)} << 16;
    const u32 number = bits(op, 3, 0);
    return number == ssp_p ? product() : number == ssp_a ? svp_ssp.a : u32{read_register(number, op)} << 16;
}

constexpr bool is_calculation(u32 group) {
    const u32 operation = group & 0x70;
    const u32 form = group & 0x0F;
    return (operation == sub || operation >= cmp) &&
           (form <= pointed || (form >= direct && form <= indirect) || form == pointer ||
            form == short_immediate);
}

template <u32 Operation>
void calculate(u32 x) {
    if constexpr (Operation == sub) set_flags(svp_ssp.a -= x, arithmetic_flags);
    if constexpr (Operation == cmp) set_flags(svp_ssp.a - x, arithmetic_flags);
    if constexpr (Operation == add) set_flags(svp_ssp.a += x, arithmetic_flags);
    if constexpr (Operation == bit_and) set_flags(svp_ssp.a &= x, logic_flags);
    if constexpr (Operation == bit_or) set_flags(svp_ssp.a |= x, logic_flags);
    if constexpr (Operation == eor) set_flags(svp_ssp.a ^= x, logic_flags);
}

constexpr bool is_multiplication(u32 group) { return group == mpys || group == mpya || group == mld; }

// The groups that are not named here do nothing.
template <u32 Group>
void execute(u16 op) {
    if constexpr (is_calculation(Group)) calculate<Group & 0x70>(operand<Group & 0x0F>(op));
    if constexpr (is_multiplication(Group)) multiply<Group>(op);
    if constexpr (Group == mod) modify_accumulator(op);
    if constexpr (Group == bra || Group == call) branch(op, Group == call);

    if constexpr (Group == ld_d_s) load_from_register(op);
    if constexpr (Group == ld_d_pointed) load(op, ssp_ptr_read(pointer_of(op)));
    if constexpr (Group == ld_d_indirect) load(op, ssp_ptr_read_program(pointer_of(op)));
    if constexpr (Group == ld_d_ri) load(op, pointer_of(op).value());
    if constexpr (Group == ld_d_program) load(op, svp.iram_rom[high_word(svp_ssp.a)]);
    if constexpr (Group == ldi_d) load(op, fetch());
    if constexpr (Group == ld_pointed_s) ssp_ptr_write(pointer_of(op), read_register(bits(op, 7, 4), op));
    if constexpr (Group == ldi_pointed) ssp_ptr_write(pointer_of(op), fetch());
    if constexpr (Group == ld_ri_s) pointer_of(op).value() = read_register(bits(op, 7, 4), op);
    if constexpr ((Group & ~3U) == ldi_ri) svp_ssp.ptr_regs[bits(op, 10, 8)] = low_byte(op);
    if constexpr (Group == ld_a_adr) svp_ssp.a = make_long(svp_ssp.dsp_ram[op], svp_ssp.a);
    if constexpr (Group == ld_adr_a) svp_ssp.dsp_ram[op] = high_word(svp_ssp.a);
}

// The bits that are worth a handler for each of their values.
constexpr u32 decoded_bits(u32 group) {
    constexpr u32 low_field = 0x00F;  // a register or a pointer
    constexpr u32 high_field = 0x0F0; // likewise, or a condition
    constexpr u32 bank = 0x100;
    if (group == ld_d_s || is_multiplication(group)) return high_field | low_field;
    if (group == ld_d_pointed || group == ld_pointed_s || group == ldi_pointed) return bank | low_field;
    if (group == ldi_d || group == ld_d_program || group == call || group == bra || group == mod)
        return high_field;
    if (is_calculation(group) && group % 16 == pointed) return bank | low_field;
    return is_calculation(group) && group % 16 == from_register ? low_field : 0;
}

template <u32 Group, u32 Known>
[[gnu::flatten]] void handler(u32 op) {
    execute<Group>(Group << 9 | Known | (op & 0x1FF & ~decoded_bits(Group)));
}

std::array<void (*)(u32 op), 0x10000> handlers;

[[gnu::noinline]] void install_handler(u32 group, u32 known, void (*handler)(u32 op)) {
    for (u32 low = 0; low < 0x200; ++low) {
        if ((low & decoded_bits(group)) == known) handlers[group << 9 | low] = handler;
    }
}

// Splits the group's opcodes by one decoded bit after another.
template <u32 Group, u32 Known = 0, u32 Undecided = decoded_bits(Group)>
void install() {
    if constexpr (Undecided != 0) {
        constexpr u32 next = std::bit_floor(Undecided);
        install<Group, Known, Undecided - next>();
        install<Group, Known | next, Undecided - next>();
    } else {
        install_handler(Group, Known, handler<Group, Known>);
    }
}

template <u32... Group>
void install_groups(std::integer_sequence<u32, Group...>) {
    (install<Group>(), ...);
}

} // namespace

void ssp_reset() {
    if (!handlers[0]) install_groups(std::make_integer_sequence<u32, 128>{});
    svp_ssp.regs[ssp_none] = 0xFFFF;
    svp_ssp.regs[ssp_pc] = svp_iram_words;
    svp_ssp.regs[ssp_stack] = 0;
    ssp_write_st(0);
    svp_ssp.run_status = 0;
}

void ssp_run(s32 cycles) {
    if (svp_ssp.run_status & ssp_waits) return;
    for (budget = cycles; budget > 0; --budget) {
        const u32 op = fetch();
        handlers[op](op);
    }
}
