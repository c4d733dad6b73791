/*
 * Turns a recorded pattern into notes for a given chord, and its controller lane into events over
 * the same span of beats. renderPatternNotes sorts the chord's voicing, maps pattern voices onto
 * it by index modulo the voice count, and writes the pattern cycle after cycle until the chord
 * ends. The resulting list then passes through fixed stages: semitone clashes of borrowed notes
 * are repaired, the bass is doubled, a sustained low root is laid in, and notes of one pitch
 * starting together are merged. Later stages rely on the earlier ones, and voice index 0 marks the
 * bass throughout. expandPatternControllers repeats the controllers with the same cycle
 * arithmetic, so both results line up in time.
 */
#include "PatternRendering.h"

#include "core/theory/Notes.h"
#include "core/voicing/ChordVoicing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace ostinel
{

namespace
{
    // Slack in beats for comparing computed positions, so that rounding in a product such as l *
    // cycle neither adds an empty extra cycle nor makes two touching notes overlap.
    constexpr double timeTolerance = 1e-9;
    // Floor for rendered durations, in beats. A note starting just before the chord's end gets
    // this length even though it then runs past that end.
    constexpr double shortestNote = 1.0 / 12.0;
    constexpr double sameStartTolerance = 1e-6;
    constexpr double sustainReleaseLead = 1e-4;
    constexpr int clashRepairLowest = 21;
    constexpr int clashRepairHighest = 108;

    int pitchClassOf (int note) { return MusicTheory::wrapPitchClass (note); }

    // Intervals that merely touch do not overlap: with one note over beats 0 to 1 and another over
    // 1 to 2, the second test asks whether 1 is less than 1 minus the tolerance, and fails.
    bool overlapInTime (const RenderedPatternNote& a, const RenderedPatternNote& b)
    {
        return a.start < b.start + b.duration - timeTolerance
            && b.start < a.start + a.duration - timeTolerance;
    }

    // The recorded note a pattern voice is known by: its earliest, the first listed on a tie.
    struct FirstNote
    {
        int midi = 0;
        int velocity = 0;
        double start = 0.0;
    };

    // Keys are the pattern's own voice indices, not yet wrapped to the chord's voice count. The
    // map's ascending order matters to renderPatternNotes, whose tie rule for lenders depends on
    // it.
    std::map<int, FirstNote> firstNotePerVoice (const Pattern& pattern)
    {
        std::map<int, FirstNote> first;
        for (const auto& note : pattern.notes)
        {
            auto found = first.find (note.voiceIndex);
            if (found == first.end())
                first.emplace (note.voiceIndex, FirstNote { note.midi, note.velocity, note.start });
            else if (note.start < found->second.start)
                found->second = { note.midi, note.velocity, note.start };
        }
        return first;
    }

    // Needs a pattern with at least one note, since it divides by their number; renderPatternNotes
    // returns early for an empty one. The mean is truncated, so 80 and 81 give 80.
    int meanVelocity (const Pattern& pattern)
    {
        long long sum = 0;
        for (const auto& note : pattern.notes)
            sum += note.velocity;
        return (int) juce::jlimit (1LL, 127LL, sum / (long long) pattern.notes.size());
    }

    // Tests a pitch for the note at self without changing it: the time span comes from
    // notes[self], the pitch from the argument. That lets the repair try an octave before
    // committing to it.
    bool clashesAt (const std::vector<RenderedPatternNote>& notes, size_t self, int pitch)
    {
        for (size_t j = 0; j < notes.size(); ++j)
            if (j != self && std::abs (notes[j].note - pitch) == 1 && overlapInTime (notes[j], notes[self]))
                return true;
        return false;
    }

    // A borrowed voice one semitone from a note sounding with it moves an octave away,
    // or is dropped when neither octave is free; recorded voices are never moved.
    void repairBorrowedClashes (std::vector<RenderedPatternNote>& notes, const std::vector<size_t>& borrowed,
                                std::vector<bool>& dropped)
    {
        // Borrowed notes are handled in the order they were generated, and a moved note counts at
        // its new pitch for those after it. A borrowed 60 sounding against a 61 tries 72 first,
        // then 48.
        for (auto b : borrowed)
        {
            if (! clashesAt (notes, b, notes[b].note))
                continue;

            bool moved = false;
            for (int candidate : { notes[b].note + 12, notes[b].note - 12 })
            {
                if (candidate < clashRepairLowest || candidate > clashRepairHighest || clashesAt (notes, b, candidate))
                    continue;
                notes[b].note = candidate;
                moved = true;
                break;
            }

            // Dropping is only flagged here. Erasing now would shift the indices still waiting in
            // borrowed.
            if (! moved)
                dropped[b] = true;
        }
    }

    // Positive octaves double downwards and negative ones upwards: a bass note 48 gains 36 for 1
    // and 60 for -1.
    void addBassDoubling (std::vector<RenderedPatternNote>& notes, int octaves)
    {
        // The doublings carry voice index 0 themselves, so the loop stops at the original size;
        // otherwise it would double its own output.
        const auto before = notes.size();
        for (size_t i = 0; i < before; ++i)
        {
            // Taken by value because the push_back below may reallocate the vector and leave a
            // reference dangling.
            const auto source = notes[i];
            if (source.voiceIndex != 0)
                continue;

            const int doubled = source.note - 12 * octaves;
            if (doubled < 0 || doubled > 127)
                continue;

            // A doubling above must not restrike a pitch that already sounds then.
            if (octaves < 0)
            {
                // The search covers the growing list, so a doubling added earlier in this loop
                // also counts as already sounding.
                const bool sounding = std::any_of (notes.begin(), notes.end(), [&] (const RenderedPatternNote& other)
                {
                    return other.note == doubled
                        && other.start < source.start + source.duration
                        && source.start < other.start + other.duration;
                });
                if (sounding)
                    continue;
            }

            notes.push_back ({ source.start, source.duration, doubled, source.velocity, 0 });
        }
    }

    // Notes of one pitch starting together become one: the longer and louder of them.
    std::vector<RenderedPatternNote> mergeSameStarts (const std::vector<RenderedPatternNote>& notes)
    {
        std::vector<RenderedPatternNote> survivors;
        // Maps a pitch to the starts of its survivors and their indices, so a note is compared
        // with close starts of its own pitch instead of with the whole list.
        std::map<int, std::multimap<double, size_t>> survivorsByPitch;

        for (const auto& note : notes)
        {
            auto& sameNote = survivorsByPitch[note.note];
            // The size serves as "no match yet": it lies one past the valid indices, and min
            // replaces it with the earliest survivor in the window.
            size_t into = survivors.size();
            for (auto it = sameNote.lower_bound (note.start - sameStartTolerance);
                 it != sameNote.end() && it->first <= note.start + sameStartTolerance; ++it)
                into = std::min (into, it->second);

            if (into < survivors.size())
            {
                // Length and velocity are raised independently, so they can come from different
                // notes. The survivor keeps its own start and voice index.
                survivors[into].duration = std::max (survivors[into].duration, note.duration);
                survivors[into].velocity = std::max (survivors[into].velocity, note.velocity);
                continue;
            }

            sameNote.emplace (note.start, survivors.size());
            survivors.push_back (note);
        }

        return survivors;
    }
}

// Finds the candidate at or below the reference and compares it with the one an octave higher. For
// pitch class 4 near 60 the lower candidate is 52, 8 away, so 64 wins at 4 away; for pitch class 6
// both are 6 away and 54 is returned.
int nearestWithPitchClass (int pitchClass, int referenceNote)
{
    const int below = referenceNote - MusicTheory::wrapPitchClass (referenceNote - pitchClass);
    const int distanceDown = referenceNote - below;
    return distanceDown <= 12 - distanceDown ? below : below + 12;
}

std::vector<RenderedPatternNote> renderPatternNotes (const Pattern& pattern, const Chord& chord, double chordBeats,
                                                     bool openVoicing, int equalVoiceCount,
                                                     int bassDoublingOctave, int lowRootOctave)
{
    const double x = chordBeats;
    const double cycle = pattern.totalBeats;
    // The negated comparisons also turn away NaN, which a plain "<= 0" test would let through.
    if (pattern.notes.empty() || ! (x > 0.0) || ! (cycle > 0.0))
        return {};

    auto voicing = voiceChord (chord, openVoicing);
    // Ascending order makes index 0 the lowest voice, which voice mapping, bass doubling and the
    // low root depend on.
    std::sort (voicing.begin(), voicing.end());
    if (voicing.empty())
        return {};
    if (! hasCapturedVoicingOnly (chord) && (int) voicing.size() < equalVoiceCount)
        voicing = padToVoiceCount (voicing, equalVoiceCount);

    const int n = (int) voicing.size();
    // The double modulo keeps negative indices in range: with four voices, 5 gives 1 and -1 gives
    // 3.
    const auto wrap = [n] (int k) { return ((k % n) + n) % n; };

    const auto firstNotes = firstNotePerVoice (pattern);

    // Chord voices no pattern voice lands on borrow the rhythm of the nearest voice
    // that does (the higher voice index on a tie), unless only played voices may sound.
    std::vector<int> lenderOf ((size_t) n, 0);
    // A separate flag is needed because 0, the default in lenderOf, is itself a valid lender. The
    // lenders are stored as unwrapped pattern voice indices, which addBorrowers compares directly.
    std::vector<bool> borrows ((size_t) n, false);
    if (! pattern.strict)
    {
        for (int i = 0; i < n; ++i)
        {
            const bool mapped = std::any_of (firstNotes.begin(), firstNotes.end(),
                                             [&] (const auto& voice) { return wrap (voice.first) == i; });
            if (mapped)
                continue;

            int bestDistance = 0;
            bool found = false;
            for (const auto& voice : firstNotes)
            {
                // Distance is measured between tones of the chord, not recorded pitches. With 48,
                // 52, 55 and pattern voices 0 and 2, the middle tone is 4 from the lower and 3
                // from the upper, so it follows voice 2. With 48, 52, 56 the distances tie, and
                // "<=" over ascending keys again picks voice 2.
                const int distance = std::abs (voicing[(size_t) wrap (voice.first)] - voicing[(size_t) i]);
                if (! found || distance <= bestDistance)
                {
                    bestDistance = distance;
                    lenderOf[(size_t) i] = voice.first;
                    found = true;
                }
            }
            borrows[(size_t) i] = found;
        }
    }

    std::vector<RenderedPatternNote> notes;
    std::vector<size_t> borrowed;

    const auto addBorrowers = [&] (int lender, double start, double duration, int lenderNote, int velocity)
    {
        for (int i = 0; i < n; ++i)
        {
            if (! borrows[(size_t) i] || lenderOf[(size_t) i] != lender)
                continue;
            // The index is noted before the push, so it is the position the new note is about to
            // take. The repair step uses this list to tell borrowed notes from recorded ones.
            borrowed.push_back (notes.size());
            notes.push_back ({ start, duration, nearestWithPitchClass (pitchClassOf (voicing[(size_t) i]), lenderNote),
                               velocity, i });
        }
    };

    // Each cycle start is a product rather than a running sum, so rounding does not build up. For
    // 4 beats and a cycle of 2 the loop runs for 0 and 1; at 2 the tolerance stops it.
    for (int l = 0; x - timeTolerance > l * cycle; ++l)
    {
        const double m = l * cycle;
        const double cycleEnd = std::min (x, m + cycle);
        // True for a cycle the chord's end cuts short. With 5 beats and a cycle of 4, the first
        // cycle ends at 4 and is whole, while the second would reach 8 but stops at 5.
        const bool cut = m + cycle - timeTolerance > cycleEnd;
        std::vector<int> startedVoices;

        for (const auto& q : pattern.notes)
        {
            const double s = m + q.start;
            if (s >= x - timeTolerance)
                continue;

            // Clipped at the chord's end, not at the cycle's, so a long note may ring into the
            // next repeat. With 4 beats, a half-beat note at 3.95 has 0.05 left and is raised to
            // 1/12.
            const double duration = std::max (std::min (x, s + q.duration) - s, shortestNote);
            const int voice = wrap (q.voiceIndex);
            const int note = nearestWithPitchClass (pitchClassOf (voicing[(size_t) voice]), q.midi);
            notes.push_back ({ s, duration, note, q.velocity, voice });
            addBorrowers (q.voiceIndex, s, duration, note, q.velocity);
            startedVoices.push_back (q.voiceIndex);
        }

        // A cycle cut short still sounds every voice: those that did not start play once to its end.
        if (cut)
        {
            for (const auto& [k, first] : firstNotes)
            {
                if (std::find (startedVoices.begin(), startedVoices.end(), k) != startedVoices.end())
                    continue;

                const double duration = std::max (cycleEnd - m, shortestNote);
                const int note = nearestWithPitchClass (pitchClassOf (voicing[(size_t) wrap (k)]), first.midi);
                notes.push_back ({ m, duration, note, first.velocity, wrap (k) });
                addBorrowers (k, m, duration, note, first.velocity);
            }
        }
    }

    std::vector<bool> dropped (notes.size(), false);
    repairBorrowedClashes (notes, borrowed, dropped);

    std::vector<RenderedPatternNote> kept;
    kept.reserve (notes.size());
    for (size_t i = 0; i < notes.size(); ++i)
        if (! dropped[i])
            kept.push_back (notes[i]);

    // Runs after the dropped notes are gone, so that none of them is doubled, and before the low
    // root, which then clears doublings of its own pitch.
    if (bassDoublingOctave != 0)
        addBassDoubling (kept, bassDoublingOctave);

    if (lowRootOctave > 0)
    {
        const int root = MusicTheory::noteNameToPitchClass (chord.bass.isNotEmpty() ? chord.bass : chord.root);
        const int lowest = voicing.front();
        // Goes down from the lowest voice to the nearest root at or below it, then by the
        // requested octaves. For a lowest note 48 and root pitch class 7 that is 43, and one
        // octave down gives 31. A result below 0 leaves the low root out.
        const int lowRoot = lowest - MusicTheory::wrapPitchClass (lowest - root) - 12 * lowRootOctave;
        if (lowRoot >= 0)
        {
            // The low root sustains through the whole chord.
            kept.erase (std::remove_if (kept.begin(), kept.end(),
                                        [lowRoot] (const RenderedPatternNote& note) { return note.note == lowRoot; }),
                        kept.end());
            kept.push_back ({ 0.0, x, lowRoot, meanVelocity (pattern), 0 });
        }
    }

    // Merging comes last so that it also catches pitches that coincide only through doubling or
    // octave placement.
    return mergeSameStarts (kept);
}

std::vector<PatternControlEvent> expandPatternControllers (const Pattern& pattern, double chordBeats)
{
    const double x = chordBeats;
    const double cycle = pattern.totalBeats;
    if (pattern.ccs.empty() || ! (x > 0.0) || ! (cycle > 0.0))
        return {};

    std::vector<PatternControlEvent> events;
    for (int c = 0; x - timeTolerance > c * cycle; ++c)
    {
        for (const auto& e : pattern.ccs)
        {
            const double beat = c * cycle + e.beat;
            // Leaving the loop here needs the controller events in ascending beat order: the first
            // one past the end then means the rest of this cycle is past it too.
            if (beat >= x - timeTolerance)
                break;
            events.push_back ({ beat, e.num, e.value });
        }
    }

    // Controller 64 is the sustain pedal, and values from 64 up mean it is down. Searching
    // backwards finds its final state, and the lift is held at beat 0 or later for extremely short
    // chords.
    const auto lastPedal = std::find_if (events.rbegin(), events.rend(),
                                         [] (const PatternControlEvent& e) { return e.num == 64; });
    if (lastPedal != events.rend() && lastPedal->value >= 64)
        events.push_back ({ std::max (x - sustainReleaseLead, 0.0), 64, 0 });

    return events;
}

} // namespace ostinel
