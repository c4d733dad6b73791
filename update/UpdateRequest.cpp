#include "UpdateRequest.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace ostinel
{

namespace
{
    constexpr int maxRedirects = 5;

    struct Reply
    {
        int status = 0;
        juce::String location;   // of a redirect
        juce::String body;       // of a 200 reply read whole
    };

    bool isRedirect (int status)
    {
        return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    }

    double millisecondsLeft (double deadline)
    {
        return deadline - juce::Time::getMillisecondCounterHiRes();
    }

    // Runs abort at the deadline, from a thread of its own, unless it went first: curl's
    // own time-outs are per stage (connection, then a stalled transfer) and in whole seconds.
    class DeadlineWatch
    {
    public:
        DeadlineWatch (double deadline, std::function<void()> abort)
            : watcher ([this, deadline, abort = std::move (abort)]
              {
                  std::unique_lock<std::mutex> held (lock);
                  const auto wait = std::chrono::duration<double, std::milli> (juce::jmax (0.0, millisecondsLeft (deadline)));
                  if (! woken.wait_for (held, wait, [this] { return done; }))
                      abort();
              })
        {
        }

        ~DeadlineWatch()
        {
            {
                const std::lock_guard<std::mutex> held (lock);
                done = true;
            }
            woken.notify_all();
            watcher.join();
        }

    private:
        std::mutex lock;
        std::condition_variable woken;
        bool done = false;
        std::thread watcher;
    };

    // One GET without following redirects: JUCE would let curl follow them to any scheme
    // curl knows, plain http among them, so each hop is checked here instead. Whatever is
    // not done by the deadline (the whole request's, redirects included) is no reply.
    Reply requestOnce (const juce::String& address, double deadline, RequestCancel* cancel)
    {
        const int timeOutMs = (int) millisecondsLeft (deadline);
        if (! isHttpsAddress (address) || timeOutMs <= 0)
            return {};

        juce::WebInputStream stream (juce::URL (address), false);
        stream.withConnectionTimeout (timeOutMs).withNumRedirectsToFollow (0);
        const DeadlineWatch watch (deadline, [&stream] { stream.cancel(); });

        if (cancel != nullptr && ! cancel->beginAbortable ([&stream] { stream.cancel(); }))
            return {};

        const juce::ScopeGuard endAbortable { [cancel] { if (cancel != nullptr) cancel->endAbortable(); } };

        if (! stream.connect (nullptr) || stream.isError())
            return {};

        Reply reply;
        reply.status = stream.getStatusCode();

        if (isRedirect (reply.status))
            reply.location = stream.getResponseHeaders()["Location"];

        if (reply.status != 200)
            return reply;

        if (stream.getTotalLength() > maxUpdateReplyBytes)
            return {};

        // Small reads, so that a reply trickling in is given up at the deadline.
        juce::MemoryOutputStream body;
        char buffer[512];

        while (! stream.isExhausted())
        {
            if (millisecondsLeft (deadline) < 0.0)
                return {};

            const int bytesRead = stream.read (buffer, (int) sizeof (buffer));
            if (bytesRead <= 0)
                break;

            body.write (buffer, (size_t) bytesRead);

            if (body.getDataSize() > (size_t) maxUpdateReplyBytes)
                return {};
        }

        // A transfer that was cut off (time-out, cancel, lost connection) is no reply.
        if (stream.isError())
            return {};

        reply.body = body.toUTF8();
        return reply;
    }
}

juce::String builtInVersion()
{
    return JucePlugin_VersionString;
}

UpdateCheckResult fetchUpdateInfo (const UpdateServer& server, RequestCancel* cancel)
{
    auto address = server.host + server.path;
    const double deadline = juce::Time::getMillisecondCounterHiRes() + server.timeOutMs;

    for (int hop = 0; hop <= maxRedirects; ++hop)
    {
        if (cancel != nullptr && cancel->isCancelled())
            return {};

        const auto reply = requestOnce (address, deadline, cancel);

        if (reply.status == 200)
            return readUpdateReply (reply.body, builtInVersion(), server.host);

        if (! isRedirect (reply.status))
            return {};

        address = redirectTarget (address, reply.location);
    }

    return {};
}

} // namespace ostinel
