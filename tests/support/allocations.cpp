// The program's allocation functions, replaced by counting ones. Every form is replaced, since a sanitizer's
// runtime brings forms of its own that would not pair with ours. They live in a file of their own, so that
// the compiler never sees a free inlined into a delete as a mismatch.
#include "tests/support/allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<size_t> allocations;

void* counted_allocation(size_t size) noexcept {
    ++allocations;
    return std::malloc(size == 0 ? 1 : size);
}

void* counted_allocation_or_throw(size_t size) {
    if (void* memory = counted_allocation(size)) return memory;
    throw std::bad_alloc{};
}

} // namespace

size_t allocations_so_far() { return allocations; }

void* operator new(size_t size) { return counted_allocation_or_throw(size); }
void* operator new[](size_t size) { return counted_allocation_or_throw(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return counted_allocation(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return counted_allocation(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
