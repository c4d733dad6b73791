// The X window system's declarations (XWindowSystem, X11Symbols), as JUCE's own
// wrappers include them, before this file's header includes JUCE's without them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include "QueuedXEvents.h"

namespace ostinel
{

bool dispatchQueuedXEvents()
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return false;

    auto& x11 = *juce::X11Symbols::getInstance();
    int queued = 0;
    int connection = -1;
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        // QueuedAlready asks Xlib's queue only: reading the connection here could strand
        // events in the same way.
        queued = x11.xEventsQueued (display, QueuedAlready);
        connection = x11.xConnectionNumber (display);
    }

    if (queued <= 0)
        return false;

    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (connection);
    return true;
}

void QueuedXEventsWatch::timerCallback()
{
    if (dispatchQueuedXEvents())
    {
        quietTicks = 0;
        if (isResting())
            startTimer (intervalMs);
        return;
    }

    if (! isResting() && ++quietTicks >= quietTicksBeforeRest)
        startTimer (restingIntervalMs);
}

} // namespace ostinel
