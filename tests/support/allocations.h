// Every allocation of a test program that links allocations.cpp is counted, so that a test can see that a
// stretch of emulation makes none.
#pragma once

#include <cstddef>

size_t allocations_so_far();
