#pragma once

#include <cstdint>

// Counts heap allocations and frees made by the current thread while a
// CountAllocations scope is open on it. The test binaries replace the global
// operator new and delete and, outside sanitizer builds, the C allocator (malloc,
// calloc, realloc, free: what JUCE's containers use) in AllocationCounting.cpp, so
// that a test can prove a real-time path never touches the heap: open a scope on the
// thread that renders, render, and expect both counts to stay zero.
namespace ostinel::testing
{
    struct AllocationCounts
    {
        std::uint64_t allocations = 0;
        std::uint64_t frees = 0;
    };

    class CountAllocations
    {
    public:
        CountAllocations() noexcept;
        ~CountAllocations();

        CountAllocations (const CountAllocations&) = delete;
        CountAllocations& operator= (const CountAllocations&) = delete;

        // What this thread allocated and freed since the scope opened.
        AllocationCounts counts() const noexcept;

    private:
        AllocationCounts start;
        bool wasCounting;
    };
}
