#include "PatternExtraction.h"

#include "PercussionChannel.h"

#include "core/voicing/ChordVoicing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace ostinel
{

namespace
{
    constexpr double shortestPlayedNote = 0.05;
    constexpr double shortestKeptNote = 1.0 / 12.0;
    constexpr double earliestCountInNote = -0.5;
    constexpr double windowTolerance = 1e-9;
    constexpr double pedalLiftBeforeEnd = 0.001;

    // The recording's settings a Pattern keeps; written once for both directions.
    template <typename From, typename To>
    void copyRecordingSettings (const From& from, To& to)
    {
        to.bpm = from.bpm;
        to.tsNum = from.tsNum;
        to.tsDen = from.tsDen;
        to.metronome = from.metronome;
        to.preCount = from.preCount;
        to.recordFromDaw = from.recordFromDaw;
        to.bars = from.bars;
        to.grouping = from.grouping;
        to.softQuantize = from.softQuantize;
    }

    struct HeldKey
    {
        double start = 0.0;
        int velocity = 0;
    };

    PatternNote playedNote (int note, const HeldKey& held, double duration)
    {
        PatternNote played;
        played.start = held.start;
        played.duration = duration;
        played.midi = note;
        played.velocity = juce::jlimit (1, 127, held.velocity);
        return played;
    }

    // Rounded to the nearest sixteenth note, halves away from zero.
    double toSixteenth (double beat) { return std::round (4.0 * beat) / 4.0; }

    // The whole take moves so that its first onset falls on the nearest of these
    // fractions of a beat (the earlier on a tie); the spacing of the notes stays.
    void snapFirstOnset (std::vector<PatternNote>& notes)
    {
        static const double grid[] = { 0.0, 0.25, 1.0 / 3.0, 0.5, 2.0 / 3.0, 0.75, 1.0 };

        const double first = std::min_element (notes.begin(), notes.end(),
                                               [] (const PatternNote& a, const PatternNote& b) { return a.start < b.start; })->start;
        const double base = std::floor (first);
        const double fraction = first - base;

        double nearest = grid[0];
        for (auto value : grid)
            if (std::abs (value - fraction) < std::abs (nearest - fraction))
                nearest = value;

        const double shift = nearest + base - first;
        if (std::abs (shift) > 1e-9)
            for (auto& note : notes)
                note.start += shift;
    }

    // The voice of the same pitch class nearest to the played note, the lower on a tie.
    void attachToVoices (std::vector<PatternNote>& notes, const std::vector<int>& voices)
    {
        for (auto& note : notes)
        {
            std::optional<size_t> nearest;
            for (size_t v = 0; v < voices.size(); ++v)
                if (((voices[v] - note.midi) % 12 + 12) % 12 == 0
                    && (! nearest || std::abs (note.midi - voices[v]) < std::abs (note.midi - voices[*nearest])))
                    nearest = v;

            if (nearest)
            {
                note.voiceIndex = (int) *nearest;
                note.octaveShift = (note.midi - voices[*nearest]) / 12 * 12;
            }
        }
    }
}

PatternCaptureRequest captureSettingsOf (const Pattern& pattern)
{
    PatternCaptureRequest settings;
    copyRecordingSettings (pattern, settings);
    return settings;
}

Pattern extractPatternFromCapture (const std::vector<CapturedMidiEvent>& events, const PatternCaptureRequest& settings,
                                   double sampleRate, const Chord& chord, bool openVoicing)
{
    Pattern pattern;
    copyRecordingSettings (settings, pattern);

    if (events.empty() || ! (sampleRate > 0.0) || ! std::isfinite (sampleRate))
        return pattern;

    // A tempo from a stored pattern may be anything; no recording runs outside this.
    const double tempo = (double) juce::jlimit (20.0f, 1000.0f, settings.bpm >= 20.0f ? settings.bpm : 20.0f);
    const double beatsPerSample = tempo / 60.0 / sampleRate;
    const double bar = (double) std::max (settings.tsNum, 1) * 4.0 / (double) std::max (settings.tsDen, 1);
    const double countIn = settings.preCount ? 2.0 * bar : 0.0;

    // Pairing by note number over every pitched channel; a second note-on of a held key
    // starts it anew.
    std::vector<PatternNote> notes;
    std::array<std::optional<HeldKey>, 256> held;
    std::vector<PatternControlEvent> pedal;

    for (const auto& event : events)
    {
        if (isPercussionChannelStatus (event.status))
            continue;

        const double beat = (double) event.samplePosition * beatsPerSample - countIn;
        const int kind = event.status >> 4;
        auto& key = held[event.data1];

        if (kind == 9 && event.data2 > 0)
            key = HeldKey { beat, event.data2 };
        else if (kind == 9 || kind == 8)
        {
            if (key)
            {
                notes.push_back (playedNote (event.data1, *key, std::max (beat - key->start, shortestPlayedNote)));
                key.reset();
            }
        }
        else if (kind == 11 && event.data1 == 64)
            pedal.push_back ({ beat, 64, std::min<int> (event.data2, 127) });
    }

    for (int note = 0; note < (int) held.size(); ++note)
        if (held[(size_t) note])
            notes.push_back (playedNote (note, *held[(size_t) note], 1.0));

    if (notes.empty())
        return pattern;

    // Played in the count-in: kept only when just ahead of the downbeat, then from it.
    notes.erase (std::remove_if (notes.begin(), notes.end(), [] (const PatternNote& n) { return n.start < earliestCountInNote; }),
                 notes.end());
    for (auto& note : notes)
        if (note.start < 0.0)
        {
            note.duration = std::max (note.start + note.duration, shortestKeptNote);
            note.start = 0.0;
        }

    if (notes.empty())
        return pattern;

    snapFirstOnset (notes);

    auto voices = voiceChord (chord, openVoicing);
    std::sort (voices.begin(), voices.end());
    std::array<bool, 12> chordTone {};
    for (auto voice : voices)
        chordTone[(size_t) ((voice % 12 + 12) % 12)] = true;

    const auto played = notes.size();
    notes.erase (std::remove_if (notes.begin(), notes.end(), [&] (const PatternNote& n) { return ! chordTone[(size_t) (n.midi % 12)]; }),
                 notes.end());
    pattern.droppedNoteCount = (int) (played - notes.size());
    if (notes.empty())
        return pattern;

    // The pattern starts at the bar where the first chord tone falls.
    const int bars = juce::jlimit (1, 2, settings.bars);
    const double firstStart = std::min_element (notes.begin(), notes.end(),
                                                [] (const PatternNote& a, const PatternNote& b) { return a.start < b.start; })->start;
    const double windowStart = std::floor (firstStart / bar) * bar;
    const double windowEnd = windowStart + bars * bar;

    notes.erase (std::remove_if (notes.begin(), notes.end(), [&] (const PatternNote& n) { return n.start >= windowEnd - windowTolerance; }),
                 notes.end());
    for (auto& note : notes)
    {
        if (note.start + note.duration > windowEnd)
            note.duration = std::max (windowEnd - note.start, shortestKeptNote);
        note.start -= windowStart;
    }

    if (settings.softQuantize)
        for (auto& note : notes)
        {
            const double start = std::max (toSixteenth (note.start), 0.0);
            const double end = toSixteenth (note.start + note.duration);
            note.duration = std::max (end - start, 0.25);
            note.start = start;
        }

    if (! pedal.empty())
    {
        pedal.erase (std::remove_if (pedal.begin(), pedal.end(),
                                     [&] (const PatternControlEvent& e) { return e.beat < earliestCountInNote || e.beat >= windowEnd - windowTolerance; }),
                     pedal.end());

        // A pedal moved before the window (in the count-in or in an earlier bar)
        // stands at its start, so the pedal is where the player left it.
        for (auto& event : pedal)
        {
            event.beat = std::max (event.beat - windowStart, 0.0);
            if (settings.softQuantize)
                event.beat = std::max (toSixteenth (event.beat), 0.0);
        }

        if (! pedal.empty() && pedal.back().value >= 64)
            pedal.push_back ({ std::max (bars * bar - pedalLiftBeforeEnd, 0.0), 64, 0 });
    }

    attachToVoices (notes, voices);

    pattern.notes = std::move (notes);
    pattern.ccs = std::move (pedal);
    pattern.totalBeats = bars * bar;
    return pattern;
}

} // namespace ostinel
