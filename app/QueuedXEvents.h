#pragma once

#include <juce_events/juce_events.h>

namespace ostinel
{

// JUCE 7 reads the X server's events only when its connection to the server becomes
// readable. A request that waits for a reply (a repaint's sync, a question about the
// pointer or a window) reads whatever events came before the reply into Xlib's queue,
// and there the connection shows nothing: a click, a key or a close request waits for
// the next event the server sends, which may be the user's next pointer move or never.
// Hands events already in Xlib's queue to JUCE's handler, as if the connection had
// become readable; true when there were any. Message thread only; nothing to do without
// an X display.
bool dispatchQueuedXEvents();

// Looks for such events on the message thread for as long as it lives (the standalone
// program's event loop is JUCE's, with no other way in before it sleeps): every
// intervalMs for a second after it last found one, and every restingIntervalMs
// otherwise, so that a program at rest does not wake a hundred times a second for it.
// (No pointer listener wakes it: JUCE follows the pointer for a global mouse listener by
// asking the server where it is ten times a second, the kind of round trip that strands
// events in the first place.)
class QueuedXEventsWatch : private juce::Timer
{
public:
    QueuedXEventsWatch() { startTimer (intervalMs); }
    ~QueuedXEventsWatch() override { stopTimer(); }

    // The longest an event waits in Xlib's queue while events come, and at rest.
    static constexpr int intervalMs = 10;
    static constexpr int restingIntervalMs = 50;
    static constexpr int quietTicksBeforeRest = 1000 / intervalMs;

    bool isResting() const noexcept { return getTimerInterval() == restingIntervalMs; }

private:
    void timerCallback() override;

    int quietTicks = 0;
};

} // namespace ostinel
