/*
 * Drives chord detection and melody import against a real model and playback engine, and checks
 * what each leaves behind. A fixture file goes through importDetectedChords, which writes chords,
 * key, meter and tempo and keeps the clip with the id of its first chord as anchor. Reanalysis
 * then works from that stored clip and replaces the chords from the anchor on, so it needs an
 * import before it. Melody imports skip the file and start from prepared cells and notes. A
 * refused import has to leave the work as it was, apart from the status text.
 */
#include "MidiImportTestSupport.h"

#include "core/model/AppState.h"
#include "core/playback/PlaybackEngine.h"
#include "core/midi/ChordDetection.h"
#include "ui/dialogs/logic/DetectChordsRules.h"
#include "ui/editor/logic/MidiImport.h"

#include <gtest/gtest.h>

using namespace ostinel;
using namespace ostinel::testing;

namespace
{
    // Key, tempo and meter all differ from what SetUp puts in place, so a test can tell an import
    // that wrote them from one that did not. A harmonic rhythm of 0 means "Auto".
    DetectionChoices fixedChoices (float harmonicRhythm = 4.0f)
    {
        DetectionChoices choices;
        choices.key = KeyInfo ("G", "major", 1.0);
        choices.tempoBpm = 97.0f;
        choices.harmonicRhythmBeats = harmonicRhythm;
        choices.meterNumerator = 3;
        choices.meterDenominator = 4;
        return choices;
    }

    // The work an import changes: the model, the engine, the stored clip and the tempo
    // parameter, each of whose writes is recorded.
    class Import : public ::testing::Test
    {
    protected:
        // These are the values a refused import must leave behind: C major and 4/4, against the G
        // major and 3/4 of fixedChoices.
        void SetUp() override
        {
            state.keyOverride = KeyInfo ("C", "major", 1.0);
            state.setMeter (4, 4);
        }

        // Writes the chords straight into the model and leaves the clip, the engine and the
        // recorded tempos alone, so a test can call it again to reset only the chords.
        void startWith (std::initializer_list<const char*> chordRoots)
        {
            state.chords.clear();
            for (const auto* root : chordRoots)
                state.chords.push_back (Chord (root, "major"));
        }

        AppState state;
        PlaybackEngine engine;
        ImportedMidi clip;
        std::vector<float> tempos;
        // Has to stay below the members it is built from, as members are initialised in the order
        // of their declaration. The import's writes show up in those same objects, and the
        // callback appends each tempo, so an empty list proves that none was written.
        MidiImportTarget target { state, engine, clip, [this] (float bpm) { tempos.push_back (bpm); } };

        // C, F, G and C, one bar each, in 4/4 at 480 ticks.
        FixtureFile fourChords { noteFile (triads ({ 60, 65, 67, 60 }, 0.0, 4.0)) };
    };
}

TEST_F (Import, OverwriteDetectsTheChordsAndStoresTheClipAndUndoTakesAllBack)
{
    startWith ({ "D", "A" });
    // Gives the engine a melody to lose, since the check below that it is empty would otherwise
    // pass without the import doing anything.
    engine.setMelodyEvents ({ { 0.0, juce::MidiMessage::noteOn (2, 70, (juce::uint8) 90) } });

    // The last argument chooses between replacing the chords (false) and adding to them (true).
    ASSERT_TRUE (importDetectedChords (target, fourChords.file(), fixedChoices(), false));

    EXPECT_EQ (roots (state.chords), juce::StringArray ({ "C", "F", "G", "C" }));
    EXPECT_EQ (state.statusText, "Chords detected");
    EXPECT_TRUE (engine.getMelodyEvents().empty());
    EXPECT_EQ (state.keyOverride->getDisplayName(), KeyInfo ("G", "major").getDisplayName());
    EXPECT_EQ (tempos, std::vector<float> { 97.0f });
    EXPECT_EQ (state.meterNum, 3);
    EXPECT_EQ (clip.sourceName, fourChords.file().getFileName());
    // The anchor is what reanalysis later looks for in the model, so it must be the id of a chord
    // that is really there.
    EXPECT_EQ (clip.anchorChordId, state.chords.front().id);
    EXPECT_EQ (clip.settings.ticksPerQuarterNote, 480);
    EXPECT_TRUE (clip.isAvailable (state.chords));

    // One step takes the chords and the key of the import back.
    state.undo();
    // The work before the import was D and A in C major, so both the list and the key show that
    // the step reached back far enough.
    EXPECT_EQ (roots (state.chords), juce::StringArray ({ "D", "A" }));
    EXPECT_EQ (state.keyOverride->getDisplayName(), KeyInfo ("C", "major").getDisplayName());
}

TEST_F (Import, AddAppendsAnchoredAtTheFirstNewChordAndReanalysisReplacesOnlyThat)
{
    startWith ({ "D", "A" });
    ASSERT_TRUE (importDetectedChords (target, fourChords.file(), fixedChoices(), true));

    EXPECT_EQ (roots (state.chords), juce::StringArray ({ "D", "A", "C", "F", "G", "C" }));
    EXPECT_EQ (state.statusText, "4 chords added");
    // Two chords were there before, so the first new one sits at index 2.
    EXPECT_EQ (clip.anchorChordId, state.chords[2].id);

    // Two bars a chord: half as many chords, from the anchor on; the first two stay.
    ASSERT_TRUE (reanalyseImportedMidi (target, fixedChoices (8.0f)));
    // The clip lasts 16 beats; at 8 beats a chord it gives 2 chords, and with D and A before them
    // the list holds 4.
    ASSERT_EQ (state.chords.size(), 4u);
    EXPECT_EQ (roots (state.chords)[0], "D");
    EXPECT_EQ (roots (state.chords)[1], "A");
    // The chord the clip was anchored at is among those replaced, so the clip has to name the one
    // now at index 2, or a further reanalysis would find no anchor.
    EXPECT_EQ (clip.anchorChordId, state.chords[2].id);
    EXPECT_FLOAT_EQ (clip.settings.harmonicRhythmBeats, 8.0f);
}

TEST_F (Import, AFileThatCannotBeUsedChangesNothingButSaysWhy)
{
    const FixtureFile notMidi { Bytes { 'n', 'o', 't', ' ', 'M', 'I', 'D', 'I' } };
    // Status bytes 0x99 and 0x89 are note-on and note-off on channel 10, the drum channel, so the
    // file holds notes but none that count for harmony.
    const FixtureFile drumsAlone { midiFile (0, 480, { track ({ event (0, { 0x99, 36, 100 }), event (100, { 0x89, 36, 0 }),
                                                                endOfTrack() }) }) };
    // A well-formed track of 8 beats without a single note.
    const FixtureFile silent { noteFile ({}, 480, 8.0) };
    auto padded = noteFile (triads ({ 60, 65 }, 0.0, 4.0));
    // Zeros after a valid file bring it to one byte over the limit. The start of it would import,
    // so only the size can be the reason for refusing it.
    padded.resize ((size_t) maximumMidiFileBytes + 1, 0);
    const FixtureFile tooLarge { padded };
    const FixtureFile oneNote { midiFile (0, -(25 << 8 | 40), { track ({ event (0, { 0x90, 60, 100 }), event (100, { 0x80, 60, 0 }),
                                                                         endOfTrack() }) }) };

    // A file that yields no usable notes and one whose notes yield no chord are told apart in the
    // status: the single note is read, but it makes no chord.
    const std::vector<std::pair<const juce::File*, const char*>> files {
        { &notMidi.file(), "No notes could be read from this MIDI file." },
        { &drumsAlone.file(), "No notes could be read from this MIDI file." },
        { &silent.file(), "No notes could be read from this MIDI file." },
        { &oneNote.file(), "No chords detected" },
        { &tooLarge.file(), "This MIDI file is too large to import (the limit is 8 MB)." },
    };

    for (const auto& [file, status] : files)
    {
        SCOPED_TRACE (status);
        // Chords and status are reset for each file. The tempo list is not, so a tempo written for
        // an earlier file would still be seen in a later round.
        startWith ({ "D", "A" });
        state.statusText.clear();
        const auto before = state.chords;
        const auto anchor = clip.anchorChordId;

        EXPECT_FALSE (importDetectedChords (target, *file, fixedChoices(), false));
        EXPECT_EQ (state.statusText, juce::String (status));
        EXPECT_EQ (roots (state.chords), roots (before));
        EXPECT_TRUE (tempos.empty());
        EXPECT_EQ (state.keyOverride->getDisplayName(), KeyInfo ("C", "major").getDisplayName());
        EXPECT_EQ (state.meterNum, 4);
        EXPECT_EQ (clip.anchorChordId, anchor);
    }

    state.statusText.clear();
    // A path that does not exist ends in the same message as an unreadable file, again without a
    // tempo written.
    EXPECT_FALSE (importDetectedChords (target, juce::File ("/nonexistent/clip.mid"), fixedChoices(), false));
    EXPECT_EQ (state.statusText, "No notes could be read from this MIDI file.");
    EXPECT_TRUE (tempos.empty());
}

TEST_F (Import, ALongSongCutShortByTheChordLimitSaysWhereItStopped)
{
    // 64 bars of a chord each in "Auto": 60 chords, and the status says bar 61 of 64.
    std::vector<BeatNote> notes;
    // C and F alternate so that each bar has a harmony of its own. Bar 0 starts at beat 0, bar 1
    // at beat 4, and the last one, bar 63, at beat 252.
    for (int bar = 0; bar < 64; ++bar)
        append (notes, triads ({ bar % 2 == 0 ? 60 : 65 }, bar * 4.0, 4.0));
    const FixtureFile song { noteFile (notes) };

    // The meter is put back to four beats to match the way the song is laid out: its 256 beats are
    // 64 bars of 4/4, while 3/4 would divide them into 86.
    auto choices = fixedChoices (0.0f);
    choices.meterNumerator = 4;
    startWith ({});
    ASSERT_TRUE (importDetectedChords (target, song.file(), choices, false));
    EXPECT_EQ (state.chords.size(), 60u);
    EXPECT_EQ (state.statusText, "Chords detected. The 60-chord limit ends the detection in bar 61 of 64.");

    // The limit counts the chords of this import and not those already in the work: with D in
    // place 60 are still added.
    startWith ({ "D" });
    ASSERT_TRUE (importDetectedChords (target, song.file(), choices, true));
    EXPECT_EQ (state.statusText, "60 chords added. The 60-chord limit ends the detection in bar 61 of 64.");

    // The dialog says so before, in "Auto"; a song of 60 bars is not cut.
    const auto clip = readDetectionClip (song.file());
    const auto settings = makeDetectionSettings (choices, clip.ticksPerQuarterNote, clip.endTick, true);
    const auto stop = runChordDetection (clip.notes, settings).stoppedAtLimit;
    ASSERT_TRUE (stop.has_value());
    EXPECT_EQ (detectionStatusLine (true, false, chordEstimateAuto, stop).text, "The 60-chord limit ends the detection in bar 61 of 64.");

    // Each bar added three notes, in order, so the first 180 notes are the first 60 bars.
    notes.resize (60 * 3);
    const FixtureFile sixtyBars { noteFile (notes) };
    const auto whole = readDetectionClip (sixtyBars.file());
    // Exactly 60 chords is still within the limit: the detection reaches the end, so there is no
    // stop to report and the status has no second sentence.
    EXPECT_FALSE (runChordDetection (whole.notes, makeDetectionSettings (choices, 480, whole.endTick, true)).stoppedAtLimit);
    startWith ({});
    ASSERT_TRUE (importDetectedChords (target, sixtyBars.file(), choices, false));
    EXPECT_EQ (state.statusText, "Chords detected");
}

TEST_F (Import, ASmpteTimedFileIsDetectedInBeats)
{
    // 25 frames of 40 ticks a second at 120 bpm: 500 ticks a beat, C and F a bar each.
    const FixtureFile smpte { midiFile (0, -((25 << 8) - 40), { track ({
        event (0, { 0x90, 48, 100 }), event (0, { 0x90, 52, 100 }), event (0, { 0x90, 55, 100 }),
        event (2000, { 0x80, 48, 0 }), event (0, { 0x80, 52, 0 }), event (0, { 0x80, 55, 0 }),
        event (0, { 0x90, 53, 100 }), event (0, { 0x90, 57, 100 }), event (0, { 0x90, 60, 100 }),
        event (2000, { 0x80, 53, 0 }), event (0, { 0x80, 57, 0 }), event (0, { 0x80, 60, 0 }), endOfTrack() }) }) };

    startWith ({});
    ASSERT_TRUE (importDetectedChords (target, smpte.file(), fixedChoices(), false));
    EXPECT_EQ (roots (state.chords), juce::StringArray ({ "C", "F" }));
    // 2000 ticks at 500 a beat are 4 beats. Read as ordinary ticks per quarter note the length
    // would come out differently.
    EXPECT_FLOAT_EQ (state.chords[0].duration, 4.0f);
    EXPECT_EQ (clip.settings.ticksPerQuarterNote, smpteTicksPerQuarterNote);
}

TEST_F (Import, ReanalysisWithoutAResultOrWithoutItsAnchorChangesNothing)
{
    startWith ({});
    ASSERT_TRUE (importDetectedChords (target, fourChords.file(), fixedChoices(), false));
    // A copy, since the clip itself is what the failed reanalysis might change.
    const auto settings = clip.settings;

    // An offset past the clip finds nothing: "No chords detected", the rest as it was.
    auto late = fixedChoices();
    // Key and meter differ from the imported G major and 3/4, so writing them before the result is
    // known would show in the checks below.
    late.key = KeyInfo ("E", "minor");
    late.offsetBeats = 100.0f;
    late.meterNumerator = 6;
    late.meterDenominator = 8;
    EXPECT_FALSE (reanalyseImportedMidi (target, late));
    EXPECT_EQ (state.statusText, "No chords detected");
    EXPECT_EQ (state.chords.size(), 4u);
    EXPECT_EQ (state.keyOverride->getDisplayName(), KeyInfo ("G", "major").getDisplayName());
    EXPECT_EQ (state.meterNum, 3);
    EXPECT_FLOAT_EQ (clip.settings.offsetBeats, settings.offsetBeats);

    // The anchor deleted: the key stays, even with settings that would find chords.
    state.chords.erase (state.chords.begin());
    // With the offset back at 0 the clip would give chords again, which leaves the missing anchor
    // as the only reason to refuse.
    late.offsetBeats = 0.0f;
    EXPECT_FALSE (reanalyseImportedMidi (target, late));
    EXPECT_EQ (state.chords.size(), 3u);
    EXPECT_EQ (state.keyOverride->getDisplayName(), KeyInfo ("G", "major").getDisplayName());
    EXPECT_EQ (state.meterNum, 3);
}

//==============================================================================
namespace
{
    // Builds prepared cells with a rest in the second. For 3 cells of 4 beats, slotNotes is 70,
    // -1, 72, and the notes are 70 from beat 0 to 4 and 72 from 8 to 12. The rest still takes its
    // place in slotNotes, which so stays as long as cellCount. The velocity of 200 lies above
    // MIDI's 127 on purpose, as a later test checks that it is capped.
    MelodyImportOptions melodyOptions (int cells, float harmonicRhythm = 4.0f)
    {
        MelodyImportOptions options;
        options.key = KeyInfo ("F", "major", 1.0);
        options.bpm = 90.0f;
        options.harmonicRhythm = harmonicRhythm;
        options.prepared.cellCount = cells;
        for (int i = 0; i < cells; ++i)
        {
            options.prepared.slotNotes.push_back (i == 1 ? -1 : 70 + i); // the second cell rests
            if (i != 1)
                options.prepared.notes.push_back ({ i * (double) harmonicRhythm, (i + 1) * (double) harmonicRhythm, 70 + i, 200 });
        }
        return options;
    }

    // Keeps the order of the events. JUCE's isNoteOn does not count a note-on of velocity 0, which
    // MIDI treats as a note-off.
    std::vector<double> noteOnBeats (const std::vector<MelodyMidiEvent>& events)
    {
        std::vector<double> beats;
        for (const auto& event : events)
            if (event.message.isNoteOn())
                beats.push_back (event.beat);
        return beats;
    }
}

TEST_F (Import, OverwriteLaysTheMelodyOutAsLabelledPlaceholders)
{
    startWith ({ "D", "A" });
    // Muted beforehand, so that the check at the end can show the import turning the melody back
    // on.
    state.melodyMuted = true;
    ASSERT_TRUE (applyImportedMelody (target, melodyOptions (3), MelodyImportMode::overwrite));

    ASSERT_EQ (state.chords.size(), 3u);
    EXPECT_EQ (state.chords[0].melodyNote, "Bb"); // 70, spelled with flats in F major
    EXPECT_EQ (state.chords[1].melodyNote, "");
    EXPECT_TRUE (state.chords[0].root.isEmpty());
    EXPECT_FLOAT_EQ (state.chords[2].duration, 4.0f);
    EXPECT_EQ (state.statusText, "Melody imported");
    // Cells of 4 beats put the first note at 0 and the third cell's at 8; the rest at beat 4 makes
    // no event.
    EXPECT_EQ (noteOnBeats (engine.getMelodyEvents()), (std::vector<double> { 0.0, 8.0 }));
    EXPECT_EQ (engine.getMelodyEvents().front().message.getChannel(), 2);
    // The prepared velocity of 200 is capped, as a MIDI data byte goes no higher than 127.
    EXPECT_EQ (engine.getMelodyEvents().front().message.getVelocity(), 127);
    EXPECT_EQ (tempos, std::vector<float> { 90.0f });
    EXPECT_EQ (state.keyOverride->getDisplayName(), KeyInfo ("F", "major").getDisplayName());
    EXPECT_FALSE (state.melodyMuted);

    // Undo restores the chords; the melody and the key override stay.
    state.undo();
    EXPECT_EQ (roots (state.chords), juce::StringArray ({ "D", "A" }));
    // Two notes, each with its note-on and note-off, make the four events.
    EXPECT_EQ (engine.getMelodyEvents().size(), 4u);
}

TEST_F (Import, AppendPlacesTheMelodyAfterTheChordsAndKeepsTheOldOne)
{
    startWith ({ "D", "A", "E" }); // three chords of 4 beats
    engine.setMelodyEvents ({ { 1.0, juce::MidiMessage::noteOn (2, 60, (juce::uint8) 90) } });

    ASSERT_TRUE (applyImportedMelody (target, melodyOptions (3), MelodyImportMode::append));
    EXPECT_EQ (state.chords.size(), 6u);
    EXPECT_EQ (state.statusText, "3 chords added");
    // The old note stays at beat 1. The new ones move by the 12 beats of the three chords: 0
    // becomes 12 and 8 becomes 20.
    EXPECT_EQ (noteOnBeats (engine.getMelodyEvents()), (std::vector<double> { 1.0, 12.0, 20.0 }));

    state.undo();
    EXPECT_EQ (state.chords.size(), 3u);
}

TEST_F (Import, LayerKeepsChordsKeyAndTempoAndAddsRestCells)
{
    startWith ({ "D" }); // 4 beats; the melody lasts 12
    ASSERT_TRUE (applyImportedMelody (target, melodyOptions (3), MelodyImportMode::layer));

    EXPECT_EQ (state.chords.size(), 3u);
    EXPECT_EQ (state.chords[0].root, "D");
    // 12 beats of melody need three cells of 4 beats. D covers the first, so two rests are added
    // for the others.
    EXPECT_EQ (state.statusText, "Melody layered (2 rest cells added)");
    EXPECT_TRUE (tempos.empty());
    EXPECT_EQ (state.keyOverride->getDisplayName(), KeyInfo ("C", "major").getDisplayName());

    // The added cells are an undo step even though no chord was replaced.
    state.undo();
    EXPECT_EQ (state.chords.size(), 1u);
}

TEST_F (Import, AMelodyOutsideOneToSixtyCellsIsRefused)
{
    // The two counts lie just outside the allowed range at either end, and each mode must refuse
    // them before it touches chords or tempo.
    for (const int cells : { 0, 61 })
        for (const auto mode : { MelodyImportMode::append, MelodyImportMode::overwrite, MelodyImportMode::layer })
        {
            startWith ({ "D" });
            EXPECT_FALSE (applyImportedMelody (target, melodyOptions (cells), mode));
            EXPECT_EQ (state.chords.size(), 1u);
            EXPECT_TRUE (tempos.empty());
        }
}

TEST (MelodyPreview, LoopsExactlyOverTheCellsAtTheTempo)
{
    MelodyImportOptions options;
    options.prepared.cellCount = 2;
    options.prepared.slotNotes = { 60, 62 };
    options.prepared.notes = { { 0.0, 1.0, 60, 0 }, { 1.0, 2.5, 62, 100 } };

    // A rate of 0 falls back to 44.1 kHz. At 120 bpm a beat lasts half a second, so it is 22050
    // samples long.
    const auto preview = makeMelodyPreview (options.prepared, 2.0f, 120.0f, 0.0); // 44.1 kHz without a rate
    // The length comes from the cells and not from the last note: 2 cells of 2 beats are 88200
    // samples, though the melody ends at beat 2.5.
    EXPECT_EQ (preview.lengthSamples, 2 * 2 * 22050);
    ASSERT_EQ (preview.events.size(), 4u);
    EXPECT_EQ (preview.events[0].sampleTime, 0);
    EXPECT_EQ (preview.events[0].data2, 1); // velocity 0 raised to 1
    // At beat 1 the first note is let go before the second is struck.
    EXPECT_EQ (preview.events[1].sampleTime, 22050);
    // The low digit 1 in both status bytes is channel 2, the channel the imported melody plays on.
    // Struck before the release, a repeated pitch would be cut off at once.
    EXPECT_EQ (preview.events[1].status, 0x81);
    EXPECT_EQ (preview.events[2].status, 0x91);
    // The second note ends at beat 2.5, which is 2.5 * 22050 samples.
    EXPECT_EQ (preview.events[3].sampleTime, 55125);
}
