/*
 * Exercises the background search for modulation pathways from the message thread. A job runs on
 * the pool's own thread, its result comes back as a message, and the cancel flag handed out at the
 * start decides whether the callback still runs. Several tests swap the engine for a steered
 * search that blocks until released, which lets them cancel at a chosen moment. Since delivery
 * needs the message loop, a test starts a search, pumps messages until a condition holds and
 * checks afterwards. Two tests run the real engine and compare it with a direct call.
 */
#include <ui/progression/logic/PathwaySearchPool.h>
#include <support/MessageLoop.h>
#include <core/theory/suggestions/SuggestionDriver.h>
#include <core/theory/suggestions/SuggestionTabs.h>

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <thread>

using namespace ostinel;

namespace
{
    using Result = MusicTheory::ModulationPathwaysResult;

    using ostinel::testing::pumpMessagesUntil;
    using ostinel::testing::runPendingMessages;

    // Waits (running the message loop) until done says so; false after 20 s.
    bool runMessagesUntil (const std::function<bool()>& done) { return pumpMessagesUntil (done, 20000); }

    // A search the test steers: it reports that it started, then runs until its flag is
    // set (or, with returnAtOnce, returns a marked result straight away).
    struct SteeredSearch
    {
        // The counters are atomic because the pool's thread writes them while the test thread
        // polls them.
        std::atomic<int> started { 0 };
        std::atomic<int> sawCancel { 0 };
        std::atomic<int> finished { 0 };
        std::atomic<bool> returnAtOnce { false };

        // The returned lambda captures this, so the object has to outlive the pool that runs it.
        // The tests declare the search before the pool for that reason: the pool is destroyed
        // first.
        PathwaySearchPool::Search function()
        {
            return [this] (const std::vector<Chord>&, const KeyInfo&, const KeyInfo& to, const std::atomic<bool>* cancel)
            {
                ++started;
                Result result;
                result.pathways.resize (1);
                // The target's tonic marks the result: a search towards E yields a pathway named
                // "E", which tells a test whose result arrived.
                result.pathways[0].name = to.tonic;
                while (! returnAtOnce.load() && ! cancel->load())
                    std::this_thread::sleep_for (std::chrono::milliseconds (1));
                // Read again after the loop, which may also have ended through returnAtOnce with
                // the flag still clear.
                if (cancel->load())
                    ++sawCancel;
                ++finished;
                return result;
            };
        }
    };

    // Records where its last owner let it go.
    struct ReleaseWitness
    {
        explicit ReleaseWitness (std::atomic<int>& releasesOffMessageThread) : offThread (releasesOffMessageThread) {}
        ~ReleaseWitness()
        {
            // Also true when no message manager exists at all, so a release after its shutdown
            // counts as off the thread too.
            if (! juce::MessageManager::existsAndIsCurrentThread())
                ++offThread;
        }
        std::atomic<int>& offThread;
    };

    std::vector<Chord> cadenceInC()
    {
        return { Chord ("C", "maj"), Chord ("F", "maj"), Chord ("G", "7"), Chord ("C", "maj") };
    }
}

TEST (PathwaySearchPool, AFullSearchComesBackOnTheMessageThreadAsTheEngineFindsIt)
{
    PathwaySearchPool pool;
    const KeyInfo from ("C", "major"), to ("G", "major");
    // Computed directly on the test thread, so the pool is measured against the engine and not
    // against fixed counts. The check that it isn't empty keeps two empty results from passing as
    // equal.
    const auto expected = MusicTheory::findModulationPathways (cadenceInC(), from, to, false, nullptr);
    ASSERT_FALSE (expected.pathways.empty());

    std::optional<Result> delivered;
    bool onMessageThread = false;
    const auto starter = pool.makeStarter (cadenceInC(), from);
    const auto flag = starter (to, [&] (Result result)
    {
        onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
        delivered = std::move (result);
    });
    ASSERT_NE (flag, nullptr);
    EXPECT_FALSE (flag->load());

    // Waits for the value itself: a finished job may still have its message queued.
    ASSERT_TRUE (runMessagesUntil ([&] { return delivered.has_value(); }));
    EXPECT_TRUE (onMessageThread);
    EXPECT_EQ (delivered->pathways.size(), expected.pathways.size());
    EXPECT_EQ (delivered->candidates.size(), expected.candidates.size());
}

TEST (PathwaySearchPool, ASearchCancelledWhileItRunsStopsAndDeliversNothing)
{
    SteeredSearch search;
    PathwaySearchPool pool (search.function());
    std::atomic<int> releasedOffThread { 0 };
    int calls = 0;

    // The witness sits in a shared pointer, so copies of the callback share it and its destructor
    // runs once, where the last copy is released.
    const auto flag = pool.start (cadenceInC(), KeyInfo ("C", "major"), KeyInfo ("D", "major"),
                                  [&calls, witness = std::make_shared<ReleaseWitness> (releasedOffThread)] (Result) { ++calls; });
    // Cancelling before the search has started could leave it unrun, and sawCancel would stay 0.
    ASSERT_TRUE (runMessagesUntil ([&] { return search.started.load() == 1; }));

    flag->store (true);
    ASSERT_TRUE (runMessagesUntil ([&] { return pool.pendingSearchCount() == 0; }));
    // Runs the loop a little longer, so that a wrongly posted delivery would still show up in
    // calls.
    runPendingMessages (50);

    EXPECT_EQ (search.sawCancel.load(), 1) << "the search noticed the flag and returned";
    EXPECT_EQ (calls, 0);
    EXPECT_EQ (releasedOffThread.load(), 0) << "the callback is let go on the message thread, not the pool's";
}

TEST (PathwaySearchPool, AResultPostedBeforeTheCancelIsDroppedAtDelivery)
{
    SteeredSearch search;
    // Set before any start, or the first search would hold the pool's single thread waiting for a
    // cancel.
    search.returnAtOnce = true;
    PathwaySearchPool pool (search.function());

    std::vector<juce::String> delivered;
    const auto deliverTo = [&delivered] (Result result) { delivered.push_back (result.pathways[0].name); };

    // Nothing runs the message loop while the job finishes: its message waits.
    const auto cancelled = pool.start (cadenceInC(), KeyInfo ("C", "major"), KeyInfo ("D", "major"), deliverTo);
    const auto kept = pool.start (cadenceInC(), KeyInfo ("C", "major"), KeyInfo ("E", "major"), deliverTo);
    const auto waitUntil = juce::Time::getMillisecondCounter() + 20000;
    // Sleeps without pumping messages, because a running loop would deliver "D" before it is
    // cancelled. After 20 s the loop gives up and the assertion below fails.
    while (pool.pendingSearchCount() > 0 && juce::Time::getMillisecondCounter() < waitUntil)
        juce::Thread::sleep (1);
    // Both searches are over, so the cancel comes too late to stop one; only a check at delivery
    // can drop the first result.
    ASSERT_EQ (search.finished.load(), 2);

    cancelled->store (true);
    runPendingMessages (50);
    EXPECT_EQ (delivered, std::vector<juce::String> { "E" });
}

TEST (PathwaySearchPool, SearchesQueueOnOneThreadAndTheFlagListForgetsFinishedOnes)
{
    std::mutex lock;
    std::vector<juce::String> order;
    std::atomic<int> running { 0 }, mostAtOnce { 0 };
    PathwaySearchPool pool ([&] (const std::vector<Chord>&, const KeyInfo&, const KeyInfo& to, const std::atomic<bool>*)
    {
        // The incremented value is the number of searches inside at this moment. Two overlapping
        // ones would give 2, and the 5 ms sleep makes an overlap easier to catch.
        const int now = ++running;
        mostAtOnce = std::max (mostAtOnce.load(), now);
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
        {
            const std::lock_guard<std::mutex> guard (lock);
            order.push_back (to.tonic);
        }
        --running;
        return Result();
    });

    int delivered = 0;
    // The returned flags are not kept, so the test itself holds nothing that would keep them alive
    // after delivery.
    for (const char* tonic : { "D", "E", "F", "G" })
        pool.start (cadenceInC(), KeyInfo ("C", "major"), KeyInfo (tonic, "major"), [&delivered] (Result) { ++delivered; });
    EXPECT_EQ (pool.trackedFlagCount(), 4u) << "all four still run or wait";

    ASSERT_TRUE (runMessagesUntil ([&] { return delivered == 4; }));
    EXPECT_EQ (mostAtOnce.load(), 1);
    // Read without the lock: all four results have been delivered, so no search is left to write
    // here.
    EXPECT_EQ (order, (std::vector<juce::String> { "D", "E", "F", "G" }));

    // Nobody holds the four flags any more: the next start keeps only its own.
    const auto flag = pool.start (cadenceInC(), KeyInfo ("C", "major"), KeyInfo ("A", "major"), [] (Result) {});
    // Without the clean-up the count would be 5, the four old flags and the new one.
    EXPECT_EQ (pool.trackedFlagCount(), 1u);
}

TEST (PathwaySearchPool, EndingThePoolCancelsItsSearchesWaitsForTheRunningOneAndDeliversNothing)
{
    SteeredSearch search;
    // Held by pointer so that the test can end the pool while a search is running.
    auto pool = std::make_unique<PathwaySearchPool> (search.function());
    int calls = 0;
    const auto starter = pool->makeStarter (cadenceInC(), KeyInfo ("C", "major"));
    const auto running = starter (KeyInfo ("D", "major"), [&calls] (Result) { ++calls; });
    const auto queued = starter (KeyInfo ("E", "major"), [&calls] (Result) { ++calls; });
    // The first search blocks the only thread, so the second is certain to be waiting behind it.
    ASSERT_TRUE (runMessagesUntil ([&] { return search.started.load() == 1; }));

    // returnAtOnce stays false, so the running search can end only through its cancel flag. The
    // counts are read right after this without waiting, which relies on the destructor returning
    // after that search has ended.
    pool.reset();
    EXPECT_TRUE (running->load() && queued->load()) << "every flag set";
    EXPECT_EQ (search.finished.load(), 1) << "the running search ended on its own, not killed";
    EXPECT_EQ (search.started.load(), 1) << "the queued one never ran";

    // A starter the popup still holds does nothing now.
    EXPECT_EQ (starter (KeyInfo ("F", "major"), [&calls] (Result) { ++calls; }), nullptr);
    runPendingMessages (50);
    EXPECT_EQ (calls, 0);
}

TEST (PathwaySearchPool, ASlowSearchThatOutlivesItsReceiverIsDropped)
{
    // A stand-in for the key-change popup: it cancels its search when it goes.
    struct Receiver
    {
        ~Receiver()
        {
            // The flag is null until the pool's start has returned and been stored.
            if (flag != nullptr)
                flag->store (true);
        }
        PathwayCancelFlag flag;
        int results = 0;
        JUCE_DECLARE_WEAK_REFERENCEABLE (Receiver)
    };

    SteeredSearch search;
    PathwaySearchPool pool (search.function());
    int calls = 0;
    auto receiver = std::make_unique<Receiver>();
    // The weak reference turns null with the receiver, so a late callback would raise calls
    // without touching a dead object.
    receiver->flag = pool.start (cadenceInC(), KeyInfo ("C", "major"), KeyInfo ("A", "minor"),
                                 [&calls, weak = juce::WeakReference<Receiver> (receiver.get())] (Result)
                                 {
                                     ++calls;
                                     if (auto* alive = weak.get())
                                         ++alive->results;
                                 });
    ASSERT_TRUE (runMessagesUntil ([&] { return search.started.load() == 1; }));

    // The destructor sets the flag while the search is still in its loop.
    receiver.reset();
    search.returnAtOnce = true;
    ASSERT_TRUE (runMessagesUntil ([&] { return pool.pendingSearchCount() == 0; }));
    runPendingMessages (50);
    EXPECT_EQ (search.finished.load(), 1);
    EXPECT_EQ (calls, 0) << "its result was dropped, not delivered";
}

TEST (PathwaySearchPool, ASearchOnThePoolAndSuggestionsOnTheMessageThreadMakeTheSameKeysAtOnce)
{
    // Keys no other test asks for, so that both threads find no prepared material for
    // them and make it at the same time: a race there shows under ThreadSanitizer.
    const KeyInfo from ("Fb", "major"), to ("Db", "mixolydian");
    const std::vector<Chord> progression { Chord ("Fb", "maj"), Chord ("Db", "min"), Chord ("Cb", "7") };

    PathwaySearchPool pool;
    std::optional<Result> delivered;
    // Returns while the search is still to be done, so the suggestions below are asked for on this
    // thread meanwhile. The result can't be delivered before the message loop runs further down.
    pool.start (progression, from, to, [&] (Result result) { delivered = std::move (result); });

    std::vector<std::vector<ChordSuggestion>> askedMeanwhile;
    for (const auto& key : { to, from })
        for (const auto& tab : MusicTheory::getSuggestionTabs())
            askedMeanwhile.push_back (MusicTheory::getSuggestions (progression, key, tab.id));

    ASSERT_TRUE (runMessagesUntil ([&] { return delivered.has_value(); }));

    // Both threads got what one thread alone gets.
    const auto alone = MusicTheory::findModulationPathways (progression, from, to, false, nullptr);
    ASSERT_FALSE (alone.pathways.empty());
    // The sizes are asserted before the loops because the same index is used on both lists.
    ASSERT_EQ (delivered->pathways.size(), alone.pathways.size());
    for (size_t i = 0; i < alone.pathways.size(); ++i)
    {
        EXPECT_EQ (delivered->pathways[i].name, alone.pathways[i].name) << i;
        EXPECT_DOUBLE_EQ (delivered->pathways[i].score, alone.pathways[i].score) << i;
        ASSERT_EQ (delivered->pathways[i].chords.size(), alone.pathways[i].chords.size()) << i;
        for (size_t c = 0; c < alone.pathways[i].chords.size(); ++c)
            EXPECT_EQ (delivered->pathways[i].chords[c].display, alone.pathways[i].chords[c].display) << i << " " << c;
    }

    // Counts on across both keys, so these loops must visit keys and tabs in the same order as
    // those that filled askedMeanwhile.
    size_t list = 0;
    for (const auto& key : { to, from })
        for (const auto& tab : MusicTheory::getSuggestionTabs())
        {
            const auto again = MusicTheory::getSuggestions (progression, key, tab.id);
            const auto& meanwhile = askedMeanwhile[list++];
            ASSERT_EQ (meanwhile.size(), again.size()) << key.getDisplayName() << " " << tab.id;
            for (size_t s = 0; s < again.size(); ++s)
            {
                EXPECT_EQ (meanwhile[s].display, again[s].display) << key.getDisplayName() << " " << tab.id << " " << s;
                EXPECT_DOUBLE_EQ (meanwhile[s].score, again[s].score) << key.getDisplayName() << " " << tab.id << " " << s;
            }
        }
}
