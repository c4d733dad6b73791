/*
 * Runs the MIDI reader and the chord detection over intact, truncated and bit-flipped files and
 * checks limits on the results, not exact notes or chords. The first three tests build their files
 * with fixtures() and pass each variant to expectReadSafely, which reads the notes, takes the
 * meter from a second parse and then detects chords in two modes. An empty result meets those
 * limits, so the whole-file test also asks for notes. The last test loads stored seed files from
 * disk and tries three precision settings instead.
 */
#include "MidiTestFiles.h"

#include <core/midi/ChordDetection.h>
#include <core/midi/MidiFileReading.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace ostinel;
using namespace ostinel::testing;

namespace
{
    struct Fixture
    {
        const char* name;
        Bytes bytes;
        // With 1, all offsets are tried; with 3989, only 0, 3989, 7978 and so on, which keeps the
        // large fixture affordable, since each offset costs eight reads in the bit-flip test.
        size_t stride; // every stride-th byte is cut at or flipped
    };

    // The resolution goes only into the header. The tracks already hold ticks, so noteTrack must
    // be given the same value: beat 4 at 960 is tick 3840.
    Bytes writtenFile (std::initializer_list<juce::MidiMessageSequence> tracks, int ticksPerQuarter, int format)
    {
        juce::MidiFile file;
        file.setTicksPerQuarterNote (ticksPerQuarter);
        for (const auto& t : tracks)
            file.addTrack (t);
        return writtenByJuce (file, format);
    }

    // Messages land 480 ticks apart whatever the file's resolution. In the fixture at 960 per
    // quarter, the meter is at tick 0, the first tempo at 480 (half a beat) and the second at 960
    // (beat 1).
    juce::MidiMessageSequence metaTrack (std::initializer_list<juce::MidiMessage> messages)
    {
        juce::MidiMessageSequence sequence;
        double time = 0;
        for (const auto& m : messages)
            sequence.addEvent (m, time++ * 480);
        return sequence;
    }

    std::vector<Fixture> fixtures()
    {
        std::vector<BeatNote> cadence = block ({ 48, 52, 55 }, 0, 4);
        append (cadence, block ({ 43, 50, 55, 59 }, 4, 8));
        append (cadence, block ({ 48, 52, 55, 60 }, 8, 12));

        // Notes start every quarter beat and last three quarters, so three overlap once it is
        // under way. As 7 and 48 share no factor, the pitches run through all of 36 to 83 before
        // one repeats, 12 beats later.
        std::vector<BeatNote> many;
        for (int i = 0; i < 10000; ++i)
            many.push_back ({ 36 + (i * 7) % 48, i * 0.25, i * 0.25 + 0.75, 1 + i % 127, 1 + i % 3 });

        // Drums on channel 10 over a bass line.
        std::vector<BeatNote> drums;
        for (int i = 0; i < 16; ++i)
        {
            // Every fourth hit is pitch 36 and the others 42. The line on channel 2 climbs from 36
            // to 50 in whole tones, each note ending as the next begins.
            drums.push_back ({ i % 4 == 0 ? 36 : 42, i * 0.5, i * 0.5 + 0.25, 110, 10 });
            if (i % 2 == 0)
                drums.push_back ({ 36 + i, i * 0.5, i * 0.5 + 1.0, 90, 2 });
        }

        // The SMPTE division is -(6400 - 40) = -6360, whose 16 bits are 0xE728: -25 in the high
        // byte for the frame rate, 40 ticks a frame in the low one. The running-status events that
        // begin with 60 or 64 take their status from the event before, so their order matters.
        return {
            { "type 0", writtenFile ({ noteTrack (cadence, 480) }, 480, 0), 1 },
            { "type 1 with meter and two tempos",
              writtenFile ({ metaTrack ({ juce::MidiMessage::timeSignatureMetaEvent (3, 4),
                                          juce::MidiMessage::tempoMetaEvent (500000),
                                          juce::MidiMessage::tempoMetaEvent (250000) }),
                             noteTrack (cadence, 960) }, 960, 1), 1 },
            { "drums over a bass line", writtenFile ({ noteTrack (drums, 96) }, 96, 0), 1 },
            { "arpeggiated chord", writtenFile ({ noteTrack ({ { 60, 0, 1 }, { 64, 1, 2 }, { 67, 2, 3 }, { 72, 3, 4 } }, 480) }, 480, 0), 1 },
            { "running status and velocity-0 note-offs",
              midiFile (0, 96, { track ({ event (0, { 0x90, 60, 100 }), event (0, { 64, 90 }), event (96, { 60, 0 }),
                                          event (0, { 64, 0 }), event (0, { 0xb0, 64, 127 }), event (10, { 64, 0 }), endOfTrack() }) }), 1 },
            { "SMPTE division", midiFile (0, -((25 << 8) - 40), { track ({ event (0, { 0x90, 60, 100 }), event (40, { 0x80, 60, 0 }), endOfTrack() }) }), 1 },
            { "unterminated notes", midiFile (1, 480, { track ({ event (0, { 0x90, 48, 100 }), event (0, { 0x91, 52, 100 }), endOfTrack (960) }),
                                                        track ({ event (0, { 0xff, 0x58, 0x04, 5, 2, 24, 8 }), event (0, { 0x92, 55, 60 }), endOfTrack (1920) }) }), 1 },
            { "10,000 notes", writtenFile ({ noteTrack (many, 960) }, 960, 0), 3989 },
        };
    }

    // Whatever the bytes, the reader gives notes that make sense and the detection a
    // bounded progression, in auto mode with the file's meter and in windows.
    void expectReadSafely (const Bytes& bytes)
    {
        // A failed ASSERT leaves only this function, so the caller's loop goes on to the next
        // variant.
        const auto read = readBytes (bytes);
        ASSERT_TRUE (read.tempoBpm == 0.0f || (read.tempoBpm >= 20.0f && read.tempoBpm <= 300.0f));

        std::vector<ImportedNote> notes;
        for (const auto& note : read.notes)
        {
            ASSERT_TRUE (note.pitch >= 0 && note.pitch <= 127);
            ASSERT_TRUE (note.velocity >= 1 && note.velocity <= 127);
            ASSERT_LE (note.startTick, note.endTick);
            ASSERT_LE (note.endTick, read.endTick);
            notes.push_back (note);
        }

        ChordDetectionSettings settings;
        settings.ticksPerQuarterNote = read.ticksPerQuarterNote;
        settings.endTick = read.endTick;
        settings.trimLeadingSilence = false;

        // The stream refers to the bytes without copying them, so they must outlive it.
        juce::MemoryInputStream stream (bytes.data(), bytes.size(), false);
        if (const auto file = readMidiFileTracks (stream))
            for (const auto& track : file->tracks)
                for (const auto* holder : track)
                    if (const auto meter = readTimeSignature (holder->message))
                    {
                        // Each meter found replaces the last, so the final one in track order
                        // wins, even if an earlier track has one at a later tick.
                        settings.meterNumerator = meter->numerator;
                        settings.meterDenominator = meter->denominator;
                    }

        for (const float rhythm : { 0.0f, 2.0f })
        {
            settings.harmonicRhythmBeats = rhythm;
            const auto chords = detectChords (notes, settings);
            ASSERT_LE (chords.size(), 60u);
            // Infinity would pass the test for above zero, hence the separate check for finite.
            for (const auto& chord : chords)
                ASSERT_TRUE (std::isfinite (chord.duration) && chord.duration > 0.0f);
        }
    }
}

TEST (MidiFileRobustness, TruncatedCopiesOfEveryFixtureAreRejectedOrReadSafely)
{
    for (const auto& fixture : fixtures())
    {
        SCOPED_TRACE (fixture.name);
        // Starts with an empty file and stops before the full length, which the whole-file test
        // covers.
        for (size_t length = 0; length < fixture.bytes.size(); length += fixture.stride)
        {
            SCOPED_TRACE (length);
            expectReadSafely (Bytes (fixture.bytes.begin(), fixture.bytes.begin() + (long) length));
        }
    }
}

TEST (MidiFileRobustness, BitFlippedCopiesOfEveryFixtureAreRejectedOrReadSafely)
{
    for (const auto& fixture : fixtures())
    {
        SCOPED_TRACE (fixture.name);
        for (size_t position = 0; position < fixture.bytes.size(); position += fixture.stride)
            for (int bit = 0; bit < 8; ++bit)
            {
                SCOPED_TRACE (juce::String (position) + " bit " + juce::String (bit));
                // A fresh copy for each bit keeps the damage to a single flip.
                auto bytes = fixture.bytes;
                // Flipping bit 4 of 0x90, for example, gives 0x80, turning a note-on into a
                // note-off.
                bytes[position] = (std::uint8_t) (bytes[position] ^ (1 << bit));
                expectReadSafely (bytes);
            }
    }
}

TEST (MidiFileRobustness, EveryFixtureReadsWholeWithItsNotes)
{
    for (const auto& fixture : fixtures())
    {
        SCOPED_TRACE (fixture.name);
        const auto read = readBytes (fixture.bytes);
        // Without this, a reader that returned no notes for any input could pass the truncation
        // and bit-flip tests.
        EXPECT_FALSE (read.notes.empty());
        expectReadSafely (fixture.bytes);
    }
}

TEST (MidiFileRobustness, FilesTheFuzzerFoundSlowGiveABoundedResult)
{
    // Notes held through a hundred bars or more that name no chord: every bar searched.
    for (const char* name : { "slow-held-notes.bin", "slow-held-notes-2.bin" })
    {
        SCOPED_TRACE (name);
        juce::MemoryBlock block;
        ASSERT_TRUE (juce::File (juce::String (OSTINEL_TEST_DATA_DIR) + "/../fuzz/seeds/" + name).loadFileAsData (block));
        const auto* bytes = static_cast<const std::uint8_t*> (block.getData());
        // The reader gets the seed from offset 4 on; the first four bytes are left out.
        const Bytes file (bytes + 4, bytes + block.getSize());
        const auto read = readBytes (file);
        ASSERT_FALSE (read.notes.empty());

        for (const int precision : { 0, 1, 2 })
        {
            ChordDetectionSettings settings;
            settings.ticksPerQuarterNote = read.ticksPerQuarterNote;
            settings.endTick = read.endTick;
            settings.precision = precision;
            settings.trimLeadingSilence = false;
            const auto chords = detectChords (std::vector<ImportedNote> (read.notes.begin(), read.notes.end()), settings);
            // EXPECT lets the remaining precisions run after a failure, while the ASSERTs above
            // stop the test, as nothing useful can follow without a file or notes.
            EXPECT_LE (chords.size(), (size_t) maxDetectedChords);
            for (const auto& chord : chords)
                EXPECT_TRUE (chord.duration > 0.0f && chord.duration <= 4.0f);
        }
    }
}
