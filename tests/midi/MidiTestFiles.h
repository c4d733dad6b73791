#pragma once

#include <core/midi/ImportedMidi.h>
#include <core/midi/MidiFileReading.h>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <algorithm>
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
            for (auto byte : t)
                bytes.push_back (byte);
        return bytes;
    }

    // An event at an absolute tick, for tracks laid out the way other programs write them.
    struct TimedEvent
    {
        std::uint32_t tick = 0;
        Bytes message;
    };

    inline bool isNoteOffMessage (const Bytes& m)
    {
        return m.size() == 3 && ((m[0] & 0xf0) == 0x80 || ((m[0] & 0xf0) == 0x90 && m[2] == 0));
    }

    // An "MTrk" chunk of the events by tick (at one tick note-offs first, the rest in the
    // order given), ended at endTick or at the last event. With running status a channel
    // status byte that repeats the one before is left out, as many writers do.
    inline Bytes timedTrack (std::vector<TimedEvent> events, bool runningStatus = false, std::uint32_t endTick = 0)
    {
        std::stable_sort (events.begin(), events.end(), [] (const TimedEvent& a, const TimedEvent& b)
        {
            if (a.tick != b.tick)
                return a.tick < b.tick;
            return isNoteOffMessage (a.message) && ! isNoteOffMessage (b.message);
        });

        Bytes body;
        std::uint32_t time = 0;
        std::uint8_t status = 0;
        for (const auto& e : events)
        {
            const auto delta = variableLength (e.tick - time);
            body.insert (body.end(), delta.begin(), delta.end());
            time = e.tick;
            const bool channelMessage = e.message[0] < 0xf0;
            const bool leaveOut = runningStatus && channelMessage && e.message[0] == status;
            body.insert (body.end(), e.message.begin() + (leaveOut ? 1 : 0), e.message.end());
            if (channelMessage)
                status = e.message[0];
        }
        const auto delta = variableLength (std::max (endTick, time) - time);
        body.insert (body.end(), delta.begin(), delta.end());
        for (std::uint8_t byte : { 0xff, 0x2f, 0x00 })
            body.push_back (byte);

        const auto size = body.size();
        Bytes chunk { 'M', 'T', 'r', 'k',
                      (std::uint8_t) (size >> 24), (std::uint8_t) (size >> 16),
                      (std::uint8_t) (size >> 8), (std::uint8_t) size };
        for (auto byte : body)
            chunk.push_back (byte);
        return chunk;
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
