#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace ostinel
{

// Lets one thread end another's blocking request. The requesting thread announces each
// blocking call with the way to abort it; cancel() marks the request cancelled and runs
// that abort on the cancelling thread. Any thread.
class RequestCancel
{
public:
    void cancel();
    bool isCancelled() const;

    // Before a blocking call: abort ends it from another thread. False, keeping nothing,
    // when the request is cancelled already (then the call must not be made).
    bool beginAbortable (std::function<void()> abort);
    // After the call: from here on cancel() no longer reaches what abort referred to.
    void endAbortable();

private:
    mutable std::mutex lock;
    bool cancelled = false;
    std::function<void()> abort;
};

// The threads of the editors' update checks. The processor owns them, so that no check's
// thread outlives the processor and with it the plug-in module: a detached thread could
// still be running our code after the host unloaded it. Destroying this cancels every
// request in flight and waits until each thread has ended. Message thread.
class UpdateCheckThreads
{
public:
    UpdateCheckThreads();
    ~UpdateCheckThreads();

    // Runs request on a thread of its own ("Ostinel update check"); the request hands its
    // blocking calls to the RequestCancel it is given.
    void launch (std::function<void (RequestCancel&)> request);

    // Cancels every request and waits for every thread to end.
    void cancelAndJoinAll();

    // Threads still running their request.
    int getNumRunning() const;

private:
    class RequestThread;

    void forgetEndedThreads();

    std::vector<std::unique_ptr<RequestThread>> threads;

    JUCE_DECLARE_NON_COPYABLE (UpdateCheckThreads)
};

} // namespace ostinel
