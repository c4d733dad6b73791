#pragma once

// Running the message loop by hand, for tests that wait on timers, posted calls and
// replies from other threads or processes.

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace juce
{
    // JUCE's own step of the Linux message loop (what its plug-in wrapper calls); its
    // modal loops are off in this build.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace ostinel::testing
{

// Delivers every message queued so far (a call posted now comes after them all), so a
// test thread descheduled meanwhile still sees what was posted before it asked.
inline void deliverQueuedMessages()
{
    auto delivered = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([delivered] { *delivered = true; });
    while (! *delivered)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::yield();
}

// Delivers what is queued, then runs the message loop for milliseconds more: posted
// calls, timers, window events.
inline void runPendingMessages (int milliseconds = 50)
{
    deliverQueuedMessages();
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

// Runs the message loop until done() holds or the time is up; returns done(). What a
// timer or another thread finishes is waited for this way, never for a fixed time, as a
// loaded machine runs them late.
inline bool pumpMessagesUntil (const std::function<bool()>& done, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! done() && juce::Time::getMillisecondCounter() < deadline)
    {
        while (juce::dispatchNextMessageOnSystemQueue (true)) {}
        juce::Thread::sleep (5);
    }
    return done();
}

} // namespace ostinel::testing
