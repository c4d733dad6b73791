#include "MidiTestFiles.h"

#include <core/midi/ChordDetection.h>
#include <core/midi/MidiFileReading.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <iostream>

using namespace ostinel;
using namespace ostinel::testing;

// Files laid out the way other programs write them: a band with a General MIDI drum
// part, chords played legato, a melody doubling the chords' top notes, the bytes
// cut short or followed by garbage, SMPTE timing and a pickup. Each is read and its
// chords detected with the import's default settings; every chord of the song must
// come back at its beat with its length.
namespace
{
    constexpr std::uint32_t tpq = 480;
    constexpr std::uint32_t bar = 4 * tpq;

    struct SongChord
    {
        const char* root;
        const char* quality;
        std::vector<int> pitches; // the lowest is the bass
    };

    const std::vector<SongChord>& song()
    {
        static const std::vector<SongChord> chords {
            { "C", "maj", { 48, 60, 64, 67 } }, { "A", "min", { 45, 60, 64, 69 } },
            { "F", "maj", { 41, 60, 65, 69 } }, { "G", "maj", { 43, 59, 62, 67 } },
            { "E", "min", { 40, 59, 64, 67 } }, { "D", "min", { 38, 62, 65, 69 } },
            { "G", "7",   { 43, 59, 62, 65 } }, { "C", "maj", { 48, 60, 64, 67 } },
        };
        return chords;
    }

    // How a program writes its note-offs.
    enum class NoteOffs
    {
        noteOff,        // 8n nn 40
        noteOnZero      // 9n nn 00
    };

    Bytes noteOn (int channel, int pitch, int velocity)
    {
        return { (std::uint8_t) (0x90 | (channel - 1)), (std::uint8_t) pitch, (std::uint8_t) velocity };
    }

    Bytes noteOff (int channel, int pitch, NoteOffs offs)
    {
        if (offs == NoteOffs::noteOnZero)
            return { (std::uint8_t) (0x90 | (channel - 1)), (std::uint8_t) pitch, 0 };
        return { (std::uint8_t) (0x80 | (channel - 1)), (std::uint8_t) pitch, 0x40 };
    }

    struct Part
    {
        NoteOffs offs = NoteOffs::noteOff;
        std::vector<TimedEvent> events;
        std::vector<ImportedNote> pitched {}; // the notes of every channel but the drums'

        void note (int channel, int pitch, std::uint32_t start, std::uint32_t end, int velocity = 90)
        {
            events.push_back ({ start, noteOn (channel, pitch, velocity) });
            events.push_back ({ end, noteOff (channel, pitch, offs) });
            if (channel != 10)
                pitched.push_back ({ pitch, (double) start, (double) end });
        }

        void add (const Part& other)
        {
            events.insert (events.end(), other.events.begin(), other.events.end());
            pitched.insert (pitched.end(), other.pitched.begin(), other.pitched.end());
        }
    };

    // The song's chords a bar each from a tick, each held on into the next by overlap ticks.
    Part piano (NoteOffs offs, std::uint32_t from, std::uint32_t overlap)
    {
        Part part { offs, {} };
        const auto& chords = song();
        for (size_t i = 0; i < chords.size(); ++i)
        {
            const std::uint32_t start = from + (std::uint32_t) i * bar;
            const std::uint32_t end = start + bar + (i + 1 < chords.size() ? overlap : 0);
            for (auto pitch : chords[i].pitches)
                part.note (1, pitch, start, end);
        }
        return part;
    }

    // The root an octave below the piano's, on every beat.
    Part bass (NoteOffs offs, std::uint32_t from)
    {
        Part part { offs, {} };
        for (size_t i = 0; i < song().size(); ++i)
            for (std::uint32_t beat = 0; beat < 4; ++beat)
            {
                const std::uint32_t start = from + (std::uint32_t) i * bar + beat * tpq;
                part.note (2, song()[i].pitches[0] - 12, start, start + tpq * 9 / 10);
            }
        return part;
    }

    // Kick, snare, closed hi-hat on every eighth and a crash on the first beat.
    Part drums (NoteOffs offs, std::uint32_t from)
    {
        Part part { offs, {} };
        for (size_t i = 0; i < song().size(); ++i)
        {
            const std::uint32_t barStart = from + (std::uint32_t) i * bar;
            if (i == 0)
                part.note (10, 49, barStart, barStart + tpq, 110);
            for (std::uint32_t eighth = 0; eighth < 8; ++eighth)
            {
                const std::uint32_t start = barStart + eighth * tpq / 2;
                part.note (10, 42, start, start + tpq / 8, 70);
                if (eighth % 4 == 0)
                    part.note (10, 36, start, start + tpq / 4, 120);
                if (eighth % 4 == 2)
                    part.note (10, 38, start, start + tpq / 4, 110);
            }
        }
        return part;
    }

    // The chords' two top notes in turn on every beat, on a channel of its own.
    Part melody (NoteOffs offs, std::uint32_t from)
    {
        Part part { offs, {} };
        for (size_t i = 0; i < song().size(); ++i)
            for (std::uint32_t beat = 0; beat < 4; ++beat)
            {
                const std::uint32_t start = from + (std::uint32_t) i * bar + beat * tpq;
                const auto& pitches = song()[i].pitches;
                part.note (4, pitches[pitches.size() - (beat % 2 == 0 ? 1 : 2)], start, start + tpq / 2, 100);
            }
        return part;
    }

    Bytes metaTrack (std::uint32_t microsecondsPerQuarter = 500000)
    {
        return timedTrack ({ { 0, { 0xff, 0x03, 0x04, 'S', 'o', 'n', 'g' } },
                             { 0, { 0xff, 0x58, 0x04, 4, 2, 24, 8 } },
                             { 0, { 0xff, 0x51, 0x03, (std::uint8_t) (microsecondsPerQuarter >> 16),
                                    (std::uint8_t) (microsecondsPerQuarter >> 8), (std::uint8_t) microsecondsPerQuarter } } });
    }

    // A type-1 band file written note-off by note-off without running status, the
    // pitched parts after the drums.
    Bytes bandFile()
    {
        return midiFile (1, (int) tpq, { metaTrack(),
                                         timedTrack (drums (NoteOffs::noteOff, 0).events),
                                         timedTrack (bass (NoteOffs::noteOff, 0).events),
                                         timedTrack (piano (NoteOffs::noteOff, 0, 0).events) });
    }

    // The same band without its drums: what the detection gives block chords.
    Bytes bandFileWithoutDrums()
    {
        return midiFile (1, (int) tpq, { metaTrack(),
                                         timedTrack (bass (NoteOffs::noteOff, 0).events),
                                         timedTrack (piano (NoteOffs::noteOff, 0, 0).events) });
    }

    // One track with running status and note-ons of velocity 0, the chords held a
    // thirty-second note into the next.
    Bytes legatoFile()
    {
        auto part = piano (NoteOffs::noteOnZero, 0, tpq / 8);
        return midiFile (0, (int) tpq, { timedTrack (part.events, true) });
    }

    // Everything in one track: legato piano, bass, drums and a melody that doubles the
    // piano's top notes.
    Part formatZeroBand()
    {
        Part all = piano (NoteOffs::noteOnZero, 0, tpq / 16);
        all.add (bass (NoteOffs::noteOnZero, 0));
        all.add (drums (NoteOffs::noteOnZero, 0));
        all.add (melody (NoteOffs::noteOnZero, 0));
        all.events.push_back ({ 0, Bytes { 0xff, 0x58, 0x04, 4, 2, 24, 8 } });
        return all;
    }

    Bytes formatZeroBandFile()
    {
        const auto track = timedTrack (formatZeroBand().events, true);
        return midiFile (0, (int) tpq, { track });
    }

    Bytes pickupFile()
    {
        Part part = piano (NoteOffs::noteOff, bar, 0);
        for (auto pitch : { 43, 59, 62, 67 })
            part.note (1, pitch, 3 * tpq, bar);
        return midiFile (1, (int) tpq, { metaTrack(), timedTrack (part.events) });
    }

    Bytes cutShort (Bytes bytes, size_t count)
    {
        bytes.resize (bytes.size() - count);
        return bytes;
    }

    // The last track's chunk says it is longer than the file.
    Bytes lastTrackTooLong (Bytes bytes)
    {
        size_t last = 0;
        for (size_t i = 0; i + 4 <= bytes.size(); ++i)
            if (bytes[i] == 'M' && bytes[i + 1] == 'T' && bytes[i + 2] == 'r' && bytes[i + 3] == 'k')
                last = i;
        bytes[last + 6] = (std::uint8_t) (bytes[last + 6] + 1);
        return bytes;
    }

    Bytes withTrailingGarbage (Bytes bytes)
    {
        for (int byte : { 0x00, 0x00, 0x0d, 0x0a, 0x1a, 0xff, 0x2f, 0x00, (int) 'j', (int) 'u', (int) 'n', (int) 'k' })
            bytes.push_back ((std::uint8_t) byte);
        return bytes;
    }

    // The SMPTE form of the legato file at 25 frames of 40 ticks a second: at the
    // file's 120 bpm a beat is 500 ticks, so the events move by 500 / 480.
    Bytes smpteLegatoFile()
    {
        auto part = piano (NoteOffs::noteOnZero, 0, tpq / 8);
        for (auto& e : part.events)
            e.tick = e.tick * 500 / tpq;
        return midiFile (0, -((25 << 8) - 40), { timedTrack (part.events, true) });
    }

    struct ExpectedChord
    {
        double startBeat;
        juce::String root;
        juce::String quality;
        double beats;
    };

    std::vector<ExpectedChord> songFrom (double startBeat)
    {
        std::vector<ExpectedChord> expected;
        for (size_t i = 0; i < song().size(); ++i)
            expected.push_back ({ startBeat + 4.0 * (double) i, song()[i].root, song()[i].quality, 4.0 });
        return expected;
    }

    // The chords detected with the import's defaults (auto mode, "Balanced", shortest
    // chord an eighth, leading silence trimmed) in C major and 4/4.
    std::vector<Chord> detectedChords (const Bytes& bytes)
    {
        const auto read = readBytes (bytes);
        ChordDetectionSettings settings;
        settings.ticksPerQuarterNote = read.ticksPerQuarterNote;
        settings.endTick = read.endTick;
        const std::vector<ImportedNote> notes (read.notes.begin(), read.notes.end());
        return detectChords (notes, settings);
    }

    // How many of the expected chords come back exactly: same start, root, quality and
    // length, a tied repeat counted as part of the chord it continues.
    int exactChords (const std::vector<Chord>& detected, const std::vector<ExpectedChord>& expected)
    {
        std::vector<ExpectedChord> heard;
        double beat = 0.0;
        for (const auto& chord : detected)
        {
            if (chord.tied && ! heard.empty() && heard.back().startBeat + heard.back().beats == beat)
                heard.back().beats += chord.duration;
            else if (! chord.isRest())
                heard.push_back ({ beat, chord.root, chord.quality, chord.duration });
            beat += chord.duration;
        }

        int exact = 0;
        for (const auto& e : expected)
            for (const auto& h : heard)
                if (h.startBeat == e.startBeat && h.root == e.root && h.quality == e.quality && h.beats == e.beats)
                    ++exact;
        return exact;
    }

    struct Corpus
    {
        const char* name;
        Bytes bytes;
        std::vector<ExpectedChord> chords;
    };

    std::vector<Corpus> corpus()
    {
        const auto band = bandFile();
        // The pickup's G, struck on the last beat of a bar of silence, stays where it is.
        auto afterPickup = songFrom (4.0);
        afterPickup.insert (afterPickup.begin(), { 3.0, "G", "maj", 1.0 });

        return {
            { "block chords and bass", bandFileWithoutDrums(), songFrom (0) },
            { "band with drums on channel 10", band, songFrom (0) },
            { "legato chords", legatoFile(), songFrom (0) },
            { "format 0 band with a melody", formatZeroBandFile(), songFrom (0) },
            { "band cut short by 1 byte", cutShort (band, 1), songFrom (0) },
            { "band cut short by 2 bytes", cutShort (band, 2), songFrom (0) },
            { "band cut short by 3 bytes", cutShort (band, 3), songFrom (0) },
            { "band cut short by 4 bytes", cutShort (band, 4), songFrom (0) },
            { "band cut inside its last note-offs", cutShort (band, 10), songFrom (0) },
            { "band whose last track runs past the end", lastTrackTooLong (band), songFrom (0) },
            { "band with trailing garbage", withTrailingGarbage (band), songFrom (0) },
            { "legato chords in SMPTE time", smpteLegatoFile(), songFrom (0) },
            { "a one-beat pickup", pickupFile(), afterPickup },
        };
    }
}

TEST (OtherProgramFiles, EveryPitchedNoteComesBackWithItsOwnLength)
{
    struct Case
    {
        const char* name;
        Part part;
        Bytes bytes;
    };

    const auto legato = piano (NoteOffs::noteOnZero, 0, tpq / 8);
    const auto band = formatZeroBand();
    const std::vector<Case> cases {
        { "legato chords", legato, legatoFile() },
        { "format 0 band with a melody", band, formatZeroBandFile() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto read = readBytes (c.bytes).notes;
        int found = 0;
        for (const auto& written : c.part.pitched)
        {
            const auto match = std::find_if (read.begin(), read.end(), [&] (const MidiFileNote& n)
            {
                return n.pitch == written.pitch && n.startTick == written.startTick && n.endTick == written.endTick;
            });
            if (match != read.end())
            {
                ++found;
                read.erase (match);
            }
        }
        std::cout << "  " << c.name << ": " << found << "/" << c.part.pitched.size() << " notes read whole, "
                  << read.size() << " others\n";
        EXPECT_EQ (found, (int) c.part.pitched.size());
        EXPECT_TRUE (read.empty());
    }
}

TEST (OtherProgramFiles, EveryChordOfTheSongComesBackAtItsBeat)
{
    int exact = 0, total = 0;
    for (const auto& file : corpus())
    {
        SCOPED_TRACE (file.name);
        const int found = exactChords (detectedChords (file.bytes), file.chords);
        std::cout << "  " << file.name << ": " << found << "/" << file.chords.size() << " exact chords\n";
        EXPECT_EQ (found, (int) file.chords.size());
        exact += found;
        total += (int) file.chords.size();
    }
    std::cout << "  all files: " << exact << "/" << total << " exact chords\n";
}
