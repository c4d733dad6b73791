#include "PathwaySearchPool.h"

#include "core/model/MessageThreadContract.h"

namespace ostinel
{

namespace
{
    using CallbackHandle = std::shared_ptr<PathwaysCallback>;

    // The callback belongs to the message thread (it holds the popup's references), so
    // the last owner lets go of it there even when that owner is a job ending on the
    // pool's thread.
    CallbackHandle onMessageThread (PathwaysCallback callback)
    {
        return CallbackHandle (new PathwaysCallback (std::move (callback)), [] (PathwaysCallback* held)
        {
            if (juce::MessageManager::existsAndIsCurrentThread()
                || ! juce::MessageManager::callAsync ([held] { delete held; }))
                delete held;
        });
    }

    // Posted by a job that finished uncancelled; delivers only if nobody cancelled since.
    class PathwaysDelivery : public juce::CallbackMessage
    {
    public:
        PathwaysDelivery (PathwayCancelFlag flagToCheck, MusicTheory::ModulationPathwaysResult resultToDeliver,
                          CallbackHandle callbackToCall)
            : flag (std::move (flagToCheck)), result (std::move (resultToDeliver)), callback (std::move (callbackToCall))
        {
        }

        void messageCallback() override
        {
            if (! flag->load() && callback != nullptr && *callback != nullptr)
                (*callback) (std::move (result));
        }

    private:
        PathwayCancelFlag flag;
        MusicTheory::ModulationPathwaysResult result;
        CallbackHandle callback;
    };
}

PathwaySearchPool::PathwaySearchPool()
    : PathwaySearchPool ([] (const std::vector<Chord>& progression, const KeyInfo& from, const KeyInfo& to,
                             const std::atomic<bool>* cancel)
                         { return MusicTheory::findModulationPathways (progression, from, to, false, cancel); })
{
}

PathwaySearchPool::PathwaySearchPool (Search searchToRun) : search (std::move (searchToRun))
{
}

PathwaySearchPool::~PathwaySearchPool()
{
    cancelAllAndWait();
}

PathwayCancelFlag PathwaySearchPool::start (std::vector<Chord> progression, const KeyInfo& from, const KeyInfo& to,
                                            PathwaysCallback onResult)
{
    OSTINEL_ASSERT_MESSAGE_THREAD
    auto flag = std::make_shared<std::atomic<bool>> (false);

    cancelFlags.erase (std::remove_if (cancelFlags.begin(), cancelFlags.end(),
                                       [] (const std::weak_ptr<std::atomic<bool>>& weak) { return weak.expired(); }),
                       cancelFlags.end());
    cancelFlags.push_back (flag);

    pool.addJob ([flag, progression = std::move (progression), from, to, callback = onMessageThread (std::move (onResult)),
                  searchToRun = search]() mutable
                 {
                     if (flag->load())
                         return;
                     auto result = searchToRun (progression, from, to, flag.get());
                     if (flag->load())
                         return;
                     (new PathwaysDelivery (flag, std::move (result), std::move (callback)))->post();
                 });
    return flag;
}

PathwaySearchStarter PathwaySearchPool::makeStarter (std::vector<Chord> progression, const KeyInfo& from)
{
    return [weakPool = juce::WeakReference<PathwaySearchPool> (this), progression = std::move (progression), from]
           (const KeyInfo& target, PathwaysCallback onResult) -> PathwayCancelFlag
    {
        if (auto* pool = weakPool.get())
            return pool->start (progression, from, target, std::move (onResult));
        return {};
    };
}

void PathwaySearchPool::cancelAllAndWait()
{
    OSTINEL_ASSERT_MESSAGE_THREAD
    for (auto& weak : cancelFlags)
        if (auto flag = weak.lock())
            flag->store (true);
    cancelFlags.clear();

    // No time-out: JUCE's pool kills a thread that outlives its wait, whatever it holds
    // then. A set flag stops the search at its next route, so this returns within the
    // search's cancel latency.
    pool.removeAllJobs (true, -1);
}

} // namespace ostinel
