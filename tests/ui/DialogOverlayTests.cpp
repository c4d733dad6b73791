/*
 * Opens dialogs over a test editor and checks how they lie on the window, which button index they
 * report and when they are deleted. A key, a click or pressButton ends a dialog: the callback gets
 * the button's index at once, or -1 for a dismissal, and the overlay is deleted on a later turn of
 * the message loop. Tests that check the deletion hold the overlay in a SafePointer, which turns
 * null when it goes. closeAll is the other way out: it deletes an editor's dialogs at once and
 * reports nothing.
 */
#include "UiTestSupport.h"

#include "ui/look/OstinelDialogOverlay.h"
#include "ui/look/Theme.h"

namespace
{

using namespace ostinel;
using ostinel::testing::coloursNear;
using ostinel::testing::mouseEventOn;
using ostinel::testing::runPendingMessages;
using ostinel::testing::TestEditor;
using ostinel::testing::expectPicture;

using SafeOverlay = juce::Component::SafePointer<OstinelDialogOverlay>;

// Every result a dialog reported, in order.
struct Results
{
    std::vector<int> reported;
    std::function<void (int)> callback() { return [this] (int index) { reported.push_back (index); }; }
};

// The reported index is the place in this row: 0 for Cancel, 1 for OK. Return presses the last
// one.
const std::vector<DialogButtonSpec> cancelAndOk { { "Cancel" }, { "OK", true } };

struct OpenDialog : public ::testing::Test
{
    OpenDialog()
    {
        // Without a window on the desktop no component can hold the keyboard focus, which the
        // focus checks below need.
        editor.addToDesktop (0);
        editor.setVisible (true);
    }

    OstinelDialogOverlay* showContent (juce::Component* near, int width = 300, int height = 200,
                                       std::vector<DialogButtonSpec> buttons = cancelAndOk)
    {
        auto content = std::make_unique<juce::Component>();
        content->setSize (width, height);
        return OstinelDialogOverlay::showContent (near, "Detect chords", std::move (content), std::move (buttons),
                                                  results.callback());
    }

    // results is destroyed before editor, so a dialog still open at the end of a test must close
    // without reporting; being closed by the editor's destructor does that.
    TestEditor editor;
    Results results;
};

TEST_F (OpenDialog, CoversTheWholeWindowInFrontOfItAndTakesTheFocus)
{
    juce::Component view;
    editor.addAndMakeVisible (view);
    const SafeOverlay overlay (showContent (&view));

    ASSERT_NE (overlay, nullptr);
    EXPECT_EQ (overlay->getParentComponent(), &editor);
    EXPECT_EQ (overlay->getBounds(), editor.getLocalBounds());
    // The last child is the frontmost one, so the dialog is drawn over the view and gets the
    // clicks first.
    EXPECT_EQ (editor.getIndexOfChildComponent (overlay), editor.getNumChildComponents() - 1);
    EXPECT_TRUE (overlay->hasKeyboardFocus (false));
    EXPECT_EQ (overlay->getOwner(), &editor);
}

TEST_F (OpenDialog, ReturnPressesTheLastButtonOnlyWhileItIsEnabled)
{
    auto* overlay = showContent (&editor);
    overlay->setButtonEnabled (1, false);
    // Return is consumed even when it presses nothing, so the key does not travel on to the
    // components behind the dialog.
    EXPECT_TRUE (overlay->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (results.reported.empty()) << "consumed, but OK is disabled";

    overlay->setButtonEnabled (1, true);
    EXPECT_TRUE (overlay->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (results.reported, std::vector<int> { 1 });
}

TEST_F (OpenDialog, EscapeReportsDismissedOnceAndAfterAButtonNothing)
{
    const SafeOverlay first (showContent (&editor));
    EXPECT_TRUE (first->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // The overlay still exists after the first Escape, since its deletion waits for the loop. The
    // second Escape is consumed but not reported again; Escape with Shift and an ordinary letter
    // are left for others to handle.
    EXPECT_TRUE (first->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (first->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (first->keyPressed (juce::KeyPress ('a')));
    EXPECT_EQ (results.reported, std::vector<int> { -1 });
    runPendingMessages();
    EXPECT_EQ (first, nullptr) << "deleted on a later turn";

    results.reported.clear();
    const SafeOverlay second (showContent (&editor));
    auto* cancel = dynamic_cast<OstinelDialogOverlay::DialogButton*> (second->getButton (0));
    ASSERT_NE (cancel, nullptr);
    // The button acts on the release. Its index 0 is the one result, and the Escape that follows
    // comes too late to add a -1.
    cancel->mouseUp (mouseEventOn (*cancel, { 5.0f, 5.0f }));
    second->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (results.reported, std::vector<int> { 0 });
    runPendingMessages();
    EXPECT_EQ (second, nullptr);
}

TEST_F (OpenDialog, AClickOnTheDarkenedAreaDismissesAClickOnTheCardDoesNot)
{
    auto* overlay = showContent (&editor);
    const auto card = overlay->getCardBounds();

    overlay->mouseDown (mouseEventOn (*overlay, card.getPosition().toFloat() + juce::Point<float> (card.getWidth() / 2.0f, 10.0f)));
    EXPECT_TRUE (results.reported.empty()) << "the title bar";

    overlay->mouseDown (mouseEventOn (*overlay, { 5.0f, 5.0f }));
    EXPECT_EQ (results.reported, std::vector<int> { -1 });
}

TEST_F (OpenDialog, TheContentIsAtLeast20By20AndPlacedUnderTheTitleAtTheWindowsScale)
{
    // 640 is half of 1280, the width at which the scale is 1, so lengths on the window are half
    // their design size.
    editor.setSize (640, 400);
    auto* small = showContent (&editor, 5, 8);
    EXPECT_EQ (small->getContent()->getWidth(), 20);
    EXPECT_EQ (small->getContent()->getHeight(), 20);

    auto* overlay = showContent (&editor, 600, 200);
    const auto card = overlay->getCardBounds();
    EXPECT_EQ (card.getWidth(), 324);                                          // (600 + 48) / 2
    // getLocalArea turns the content's own bounds into the overlay's coordinates, its scale
    // included. At one half the margin of 24 gives 12, the title's 74 gives 37, the gap of 12
    // under it gives 6, and the width of 600 gives 300.
    const auto contentOnScreen = overlay->getLocalArea (overlay->getContent(), overlay->getContent()->getLocalBounds());
    EXPECT_EQ (contentOnScreen.getX(), card.getX() + 12);
    EXPECT_EQ (contentOnScreen.getY(), card.getY() + 37 + 6);
    EXPECT_EQ (contentOnScreen.getWidth(), 300);
}

TEST_F (OpenDialog, TheLaterOfTwoDialogsIsInFrontAndHasTheFocus)
{
    const SafeOverlay first (showContent (&editor));
    const SafeOverlay second (showContent (&editor));

    EXPECT_GT (editor.getIndexOfChildComponent (second), editor.getIndexOfChildComponent (first));
    EXPECT_TRUE (second->hasKeyboardFocus (false));
    EXPECT_FALSE (first->hasKeyboardFocus (false));
}

TEST_F (OpenDialog, PressAndEnableIgnoreIndicesOutsideTheRowAndPressIgnoresADisabledButton)
{
    auto* overlay = showContent (&editor);
    // With two buttons the valid indices are 0 and 1. Calls with 5, 2 or -1 are ignored and leave
    // the dialog open, so pressing 1 at the end still reports.
    overlay->setButtonEnabled (5, false);
    overlay->setButtonEnabled (-1, false);
    overlay->pressButton (2);
    overlay->pressButton (-1);
    overlay->setButtonEnabled (0, false);
    overlay->pressButton (0);
    EXPECT_TRUE (results.reported.empty());
    EXPECT_EQ (overlay->getNumButtons(), 2);
    EXPECT_EQ (overlay->getButton (2), nullptr);

    overlay->pressButton (1);
    EXPECT_EQ (results.reported, std::vector<int> { 1 });
}

TEST_F (OpenDialog, ADisabledButtonIgnoresHoverAndClicks)
{
    auto* overlay = showContent (&editor);
    auto* ok = dynamic_cast<OstinelDialogOverlay::DialogButton*> (overlay->getButton (1));
    overlay->setButtonEnabled (1, false);

    ok->mouseEnter (mouseEventOn (*ok, { 5.0f, 5.0f }));
    EXPECT_FALSE (ok->isHovered());
    ok->mouseUp (mouseEventOn (*ok, { 5.0f, 5.0f }));
    EXPECT_TRUE (results.reported.empty());

    // Drawn at 38 %: the green fill over the card shows through.
    const auto image = ok->createComponentSnapshot (ok->getLocalBounds(), false);
    // The snapshot holds the button alone on a transparent ground, so the pixel's alpha is the
    // button's own opacity. The point 3 pixels from the top misses the label.
    EXPECT_NEAR (image.getPixelAt (ok->getWidth() / 2, 3).getFloatAlpha(), 0.38f, 0.02f);
}

// The window's paints since the last clear, as the areas the window was asked to draw.
struct PaintRecordingEditor : public TestEditor
{
    // The clip bounds are the rectangle around the parts that need redrawing. A repaint of a child
    // asks the window for that area, and the editor beneath is painted there before the child is.
    void paint (juce::Graphics& g) override
    {
        painted.push_back (g.getClipBounds());
        TestEditor::paint (g);
    }

    bool paintedOver (juce::Rectangle<int> area) const
    {
        return std::any_of (painted.begin(), painted.end(), [area] (auto clip) { return clip.intersects (area); });
    }

    std::vector<juce::Rectangle<int>> painted;
};

// Typing the save dialog's names enables its Save button; on screen it must stop looking
// disabled then, not only at the next hover.
TEST (DialogButtonEnabling, EnablingOrDisablingAButtonRedrawsItOnScreen)
{
    PaintRecordingEditor editor;
    editor.addToDesktop (0);
    editor.setVisible (true);
    auto content = std::make_unique<juce::Component>();
    content->setSize (300, 100);
    auto* overlay = OstinelDialogOverlay::showContent (&editor, "Save Progression", std::move (content), cancelAndOk, {});
    ASSERT_NE (overlay, nullptr);
    auto* ok = overlay->getButton (1);
    const auto okInWindow = editor.getLocalArea (ok, ok->getLocalBounds());

    // The button starts out enabled, so disabling it first makes both passes a real change.
    for (const bool enabled : { false, true })
    {
        // Paints left over from opening the dialog or from the pass before are let through and
        // then cleared; otherwise they would pass for the redraw under test.
        runPendingMessages (200);
        editor.painted.clear();

        overlay->setButtonEnabled (1, enabled);
        runPendingMessages (200);

        EXPECT_TRUE (editor.paintedOver (okInWindow)) << (enabled ? "enabled" : "disabled") << " but not redrawn";
    }
}

TEST_F (OpenDialog, AMessageDialogHasNoContentAndItsButtonsMeasureTheirLabels)
{
    OstinelDialogOverlay::showMessage (&editor, "Saved", "The progression was saved.", { { "A much longer label" }, { "OK", true } },
                                       results.callback());
    auto* overlay = dynamic_cast<OstinelDialogOverlay*> (editor.getChildComponent (editor.getNumChildComponents() - 1));
    ASSERT_NE (overlay, nullptr);
    EXPECT_EQ (overlay->getContent(), nullptr);
    EXPECT_EQ (overlay->getCardBounds(), juce::Rectangle<int> (410, 293, 460, 214));

    const auto font = theme::sansFont (*overlay, 16.0f, juce::Font::bold);
    for (int i = 0; i < overlay->getNumButtons(); ++i)
    {
        auto* button = dynamic_cast<OstinelDialogOverlay::DialogButton*> (overlay->getButton (i));
        // A button must hold its label in the bold font of size 16 and 24 pixels more, so the long
        // label needs a wider button than OK does.
        EXPECT_LE (font.getStringWidthFloat (button->label) + 24.0f, (float) button->getWidth()) << button->label;
    }
}

TEST_F (OpenDialog, AMessageWithFourButtonsWidensTheCardAndWrapsItsTextInFullWidthLines)
{
    // The prompt after Harmonize Melody: its longest text and four buttons.
    const juce::String text ("Add placeholders, overwrite the progression, or layer the melody over your existing chords?");
    for (const int width : { 1280, 640 })
    {
        editor.setSize (width, width * 860 / 1280);
        OstinelDialogOverlay::showMessage (&editor, "Replace Progression", text,
                                           { { "Cancel" }, { "Append" }, { "Overwrite" }, { "Layer", true } }, results.callback());
        auto* overlay = dynamic_cast<OstinelDialogOverlay*> (editor.getChildComponent (editor.getNumChildComponents() - 1));
        ASSERT_NE (overlay, nullptr);
        SCOPED_TRACE (width);

        // The scale is the window's width over 1280: first 1, then 0.5, where the margin of 24
        // becomes 12 and the gap of 10 becomes 5.
        const float s = (float) width / 1280.0f;
        const int pad = juce::roundToInt (24.0f * s);
        const auto card = overlay->getCardBounds();
        for (int i = 0; i < overlay->getNumButtons(); ++i)
        {
            const auto button = overlay->getButton (i)->getBounds();
            EXPECT_GE (button.getX(), card.getX() + pad) << "button " << i << " inside the card's margin";
            if (i > 0)
            {
                EXPECT_GE (button.getX() - overlay->getButton (i - 1)->getRight(), juce::roundToInt (10.0f * s)) << "gap before " << i;
            }
        }

        // Wrapped at the card's text width in the message font, the text fits the body unsqueezed.
        juce::AttributedString wrapped;
        wrapped.setText (text);
        wrapped.setFont (theme::sansFont (*overlay, 18.0f));
        wrapped.setWordWrap (juce::AttributedString::byWord);
        juce::TextLayout lines;
        // The lines are laid out at design size: the card's width is divided by the scale and
        // loses a margin of 24 on each side. Only the resulting height is scaled, to compare it
        // with the room on the window.
        lines.createLayout (wrapped, (float) card.getWidth() / s - 48.0f);
        const int titleHeight = juce::roundToInt (74.0f * s), rowHeight = juce::roundToInt (60.0f * s);
        // What is left for the text is the card less the title, the button row and one margin; at
        // 640 that is its height less 37, 30 and 12.
        EXPECT_LE (lines.getHeight() * s, (float) (card.getHeight() - titleHeight - rowHeight - pad));

        if (width == 1280)
            expectPicture (overlay->createComponentSnapshot (card.expanded (20)), "dialog-replace-progression.png");
        overlay->finish (-1);
        runPendingMessages();
    }
}

TEST_F (OpenDialog, ADialogWithoutNearOrButtonsStillBehaves)
{
    EXPECT_EQ (showContent (nullptr), nullptr);

    auto* bare = showContent (&editor, 300, 200, {});
    // Without buttons there is no row for them at the bottom: 74 for the title, then the content's
    // 200 and 24 of space around it.
    EXPECT_EQ (bare->getCardBounds().getHeight(), 74 + 224);
    EXPECT_TRUE (bare->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (results.reported.empty());
    bare->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (results.reported, std::vector<int> { -1 });
}

TEST_F (OpenDialog, TheCallbackReadsTheContentBeforeItIsDeleted)
{
    juce::String read;
    // Declared before the dialog opens because the callback refers to it; it is filled in before
    // the button is pressed.
    SafeOverlay overlay;
    auto content = std::make_unique<juce::Label> ("choice", "C major");
    content->setSize (200, 40);
    overlay = OstinelDialogOverlay::showContent (&editor, "Pick", std::move (content), cancelAndOk, [&] (int)
    {
        read = dynamic_cast<juce::Label*> (overlay->getContent())->getText();
    });

    overlay->pressButton (1);
    // No message has been run yet: the callback ran within pressButton, while the content still
    // existed.
    EXPECT_EQ (read, "C major");
}

TEST_F (OpenDialog, ACallbackThatClosesTheEditorsDialogsDoesNotCrash)
{
    const SafeOverlay overlay (OstinelDialogOverlay::showContent (&editor, "Quit", std::make_unique<juce::Component>(), cancelAndOk,
                                                                  [this] (int) { OstinelDialogOverlay::closeAll (editor); }));
    // closeAll deletes the overlay while its own pressButton is running, so nothing of the overlay
    // may be touched once the callback returns. The pointer is null at once, without a turn of the
    // loop.
    overlay->pressButton (1);
    EXPECT_EQ (overlay, nullptr);
    runPendingMessages();
}

//==============================================================================
TEST (DialogOwnership, ClosingOneEditorClosesItsDialogsOnlyAndReportsNothing)
{
    Results resultsA, resultsB;
    auto editorA = std::make_unique<TestEditor>();
    TestEditor editorB;
    juce::Component viewInA;
    editorA->addAndMakeVisible (viewInA);

    const SafeOverlay inA (OstinelDialogOverlay::showContent (&viewInA, "A", std::make_unique<juce::Component>(), cancelAndOk, resultsA.callback()));
    const SafeOverlay pressedInA (OstinelDialogOverlay::showContent (editorA.get(), "A2", std::make_unique<juce::Component>(), cancelAndOk, resultsA.callback()));
    const SafeOverlay inB (OstinelDialogOverlay::showContent (&editorB, "B", std::make_unique<juce::Component>(), cancelAndOk, resultsB.callback()));

    // The index 1 is reported here at once; the deletion is only posted, and is still waiting when
    // the editor goes.
    pressedInA->pressButton (1);   // pressed just before the editor closes
    // viewInA leaves first, but the dialog opened from it belongs to the editor and is closed with
    // it all the same.
    editorA->removeChildComponent (&viewInA);
    editorA.reset();               // its destructor calls closeAll for itself

    EXPECT_EQ (inA, nullptr);
    EXPECT_EQ (pressedInA, nullptr);
    EXPECT_NE (inB, nullptr);
    EXPECT_EQ (resultsA.reported, std::vector<int> { 1 });
    runPendingMessages();           // the pressed dialog's posted deletion finds nothing to delete
    EXPECT_NE (inB, nullptr);
    EXPECT_TRUE (resultsB.reported.empty());
}

// The standalone form: the editor inside the window's content, next to other parts of it.
struct StandaloneWindow : public ::testing::Test
{
    StandaloneWindow() : window ("Ostinel", juce::Colours::black, 0)
    {
        content.setSize (800, 520);
        content.addAndMakeVisible (editor);
        // The strip of 20 pixels above the editor stands for the rest of the window's content,
        // which a dialog must cover too.
        editor.setBounds (0, 20, 800, 500);
        window.setContentNonOwned (&content, true);
        window.addToDesktop (0);
        window.setVisible (true);
    }

    ~StandaloneWindow() override
    {
        // The window does not own content, so content is detached here, while both still exist.
        window.clearContentComponent();
    }

    TestEditor editor { theme::Mode::dark, 800, 500 };
    juce::Component content;
    juce::DocumentWindow window;
};

TEST_F (StandaloneWindow, ADialogCoversTheWholeContentButKeepsItsEditorsTheme)
{
    const SafeOverlay overlay (OstinelDialogOverlay::showContent (&editor, "Detect chords", std::make_unique<juce::Component>(),
                                                                  cancelAndOk, nullptr));
    ASSERT_NE (overlay, nullptr);
    EXPECT_EQ (overlay->getParentComponent(), &content);
    EXPECT_EQ (overlay->getBounds(), content.getLocalBounds());
    // The overlay is a child of content and not of the editor, so it cannot pick up the theme from
    // its parents and has to take it from the editor it was opened for.
    EXPECT_TRUE (theme::isDark (*overlay));
    EXPECT_TRUE (theme::isDark (*overlay->getContent()));

    const auto image = overlay->createComponentSnapshot (overlay->getCardBounds(), false);
    EXPECT_TRUE (coloursNear (image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2), juce::Colour (0xff282a34), 2));
}

TEST_F (StandaloneWindow, ADialogOpenedFromAnotherDialogBelongsToTheSameEditor)
{
    auto* first = OstinelDialogOverlay::showContent (&editor, "First", std::make_unique<juce::Component>(), cancelAndOk, nullptr);
    const SafeOverlay second (OstinelDialogOverlay::showContent (first->getContent(), "Second", std::make_unique<juce::Component>(),
                                                                 cancelAndOk, nullptr));
    // The owner is found through the first dialog, so closing the editor's dialogs takes the
    // second along. The one child left in content afterwards is the editor.
    EXPECT_EQ (second->getOwner(), &editor);

    OstinelDialogOverlay::closeAll (editor);
    EXPECT_EQ (second, nullptr);
    EXPECT_EQ (content.getNumChildComponents(), 1);
}

TEST (DialogDetaching, ADialogTakenOffItsWindowGoesUnlessItIsPutBack)
{
    TestEditor editor;
    Results results;
    const SafeOverlay gone (OstinelDialogOverlay::showContent (&editor, "A", std::make_unique<juce::Component>(), cancelAndOk, results.callback()));
    const SafeOverlay back (OstinelDialogOverlay::showContent (&editor, "B", std::make_unique<juce::Component>(), cancelAndOk, results.callback()));

    editor.removeChildComponent (gone);
    editor.removeChildComponent (back);
    // Leaving the window finishes a dialog, but its deletion waits for the loop. Adding it again
    // before the loop runs undoes the finish and keeps it alive; gone is not added again and is
    // deleted.
    EXPECT_TRUE (back->isFinished());
    editor.addAndMakeVisible (back);
    runPendingMessages();

    EXPECT_EQ (gone, nullptr);
    ASSERT_NE (back, nullptr);
    EXPECT_FALSE (back->isFinished());
    back->pressButton (0);
    // One result in all: being taken off the window was not reported for either dialog.
    EXPECT_EQ (results.reported, std::vector<int> { 0 });
}

} // namespace
