#pragma once

// Fixture MIDI files for the import tests: written by JUCE's writer into a file of the
// test's temporary folder that goes when the test ends, or given as bytes.

#include "core/theory/Chord.h"
#include "midi/MidiTestFiles.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace ostinel::testing
{
    // A file on disk, deleted with the object.
    struct FixtureFile
    {
        explicit FixtureFile (const Bytes& bytes) : temporary (".mid")
        {
            EXPECT_TRUE (file().replaceWithData (bytes.data(), bytes.size()));
        }

        const juce::File& file() const { return temporary.getFile(); }

        juce::TemporaryFile temporary;
    };

    // One track of the notes at the resolution, with an optional tempo (bpm) and meter at
    // tick 0, and the end of the track at endBeat when it lies after the last note.
    inline Bytes noteFile (const std::vector<BeatNote>& notes, int ticksPerQuarter = 480, double endBeat = 0.0,
                           double bpm = 0.0, int numerator = 0, int denominator = 0)
    {
        auto track = noteTrack (notes, ticksPerQuarter);
        if (bpm > 0.0)
            track.addEvent (juce::MidiMessage::tempoMetaEvent ((int) (60000000.0 / bpm)), 0.0);
        if (numerator > 0)
            track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (numerator, denominator), 0.0);
        if (endBeat > 0.0)
            track.addEvent (juce::MidiMessage::endOfTrack(), endBeat * ticksPerQuarter);
        track.sort();
        track.updateMatchedPairs();

        juce::MidiFile file;
        file.setTicksPerQuarterNote (ticksPerQuarter);
        file.addTrack (track);
        return writtenByJuce (file);
    }

    // The triad on root (a MIDI note) held from one beat to another, one chord after the
    // other: C, F, G, C and so on.
    inline std::vector<BeatNote> triads (std::initializer_list<int> roots, double startBeat, double beatsEach)
    {
        std::vector<BeatNote> notes;
        double beat = startBeat;
        for (const int root : roots)
        {
            const bool minor = root % 12 == 2 || root % 12 == 4 || root % 12 == 9;
            append (notes, block ({ root, root + (minor ? 3 : 4), root + 7 }, beat, beat + beatsEach));
            beat += beatsEach;
        }
        return notes;
    }

    // The chords' roots, "-" for a rest.
    inline juce::StringArray roots (const std::vector<Chord>& chords)
    {
        juce::StringArray names;
        for (const auto& chord : chords)
            names.add (chord.root.isEmpty() ? "-" : chord.root);
        return names;
    }

    // One note after the other, each beatsEach long.
    inline std::vector<BeatNote> melodyLine (std::initializer_list<int> pitches, double startBeat, double beatsEach)
    {
        std::vector<BeatNote> notes;
        double beat = startBeat;
        for (const int pitch : pitches)
        {
            if (pitch >= 0)
                notes.push_back ({ pitch, beat, beat + beatsEach });
            beat += beatsEach;
        }
        return notes;
    }
}
