/*
 * Runs a PlaybackEngine block by block and turns its MIDI output into data that tests can compare.
 * EngineRig renders, shifts event positions from block to absolute samples and appends them to one
 * list, which its queries filter. NoteLedger replays such events, or a raw buffer, as a receiver
 * would and tallies held and cut notes. Small builders at the end make patterns, chords and melody
 * events for the tests.
 */
#pragma once

#include <core/playback/PlaybackEngine.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ostinel::playbacktest
{
    // One MIDI event the engine wrote, at its sample since the engine was prepared.
    struct Event
    {
        std::int64_t sample = 0;
        int status = 0;
        int first = 0;
        int second = 0;

        // A note-on with velocity 0 is a note-off by MIDI convention, so this and isNoteOff never
        // both hold for one event.
        bool isNoteOn() const { return (status & 0xF0) == 0x90 && second > 0; }
        bool isNoteOff() const { return (status & 0xF0) == 0x80 || ((status & 0xF0) == 0x90 && second == 0); }
        int channel() const { return (status & 0x0F) + 1; }

        bool operator== (const Event& other) const
        {
            return sample == other.sample && status == other.status && first == other.first && second == other.second;
        }
    };

    inline std::ostream& operator<< (std::ostream& out, const Event& e)
    {
        // Returns the stream to decimal after the status byte, otherwise the data bytes would
        // print in hex too.
        return out << "{" << e.sample << " " << std::hex << e.status << std::dec << " " << e.first << " " << e.second << "}";
    }

    // Renders an engine in blocks of a chosen size at a chosen tempo and keeps every event.
    class EngineRig
    {
    public:
        explicit EngineRig (double rate = 48000.0, double bpm = 96.0, int blockSize = 512)
            : sampleRate (rate), tempo (bpm), block (blockSize)
        {
            engine.prepare (rate);
            buffer.ensureSize (BlockEvents::capacity * 16);
        }

        void render (std::int64_t samples)
        {
            while (samples > 0)
            {
                // The last block may be shorter: 1000 samples at block size 512 give 512 and 488.
                // The block size must be at least 1, or the loop never ends.
                const int n = (int) std::min<std::int64_t> (samples, block);
                renderOneBlock (n);
                samples -= n;
            }
        }

        void renderOneBlock (int n)
        {
            buffer.clear();
            // Tempo and host are read afresh for each block, so a test can change them between
            // blocks.
            engine.renderBlock (buffer, n, host, tempo);
            for (const auto event : buffer)
            {
                Event e;
                // rendered still holds the start of this block here and moves on after the loop:
                // position 10 in the second 512-sample block becomes 522.
                e.sample = rendered + event.samplePosition;
                e.status = event.data[0];
                e.first = event.numBytes > 1 ? event.data[1] : 0;
                e.second = event.numBytes > 2 ? event.data[2] : 0;
                events.push_back (e);
            }
            rendered += n;
        }

        // Renders up to (not including) the given sample.
        void renderUntil (std::int64_t sample) { render (sample - rendered); }

        double samplesPerBeat() const { return 60.0 / tempo * sampleRate; }

        std::vector<Event> noteOns() const
        {
            std::vector<Event> result;
            for (const auto& e : events)
                if (e.isNoteOn())
                    result.push_back (e);
            return result;
        }

        std::vector<Event> at (std::int64_t sample) const
        {
            std::vector<Event> result;
            for (const auto& e : events)
                if (e.sample == sample)
                    result.push_back (e);
            return result;
        }

        std::vector<std::int64_t> noteOnSamples (int note) const
        {
            std::vector<std::int64_t> result;
            for (const auto& e : events)
                if (e.isNoteOn() && e.first == note)
                    result.push_back (e.sample);
            return result;
        }

        PlaybackEngine engine;
        double sampleRate;
        double tempo;
        int block;
        juce::Optional<juce::AudioPlayHead::PositionInfo> host;
        std::vector<Event> events;
        std::int64_t rendered = 0;

    private:
        juce::MidiBuffer buffer;
    };

    // What a receiver that counts holders per key would still hold, and every place
    // where a note-on was cut by a note-off of the same key at the same sample. Never
    // allocates, so a rendering thread can keep it.
    struct NoteLedger
    {
        std::array<int, 16 * 128> holders {};
        std::array<std::int64_t, 16 * 128> struckAt;
        int cuts = 0;
        std::int64_t noteOns = 0;

        // Sample 0 is a real position, so a zero fill would make a note-off there look like a cut.
        NoteLedger() { struckAt.fill (-1); }

        void add (const Event& e)
        {
            if (! e.isNoteOn() && ! e.isNoteOff())
                return;
            // One slot per channel and note: channel 2, note 60 is 1 * 128 + 60 = 188.
            const auto key = (size_t) ((e.channel() - 1) * 128 + e.first);
            if (e.isNoteOn())
            {
                ++holders[key];
                ++noteOns;
                struckAt[key] = e.sample;
                return;
            }
            // Order decides: on then off at one sample is a cut, off then on is not, because
            // struckAt still holds the earlier strike.
            if (struckAt[key] == e.sample)
                ++cuts;
            // A stray note-off stops at zero; a negative count would hide a held key in the
            // stillHeld sum.
            if (holders[key] > 0)
                --holders[key];
        }

        void add (const std::vector<Event>& events)
        {
            for (const auto& e : events)
                add (e);
        }

        void add (const juce::MidiBuffer& buffer, std::int64_t blockStart)
        {
            for (const auto m : buffer)
                add (Event { blockStart + m.samplePosition, m.data[0], m.numBytes > 1 ? m.data[1] : 0,
                             m.numBytes > 2 ? m.data[2] : 0 });
        }

        int stillHeld() const
        {
            int total = 0;
            for (int count : holders)
                total += count;
            return total;
        }
    };

    inline Pattern onePattern (std::vector<PatternNote> notes, double totalBeats)
    {
        Pattern pattern;
        pattern.notes = std::move (notes);
        pattern.totalBeats = totalBeats;
        return pattern;
    }

    inline Chord voiced (std::vector<int> notes, float beats = 4.0f)
    {
        Chord chord ("C", "maj");
        chord.voicingNotes = std::move (notes);
        chord.duration = beats;
        return chord;
    }

    inline MelodyMidiEvent melodyNote (double beat, int note, int velocity)
    {
        // On channel 2, so that tests can tell melody from chords, which they look for on channel
        // 1.
        return { beat, velocity > 0 ? juce::MidiMessage::noteOn (2, note, (juce::uint8) velocity)
                                    : juce::MidiMessage::noteOff (2, note) };
    }
}
