// SPDX-License-Identifier: MIT
#include "allocationcounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Qt's helper threads allocate too, hence atomic.
std::atomic<std::size_t> allocations{0};

void *allocate(std::size_t size)
{
    // Counts before the allocation, so a request that then fails is included. Relaxed order is
    // enough because no other data is published through the counter.
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here, so an empty request asks
    // for one byte.
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

} // namespace

namespace bench {
std::size_t allocationCount()
{
    return allocations.load(std::memory_order_relaxed);
}
} // namespace bench

void *operator new(std::size_t size)
{
    return allocate(size);
}

void *operator new[](std::size_t size)
{
    return allocate(size);
}

void operator delete(void *p) noexcept
{
    // Matches the malloc in allocate(); null is fine for free.
    std::free(p);
}

void operator delete[](void *p) noexcept
{
    std::free(p);
}

void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void *p, std::size_t) noexcept
{
    std::free(p);
}
