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
// become readable. Message thread only; nothing to do without an X display.
void dispatchQueuedXEvents();

// Looks for such events every few milliseconds on the message thread, for as long as it
// lives: the standalone program's event loop is JUCE's, with no other way in before it
// sleeps.
class QueuedXEventsWatch : private juce::Timer
{
public:
    QueuedXEventsWatch() { startTimer (intervalMs); }
    ~QueuedXEventsWatch() override { stopTimer(); }

    // The longest an event waits in Xlib's queue.
    static constexpr int intervalMs = 10;

private:
    void timerCallback() override { dispatchQueuedXEvents(); }
};

} // namespace ostinel
