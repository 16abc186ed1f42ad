// Single-instruction test vectors, recorded from the real processors. One case is one line:
//
//     NAME key=value ... -> key=value ... cycles=N
//
// Numbers are hexadecimal. A key is a register, `@address`, `in:port` or `out:port`. The whole state before
// stands on the left, and what changed on the right.
#pragma once

#include "common/types.h"

#include <map>
#include <span>
#include <string>
#include <vector>

using State = std::map<std::string, u32>;

struct Case {
    std::string name;
    State before;
    State after; // the whole of it, and the cycles
};

std::string hex(u32 value);

// Each runs one instruction and returns all that it could have changed.
State run_m68k(const State& before);
State run_z80(const State& before);

// A place where the emulated processor departs from the real one on purpose. A row works out what we give
// from the case alone, and never sees our result, so that it cannot excuse a wrong one.
struct KnownDifference {
    std::string what;
    std::vector<std::string> names; // how the names of the cases that it can concern begin
    bool (*applies)(const Case& test);
    void (*amend)(const Case& test, State& expected);
};

std::span<const KnownDifference> m68k_known_differences();
std::span<const KnownDifference> z80_known_differences();
