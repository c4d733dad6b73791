#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

namespace ostinel
{

// Hands finished objects from the writing threads to the audio thread by pointer swap.
// The writer builds the whole object first and holds the spin lock only to swap
// pointers; the audio thread takes the waiting object over at a moment of its choosing
// and parks the one it gives up, which the writer frees on its next post (or the owner
// at destruction). So the audio thread never allocates, frees or waits for a build.
// One writer at a time (the owner serialises its writers).
template <typename T>
class HandOver
{
public:
    explicit HandOver (std::unique_ptr<T> initial) : current (std::move (initial)) {}

    // Writer threads. beforeRelease (T& next, const T* replaced) runs under the spin lock
    // and must not allocate; replaced is the object still waiting, if any.
    template <typename BeforeRelease>
    void post (std::unique_ptr<T> next, BeforeRelease&& beforeRelease)
    {
        std::unique_ptr<T> replaced, givenUp;
        {
            const juce::SpinLock::ScopedLockType lock (spin);
            beforeRelease (*next, waiting.get());
            givenUp = std::move (retired);
            replaced = std::move (waiting);
            waiting = std::move (next);
            pending.store (true, std::memory_order_release);
        }
        // replaced and givenUp are freed here, on the writer's thread.
    }

    void post (std::unique_ptr<T> next)
    {
        post (std::move (next), [] (T&, const T*) {});
    }

    // Audio thread: whether an object waits.
    bool isPending() const noexcept { return pending.load (std::memory_order_acquire); }

    // Audio thread: makes the waiting object live; onTake (T& taken) runs under the lock.
    // Returns false when nothing waited.
    template <typename OnTake>
    bool takeOver (OnTake&& onTake) noexcept
    {
        if (! isPending())
            return false;

        const juce::SpinLock::ScopedLockType lock (spin);
        if (waiting == nullptr)
            return false;

        // Every post empties the parking place, and an object is taken only after a post.
        jassert (retired == nullptr);
        retired = std::move (current);
        current = std::move (waiting);
        pending.store (false, std::memory_order_release);
        onTake (*current);
        return true;
    }

    bool takeOver() noexcept
    {
        return takeOver ([] (T&) {});
    }

    // Audio thread: the live object (never null).
    T& live() noexcept { return *current; }
    const T& live() const noexcept { return *current; }

private:
    juce::SpinLock spin;
    std::atomic<bool> pending { false };
    std::unique_ptr<T> waiting, retired; // guarded by spin
    std::unique_ptr<T> current;          // audio thread only

    JUCE_DECLARE_NON_COPYABLE (HandOver)
};

} // namespace ostinel
