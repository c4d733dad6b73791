/*
 * Posts status texts into an AppState and checks what a ToastOverlay made on it holds, paints and
 * lets clicks through to. Each test gets its own model, an editor of 1280 by 800 and a toast that
 * fills it. A text goes into the model first, and a living toast takes it out when the broadcast
 * arrives, so pending messages must be dispatched before anything is checked. The end of the
 * display time is called by hand instead of waited for.
 */
#include "UiTestSupport.h"

#include "ui/look/Theme.h"
#include "ui/look/ToastOverlay.h"

namespace
{

using namespace ostinel;
using ostinel::testing::coloursNear;
using ostinel::testing::TestEditor;

struct Toast : public ::testing::Test
{
    Toast()
    {
        editor.setVisible (true);
        editor.addAndMakeVisible (toast);
        toast.setBounds (editor.getLocalBounds());
    }

    // Posts a status text and delivers the broadcast, as the message loop would.
    void post (const juce::String& text)
    {
        state.postStatus (text);
        state.dispatchPendingMessages();
    }

    AppState state;
    TestEditor editor;
    ToastOverlay toast { state };
};

TEST_F (Toast, AStatusTextShowsFor1600MillisecondsAndANewOneRestartsTheTime)
{
    EXPECT_TRUE (toast.getText().isEmpty());

    post ("Chords detected");
    EXPECT_EQ (toast.getText(), "Chords detected");
    EXPECT_TRUE (toast.isTimerRunning());
    EXPECT_EQ (toast.getTimerInterval(), 1600);
    EXPECT_TRUE (state.statusText.isEmpty()) << "taken out of the model";

    post ("Cmaj7 added");   // restarted: a full period from this text on
    EXPECT_EQ (toast.getText(), "Cmaj7 added");
    EXPECT_TRUE (toast.isTimerRunning());
    EXPECT_EQ (toast.getTimerInterval(), 1600);

    toast.timerCallback();
    EXPECT_TRUE (toast.getText().isEmpty());
    EXPECT_FALSE (toast.isTimerRunning());
}

TEST_F (Toast, ABroadcastWithoutAStatusTextLeavesAVisibleToastAlone)
{
    post ("Melody removed");
    // The toast has already emptied statusText, so this broadcast carries no text and must not be
    // taken as a wish to hide.
    state.sendChangeMessage();
    state.dispatchPendingMessages();
    EXPECT_EQ (toast.getText(), "Melody removed");
    EXPECT_TRUE (toast.isTimerRunning());
}

TEST_F (Toast, SeveralPostsBeforeTheBroadcastShowTheLastText)
{
    state.postStatus ("first");
    state.postStatus ("second");
    state.dispatchPendingMessages();
    EXPECT_EQ (toast.getText(), "second");
}

// What the start found (a library that could not be read) is posted before any window
// exists: the toast shows it when the window's toast is made.
TEST_F (Toast, ATextPostedBeforeTheToastWasMadeIsShownWhenItIs)
{
    // Nothing is dispatched here, so the fixture's own toast has not taken the text and the new
    // one must find it while being constructed.
    state.postStatus ("Couldn't read the saved library (saved_progressions.xml)");
    ToastOverlay later (state);
    EXPECT_EQ (later.getText(), "Couldn't read the saved library (saved_progressions.xml)");
    EXPECT_TRUE (later.isTimerRunning());
    EXPECT_TRUE (state.statusText.isEmpty());
}

TEST_F (Toast, ThePillIsAtLeast160WideAndGrowsWithTheText)
{
    post ("Melody removed");
    // 160 is the least width: x is (1280 - 160) / 2 = 560, and the pill spans y 744 to 776, 24
    // above the bottom edge.
    EXPECT_EQ (toast.getPillBounds(), juce::Rectangle<int> ((1280 - 160) / 2, 800 - 56, 160, 32));

    const juce::String longText ("Couldn't save MIDI: the folder is not writable any more");
    post (longText);
    const int textWidth = (int) std::ceil (theme::sansFont (toast, 14.0f).getStringWidthFloat (longText));
    EXPECT_EQ (toast.getPillBounds().getWidth(), textWidth + 32);
}

TEST_F (Toast, ClicksReachWhatLiesBeneath)
{
    juce::Component beneath;
    editor.addAndMakeVisible (beneath);
    beneath.setBounds (500, 700, 300, 80);
    // Added later, the other component lies on top; without this the hit test would pass whatever
    // the toast did.
    toast.toFront (false);
    post ("Chords detected");

    EXPECT_EQ (editor.getComponentAt (640, 760), &beneath);
}

TEST_F (Toast, ItsColoursAreTheInvertedPaletteOfItsEditorsThemeAtEachPaint)
{
    post ("Cmaj7 added");
    const auto pill = toast.getPillBounds();
    // Paints afresh at each call and reads the fill 4 pixels inside the pill's left edge.
    const auto fillAt = [&] { return toast.createComponentSnapshot (toast.getLocalBounds(), false).getPixelAt (pill.getX() + 4, pill.getCentreY()); };

    EXPECT_TRUE (coloursNear (fillAt(), theme::text (theme::Mode::light), 2));
    editor.setMode (theme::Mode::dark);
    EXPECT_TRUE (coloursNear (fillAt(), theme::text (theme::Mode::dark), 2));
}

} // namespace
