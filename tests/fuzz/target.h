// What the fuzz targets share. Each defines `fuzz`.
#pragma once

#include "tests/support/rig.h"

void fuzz(Rig& rig, const Bytes& input);

// Long enough for our own cartridges to have set every chip going.
constexpr int frames_from_reset = 10;

// The input as a stream of numbers, with zeros after its end.
class Script {
public:
    explicit Script(const Bytes& input) : rest(input) {}

    bool ended() const { return rest.empty(); }

    u32 take(size_t bytes) {
        u32 number = 0;
        for (; bytes > 0 && !ended(); --bytes, rest.remove_prefix(1))
            number = number << 8 | static_cast<u8>(rest.front());
        return number;
    }

    template <typename T, size_t N>
    T pick(const T (&choices)[N]) {
        return choices[take(1) % N];
    }

private:
    std::string_view rest;
};
