/*
 * Renders the import dialogs and the capture overlay into images and hands them to expectPicture
 * under names that carry the theme. Each test runs once in light and once in dark, the parameter
 * setting both the editor's theme and the file suffix. A dialog test prepares its content, checks
 * the state the picture depends on and then passes the content to showAndSnap, which opens the
 * card and takes the snapshot. Content must be fully set up before that call, since ownership
 * moves into the overlay.
 */
#include "UiTestSupport.h"

#include "../viewlogic/MidiImportTestSupport.h"

#include "ui/dialogs/DetectChordsContent.h"
#include "ui/dialogs/HarmonizeMelodyContent.h"
#include "ui/editor/CaptureOverlay.h"
#include "ui/look/OstinelDialogOverlay.h"
#include "ui/look/Theme.h"

#include <gtest/gtest.h>

using namespace ostinel;
using namespace ostinel::testing;

namespace
{
    struct MidiDialogPictures : ::testing::TestWithParam<theme::Mode>
    {
        // Keeps the pictures of the two runs apart, as in "detect-chords-auto-dark.png".
        juce::String modeName() const { return theme::isDark (GetParam()) ? "dark" : "light"; }

        // The dialog with its card, as the window shows it.
        juce::Image showAndSnap (std::unique_ptr<juce::Component> content, const juce::String& title,
                                 std::vector<DialogButtonSpec> buttons, const juce::String& fileName)
        {
            auto* overlay = OstinelDialogOverlay::showContent (&editor, title, std::move (content), std::move (buttons), nullptr);
            EXPECT_NE (overlay, nullptr);
            // Lets the messages posted by opening the card run, so that the snapshot shows it
            // settled.
            runPendingMessages (20);
            // The scale of 1 makes one image pixel equal one editor unit, so a caller can look up
            // pixels with editor coordinates.
            const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
            expectPicture (image, fileName + "-" + modeName() + ".png");
            return image;
        }

        TestEditor editor { GetParam(), 1280, 860 };
        FixtureFile chords { noteFile (triads ({ 60, 65, 67, 60, 62, 64 }, 0.0, 4.0), 480, 0.0, 97.0, 6, 8) };
        FixtureFile melody { noteFile (melodyLine ({ 67, 69, -1, 72 }, 0.0, 4.0)) };
        // These notes are on channel 10, which General MIDI keeps for percussion, so the contents
        // find nothing with a pitch to work on.
        FixtureFile drumsAlone { noteFile ({ { 36, 0, 0.5, 110, 10 }, { 38, 1, 1.5, 110, 10 }, { 36, 2, 2.5, 110, 10 } }) };
    };
}

TEST_P (MidiDialogPictures, DetectChordsInFixedModeWithItsEstimate)
{
    auto content = std::make_unique<DetectChordsContent> (chords.file(), KeyInfo ("Bb", "major", 1.0), 4, 4);
    // Taken before the unique_ptr is moved away. The content lives on in the overlay, so the
    // reference still serves for the pixel check after the snapshot.
    auto& detect = *content;
    detect.autoMode = false;
    detect.harmonicRhythmBeats = 3.0f;
    detect.ignoreExtensions = true;
    // Fields set from outside do not go through the click handlers, so the estimate has to be
    // worked out again by hand.
    detect.updateChordEstimate();
    // The content was given 4/4, but the file states 6/8 and the file wins.
    EXPECT_EQ (detect.meterNumerator, 6);
    EXPECT_EQ (detect.meterDenominator, 8);

    const auto image = showAndSnap (std::move (content), "Detect Chords", { { "Cancel" }, { "Detect", true } }, "detect-chords-fixed");

    // The selected note value (dotted half, box 1) is filled with the accent.
    const auto box = detectLayout::noteValueBox (1, detect.getWidth());
    // The box is in the content's coordinates and the image covers the whole editor, so the point
    // has to be converted first.
    const auto at = editor.getLocalPoint (&detect, juce::Point<int> (box.x + 4, box.y + 4));
    EXPECT_TRUE (coloursNear (image.getPixelAt (at.x, at.y), theme::accent (GetParam()), 12))
        << image.getPixelAt (at.x, at.y).toDisplayString (false);
}

TEST_P (MidiDialogPictures, DetectChordsInAutoModeOfAMelodyLineWithoutAWarning)
{
    auto content = std::make_unique<DetectChordsContent> (melody.file(), KeyInfo ("A", "minor", 1.0), 4, 4);
    content->silenceTrimmed = false;
    content->updateChordEstimate();
    EXPECT_TRUE (content->monophonic);
    EXPECT_EQ (content->chordEstimate, chordEstimateAuto);
    showAndSnap (std::move (content), "Detect Chords", { { "Cancel" }, { "Detect", true } }, "detect-chords-auto");
}

TEST_P (MidiDialogPictures, DetectChordsInAutoModeSaysWhereTheChordLimitEndsALongSong)
{
    std::vector<BeatNote> notes;
    // C and F triads take turns so that neighbouring bars differ and each bar brings a new chord,
    // 64 in all.
    for (int bar = 0; bar < 64; ++bar)
        append (notes, triads ({ bar % 2 == 0 ? 60 : 65 }, bar * 4.0, 4.0));
    const FixtureFile song { noteFile (notes) };
    auto content = std::make_unique<DetectChordsContent> (song.file(), KeyInfo ("C", "major", 1.0), 4, 4);
    content->updateChordEstimate();
    // Has to be fatal, since the next line reads through the optional.
    ASSERT_TRUE (content->stoppedAtLimit.has_value());
    // With a chord in each bar the limit is met at bar 61, before the song's 64 bars are over.
    EXPECT_EQ (content->stoppedAtLimit->bar, 61);
    showAndSnap (std::move (content), "Detect Chords", { { "Cancel" }, { "Detect", true } }, "detect-chords-limit");
}

TEST_P (MidiDialogPictures, DetectChordsOfDrumsAloneSaysNoNotesCouldBeRead)
{
    auto detect = std::make_unique<DetectChordsContent> (drumsAlone.file(), KeyInfo ("C", "major", 1.0), 4, 4);
    detect->updateChordEstimate();
    // With no notes read, no two sound together, so an empty file counts as monophonic.
    EXPECT_TRUE (detect->monophonic);
    showAndSnap (std::move (detect), "Detect Chords", { { "Cancel" }, { "Detect", true } }, "detect-chords-no-notes");
}

TEST_P (MidiDialogPictures, HarmonizeMelodyOfDrumsAloneSaysNoNotesCouldBeRead)
{
    auto harmonize = std::make_unique<HarmonizeMelodyContent> (drumsAlone.file(), KeyInfo ("C", "major", 1.0), 4, 4, true);
    harmonize->refresh();
    EXPECT_EQ (harmonize->chordCount, 0);
    EXPECT_FALSE (harmonize->canPreview());
    showAndSnap (std::move (harmonize), "Harmonize Melody", { { "Cancel" }, { "Harmonize", false, true } }, "harmonize-melody-no-notes");
}

TEST_P (MidiDialogPictures, HarmonizeMelodyWithItsCount)
{
    auto content = std::make_unique<HarmonizeMelodyContent> (melody.file(), KeyInfo ("G", "major", 1.0), 4, 4, true);
    content->refresh();
    // The four entries of the line take four beats each, the -1 among them, so 16 beats give four
    // chords.
    EXPECT_EQ (content->chordCount, 4);
    EXPECT_TRUE (content->canPreview());
    showAndSnap (std::move (content), "Harmonize Melody", { { "Cancel" }, { "Harmonize", false, true } }, "harmonize-melody");
}

TEST_P (MidiDialogPictures, HarmonizeMelodyWarnsOfOverlaps)
{
    auto content = std::make_unique<HarmonizeMelodyContent> (chords.file(), KeyInfo ("G", "major", 1.0), 4, 4, true);
    // Previewing is on before the notes are examined, so this also covers an overlap found while a
    // preview is meant to be running.
    content->setPreviewing (true);
    content->refresh();
    EXPECT_TRUE (content->overlapFound);
    EXPECT_FALSE (content->canPreview());
    showAndSnap (std::move (content), "Harmonize Melody", { { "Cancel" }, { "Harmonize", false, true } }, "harmonize-melody-overlap");
}

TEST_P (MidiDialogPictures, CaptureOverlayCountingIn)
{
    auto overlay = std::make_unique<CaptureOverlay>();
    overlay->setBounds (editor.getLocalBounds());
    editor.addAndMakeVisible (*overlay);

    // Five beats felt as 3 + 2; count tells how many of the four group slots are in use.
    TimeSigGrouping twoThree;
    twoThree.count = 2;
    twoThree.groups = { 3, 2, 0, 0 };
    overlay->startBeatDisplay (120.0, 5, 4, twoThree);
    overlay->setStatusText (juce::String::fromUTF8 ("Count-in \xe2\x80\x94 start playing on the next bar"));
    // The text passed here waits until the count is over and then replaces the status set above.
    overlay->startCountIn (5, capturingStatusText());
    const auto counting = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    expectPicture (counting, "capture-overlay-count-in-" + modeName() + ".png");

    // Past the count-in: the status again, no number.
    for (int beat = 1; beat <= 5; ++beat)
        overlay->tickAt (juce::Time::getMillisecondCounterHiRes() + beat * 600.0);
    // At 120 bpm a beat lasts 500 ms, so steps of 600 ms each pass at least one more beat, and
    // five of them use up the count of five. The times are handed in, so the test does not have to
    // wait.
    EXPECT_EQ (overlay->getModel().getCountInNumber(), 0);
    EXPECT_EQ (overlay->getModel().getStatusText(), capturingStatusText());
    expectPicture (editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f), "capture-overlay-capturing-" + modeName() + ".png");

    // The stop button takes the editor's theme once it is shown there.
    EXPECT_EQ (overlay->getStopButton().findColour (juce::TextButton::buttonColourId),
               juce::Colour (theme::isDark (GetParam()) ? 0xff92f271 : 0xff5b3b99));

    int stops = 0;
    overlay->onStop = [&stops] { ++stops; };
    // triggerClick posts the click as a message, so onStop runs only once the messages below are
    // pumped.
    overlay->getStopButton().triggerClick();
    runPendingMessages (20);
    EXPECT_EQ (stops, 1);
    // The test owns the overlay and the editor merely shows it, so it is taken out before its
    // pointer goes.
    editor.removeChildComponent (overlay.get());
}

// Names the runs "light" and "dark" in the test output instead of numbering them.
INSTANTIATE_TEST_SUITE_P (BothThemes, MidiDialogPictures, ::testing::Values (theme::Mode::light, theme::Mode::dark),
                          [] (const auto& info) { return theme::isDark (info.param) ? "dark" : "light"; });
