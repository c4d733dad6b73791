#include "MidiTestFiles.h"

#include <core/theory/TheorySymbols.h>
#include <core/midi/ChordDetection.h>
#include <core/midi/DetectionRun.h>
#include <core/midi/MeterMap.h>
#include <core/midi/MidiFileReading.h>

#include <gtest/gtest.h>

using namespace ostinel;
using namespace ostinel::testing;

// Files as players, arrangers and notation programs leave them: chords held on into the
// next, a take behind the beat, strings let ring, a melody with passing notes over held
// chords, chromatic approach notes in the bass, slash chords and suspended sevenths, all
// written byte by byte at 480 ticks a beat with a tempo of 100 and detected with the
// import's defaults. Each chord must come back as it was written: its name, its bass and
// its length, and nothing more.
namespace
{
    constexpr std::uint32_t tpq = 480;
    constexpr std::uint32_t bar = 4 * tpq;

    struct Written
    {
        std::vector<TimedEvent> events;

        void note (int pitch, std::uint32_t start, std::uint32_t end, int channel = 1)
        {
            events.push_back ({ start, { (std::uint8_t) (0x90 | (channel - 1)), (std::uint8_t) pitch, 80 } });
            events.push_back ({ end, { (std::uint8_t) (0x80 | (channel - 1)), (std::uint8_t) pitch, 64 } });
        }

        void chord (std::initializer_list<int> pitches, std::uint32_t start, std::uint32_t end, int channel = 1)
        {
            for (auto pitch : pitches)
                note (pitch, start, end, channel);
        }
    };

    struct Meter
    {
        std::uint32_t tick;
        std::uint8_t numerator, denominator;
    };

    // 100 bpm and the meter map (4/4 unless told) in a track of their own, the parts after it.
    Bytes fileOf (std::initializer_list<Written> parts, std::vector<Meter> meters = { { 0, 4, 4 } })
    {
        std::vector<TimedEvent> conductor { { 0, { 0xff, 0x51, 0x03, 0x09, 0x27, 0xc0 } } };
        for (const auto& m : meters)
            conductor.push_back ({ m.tick, { 0xff, 0x58, 0x04, m.numerator, (std::uint8_t) (m.denominator == 8 ? 3 : m.denominator == 2 ? 1 : 2), 24, 8 } });
        std::vector<Bytes> tracks { timedTrack (conductor) };
        for (const auto& part : parts)
            tracks.push_back (timedTrack (part.events, true));

        Bytes bytes { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, (std::uint8_t) tracks.size(), (std::uint8_t) (tpq >> 8), (std::uint8_t) tpq };
        for (const auto& t : tracks)
            bytes.insert (bytes.end(), t.begin(), t.end());
        return bytes;
    }

    // "Am 4", "G/1 4", "F/G 4": each chord's symbol (with its inversion after a slash)
    // and its length in beats, a tied chord joined to the one it continues.
    juce::StringArray detected (const Bytes& bytes)
    {
        const auto read = readBytes (bytes);
        ChordDetectionSettings settings;
        settings.ticksPerQuarterNote = read.ticksPerQuarterNote;
        settings.endTick = read.endTick;
        settings.tempoBpm = read.tempoBpm;
        // The meter the import gives the work, and the file's own bar lines.
        settings.meterMap = meterMapOf (read);
        if (const auto meter = mainMeterOf (settings.meterMap, read.ticksPerQuarterNote))
        {
            settings.meterNumerator = meter->numerator;
            settings.meterDenominator = meter->denominator;
        }
        const std::vector<ImportedNote> notes (read.notes.begin(), read.notes.end());

        juce::StringArray chords;
        std::vector<double> lengths;
        for (const auto& chord : detectChords (notes, settings))
        {
            const auto name = chord.isRest() ? juce::String ("rest")
                                             : chord.display + (chord.inversion != 0 ? "/" + juce::String (chord.inversion) : juce::String());
            if (chord.tied && ! chords.isEmpty() && chords[chords.size() - 1] == name)
                lengths.back() += chord.duration;
            else
            {
                chords.add (name);
                lengths.push_back (chord.duration);
            }
        }
        for (int i = 0; i < chords.size(); ++i)
            chords.set (i, chords[i] + " " + juce::String (lengths[(size_t) i]));
        return chords;
    }

    // C G/B Am F Dm7 G7 C, a bar each, every note held on by overhang ticks and the
    // whole take late by delay ticks.
    Written cadence (std::uint32_t overhang, std::uint32_t delay)
    {
        const std::vector<std::vector<int>> chords {
            { 48, 64, 67, 72 }, { 47, 62, 67, 71 }, { 45, 64, 69, 72 }, { 41, 65, 69, 72 },
            { 50, 65, 69, 72 }, { 43, 65, 67, 71 }, { 48, 64, 67, 72 },
        };
        Written part;
        for (size_t i = 0; i < chords.size(); ++i)
        {
            const auto start = (std::uint32_t) i * bar + delay;
            const auto end = start + bar + (i + 1 < chords.size() ? overhang : 0);
            for (auto pitch : chords[i])
                part.note (pitch, start, end);
        }
        return part;
    }

    const juce::StringArray cadenceAsWritten { "C 4", "G/1 4", "Am 4", "F 4", "Dm7 4", "G7 4", "C 4" };
}

TEST (PlayedFiles, LegatoAndATakeBehindTheBeatLeaveEveryChordAsPlayed)
{
    struct Case
    {
        const char* name;
        Bytes file;
    };

    // Strings doubling the chords an octave up and ringing an eighth into the next.
    Written strings;
    const std::vector<std::vector<int>> upper { { 76, 79 }, { 74, 79 }, { 76, 81 }, { 77, 81 }, { 77, 81 }, { 77, 79 }, { 76, 79 } };
    for (size_t i = 0; i < upper.size(); ++i)
        for (auto pitch : upper[i])
            strings.note (pitch, (std::uint32_t) i * bar, (std::uint32_t) (i + 1) * bar + (i + 1 < upper.size() ? tpq / 2 : 0), 2);

    const std::vector<Case> cases {
        { "block chords", fileOf ({ cadence (0, 0) }) },
        { "held on 90 ticks into the next (112 ms)", fileOf ({ cadence (90, 0) }) },
        { "held on a quarter of a beat", fileOf ({ cadence (120, 0) }) },
        { "the whole take 90 ticks late", fileOf ({ cadence (0, 90) }) },
        { "the whole take a sixteenth late and legato", fileOf ({ cadence (100, 120) }) },
        { "strings ringing an eighth over", fileOf ({ cadence (0, 0), strings }) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (detected (c.file), cadenceAsWritten);
    }
}

TEST (PlayedFiles, PassingNeighbourAndGraceNotesMakeNoChordAndNoExtension)
{
    // C for two bars, then Dm for one: the chords held in the right hand.
    Written piano;
    piano.chord ({ 60, 64, 67 }, 0, 2 * bar);
    piano.chord ({ 62, 65, 69 }, 2 * bar, 3 * bar);

    // A melody: E F G (passing), G A G (neighbour), a grace note D# before E, then F E D.
    Written melody;
    melody.note (76, 0, tpq);
    melody.note (77, tpq, tpq * 3 / 2);
    melody.note (79, tpq * 3 / 2, 2 * tpq);
    melody.note (79, 2 * tpq, 3 * tpq);
    melody.note (81, 3 * tpq, tpq * 7 / 2);
    melody.note (79, tpq * 7 / 2, bar + tpq);
    melody.note (75, bar + tpq * 15 / 8, bar + 2 * tpq);
    melody.note (76, bar + 2 * tpq, 2 * bar);
    melody.note (77, 2 * bar, 2 * bar + tpq);
    melody.note (76, 2 * bar + tpq, 2 * bar + tpq * 3 / 2);
    melody.note (74, 2 * bar + tpq * 3 / 2, 2 * bar + 2 * tpq);

    // The bass: C held, then a chromatic approach C# (an eighth) into the D of the next chord.
    Written bass;
    bass.note (36, 0, bar + tpq * 7 / 2);
    bass.note (37, bar + tpq * 7 / 2, 2 * bar);
    bass.note (38, 2 * bar, 3 * bar);

    EXPECT_EQ (detected (fileOf ({ piano, melody, bass })), juce::StringArray ({ "C 8", "Dm 4" }));

    // The same melody alone is a line of notes: nothing is held through it, nothing goes.
    const auto line = readBytes (fileOf ({ melody }));
    const std::vector<ImportedNote> notes (line.notes.begin(), line.notes.end());
    const auto passing = findPassingNotes (notes, tpq);
    EXPECT_EQ (std::count (passing.begin(), passing.end(), true), 0);
}

TEST (PlayedFiles, SlashChordsSuspendedSeventhsAndTheBassWhereTheChordBegins)
{
    struct Case
    {
        const char* name;
        std::vector<int> pitches; // struck together for a bar; the lowest is the bass
        juce::String symbol;
        int inversion;
    };

    const std::vector<Case> cases {
        { "G7sus4",                    { 43, 60, 62, 65 },     "G7sus4", 0 },
        { "F over G",                  { 43, 65, 69, 72 },     "F/G",    0 },
        { "C over D",                  { 50, 60, 64, 67 },     "C/D",    0 },
        { "B diminished over D",       { 50, 53, 59 },         "B" + TheorySymbols::diminished, 1 },
        { "G augmented seventh",       { 43, 59, 63, 65 },     "G+7",    0 },
        { "Dm7 over G",                { 43, 62, 65, 69, 72 }, "Dm7/G",  0 },
        { "G over a C pedal",          { 36, 55, 59, 62 },     "G/C",    0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Written part;
        for (auto pitch : c.pitches)
            part.note (pitch, 0, bar);
        const auto read = readBytes (fileOf ({ part }));
        ChordDetectionSettings settings;
        settings.ticksPerQuarterNote = read.ticksPerQuarterNote;
        settings.endTick = read.endTick;
        const auto chords = detectChords (std::vector<ImportedNote> (read.notes.begin(), read.notes.end()), settings);
        ASSERT_EQ (chords.size(), 1u);
        EXPECT_EQ (chords[0].display, c.symbol);
        EXPECT_EQ (chords[0].inversion, c.inversion);
    }

    // An alternating bass (C, then the G below) and a walking one (D F A, then the A
    // below) under held chords: the bass is the one on the downbeat.
    Written alternating;
    alternating.chord ({ 60, 64, 67 }, 0, bar);
    alternating.note (48, 0, 2 * tpq);
    alternating.note (43, 2 * tpq, bar);
    alternating.chord ({ 62, 65, 69 }, bar, 2 * bar);
    const int walking[] = { 50, 53, 57, 45 };
    for (std::uint32_t beat = 0; beat < 4; ++beat)
        alternating.note (walking[beat], bar + beat * tpq, bar + (beat + 1) * tpq);
    EXPECT_EQ (detected (fileOf ({ alternating })), juce::StringArray ({ "C 4", "Dm 4" }));
}

TEST (PlayedFiles, APickupBarAndMeterChangesKeepTheFilesBarLines)
{
    // A one-beat G before C F G C, a bar each from beat 1, with a 2/4 bar of F among them.
    const auto song = [] (std::uint32_t from, std::vector<std::uint32_t> beats)
    {
        Written part;
        const std::vector<std::vector<int>> chords { { 48, 64, 67 }, { 41, 65, 69 }, { 43, 62, 67 }, { 48, 64, 67 } };
        std::uint32_t at = from;
        for (size_t i = 0; i < chords.size(); ++i)
        {
            for (auto pitch : chords[i])
                part.note (pitch, at, at + beats[i] * tpq);
            at += beats[i] * tpq;
        }
        return part;
    };
    auto withPickup = song (tpq, { 4, 4, 4, 4 });
    withPickup.chord ({ 43, 59, 62 }, 0, tpq);

    struct Case
    {
        const char* name;
        Bytes file;
        juce::StringArray chords;
        MidiMeter meter;
    };
    const std::vector<Case> cases {
        { "a pickup written as a 1/4 bar before the 4/4", fileOf ({ withPickup }, { { 0, 1, 4 }, { tpq, 4, 4 } }),
          { "G 1", "C 4", "F 4", "G 4", "C 4" }, { 4, 4 } },
        { "one 2/4 bar among 4/4 bars", fileOf ({ song (0, { 4, 2, 4, 4 }) }, { { 0, 4, 4 }, { bar, 2, 4 }, { bar + 2 * tpq, 4, 4 } }),
          { "C 4", "F 2", "G 4", "C 4" }, { 4, 4 } },
        { "4/4, then 3/4, then 4/4", fileOf ({ song (0, { 4, 3, 4, 4 }) }, { { 0, 4, 4 }, { bar, 3, 4 }, { bar + 3 * tpq, 4, 4 } }),
          { "C 4", "F 3", "G 4", "C 4" }, { 4, 4 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (detected (c.file), c.chords);
        const auto read = readBytes (c.file);
        const auto meter = mainMeterOf (read.meters, read.ticksPerQuarterNote);
        ASSERT_TRUE (meter.has_value());
        EXPECT_EQ (meter->numerator, c.meter.numerator);
        EXPECT_EQ (meter->denominator, c.meter.denominator);
    }

    // A 3/4 written by a part's own track does not move the first track's 4/4 bar lines.
    Written stray = song (0, { 4, 4, 4, 4 });
    stray.events.push_back ({ 0, { 0xff, 0x58, 0x04, 3, 2, 24, 8 } });
    EXPECT_EQ (detected (fileOf ({ stray })), juce::StringArray ({ "C 4", "F 4", "G 4", "C 4" }));
}
