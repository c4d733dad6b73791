#include "UpdateCheck.h"

#include "ui/look/OstinelDialogOverlay.h"
#include "ui/look/Theme.h"

#include "settings/AppSettings.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace ostinel
{

namespace
{
    constexpr int maxRedirects = 5;
    constexpr int answerGraceMs = 500;   // after the request's own deadline
    constexpr const char* dialogTitle = "Check for Updates";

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

//==============================================================================
UpdateAvailableContent::UpdateAvailableContent (const juce::String& downloadPage)
    : link (downloadPage, juce::URL (downloadPage))
{
    addChildComponent (link);
    link.setVisible (downloadPage.isNotEmpty());
    applyTheme();
    setSize (412, 84);
}

void UpdateAvailableContent::applyTheme()
{
    link.setFont (theme::sansFont (*this, 17.0f), false, juce::Justification::centredLeft);
    link.setColour (juce::HyperlinkButton::textColourId, theme::accentOrange (*this));
}

void UpdateAvailableContent::lookAndFeelChanged()
{
    applyTheme();
}

void UpdateAvailableContent::parentHierarchyChanged()
{
    applyTheme();
}

void UpdateAvailableContent::paint (juce::Graphics& g)
{
    g.setColour (theme::textSecondary (*this));
    g.setFont (theme::sansFont (*this, 18.0f));
    g.drawText ("A new version of Ostinel is available!", 0, 0, getWidth(), 24, juce::Justification::centredLeft, true);
    g.drawText ("Download here:", 0, 30, getWidth(), 24, juce::Justification::centredLeft, true);
}

void UpdateAvailableContent::resized()
{
    link.setBounds (0, 60, getWidth(), 24);
}

//==============================================================================
UpdateCheck::UpdateCheck (juce::Component& editorToUse, UpdateCheckThreads& threadsToUse, UpdateServer serverToAsk)
    : editor (editorToUse), threads (threadsToUse), server (std::move (serverToAsk))
{
}

void UpdateCheck::runDailyUpdateCheck (bool& updateCheckStarted, juce::Time now)
{
    if (updateCheckStarted)
        return;

    updateCheckStarted = true;
    const int today = updateCheckDay (now);

    if (loadAppSetting ("updateCheckLastDay").getIntValue() == today)
        return;

    saveAppSetting ("updateCheckLastDay", today);
    startUpdateCheck (false);
}

void UpdateCheck::startUpdateCheck (bool manual)
{
    if (checkRunning)
    {
        answerWanted = answerWanted || manual;
        return;
    }

    checkRunning = true;
    const int check = ++checkNumber;
    const juce::WeakReference<UpdateCheck> self (this);
    threads.launch ([self, serverToAsk = server, manual, check] (RequestCancel& cancel)
    {
        const auto result = fetchUpdateInfo (serverToAsk, &cancel);

        // Cancelled: the processor is going, and every editor with it.
        if (cancel.isCancelled())
            return;

        juce::MessageManager::callAsync ([self, result, manual, check]
        {
            if (auto* updateCheck = self.get(); updateCheck != nullptr && updateCheck->awaits (check))
                updateCheck->showUpdateResult (result, manual);
        });
    });

    // A resolver that never answers holds curl past its own time-out: the user is answered
    // at the time-out all the same, and the late result is dropped.
    juce::Timer::callAfterDelay (server.timeOutMs + answerGraceMs, [self, manual, check]
    {
        if (auto* updateCheck = self.get(); updateCheck != nullptr && updateCheck->awaits (check))
            updateCheck->showUpdateResult ({}, manual);
    });
}

void UpdateCheck::showUpdateResult (const UpdateCheckResult& result, bool manual)
{
    checkRunning = false;
    manual = std::exchange (answerWanted, false) || manual;
    const bool newer = result.ok && ! result.upToDate;

    if (newer)
    {
        OstinelDialogOverlay::showContent (&editor, dialogTitle, std::make_unique<UpdateAvailableContent> (result.downloadPage),
                                           { { "Ok", true } }, nullptr);
        return;
    }

    if (! manual)
        return;

    OstinelDialogOverlay::showMessage (&editor, dialogTitle,
                                       result.ok ? "Ostinel is up to date."
                                                 : "Could not retrieve update information. Try again later.",
                                       { { "Ok", true } }, nullptr);
}

} // namespace ostinel
