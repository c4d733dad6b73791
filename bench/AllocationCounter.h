#pragma once

#include <benchmark/benchmark.h>
#include <cstdint>

// The benchmark binary replaces the global operator new (BenchMain.cpp) and counts
// every call, on every thread, so a benchmark can show how often its code allocates.
// BenchMain.cpp also holds the one main(); other bench/*.cpp files only register
// benchmarks.
namespace ostinel::bench
{
    std::uint64_t allocationCount() noexcept;

    // Allocations made since construction.
    class AllocationScope
    {
    public:
        AllocationScope() noexcept : start (allocationCount()) {}
        std::uint64_t allocations() const noexcept { return allocationCount() - start; }

    private:
        std::uint64_t start;
    };

    // Sets the counter "allocs_per_iter". With mustNotAllocate, any allocation marks
    // the benchmark as failed, so a regression cannot hide in a column.
    void reportAllocations (benchmark::State& state, const AllocationScope& scope, bool mustNotAllocate);
}
