#include "AllocationCounter.h"

#include "core/midi/ChordDetection.h"
#include "core/midi/MeterMap.h"
#include "core/midi/MidiFileReading.h"
#include "platform/PlatformPaths.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// Reading a MIDI file and detecting its chords, as the import does it on the
// message thread: a long piano piece, a meter of 32 cells per bar, and a clip
// whose notes all ring through every bar.
namespace
{
    using namespace ostinel;

    constexpr int tpq = 960;

    // Four chords a bar (a I-vi-IV-V loop in C with a moving top voice), bass on
    // the beat and an eighth-note melody: 10,000 notes.
    juce::MidiMessageSequence pianoPiece()
    {
        const int roots[] = { 48, 45, 41, 43 };
        const bool minor[] = { false, true, false, false };

        juce::MidiMessageSequence sequence;
        auto add = [&] (int pitch, double startBeat, double endBeat)
        {
            sequence.addEvent (juce::MidiMessage::noteOn (1, pitch, (juce::uint8) 90), startBeat * tpq);
            sequence.addEvent (juce::MidiMessage::noteOff (1, pitch), endBeat * tpq);
        };

        int notes = 0;
        for (int beat = 0; notes < 10000; ++beat)
        {
            const int chord = (beat / 2) % 4;
            const int root = roots[chord];
            add (root, beat, beat + 1);
            add (root + 12 + (minor[chord] ? 3 : 4), beat, beat + 1);
            add (root + 19, beat, beat + 1);
            notes += 3;
            for (int eighth = 0; eighth < 2 && notes < 10000; ++eighth, ++notes)
                add (72 + ((beat * 2 + eighth) * 5) % 12, beat + eighth * 0.5, beat + eighth * 0.5 + 0.5);
        }
        sequence.updateMatchedPairs();
        return sequence;
    }

    std::vector<ImportedNote> notesOf (const MidiFileNotes& read)
    {
        return std::vector<ImportedNote> (read.notes.begin(), read.notes.end());
    }

    void readAndDetectTenThousandNotes (benchmark::State& state)
    {
        juce::MidiFile file;
        file.setTicksPerQuarterNote (tpq);
        file.addTrack (pianoPiece());
        const auto path = platform::createUniqueTempFile ("bench_", ".mid");
        {
            juce::FileOutputStream out (path);
            file.writeTo (out, 0);
        }

        bench::AllocationScope allocations;
        size_t chords = 0;
        for (auto _ : state)
        {
            const auto read = readMidiFileNotes (path);
            ChordDetectionSettings settings;
            settings.ticksPerQuarterNote = read.ticksPerQuarterNote;
            settings.endTick = read.endTick;
            const auto detected = detectChords (notesOf (read), settings);
            chords = detected.size();
            benchmark::DoNotOptimize (detected.data());
        }

        path.deleteFile();
        state.counters["chords"] = (double) chords;
        bench::reportAllocations (state, allocations, false);
    }

    ChordDetectionSettings sixteenFour (double bars)
    {
        ChordDetectionSettings settings;
        settings.meterNumerator = 16;
        settings.meterDenominator = 4;
        settings.endTick = bars * 16 * tpq;
        return settings;
    }

    // 64 bars of 16/4, every bar 32 cells: a chord a bar under a melody in eighths.
    // No chord is longer than 8 cells, so each bar is searched for its best split.
    void detectSixtyFourBarsOfThirtyTwoCells (benchmark::State& state)
    {
        const int roots[] = { 48, 45, 41, 43, 50, 52, 53, 55 };
        std::vector<ImportedNote> notes;
        for (int bar = 0; bar < 64; ++bar)
        {
            const double start = bar * 16.0 * tpq, end = start + 16.0 * tpq;
            const int root = roots[(bar * 3) % 8];
            for (int interval : { 0, 16, 19 })
                notes.push_back ({ root + interval, start, end });
            for (int eighth = 0; eighth < 32; ++eighth)
                notes.push_back ({ 72 + (eighth * 7) % 12, start + eighth * tpq / 2.0, start + (eighth + 1) * tpq / 2.0 });
        }
        const auto settings = sixteenFour (64);

        bench::AllocationScope allocations;
        for (auto _ : state)
            benchmark::DoNotOptimize (detectChords (notes, settings).data());
        bench::reportAllocations (state, allocations, false);
    }

    // A crafted clip: thousands of notes struck at once and held through all 64 bars.
    void detectThousandsOfNotesHeldThroughEveryBar (benchmark::State& state)
    {
        std::vector<ImportedNote> notes;
        for (int i = 0; i < 5000; ++i)
            notes.push_back ({ i % 128, (double) (i % 97), 64.0 * 16 * tpq });
        const auto settings = sixteenFour (64);

        for (auto _ : state)
            benchmark::DoNotOptimize (detectChords (notes, settings).data());
    }
}

namespace
{
    // Hostile files of 200,000 note events in one track: one key struck 100,000 times
    // before its note-offs, and every note-on and note-off at a single tick.
    juce::MemoryBlock hostileFile (bool oneTick)
    {
        juce::MidiMessageSequence track;
        for (int i = 0; i < 100000; ++i)
            track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), oneTick ? 0.0 : (double) i);
        for (int i = 0; i < 100000; ++i)
            track.addEvent (juce::MidiMessage::noteOff (1, 60), oneTick ? 0.0 : 100000.0 + i);

        juce::MidiFile file;
        file.setTicksPerQuarterNote (tpq);
        file.addTrack (track);
        juce::MemoryOutputStream out;
        file.writeTo (out, 0);
        return out.getMemoryBlock();
    }

    void readHostileFile (benchmark::State& state, bool oneTick)
    {
        const auto bytes = hostileFile (oneTick);
        size_t notes = 0;
        for (auto _ : state)
        {
            juce::MemoryInputStream stream (bytes, false);
            notes = readMidiFileNotes (stream).notes.size();
            benchmark::DoNotOptimize (notes);
        }
        state.counters["notes"] = (double) notes;
    }
}

namespace
{
    // A 127-byte file the fuzzer found (four bytes of settings, then the file): two notes
    // held through 144 bars that name no chord, so every bar was searched to the end.
    void detectFuzzerFileOfHeldNotes (benchmark::State& state)
    {
        static const std::uint8_t bytes[] = {
            0x00, 0x00, 0x00, 0x00, 0x4d, 0x54, 0x68, 0x64, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x01,
            0x01, 0xe0, 0x4d, 0x54, 0x72, 0x6b, 0x00, 0x00, 0x00, 0x5f, 0x00, 0x90, 0x31, 0x64, 0x4d, 0xad,
            0x8d, 0x6b, 0x00, 0x90, 0x37, 0x64, 0x8f, 0x00, 0x80, 0x30, 0x00, 0x2d, 0x80, 0x34, 0x00, 0x4d,
            0x54, 0x68, 0x64, 0x00, 0x00, 0x00, 0x06, 0x00, 0x80, 0x37, 0x00, 0x00, 0x90, 0x2b, 0x64, 0x00,
            0x90, 0x32, 0x64, 0x00, 0x90, 0x37, 0x64, 0x00, 0x03, 0x94, 0x3b, 0x64, 0x8f, 0x00, 0x80, 0x2b,
            0x00, 0x00, 0x80, 0x34, 0x00, 0x37, 0x00, 0x80, 0x00, 0x00, 0x80, 0x3b, 0x00, 0x00, 0x6b, 0x00,
            0x00, 0x00, 0x5f, 0x00, 0x90, 0x90, 0x37, 0x64, 0x00, 0x03, 0x30, 0x64, 0x36, 0x90, 0x34, 0x64,
            0x00, 0x90, 0x37, 0x64, 0x8f, 0x00, 0x37, 0x64, 0x8f, 0x3c, 0x00, 0x00, 0xff, 0x2f, 0x00
        };
        juce::MemoryInputStream stream (bytes + 4, sizeof (bytes) - 4, false);
        const auto read = readMidiFileNotes (stream);
        ChordDetectionSettings settings;
        settings.ticksPerQuarterNote = read.ticksPerQuarterNote;
        settings.endTick = read.endTick;
        settings.precision = 0;
        settings.trimLeadingSilence = false;
        const auto notes = notesOf (read);
        for (auto _ : state)
            benchmark::DoNotOptimize (detectChords (notes, settings).data());
    }
}

namespace
{
    // The bar lines both import dialogs take from a file as large as any the reader
    // accepts: a quarter-note pickup at tick 0, then a chord a bar in one track and a
    // quarter-note melody in another, 1,000,000 notes in all.
    void findAPickupBeforeAMillionNotes (benchmark::State& state)
    {
        MidiFileNotes read;
        read.ticksPerQuarterNote = tpq;
        read.meters = { { 0.0, { 4, 4 } } };
        const auto add = [&read] (int pitch, double startBeat, double endBeat)
        {
            MidiFileNote note;
            note.pitch = pitch;
            note.startTick = startBeat * tpq;
            note.endTick = endBeat * tpq;
            read.notes.push_back (note);
        };
        add (67, 0, 1);
        const int bars = 1000000 / 7;
        for (int bar = 0; bar < bars; ++bar)
            for (int pitch : { 48, 52, 55 })
                add (pitch, 1 + bar * 4, 5 + bar * 4);
        for (int beat = 0; beat < bars * 4; ++beat)
            add (72 + beat % 5, 1 + beat, 2 + beat);

        for (auto _ : state)
            benchmark::DoNotOptimize (meterMapOf (read).data());
        state.counters["notes"] = (double) read.notes.size();
    }
}

BENCHMARK (findAPickupBeforeAMillionNotes)->Name ("meterMapOf/a pickup before 1,000,000 notes")->Unit (benchmark::kMillisecond);
BENCHMARK (detectFuzzerFileOfHeldNotes)->Name ("detectChords/a fuzzer's file of two notes held through 144 bars")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (readHostileFile, oneKey, false)->Name ("readMidiFileNotes/100,000 strikes of one key, then their note-offs")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (readHostileFile, oneTick, true)->Name ("readMidiFileNotes/200,000 note events at one tick")->Unit (benchmark::kMillisecond);
BENCHMARK (readAndDetectTenThousandNotes)->Name ("readMidiFileNotes+detectChords/10,000 notes")->Unit (benchmark::kMillisecond);
BENCHMARK (detectSixtyFourBarsOfThirtyTwoCells)->Name ("detectChords/64 bars of 32 cells")->Unit (benchmark::kMillisecond);
BENCHMARK (detectThousandsOfNotesHeldThroughEveryBar)->Name ("detectChords/5,000 notes held through 64 bars")->Unit (benchmark::kMillisecond);
