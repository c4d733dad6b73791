/*
 * Checks the introduction overlay on a bare test window: what it covers, how it looks in both
 * themes, and when it goes away. Pressing "Got it!" only queues the dismissal, so the tests run
 * the message loop before they expect the overlay to be gone and its follow-up to have run. They
 * hold the overlay through a safe pointer, which turns null on deletion and so shows the moment it
 * happens. The test of the one-time display also resets and reads the stored marks that keep the
 * intro from appearing again.
 */
#include "UiTestSupport.h"

#include "settings/AppSettings.h"
#include "settings/ShownOnce.h"
#include "ui/editor/PatternIntroOverlay.h"
#include "ui/look/Theme.h"

#include <cmath>

namespace
{

using namespace ostinel;
using ostinel::testing::coloursNear;
using ostinel::testing::mouseEventOn;
using ostinel::testing::runPendingMessages;
using ostinel::testing::TestEditor;

using SafeIntro = juce::Component::SafePointer<PatternIntroOverlay>;

// Has to match the body text to the letter: otherwise the search for it gives -1 and the test of
// the key phrase stops there.
const juce::String emphasised ("the notes from the first chord in your progression");

// Clicks component at position (its own coordinates) the way a mouse would.
void click (juce::Component& component, juce::Point<float> position)
{
    // Calls the handlers directly, without hit testing. Whether the overlay really receives a
    // click at a point is therefore checked separately with getComponentAt.
    component.mouseDown (mouseEventOn (component, position));
    component.mouseUp (mouseEventOn (component, position));
}

TEST (PatternIntro, CoversTheWindowAndGotItDeletesItThenRunsTheFollowUpOnce)
{
    TestEditor editor;
    editor.setVisible (true);
    // A sibling that fills the window, so that there is something below for the overlay to cover.
    juce::Component view;
    editor.addAndMakeVisible (view);
    view.setBounds (editor.getLocalBounds());
    int followUps = 0;

    const SafeIntro intro (showPatternIntro (editor, [&] { ++followUps; }));
    ASSERT_NE (intro, nullptr);
    EXPECT_EQ (intro->getParentComponent(), &editor);
    EXPECT_EQ (intro->getBounds(), editor.getLocalBounds());
    // The last child is the frontmost one.
    EXPECT_EQ (editor.getIndexOfChildComponent (intro), editor.getNumChildComponents() - 1);

    // The darkened area and the card take clicks and do nothing with them.
    click (*intro, { 5.0f, 5.0f });
    click (*intro, intro->getCardBounds().getCentre().toFloat());
    // Makes sure the click above landed on the card itself and not on the button.
    EXPECT_FALSE (intro->getGotItButton().getBounds().contains (intro->getCardBounds().getCentre()));
    EXPECT_EQ (editor.getComponentAt (5, 5), intro.getComponent()) << "nothing below it gets the click";
    runPendingMessages();
    EXPECT_NE (intro, nullptr);
    EXPECT_EQ (followUps, 0);

    // Twice before the dismissal has run: the follow-up (the create dialog) opens once.
    intro->getGotItButton().onClick();
    intro->getGotItButton().onClick();
    EXPECT_NE (intro, nullptr) << "deleted on a later turn of the message loop";
    EXPECT_EQ (followUps, 0);
    runPendingMessages();
    EXPECT_EQ (intro, nullptr);
    EXPECT_EQ (followUps, 1);
}

TEST (PatternIntro, ADismissalThatArrivesAfterTheEditorWentDoesNothing)
{
    // Declared outside the editor's scope because the callback refers to it and may be looked at
    // after the editor is gone.
    int followUps = 0;
    SafeIntro intro;
    {
        TestEditor editor;
        intro = showPatternIntro (editor, [&] { ++followUps; });
        ASSERT_NE (intro, nullptr);
        // The dismissal is now queued, and the editor is destroyed before the message loop gets to
        // it.
        intro->getGotItButton().onClick();
    }

    EXPECT_EQ (intro, nullptr) << "the overlay goes with its editor";
    runPendingMessages();
    EXPECT_EQ (followUps, 0);
}

TEST (PatternIntro, TheIllustrationOfTheThemeIsShownAtHalfItsSize)
{
    // The pictures are kept past their editors so that the two themes can be compared at the end.
    juce::Image images[2];
    int index = 0;

    for (const auto mode : { theme::Mode::light, theme::Mode::dark })
    {
        TestEditor editor (mode);
        const SafeIntro intro (showPatternIntro (editor, nullptr));
        images[index++] = patternIntroIllustration (editor);

        ASSERT_EQ (images[index - 1].getBounds(), juce::Rectangle<int> (944, 472)) << "the embedded picture";
        // Half of 472; the width goes from 944 to 472 likewise.
        EXPECT_EQ (intro->getImageHeight(), 236);
        // The text's height is fractional and is rounded up to whole pixels, so the last line is
        // not cut.
        const int bodyHeight = (int) std::ceil (intro->getBodyLayout().getHeight());
        EXPECT_EQ (intro->getCardBounds().getHeight(), bodyHeight + 236 + 16 + 152);
        EXPECT_EQ (intro->getCardBounds().getWidth(), 520);
        // Nobody presses the button in this test, so the overlay is removed by hand before its
        // editor goes.
        delete intro.getComponent();
    }

    // Each theme has its own: the card fill behind the notes differs.
    EXPECT_NE (images[0].getPixelAt (20, 20), images[1].getPixelAt (20, 20));
}

TEST (PatternIntro, OnlyTheKeyPhraseIsInTheMediumFaceAndThePrimaryColour)
{
    for (const auto mode : { theme::Mode::light, theme::Mode::dark })
    {
        TestEditor editor (mode);
        const SafeIntro intro (showPatternIntro (editor, nullptr));
        const auto text = patternIntroBodyText (*intro).getText();
        // Character positions in the body text, the same count that the layout's runs use.
        const juce::Range<int> phrase (text.indexOf (emphasised), text.indexOf (emphasised) + emphasised.length());
        ASSERT_GT (phrase.getStart(), 0);

        // Asking the theme for bold gives the medium face. Typefaces are compared by pointer,
        // which works as long as equal fonts share one.
        const auto mediumFace = theme::sansFont (mode, 15.5f, juce::Font::bold).getTypefacePtr();
        const auto& layout = intro->getBodyLayout();
        int runsSeen = 0;

        for (int l = 0; l < layout.getNumLines(); ++l)
            for (const auto* run : layout.getLine (l).runs)
            {
                // Any overlap counts as part of the phrase. A run that reaches beyond the phrase
                // would pass the first two checks, which is why the third asks for full
                // containment.
                const bool inPhrase = phrase.intersects (run->stringRange);
                EXPECT_EQ (run->font.getTypefacePtr() == mediumFace, inPhrase) << run->stringRange.getStart();
                EXPECT_EQ (run->colour, inPhrase ? theme::text (mode) : theme::textSecondary (mode)) << run->stringRange.getStart();
                EXPECT_FALSE (inPhrase && ! phrase.contains (run->stringRange)) << "a run spills over the phrase";
                ++runsSeen;
            }

        // At least the text before the phrase, the phrase and the text after it; line breaks can
        // split these into more.
        EXPECT_GE (runsSeen, 3);
        // 472 is also the width at which the illustration is shown.
        EXPECT_LE (intro->getBodyBounds().getWidth(), 472);
        delete intro.getComponent();
    }
}

TEST (PatternIntro, ShowsOncePerMachineAndUserBeforeTheFirstRecording)
{
    // Both marks, the shared file and the setting, are reset, as an earlier run may have left
    // either of them.
    getSharedDataFile (".patternintro").deleteFile();
    saveAppSetting ("patternIntroShown", false);

    TestEditor editor;
    int createDialogs = 0;

    const SafeIntro first (showPatternIntroOnce (editor, [&] { ++createDialogs; }));
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (createDialogs, 0) << "the create dialog waits for \"Got it!\"";
    EXPECT_EQ (getSharedDataFile (".patternintro").loadFileAsString(), "1");
    EXPECT_EQ (loadAppSetting ("patternIntroShown"), "1");

    // Unlike calling onClick, this posts the click as a message, so the click and the dismissal it
    // queues both need the loop.
    first->getGotItButton().triggerClick();
    runPendingMessages (100);
    EXPECT_EQ (first, nullptr);
    EXPECT_EQ (createDialogs, 1);

    const SafeIntro second (showPatternIntroOnce (editor, [&] { ++createDialogs; }));
    // No overlay means no button to wait for: the follow-up has already run within the call.
    EXPECT_EQ (second, nullptr);
    EXPECT_EQ (createDialogs, 2) << "straight to the create dialog";
}

TEST (PatternIntro, SnapshotsInBothThemes)
{
    for (const auto mode : { theme::Mode::light, theme::Mode::dark })
    {
        TestEditor editor (mode, 1280, 800);
        const SafeIntro intro (showPatternIntro (editor, nullptr));
        const auto snapshot = editor.createComponentSnapshot (editor.getLocalBounds());
        ostinel::testing::expectPicture (snapshot, juce::String ("pattern-intro-") + (theme::isDark (mode) ? "dark" : "light") + ".png");

        const auto card = intro->getCardBounds();
        EXPECT_TRUE (coloursNear (snapshot.getPixelAt (card.getX() + 10, card.getBottom() - 10), theme::background (mode)))
            << "the card in the editor's theme";
        // The window's background mixed with 45 percent black.
        const auto darkened = theme::background (mode).interpolatedWith (juce::Colours::black, 0.45f);
        EXPECT_TRUE (coloursNear (snapshot.getPixelAt (4, 4), darkened)) << "the window darkened behind it";

        const auto button = intro->getGotItButton().getBounds();
        // Eight pixels in from the left edge, to sample the button's fill rather than its label.
        EXPECT_TRUE (coloursNear (snapshot.getPixelAt (button.getX() + 8, button.getCentreY()), theme::accent (mode), 6));
        delete intro.getComponent();
    }
}

} // namespace
