// Where the emulated processors depart from the real ones. Each row says which cases it concerns, and
// changes what is expected of them in that one respect: everything else must still match.
#include "common/bits.h"
#include "cpu/m68k/m68k.h"
#include "tests/vectors/vectors.h"

#include <optional>

namespace {

bool always(const Case&) { return true; }

template <s32 Cycles>
void costs_more(const Case&, State& expected) {
    // A negative count makes the instruction cheaper.
    expected["cycles"] += Cycles;
}

namespace m68k {

// These are masks, while bit() takes a bit's number, so X is also read as bit 4.
enum : u32 { C = 1, V = 2, Z = 4, N = 8, X = 16 };

// Memory is kept under keys such as "@1ffe". The mask makes an address that runs past either end
// of the address space come round to the key that the case uses.
std::string cell(u32 address) { return "@" + hex(address & m68k_address_mask); }
// Here at() throws when a case lacks the cell, unlike word_in, which is for cells that may be
// absent.
u32 opcode(const Case& test) { return test.before.at(cell(test.before.at("pc"))); }
u32 extension(const Case& test) { return test.before.at(cell(test.before.at("pc") + 2)); }
u32 data_register(const Case& test, u32 number) { return test.before.at("d" + hex(number)); }
u32 mode(const Case& test) { return bits(opcode(test), 5, 3); }
bool user_mode(const Case& test) { return !(test.before.at("sr") & m68k_sr_supervisor); }
bool supervisor_mode(const Case& test) { return !user_mode(test); }

// Mask has zeros where the instruction has its operands: 0xF1F8 drops bits 11 to 9 and 2 to 0, so
// 0x5E4B counts as 0x5048.
template <u32 Mask, u32 Value>
bool opcode_is(const Case& test) {
    return (opcode(test) & Mask) == Value;
}

// The word or the long at `address`, where the state holds it.
std::optional<u32> word_in(const State& state, u32 address) {
    const auto found = state.find(cell(address));
    return found == state.end() ? std::nullopt : std::optional{found->second};
}

std::optional<u32> long_in(const State& state, u32 address) {
    // The 68000 keeps the high word at the lower address. If either half is absent there is no
    // long.
    const std::optional<u32> high = word_in(state, address);
    const std::optional<u32> low = word_in(state, address + 2);
    return high && low ? std::optional{make_long(*high, *low)} : std::nullopt;
}

// An exception is told by what it does, since how far A7 moves says nothing: ABCD -(A7),-(A7) lowers it by
// four on its own. It runs on in supervisor mode from an address that it read from the vector table, and
// leaves on top of the supervisor stack the status from before (whose flags the instruction may already have
// changed) and an address to return to that lies within the instruction, ten bytes at most.
bool trapped(const Case& test) {
    const State& before = test.before;
    const State& after = test.after;
    const u32 top = after.at("ssp");
    const std::optional<u32> status = word_in(after, top);
    const std::optional<u32> return_address = long_in(after, top + 2);
    if (!(after.at("sr") & m68k_sr_supervisor) || !status || !return_address) return false;
    // The subtraction is unsigned, so a return address before the instruction becomes a huge
    // number and one comparison covers both ends. Just the high byte of the status is compared, as
    // the flags are in the low one.
    if (high_byte(*status) != high_byte(before.at("sr")) || *return_address - before.at("pc") > 10)
        return false;
    // The table has 256 vectors of four bytes. A vector that the case does not hold gives an empty
    // optional, which equals no address.
    for (u32 vector = 0; vector < 0x400; vector += 4) {
        if (long_in(before, vector) == after.at("pc")) return true;
    }
    return false;
}

// A divide that trapped never came to a quotient, so its V says nothing about overflow.
bool overflowed(const Case& test) { return !trapped(test) && (test.after.at("sr") & V); }

bool low_bit_of_register(const Case& test) {
    // Bit 8 of the opcode tells whether the bit's number is in a data register or in the word
    // after the opcode. For a register operand it counts modulo 32: 47 means bit 15, which is in
    // the low half.
    const u32 number =
        bit(opcode(test), 8) ? data_register(test, bits(opcode(test), 11, 9)) : extension(test);
    return mode(test) == 0 && number % 32 < 16;
}

u32 address_register(const Case& test, u32 number) {
    // The state has no A7 but both stack pointers, and the mode before the instruction decides
    // which one it was.
    return number == 7 ? test.before.at(user_mode(test) ? "usp" : "ssp") : test.before.at("a" + hex(number));
}

// A byte through A7 keeps the stack even.
u32 byte_step(u32 number) { return number == 7 ? 2 : 1; }

// The address of the operand, in the modes that NBCD takes.
u32 operand_address(const Case& test) {
    const u32 number = bits(opcode(test), 2, 0);
    const u32 base = address_register(test, number);
    switch (mode(test)) {
    case 2:
    // The step of (An)+ comes after the access, so the address is the same as for (An).
    case 3: return base;
    // The step of -(An) comes first, and so is part of the address.
    case 4: return base - byte_step(number);
    case 5: return base + static_cast<s16>(extension(test));
    case 6: {
        const u32 index_word = extension(test);
        // The top four bits number the data registers from 0 and the address registers from 8. In
        // 0xB8FE they are 11, which is A3, bit 11 takes all 32 bits of it, and the low byte adds
        // -2.
        const u32 index = bits(index_word, 15, 12);
        const u32 value = index < 8 ? data_register(test, index) : address_register(test, index - 8);
        return base + static_cast<s8>(index_word) + (bit(index_word, 11) ? value : static_cast<s16>(value));
    }
    default:
        // The short form is one word with its sign extended, so 0x8000 means 0xFFFF8000; the long
        // form takes the two words after the opcode.
        return number == 0 ? static_cast<s16>(extension(test))
                           : make_long(extension(test), test.before.at(cell(test.before.at("pc") + 4)));
    }
}

// One byte of a register or of a memory word.
struct BytePlace {
    // The entry of the state that holds the byte; `shift` tells how far up in it the byte lies.
    std::string key;
    u32 shift = 0;

    u32 in(const State& state) const { return bits(state.at(key), shift + 7, shift); }
    // Leaves the other bits of the entry alone, as a byte operation does with the rest of a
    // register.
    void put(State& state, u32 value) const { replace_bits(state[key], 0xFFU << shift, value << shift); }
};

BytePlace register_byte(u32 number) { return {"d" + hex(number)}; }
// Cells are words at even addresses, and the even byte is the high half: 0x1001 is the low byte of
// the cell at 0x1000.
BytePlace memory_byte(u32 address) { return {cell(address & ~1U), address & 1 ? 0U : 8U}; }

// The source and the destination, which is where the result goes. NBCD has one operand for both.
std::pair<BytePlace, BytePlace> decimal_operands(const Case& test) {
    const u32 x = bits(opcode(test), 11, 9);
    const u32 y = bits(opcode(test), 2, 0);
    if (test.name == "NBCD") {
        // Mode 0 is a data register. The address is worked out from the state before the
        // instruction, so (An)+ and -(An) are not stepped twice.
        const BytePlace operand = mode(test) == 0 ? register_byte(y) : memory_byte(operand_address(test));
        return {operand, operand};
    }
    if (mode(test) == 0) return {register_byte(y), register_byte(x)};
    const u32 source = address_register(test, y) - byte_step(y);
    // With the same register on both sides it is lowered twice: from 0x1002 the source is at
    // 0x1001 and the destination at 0x1000.
    const u32 destination = (x == y ? source : address_register(test, x)) - byte_step(x);
    return {memory_byte(source), memory_byte(destination)};
}

bool non_decimal_digit(const Case& test) {
    const auto [source, destination] = decimal_operands(test);
    for (const u32 operand : {source.in(test.before), destination.in(test.before)}) {
        if (bits(operand, 7, 4) > 9 || bits(operand, 3, 0) > 9) return true;
    }
    return false;
}

// `value` may be wider than a byte, and the caller cuts it down. `written` is false when the
// destination keeps its old contents; then the value still decides N.
struct DecimalResult {
    u32 value;
    bool carry;
    bool written = true;
};

// The digit rules of ABCD, SBCD and NBCD, taken as they stand for every byte. A digit that goes below
// zero wraps, and so counts as above 9.
DecimalResult decimal_rules(const std::string& name, u32 destination, u32 source, u32 extend) {
    if (name == "ABCD") {
        // For 0x75 + 0x46 the units are 11 and become 0x11, the sum is 0xC1, and taking off 0xA0
        // leaves 0x21 with a carry.
        u32 units = (destination & 0x0F) + (source & 0x0F) + extend;
        if (units > 9) units += 6;
        const u32 sum = units + (destination & 0xF0) + (source & 0xF0);
        return sum > 0x99 ? DecimalResult{sum - 0xA0, true} : DecimalResult{sum, false};
    }
    if (name == "SBCD") {
        // For 0x42 - 0x17 the units are -5, a huge unsigned number, so 6 more come off, and 0x30 -
        // 11 is 0x25. For 0x12 - 0x25 the difference itself goes below zero, and adding 0xA0 gives
        // 0x87 with a borrow.
        u32 units = (destination & 0x0F) - extend - (source & 0x0F);
        if (units > 9) units -= 6;
        const u32 difference = units + (destination & 0xF0) - (source & 0xF0);
        return difference > 0x99 ? DecimalResult{difference + 0xA0, true} : DecimalResult{difference, false};
    }
    // 0x9A - 0x25 is 0x75, the ten's complement of 25. For 0x20 the units come out as 0x0A, so
    // 0x7A is carried on to 0x80. An operand of zero without X leaves 0x9A, and that is the one
    // case that writes nothing and sets no carry.
    const u32 negated = 0x9A - extend - source;
    if (negated == 0x9A) return {negated, false, false};
    return {(negated & 0x0F) == 0x0A ? (negated & 0xF0) + 0x10 : negated, true};
}

// `Base`, and the time to read the word operand.
template <u32 Base>
void costs(const Case& test, State& expected) {
    // First the modes 0 to 6, then the five forms of mode 7 by their register number.
    constexpr u32 by_mode[] = {0, 0, 4, 4, 6, 8, 10, 8, 12, 8, 10, 4};
    // This replaces the cycles instead of adding to them. MULU from an absolute long address is
    // mode 7 with register 1, so entry 8 adds 12 to 54 and gives 66. The remainder keeps the index
    // inside the table.
    expected["cycles"] = Base + by_mode[mode(test) < 7 ? mode(test) : 7 + bits(opcode(test), 2, 0) % 5];
}

template <u32 Flags>
void keeps_flags(const Case& test, State& expected) {
    replace_bits(expected["sr"], Flags, test.before.at("sr"));
    // An exception has pushed the status as well, so the copy on top of the supervisor stack needs
    // the same flags.
    if (trapped(test)) replace_bits(expected[cell(expected["ssp"])], Flags, test.before.at("sr"));
}

void sign_of_checked_register(const Case& test, State& expected) {
    // CHK compares a word, so the sign is bit 15 of the register and not bit 31. Both the status
    // and its pushed copy get it.
    const bool negative = bit(data_register(test, bits(opcode(test), 11, 9)), 15);
    for (const std::string& key : {std::string{"sr"}, cell(expected["ssp"])})
        assign_bits(expected[key], N, negative);
}

void by_the_decimal_rules(const Case& test, State& expected) {
    // Operands and X come from the state before the instruction, and just the result goes into the
    // expected one. V is left out, since a row of its own deals with it.
    const auto [source, destination] = decimal_operands(test);
    const u32 sr = test.before.at("sr");
    const DecimalResult r =
        decimal_rules(test.name, destination.in(test.before), source.in(test.before), bit(sr, 4));
    const u32 result = low_byte(r.value);
    if (r.written) destination.put(expected, result);
    assign_bits(expected["sr"], X | C, r.carry);
    assign_bits(expected["sr"], N, bit(result, 7));
    assign_bits(expected["sr"], Z, (sr & Z) && (!r.written || result == 0)); // only ever cleared
}

// Modes 0 and 1 name registers, where there is no write to memory that could be lost.
bool on_memory(const Case& test) { return mode(test) >= 2; }

void memory_as_before(const Case& test, State& expected) {
    for (auto& [key, value] : expected) {
        // Cells alone go back to their old values. The flags stay as expected, because TAS still
        // reads and tests the byte.
        if (key.starts_with('@')) value = test.before.at(key);
    }
}

void pushes_lowered_pointer(const Case& test, State& expected) {
    // With A7 at 0x2000 the long pushed at 0x1FFC is 0x00001FFC, the pointer after lowering.
    const u32 top = test.before.at(user_mode(test) ? "usp" : "ssp") - 4;
    expected[cell(top)] = high_word(top);
    expected[cell(top + 2)] = low_word(top);
}

// Rows that touch the same entry depend on their order. `costs` sets the cycles and `costs_more`
// adds to them, so a DIVU by a zero register comes to 140 + 38 only with the exception's row
// second. Likewise CHK's flags are first put back, and then N is taken from the register. The
// conditions see the case and not the changed expectation, so an earlier row cannot alter whether
// a later one applies.
const KnownDifference differences[] = {
    {"a multiplication takes a fixed time", {"MULU", "MULS"}, always, costs<54>},
    {"DIVU takes its longest time", {"DIVU"}, always, costs<140>},
    {"DIVS takes its longest time", {"DIVS"}, always, costs<158>},
    {"a zero divide costs its exception on top of that", {"DIV"}, trapped, costs_more<38>},
    {"a zero divide changes no flag", {"DIV"}, trapped, keeps_flags<N | Z | V | C>},
    {"a divide overflow sets V alone", {"DIV"}, overflowed, keeps_flags<N | Z | C>},
    {"ANDI.L to a register takes 14 cycles", {"AND.l"}, opcode_is<0xFFF8, 0x0280>, costs_more<-2>},
    {"ADDQ.W to an address register takes 4", {"ADD.w"}, opcode_is<0xF1F8, 0x5048>, costs_more<-4>},
    {"BTST on an immediate takes 8", {"BTST"}, opcode_is<0xF1FF, 0x013C>, costs_more<-2>},
    {"a register's low bits take as long as its high ones",
     {"BCHG", "BCLR", "BSET"},
     low_bit_of_register,
     costs_more<2>},
    {"TRAP takes 38", {"TRAP"}, opcode_is<0xFFF0, 0x4E40>, costs_more<4>},
    {"so does a TRAPV that traps", {"TRAPV"}, trapped, costs_more<4>},
    {"STOP spends the rest of its slice, here the one cycle that a case is given",
     {"STOP"},
     supervisor_mode,
     costs_more<1>},
    {"most privilege violations take 38",
     {"ANDItoSR", "MOVEtoSR", "MOVEtoUSP", "MOVEfromUSP", "RESET", "RTE", "STOP"},
     user_mode,
     costs_more<4>},
    {"a CHK that traps takes 50", {"CHK"}, trapped, costs<50>},
    {"CHK changes no flag", {"CHK"}, always, keeps_flags<N | Z | V | C>},
    {"except that a CHK that traps sets N from the register", {"CHK"}, trapped, sign_of_checked_register},
    {"decimal arithmetic leaves V alone", {"ABCD", "SBCD", "NBCD"}, always, keeps_flags<V>},
    {"NBCD of zero sets N",
     {"NBCD"},
     [](const Case& test) { return !(test.after.at("sr") & C); },
     [](const Case&, State& expected) { expected["sr"] |= N; }},
    {"digits above 9 follow the decimal rules as they stand",
     {"ABCD", "SBCD", "NBCD"},
     non_decimal_digit,
     by_the_decimal_rules},
    {"the console's main 68000 never finishes the write of TAS", {"TAS"}, on_memory, memory_as_before},
    {"LINK A7 pushes the lowered stack pointer", {"LINK"}, opcode_is<0xFFFF, 0x4E57>, pushes_lowered_pointer},
};

} // namespace m68k

namespace z80 {

// Masks for F, the low byte of AF. The last one covers the two bits that no documented flag uses.
constexpr u32 C = 0x01, N = 0x02, PV = 0x04, H = 0x10, Z = 0x40, S = 0x80, bits_5_and_3 = 0x28;

// The tests are named by their opcode bytes in hex, so "eda2" gives 0xA2.
u32 last_byte(const Case& test) { return std::stoul(test.name.substr(test.name.size() - 2), nullptr, 16); }
// A block instruction that has to repeat sets PC back to its own start.
bool unfinished(const Case& test) { return test.after.at("pc") == test.before.at("pc"); }
// Fields 4 and 5 mean H and L, which a DD or FD prefix turns into the halves of IX or IY.
bool is_half(u32 field) { return field == 4 || field == 5; }
bool is_indexed(const Case& test) { return test.name.size() == 4; }

bool works_on_half(const Case& test) {
    if (!is_indexed(test)) return false;
    const u32 y = bits(last_byte(test), 5, 3);
    const u32 z = bits(last_byte(test), 2, 0);
    switch (bits(last_byte(test), 7, 6)) {
    case 0: return is_half(y) && (z == 4 || z == 5);               // INC, DEC
    // Field 6 is memory at IX or IY plus an offset, and beside it H and L stay themselves. So
    // dd7c, LD A,IXH, counts, and dd66, LD H,(IX+d), does not.
    case 1: return (is_half(y) || is_half(z)) && y != 6 && z != 6; // LD
    case 2: return is_half(z);                                     // arithmetic
    default: return false;
    }
}

u32 before(const Case& test, const std::string& key) { return test.before.at(key); }
u32 memory(const Case& test, u32 address) { return before(test, "@" + hex(address)); }
u32 accumulator(const Case& test) { return high_byte(before(test, "af")); }

// B, C, D, E, H, L, (HL), A
u32 operand(const Case& test, u32 number) {
    if (number == 6) return memory(test, before(test, "hl"));
    if (number == 7) return accumulator(test);
    // Two neighbouring numbers share a pair, with the even one in the high byte: 2 is D and 3 is
    // E.
    const u32 pair = before(test, std::array{"bc", "de", "hl"}[number / 2]);
    return number % 2 ? low_byte(pair) : high_byte(pair);
}

u32 sign_and_zero(u32 value) { return (value & S) | (value == 0 ? Z : 0); }
u32 even_parity(u32 value) { return std::popcount(value) % 2 == 0 ? PV : 0; }

// Bits 5 and 3 as bits 1 and 3 of `value`.
u32 leaked_bits(u32 value) { return (bit(value, 1) ? 0x20 : 0) | (value & 0x08); }

// F after one step of LDI, CPI, INI, OUTI and their kin, from the state before it.
u32 block_step_flags(const Case& test) {
    const u32 opcode = last_byte(test);
    const u32 f = low_byte(before(test, "af"));
    const u32 a = accumulator(test);
    const u32 bc = before(test, "bc");
    const u32 hl = before(test, "hl");
    // BC is counted down before it is tested, so 1 clears the flag, while 0 comes round to 0xFFFF
    // and leaves it set.
    const u32 count_left = low_word(bc - 1) != 0 ? PV : 0;
    // The low two bits pick the family: 0 copies, 1 compares, 2 reads a port and 3 writes one.
    switch (opcode & 3) {
    case 0: return (f & (S | Z | C)) | leaked_bits(memory(test, hl) + a) | count_left;
    case 1: {
        const u32 value = memory(test, hl);
        const u32 result = low_byte(a - value);
        // The exclusive or shows the borrow into each bit, and bit 4 is the half borrow. For 0x10
        // - 0x01 the result is 0x0F and H is set, so bits 5 and 3 then come from 0x0E.
        const u32 half = (a ^ value ^ result) & H;
        return sign_and_zero(result) | half | N | (f & C) | count_left | leaked_bits(result - (half ? 1 : 0));
    }
    default: {
        // Input adds C - 1 to the byte, and output L as the step leaves it.
        const bool input = (opcode & 3) == 2;
        // A byte from a port is kept under "in:" and the whole of BC, since the Z80 puts B on the
        // upper address lines. BC has to be the value before the step.
        const u32 value = input ? before(test, "in:" + hex(bc)) : memory(test, hl);
        const u32 new_b = low_byte(high_byte(bc) - 1);
        // Bit 3 of the opcode tells the decreasing forms from the increasing ones.
        const u32 new_l = low_byte(bit(opcode, 3) ? hl - 1 : hl + 1);
        // The second part is cut to a byte before the addition, so the sum passes 0xFF just when
        // the addition itself carries. With C at 0, input adds 0xFF.
        const u32 sum = value + low_byte(input ? low_byte(bc) - 1 : new_l);
        return sign_and_zero(new_b) | (new_b & bits_5_and_3) | (bit(value, 7) ? N : 0) |
               (sum > 0xFF ? H | C : 0) | even_parity((sum & 7) ^ new_b);
    }
    }
}

template <u32 Flags>
void as_one_step(const Case& test, State& expected) {
    // All of F is worked out, but just the bits in Flags are replaced, so the case's own values
    // still check the others.
    replace_bits(expected["af"], Flags, block_step_flags(test));
}

void bits_of_tested_bit(const Case& test, State& expected) {
    const u32 opcode = last_byte(test);
    // One bit at most is left after the mask, so bits 5 and 3 can be set just by testing that very
    // bit. cb6f tests bit 5 of A and may set bit 5; cb47 tests bit 0 and clears both.
    replace_bits(expected["af"], bits_5_and_3,
                 operand(test, bits(opcode, 2, 0)) & (1U << bits(opcode, 5, 3)));
}

void bits_of_accumulator(const Case& test, State& expected) {
    replace_bits(expected["af"], bits_5_and_3, accumulator(test));
}

// The block rows overlap, but each works from the state before the instruction, so applying two of
// them to the same flag gives the same value.
const KnownDifference differences[] = {
    {"BIT takes bits 5 and 3 from the tested bit", {"cb4", "cb5", "cb6", "cb7"}, always, bits_of_tested_bit},
    {"SCF and CCF take bits 5 and 3 from A alone",
     {"37", "3f", "dd37", "dd3f", "fd37", "fd3f"},
     always,
     bits_of_accumulator},
    {"an unfinished block instruction leaves its last step's bits 5 and 3",
     {"edb"},
     unfinished,
     as_one_step<bits_5_and_3>},
    {"unfinished block I/O leaves its last step's H and P/V",
     {"edb2", "edb3", "edba", "edbb"},
     unfinished,
     as_one_step<H | PV>},
    {"INI and INIR add C - 1 to the byte, as IND does", {"eda2", "edb2"}, always, as_one_step<H | C | PV>},
    {"work on a half of IX or IY takes 9 cycles", {"dd", "fd"}, works_on_half, costs_more<1>},
    {"so does loading one with a constant", {"dd26", "dd2e", "fd26", "fd2e"}, always, costs_more<-2>},
    {"RETI leaves the flip-flops alone",
     {"ed4d", "ed5d", "ed6d", "ed7d"},
     always,
     [](const Case& test, State& expected) { expected["iff1"] = test.before.at("iff1"); }},
};

} // namespace z80
} // namespace

// The tables live as long as the program, so the spans may be kept.
std::span<const KnownDifference> m68k_known_differences() { return m68k::differences; }
std::span<const KnownDifference> z80_known_differences() { return z80::differences; }
