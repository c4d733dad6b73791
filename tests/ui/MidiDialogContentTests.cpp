/*
 * Drives the contents of the chord detection and melody harmonizing dialogs with hand-made mouse
 * events and typed text, then reads back their fields and the callbacks they fire. Note values and
 * precision segments are located through the layout functions, while other targets are fixed pixel
 * positions that must follow a change of layout. Callback arguments are gathered in vectors, so a
 * test can check how often a content reported as well as what it said last. The harmonizing tests
 * also play the part of the opener, which answers a preview request by calling setPreviewing on
 * the content.
 */
#include "UiTestSupport.h"

#include "../viewlogic/MidiImportTestSupport.h"

#include "ui/dialogs/DetectChordsContent.h"
#include "ui/dialogs/HarmonizeMelodyContent.h"
#include "ui/keychange/KeyChangePopup.h"

#include <gtest/gtest.h>

using namespace ostinel;
using namespace ostinel::testing;

namespace
{
    // Calls the handlers directly with a move and a release but no press, so a control has to act
    // on the release to be reached. The move comes first so that hover state belongs to the same
    // point.
    void clickAt (juce::Component& component, float x, float y)
    {
        component.mouseMove (mouseEventOn (component, { x, y }));
        component.mouseUp (mouseEventOn (component, { x, y }));
    }

    // A field typed into and left.
    void typeAndLeave (juce::TextEditor& field, const juce::String& text)
    {
        // The text changes without a notification, so whatever the field commits comes from the
        // onFocusLost call below and no real keyboard focus is needed.
        field.setText (text, juce::dontSendNotification);
        if (field.onFocusLost)
            field.onFocusLost();
    }

    struct DetectChordsClicks : ::testing::Test
    {
        DetectChordsClicks()
        {
            editor.addAndMakeVisible (content);
            content.onChordEstimateChanged = [this] (int estimate) { estimates.push_back (estimate); };
        }

        // Members are built in this order and destroyed in reverse: the editor has to outlive the
        // content it shows, and the file has to exist before the content reads it.
        TestEditor editor;
        // Eight bars of triads, one a bar.
        FixtureFile file { noteFile (triads ({ 60, 65, 67, 60, 62, 64, 65, 67 }, 0.0, 4.0)) };
        DetectChordsContent content { file.file(), KeyInfo ("C", "major"), 4, 4 };
        std::vector<int> estimates;
    };
}

TEST_F (DetectChordsClicks, ModeNoteValuesAndOffsetUpdateTheEstimate)
{
    const int w = content.getWidth();
    // Five pixels in from the box's top left corner lies inside the box and clear of its border.
    const auto box = [w] (int i) { const auto b = detectLayout::noteValueBox (i, w); return juce::Point<float> (b.x + 5.0f, b.y + 5.0f); };

    clickAt (content, 150.0f, 140.0f);   // "Fixed"
    EXPECT_FALSE (content.autoMode);
    // Eight bars of four beats are 32 beats; 8 chords means one every four beats before any note
    // value is clicked.
    EXPECT_EQ (estimates.back(), 8);

    clickAt (content, box (2).x, box (2).y);   // half notes
    EXPECT_FLOAT_EQ (content.harmonicRhythmBeats, 2.0f);
    // 32 beats at one chord per two beats.
    EXPECT_EQ (estimates.back(), 16);
    EXPECT_FLOAT_EQ (content.minimumNoteBeats, 0.5f) << "the Auto value stays";

    typeAndLeave (content.offsetEditor, "12.345");
    EXPECT_EQ (content.offsetEditor.getText(), "12.3");
    EXPECT_EQ (estimates.back(), 10);   // (32 - 12.3) / 2, rounded up
    typeAndLeave (content.offsetEditor, "1000");
    EXPECT_EQ (content.offsetEditor.getText(), "999");
    // An offset of 999 beats lies far past the 32 beats of the file, which leaves nothing to
    // detect.
    EXPECT_EQ (estimates.back(), 0);
    typeAndLeave (content.offsetEditor, "");
    EXPECT_EQ (content.offsetEditor.getText(), "0");

    clickAt (content, 20.0f, 140.0f);   // "Auto"
    EXPECT_EQ (estimates.back(), chordEstimateAuto);
    // Taken after the switch to Auto has reported, so one more callback from the second click
    // would show as a larger size.
    const auto count = estimates.size();
    clickAt (content, 20.0f, 140.0f);   // the current mode again: nothing
    EXPECT_EQ (estimates.size(), count);
}

TEST_F (DetectChordsClicks, FixedModeIgnoresMeterAndPrecisionButNotTheCheckBox)
{
    // Set directly rather than by a click, because only the reaction to the later clicks matters
    // here.
    content.autoMode = false;
    const int w = content.getWidth();
    const auto detailed = detectLayout::precisionSegment (2, w);

    clickAt (content, detailed.x + 5.0f, detailed.y + 5.0f);
    // The click was on segment 2, so a 1 here means that it was ignored, and -1 below that the
    // move did not highlight the segment either.
    EXPECT_EQ (content.precision, 1);
    EXPECT_EQ (content.hoveredPrecision, -1);

    clickAt (content, (float) w - 2.0f, 460.0f);   // far right of the check-box row
    EXPECT_TRUE (content.ignoreExtensions);

    // The same point now works, which shows that the mode and not a missed target held the first
    // click back.
    content.autoMode = true;
    clickAt (content, detailed.x + 5.0f, detailed.y + 5.0f);
    EXPECT_EQ (content.precision, 2);
    EXPECT_EQ (content.choices().precision, 2);
    EXPECT_EQ (content.choices().harmonicRhythmBeats, 0.0f) << "Auto asks for no fixed rhythm";
}

TEST_F (DetectChordsClicks, TempoChipCommitsItsWholeNumber)
{
    // Each row holds the typed text, the text shown after leaving the field and the tempo used:
    // 500 is pulled down to 300, 0 up to 20, and 97 is kept.
    for (const auto& [typed, shown, used] : { std::tuple<const char*, const char*, float> { "500", "300", 300.0f },
                                              { "0", "20", 20.0f },
                                              { "97", "97", 97.0f } })
    {
        typeAndLeave (content.tempoChip.editor, typed);
        EXPECT_EQ (content.tempoChip.editor.getText(), shown);
        EXPECT_FLOAT_EQ (content.getTempoBpm(), used);
    }
    // The field is emptied but not left, so nothing is committed. choices() then gives 120, not
    // the 97 committed last.
    content.tempoChip.editor.setText ("", juce::dontSendNotification);
    EXPECT_FLOAT_EQ (content.choices().tempoBpm, 120.0f);
}

TEST (DetectChordsRecord, TheReanalysisOpensWithTheLastRunsSettings)
{
    TestEditor editor;
    ImportedMidi record;
    record.notes = importedNotes (triads ({ 60, 65 }, 0.0, 4.0), 480);
    record.settings.ticksPerQuarterNote = 480;
    record.settings.endTick = 8 * 480;
    record.settings.key = KeyInfo ("D", "minor");
    record.settings.minimumNoteCells = 3;
    record.settings.precision = 2;
    record.settings.offsetBeats = 2.25f;
    record.settings.meterNumerator = 7;
    record.settings.meterDenominator = 8;

    DetectChordsContent content (record, 133.4f);
    EXPECT_TRUE (content.autoMode);
    // Three cells come back as 1.5 beats, so a cell is half a beat.
    EXPECT_FLOAT_EQ (content.minimumNoteBeats, 1.5f);
    EXPECT_EQ (content.precision, 2);
    EXPECT_EQ (content.meterNumerator, 7);
    // The field shows one decimal, so 2.25 appears as 2.3.
    EXPECT_EQ (content.offsetEditor.getText(), "2.3");
    EXPECT_EQ (content.tempoChip.editor.getText(), "133");
    EXPECT_FALSE (content.monophonic);
    EXPECT_EQ (content.key.getDisplayName(), KeyInfo ("D", "minor").getDisplayName());
}

//==============================================================================
TEST (HarmonizeMelodyClicks, TrimRowRhythmAndPreviewButton)
{
    TestEditor editor;
    // Two notes struck together, then a line: an overlap until trimmed.
    auto notes = block ({ 60, 64 }, 0.0, 4.0);
    append (notes, melodyLine ({ 67, 69, 71 }, 4.0, 4.0));
    const FixtureFile file { noteFile (notes) };

    HarmonizeMelodyContent content (file.file(), KeyInfo ("C", "major"), 4, 4, true);
    editor.addAndMakeVisible (content);
    std::vector<int> counts;
    std::vector<bool> toggles;
    content.onChordCountChanged = [&counts] (int n) { counts.push_back (n); };
    // Answers as an opener does: the request is noted and the new state is set back on the
    // content, which is what makes the next click a stop.
    content.onPreviewToggled = [&toggles, &content] (bool on) { toggles.push_back (on); content.setPreviewing (on); };
    // Reports playback as running throughout, so that the content's own poll does not end the
    // preview in the middle of the test.
    content.isPreviewPlaying = [] { return true; };
    content.refresh();

    EXPECT_TRUE (content.overlapFound);
    // The struck pair fills the first four beats and the three single notes four each, so 16 beats
    // give four chords.
    EXPECT_EQ (counts.back(), 4);
    clickAt (content, 18.0f, 308.0f);   // the preview button is unusable
    EXPECT_TRUE (toggles.empty());

    clickAt (content, 200.0f, 267.0f);  // beyond the trim label: not the row
    EXPECT_FALSE (content.trimOverlaps);
    clickAt (content, 30.0f, 267.0f);
    EXPECT_TRUE (content.trimOverlaps);
    // With the overlap trimmed away the preview button becomes usable, so the same click as before
    // now gets through.
    EXPECT_FALSE (content.overlapFound);

    clickAt (content, 18.0f, 308.0f);
    EXPECT_EQ (toggles, (std::vector<bool> { true }));
    EXPECT_TRUE (content.previewing);

    // A narrower rhythm while previewing restarts the preview.
    const auto half = harmonizeLayout::noteValueBox (2, content.getWidth());
    clickAt (content, half.x + 5.0f, half.y + 5.0f);
    EXPECT_EQ (counts.back(), 8);
    // The restart is a second request to play, with no stop in between.
    EXPECT_EQ (toggles, (std::vector<bool> { true, true }));

    clickAt (content, 18.0f, 308.0f);
    EXPECT_EQ (toggles.back(), false);
    EXPECT_FALSE (content.previewing);
}

TEST (HarmonizeMelodyClicks, DestroyedWhilePreviewingItAsksOnlyForTheStop)
{
    const FixtureFile file { noteFile (melodyLine ({ 67, 69 }, 0.0, 4.0)) };
    auto content = std::make_unique<HarmonizeMelodyContent> (file.file(), KeyInfo ("C", "major"), 4, 4, true);
    juce::Component::SafePointer<HarmonizeMelodyContent> safe (content.get());

    std::vector<bool> toggles;
    bool closingSeen = false;
    content->onPreviewToggled = [&] (bool on)
    {
        toggles.push_back (on);
        // The content's own destructor runs before that of its Component base, which clears such
        // pointers. A request sent from there still finds the pointer set, with isClosing() true.
        closingSeen = safe != nullptr && safe->isClosing();
    };
    // Called on the content directly, this records no request, so the single false below stems
    // from the destruction.
    content->setPreviewing (true);
    content.reset();

    EXPECT_EQ (toggles, (std::vector<bool> { false }));
    EXPECT_TRUE (closingSeen) << "the opener can tell the content is going and leave it alone";
}

TEST (HarmonizeMelodyClicks, ThePollStopsThePreviewWhenPlaybackEnded)
{
    const FixtureFile file { noteFile (melodyLine ({ 67, 69 }, 0.0, 4.0)) };
    HarmonizeMelodyContent content (file.file(), KeyInfo ("C", "major"), 4, 4, true);
    bool playing = true;
    std::vector<bool> toggles;
    content.isPreviewPlaying = [&playing] { return playing; };
    content.onPreviewToggled = [&] (bool on) { toggles.push_back (on); content.setPreviewing (on); };
    content.setPreviewing (true);

    runPendingMessages (120);
    EXPECT_TRUE (toggles.empty());
    playing = false;
    // Long enough for the poll to notice that playback has ended. Setting the state back in the
    // callback keeps it from asking a second time.
    runPendingMessages (200);
    EXPECT_EQ (toggles, (std::vector<bool> { false }));
    EXPECT_FALSE (content.previewing);
}

namespace
{
    // Searches depth first, starting with root itself, and returns the first popup met or null
    // when there is none.
    KeyChangePopup* findKeyPopup (juce::Component& root)
    {
        if (auto* popup = dynamic_cast<KeyChangePopup*> (&root))
            return popup;
        for (auto* child : root.getChildren())
            if (auto* found = findKeyPopup (*child))
                return found;
        return nullptr;
    }
}

TEST_F (DetectChordsClicks, TheKeyFieldOpensTheKeyPopupWhoseChoiceAndResetReachTheField)
{
    clickAt (content, 100.0f, 18.0f);
    runPendingMessages (50);

    // The search starts at the editor, so the popup is found wherever below it the content has
    // placed it.
    auto* popup = findKeyPopup (editor);
    ASSERT_NE (popup, nullptr);
    popup->onKeyChosen (KeyInfo ("F#", "minor"));
    EXPECT_EQ (content.key.getDisplayName(), KeyInfo ("F#", "minor").getDisplayName());
    // Reset goes back to C major, the key the content was opened with, and not to the F# minor
    // just chosen.
    popup->onReset();
    EXPECT_EQ (content.key.getDisplayName(), KeyInfo ("C", "major").getDisplayName());
    EXPECT_EQ (content.choices().key.getDisplayName(), KeyInfo ("C", "major").getDisplayName());
}
