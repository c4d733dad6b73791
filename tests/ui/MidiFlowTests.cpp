#include "EditorTestSupport.h"

#include "../viewlogic/MidiImportTestSupport.h"

#include "platform/PlatformPaths.h"
#include "ui/dialogs/DetectChordsContent.h"
#include "ui/dialogs/HarmonizeMelodyContent.h"
#include "ui/editor/CaptureOverlay.h"

#include <gtest/gtest.h>

using namespace ostinel;
using namespace ostinel::testing;

namespace
{
    // The editor over a processor, driven through its dialogs as the user answers them.
    class MidiFlow : public EditorTest
    {
    protected:
        void SetUp() override
        {
            EditorTest::SetUp();
            editor = openEditor (*rig);
            editor->setSize (1280, 860);
        }

        void TearDown() override
        {
            editor.reset();
            runPendingMessages (20);
            EditorTest::TearDown();
        }

        // The open dialog of that title, or null.
        OstinelDialogOverlay* dialog (const juce::String& title)
        {
            for (auto* child : editor->getChildren())
                if (auto* overlay = dynamic_cast<OstinelDialogOverlay*> (child))
                    if (overlay->getTitleText() == title && ! overlay->isFinished())
                        return overlay;
            return nullptr;
        }

        // Presses button of the dialog of that title, then lets the posted steps run.
        void answer (const juce::String& title, int button)
        {
            auto* overlay = dialog (title);
            ASSERT_NE (overlay, nullptr) << title;
            overlay->pressButton (button);
            runPendingMessages (30);
        }

        bool buttonEnabled (const juce::String& title, int button)
        {
            auto* overlay = dialog (title);
            return overlay != nullptr && overlay->getButton (button) != nullptr && overlay->getButton (button)->isEnabled();
        }

        // The status the model posted, whether or not the toast has taken it yet.
        juce::String status()
        {
            const auto& posted = rig->appState.statusText;
            return posted.isNotEmpty() ? posted : editor->getToast().getText();
        }

        template <typename Content>
        Content* content (const juce::String& title)
        {
            auto* overlay = dialog (title);
            return overlay != nullptr ? dynamic_cast<Content*> (overlay->getContent()) : nullptr;
        }

        // The detect-chords dialog of file open, set to one chord per bar.
        DetectChordsContent* openDetectDialog (const juce::File& file)
        {
            editor->promptProcessImportedMidi (file);
            runPendingMessages (30);
            answer ("Import MIDI", 1);
            auto* detect = content<DetectChordsContent> ("Detect Chords");
            if (detect != nullptr)
            {
                detect->autoMode = false;
                detect->harmonicRhythmBeats = 4.0f;
                detect->updateChordEstimate();
            }
            return detect;
        }

        void startWith (std::initializer_list<const char*> chordRoots)
        {
            auto& state = rig->appState;
            std::vector<Chord> chords;
            for (const auto* root : chordRoots)
                chords.push_back (Chord (root, "major"));
            state.replaceProgression (chords);
            state.keyOverride = KeyInfo ("E", "major", 1.0);
            rig.setParameter ("tempo", 96.0f);
            runPendingMessages (20);
        }

        ProcessorRig rig { juce::AudioProcessor::wrapperType_Standalone };
        std::unique_ptr<OstinelAudioProcessorEditor> editor;

        // C, F, G and C, a bar each, at 97 bpm.
        FixtureFile fourChords { noteFile (triads ({ 60, 65, 67, 60 }, 0.0, 4.0), 480, 0.0, 97.0) };
    };
}

TEST_F (MidiFlow, ADroppedFileBecomesChordsInAnEmptyProgressionAndUndoTakesThemBack)
{
    rig->appState.replaceProgression ({});
    auto* detect = openDetectDialog (fourChords.file());
    ASSERT_NE (detect, nullptr);
    EXPECT_EQ (detect->chordEstimate, 4);
    EXPECT_EQ (detect->tempoChip.editor.getText(), "97");
    EXPECT_TRUE (buttonEnabled ("Detect Chords", 1));

    answer ("Detect Chords", 1);   // no replace prompt for an empty progression
    EXPECT_EQ (dialog ("Replace Progression"), nullptr);
    EXPECT_EQ (roots (rig->appState.chords), juce::StringArray ({ "C", "F", "G", "C" }));
    EXPECT_EQ (status(), "Chords detected");
    EXPECT_NEAR (rig.parameter ("tempo"), 97.0f, 0.01f);
    EXPECT_TRUE (rig->importedMidi.isAvailable (rig->appState.chords));

    rig->appState.undo();
    EXPECT_TRUE (rig->appState.chords.empty());
}

TEST_F (MidiFlow, EachAnswerOfTheReplacePromptAndItsUndo)
{
    struct Case { int button; juce::StringArray after; };
    const Case cases[] = {
        { 0, { "D", "A" } },                          // Cancel
        { 1, { "D", "A", "C", "F", "G", "C" } },      // Add
        { 2, { "C", "F", "G", "C" } },                // Overwrite
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.button);
        startWith ({ "D", "A" });
        ASSERT_NE (openDetectDialog (fourChords.file()), nullptr);
        answer ("Detect Chords", 1);
        answer ("Replace Progression", c.button);
        EXPECT_EQ (roots (rig->appState.chords), c.after);

        if (c.button != 0)
        {
            EXPECT_EQ (rig->appState.keyOverride->getDisplayName(), rig->appState.getEffectiveKey().getDisplayName());
            rig->appState.undo();
        }
        EXPECT_EQ (roots (rig->appState.chords), juce::StringArray ({ "D", "A" }));
        EXPECT_EQ (rig->appState.keyOverride->getDisplayName(), KeyInfo ("E", "major").getDisplayName());
    }
}

TEST_F (MidiFlow, CancellingAnyStepChangesNothing)
{
    startWith ({ "D", "A" });
    const float tempo = rig.parameter ("tempo");

    editor->promptProcessImportedMidi (fourChords.file());
    runPendingMessages (30);
    answer ("Import MIDI", 2);
    EXPECT_EQ (dialog ("Detect Chords"), nullptr);

    ASSERT_NE (openDetectDialog (fourChords.file()), nullptr);
    answer ("Detect Chords", 0);

    EXPECT_EQ (roots (rig->appState.chords), juce::StringArray ({ "D", "A" }));
    EXPECT_FLOAT_EQ (rig.parameter ("tempo"), tempo);
    EXPECT_EQ (rig->appState.keyOverride->getDisplayName(), KeyInfo ("E", "major").getDisplayName());
}

TEST_F (MidiFlow, AnUnreadableOrMonophonicFileCannotBeDetected)
{
    const FixtureFile garbage { Bytes { 'M', 'T', 'h', 'd', 0, 0 } };
    const FixtureFile melody { noteFile (melodyLine ({ 60, 62, 64, 65 }, 0.0, 1.0)) };

    for (const auto* file : { &garbage.file(), &melody.file() })
    {
        startWith ({ "D", "A" });
        const float tempo = rig.parameter ("tempo");
        auto* detect = openDetectDialog (*file);
        ASSERT_NE (detect, nullptr);
        EXPECT_TRUE (detect->monophonic);
        EXPECT_FALSE (buttonEnabled ("Detect Chords", 1));

        dialog ("Detect Chords")->pressButton (1);   // disabled: nothing
        runPendingMessages (30);
        ASSERT_NE (dialog ("Detect Chords"), nullptr);
        answer ("Detect Chords", 0);

        EXPECT_EQ (roots (rig->appState.chords), juce::StringArray ({ "D", "A" }));
        EXPECT_FLOAT_EQ (rig.parameter ("tempo"), tempo);
        EXPECT_EQ (rig->appState.keyOverride->getDisplayName(), KeyInfo ("E", "major").getDisplayName());
    }
}

TEST_F (MidiFlow, ReanalysisReplacesTheDetectedChordsFromTheirAnchor)
{
    startWith ({ "D", "A" });
    ASSERT_NE (openDetectDialog (fourChords.file()), nullptr);
    answer ("Detect Chords", 1);
    answer ("Replace Progression", 1);
    ASSERT_EQ (rig->appState.chords.size(), 6u);

    editor->showReanalyzeMidiDialog();
    auto* again = content<DetectChordsContent> ("Re-analyze MIDI");
    ASSERT_NE (again, nullptr);
    EXPECT_FALSE (again->autoMode);   // the settings of the last run
    EXPECT_EQ (again->chordEstimate, 4);
    again->harmonicRhythmBeats = 2.0f;
    again->updateChordEstimate();
    EXPECT_EQ (again->chordEstimate, 8);
    answer ("Re-analyze MIDI", 1);

    EXPECT_EQ (rig->appState.chords.size(), 10u);
    EXPECT_EQ (roots (rig->appState.chords)[1], "A");

    // Its anchor gone, the command does nothing.
    rig->appState.chords.erase (rig->appState.chords.begin() + 2);
    editor->showReanalyzeMidiDialog();
    EXPECT_EQ (dialog ("Re-analyze MIDI"), nullptr);
}

TEST_F (MidiFlow, AMelodyIsHarmonizedAsAppendOverwriteOrLayerWithItsUndo)
{
    // Four bars, a note each.
    const FixtureFile melody { noteFile (melodyLine ({ 67, 69, 71, 72 }, 0.0, 4.0), 480, 0.0, 90.0) };

    struct Case { int button; size_t chords; bool keepsFirst; const char* status; };
    const Case cases[] = {
        { 1, 6, true, "4 chords added" },
        { 2, 4, false, "Melody imported" },
        { 3, 4, true, "Melody layered (2 rest cells added)" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.button);
        startWith ({ "D", "A" });
        editor->promptProcessImportedMidi (melody.file());
        runPendingMessages (30);
        answer ("Import MIDI", 0);

        auto* harmonize = content<HarmonizeMelodyContent> ("Harmonize Melody");
        ASSERT_NE (harmonize, nullptr);
        EXPECT_EQ (harmonize->chordCount, 4);
        EXPECT_TRUE (buttonEnabled ("Harmonize Melody", 1));
        answer ("Harmonize Melody", 1);
        answer ("Replace Progression", c.button);

        auto& chords = rig->appState.chords;
        ASSERT_EQ (chords.size(), c.chords);
        EXPECT_EQ (chords.front().root == "D", c.keepsFirst);
        EXPECT_EQ (status(), c.status);
        if (c.button != 3)
        {
            EXPECT_EQ (chords.back().melodyNote, "C");
        }
        EXPECT_NEAR (rig.parameter ("tempo"), c.button == 3 ? 96.0f : 90.0f, 0.01f) << "Layer keeps the tempo";

        rig->appState.undo();
        EXPECT_EQ (roots (rig->appState.chords), juce::StringArray ({ "D", "A" }));
    }
}

TEST_F (MidiFlow, ClosingTheHarmonizeDialogStopsItsPreviewAndClick)
{
    const FixtureFile melody { noteFile (melodyLine ({ 67, 69 }, 0.0, 4.0)) };
    rig->appState.replaceProgression ({});
    editor->promptProcessImportedMidi (melody.file());
    runPendingMessages (30);
    answer ("Import MIDI", 0);

    auto* harmonize = content<HarmonizeMelodyContent> ("Harmonize Melody");
    ASSERT_NE (harmonize, nullptr);
    editor->toggleMelodyPreview (true);
    rig.block();
    EXPECT_TRUE (harmonize->previewing);
    EXPECT_TRUE (rig->isPreviewPlaying());

    answer ("Harmonize Melody", 0);
    runPendingMessages (30);
    rig.block();
    EXPECT_FALSE (rig->isPreviewPlaying());
    EXPECT_EQ (dialog ("Harmonize Melody"), nullptr);
    EXPECT_TRUE (rig->appState.chords.empty());
}

//==============================================================================
TEST_F (MidiFlow, ACaptureCountsInAndHandsItsFileToThePromptThenDeletesIt)
{
    rig->appState.setMeter (3, 4);
    rig->appState.setKeyboardTriggerEnabled (true);
    rig.setParameter ("tempo", 120.0f);

    editor->startCountInCapture();
    auto* overlay = editor->getCaptureOverlay();
    ASSERT_NE (overlay, nullptr);
    EXPECT_EQ (overlay->getModel().getCountInNumber(), 3);
    EXPECT_EQ (overlay->getModel().getBeatsPerBar(), 3);
    EXPECT_FALSE (rig->appState.keyboardTriggerEnabled);
    editor->startCountInCapture();
    EXPECT_EQ (editor->getCaptureOverlay(), overlay) << "a second capture does nothing";

    // One second of silence, then a note held for half a second.
    rig.run (1.0);
    rig.block ({ juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100) });
    rig.run (0.5);
    rig.block ({ juce::MidiMessage::noteOff (1, 64) });

    editor->finishMidiCapture();
    EXPECT_EQ (editor->getCaptureOverlay(), nullptr);
    EXPECT_TRUE (rig->appState.keyboardTriggerEnabled);
    EXPECT_FALSE (rig->isCapturing());
    runPendingMessages (30);

    ASSERT_NE (dialog ("Import MIDI"), nullptr);
    const auto captured = platform::getTempFolder().findChildFiles (juce::File::findFiles, false, "ostinel_captured_*.mid");
    ASSERT_EQ (captured.size(), 1);
    const auto read = readMidiFileNotes (captured[0]);
    EXPECT_EQ (read.ticksPerQuarterNote, 480);
    EXPECT_NEAR (read.tempoBpm, 120.0f, 0.01f);
    ASSERT_EQ (read.notes.size(), 1u);
    EXPECT_NEAR (read.notes[0].startTick, 0.0, 1.0);     // trimmed to the first note
    EXPECT_NEAR (read.notes[0].endTick, 480.0, 30.0);    // half a second at 120

    answer ("Import MIDI", 2);
    EXPECT_FALSE (captured[0].existsAsFile()) << "cancelled: the capture is gone";
}

TEST_F (MidiFlow, ACaptureWithoutANoteOnOpensNoPrompt)
{
    // Without a meter the click and the dots count single beats; the count-in still counts 4.
    rig->appState.setMeter (0, 0);
    editor->startCountInCapture();
    ASSERT_NE (editor->getCaptureOverlay(), nullptr);
    EXPECT_EQ (editor->getCaptureOverlay()->getModel().getBeatsPerBar(), 1);
    EXPECT_EQ (editor->getCaptureOverlay()->getModel().getCountInNumber(), 4);

    rig.block ({ juce::MidiMessage::controllerEvent (1, 64, 127) });
    editor->finishMidiCapture();
    runPendingMessages (30);

    EXPECT_EQ (editor->getCaptureOverlay(), nullptr);
    EXPECT_EQ (status(), "No MIDI captured");
    EXPECT_EQ (dialog ("Import MIDI"), nullptr);
    EXPECT_TRUE (platform::getTempFolder().findChildFiles (juce::File::findFiles, false, "ostinel_captured_*").isEmpty());
}

TEST_F (MidiFlow, ACaptureThatCannotBeWrittenOpensNoPrompt)
{
    editor->startCountInCapture();
    rig.block ({ juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100) });
    rig.block ({ juce::MidiMessage::noteOff (1, 64) });

    const auto cache = juce::SystemStats::getEnvironmentVariable ("XDG_CACHE_HOME", {});
    const juce::TemporaryFile blocker;
    ASSERT_TRUE (blocker.getFile().replaceWithText ("not a folder"));
    ::setenv ("XDG_CACHE_HOME", blocker.getFile().getFullPathName().toRawUTF8(), 1);
    editor->finishMidiCapture();
    ::setenv ("XDG_CACHE_HOME", cache.toRawUTF8(), 1);
    runPendingMessages (30);

    EXPECT_EQ (dialog ("Import MIDI"), nullptr);
    EXPECT_EQ (status(), "Couldn't save the captured MIDI");
}
