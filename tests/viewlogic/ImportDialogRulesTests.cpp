/*
 * Checks the rules behind two MIDI import dialogs, one that detects chords and one that harmonizes
 * a melody. Most tests write a small MIDI file, read it back as a clip of notes, tempo, meter and
 * time base, and derive settings from it. From these come a chord or cell count, a status line and
 * the answer whether the dialog may be confirmed. The estimate shown before a run has to match
 * what detection then produces, so both are fed the same settings. Unreadable, oversized and
 * damaged files take the same path and must end in a clear message. Positions are in ticks in
 * clips and in beats in most expectations.
 */
#include "MidiImportTestSupport.h"

#include "core/midi/ChordDetection.h"
#include "ui/dialogs/logic/DetectChordsRules.h"
#include "ui/dialogs/logic/HarmonizeMelodyRules.h"

#include <gtest/gtest.h>

using namespace ostinel;
using namespace ostinel::testing;

TEST (DialogFields, TextsAndTheirValues)
{
    struct Case { const char* text; double offset; const char* written; };
    // Reading keeps the typed precision and only writing rounds to one decimal, so 12.345 stays
    // 12.345 but is shown as 12.3. Values stop at 999, text without a number counts as 0, and a
    // whole result loses its decimal: 3.96 is shown as 4.
    const Case offsets[] = {
        { "2.25", 2.25, "2.3" },      // half up, as typed
        { "1.15", 1.15, "1.2" },      // stored as 1.1499..., still up
        { "12.345", 12.345, "12.3" },
        { "3.96", 3.96, "4" },
        { "4", 4.0, "4" },
        { "1000", 999.0, "999" },
        { "", 0.0, "0" },
        { "..", 0.0, "0" },
    };
    for (const auto& c : offsets)
    {
        SCOPED_TRACE (c.text);
        EXPECT_DOUBLE_EQ (offsetBeatsFromText (c.text), c.offset);
        EXPECT_EQ (offsetText (offsetBeatsFromText (c.text)), c.written);
    }

    struct Tempo { const char* text; float bpm; const char* committed; };
    // Empty text and 0 read as 120 but are committed as 20, the lower bound. Other values are held
    // between 20 and 300 in both functions, so 500 becomes 300 and 10 becomes 20.
    const Tempo tempos[] = { { "", 120.0f, "20" }, { "0", 120.0f, "20" }, { "97", 97.0f, "97" },
                             { "500", 300.0f, "300" }, { "10", 20.0f, "20" } };
    for (const auto& t : tempos)
    {
        SCOPED_TRACE (t.text);
        EXPECT_FLOAT_EQ (tempoFromChipText (t.text), t.bpm);
        EXPECT_EQ (committedTempoText (t.text), t.committed);
    }

    EXPECT_FLOAT_EQ (noteValueForIndex (3), 1.5f);
    EXPECT_FLOAT_EQ (noteValueForIndex (9), 0.5f);
    EXPECT_EQ (chordCountStatusLine (1).text, "Will create 1 chord.");
    EXPECT_EQ (chordCountStatusLine (8).text, "Will create 8 chords.");
    // 61 is the first count that is too many; 60 can still be confirmed, as a later test shows. A
    // count of 0 gives no text at all.
    EXPECT_TRUE (chordCountStatusLine (61).warning);
    EXPECT_EQ (chordCountStatusLine (61).text, "Too many chords (61). Try a shorter MIDI clip or a wider rhythm.");
    EXPECT_TRUE (chordCountStatusLine (0).text.isEmpty());
}

TEST (DetectChordsDialog, OverlapAllowsLessThanAThirtySecond)
{
    // With 480 ticks to the quarter a thirty-second is 480 / 8 = 60 ticks. A shared stretch of 59
    // ticks is taken as sloppy playing, and 61 ticks, from 419 to 480, as a real overlap.
    EXPECT_FALSE (hasOverlappingNotes ({ { 0, 480 } }, 480));
    EXPECT_FALSE (hasOverlappingNotes ({ { 0, 480 }, { 421, 900 } }, 480)); // 59 ticks < 60
    EXPECT_TRUE (hasOverlappingNotes ({ { 0, 480 }, { 419, 900 } }, 480));
    EXPECT_TRUE (hasOverlappingNotes ({ { 500, 900 }, { 0, 2000 } }, 480)); // unsorted, one inside the other
    EXPECT_TRUE (hasOverlappingNotes ({ { 0, 10 }, { 9, 20 } }, 0));        // no tolerance without a time base
}

TEST (DetectChordsDialog, ReadsTempoMeterAndPolyphonyOfTheClip)
{
    // The file is written at 400 beats per minute and read as 300, since the clip holds its tempo
    // within the range of the dialog. The meter passes through unchanged.
    const FixtureFile chords { noteFile (triads ({ 60, 65 }, 0.0, 3.0), 480, 0.0, 400.0, 6, 8) };
    auto clip = readDetectionClip (chords.file());
    EXPECT_EQ (clip.ticksPerQuarterNote, 480);
    EXPECT_FLOAT_EQ (clip.tempoBpm, 300.0f);
    ASSERT_TRUE (clip.meter.has_value());
    EXPECT_EQ (clip.meter->numerator, 6);
    EXPECT_EQ (clip.meter->denominator, 8);
    EXPECT_FALSE (clip.monophonic);

    // Without a tempo in the file the clip falls back to 120, but a missing meter is left unset,
    // so a caller can tell it apart from a 4/4 that was really written.
    const FixtureFile line { noteFile (melodyLine ({ 60, 62, 64 }, 0.0, 1.0)) };
    clip = readDetectionClip (line.file());
    EXPECT_FLOAT_EQ (clip.tempoBpm, 120.0f);
    EXPECT_FALSE (clip.meter.has_value());
    EXPECT_TRUE (clip.monophonic);

    // A first track at exactly 120 lets the second track's tempo decide.
    juce::MidiMessageSequence first, second;
    // Tempo events hold microseconds per quarter: 500000 is 120 beats per minute and 1000000 is
    // 60. Since 120 is also the default, a first track with that value must not stop the search
    // for another tempo.
    first.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    second.addEvent (juce::MidiMessage::tempoMetaEvent (1000000), 0.0);
    juce::MidiFile twoTracks;
    twoTracks.setTicksPerQuarterNote (96);
    twoTracks.addTrack (first);
    twoTracks.addTrack (second);
    const FixtureFile tempoLater { writtenByJuce (twoTracks) };
    EXPECT_FLOAT_EQ (readDetectionClip (tempoLater.file()).tempoBpm, 60.0f);

    // Three bytes are no MIDI file. The time base of 0 marks the clip as unusable, and the
    // estimate must report that with its own value instead of dividing by it.
    const FixtureFile garbage { Bytes { 1, 2, 3 } };
    clip = readDetectionClip (garbage.file());
    EXPECT_EQ (clip.ticksPerQuarterNote, 0);
    EXPECT_TRUE (clip.monophonic);
    EXPECT_EQ (estimateDetectedChords (false, clip.notes, makeDetectionSettings ({}, 0, 0.0, true)), chordEstimateUnusable);
}

// What the dialog promises is what detection makes: the estimate uses the same start
// (first note, its bar line without trimming, the offset) and end as the run.
// A crafted time signature names 2^255 as its denominator or stops after one byte.
TEST (DetectChordsDialog, TimeSignatureBytesAreBounded)
{
    // The second data byte of a time signature is a power of two, so 0xff asks for more than an
    // integer can hold. The test leaves the replacement open and only demands a denominator of at
    // most 64, while the numerator 7 survives.
    const FixtureFile huge { midiFile (1, 480, { track ({ event (0, { 0xff, 0x58, 0x04, 0x07, 0xff, 0x18, 0x08 }), event (0, { 0x90, 60, 100 }),
                                                       event (0, { 0x90, 64, 100 }), event (480, { 0x80, 60, 0 }),
                                                       event (0, { 0x80, 64, 0 }), endOfTrack() }) }) };
    auto clip = readDetectionClip (huge.file());
    ASSERT_TRUE (clip.meter.has_value());
    EXPECT_EQ (clip.meter->numerator, 7);
    EXPECT_LE (clip.meter->denominator, 64);

    // A time signature with a single data byte has no denominator. The meter must stay unset
    // without reading past the event, and the rest of the file must still be read.
    const FixtureFile cut { midiFile (1, 480, { track ({ event (0, { 0xff, 0x58, 0x01, 0x07 }), event (0, { 0x90, 60, 100 }),
                                                      event (480, { 0x80, 60, 0 }), endOfTrack() }) }) };
    clip = readDetectionClip (cut.file());
    EXPECT_FALSE (clip.meter.has_value());
    EXPECT_EQ (clip.ticksPerQuarterNote, 480);
}

TEST (DetectChordsDialog, EstimateEqualsTheDetectedChords)
{
    struct Case
    {
        const char* name;
        std::vector<BeatNote> notes;
        double endBeat;
        float harmonicRhythm;
        float offset;
        bool trim;
        int numerator, denominator;
    };

    auto withLateStart = triads ({ 60, 65, 67 }, 5.0, 4.0); // the first chord in the middle of bar 2
    // Each row moves the start or the end of the range. Without trimming the count begins at the
    // bar line before the first note: for a first note at beat 5 that is beat 4 in 4/4 but 3.5 in
    // 7/8. In the row with silence the chords end at beat 8 and the track at 24. An offset of 40
    // lies past the end, where both sides must still agree.
    const Case cases[] = {
        { "one bar each", triads ({ 60, 65, 67, 60 }, 0.0, 4.0), 0.0, 4.0f, 0.0f, true, 4, 4 },
        { "two beats each", triads ({ 60, 65, 67, 60 }, 0.0, 4.0), 0.0, 2.0f, 0.0f, true, 4, 4 },
        { "late start trimmed", withLateStart, 0.0, 4.0f, 0.0f, true, 4, 4 },
        { "late start from its bar", withLateStart, 0.0, 4.0f, 0.0f, false, 4, 4 },
        { "7/8 bars from the bar line", withLateStart, 0.0, 3.0f, 0.0f, false, 7, 8 },
        { "silence after the last note", triads ({ 60, 65 }, 0.0, 4.0), 24.0, 4.0f, 0.0f, true, 4, 4 },
        { "offset", triads ({ 60, 65, 67, 60 }, 0.0, 4.0), 0.0, 4.0f, 6.0f, true, 4, 4 },
        { "offset past the end", triads ({ 60, 65 }, 0.0, 4.0), 0.0, 4.0f, 40.0f, true, 4, 4 },
        { "dotted quarters", triads ({ 60, 65, 67, 60, 62 }, 1.0, 1.5), 0.0, 1.5f, 0.0f, false, 3, 4 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const FixtureFile file { noteFile (c.notes, 480, c.endBeat) };
        const auto clip = readDetectionClip (file.file());

        DetectionChoices choices;
        choices.harmonicRhythmBeats = c.harmonicRhythm;
        choices.offsetBeats = c.offset;
        choices.meterNumerator = c.numerator;
        choices.meterDenominator = c.denominator;
        // The end tick comes from the file and not from the last note, so silence at the end
        // counts the same in the estimate and in the run.
        const auto settings = makeDetectionSettings (choices, clip.ticksPerQuarterNote, clip.endTick, c.trim);

        const auto read = readMidiFileNotes (file.file());
        std::vector<ImportedNote> notes (read.notes.begin(), read.notes.end());
        // The estimate works from the clip's notes and the run from a separate reading of the same
        // file, so this also shows that both readings lead to the same range.
        EXPECT_EQ (estimateDetectedChords (false, clip.notes, settings), (int) detectChords (notes, settings).size());
        // In automatic mode the count is not known before the run, so the estimate returns a
        // marker in place of a number.
        EXPECT_EQ (estimateDetectedChords (true, clip.notes, settings), chordEstimateAuto);
    }
}

TEST (DetectChordsDialog, TooManyChordsAreCountedAndCannotBeConfirmed)
{
    std::vector<BeatNote> notes;
    for (int bar = 0; bar < 40; ++bar)
        append (notes, block ({ 60, 64, 67 }, bar * 4.0, bar * 4.0 + 4.0));
    const FixtureFile file { noteFile (notes) };
    const auto clip = readDetectionClip (file.file());

    DetectionChoices choices;
    choices.harmonicRhythmBeats = 0.5f;
    const auto estimate = estimateDetectedChords (false, clip.notes, makeDetectionSettings (choices, 480, clip.endTick, true));
    // 40 bars of 4 beats are 160 beats, and half a beat for each chord makes 320. The count is
    // reported in full and not cut at the limit, so the message can name it.
    EXPECT_EQ (estimate, 320);
    EXPECT_FALSE (canConfirmDetection (estimate, true));
    EXPECT_TRUE (detectionStatusLine (true, false, estimate).warning);

    // The marker for automatic mode must pass, although it is no real count; of the plain numbers
    // tested here, 60 passes and 0 does not. Without notes even a good count is refused.
    EXPECT_TRUE (canConfirmDetection (chordEstimateAuto, true));
    EXPECT_TRUE (canConfirmDetection (60, true));
    EXPECT_FALSE (canConfirmDetection (4, false));   // no notes
    EXPECT_FALSE (canConfirmDetection (0, true));
}

TEST (DetectChordsDialog, ALineOfOneNoteAtATimeCanBeDetectedLikeAnyOther)
{
    // A broken C chord and a broken G chord, one note after another.
    std::vector<BeatNote> notes;
    // Each note ends exactly where the next begins, so no two sound together and the clip counts
    // as monophonic.
    for (int bar = 0; bar < 2; ++bar)
        for (int i = 0; i < 4; ++i)
            notes.push_back ({ (bar == 0 ? std::vector<int> { 48, 52, 55, 60 } : std::vector<int> { 43, 47, 50, 55 })[(size_t) i],
                               bar * 4.0 + i, bar * 4.0 + i + 1.0 });
    const FixtureFile file { noteFile (notes) };
    const auto clip = readDetectionClip (file.file());
    ASSERT_TRUE (clip.monophonic);

    // Runs the automatic marker and the true count of 2, because being monophonic must not block
    // or warn in either mode.
    for (const int estimate : { chordEstimateAuto, 2 })
    {
        EXPECT_TRUE (canConfirmDetection (estimate, ! clip.notes.empty()));
        EXPECT_FALSE (detectionStatusLine (true, false, estimate).warning);
    }
    EXPECT_EQ (roots (detectChords (clip.notes, makeDetectionSettings ({}, clip.ticksPerQuarterNote, clip.endTick, true))),
               juce::StringArray ({ "C", "G" }));
}

TEST (ImportDialogs, AFileThatGivesNoNotesSaysItCouldNotBeReadNeverThatItIsMonophonic)
{
    // The last value puts the notes on channel 10, the drum channel of General MIDI. The file is
    // valid and has note events, yet none of them may reach the clip.
    std::vector<BeatNote> drums;
    for (int i = 0; i < 8; ++i)
        drums.push_back ({ i % 2 == 0 ? 36 : 38, i * 1.0, i * 1.0 + 0.5, 110, 10 });

    const std::vector<std::pair<const char*, Bytes>> files {
        { "not a MIDI file", Bytes { 'R', 'I', 'F', 'F', 1, 2, 3 } },
        { "a header and nothing else", Bytes { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1, 1, 0xe0 } },
        { "drums alone", noteFile (drums, 480, 0.0, 100.0, 4, 4) },
        { "a tempo and no notes", noteFile ({}, 480, 8.0, 100.0) },
    };

    for (const auto& [name, bytes] : files)
    {
        SCOPED_TRACE (name);
        const FixtureFile file { bytes };

        const auto clip = readDetectionClip (file.file());
        EXPECT_TRUE (clip.notes.empty());
        // The missing notes must win over whatever estimate is passed in, even a plausible 2;
        // otherwise the line could promise chords for an empty clip.
        for (const int estimate : { chordEstimateAuto, chordEstimateUnusable, 0, 2 })
        {
            const auto line = detectionStatusLine (false, clip.tooLarge, estimate);
            EXPECT_EQ (line.text, "No notes could be read from this MIDI file.");
            EXPECT_TRUE (line.warning);
            EXPECT_FALSE (canConfirmDetection (estimate, ! clip.notes.empty()));
        }

        const auto melody = readMelodyClip (file.file());
        EXPECT_TRUE (melody.notes.empty());
        MelodyCellSettings settings;
        settings.ticksPerQuarterNote = melody.ticksPerQuarterNote;
        // The time base may be 0 here, for bytes that are no MIDI file, and prepareMelody has to
        // cope with that and with an empty melody.
        const auto prepared = prepareMelody ({}, settings);
        EXPECT_FALSE (isHarmonizable (prepared.cellCount, prepared.overlapFound));
        EXPECT_EQ (melodyStatusLine (false, prepared.overlapFound, prepared.cellCount).text, "No notes could be read from this MIDI file.");
    }

    // With notes the lines are those of the notes.
    EXPECT_TRUE (detectionStatusLine (true, false, chordEstimateAuto).text.startsWith ("Auto"));
    EXPECT_EQ (detectionStatusLine (true, false, 2).text, "Will create 2 chords.");
    EXPECT_EQ (melodyStatusLine (true, false, 3).text, "Will create 3 chords.");
}

TEST (ImportDialogs, AFileAboveTheSizeLimitIsToldSoWithTheLimit)
{
    // A valid file padded past the limit, as a long recording with a big sysex dump is.
    auto bytes = noteFile (triads ({ 60, 65 }, 0.0, 4.0));
    // The padding follows a complete file, so its size alone is the reason for refusing it.
    bytes.resize ((size_t) maximumMidiFileBytes + 16, 0);
    const FixtureFile file { bytes };

    const auto clip = readDetectionClip (file.file());
    EXPECT_TRUE (clip.tooLarge);
    const auto melody = readMelodyClip (file.file());
    EXPECT_TRUE (melody.tooLarge);
    // Both dialogs must give the same text. The size has to be reported ahead of the missing
    // notes, since a file that was not read has none either.
    for (const auto& line : { detectionStatusLine (false, clip.tooLarge, chordEstimateAuto),
                              melodyStatusLine (false, false, 0, melody.tooLarge) })
    {
        EXPECT_EQ (line.text, "This MIDI file is too large to import (the limit is 8 MB).");
        EXPECT_TRUE (line.warning);
    }
}

TEST (DetectChordsDialog, ADamagedFileKeepsItsTempoMeterAndNotes)
{
    auto bytes = noteFile (triads ({ 60, 65 }, 0.0, 3.0), 480, 0.0, 90.0, 3, 4);
    // The track still announces its full length, so the reader meets the end of the data too
    // early. It must keep what it has read up to there: two triads, six notes.
    bytes.resize (bytes.size() - 3); // the end of the track cut short
    const FixtureFile file { bytes };

    const auto clip = readDetectionClip (file.file());
    // A file stores whole microseconds per quarter, and 90 beats per minute is 666666.67 of them,
    // so the value read back is slightly off.
    EXPECT_NEAR (clip.tempoBpm, 90.0f, 0.001f);
    ASSERT_TRUE (clip.meter.has_value());
    EXPECT_EQ (clip.meter->numerator, 3);
    EXPECT_EQ (clip.notes.size(), 6u);
    EXPECT_FALSE (clip.monophonic);
}

TEST (DetectChordsDialog, SettingsOfARun)
{
    DetectionChoices choices;
    // 7 is out of range on purpose and must be brought down to 1, not passed on to the detection.
    // The minimum note length has a floor as well: 0.1 would round to no cell at all and becomes
    // 1.
    choices.precision = 7;
    choices.minimumNoteCells = minimumNoteCellsFor (0.1f);
    const auto settings = makeDetectionSettings (choices, 960, 1234.0, false);
    EXPECT_EQ (settings.precision, 1);
    EXPECT_EQ (settings.minimumNoteCells, 1);
    EXPECT_EQ (minimumNoteCellsFor (1.5f), 3);
    EXPECT_EQ (settings.ticksPerQuarterNote, 960);
    EXPECT_DOUBLE_EQ (settings.endTick, 1234.0);
    EXPECT_FALSE (settings.trimLeadingSilence);
}

//==============================================================================
namespace
{
    // The time base of 480 must match the factor in the note helper below; with another value the
    // beats written in the tests would land on other ticks.
    MelodyCellSettings cells (float harmonicRhythm = 4.0f)
    {
        MelodyCellSettings settings;
        settings.ticksPerQuarterNote = 480;
        settings.harmonicRhythmBeats = harmonicRhythm;
        return settings;
    }

    // Takes beats and stores ticks, so the tests can be read in bars: beat 4 becomes tick 1920.
    MelodyNote note (int pitch, double startBeat, double endBeat)
    {
        return { pitch, startBeat * 480, endBeat * 480, 100 };
    }
}

TEST (HarmonizeMelodyDialog, CellsLieOnTheBarLinesAfterAPickup)
{
    // A one-beat pickup D, then a note a bar: C, E, G, C.
    std::vector<MelodyNote> melody { note (62, 0, 1) };
    for (int bar = 0; bar < 4; ++bar)
        melody.push_back (note (std::vector<int> { 60, 64, 67, 72 }[(size_t) bar], 1 + bar * 4.0, 5 + bar * 4.0));

    struct Case
    {
        const char* name;
        std::vector<MidiMeterChange> meters;
        double firstBarLine;      // where the pickup's bar ends, in beats
    };
    // Both cases describe the same music. In the first the file's own meter events say where the
    // bar ends; in the second there are none, and the melody starts on beat 3 of an ordinary bar.
    const std::vector<Case> cases {
        { "a 1/4 pickup bar before the 4/4, as notation programs write it", { { 0, { 1, 4 } }, { 480, { 4, 4 } } }, 1 },
        { "the same melody a beat into a bar of rests (no pickup bar)", {}, 4 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto shifted = melody;
        // Gives 0 for the pickup bar and 3 beats for the bar of rests, so the pickup ends on the
        // bar line in both cases.
        const double shift = c.firstBarLine - 1; // the pickup starts a beat before the bar line
        for (auto& n : shifted)
        {
            n.startTicks += shift * 480;
            n.endTicks += shift * 480;
        }
        auto settings = cells();
        settings.meters = c.meters;
        const auto prepared = prepareMelody (shifted, settings);
        // The pickup's cell, then one cell a bar, each starting on its bar line with its note.
        EXPECT_EQ (prepared.cellCount, 5);
        EXPECT_EQ (prepared.slotNotes, (std::vector<int> { 62, 60, 64, 67, 72 }));
        ASSERT_FALSE (prepared.notes.empty());
        // The pickup sits in the last beat of a full four-beat cell even if its own bar is only a
        // quarter long. So it starts at beat 3, and the first full bar at beat 4.
        EXPECT_DOUBLE_EQ (prepared.notes[0].startBeat, 3.0);
        EXPECT_DOUBLE_EQ (prepared.notes[1].startBeat, 4.0);
    }

    // The detect dialog takes the meter after the pickup bar as the file's.
    std::vector<BeatNote> chords;
    append (chords, block ({ 55, 59, 62 }, 0, 1));
    append (chords, block ({ 48, 52, 55 }, 1, 5));
    auto track = noteTrack (chords, 480);
    track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (1, 4), 0.0);
    track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (4, 4), 480.0);
    // The meter events are added after the notes, so the track is put in time order again and its
    // note-ons are linked anew to their note-offs before writing.
    track.sort();
    track.updateMatchedPairs();
    juce::MidiFile file;
    file.setTicksPerQuarterNote (480);
    file.addTrack (track);
    const FixtureFile pickup { writtenByJuce (file) };
    const auto clip = readDetectionClip (pickup.file());
    ASSERT_TRUE (clip.meter.has_value());
    // The 1/4 bar only makes room for the pickup; taking it as the meter would put a bar line on
    // each beat.
    EXPECT_EQ (clip.meter->numerator, 4);
    EXPECT_EQ (clip.meter->denominator, 4);
}

TEST (HarmonizeMelodyDialog, EightBarsGiveEightLabelledCells)
{
    // A note a bar, bar 5 silent: its cell has no note.
    std::vector<MelodyNote> melody;
    for (int bar = 0; bar < 8; ++bar)
        if (bar != 4)
            melody.push_back (note (60 + bar, bar * 4.0, bar * 4.0 + 4.0));

    const auto prepared = prepareMelody (melody, cells());
    EXPECT_EQ (prepared.cellCount, 8);
    // The silent bar keeps its place as -1, so the labels after it stay on their own bars. The
    // note list has no such gap: its entry 4 is the note of the sixth bar, at beat 20.
    EXPECT_EQ (prepared.slotNotes, (std::vector<int> { 60, 61, 62, 63, -1, 65, 66, 67 }));
    EXPECT_FALSE (prepared.overlapFound);
    ASSERT_EQ (prepared.notes.size(), 7u);
    EXPECT_DOUBLE_EQ (prepared.notes[4].startBeat, 20.0);
}

TEST (HarmonizeMelodyDialog, TheCellsEndAtTheBarLineAfterTheLastNoteNeverAtATailOfAFewTicks)
{
    struct Case
    {
        const char* name;
        double lastNoteEnd;
        double endOfTrack;
        float harmonicRhythm;
        int cells;
    };

    // Counts run to the next bar line, so a melody ending at beat 30 with one-beat cells gives 32,
    // not 30. A last note reaching only 0.25 beats into bar 9 opens no new cell, while 0.5 beats
    // does.
    const std::vector<Case> cases {
        { "an end of track 5 ticks after eight bars", 32, 32 + 5.0 / 480, 4, 8 },
        { "two silent bars after the melody", 32, 40, 4, 8 },
        { "a melody that stops two beats into bar 8, the file a tick later", 30, 30 + 1.0 / 480, 1, 32 },
        { "a file that ends where its melody ends, in the middle of the bar", 30, 30, 1, 32 },
        { "a last note ringing a sixteenth into bar 9", 32.25, 32.25, 4, 8 },
        { "a last note held an eighth into bar 9", 32.5, 32.5, 4, 9 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<BeatNote> notes;
        for (int beat = 0; beat + 2 <= (int) c.lastNoteEnd; beat += 2)
            notes.push_back ({ 60 + beat % 12, (double) beat, beat + 2.0 });
        // Stretches the last note to the exact end, since the loop steps in whole beats: for 32.25
        // the last note starts at beat 30 and would otherwise stop at 32.
        notes.back().endBeat = c.lastNoteEnd;
        const FixtureFile file { noteFile (notes, 480, c.endOfTrack) };

        const auto clip = readMelodyClip (file.file());
        ASSERT_NEAR (clip.endTick, c.endOfTrack * 480, 1e-6);
        // Only the notes are passed on, not the end tick that was just checked, so neither a few
        // stray ticks nor whole silent bars at the end can add cells.
        EXPECT_EQ (prepareMelody (clip.notes, cells (c.harmonicRhythm)).cellCount, c.cells);
    }
}

TEST (HarmonizeMelodyDialog, OverlapsRaiseTheWarningUnlessTrimmed)
{
    // A triad, then a note still sounding when the next starts.
    const std::vector<MelodyNote> melody { note (60, 0, 2), note (67, 0, 2), note (64, 0.1, 2), note (62, 2, 5), note (65, 4, 6) };

    auto settings = cells();
    EXPECT_TRUE (prepareMelody (melody, settings).overlapFound);
    EXPECT_TRUE (melodyStatusLine (true, true, 2).warning);
    EXPECT_FALSE (isHarmonizable (2, true));

    // The five notes become three. The triad shrinks to its highest note although one of its tones
    // enters 0.1 beats late, and 62 is shortened from beat 5 to beat 4 where 65 begins.
    settings.trimOverlaps = true;
    const auto trimmed = prepareMelody (melody, settings);
    EXPECT_FALSE (trimmed.overlapFound);
    ASSERT_EQ (trimmed.notes.size(), 3u);
    EXPECT_EQ (trimmed.notes[0].note, 67);        // the highest of the triad
    EXPECT_DOUBLE_EQ (trimmed.notes[1].endBeat, 4.0); // cut where the next starts
    EXPECT_EQ (trimmed.slotNotes, (std::vector<int> { 67, 65 })); // 62 ends where the second cell starts
}

TEST (HarmonizeMelodyDialog, CellStartsFollowSilenceOffsetAndMeter)
{
    // A note in the middle of bar 3 of 4/4 (beat 10) to beat 16.
    const std::vector<MelodyNote> melody { note (72, 10, 16) };

    // Trimmed, the count starts at the note itself: beats 10 to 16 hold three cells of 2. The
    // settings are changed step by step from here on, so each block builds on the one before.
    auto settings = cells (2.0f);
    auto prepared = prepareMelody (melody, settings);
    EXPECT_EQ (prepared.cellCount, 3);
    EXPECT_DOUBLE_EQ (prepared.notes[0].startBeat, 0.0);

    settings.silenceTrimmed = false; // from the bar line at beat 8
    prepared = prepareMelody (melody, settings);
    // From beat 8 to 16 there are four cells, and the first one, beats 8 to 10, ends just as the
    // note begins and stays empty.
    EXPECT_EQ (prepared.cellCount, 4);
    EXPECT_EQ (prepared.slotNotes, (std::vector<int> { -1, 72, 72, 72 }));

    settings.meterNumerator = 7; // 7/8 bars of 3.5 beats: the bar line at 7, the cells to the one at 17.5
    settings.meterDenominator = 8;
    prepared = prepareMelody (melody, settings);
    // The note at beat 10 is 3 beats after the bar line at 7. The range of 10.5 beats makes 5.25
    // cells of 2, rounded up to 6.
    EXPECT_DOUBLE_EQ (prepared.notes[0].startBeat, 3.0);
    EXPECT_EQ (prepared.cellCount, 6);

    settings.offsetBeats = 2.0;
    prepared = prepareMelody (melody, settings);
    // The offset moves the start from beat 7 to 9, so the same note is now 1 beat in.
    EXPECT_DOUBLE_EQ (prepared.notes[0].startBeat, 1.0);

    // An offset past the last note must leave nothing, not a negative count, and the status line
    // then stays empty without a warning.
    settings.offsetBeats = 50.0;
    prepared = prepareMelody (melody, settings);
    EXPECT_EQ (prepared.cellCount, 0);
    EXPECT_TRUE (prepared.notes.empty());
    EXPECT_TRUE (melodyStatusLine (true, false, 0).text.isEmpty());
}

TEST (HarmonizeMelodyDialog, ANoteTouchingOnlyACellsFirstThirtySecondDoesNotCount)
{
    // The first note reaches 0.1 beats into the second cell, less than a thirty-second of 0.125,
    // so it must not take the cell from 62, which only enters at beat 6.
    const std::vector<MelodyNote> melody { note (60, 0, 4.1), note (62, 6, 8) };
    EXPECT_EQ (prepareMelody (melody, cells()).slotNotes, (std::vector<int> { 60, 62 }));

    // A last note ringing on less than a sixteenth opens no cell; longer, it does.
    const std::vector<MelodyNote> ringing { note (60, 0, 4.2) };
    EXPECT_EQ (prepareMelody (ringing, cells()).slotNotes, (std::vector<int> { 60 }));
    // Half a beat past the bar line is enough for a second cell, and the held note then labels
    // both.
    const std::vector<MelodyNote> longer { note (60, 0, 4.5) };
    EXPECT_EQ (prepareMelody (longer, cells()).slotNotes, (std::vector<int> { 60, 60 }));
}

TEST (HarmonizeMelodyDialog, AHugeCellCountIsCountedWithoutCells)
{
    // Two short notes ten million beats apart make 20000000 cells of half a beat. The number is
    // worked out from the range, and the label list stays empty so that no memory is spent on
    // cells that are refused anyway.
    const std::vector<MelodyNote> melody { note (60, 0, 1), note (62, 1.0e7 - 1, 1.0e7) };
    const auto prepared = prepareMelody (melody, cells (0.5f));
    EXPECT_EQ (prepared.cellCount, 20000000);
    EXPECT_TRUE (prepared.slotNotes.empty());
    EXPECT_FALSE (isHarmonizable (prepared.cellCount, false));

    // A cell length of 0 would mean dividing by zero; it must give no cells.
    EXPECT_EQ (prepareMelody (melody, cells (0.0f)).cellCount, 0);
}

TEST (HarmonizeMelodyDialog, ReadsTheFilesTempoAndNotes)
{
    // Written at 15 beats per minute and read as 20, the same lower bound that the tempo field
    // uses.
    const FixtureFile slow { noteFile (melodyLine ({ 60, 62 }, 0.0, 1.0), 480, 0.0, 15.0) };
    auto clip = readMelodyClip (slow.file());
    EXPECT_FLOAT_EQ (clip.tempoBpm, 20.0f);
    EXPECT_EQ (clip.notes.size(), 2u);
    EXPECT_EQ (clip.notes[0].velocity, 100);

    const FixtureFile plain { noteFile (melodyLine ({ 60 }, 0.0, 1.0)) };
    EXPECT_FLOAT_EQ (readMelodyClip (plain.file()).tempoBpm, 120.0f);

    // A path that cannot be opened gives the same result as an unreadable file, a time base of 0
    // and no notes, so callers need only one check.
    clip = readMelodyClip (juce::File ("/nonexistent/melody.mid"));
    EXPECT_EQ (clip.ticksPerQuarterNote, 0);
    EXPECT_TRUE (clip.notes.empty());
}
