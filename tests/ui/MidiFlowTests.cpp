/*
 * Runs the whole import, re-analysis, harmonizing and capture flow in a real editor over a
 * processor, answering its dialogs by title and button index. A dropped file is read on another
 * thread, so the helpers pump messages until the prompt is ready before they press anything. The
 * results are read from the processor's state: chords, key, tempo and status text, often followed
 * by an undo that must bring the former work back. Dialogs and their contents belong to the
 * editor, so pointers to them hold only until the dialog is answered. The capture tests feed MIDI
 * blocks to the processor and follow the recorded file from its writing to its removal.
 */
#include "EditorTestSupport.h"

#include "../viewlogic/MidiImportTestSupport.h"

#include "platform/PlatformPaths.h"
#include "ui/dialogs/DetectChordsContent.h"
#include "ui/dialogs/HarmonizeMelodyContent.h"
#include "ui/editor/CaptureOverlay.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>

using namespace ostinel;
using namespace ostinel::testing;

namespace
{
    // The editor over a processor, driven through its dialogs as the user answers them.
    class MidiFlow : public EditorTest
    {
    protected:
        // The base set-up comes first, then the editor is opened on the processor that the rig
        // member has already built. The fixed size keeps the layout the same in each test.
        void SetUp() override
        {
            EditorTest::SetUp();
            editor = openEditor (*rig);
            editor->setSize (1280, 860);
        }

        // Undoes SetUp in reverse. The editor has to go while its processor still exists, and the
        // messages pumped afterwards let work it had posted finish before the base class cleans
        // up.
        void TearDown() override
        {
            editor.reset();
            runPendingMessages (20);
            EditorTest::TearDown();
        }

        // The open dialog of that title, or null.
        OstinelDialogOverlay* dialog (const juce::String& title)
        {
            // An answered dialog can still be a child of the editor for a while, so finished ones
            // are passed over; otherwise a test could find the dialog it has just closed.
            for (auto* child : editor->getChildren())
                if (auto* overlay = dynamic_cast<OstinelDialogOverlay*> (child))
                    if (overlay->getTitleText() == title && ! overlay->isFinished())
                        return overlay;
            return nullptr;
        }

        // Presses button of the dialog of that title, then lets the posted steps run.
        void answer (const juce::String& title, int button)
        {
            // A fatal assertion returns from this helper only, not from the test that called it.
            // Tests that go on to use the next dialog therefore check it for null themselves.
            auto* overlay = dialog (title);
            ASSERT_NE (overlay, nullptr) << title;
            overlay->pressButton (button);
            runPendingMessages (30);
        }

        // Also false when the dialog or the button does not exist, so a false result alone does
        // not prove that the dialog is open.
        bool buttonEnabled (const juce::String& title, int button)
        {
            auto* overlay = dialog (title);
            return overlay != nullptr && overlay->getButton (button) != nullptr && overlay->getButton (button)->isEnabled();
        }

        // The status the model posted, whether or not the toast has taken it yet.
        juce::String status()
        {
            const auto& posted = rig->getAppState().statusText;
            return posted.isNotEmpty() ? posted : editor->getToast().getText();
        }

        // The content of the open dialog of that title, or null if there is no such dialog or it
        // holds another type. The overlay owns the content, so the pointer must not be used once
        // the dialog has been answered and the messages have run.
        template <typename Content>
        Content* content (const juce::String& title)
        {
            auto* overlay = dialog (title);
            return overlay != nullptr ? dynamic_cast<Content*> (overlay->getContent()) : nullptr;
        }

        // Drops the file on the window and waits for its prompt: the file is read first,
        // on another thread.
        void drop (const juce::File& file)
        {
            editor->getMidiImportFlow().promptProcessImportedMidi (file);
            // The notice shown during a slow reading has the same title as the prompt, so finding
            // the dialog is not enough; the reading must be over too. The limit of ten seconds
            // turns a hang into a failure.
            ASSERT_TRUE (pumpMessagesUntil ([this] { return dialog ("Import MIDI") != nullptr && ! editor->getMidiImportFlow().isReadingFile(); }, 10000));
            runPendingMessages (10);
        }

        // The detect-chords dialog of file open, set to one chord per bar.
        DetectChordsContent* openDetectDialog (const juce::File& file)
        {
            drop (file);
            // The prompt's buttons are 0 for harmonizing, 1 for detecting and 2 for cancelling.
            answer ("Import MIDI", 1);
            auto* detect = content<DetectChordsContent> ("Detect Chords");
            // The steps above can fail without ending the test, so a missing dialog is passed on
            // as null for the caller to assert on.
            if (detect != nullptr)
            {
                detect->autoMode = false;
                detect->harmonicRhythmBeats = 4.0f;
                // The fields were set without clicks, so the estimate must be refreshed before a
                // test reads it.
                detect->updateChordEstimate();
            }
            return detect;
        }

        // Gives the work a known state of major chords on the given roots, E major and 96 bpm. The
        // key and tempo differ from those of the files used here, so a test can tell whether an
        // import changed them and whether an undo restored them.
        void startWith (std::initializer_list<const char*> chordRoots)
        {
            auto& state = rig->getAppState();
            std::vector<Chord> chords;
            for (const auto* root : chordRoots)
                chords.push_back (Chord (root, "major"));
            state.replaceProgression (chords);
            state.keyOverride = KeyInfo ("E", "major", 1.0);
            rig.setParameter ("tempo", 96.0f);
            runPendingMessages (20);
        }

        // Declared before the editor, so the processor is built first and destroyed last.
        ProcessorRig rig { juce::AudioProcessor::wrapperType_Standalone };
        std::unique_ptr<OstinelAudioProcessorEditor> editor;

        // C, F, G and C, a bar each, at 97 bpm.
        FixtureFile fourChords { noteFile (triads ({ 60, 65, 67, 60 }, 0.0, 4.0), 480, 0.0, 97.0) };
    };
}

TEST_F (MidiFlow, ADroppedFileBecomesChordsInAnEmptyProgressionAndUndoTakesThemBack)
{
    rig->getAppState().replaceProgression ({});
    auto* detect = openDetectDialog (fourChords.file());
    ASSERT_NE (detect, nullptr);
    // Four bars of four beats at one chord per four beats.
    EXPECT_EQ (detect->chordEstimate, 4);
    EXPECT_EQ (detect->tempoChip.editor.getText(), "97");
    EXPECT_TRUE (buttonEnabled ("Detect Chords", 1));

    answer ("Detect Chords", 1);   // no replace prompt for an empty progression
    EXPECT_EQ (dialog ("Replace Progression"), nullptr);
    EXPECT_EQ (roots (rig->getAppState().chords), juce::StringArray ({ "C", "F", "G", "C" }));
    EXPECT_EQ (status(), "Chords detected");
    // The tempo comes from the file, whose 97 was already shown in the dialog's tempo chip.
    EXPECT_NEAR (rig.parameter ("tempo"), 97.0f, 0.01f);
    EXPECT_TRUE (rig->getImportedMidi().isAvailable (rig->getAppState().chords));

    // A single undo has to take back all four chords, so the import must count as one step.
    rig->getAppState().undo();
    EXPECT_TRUE (rig->getAppState().chords.empty());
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
        // Each case starts from the same two chords, so the order of the cases does not matter.
        startWith ({ "D", "A" });
        ASSERT_NE (openDetectDialog (fourChords.file()), nullptr);
        answer ("Detect Chords", 1);
        answer ("Replace Progression", c.button);
        EXPECT_EQ (roots (rig->getAppState().chords), c.after);

        // Cancel changed nothing and so left no step of its own; an undo here would take back
        // something older instead.
        if (c.button != 0)
        {
            // After an import the key is set explicitly and agrees with the one in effect.
            EXPECT_EQ (rig->getAppState().keyOverride->getDisplayName(), rig->getAppState().getEffectiveKey().getDisplayName());
            rig->getAppState().undo();
        }
        EXPECT_EQ (roots (rig->getAppState().chords), juce::StringArray ({ "D", "A" }));
        // The undo brings back the key along with the chords. For Cancel the same check shows that
        // the key was never touched.
        EXPECT_EQ (rig->getAppState().keyOverride->getDisplayName(), KeyInfo ("E", "major").getDisplayName());
    }
}

TEST_F (MidiFlow, CancellingAnyStepChangesNothing)
{
    startWith ({ "D", "A" });
    // Read back rather than written as 96, so that the later comparison does not depend on how the
    // parameter stores its value.
    const float tempo = rig.parameter ("tempo");

    drop (fourChords.file());
    // Leaves at the first prompt, and further down at the detection dialog, the two points passed
    // before the progression is asked about.
    answer ("Import MIDI", 2);
    EXPECT_EQ (dialog ("Detect Chords"), nullptr);

    ASSERT_NE (openDetectDialog (fourChords.file()), nullptr);
    answer ("Detect Chords", 0);

    EXPECT_EQ (roots (rig->getAppState().chords), juce::StringArray ({ "D", "A" }));
    EXPECT_FLOAT_EQ (rig.parameter ("tempo"), tempo);
    EXPECT_EQ (rig->getAppState().keyOverride->getDisplayName(), KeyInfo ("E", "major").getDisplayName());
}

TEST_F (MidiFlow, AnUnreadableFileCannotBeDetected)
{
    // The tag of a MIDI header and just two of the four bytes of its length, so the file breaks
    // off inside its first chunk.
    const FixtureFile garbage { Bytes { 'M', 'T', 'h', 'd', 0, 0 } };

    startWith ({ "D", "A" });
    const float tempo = rig.parameter ("tempo");
    auto* detect = openDetectDialog (garbage.file());
    // The dialog opens even though nothing could be read; the refusal lies in its disabled button.
    ASSERT_NE (detect, nullptr);
    EXPECT_FALSE (detect->hasNotes());
    EXPECT_FALSE (buttonEnabled ("Detect Chords", 1));

    dialog ("Detect Chords")->pressButton (1);   // disabled: nothing
    runPendingMessages (30);
    // Still open after the press, so it can be left through Cancel and the work compared with its
    // former state.
    ASSERT_NE (dialog ("Detect Chords"), nullptr);
    answer ("Detect Chords", 0);

    EXPECT_EQ (roots (rig->getAppState().chords), juce::StringArray ({ "D", "A" }));
    EXPECT_FLOAT_EQ (rig.parameter ("tempo"), tempo);
    EXPECT_EQ (rig->getAppState().keyOverride->getDisplayName(), KeyInfo ("E", "major").getDisplayName());
}

TEST_F (MidiFlow, ABrokenChordPlayedOneNoteAtATimeIsOfferedBothWithHarmonizeFirst)
{
    // An Alberti bass in C then G, one note at a time, no pedal.
    std::vector<BeatNote> alberti;
    // The notes C G E G and G D B D, the usual low, high, middle, high figure of each chord.
    const int c[] = { 48, 55, 52, 55 }, g[] = { 43, 50, 47, 50 };
    // Eight notes of half a beat fill a bar. In the second bar, note 3 starts at 4 + 1.5 = 5.5 and
    // ends at 6.0, just where the next begins, so no two notes overlap.
    for (int bar = 0; bar < 2; ++bar)
        for (int i = 0; i < 8; ++i)
            alberti.push_back ({ (bar == 0 ? c : g)[i % 4], bar * 4.0 + i * 0.5, bar * 4.0 + i * 0.5 + 0.5 });
    const FixtureFile line { noteFile (alberti) };

    rig->getAppState().replaceProgression ({});
    drop (line.file());
    auto* prompt = dialog ("Import MIDI");
    ASSERT_NE (prompt, nullptr);
    // Which answer is the main one is known only to the dialog's own button type, hence the cast.
    auto* harmonize = dynamic_cast<OstinelDialogOverlay::DialogButton*> (prompt->getButton (0));
    auto* detectButton = dynamic_cast<OstinelDialogOverlay::DialogButton*> (prompt->getButton (1));
    ASSERT_TRUE (harmonize != nullptr && detectButton != nullptr);
    // A line without simultaneous notes looks like a melody, so harmonizing is the main answer,
    // but detecting stays open to the user.
    EXPECT_TRUE (harmonize->primary);
    EXPECT_FALSE (detectButton->primary);

    answer ("Import MIDI", 1);
    ASSERT_NE (content<DetectChordsContent> ("Detect Chords"), nullptr);
    EXPECT_TRUE (buttonEnabled ("Detect Chords", 1));
    answer ("Detect Chords", 1);
    // Detection gathers the single notes of each bar into one chord.
    EXPECT_EQ (roots (rig->getAppState().chords), juce::StringArray ({ "C", "G" }));

    // Chords struck together keep Detect as the main answer.
    drop (fourChords.file());
    // The first prompt has been answered, so its button pointers are stale and have to be fetched
    // again from the new one.
    harmonize = dynamic_cast<OstinelDialogOverlay::DialogButton*> (dialog ("Import MIDI")->getButton (0));
    EXPECT_FALSE (harmonize->primary);
    EXPECT_TRUE (dynamic_cast<OstinelDialogOverlay::DialogButton*> (dialog ("Import MIDI")->getButton (1))->primary);
}

TEST_F (MidiFlow, TheFilesKeySignatureStartsBothDialogsKeysAndSpellsTheChords)
{
    // F# major, as a notation program writes it: six sharps at the start.
    std::vector<BeatNote> notes;
    append (notes, block ({ 54, 58, 61 }, 0.0, 4.0));       // F#
    append (notes, block ({ 51, 54, 58 }, 4.0, 8.0));       // D#m
    append (notes, block ({ 47, 51, 54 }, 8.0, 12.0));      // B
    append (notes, block ({ 49, 53, 56, 59 }, 12.0, 16.0)); // C#7
    auto track = noteTrack (notes, 480);
    // Six sharps, with false for major.
    track.addEvent (juce::MidiMessage::keySignatureMetaEvent (6, false), 0.0);
    // The signature joins a track that already holds notes. Sorting keeps the events in time
    // order, and the pairing below links each note-on to its note-off again.
    track.sort();
    track.updateMatchedPairs();
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (track);
    const FixtureFile file { writtenByJuce (midi) };

    rig->getAppState().replaceProgression ({});
    // The work is in C major, so an F# in either dialog can have come only from the file.
    rig->getAppState().keyOverride = KeyInfo ("C", "major", 1.0);
    drop (file.file());
    answer ("Import MIDI", 0);
    auto* harmonize = content<HarmonizeMelodyContent> ("Harmonize Melody");
    ASSERT_NE (harmonize, nullptr);
    EXPECT_EQ (harmonize->key.getDisplayName(), KeyInfo ("F#", "major").getDisplayName());
    // Cancelled, so the progression is still empty when the same file is dropped again for
    // detection.
    answer ("Harmonize Melody", 0);

    auto* detect = openDetectDialog (file.file());
    ASSERT_NE (detect, nullptr);
    EXPECT_EQ (detect->key.getDisplayName(), KeyInfo ("F#", "major").getDisplayName());
    answer ("Detect Chords", 1);

    juce::StringArray symbols;
    for (const auto& chord : rig->getAppState().chords)
        symbols.add (chord.display);
    // Compares the written symbols and not just the sounding notes: in F# major pitch class 3 has
    // to read D# and not Eb.
    EXPECT_EQ (symbols, juce::StringArray ({ "F#", "D#m", "B", "C#7" }));

    // A file without a key signature opens in the work's key.
    rig->getAppState().keyOverride = KeyInfo ("Bb", "major", 1.0);
    ASSERT_NE (openDetectDialog (fourChords.file()), nullptr);
    EXPECT_EQ (content<DetectChordsContent> ("Detect Chords")->key.getDisplayName(), KeyInfo ("Bb", "major").getDisplayName());
    answer ("Detect Chords", 0);
}

TEST_F (MidiFlow, TheFileIsReadOnceWhenItIsDroppedAndTheImportUsesThatReading)
{
    // The file changes on disk after the prompt: what was dropped is what is imported.
    rig->getAppState().replaceProgression ({});
    const FixtureFile file { noteFile (triads ({ 60, 65, 67, 60 }, 0.0, 4.0)) };
    drop (file.file());
    // Leaves only the four letters of the header tag on disk, so a second reading would find no
    // notes and the detection below would fail.
    ASSERT_TRUE (file.file().replaceWithData ("MThd", 4));
    answer ("Import MIDI", 1);
    ASSERT_NE (dialog ("Detect Chords"), nullptr);
    answer ("Detect Chords", 1);
    EXPECT_EQ (roots (rig->getAppState().chords), juce::StringArray ({ "C", "F", "G", "C" }));
}

TEST_F (MidiFlow, AFileThatTakesAMomentToReadShowsThatItIsReadingAndCanBeCancelled)
{
    // A named pipe stands for a slow disk: the reading waits until the test writes it.
    const auto fifo = platform::getTempFolder().getChildFile ("slow_import_" + juce::String (juce::Time::currentTimeMillis()) + ".mid");
    const auto bytes = noteFile (triads ({ 60, 65 }, 0.0, 4.0));

    for (const bool cancel : { false, true })
    {
        SCOPED_TRACE (cancel ? "cancelled" : "read");
        // Made anew in each pass, because the pipe is deleted at the end of the loop body.
        ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

        // Opening a named pipe for reading waits for someone to open it for writing. If that
        // happened on the message thread, this call would not return.
        editor->getMidiImportFlow().promptProcessImportedMidi (fifo);
        EXPECT_EQ (dialog ("Import MIDI"), nullptr) << "nothing waits for the file on the message thread";
        // Both the notice and the later prompt are titled "Import MIDI", so the message text tells
        // them apart.
        ASSERT_TRUE (pumpMessagesUntil ([this] { auto* d = dialog ("Import MIDI"); return d != nullptr && d->getMessageText().startsWith ("Reading"); }, 10000));
        EXPECT_TRUE (editor->getMidiImportFlow().isReadingFile());
        if (cancel)
            answer ("Import MIDI", 0);

        // Runs in the cancelled pass too: without a writer the reading thread would stay waiting
        // on the pipe after the dialog has gone.
        std::thread writer ([&]
        {
            juce::FileOutputStream out (fifo);
            out.write (bytes.data(), bytes.size());
        });
        writer.join();

        if (cancel)
        {
            // Gives a reading that finishes after the cancel time to report; it must not bring up
            // a prompt any more.
            runPendingMessages (200);
            EXPECT_EQ (dialog ("Import MIDI"), nullptr);
        }
        else
        {
            ASSERT_TRUE (pumpMessagesUntil ([this] { auto* d = dialog ("Import MIDI"); return d != nullptr && ! d->getMessageText().startsWith ("Reading"); }, 10000));
            EXPECT_EQ (dialog ("Import MIDI")->getMessageText(), "How would you like to process the imported MIDI?");
            answer ("Import MIDI", 2);
        }
        fifo.deleteFile();
    }
}

TEST_F (MidiFlow, ReanalysisReplacesTheDetectedChordsFromTheirAnchor)
{
    startWith ({ "D", "A" });
    ASSERT_NE (openDetectDialog (fourChords.file()), nullptr);
    answer ("Detect Chords", 1);
    answer ("Replace Progression", 1);
    // The two chords of the work followed by the four detected ones, which therefore begin at
    // index 2.
    ASSERT_EQ (rig->getAppState().chords.size(), 6u);

    // Works from the notes kept from the import, so no file is dropped this time.
    editor->getMidiImportFlow().showReanalyzeMidiDialog();
    auto* again = content<DetectChordsContent> ("Re-analyze MIDI");
    ASSERT_NE (again, nullptr);
    EXPECT_FALSE (again->autoMode);   // the settings of the last run
    EXPECT_EQ (again->chordEstimate, 4);
    again->harmonicRhythmBeats = 2.0f;
    again->updateChordEstimate();
    // The 16 beats of the file at one chord per two beats.
    EXPECT_EQ (again->chordEstimate, 8);
    answer ("Re-analyze MIDI", 1);

    // Eight new chords take the place of the four old ones behind D and A: 2 + 8 = 10. Had they
    // been appended, there would be 14.
    EXPECT_EQ (rig->getAppState().chords.size(), 10u);
    // The chords in front of the anchor are left alone.
    EXPECT_EQ (roots (rig->getAppState().chords)[1], "A");

    // Its anchor gone, the command does nothing.
    rig->getAppState().chords.erase (rig->getAppState().chords.begin() + 2);
    // The chord erased at index 2 was the first detected one, right behind D and A.
    editor->getMidiImportFlow().showReanalyzeMidiDialog();
    EXPECT_EQ (dialog ("Re-analyze MIDI"), nullptr);
}

TEST_F (MidiFlow, AMelodyIsHarmonizedAsAppendOverwriteOrLayerWithItsUndo)
{
    // Four bars, a note each.
    const FixtureFile melody { noteFile (melodyLine ({ 67, 69, 71, 72 }, 0.0, 4.0), 480, 0.0, 90.0) };

    struct Case { int button; size_t chords; bool keepsFirst; const char* status; };
    // Append gives 2 + 4 = 6 chords and Overwrite just the melody's 4. Layer puts the four notes
    // over the two existing chords and adds two rest cells to carry the others, which again makes
    // 4 but keeps D in front.
    const Case cases[] = {
        { 1, 6, true, "4 chords added" },
        { 2, 4, false, "Melody imported" },
        { 3, 4, true, "Melody layered (2 rest cells added)" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.button);
        startWith ({ "D", "A" });
        drop (melody.file());
        answer ("Import MIDI", 0);

        auto* harmonize = content<HarmonizeMelodyContent> ("Harmonize Melody");
        ASSERT_NE (harmonize, nullptr);
        EXPECT_EQ (harmonize->chordCount, 4);
        EXPECT_TRUE (buttonEnabled ("Harmonize Melody", 1));
        answer ("Harmonize Melody", 1);
        answer ("Replace Progression", c.button);

        auto& chords = rig->getAppState().chords;
        // Fatal, because the checks below read the first and the last chord.
        ASSERT_EQ (chords.size(), c.chords);
        EXPECT_EQ (chords.front().root == "D", c.keepsFirst);
        EXPECT_EQ (status(), c.status);
        if (c.button != 3)
        {
            // Where the melody brought its own chords, the last of them carries its last note, 72,
            // which is a C.
            EXPECT_EQ (chords.back().melodyNote, "C");
        }
        // The file is at 90 and the work at 96, so the value shows whose tempo was taken.
        EXPECT_NEAR (rig.parameter ("tempo"), c.button == 3 ? 96.0f : 90.0f, 0.01f) << "Layer keeps the tempo";

        rig->getAppState().undo();
        EXPECT_EQ (roots (rig->getAppState().chords), juce::StringArray ({ "D", "A" }));
    }
}

TEST_F (MidiFlow, ClosingTheHarmonizeDialogStopsItsPreviewAndClick)
{
    const FixtureFile melody { noteFile (melodyLine ({ 67, 69 }, 0.0, 4.0)) };
    rig->getAppState().replaceProgression ({});
    drop (melody.file());
    answer ("Import MIDI", 0);

    auto* harmonize = content<HarmonizeMelodyContent> ("Harmonize Melody");
    ASSERT_NE (harmonize, nullptr);
    // Asks the flow directly instead of clicking the button, as the dialog's own tests cover the
    // click.
    editor->getMidiImportFlow().toggleMelodyPreview (true);
    // The processor takes up the request while it processes audio, so a block has to run before
    // the state is read; the same holds for the stop further down.
    rig.block();
    EXPECT_TRUE (harmonize->previewing);
    EXPECT_TRUE (rig->isPreviewPlaying());

    // Closes the dialog without stopping the preview first, so the stop has to come from the
    // closing itself.
    answer ("Harmonize Melody", 0);
    runPendingMessages (30);
    rig.block();
    EXPECT_FALSE (rig->isPreviewPlaying());
    EXPECT_EQ (dialog ("Harmonize Melody"), nullptr);
    EXPECT_TRUE (rig->getAppState().chords.empty());
}

//==============================================================================
TEST_F (MidiFlow, ACaptureCountsInAndHandsItsFileToThePromptThenDeletesIt)
{
    rig->getAppState().setMeter (3, 4);
    // Switched on beforehand so that the test can see the capture turn it off and the end of the
    // capture turn it on again.
    rig->getAppState().setKeyboardTriggerEnabled (true);
    rig.setParameter ("tempo", 120.0f);

    editor->getMidiImportFlow().startCountInCapture();
    auto* overlay = editor->getCaptureOverlay();
    ASSERT_NE (overlay, nullptr);
    // The count-in takes one bar, so 3/4 starts it at 3.
    EXPECT_EQ (overlay->getModel().getCountInNumber(), 3);
    EXPECT_EQ (overlay->getModel().getBeatsPerBar(), 3);
    EXPECT_FALSE (rig->getAppState().keyboardTriggerEnabled);
    editor->getMidiImportFlow().startCountInCapture();
    EXPECT_EQ (editor->getCaptureOverlay(), overlay) << "a second capture does nothing";

    // One second of silence, then a note held for half a second.
    rig.run (1.0);
    rig.block ({ juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100) });
    rig.run (0.5);
    rig.block ({ juce::MidiMessage::noteOff (1, 64) });

    editor->getMidiImportFlow().finishMidiCapture();
    EXPECT_EQ (editor->getCaptureOverlay(), nullptr);
    EXPECT_TRUE (rig->getAppState().keyboardTriggerEnabled);
    EXPECT_FALSE (rig->isCapturing());
    // The captured file goes through the same background reading as a dropped one, so the same
    // wait is needed.
    ASSERT_TRUE (pumpMessagesUntil ([this] { return dialog ("Import MIDI") != nullptr && ! editor->getMidiImportFlow().isReadingFile(); }, 10000));
    const auto captured = platform::getTempFolder().findChildFiles (juce::File::findFiles, false, "ostinel_captured_*.mid");
    // Exactly one file has to match, and it must be checked before the first entry is used.
    ASSERT_EQ (captured.size(), 1);
    const auto read = readMidiFileNotes (captured[0]);
    EXPECT_EQ (read.ticksPerQuarterNote, 480);
    EXPECT_NEAR (read.tempoBpm, 120.0f, 0.01f);
    ASSERT_EQ (read.notes.size(), 1u);
    // The second of silence before the note would be two beats, or 960 ticks, if it had been kept.
    EXPECT_NEAR (read.notes[0].startTick, 0.0, 1.0);     // trimmed to the first note
    // At 120 bpm half a second is one beat, or 480 ticks. The tolerance of 30 ticks is about 31 ms
    // and leaves room for events that arrive block by block.
    EXPECT_NEAR (read.notes[0].endTick, 480.0, 30.0);    // half a second at 120

    answer ("Import MIDI", 2);
    // The capture's file is temporary, so even an answer that imports nothing has to remove it.
    EXPECT_FALSE (captured[0].existsAsFile()) << "cancelled: the capture is gone";
}

TEST_F (MidiFlow, ACaptureWithoutANoteOnOpensNoPrompt)
{
    // Without a meter the click and the dots count single beats; the count-in still counts 4.
    rig->getAppState().setMeter (0, 0);
    editor->getMidiImportFlow().startCountInCapture();
    ASSERT_NE (editor->getCaptureOverlay(), nullptr);
    EXPECT_EQ (editor->getCaptureOverlay()->getModel().getBeatsPerBar(), 1);
    EXPECT_EQ (editor->getCaptureOverlay()->getModel().getCountInNumber(), 4);

    // Controller 64 is the sustain pedal. The capture thus receives an event but no note, which
    // must count as having captured nothing.
    rig.block ({ juce::MidiMessage::controllerEvent (1, 64, 127) });
    editor->getMidiImportFlow().finishMidiCapture();
    runPendingMessages (30);

    EXPECT_EQ (editor->getCaptureOverlay(), nullptr);
    EXPECT_EQ (status(), "No MIDI captured");
    EXPECT_EQ (dialog ("Import MIDI"), nullptr);
    // No file may be left behind either, since there is no prompt whose answer would delete it.
    EXPECT_TRUE (platform::getTempFolder().findChildFiles (juce::File::findFiles, false, "ostinel_captured_*").isEmpty());
}

TEST_F (MidiFlow, ACaptureThatCannotBeWrittenOpensNoPrompt)
{
    editor->getMidiImportFlow().startCountInCapture();
    // A complete note is recorded, so the capture has something to save and only the writing can
    // fail.
    rig.block ({ juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100) });
    rig.block ({ juce::MidiMessage::noteOff (1, 64) });

    const auto cache = juce::SystemStats::getEnvironmentVariable ("XDG_CACHE_HOME", {});
    // A plain file is about to stand where the cache folder is expected, so no folder or file can
    // be created below it.
    const juce::TemporaryFile blocker;
    ASSERT_TRUE (blocker.getFile().replaceWithText ("not a folder"));
    ::setenv ("XDG_CACHE_HOME", blocker.getFile().getFullPathName().toRawUTF8(), 1);
    // The variable points at the blocker only around this call, so the capture has to be written
    // before it returns. The restoring below keeps later tests from inheriting the broken path.
    editor->getMidiImportFlow().finishMidiCapture();
    ::setenv ("XDG_CACHE_HOME", cache.toRawUTF8(), 1);
    runPendingMessages (30);

    EXPECT_EQ (dialog ("Import MIDI"), nullptr);
    // The failure is told apart from an empty capture, which reports that no MIDI was captured.
    EXPECT_EQ (status(), "Couldn't save the captured MIDI");
}
