#pragma once

// Running the message loop by hand, for tests that wait on timers, posted calls and
// replies from other threads or processes.

#include <juce_events/juce_events.h>

#include <functional>

namespace juce
{
    // JUCE's own step of the Linux message loop (what its plug-in wrapper calls); its
    // modal loops are off in this build.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace ostinel::testing
{

// Runs the message loop for milliseconds: posted calls, timers, window events.
inline void runPendingMessages (int milliseconds = 50)
{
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
