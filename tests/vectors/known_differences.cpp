// Where the emulated processors depart from the real ones. Each row says which cases it concerns, and
// changes what is expected of them in that one respect: everything else must still match.
#include "common/bits.h"
#include "cpu/m68k/m68k.h"
#include "tests/vectors/vectors.h"

namespace {

bool always(const Case&) { return true; }

template <s32 Cycles>
void costs_more(const Case&, const State&, State& expected) {
    expected["cycles"] += Cycles;
}

void take_ours(const std::string& key, u32 mask, const State& ours, State& expected) {
    replace_bits(expected[key], mask, ours.at(key));
}

namespace m68k {

enum : u32 { C = 1, V = 2, Z = 4, N = 8, X = 16 };

std::string cell(u32 address) { return "@" + hex(address & m68k_address_mask); }
u32 opcode(const Case& test) { return test.before.at(cell(test.before.at("pc"))); }
u32 extension(const Case& test) { return test.before.at(cell(test.before.at("pc") + 2)); }
u32 data_register(const Case& test, u32 number) { return test.before.at("d" + hex(number)); }
u32 mode(const Case& test) { return bits(opcode(test), 5, 3); }
bool user_mode(const Case& test) { return !(test.before.at("sr") & m68k_sr_supervisor); }
bool supervisor_mode(const Case& test) { return !user_mode(test); }

template <u32 Mask, u32 Value>
bool opcode_is(const Case& test) {
    return (opcode(test) & Mask) == Value;
}

// An exception stacks three words, where an operand through A7 moves it by one at most.
bool trapped(const Case& test) { return static_cast<s32>(test.before.at("ssp") - test.after.at("ssp")) >= 4; }
bool overflowed(const Case& test) { return !trapped(test) && (test.after.at("sr") & V); }

bool low_bit_of_register(const Case& test) {
    const u32 number =
        bit(opcode(test), 8) ? data_register(test, bits(opcode(test), 11, 9)) : extension(test);
    return mode(test) == 0 && number % 32 < 16;
}

bool non_decimal_digit(const Case& test) {
    std::vector<u32> operands = m68k_operands_read;
    if (mode(test) == 0) operands.push_back(data_register(test, bits(opcode(test), 2, 0)));
    if (mode(test) == 0 && test.name != "NBCD")
        operands.push_back(data_register(test, bits(opcode(test), 11, 9)));
    for (const u32 operand : operands) {
        if (bits(operand, 7, 4) > 9 || bits(operand, 3, 0) > 9) return true;
    }
    return false;
}

// `Base`, and the time to read the word operand.
template <u32 Base>
void costs(const Case& test, const State&, State& expected) {
    constexpr u32 by_mode[] = {0, 0, 4, 4, 6, 8, 10, 8, 12, 8, 10, 4};
    expected["cycles"] = Base + by_mode[mode(test) < 7 ? mode(test) : 7 + bits(opcode(test), 2, 0) % 5];
}

template <u32 Flags>
void keeps_flags(const Case& test, const State&, State& expected) {
    replace_bits(expected["sr"], Flags, test.before.at("sr"));
    if (trapped(test)) replace_bits(expected[cell(expected["ssp"])], Flags, test.before.at("sr"));
}

void sign_of_checked_register(const Case& test, const State&, State& expected) {
    const bool negative = bit(data_register(test, bits(opcode(test), 11, 9)), 15);
    for (const std::string& key : {std::string{"sr"}, cell(expected["ssp"])})
        assign_bits(expected[key], N, negative);
}

void any_decimal_result(const Case& test, const State& ours, State& expected) {
    take_ours("sr", X | N | Z | C, ours, expected);
    const u32 target = test.name == "NBCD" ? bits(opcode(test), 2, 0) : bits(opcode(test), 11, 9);
    if (mode(test) == 0) return take_ours("d" + hex(target), 0xFF, ours, expected);
    for (const auto& [key, value] : test.before) {
        const bool written = value != ours.at(key) || value != test.after.at(key);
        if (key.starts_with('@') && written) take_ours(key, 0xFFFF, ours, expected);
    }
}

bool on_memory(const Case& test) { return mode(test) >= 2; }

void memory_as_before(const Case& test, const State&, State& expected) {
    for (auto& [key, value] : expected) {
        if (key.starts_with('@')) value = test.before.at(key);
    }
}

void pushes_lowered_pointer(const Case& test, const State&, State& expected) {
    const u32 top = test.before.at(user_mode(test) ? "usp" : "ssp") - 4;
    expected[cell(top)] = high_word(top);
    expected[cell(top + 2)] = low_word(top);
}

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
     [](const Case&, const State&, State& expected) { expected["sr"] |= N; }},
    {"digits above 9 are corrected in another way",
     {"ABCD", "SBCD", "NBCD"},
     non_decimal_digit,
     any_decimal_result},
    {"the console's main 68000 never finishes the write of TAS", {"TAS"}, on_memory, memory_as_before},
    {"LINK A7 pushes the lowered stack pointer", {"LINK"}, opcode_is<0xFFFF, 0x4E57>, pushes_lowered_pointer},
};

} // namespace m68k

namespace z80 {

enum : u32 { C = 0x01, PV = 0x04, H = 0x10, bits_5_and_3 = 0x28 };

u32 last_byte(const Case& test) { return std::stoul(test.name.substr(test.name.size() - 2), nullptr, 16); }
bool unfinished(const Case& test) { return test.after.at("pc") == test.before.at("pc"); }
bool is_half(u32 field) { return field == 4 || field == 5; }
bool is_indexed(const Case& test) { return test.name.size() == 4; }

bool works_on_half(const Case& test) {
    if (!is_indexed(test)) return false;
    const u32 y = bits(last_byte(test), 5, 3);
    const u32 z = bits(last_byte(test), 2, 0);
    switch (bits(last_byte(test), 7, 6)) {
    case 0: return is_half(y) && (z == 4 || z == 5);               // INC, DEC
    case 1: return (is_half(y) || is_half(z)) && y != 6 && z != 6; // LD
    case 2: return is_half(z);                                     // arithmetic
    default: return false;
    }
}

template <u32 Flags>
void other_flags(const Case&, const State& ours, State& expected) {
    take_ours("af", Flags, ours, expected);
}

// The real INI adds C + 1 to the byte. Only the flags that the two sums give differently are ours.
void input_sum_flags(const Case& test, const State& ours, State& expected) {
    const u32 port = test.before.at("bc");
    const u32 value = test.before.at("in:" + hex(port));
    const u32 new_b = low_byte(high_byte(port) - 1);
    const auto flags = [&](u32 addend) {
        const u32 sum = value + low_byte(addend);
        return (sum > 0xFF ? u32{H | C} : 0U) | (std::popcount((sum & 7) ^ new_b) % 2 == 0 ? u32{PV} : 0U);
    };
    take_ours("af", flags(low_byte(port) + 1) ^ flags(low_byte(port) - 1), ours, expected);
}

const KnownDifference differences[] = {
    {"BIT takes bits 5 and 3 from the tested bit",
     {"cb4", "cb5", "cb6", "cb7"},
     always,
     other_flags<bits_5_and_3>},
    {"SCF and CCF take bits 5 and 3 from A alone",
     {"37", "3f", "dd37", "dd3f", "fd37", "fd3f"},
     always,
     other_flags<bits_5_and_3>},
    {"an unfinished block instruction leaves its last step's bits 5 and 3",
     {"edb"},
     unfinished,
     other_flags<bits_5_and_3>},
    {"unfinished block I/O leaves its last step's H and P/V",
     {"edb2", "edb3", "edba", "edbb"},
     unfinished,
     other_flags<H | PV>},
    {"INI and INIR add C - 1 to the byte, as IND does", {"eda2", "edb2"}, always, input_sum_flags},
    {"work on a half of IX or IY takes 9 cycles", {"dd", "fd"}, works_on_half, costs_more<1>},
    {"so does loading one with a constant", {"dd26", "dd2e", "fd26", "fd2e"}, always, costs_more<-2>},
    {"RETI leaves the flip-flops alone",
     {"ed4d", "ed5d", "ed6d", "ed7d"},
     always,
     [](const Case& test, const State&, State& expected) { expected["iff1"] = test.before.at("iff1"); }},
};

} // namespace z80
} // namespace

std::span<const KnownDifference> m68k_known_differences() { return m68k::differences; }
std::span<const KnownDifference> z80_known_differences() { return z80::differences; }
