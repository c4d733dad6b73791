#pragma once

#include <midi/ImportedMidi.h>
#include <midi/MidiFileReading.h>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

// Small MIDI fixtures that the tests write themselves: with JUCE's writer where it
// can make the file, and byte by byte where it cannot (running status, SMPTE
// division, events cut short).
namespace ostinel::testing
{
    using Bytes = std::vector<std::uint8_t>;

    inline Bytes variableLength (std::uint32_t value)
    {
        Bytes bytes { (std::uint8_t) (value & 0x7f) };
        while ((value >>= 7) != 0)
            bytes.insert (bytes.begin(), (std::uint8_t) ((value & 0x7f) | 0x80));
        return bytes;
    }

    // One event as it stands in a track: the delta time, then its bytes.
    inline Bytes event (std::uint32_t delta, std::initializer_list<std::uint8_t> message)
    {
        auto bytes = variableLength (delta);
        bytes.insert (bytes.end(), message.begin(), message.end());
        return bytes;
    }

    inline Bytes endOfTrack (std::uint32_t delta = 0) { return event (delta, { 0xff, 0x2f, 0x00 }); }

    // An "MTrk" chunk of the events, in order.
    inline Bytes track (std::initializer_list<Bytes> events)
    {
        size_t size = 0;
        for (const auto& e : events)
            size += e.size();

        Bytes chunk { 'M', 'T', 'r', 'k',
                      (std::uint8_t) (size >> 24), (std::uint8_t) (size >> 16),
                      (std::uint8_t) (size >> 8), (std::uint8_t) size };
        for (const auto& e : events)
            for (auto byte : e)
                chunk.push_back (byte);
        return chunk;
    }

    // A whole file: header of the format and division (a negative division is SMPTE
    // timing, written as its 16 bits), then the tracks.
    inline Bytes midiFile (int format, int division, std::initializer_list<Bytes> tracks)
    {
        const auto trackCount = tracks.size();
        Bytes bytes { 'M', 'T', 'h', 'd', 0, 0, 0, 6,
                      0, (std::uint8_t) format,
                      (std::uint8_t) (trackCount >> 8), (std::uint8_t) trackCount,
                      (std::uint8_t) ((std::uint16_t) division >> 8), (std::uint8_t) division };
        for (const auto& t : tracks)
            bytes.insert (bytes.end(), t.begin(), t.end());
        return bytes;
    }

    inline Bytes toBytes (const juce::MemoryBlock& block)
    {
        const auto* data = static_cast<const std::uint8_t*> (block.getData());
        return Bytes (data, data + block.getSize());
    }

    // The file as JUCE's writer writes it (format 1 unless told).
    inline Bytes writtenByJuce (const juce::MidiFile& file, int format = 1)
    {
        juce::MemoryOutputStream out;
        file.writeTo (out, format);
        return toBytes (out.getMemoryBlock());
    }

    inline MidiFileNotes readBytes (const Bytes& bytes)
    {
        juce::MemoryInputStream stream (bytes.data(), bytes.size(), false);
        return readMidiFileNotes (stream);
    }

    // A note for the fixtures and the detection tests, in beats at a resolution.
    struct BeatNote
    {
        int pitch = 60;
        double startBeat = 0.0;
        double endBeat = 1.0;
        int velocity = 100;
        int channel = 1;
    };

    inline juce::MidiMessageSequence noteTrack (const std::vector<BeatNote>& notes, int ticksPerQuarter)
    {
        juce::MidiMessageSequence sequence;
        for (const auto& n : notes)
        {
            sequence.addEvent (juce::MidiMessage::noteOn (n.channel, n.pitch, (juce::uint8) n.velocity), n.startBeat * ticksPerQuarter);
            sequence.addEvent (juce::MidiMessage::noteOff (n.channel, n.pitch), n.endBeat * ticksPerQuarter);
        }
        sequence.sort();
        return sequence;
    }

    inline std::vector<ImportedNote> importedNotes (const std::vector<BeatNote>& notes, int ticksPerQuarter = 960)
    {
        std::vector<ImportedNote> result;
        for (const auto& n : notes)
            result.push_back ({ n.pitch, n.startBeat * ticksPerQuarter, n.endBeat * ticksPerQuarter });
        return result;
    }

    // The pitches sounded together from one beat to another.
    inline std::vector<BeatNote> block (std::initializer_list<int> pitches, double startBeat, double endBeat)
    {
        std::vector<BeatNote> notes;
        for (auto pitch : pitches)
            notes.push_back ({ pitch, startBeat, endBeat });
        return notes;
    }

    inline void append (std::vector<BeatNote>& notes, const std::vector<BeatNote>& more)
    {
        notes.insert (notes.end(), more.begin(), more.end());
    }
}

// Chord lists and file summaries compare as string arrays: show them as text.
namespace juce
{
    inline void PrintTo (const StringArray& lines, std::ostream* out)
    {
        *out << "{ " << lines.joinIntoString (" | ") << " }";
    }
}
