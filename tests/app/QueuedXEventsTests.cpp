// Events that Xlib read off the connection to the X server while JUCE waited for a
// reply: the connection then shows nothing, and JUCE's loop, which reads events only
// when it does, would leave them where they are.

// GoogleTest before Xlib, whose macros (None, Bool) would rename its types.
#include <gtest/gtest.h>

// The X window system's declarations, as JUCE's own wrappers include them; before any
// other header includes JUCE's without them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "app/QueuedXEvents.h"
#include "support/MessageLoop.h"

namespace
{
using namespace ostinel;
using namespace ostinel::testing;

// A window as the standalone program's is closed: by the close request a window manager
// (or the session scripts) sends it.
struct WindowThatCounts : juce::DocumentWindow
{
    WindowThatCounts() : juce::DocumentWindow ("Queued events", juce::Colours::darkgrey, allButtons)
    {
        setSize (240, 120);
        setVisible (true);
    }

    void closeButtonPressed() override { ++closeRequests; }

    int closeRequests = 0;
};

juce::XWindowSystem& windowSystem()
{
    return *juce::XWindowSystem::getInstance();
}

int eventsInXlibsQueue()
{
    juce::XWindowSystemUtilities::ScopedXLock lock;
    return juce::X11Symbols::getInstance()->xEventsQueued (windowSystem().getDisplay(), QueuedAlready);
}

// The close request sent to the window, then a round trip on the same connection: Xlib
// reads the request off the connection while it waits for the reply, as it does inside
// a repaint or a pointer query, and keeps it in its queue.
void strandCloseRequest (juce::Component& window)
{
    auto* display = windowSystem().getDisplay();
    auto& x11 = *juce::X11Symbols::getInstance();
    const auto windowId = (::Window) window.getPeer()->getNativeHandle();

    juce::XWindowSystemUtilities::ScopedXLock lock;
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = windowId;
    event.xclient.message_type = x11.xInternAtom (display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long) x11.xInternAtom (display, "WM_DELETE_WINDOW", False);
    // With no event mask, the server hands the event to the window's own client: JUCE.
    x11.xSendEvent (display, windowId, False, NoEventMask, &event);
    x11.xSync (display, False);
}

class QueuedXEvents : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (windowSystem().getDisplay() == nullptr)
            GTEST_SKIP() << "no X display";

        // The window mapped, painted and quiet: nothing more comes from the server.
        window = std::make_unique<WindowThatCounts>();
        ASSERT_TRUE (pumpMessagesUntil ([this] { return window->getPeer() != nullptr && window->isShowing(); }, 10000));
        runPendingMessages (200);
        ASSERT_EQ (window->closeRequests, 0);

        strandCloseRequest (*window);
        ASSERT_GT (eventsInXlibsQueue(), 0) << "the close request waits in Xlib's queue";
    }

    std::unique_ptr<WindowThatCounts> window;
};

TEST_F (QueuedXEvents, ACloseRequestInXlibsQueueIsHandedToTheWindow)
{
    dispatchQueuedXEvents();

    EXPECT_EQ (window->closeRequests, 1);
    EXPECT_EQ (eventsInXlibsQueue(), 0);
}

// What the standalone program runs: the user's close, click or key is handled even when
// nothing more comes from the server after it.
TEST_F (QueuedXEvents, WhileTheWatchRunsACloseRequestInXlibsQueueReachesTheWindow)
{
    QueuedXEventsWatch watch;

    EXPECT_TRUE (pumpMessagesUntil ([this] { return window->closeRequests == 1; }, 10000));
}

// At rest the watch looks less often (the program then wakes twenty times a second for
// it, not a hundred), still hands a waiting event on, and is back to its full pace once
// it found one.
TEST_F (QueuedXEvents, AtRestTheWatchLooksLessOftenYetHandsTheEventOnAndThenKeepsItsFullPace)
{
    QueuedXEventsWatch watch;
    ASSERT_TRUE (pumpMessagesUntil ([this] { return window->closeRequests == 1; }, 10000));
    EXPECT_FALSE (watch.isResting()) << "just found an event";
    ASSERT_TRUE (pumpMessagesUntil ([&] { return watch.isResting(); }, 10000)) << "a quiet second";

    strandCloseRequest (*window);
    EXPECT_TRUE (pumpMessagesUntil ([this] { return window->closeRequests == 2; }, 10000));
    EXPECT_FALSE (watch.isResting());
}

} // namespace
