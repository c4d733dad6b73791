#pragma once

#include "PathwayJobTypes.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// The background thread of the progression strip's modulation-pathway searches: one
// low-priority thread, so searches queue behind each other in the order they were
// started. A search hands its result back to the message thread, and it arrives only
// while the search's cancel flag is still clear when the message is delivered. Ending
// the pool (its destructor) sets every flag it still knows of and waits for the running
// search to notice; it never lets a thread be killed, so a search is never cut off in
// the middle of what it holds. Start, cancel and delivery run on the message thread.
namespace ostinel
{

class PathwaySearchPool
{
public:
    // What runs on the pool's thread: a full search that polls cancel and returns early
    // (with anything) once it is set.
    using Search = std::function<MusicTheory::ModulationPathwaysResult (const std::vector<Chord>& progression,
                                                                         const KeyInfo& from, const KeyInfo& to,
                                                                         const std::atomic<bool>* cancel)>;

    PathwaySearchPool();                        // MusicTheory::findModulationPathways, never stopping at the first
    explicit PathwaySearchPool (Search search);
    ~PathwaySearchPool();

    // Queues a search from `from` to `to` over progression and returns its flag (false);
    // onResult gets the result on the message thread while the flag stays clear. The
    // callback is released on the message thread whatever happens to the search.
    PathwayCancelFlag start (std::vector<Chord> progression, const KeyInfo& from, const KeyInfo& to,
                             PathwaysCallback onResult);

    // A starter for searches from one place in the progression. It holds only a weak
    // reference to this pool: called once the pool is gone, it returns an empty flag and
    // never calls back.
    PathwaySearchStarter makeStarter (std::vector<Chord> progression, const KeyInfo& from);

    // Sets every live flag and waits until no search runs; queued ones are dropped. The
    // pool takes new searches afterwards.
    void cancelAllAndWait();

    // For tests: the flags the pool keeps (weak), and the searches queued or running.
    size_t trackedFlagCount() const noexcept { return cancelFlags.size(); }
    int pendingSearchCount() const { return pool.getNumJobs(); }

private:
    Search search;
    std::vector<std::weak_ptr<std::atomic<bool>>> cancelFlags;
    juce::ThreadPool pool { 1, 0, juce::Thread::Priority::low };

    JUCE_DECLARE_WEAK_REFERENCEABLE (PathwaySearchPool)
    JUCE_DECLARE_NON_COPYABLE (PathwaySearchPool)
};

} // namespace ostinel
