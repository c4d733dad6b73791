/*
 * Replaces the program's allocation functions with ones that count before passing the request on.
 * The counters and the switch that enables them are thread-local; a CountAllocations scope turns
 * the switch on, remembers the counters as they stood and reports the difference. The operators
 * new and delete go through allocate, allocateAligned and release, which use the raw functions
 * underneath so that one request is not counted again by the replaced malloc or free.
 */
#include "support/AllocationCounting.h"

#include <cstdlib>
#include <new>

#if defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
  // __has_feature is tested in a nested #if because a compiler without it could not parse the
  // call, even after a false defined() on the same line. The __SANITIZE_ macros below serve
  // compilers that announce sanitizers that way.
  #define OSTINEL_SANITIZED_BUILD 1
 #endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define OSTINEL_SANITIZED_BUILD 1
#endif

// JUCE's containers (HeapBlock, so MidiBuffer, Array, String) allocate with malloc
// and realloc, not operator new, so the C allocator is counted too: the executable's
// malloc family takes precedence over glibc's and forwards to glibc's own entry points.
// Sanitizer builds intercept malloc themselves, so there only operator new is counted.
#if ! defined(OSTINEL_SANITIZED_BUILD) && defined(__GLIBC__)
 #define OSTINEL_COUNT_C_ALLOCATOR 1
extern "C"
{
    // Declared by hand to reach glibc's allocator directly: calling malloc from the replacement
    // below would only call itself again.
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);
}
#endif

namespace
{
    // Thread-local, so other threads (JUCE's message loop, a test's writer thread)
    // never disturb the count of the thread under test.
    thread_local bool counting = false;
    // Its initial values are constants, so no code has to run to set it up and an allocation early
    // in a thread's life can use it.
    thread_local ostinel::testing::AllocationCounts thisThread;

   #if OSTINEL_COUNT_C_ALLOCATOR
    // Skips the replaced malloc, so a plain new counts as one allocation and not two.
    void* rawAllocate (std::size_t size) { return __libc_malloc (size); }
    void* rawAllocateAligned (std::size_t align, std::size_t size) { return __libc_memalign (align, size); }
    void rawFree (void* p) { __libc_free (p); }
   #else
    void* rawAllocate (std::size_t size) { return std::malloc (size); }
    void* rawAllocateAligned (std::size_t align, std::size_t size) { return std::aligned_alloc (align, size); }
    void rawFree (void* p) { std::free (p); }
   #endif

    void countAllocation() noexcept
    {
        if (counting)
            ++thisThread.allocations;
    }

    void countFree (void* p) noexcept
    {
        if (counting && p != nullptr)
            ++thisThread.frees;
    }

    void* allocate (std::size_t size)
    {
        countAllocation();
        // operator new must return a non-null pointer even for size 0, while malloc (0) may return
        // null, which the callers below would take for exhaustion.
        return rawAllocate (size == 0 ? 1 : size);
    }

    void* allocateAligned (std::size_t size, std::align_val_t alignment)
    {
        countAllocation();
        const auto align = static_cast<std::size_t> (alignment);
        // Rounds up to a multiple of the alignment, as aligned_alloc may require: 20 bytes at 16
        // become (20 + 15) / 16 * 16 = 32, and 0 bytes at 64 become 64.
        const auto rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;
        return rawAllocateAligned (align, rounded);
    }

    void release (void* p) noexcept
    {
        countFree (p);
        rawFree (p);
    }
}

#if OSTINEL_COUNT_C_ALLOCATOR
extern "C"
{
    void* malloc (std::size_t size)
    {
        countAllocation();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        countAllocation();
        return __libc_calloc (count, size);
    }

    // A realloc may move the block: it counts as one allocation and, for an existing
    // block, one free, so a growing container on the audio thread always shows.
    void* realloc (void* p, std::size_t size)
    {
        countAllocation();
        // A null p adds no free, so a first realloc counts as a plain allocation.
        countFree (p);
        return __libc_realloc (p, size);
    }

    void free (void* p)
    {
        countFree (p);
        __libc_free (p);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        countAllocation();
        return __libc_memalign (alignment, size);
    }

    void* memalign (std::size_t alignment, std::size_t size)
    {
        countAllocation();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** out, std::size_t alignment, std::size_t size)
    {
        // The alignment must be a multiple of the pointer size and a power of two. With 8-byte
        // pointers 24 passes the first test but fails the second, as 24 & 23 is 16. A refused call
        // is not counted.
        if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
            return 22; // EINVAL
        countAllocation();
        void* p = __libc_memalign (alignment, size);
        // Errors are returned as a number, and out is left untouched.
        if (p == nullptr)
            return 12; // ENOMEM
        *out = p;
        return 0;
    }
}
#endif

namespace ostinel::testing
{
    // The counters are never reset, only remembered, so scopes can nest: an outer scope also sees
    // what was counted inside an inner one.
    CountAllocations::CountAllocations() noexcept
        : start (thisThread), wasCounting (counting)
    {
        counting = true;
    }

    // Restores the earlier switch instead of clearing it, so an enclosing scope goes on counting.
    // The scope has to close on the thread that opened it, since the switch belongs to that
    // thread.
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

// The nothrow forms hand a null result to the caller where the others throw.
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
// The alignment is not needed to free: blocks from memalign and aligned_alloc go back through the
// ordinary free.
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
