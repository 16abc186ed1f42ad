// Bit fields and byte order.
#pragma once

#include "common/types.h"

#include <cstring>

constexpr bool bit(u32 value, u32 number) { return (value >> number) & 1; }

// Bits `high` down to `low`, as a data sheet writes them.
constexpr u32 bits(u32 value, u32 high, u32 low) { return (value >> low) & ((2U << (high - low)) - 1); }

template <typename T>
constexpr void clear_bits(T& word, u32 mask) {
    word = static_cast<T>(word & ~mask);
}

template <typename T>
constexpr void assign_bits(T& word, u32 mask, bool set) {
    word = static_cast<T>(set ? word | mask : word & ~mask);
}

// Replaces the bits of `mask` by those of `value`.
template <typename T>
constexpr void replace_bits(T& word, u32 mask, u32 value) {
    word = static_cast<T>((word & ~mask) | (value & mask));
}

constexpr u8 low_byte(u32 word) { return static_cast<u8>(word); }
constexpr u8 high_byte(u32 word) { return static_cast<u8>(word >> 8); }
constexpr u16 low_word(u32 value) { return static_cast<u16>(value); }
constexpr u16 high_word(u32 value) { return static_cast<u16>(value >> 16); }
constexpr u16 make_word(u32 high, u32 low) { return static_cast<u16>(high << 8 | low_byte(low)); }
constexpr u32 make_long(u32 high, u32 low) { return high << 16 | low_word(low); }
constexpr u16 both_halves(u32 byte) { return make_word(byte, byte); }
constexpr u16 swap_bytes(u16 word) { return make_word(word, word >> 8); }

template <typename T>
constexpr void set_low_byte(T& word, u32 byte) {
    replace_bits(word, 0x00FF, byte);
}

template <typename T>
constexpr void set_high_byte(T& word, u32 byte) {
    replace_bits(word, 0xFF00, byte << 8);
}

// The half of a word that a big-endian bus shows at a byte address.
constexpr u8 byte_of_word(u32 word, u32 address) { return address & 1 ? low_byte(word) : high_byte(word); }

template <typename T>
T load_unaligned(const void* from) {
    T value;
    std::memcpy(&value, from, sizeof value);
    return value;
}

template <typename T>
void store_unaligned(void* to, T value) {
    std::memcpy(to, &value, sizeof value);
}
