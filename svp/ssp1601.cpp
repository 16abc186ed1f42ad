// The SSP1601's instructions. It runs some twenty of them for each of the 68000's, so all that the loop
// touches on every turn is kept in one local object, which the compiler can hold in registers.
#include "svp/ssp1601.h"

namespace {

ssp_context& ssp = svp.ssp;

enum : u16 { flag_z = 0x2000, flag_n = 0x8000, logic_flags = flag_z | flag_n, arithmetic_flags = 0xF000 };

// An opcode's top seven bits: an operation, and then the form of its operand.
enum Operation : u32 { sub = 0x10, cmp = 0x30, add = 0x40, bit_and = 0x50, bit_or = 0x60, eor = 0x70 };
enum Form : u32 { reg = 0, pointed = 1, direct = 3, immediate = 4, indirect = 5, pointer = 9, short_immediate = 12 };

constexpr u32 bank_size = 256;
constexpr u32 no_pointer = 3; // in its place, the modifier names one of the bank's first four words

u32 product() { return static_cast<u32>(static_cast<s16>(ssp.regs[ssp_x]) * static_cast<s16>(ssp.regs[ssp_y])) << 1; }

void set_flags(u32 result, u16 affected) {
    ssp.regs[ssp_st] = (ssp.regs[ssp_st] & ~affected) | (result == 0 ? flag_z : high_word(result) & flag_n);
}

bool condition_holds(u32 op) {
    switch (bits(op, 7, 4)) {
    case 0: return true;
    case 5: return bit(ssp.regs[ssp_st], 13) == bit(op, 8);
    case 7: return bit(ssp.regs[ssp_st], 15) == bit(op, 8);
    default: return false;
    }
}

// The stack is a ring, and its register holds the index.
void ssp_write_stack(u16 value) {
    u16& index = ssp.regs[ssp_stack];
    if (index >= ssp.stack.size()) index = 0;
    ssp.stack[index++] = value;
}

u16 ssp_read_stack() {
    u16& index = ssp.regs[ssp_stack];
    index = (index == 0 ? ssp.stack.size() : index) - 1;
    return ssp.stack[index];
}

// A pointer operand: two bits of modifier over two bits of pointer number, within a bank.
struct Pointer {
    u32 bank;
    u32 code;

    u32 number() const { return bits(code, 1, 0); }
    u32 modifier() const { return bits(code, 3, 2); }
    u8& value() const { return ssp.ptr_regs[bank * 4 + number()]; }
    u16& word() const { return ssp.dsp_ram[bank * bank_size + (number() == no_pointer ? modifier() : value())]; }
};

Pointer pointer_of(u32 op) { return {bit(op, 8), op}; }

// Modifiers 1 and 3 step up and 2 steps down. On a read, the last two stay within a ring that ST sizes.
template <bool Read>
[[gnu::always_inline]] inline u16& access(Pointer pointer) {
    u16& word = pointer.word();
    if (pointer.number() == no_pointer || pointer.modifier() == 0) return word;
    u8& value = pointer.value();
    const u32 stepped = pointer.modifier() == 2 ? value - 1 : value + 1;
    const u32 ring_bits = Read && pointer.modifier() != 1 ? bits(ssp.regs[ssp_st], 2, 0) : 0;
    replace_bits(value, ring_bits == 0 ? 0xFF : (1U << ring_bits) - 1, stepped);
    return word;
}

[[gnu::always_inline]] inline u16 ssp_ptr_read(Pointer pointer) { return access<true>(pointer); }
void ssp_ptr_write(Pointer pointer, u16 value) { access<false>(pointer) = value; }

// The RAM word is itself a pointer, into the program.
u16 ssp_ptr_read_program(Pointer pointer) {
    if (pointer.number() != no_pointer && pointer.modifier() != 0) return 0;
    return svp.iram_rom[pointer.word()++];
}

[[gnu::always_inline]] inline void load_factors(u32 op) {
    ssp.regs[ssp_x] = ssp_ptr_read({0, op});
    ssp.regs[ssp_y] = ssp_ptr_read({1, op >> 4});
}

void modify_accumulator(u32 op) {
    switch (bits(op, 2, 0)) {
    case 2: ssp.a = static_cast<s32>(ssp.a) >> 1; break;
    case 3: ssp.a <<= 1; break;
    case 6: ssp.a = 0 - ssp.a; break;
    case 7: ssp.a = bit(ssp.a, 31) ? 0 - ssp.a : ssp.a; break;
    default: break;
    }
    set_flags(ssp.a, logic_flags);
}

class Run {
public:
    explicit Run(s32 cycles) : pc(ssp.regs[ssp_pc]), budget(cycles) {}

    [[gnu::flatten]] void to_end() {
        for (; budget > 0; --budget) execute(fetch());
        ssp.regs[ssp_pc] = pc;
    }

private:
    u16 fetch() { return svp.iram_rom[pc++]; }

    void jump(u16 target) {
        pc = target;
        --budget;
    }

    u16 read_register(u32 number, u16 op) {
        if (number == ssp_a) return high_word(ssp.a);
        if (number <= ssp_st) return ssp.regs[number];
        if (number == ssp_stack) return ssp_read_stack();
        if (number == ssp_pc) return pc;
        if (number == ssp_p) return high_word(product());
        const u16 value = ssp_read_external(number, op, pc - 1);
        if (ssp.run_status & ssp_waits) budget = 0;
        return value;
    }

    // Into the register that bits 4-7 name.
    void load(u16 op, u16 value) {
        const u32 number = bits(op, 7, 4);
        if (number == ssp_a) {
            ssp.a = make_long(value, ssp.a);
        } else if (number <= ssp_st) {
            if (number != ssp_none) ssp.regs[number] = value;
        } else if (number >= ssp_pm0) {
            ssp_write_external(number, op, value);
        } else if (number != ssp_p) {
            number == ssp_pc ? jump(value) : ssp_write_stack(value);
        }
    }

    void load_from_register(u16 op) {
        if (op == (ssp_a << 4 | ssp_p)) {
            ssp.a = product();
        } else {
            load(op, read_register(bits(op, 3, 0), op));
        }
    }

    void branch(u16 op, bool call) {
        const u16 target = fetch();
        if (!condition_holds(op)) return;
        if (call) ssp_write_stack(pc);
        jump(target);
    }

    // A word goes to the accumulator's high half; A and P come whole.
    u32 operand(Form form, u16 op) {
        switch (form) {
        case pointed: return u32{ssp_ptr_read(pointer_of(op))} << 16;
        case direct: return u32{ssp.dsp_ram[op]} << 16;
        case immediate: return u32{fetch()} << 16;
        case indirect: return u32{ssp_ptr_read_program(pointer_of(op))} << 16;
        case pointer: return u32{pointer_of(op).value()} << 16;
        case short_immediate: return u32{low_byte(op)} << 16;
        default:
            const u32 number = bits(op, 3, 0);
            return number == ssp_p ? product() : number == ssp_a ? ssp.a : u32{read_register(number, op)} << 16;
        }
    }

    static void calculate(Operation operation, u32 x) {
        switch (operation) {
        case sub: return set_flags(ssp.a -= x, arithmetic_flags);
        case cmp: return set_flags(ssp.a - x, arithmetic_flags);
        case add: return set_flags(ssp.a += x, arithmetic_flags);
        case bit_and: return set_flags(ssp.a &= x, logic_flags);
        case bit_or: return set_flags(ssp.a |= x, logic_flags);
        case eor: return set_flags(ssp.a ^= x, logic_flags);
        }
    }

    // Written as a search, which the compiler turns into one jump table with the switch below.
    template <Operation O, Form... F>
    bool try_forms(u32 group, u16 op) {
        return ((group == u32{O} + F && (calculate(O, operand(F, op)), true)) || ...);
    }

    template <Operation... O>
    bool try_operations(u32 group, u16 op) {
        return (try_forms<O, reg, pointed, direct, immediate, indirect, pointer, short_immediate>(group, op) || ...);
    }

    void execute(u16 op) {
        switch (op >> 9) {
        case 0x00: return load_from_register(op);                                           // ld d, s
        case 0x01: return load(op, ssp_ptr_read(pointer_of(op)));                           // ld d, (ri)
        case 0x02: return ssp_ptr_write(pointer_of(op), read_register(bits(op, 7, 4), op)); // ld (ri), s
        case 0x03: ssp.a = make_long(ssp.dsp_ram[op], ssp.a); return;                       // ld A, adr
        case 0x04: return load(op, fetch());                                                // ldi d, imm
        case 0x05: return load(op, ssp_ptr_read_program(pointer_of(op)));                   // ld d, ((ri))
        case 0x06: return ssp_ptr_write(pointer_of(op), fetch());                           // ldi (ri), imm
        case 0x07: ssp.dsp_ram[op] = high_word(ssp.a); return;                              // ld adr, A
        case 0x09: return load(op, pointer_of(op).value());                                 // ld d, ri
        case 0x0A: pointer_of(op).value() = read_register(bits(op, 7, 4), op); return;      // ld ri, s
        case 0x0C:
        case 0x0D:
        case 0x0E:
        case 0x0F: ssp.ptr_regs[bits(op, 10, 8)] = low_byte(op); return;                    // ldi ri, simm
        case 0x1B: set_flags(ssp.a -= product(), logic_flags); return load_factors(op);     // mpys
        case 0x24: return branch(op, true);                                                 // call
        case 0x25: return load(op, svp.iram_rom[high_word(ssp.a)]);                         // ld d, (A)
        case 0x26: return branch(op, false);                                                // bra
        case 0x48: return condition_holds(op) ? modify_accumulator(op) : void();            // mod
        case 0x4B: set_flags(ssp.a += product(), logic_flags); return load_factors(op);     // mpya
        case 0x5B:                                                                          // mld
            ssp.a = 0;
            clear_bits(ssp.regs[ssp_st], arithmetic_flags);
            return load_factors(op);
        default: try_operations<sub, cmp, add, bit_and, bit_or, eor>(op >> 9, op);
        }
    }

    u16 pc;
    s32 budget;
};

} // namespace

void ssp_reset() {
    ssp.regs[ssp_none] = 0xFFFF;
    ssp.regs[ssp_pc] = svp_iram_words;
    ssp.regs[ssp_stack] = ssp.regs[ssp_st] = 0;
    ssp.run_status = 0;
}

void ssp_run(s32 cycles) {
    if (!(ssp.run_status & ssp_waits)) Run{cycles}.to_end();
}
