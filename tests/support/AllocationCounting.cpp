#include "support/AllocationCounting.h"

#include <cstdlib>
#include <new>

namespace
{
    // Thread-local, so other threads (JUCE's message loop, a test's writer thread)
    // never disturb the count of the thread under test.
    thread_local bool counting = false;
    thread_local ostinel::testing::AllocationCounts thisThread;

    void* allocate (std::size_t size)
    {
        if (counting)
            ++thisThread.allocations;
        return std::malloc (size == 0 ? 1 : size);
    }

    void* allocateAligned (std::size_t size, std::align_val_t alignment)
    {
        if (counting)
            ++thisThread.allocations;
        const auto align = static_cast<std::size_t> (alignment);
        const auto rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;
        return std::aligned_alloc (align, rounded);
    }

    void release (void* p) noexcept
    {
        if (p == nullptr)
            return;
        if (counting)
            ++thisThread.frees;
        std::free (p);
    }
}

namespace ostinel::testing
{
    CountAllocations::CountAllocations() noexcept
        : start (thisThread), wasCounting (counting)
    {
        counting = true;
    }

    CountAllocations::~CountAllocations() { counting = wasCounting; }

    AllocationCounts CountAllocations::counts() const noexcept
    {
        return { thisThread.allocations - start.allocations, thisThread.frees - start.frees };
    }
}

void* operator new (std::size_t size)
{
    if (void* p = allocate (size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size)
{
    if (void* p = allocate (size))
        return p;
    throw std::bad_alloc();
}

void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size); }

void* operator new (std::size_t size, std::align_val_t alignment)
{
    if (void* p = allocateAligned (size, alignment))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size, std::align_val_t alignment)
{
    if (void* p = allocateAligned (size, alignment))
        return p;
    throw std::bad_alloc();
}

void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
