/*
 * Turns the textual bit patterns of the instruction families into entries of the handler table.
 * Once a pattern's fields are filled in, `places_of` separates its fixed ones and zeros from the
 * open bits, and `install` writes the handler to each opcode that fits. Later calls overwrite
 * earlier ones, so the fill with the illegal-opcode handler has to come first.
 */
#include "cpu/m68k/optable.h"

#include <string_view>

namespace m68k {

Pattern::Pattern(const char* text) {
    auto next = letters.rbegin();
    for (const char letter : std::string_view{text}) {
        if (letter != ' ') *next++ = letter;
    }
}

Pattern Pattern::with(char field, u32 value) const {
    Pattern filled = *this;
    for (char& letter : filled.letters) {
        if (letter != field) continue;
        // Works from the field's lowest bit upwards: `mmm` filled with 6 reads 110.
        letter = value & 1 ? '1' : '0';
        value >>= 1;
    }
    return filled;
}

Pattern Pattern::with_mode(Mode mode, char mode_field, char register_field) const {
    if (mode == Mode::a7postinc) return with_mode(Mode::postinc, mode_field).with(register_field, 7);
    if (mode == Mode::a7predec) return with_mode(Mode::predec, mode_field).with(register_field, 7);

    // The modes that need no register share number 7, and the register field tells them apart.
    const auto number = static_cast<u32>(mode);
    // A mode numbered 9 becomes mode field 7 with register field 2.
    return number < 7 ? with(mode_field, number) : with(mode_field, 7).with(register_field, number - 7);
}

u32 Pattern::places_of(char letter) const {
    u32 places = 0;
    for (u32 place = 0; place < letters.size(); ++place) places |= u32{letters[place] == letter} << place;
    return places;
}

void install(const Pattern& pattern, m68k_handler handler) {
    const u32 ones = pattern.places_of('1');
    const u32 open = low_word(~(ones | pattern.places_of('0')));
    u32 choice = 0;
    // With open bits 0101, `choice` runs through 0000, 0001, 0100 and 0101, then wraps to 0. A
    // pattern without open bits still gets its one entry.
    do {
        m68k_optable[ones | choice] = handler;
        choice = (choice - open) & open; // counts up through the open bits alone
    } while (choice != 0);
}

} // namespace m68k

void m68k_build_optable() {
    m68k_optable.fill(m68k::op_illegal);
    m68k::install_arithmetic();
    m68k::install_bit_instructions();
    m68k::install_decimal();
    m68k::install_flow();
    m68k::install_logic();
    m68k::install_moves();
    m68k::install_multiply_divide();
    m68k::install_shifts();
    m68k::install_system();
    m68k_optable_built = true;
}
