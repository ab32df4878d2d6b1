// Counts the heap allocations of a benchmark: replaces the global operator
// new and its deletes for the program it is linked into.
#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/bench_support.h"

namespace {

std::atomic<long> allocations{0};

}  // namespace

long suite::bench::allocations_made() { return allocations.load(); }

void* operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
