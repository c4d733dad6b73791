#include <core/midi/ChordDetection.h>
#include <core/midi/MeterMap.h>
#include <core/midi/MidiFileReading.h>

#include <core/theory/Notes.h>

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <cstdlib>

// libFuzzer target: the MIDI file reader and the chord detection on whatever bytes
// come in. The first four bytes choose the detection settings, the rest is the file.
// A crash, a sanitizer report or a run over the time limit is a failure.
namespace
{
    using namespace ostinel;

    ChordDetectionSettings settingsFrom (const std::uint8_t* knobs, const MidiFileNotes& read)
    {
        static const float rhythms[] = { 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 1.0f, 2.0f, 4.0f };
        static const char* const modes[] = { "major", "minor", "dorian", "harmonic_minor" };

        ChordDetectionSettings settings;
        settings.ticksPerQuarterNote = read.ticksPerQuarterNote;
        settings.endTick = read.endTick;
        settings.harmonicRhythmBeats = rhythms[knobs[0] & 7];
        settings.precision = (knobs[0] >> 3) % 3;
        settings.ignoreExtensions = (knobs[0] & 0x20) != 0;
        settings.trimLeadingSilence = (knobs[0] & 0x40) != 0;
        settings.minimumNoteCells = 1 + knobs[1] % 8;
        settings.offsetBeats = (float) (knobs[2] % 16) * 0.5f;
        settings.key = KeyInfo (MusicTheory::getSharpNoteNames()[(size_t) (knobs[3] % 12)], modes[(knobs[3] / 12) % 4]);
        return settings;
    }

    // The meter and the bar lines of the file's map, as the import dialog takes them.
    void takeMeterFromFile (const MidiFileNotes& read, std::uint8_t groupingChoice, ChordDetectionSettings& settings)
    {
        const auto meters = meterMapOf (read);
        if (const auto meter = mainMeterOf (meters, read.ticksPerQuarterNote))
        {
            settings.meterNumerator = meter->numerator;
            settings.meterDenominator = meter->denominator;
            settings.meterMap = meters;
        }

        const auto choices = getGroupingChoices (settings.meterNumerator, settings.meterDenominator);
        if (groupingChoice % 2 == 1)
            settings.grouping = choices.options[(size_t) ((groupingChoice / 2) % (std::uint8_t) choices.count)];
    }
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;

    const auto* file = data + 4;
    const auto fileSize = size - 4;
    juce::MemoryInputStream stream (file, fileSize, false);
    const auto read = readMidiFileNotes (stream);

    for (const auto& note : read.notes)
        if (note.pitch < 0 || note.pitch > 127 || note.velocity < 1 || note.velocity > 127
            || ! (note.startTick <= note.endTick) || ! (note.endTick <= read.endTick))
            std::abort();

    auto settings = settingsFrom (data, read);
    takeMeterFromFile (read, data[1] >> 3, settings);

    const std::vector<ImportedNote> notes (read.notes.begin(), read.notes.end());
    const auto chords = detectChords (notes, settings);
    if (chords.size() > (size_t) maxDetectedChords)
        std::abort();
    for (const auto& chord : chords)
        if (! (chord.duration > 0.0f && chord.duration < 1.0e6f))
            std::abort();
    return 0;
}
