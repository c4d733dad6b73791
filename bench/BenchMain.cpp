/*
 * Replaces the global allocation operators with versions that raise one atomic counter and forward
 * to the C heap, then times two theory calls, note-name parsing and chord-symbol building. Each
 * benchmark builds its input table, opens an AllocationScope that remembers the counter, runs its
 * loop and hands the scope to reportAllocations, which takes the difference. The counter covers
 * the whole process, so a table built after the scope opens would be charged to the measured call.
 * Plain and aligned allocations both come from functions whose memory free() accepts, so one
 * countedFree serves every delete.
 */
#include "AllocationCounter.h"

#include "core/theory/Chord.h"
#include "core/theory/Notes.h"
#include "core/theory/TheorySymbols.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

// --- Counting allocator --------------------------------------------------------------------
namespace
{
    // Constant-initialised, so it is ready for allocations that static objects make before main.
    // It only grows: a reader subtracts two readings and never resets it.
    std::atomic<std::uint64_t> allocationsSoFar { 0 };

    // Returns null on failure and leaves the choice to the caller: the plain operators throw, the
    // nothrow ones pass the null on.
    void* countedAllocate (std::size_t size)
    {
        // Relaxed is enough, as the counter publishes no other data. A request is counted before
        // malloc runs, so a failed one counts too.
        allocationsSoFar.fetch_add (1, std::memory_order_relaxed);
        // malloc (0) may return null, which operator new would take for exhausted memory and
        // throw; one byte gives a real pointer.
        return std::malloc (size == 0 ? 1 : size);
    }

    // Not inlined into the deletes: gcc would take free() behind a delete of what new gave
    // for a mismatched pair.
    [[gnu::noinline]] void countedFree (void* p) noexcept { std::free (p); }

    void* countedAllocateAligned (std::size_t size, std::align_val_t alignment)
    {
        allocationsSoFar.fetch_add (1, std::memory_order_relaxed);
        const auto align = static_cast<std::size_t> (alignment);
        // aligned_alloc wants a size that is a multiple of the alignment, so round up: 20 bytes at
        // 16 give 35 / 16 * 16 = 32, and 0 bytes become 1 and then 16.
        const auto rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;
        return std::aligned_alloc (align, rounded);
    }
}

void* operator new (std::size_t size)
{
    if (void* p = countedAllocate (size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size)
{
    if (void* p = countedAllocate (size))
        return p;
    throw std::bad_alloc();
}

void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return countedAllocate (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return countedAllocate (size); }

void* operator new (std::size_t size, std::align_val_t alignment)
{
    if (void* p = countedAllocateAligned (size, alignment))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size, std::align_val_t alignment)
{
    if (void* p = countedAllocateAligned (size, alignment))
        return p;
    throw std::bad_alloc();
}

void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return countedAllocateAligned (size, alignment);
}

void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return countedAllocateAligned (size, alignment);
}

// free() needs only the pointer and ignores null, so the sized, aligned and nothrow forms drop
// their extra arguments. Each form is replaced, so that no delete reaches a library version that
// might expect another allocator.
void operator delete (void* p) noexcept { countedFree (p); }
void operator delete[] (void* p) noexcept { countedFree (p); }
void operator delete (void* p, std::size_t) noexcept { countedFree (p); }
void operator delete[] (void* p, std::size_t) noexcept { countedFree (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { countedFree (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { countedFree (p); }
void operator delete (void* p, std::align_val_t) noexcept { countedFree (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { countedFree (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { countedFree (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { countedFree (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { countedFree (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { countedFree (p); }

namespace ostinel::bench
{
    std::uint64_t allocationCount() noexcept
    {
        return allocationsSoFar.load (std::memory_order_relaxed);
    }

    // Call it after the timing loop, when state.iterations() holds the number of passes that ran.
    void reportAllocations (benchmark::State& state, const AllocationScope& scope, bool mustNotAllocate)
    {
        // Read before the counters are touched: adding an entry to that map allocates, and would
        // be counted against the benchmark.
        const auto allocations = scope.allocations();
        // Avoids a division by zero when no iteration ran. 3000 allocations over 1000 iterations
        // report 3.
        const auto iterations = state.iterations() > 0 ? static_cast<double> (state.iterations()) : 1.0;
        state.counters["allocs_per_iter"] = static_cast<double> (allocations) / iterations;

        // Tests the total and not the average, so a single allocation in a million iterations
        // still fails the run.
        if (mustNotAllocate && allocations > 0)
            state.SkipWithError ("allocated on the heap");
    }
}

// --- Notes and chord symbols ---------------------------------------------------------------
namespace
{
    using namespace ostinel;

    // Names as the readers meet them: ASCII and glyph accidentals, lower-case
    // letters, double accidentals and text that is no note at all.
    std::vector<juce::String> noteNamesToParse()
    {
        return {
            "C",
            "F#",
            "Bb",
            "e",
            "G" + TheorySymbols::sharp,
            "D" + TheorySymbols::flat,
            "Ebb",
            "Cx",
            "H",
            "",
        };
    }

    // The arguments of one buildChordSymbol call, held as JUCE strings so that converting the
    // literals stays out of the timed loop.
    struct SymbolCase
    {
        juce::String root;
        juce::String quality;
        juce::StringArray extensions;
    };

    // One row per path of the symbol rules: plain suffix, extension in place of
    // the seventh, extensions in parentheses, glyph suffixes.
    std::vector<SymbolCase> symbolsToBuild()
    {
        return {
            { "C",  "maj",  {} },
            { "F#", "min7", { "11" } },
            { "Bb", "maj7", { "9" } },
            { "G",  "7",    { "b9" } },
            { "G",  "7",    { "9", "13" } },
            { "C",  "dim7", {} },
            { "Ab", "ger6", {} },
            { "Eb", "m7b5", {} },
        };
    }

    // Parses one name per iteration, going round the table, so the reported time is an average
    // over valid and invalid names.
    void noteNameToPitchClass (benchmark::State& state)
    {
        const auto names = noteNamesToParse();
        std::size_t next = 0;

        // Opened only after the names exist, so their own strings are not counted.
        bench::AllocationScope allocations;

        for (auto _ : state)
        {
            // DoNotOptimize keeps the result in use; without it the compiler could drop the call.
            benchmark::DoNotOptimize (MusicTheory::noteNameToPitchClass (names[next]));
            // Wraps with a comparison, which spares the timed loop a division: with ten names,
            // index 9 is followed by 0.
            next = next + 1 == names.size() ? 0 : next + 1;
        }

        bench::reportAllocations (state, allocations, true);
    }

    // Works as the note-name benchmark does, one table row per iteration, but its allocations are
    // only reported and never fail it.
    void buildChordSymbol (benchmark::State& state)
    {
        const auto cases = symbolsToBuild();
        std::size_t next = 0;

        bench::AllocationScope allocations;

        for (auto _ : state)
        {
            const auto& symbol = cases[next];
            benchmark::DoNotOptimize (MusicTheory::buildChordSymbol (symbol.root, symbol.quality, symbol.extensions));
            next = next + 1 == cases.size() ? 0 : next + 1;
        }

        bench::reportAllocations (state, allocations, false);
    }
}

BENCHMARK (noteNameToPitchClass)->Name ("MusicTheory::noteNameToPitchClass");
BENCHMARK (buildChordSymbol)->Name ("MusicTheory::buildChordSymbol");

BENCHMARK_MAIN();
