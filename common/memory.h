// Emulated memories. Like a real chip, each decodes only the address lines that it has, so no address
// that a program or a file can come up with leads outside it.
#pragma once

#include "common/bits.h"

#include <array>

template <typename T, u32 Count>
struct Memory {
    static_assert(std::has_single_bit(Count));

    std::array<T, Count> cells;

    constexpr T& operator[](u32 index) { return cells[index & (Count - 1)]; }
    constexpr const T& operator[](u32 index) const { return cells[index & (Count - 1)]; }
    constexpr T* data() { return cells.data(); }
    constexpr void clear() { cells.fill(0); }
    static constexpr u32 size() { return Count; }
};

// Memory on a 68000's bus is held as words in host order, so its byte `address` is host byte `address ^ 1`.
inline u8& m68k_byte(u16* words, u32 address) { return reinterpret_cast<u8*>(words)[address ^ 1]; }

// A window of `Bytes` bytes onto such memory, by 68000 address.
template <u32 Bytes>
struct WordView {
    static_assert(std::has_single_bit(Bytes));

    u16* words;

    u8& byte(u32 address) const { return m68k_byte(words, address & (Bytes - 1)); }
    u16& word(u32 address) const { return words[(address & (Bytes - 1)) / 2]; }
    u32 read_long(u32 address) const { return make_long(word(address), word(address + 2)); }
    void write_long(u32 address, u32 value) const {
        word(address) = high_word(value);
        word(address + 2) = low_word(value);
    }
    u16* end() const { return words + Bytes / 2; }
};

template <u32 Count>
WordView<Count * 2> by_address(Memory<u16, Count>& memory) {
    return {memory.data()};
}
