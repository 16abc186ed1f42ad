// A quick hash by which runs are compared, on any host. It is no defence against anybody.
#pragma once

#include "common/bits.h"

#include <span>

struct running_hash {
    u64 value = 0xCBF29CE484222325;

    // Takes 16-bit pixels or samples, two at a time.
    template <typename T>
    void add(std::span<const T> items) {
        for (size_t i = 0; i + 1 < items.size(); i += 2)
            value = std::rotl((value ^ load_unaligned<u32>(&items[i])) * 0x100000001B3, 29);
    }
};
