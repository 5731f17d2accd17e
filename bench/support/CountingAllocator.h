#pragma once
// Counts heap allocations of a benchmark program, to show that a hot path allocates nothing.
// Include it in exactly one .cpp of a program: it replaces the global operator new/delete.

#include <atomic>
#include <cstdlib>
#include <new>

namespace BenchSupport {

inline std::atomic<long long> allocations{0};

/// Heap allocations made while `work` runs.
template <class F>
long long CountAllocations(F&& work) {
    const long long before = allocations.load();
    work();
    return allocations.load() - before;
}

}  // namespace BenchSupport

// GCC can't see that these pair malloc with free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    BenchSupport::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The standard library's temporary buffers (stable_sort) take the nothrow form and give it back
// through the plain delete above, so it must come from malloc too.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    BenchSupport::allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop
