/*
 * Builds MIDI files byte by byte, or through JUCE, reads them back and compares notes, tempo,
 * meters, key and end tick with values worked out by hand. Most tests are tables of cases run
 * through one loop, with the case name as trace. The track and event helpers take the time since
 * the previous event, while the timed tracks of the later pedal, format 0 and key tests take
 * absolute ticks. Expected note times are ticks of the time base that the reader reports.
 */
#include "MidiTestFiles.h"

#include <core/midi/MidiFileReading.h>

#include <gtest/gtest.h>

using namespace ostinel;
using namespace ostinel::testing;

namespace
{
    // The count must not exceed the size, because the subtraction is unsigned and would wrap
    // round.
    Bytes cutShort (Bytes bytes, size_t count)
    {
        bytes.resize (bytes.size() - count);
        return bytes;
    }

    struct Expected
    {
        int pitch;
        double start;
        double end;
        int velocity;
    };

    // Compares position by position, so the order in which the reader returns the notes is part of
    // the expectation. The size check is fatal because the loop indexes both lists; it leaves only
    // this helper, and the calling test goes on.
    void expectNotes (const MidiFileNotes& read, const std::vector<Expected>& expected)
    {
        ASSERT_EQ (read.notes.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            SCOPED_TRACE (i);
            EXPECT_EQ (read.notes[i].pitch, expected[i].pitch);
            EXPECT_EQ (read.notes[i].startTick, expected[i].start);
            EXPECT_EQ (read.notes[i].endTick, expected[i].end);
            EXPECT_EQ (read.notes[i].velocity, expected[i].velocity);
        }
    }
}

// A tempo of 400,000 µs per quarter note is 60,000,000 / 400,000 = 150 bpm. The notes are given in
// beats, so at 480 ticks per beat the second one, from beat 1 to 2, is expected from 480 to 960.
TEST (MidiFileReading, TypeOneFileWithTempoInTheFirstTrackPairsTheNotesOfTheSecond)
{
    juce::MidiFile file;
    file.setTicksPerQuarterNote (480);
    juce::MidiMessageSequence tempo;
    tempo.addEvent (juce::MidiMessage::tempoMetaEvent (400000), 0);
    file.addTrack (tempo);
    file.addTrack (noteTrack ({ { 60, 0, 1, 90 }, { 64, 1, 2, 80 } }, 480));

    const auto read = readBytes (writtenByJuce (file));

    EXPECT_EQ (read.ticksPerQuarterNote, 480);
    EXPECT_FLOAT_EQ (read.tempoBpm, 150.0f);
    EXPECT_EQ (read.endTick, 960.0);
    expectNotes (read, { { 60, 0, 480, 90 }, { 64, 480, 960, 80 } });
}

TEST (MidiFileReading, TypeZeroFileWithRunningStatusAndNoteOnsOfVelocityZero)
{
    // One status byte for the whole track; every note ends with a velocity-0 note-on.
    const auto bytes = midiFile (0, 96, { track ({ event (0, { 0x90, 60, 100 }),
                                                   event (0, { 64, 90 }),
                                                   event (96, { 60, 0 }),
                                                   event (0, { 64, 0 }),
                                                   event (0, { 67, 70 }),
                                                   event (48, { 67, 0 }),
                                                   endOfTrack() }) });
    // The times add up from the deltas: the first two notes end at 96, the third starts there and
    // ends at 96 + 48 = 144. No tempo event was written, which the reader reports as 0 and not as
    // a default tempo.
    const auto read = readBytes (bytes);

    EXPECT_EQ (read.ticksPerQuarterNote, 96);
    EXPECT_EQ (read.tempoBpm, 0.0f);
    expectNotes (read, { { 60, 0, 96, 100 }, { 64, 0, 96, 90 }, { 67, 96, 144, 70 } });
}

TEST (MidiFileReading, NoteStillHeldAtTheEndOfItsTrackEndsAtTheFileEndEvenWhenAnotherTrackIsLonger)
{
    // The first track ends at 480, the second at 240 + 1680 = 1920. The held note 48 therefore has
    // to take its end from the whole file and not from its own track.
    const auto bytes = midiFile (1, 480, { track ({ event (0, { 0x90, 48, 100 }), endOfTrack (480) }),
                                           track ({ event (0, { 0x91, 72, 100 }), event (240, { 0x81, 72, 0 }), endOfTrack (1680) }) });
    const auto read = readBytes (bytes);

    EXPECT_EQ (read.endTick, 1920.0);
    expectNotes (read, { { 48, 0, 1920, 100 }, { 72, 0, 240, 100 } });
}

// Pins down how note-offs find their notes when one pitch is struck repeatedly. With enough
// note-offs, each ends the oldest strike still open: strikes at 0 and 100 with note-offs at 120
// and 220 give 0 to 120 and 100 to 220. With too few, a strike is given up instead of hanging:
// strikes at 0, 100 and 200 with note-offs at 250 and 300 leave the first and the third, and the
// one at 100 gives no note.
TEST (MidiFileReading, ANoteStruckAgainBeforeItsNoteOffKeepsItsOwnLengthAndOneNeverEndedRestarts)
{
    struct Case
    {
        const char* name;
        Bytes events;
        std::vector<Expected> notes;
    };

    const std::vector<Case> cases {
        { "legato: struck again before the note-off, each note-off ends the earlier note",
          track ({ event (0, { 0x90, 60, 100 }), event (100, { 0x90, 60, 50 }), event (20, { 0x80, 60, 0 }),
                   event (100, { 0x80, 60, 0 }), endOfTrack() }),
          { { 60, 0, 120, 100 }, { 60, 100, 220, 50 } } },
        { "three overlapping strikes, three note-offs",
          track ({ event (0, { 0x90, 60, 100 }), event (10, { 0x90, 60, 90 }), event (10, { 0x90, 60, 80 }),
                   event (10, { 0x80, 60, 0 }), event (10, { 0x80, 60, 0 }), event (10, { 0x80, 60, 0 }), endOfTrack() }),
          { { 60, 0, 30, 100 }, { 60, 10, 40, 90 }, { 60, 20, 50, 80 } } },
        { "two note-ons, one note-off: one note from the second",
          track ({ event (0, { 0x90, 60, 100 }), event (100, { 0x90, 60, 50 }), event (100, { 0x80, 60, 0 }), endOfTrack() }),
          { { 60, 100, 200, 50 } } },
        { "a note-on that no note-off ends restarts the note, the later ones pair",
          track ({ event (0, { 0x90, 60, 100 }), event (100, { 0x90, 60, 90 }), event (100, { 0x90, 60, 80 }),
                   event (50, { 0x80, 60, 0 }), event (50, { 0x80, 60, 0 }), endOfTrack() }),
          { { 60, 0, 250, 100 }, { 60, 200, 300, 80 } } },
        { "channels 1 and 2 on one pitch: each note-off ends its own channel's note",
          track ({ event (0, { 0x90, 60, 100 }), event (100, { 0x91, 60, 80 }), event (100, { 0x81, 60, 0 }),
                   event (100, { 0x80, 60, 0 }), endOfTrack() }),
          { { 60, 100, 200, 80 }, { 60, 0, 300, 100 } } },
        { "struck again at 480 before the note-off written there, held to the end: notes 0 to 480 and 480 to 1440",
          track ({ event (0, { 0x90, 60, 100 }), event (480, { 0x90, 60, 90 }), event (0, { 0x80, 60, 0 }),
                   endOfTrack (960) }),
          { { 60, 0, 480, 100 }, { 60, 480, 1440, 90 } } },
        { "a note-off without a note-on is absorbed",
          track ({ event (0, { 0x80, 62, 0 }), event (10, { 0x90, 62, 30 }), event (10, { 0x80, 62, 0 }), endOfTrack() }),
          { { 62, 10, 20, 30 } } },
        { "the percussion channel holds drums, not notes",
          track ({ event (0, { 0x99, 36, 120 }), event (0, { 0x90, 48, 90 }), event (60, { 0x89, 36, 0 }),
                   event (0, { 0x99, 60, 100 }), event (60, { 0x80, 48, 0 }), event (0, { 0x89, 60, 0 }), endOfTrack() }),
          { { 48, 0, 120, 90 } } },
    };

    // Each case is a single track, and its notes are expected in the order in which they end. That
    // is why channel 2's note, 100 to 200, stands before channel 1's, 0 to 300.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        expectNotes (readBytes (midiFile (0, 480, { c.events })), c.notes);
    }
}

// Two rules meet at one tick. For pitch 60 the note-off at 480 must end the old note although the
// new note-on is written first. For pitch 62 the note-off must not be moved ahead of its own
// note-on, or it would find nothing to end and the note would hang until the file end at 1920.
TEST (MidiFileReading, AtOneTickANoteEndsBeforeTheSamePitchStartsAgainAndANoteOfNoLengthDoesNotHang)
{
    const auto bytes = midiFile (0, 480, { track ({ event (0, { 0x90, 60, 100 }),
                                                    // restruck: the new note-on is written before the old note-off
                                                    event (480, { 0x90, 60, 90 }),
                                                    event (0, { 0x80, 60, 0 }),
                                                    event (480, { 0x80, 60, 0 }),
                                                    // a grace note of no length: on and off at one tick
                                                    event (0, { 0x90, 62, 80 }),
                                                    event (0, { 0x80, 62, 0 }),
                                                    endOfTrack (960) }) });
    const auto read = readBytes (bytes);

    EXPECT_EQ (read.endTick, 1920.0);
    expectNotes (read, { { 60, 0, 480, 100 }, { 60, 480, 960, 90 }, { 62, 960, 960, 80 } });
}

// The three data bytes are microseconds per quarter note, high byte first. 0x030d40 is 200,000,
// exactly the upper limit of 300 bpm, and 0x3d0900 is 4,000,000, or 15 bpm, which is raised to 20.
// A tempo that cannot be used is passed over, so the second track's 600,000 µs, 100 bpm, counts.
TEST (MidiFileReading, TheFirstTempoOfTheFileWinsAndIsClampedTo20To300)
{
    struct Case
    {
        Bytes firstTempo;
        float bpm;
    };

    const std::vector<Case> cases {
        { { 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20 }, 120.0f }, // 500,000 µs
        { { 0xff, 0x51, 0x03, 0x03, 0x0d, 0x40 }, 300.0f }, // 0.2 s per quarter note
        { { 0xff, 0x51, 0x03, 0x3d, 0x09, 0x00 }, 20.0f },  // 4 s per quarter note: 15 bpm
        { { 0xff, 0x51, 0x03, 0x00, 0x00, 0x00 }, 100.0f }, // no time per quarter note: the next tempo counts
        { { 0xff, 0x51, 0x01, 0x07 }, 100.0f },             // shorter than a tempo: the next tempo counts
    };

    for (const auto& c : cases)
    {
        // The second tempo, 100 bpm, lies in the second track.
        auto firstTempo = variableLength (0);
        firstTempo.insert (firstTempo.end(), c.firstTempo.begin(), c.firstTempo.end());
        const auto bytes = midiFile (1, 480, { track ({ firstTempo, endOfTrack() }),
                                               track ({ event (0, { 0xff, 0x51, 0x03, 0x09, 0x27, 0xc0 }), endOfTrack() }) });
        EXPECT_FLOAT_EQ (readBytes (bytes).tempoBpm, c.bpm);
    }
}

// Calls the two meta event readers directly, each on every message, so a tempo must also yield no
// meter and a meter no tempo. The meter's second byte is a power of two: 3 means eighths, and 255
// is held at 64 instead of being shifted out of range. A length byte that promises more data than
// the message holds must not lead to reading past its end.
TEST (MidiFileReading, MetaEventsAreReadOnlyAsFarAsTheyReallyGo)
{
    struct Case
    {
        const char* name;
        juce::MidiMessage message;
        double secondsPerQuarter;
        std::optional<MidiMeter> meter;
    };

    auto raw = [] (std::initializer_list<std::uint8_t> bytes) { return juce::MidiMessage (bytes.begin(), (int) bytes.size()); };

    const std::vector<Case> cases {
        { "tempo",                       raw ({ 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20 }), 0.5, std::nullopt },
        { "tempo of two bytes",          raw ({ 0xff, 0x51, 0x02, 0x07, 0xa1 }),       0.0, std::nullopt },
        { "tempo announcing more bytes", raw ({ 0xff, 0x51, 0x09, 0x07 }),             0.0, std::nullopt },
        { "4/4",                         raw ({ 0xff, 0x58, 0x04, 4, 2, 24, 8 }),      0.0, MidiMeter { 4, 4 } },
        { "6/8 without clocks",          raw ({ 0xff, 0x58, 0x02, 6, 3 }),             0.0, MidiMeter { 6, 8 } },
        { "255 over 2^255",              raw ({ 0xff, 0x58, 0x04, 255, 255, 24, 8 }),  0.0, MidiMeter { 255, 64 } },
        { "numerator 0",                 raw ({ 0xff, 0x58, 0x04, 0, 2, 24, 8 }),      0.0, std::nullopt },
        { "meter of one byte",           raw ({ 0xff, 0x58, 0x01, 4 }),                0.0, std::nullopt },
        { "note-on",                     juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0.0, std::nullopt },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_DOUBLE_EQ (readTempoSecondsPerQuarterNote (c.message), c.secondsPerQuarter);
        const auto meter = readTimeSignature (c.message);
        // Fatal, because the comparison below reads both optionals once the read one has a value.
        ASSERT_EQ (meter.has_value(), c.meter.has_value());
        if (meter)
        {
            EXPECT_EQ (meter->numerator, c.meter->numerator);
            EXPECT_EQ (meter->denominator, c.meter->denominator);
        }
    }
}

// In an SMPTE file a tick is a fraction of a second, so the reader has to turn ticks into seconds
// and seconds into beats, and reports them in its own fixed resolution, 960 per quarter note in
// these cases.
TEST (MidiFileReading, SmpteTimesBecomeBeatsThroughTheTempo)
{
    // The division's high byte is the negative frame rate and its low byte the ticks per frame: 25
    // and 40 give -(6400 - 40) = -6360.
    auto smpte = [] (int framesPerSecond, int ticksPerFrame) { return -((framesPerSecond << 8) - ticksPerFrame); };

    struct Case
    {
        const char* name;
        int division;
        Bytes events;
        std::vector<Expected> notes;
        double endTick;
    };

    // In the first case 25 * 40 is 1000 ticks per second, so 500 ticks are half a second, one beat
    // at 120 bpm, or 960. With the tempo change, the first second holds two beats (1920) and the
    // next only one (960), so the end is 2880; one tempo for the whole file would miss that. A
    // frame rate written as 29 stands for 29.97.
    const std::vector<Case> cases {
        { "25 frames of 40 ticks, no tempo: 120 bpm, a beat is 500 ticks",
          smpte (25, 40), track ({ event (0, { 0x90, 60, 100 }), event (500, { 0x80, 60, 0 }), endOfTrack (250) }),
          { { 60, 0, 960, 100 } }, 1440 },
        { "30 frames of 100 ticks at 60 bpm: a beat is 3000 ticks",
          smpte (30, 100), track ({ event (0, { 0xff, 0x51, 0x03, 0x0f, 0x42, 0x40 }), event (0, { 0x90, 60, 100 }),
                                    event (1500, { 0x80, 60, 0 }), endOfTrack() }),
          { { 60, 0, 480, 100 } }, 480 },
        { "a tempo change halfway: 120 bpm for a second, then 60",
          smpte (25, 40), track ({ event (0, { 0x90, 60, 100 }), event (1000, { 0xff, 0x51, 0x03, 0x0f, 0x42, 0x40 }),
                                   event (0, { 0x80, 60, 0 }), event (0, { 0x90, 62, 90 }), event (1000, { 0x80, 62, 0 }), endOfTrack() }),
          { { 60, 0, 1920, 100 }, { 62, 1920, 2880, 90 } }, 2880 },
        { "29.97 drop-frame of 80 ticks at 120 bpm",
          smpte (29, 80), track ({ event (0, { 0x90, 60, 100 }), event (1199, { 0x80, 60, 0 }), endOfTrack() }),
          { { 60, 0, 1199 / (29.97 * 80) * 2 * 960, 100 } }, 1199 / (29.97 * 80) * 2 * 960 },
    };

    // The times pass through divisions, so they are compared within 1e-6 and not exactly as in
    // expectNotes.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto read = readBytes (midiFile (0, c.division, { c.events }));
        EXPECT_EQ (read.ticksPerQuarterNote, smpteTicksPerQuarterNote);
        EXPECT_NEAR (read.endTick, c.endTick, 1e-6);
        ASSERT_EQ (read.notes.size(), c.notes.size());
        for (size_t i = 0; i < c.notes.size(); ++i)
        {
            EXPECT_EQ (read.notes[i].pitch, c.notes[i].pitch);
            EXPECT_NEAR (read.notes[i].startTick, c.notes[i].start, 1e-6);
            EXPECT_NEAR (read.notes[i].endTick, c.notes[i].end, 1e-6);
        }
    }

    // No ticks in a frame: no time base at all.
    EXPECT_EQ (readBytes (midiFile (0, smpte (25, 0), { track ({ event (0, { 0x90, 60, 100 }), endOfTrack (10) }) })).ticksPerQuarterNote, 0);
}

// Damages one intact two-track file in different ways. An incomplete event adds neither a note end
// nor time, and whatever was complete before it has to survive.
TEST (MidiFileReading, ADamagedFileKeepsEveryCompleteEventBeforeTheDamage)
{
    const auto chord = track ({ event (0, { 0x90, 60, 100 }), event (0, { 0x90, 64, 100 }), event (480, { 0x80, 60, 0 }),
                                event (0, { 0x80, 64, 0 }), event (0, { 0x90, 67, 90 }), event (480, { 0x80, 67, 0 }), endOfTrack() });
    const auto whole = midiFile (1, 480, { track ({ event (0, { 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20 }), endOfTrack() }), chord });
    const std::vector<Expected> allNotes { { 60, 0, 480, 100 }, { 64, 0, 480, 100 }, { 67, 480, 960, 90 } };

    // Counts from the end of the file: the last 4 bytes are the end-of-track event, so cutting 5
    // also takes the final byte of the last note-off.
    auto cut = [&] (size_t bytes) { return Bytes (whole.begin(), whole.end() - (long) bytes); };
    auto withTail = [&] (Bytes tail) { auto bytes = whole; bytes.insert (bytes.end(), tail.begin(), tail.end()); return bytes; };
    auto longerTrack = whole;
    // A track starts with four letters and a four-byte length, so offset 7 is the length's lowest
    // byte. The track holds 30 bytes, and 30 + 40 still fits into that byte.
    longerTrack[whole.size() - chord.size() + 7] += 40;  // the last track's length runs past the end

    struct Case
    {
        const char* name;
        Bytes bytes;
        std::vector<Expected> notes;
        double endTick;
        float tempo = 120.0f;
    };

    // With the last note-off cut, note 67 starts at 480 and the last whole event is its own
    // note-on, so it ends at 480 too. Byte 11 is the low byte of the header's track count, raised
    // from 2 to 3. The last case announces 256 bytes but breaks off inside a note-off, whose delta
    // of 96 must not move the end.
    const std::vector<Case> cases {
        { "whole", whole, allNotes, 960 },
        { "end of track cut short", cut (1), allNotes, 960 },
        { "end of track gone", cut (4), allNotes, 960 },
        { "last note-off cut short: held to the last whole event", cut (5), { allNotes[0], allNotes[1], { 67, 480, 480, 90 } }, 480 },
        { "a track longer than the file", longerTrack, allNotes, 960 },
        { "garbage after the last track", withTail ({ 0, 0, 0, 0, 'j', 'u', 'n', 'k', 0xff }), allNotes, 960 },
        { "another chunk after the last track", withTail ({ 'X', 'F', 'I', 'H', 0, 0, 0, 2, 1, 2 }), allNotes, 960 },
        { "a track announced but missing", [&] { auto bytes = whole; bytes[11] = 3; return bytes; }(), allNotes, 960 },
        { "a track shorter than its chunk says", midiFile (0, 480, { Bytes { 'M', 'T', 'r', 'k', 0, 0, 1, 0, 0x00, 0x90, 60, 100, 0x60, 0x80 } }),
          { { 60, 0, 0, 100 } }, 0, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto read = readBytes (c.bytes);
        EXPECT_EQ (read.ticksPerQuarterNote, 480);
        EXPECT_FLOAT_EQ (read.tempoBpm, c.tempo);
        EXPECT_EQ (read.endTick, c.endTick);
        expectNotes (read, c.notes);
    }
}

// Failure is reported through empty values, not an exception, and a missing file on disk gives no
// notes either. The cut header has 13 of its 14 bytes; type 3 is refused although its track is
// intact.
TEST (MidiFileReading, UnreadableInputGivesTheEmptyResult)
{
    const std::vector<std::pair<const char*, Bytes>> cases {
        { "nothing", {} },
        { "no header", { 'M', 'T', 'r', 'k', 0, 0, 0, 0 } },
        { "a header cut short", { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1 } },
        { "type 3", midiFile (3, 480, { track ({ event (0, { 0x90, 60, 100 }), endOfTrack (10) }) }) },
    };

    for (const auto& [name, bytes] : cases)
    {
        SCOPED_TRACE (name);
        const auto read = readBytes (bytes);
        EXPECT_EQ (read.ticksPerQuarterNote, 0);
        EXPECT_EQ (read.endTick, 0.0);
        EXPECT_EQ (read.tempoBpm, 0.0f);
        EXPECT_TRUE (read.notes.empty());
    }

    EXPECT_TRUE (readMidiFileNotes (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("no such file.mid")).notes.empty());
}

TEST (MidiFileReading, AFileWrappedInRiffIsRead)
{
    const auto smf = midiFile (0, 480, { track ({ event (0, { 0x90, 60, 100 }), event (480, { 0x80, 60, 0 }), endOfTrack() }) });
    // Both size fields of the wrapper are left at 0, so the MIDI data has to be found without
    // relying on them.
    Bytes rmid { 'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D', 'd', 'a', 't', 'a', 0, 0, 0, 0 };
    rmid.insert (rmid.end(), smf.begin(), smf.end());

    expectNotes (readBytes (rmid), { { 60, 0, 480, 100 } });
}

// The file starts with a readable note, so an empty result can only come from the size limit. One
// byte above the limit sets tooLarge; two bytes fewer, one below the limit, does not.
TEST (MidiFileReading, AFileFarLargerThanAnyClipIsRefusedBeforeItIsParsed)
{
    Bytes bytes = midiFile (0, 480, { track ({ event (0, { 0x90, 60, 100 }), event (10, { 0x80, 60, 0 }), endOfTrack() }) });
    bytes.resize ((size_t) maximumMidiFileBytes + 1, 0);

    EXPECT_TRUE (readBytes (bytes).notes.empty());
    EXPECT_TRUE (readBytes (bytes).tooLarge);
    EXPECT_FALSE (readBytes (cutShort (bytes, 2)).tooLarge);
}

TEST (MidiFileReading, TenThousandNotesFromAFileOnDiskAreAllPaired)
{
    std::vector<BeatNote> notes;
    // Notes start every 240 ticks and last 480, so neighbours overlap, but a pitch returns only
    // after 48 notes and never overlaps itself. Velocities run from 1 to 127, because a note-on of
    // velocity 0 would be a note-off.
    for (int i = 0; i < 10000; ++i)
        notes.push_back ({ 36 + i % 48, i * 0.25, i * 0.25 + 0.5, 1 + i % 127 });

    juce::MidiFile file;
    file.setTicksPerQuarterNote (960);
    file.addTrack (noteTrack (notes, 960));
    const auto path = juce::File::createTempFile (".mid");
    {
        // The stream lives in its own block so that it is flushed and closed before the file is
        // read.
        juce::FileOutputStream out (path);
        ASSERT_TRUE (file.writeTo (out, 0));
    }

    const auto read = readMidiFileNotes (path);
    // Deleted before the checks, so that a failed one does not leave the file behind.
    path.deleteFile();

    ASSERT_EQ (read.notes.size(), notes.size());
    EXPECT_EQ (read.endTick, 9999 * 240.0 + 480.0);
    for (const auto& note : read.notes)
        EXPECT_EQ (note.endTick - note.startTick, 480.0);
}

namespace
{
    // Channels count from 1 here, while the low half of the status byte counts from 0. Pedal
    // messages use controller 64, the sustain pedal.
    Bytes on (int channel, int pitch) { return { (std::uint8_t) (0x90 | (channel - 1)), (std::uint8_t) pitch, 80 }; }
    Bytes off (int channel, int pitch) { return { (std::uint8_t) (0x80 | (channel - 1)), (std::uint8_t) pitch, 0 }; }
    Bytes pedal (int channel, int value) { return { (std::uint8_t) (0xb0 | (channel - 1)), 64, (std::uint8_t) value }; }

    // A broken C major chord, each note an eighth (240 ticks) after the one before and
    // let go after an eighth, as a piano part is written under the pedal.
    std::vector<TimedEvent> brokenChord (int channel, std::uint32_t from)
    {
        std::vector<TimedEvent> events;
        const int pitches[] = { 48, 55, 64, 67 };
        for (std::uint32_t i = 0; i < 4; ++i)
        {
            events.push_back ({ from + i * 240, on (channel, pitches[i]) });
            events.push_back ({ from + i * 240 + 240, off (channel, pitches[i]) });
        }
        return events;
    }

    // Only appends the parts, so the result is not in order of time: a pedal event at tick 10
    // comes after a chord that runs to 960.
    std::vector<TimedEvent> joined (std::initializer_list<std::vector<TimedEvent>> parts)
    {
        std::vector<TimedEvent> all;
        for (const auto& part : parts)
            all.insert (all.end(), part.begin(), part.end());
        return all;
    }

    std::vector<double> endsOf (const MidiFileNotes& read)
    {
        std::vector<double> ends;
        for (const auto& note : read.notes)
            ends.push_back (note.endTick);
        return ends;
    }
}

// The pedal delays only the end of notes that are let go while it is down. It may go down after
// the strike, at tick 10 here, and still hold the note, since what matters is its state at the
// note-off.
TEST (MidiFileReading, ANoteLetGoUnderItsChannelsSustainPedalSoundsUntilThePedalLifts)
{
    struct Case
    {
        const char* name;
        Bytes file;
        std::vector<double> ends; // in reading order: 48, 55, 64, 67 (then whatever follows)
    };

    const Bytes meta = timedTrack ({ { 0, { 0xff, 0x58, 0x04, 4, 2, 24, 8 } } });
    // In the case with the pedal in its own track, it lifts at 900: the keys let go at 240, 480
    // and 720 sound until then, while the last, released at 960, ends as played. There 100 counts
    // as down and 10 as lifted. Where key 48 is struck again at 1440, its first note ends at once,
    // and the second, let go at 1680, is held to 1920.
    const std::vector<Case> cases {
        { "pedal down after the first note, up at the bar line",
          midiFile (1, 480, { meta, timedTrack (joined ({ brokenChord (1, 0), { { 10, pedal (1, 127) }, { 1920, pedal (1, 0) } } })) }),
          { 1920, 1920, 1920, 1920 } },
        { "no pedal: every note as played",
          midiFile (1, 480, { meta, timedTrack (brokenChord (1, 0)) }),
          { 240, 480, 720, 960 } },
        { "the pedal of another channel holds nothing",
          midiFile (1, 480, { meta, timedTrack (joined ({ brokenChord (1, 0), { { 10, pedal (2, 127) }, { 1920, pedal (2, 0) } } })) }),
          { 240, 480, 720, 960 } },
        { "a pedal written in a track of its own holds the channel's notes",
          midiFile (1, 480, { meta, timedTrack ({ { 10, pedal (1, 100) }, { 900, pedal (1, 10) } }), timedTrack (brokenChord (1, 0)) }),
          { 900, 900, 900, 960 } },
        { "a key struck again under the pedal ends its first note there",
          midiFile (1, 480, { meta, timedTrack (joined ({ brokenChord (1, 0), { { 10, pedal (1, 127) }, { 1920, pedal (1, 0) } },
                                                           { { 1440, on (1, 48) }, { 1680, off (1, 48) } } })) }),
          { 1440, 1920, 1920, 1920, 1920 } },
        { "a pedal never lifted holds to the end of the file",
          midiFile (1, 480, { meta, timedTrack (joined ({ brokenChord (1, 0), { { 10, pedal (1, 127) } } }), false, 3840) }),
          { 3840, 3840, 3840, 3840 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto read = readBytes (c.file);
        EXPECT_EQ (endsOf (read), c.ends);
        // The pedal can only lengthen a note, so the release must not lie after the end.
        for (const auto& note : read.notes)
            EXPECT_LE (note.releaseTick, note.endTick);
    }
}

TEST (MidiFileReading, AFormatZeroFileWrittenWithSeveralTracksIsReadAsOne)
{
    // A library that writes format 0 with its tempo track first and the notes in a
    // second track; a note-off in a third track still ends the second's note.
    const auto bytes = midiFile (0, 960, { timedTrack ({ { 0, { 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20 } } }),
                                           timedTrack ({ { 0, on (1, 60) }, { 0, on (1, 64) }, { 960, off (1, 64) } }),
                                           timedTrack ({ { 1920, off (1, 60) } }) });
    // Both notes start at 0, but 64 ends at 960 and 60 only at 1920, so 64 is expected first.
    const auto read = readBytes (bytes);
    EXPECT_EQ (read.ticksPerQuarterNote, 960);
    EXPECT_EQ (read.tempoBpm, 120.0f);
    expectNotes (read, { { 64, 0, 960, 80 }, { 60, 0, 1920, 80 } });
}

// The first data byte of a key signature is signed: sharps above 0, flats below, so 0xfd is -3,
// three flats, which with 1 for minor is C minor. Nine sharps, or an event of one data byte, must
// give no key at all.
TEST (MidiFileReading, TheKeySignatureAndTheFirstTracksMeterMapAreRead)
{
    const std::vector<std::pair<Bytes, juce::String>> keys {
        { { 0xff, 0x59, 0x02, 0x06, 0x00 }, "F# major" },
        { { 0xff, 0x59, 0x02, 0xfd, 0x01 }, "C minor" },
        { { 0xff, 0x59, 0x02, 0x00, 0x00 }, "C major" },
        { { 0xff, 0x59, 0x02, 0xfa, 0x00 }, "Gb major" },
        { { 0xff, 0x59, 0x02, 0x04, 0x01 }, "C# minor" },
        { { 0xff, 0x59, 0x02, 0x09, 0x00 }, "" },
        { { 0xff, 0x59, 0x01, 0x02 }, "" },
    };
    for (const auto& [event, expected] : keys)
    {
        // Without a key signature the text is empty, so one comparison covers both outcomes.
        const auto read = readBytes (midiFile (1, 480, { timedTrack ({ { 0, event }, { 0, on (1, 60) }, { 480, off (1, 60) } }) }));
        EXPECT_EQ (read.keySignature ? read.keySignature->tonic + " " + read.keySignature->mode : juce::String(), expected);
    }

    // A 1/4 pickup bar, 4/4, one 2/4 bar, 4/4 again; the melody track's own 3/4 at the
    // start is a stray one the first track's map outranks.
    const auto read = readBytes (midiFile (1, 480, {
        timedTrack ({ { 0, { 0xff, 0x58, 0x04, 1, 2, 24, 8 } }, { 480, { 0xff, 0x58, 0x04, 4, 2, 24, 8 } },
                      { 2400, { 0xff, 0x58, 0x04, 2, 2, 24, 8 } }, { 3360, { 0xff, 0x58, 0x04, 4, 2, 24, 8 } } }),
        timedTrack ({ { 0, { 0xff, 0x58, 0x04, 3, 2, 24, 8 } }, { 0, on (1, 60) }, { 480, off (1, 60) } }) }));
    // Written out as text so that a failure shows the whole map. The ticks follow from the bar
    // lengths at 480 per quarter note: the pickup ends at 480, the 4/4 bar at 480 + 1920 = 2400,
    // and the 2/4 bar at 2400 + 960 = 3360.
    juce::StringArray meters;
    for (const auto& change : read.meters)
        meters.add (juce::String (change.tick) + ": " + juce::String (change.meter.numerator) + "/" + juce::String (change.meter.denominator));
    EXPECT_EQ (meters, juce::StringArray ({ "0: 1/4", "480: 4/4", "2400: 2/4", "3360: 4/4" }));
}
