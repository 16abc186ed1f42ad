// Block moves for DMA, the renderers and the mixers. Counts are elements, and blocks must not overlap.
// The runtime's routines already move the widest units that the host and the alignment allow.
#pragma once

#include "common/bits.h"

inline void block_copy16(void* to, const void* from, u32 count) {
    std::memcpy(to, from, count * sizeof(u16));
}
inline void block_copy32(void* to, const void* from, u32 count) {
    std::memcpy(to, from, count * sizeof(u32));
}

// Turns a big-endian byte stream into host-order words.
inline void block_copy16_swap(u16* to, const u8* from, u32 count) {
    for (u32 i = 0; i < count; ++i) to[i] = make_word(from[2 * i], from[2 * i + 1]);
}

inline void block_fill32(void* to, u32 value, u32 count) {
    for (u32 i = 0; i < count; ++i) store_unaligned(static_cast<u8*>(to) + i * sizeof value, value);
}
