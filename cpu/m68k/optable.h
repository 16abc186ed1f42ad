// The table of handlers, one entry per opcode word, and the notation in which each family of instructions
// fills it: the bit patterns and the classes of addressing modes of the processor's manual.
#pragma once

#include "cpu/m68k/operand.h"

using m68k_handler = void (*)();

inline std::array<m68k_handler, 0x10000> m68k_optable;
inline bool m68k_optable_built;

void m68k_build_optable();

namespace m68k {

void op_illegal();

void install_arithmetic();
void install_bit_instructions();
void install_decimal();
void install_flow();
void install_logic();
void install_moves();
void install_multiply_divide();
void install_shifts();
void install_system();

// Sixteen characters and any blanks. Digits are fixed bits; a letter stands for every value until its
// field is filled in. `ss` is the size, `mmm rrr` the effective address, and `MMM RRR` a second one.
class Pattern {
public:
    Pattern(const char* text);
    Pattern with(char field, u32 value) const;
    Pattern with_mode(Mode mode, char mode_field = 'm', char register_field = 'r') const;
    u32 places_of(char letter) const;

private:
    std::array<char, 16> letters{}; // by bit number
};

void install(const Pattern& pattern, m68k_handler handler);

using Modes = u32;

template <Mode... M>
constexpr Modes modes = ((1U << static_cast<u32>(M)) | ...);

constexpr Modes postincrement = modes<Mode::postinc, Mode::a7postinc>;
constexpr Modes predecrement = modes<Mode::predec, Mode::a7predec>;
constexpr Modes control_alterable = modes<Mode::ind, Mode::disp, Mode::index, Mode::absw, Mode::absl>;
constexpr Modes control = control_alterable | modes<Mode::pcdisp, Mode::pcindex>;
constexpr Modes memory_alterable = control_alterable | postincrement | predecrement;
constexpr Modes data_alterable = memory_alterable | modes<Mode::dn>;
constexpr Modes data = data_alterable | control | modes<Mode::imm>;
constexpr Modes any_mode = data | modes<Mode::an>;

// An address register has no byte.
template <Size S>
constexpr Modes modes_for(Modes set) {
    return S == Size::byte ? set & ~modes<Mode::an> : set;
}

// Calls `visit<value>()` for each of the first `Count` values of an enumeration that `Set` has a bit for.
template <typename Enum, u32 Count, u32 Set = ~0U, u32 Next = 0>
void for_each(const auto& visit) {
    if constexpr (Next < Count) {
        if constexpr (bit(Set, Next)) visit.template operator()<static_cast<Enum>(Next)>();
        for_each<Enum, Count, Set, Next + 1>(visit);
    }
}

// The A7 modes come last, and so replace what (An)+ and -(An) installed for register 7.
template <Modes Set>
void for_each_mode(const auto& visit) {
    for_each<Mode, 14, Set>(visit);
}

void for_each_size(const Pattern& pattern, const auto& visit) {
    for_each<Size, 3>([&]<Size S> { visit.template operator()<S>(pattern.with('s', static_cast<u32>(S))); });
}

// In the next three, `pick` names the handler for its template arguments.
template <Modes Set>
void install_modes(const Pattern& pattern, const auto& pick) {
    for_each_mode<Set>([&]<Mode M> { install(pattern.with_mode(M), pick.template operator()<M>()); });
}

template <Modes Set>
void install(const Pattern& pattern, const auto& pick) {
    for_each_size(pattern, [&]<Size S>(const Pattern& sized) {
        install_modes<modes_for<S>(Set)>(sized, [&]<Mode M> { return pick.template operator()<S, M>(); });
    });
}

template <Modes Sources, Modes Targets>
void install_mode_pairs(const Pattern& pattern, const auto& pick) {
    for_each_mode<Targets>([&]<Mode To> {
        install_modes<Sources>(pattern.with_mode(To, 'M', 'R'),
                               [&]<Mode From> { return pick.template operator()<From, To>(); });
    });
}

// ADDX, SUBX, ABCD and SBCD work on two data registers or, with bit `f` set, on -(Ay),-(Ax).
void install_extended(const Pattern& pattern, const auto& pick) {
    install_mode_pairs<modes<Mode::dn>, modes<Mode::dn>>(pattern.with('f', 0), pick);
    install_mode_pairs<predecrement, predecrement>(pattern.with('f', 1), pick);
}

} // namespace m68k
