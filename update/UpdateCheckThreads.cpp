#include "UpdateCheckThreads.h"

#include <algorithm>

namespace ostinel
{

void RequestCancel::cancel()
{
    // The abort runs under the lock, so the requesting thread cannot leave its call
    // (and free what the abort refers to) while the abort is still using it.
    const std::lock_guard<std::mutex> guard (lock);
    cancelled = true;

    if (abort)
        abort();
}

bool RequestCancel::isCancelled() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return cancelled;
}

bool RequestCancel::beginAbortable (std::function<void()> abortCall)
{
    const std::lock_guard<std::mutex> guard (lock);
    if (cancelled)
        return false;

    abort = std::move (abortCall);
    return true;
}

void RequestCancel::endAbortable()
{
    std::function<void()> ended;
    {
        const std::lock_guard<std::mutex> guard (lock);
        std::swap (ended, abort);
    }
}

//==============================================================================
class UpdateCheckThreads::RequestThread : public juce::Thread
{
public:
    explicit RequestThread (std::function<void (RequestCancel&)> requestToRun)
        : juce::Thread ("Ostinel update check"), request (std::move (requestToRun))
    {
    }

    ~RequestThread() override
    {
        cancelRequest();
        join();
    }

    void cancelRequest()
    {
        signalThreadShouldExit();
        cancel.cancel();
    }

    // Never with a time-out: a thread killed half-way could hold curl's or JUCE's locks.
    // A cancelled request ends within about a second.
    void join()
    {
        waitForThreadToExit (-1);
    }

    void run() override
    {
        request (cancel);
        request = nullptr;
    }

private:
    std::function<void (RequestCancel&)> request;
    RequestCancel cancel;
};

//==============================================================================
UpdateCheckThreads::UpdateCheckThreads() = default;

UpdateCheckThreads::~UpdateCheckThreads()
{
    cancelAndJoinAll();
}

void UpdateCheckThreads::launch (std::function<void (RequestCancel&)> request)
{
    forgetEndedThreads();
    threads.push_back (std::make_unique<RequestThread> (std::move (request)));
    threads.back()->startThread();
}

void UpdateCheckThreads::cancelAndJoinAll()
{
    for (auto& thread : threads)
        thread->cancelRequest();

    for (auto& thread : threads)
        thread->join();

    threads.clear();
}

int UpdateCheckThreads::getNumRunning() const
{
    int running = 0;
    for (const auto& thread : threads)
        if (thread->isThreadRunning())
            ++running;

    return running;
}

void UpdateCheckThreads::forgetEndedThreads()
{
    threads.erase (std::remove_if (threads.begin(), threads.end(),
                                   [] (const auto& thread) { return ! thread->isThreadRunning(); }),
                   threads.end());
}

} // namespace ostinel
