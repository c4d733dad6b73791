// Pictures of the progression view to look at: its header and strip in the three card
// views, in both themes (tests/output/progression-view-*.png), and the voicing options
// dialog.

#include "ProgressionViewTestSupport.h"

#include "ui/progression/VoicingOptionsContent.h"

namespace
{

using namespace ostinel;
using namespace ostinel::testing;

// Puts a view or a dialog into a set state inside a fresh ViewHarness, renders it and hands the
// image to expectPicture under a name made from the state and the theme. One test sends the same
// eight chords through the three card views; the other opens the dialog with and without pattern
// mode. Model edits and clicks reach the components through broadcasts and the message loop, so
// settle() and runPendingMessages() have to come before the render.
const char* themeName (theme::Mode mode) { return theme::isDark (mode) ? "dark" : "light"; }

// The melody note on the first chord is what makes the melody chip visible, as the test below
// expects. The chord with patternSlot 1 relies on the recorded slots of the bank that the test
// supplies.
std::vector<Chord> ballad()
{
    auto one = chordNamed ("C", "maj7");
    one.melodyNote = "E5";
    auto two = chordNamed ("A", "min7");
    auto three = chordNamed ("D", "min7");
    auto four = chordNamed ("G", "7");
    four.extensions = { "13" };
    // Set by hand together with the extension, as chordNamed() was told only of a plain 7.
    four.display = "G13";
    auto five = chordNamed ("E", "min7");
    five.patternSlot = 1;
    auto six = chordNamed ("A", "7");
    return { one, two, three, four, five, six, chordNamed ("D", "maj7"), chordNamed ("B", "min7") };
}

TEST (ProgressionViewSnapshots, EveryCardViewInBothThemes)
{
    const char* viewNames[] = { "symbols", "notation", "guitar" };
    for (const auto mode : { theme::Mode::dark, theme::Mode::light })
    {
        for (int displayMode = 0; displayMode < 3; ++displayMode)
        {
            // Notation and guitar cards are taller than symbol cards, so those views get 290
            // pixels instead of 236.
            ViewHarness harness (mode, 1100, 800, displayMode == 0 ? 236 : 290);
            PatternBank bank;
            bank.slots[0] = recordedPattern();
            bank.slots[1] = recordedPattern();
            harness.view->getPatternBank = [&bank] { return &bank; };
            harness.state.meterNum = 4;
            harness.state.meterDen = 4;
            harness.state.voiceLeading = displayMode == 1;
            harness.state.dupBass = displayMode == 2;
            harness.setChords (ballad());
            // The change is tied to a chord's id, so it is read from the model after setChords()
            // has stored the chords.
            harness.state.setKeyChange (harness.state.chords[3].id.toString(), KeyInfo ("D", "major"));
            harness.state.setPlayingChordIndex (1);
            harness.settle();
            // Symbols is the starting view and has no button: displayMode 1 clicks button 0
            // (notation), 2 clicks button 1 (guitar).
            if (displayMode > 0)
                ViewHarness::click (harness.view->getViewButton (displayMode - 1));
            runPendingMessages (60);

            auto& view = *harness.view;
            EXPECT_TRUE (view.getMelodyChip().isVisible());
            EXPECT_EQ (view.getFitPositionsButton().isVisible(), displayMode == 2);

            const auto image = view.createComponentSnapshot (view.getLocalBounds(), false);
            // Checks the background apart from the reference, so a wrongly themed picture fails
            // even if it was accepted.
            EXPECT_TRUE (coloursNear (image.getPixelAt (4, 4), theme::background (view)));
            expectPicture (image, juce::String ("progression-view-") + viewNames[displayMode] + "-" + themeName (mode) + ".png");
        }
    }
}

TEST (ProgressionViewSnapshots, TheVoicingOptionsDialogInBothThemes)
{
    for (const auto mode : { theme::Mode::dark, theme::Mode::light })
    {
        for (const bool patternMode : { false, true })
        {
            ViewHarness harness (mode, 1280, 800);
            harness.state.dupBass = true;
            harness.state.holdCommon = true;
            harness.state.maxHoldBars = 2;
            showVoicingOptionsDialog (&harness.editor, harness.state, patternMode);
            auto* overlay = harness.openDialog();
            ASSERT_NE (overlay, nullptr);
            runPendingMessages (30);

            const auto card = overlay->getCardBounds();
            // The crop takes 12 pixels around the card, so its edge is part of the picture.
            const auto image = harness.editor.createComponentSnapshot (card.expanded (12), false);
            expectPicture (image, juce::String ("voicing-options-") + (patternMode ? "pattern-" : "") + themeName (mode) + ".png");
        }
    }
}

} // namespace
