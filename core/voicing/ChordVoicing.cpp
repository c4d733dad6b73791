#include "ChordVoicing.h"

#include "core/theory/ChordQualities.h"
#include "core/theory/Notes.h"

#include <algorithm>

namespace ostinel
{

namespace
{
    // Order in which open voicing stacks the chord tones after the first: fifth,
    // root, third, then the sevenths and extensions.
    constexpr int openToneOrder[] = { 2, 0, 1, 3, 4, 5, 6, 7, 8, 9, 10 };

    int pitchClassOf (const juce::String& name)
    {
        return MusicTheory::noteNameToPitchClass (name);
    }

    // The lowest note strictly above floor with the pitch class.
    int lowestAbove (int floor, int pitchClass)
    {
        int note = floor / 12 * 12 + MusicTheory::wrapPitchClass (pitchClass);
        while (note <= floor)
            note += 12;
        return note;
    }

    int boundedIndex (int inversion, int count)
    {
        return inversion >= 0 ? std::min (inversion, std::max (count - 1, 0)) : 0;
    }

    void shiftAll (std::vector<int>& notes, int semitones)
    {
        for (auto& n : notes)
            n += semitones;
    }

    bool contains (const std::vector<int>& notes, int note)
    {
        return std::find (notes.begin(), notes.end(), note) != notes.end();
    }

    void appendSorted (std::vector<int>& notes, int note)
    {
        notes.push_back (note);
        std::sort (notes.begin(), notes.end());
    }

    // Chord tones stacked from the tone at index first: each the lowest note
    // strictly above the one before.
    std::vector<int> stackOpen (int rootPitchClass, const std::vector<int>& intervals, int first, int firstNote)
    {
        const int count = (int) intervals.size();
        std::vector<int> notes { firstNote };
        for (int index : openToneOrder)
        {
            if (index == first || index >= count)
                continue;
            notes.push_back (lowestAbove (notes.back(), rootPitchClass + intervals[(size_t) index]));
        }
        return notes;
    }
}

std::vector<int> voiceChordAbove (int r, const std::vector<int>& intervals, int inversion, int floorNote, bool openVoicing)
{
    if (intervals.empty())
        return {};

    const int n = (int) intervals.size();
    const int index = boundedIndex (inversion, n);
    const int firstPitchClass = MusicTheory::wrapPitchClass (r + intervals[(size_t) index]);
    const int first = lowestAbove (floorNote, firstPitchClass);

    if (openVoicing)
    {
        auto notes = stackOpen (r, intervals, index, first);
        if (*std::max_element (notes.begin(), notes.end()) - first <= 24)
            return notes;
    }

    // Close: every tone within the octave above the first, in chord-tone order
    // from the first (a ninth lands between the first note and the third).
    std::vector<int> notes { first };
    for (int i = 1; i < n; ++i)
    {
        const int pitchClass = MusicTheory::wrapPitchClass (r + intervals[(size_t) ((index + i) % n)]);
        int step = MusicTheory::wrapPitchClass (pitchClass - firstPitchClass);
        notes.push_back (first + (step == 0 ? 12 : step));
    }
    return notes;
}

std::vector<int> voiceChord (const Chord& chord, bool openVoicing)
{
    if (! chord.voicingNotes.empty())
        return chord.voicingNotes;
    if (! chord.capturedMidi.empty())
        return chord.capturedMidi;
    if (chord.root.isEmpty() && chord.bass.isEmpty() && chord.upperRoot.isEmpty())
        return {};

    const auto intervals = MusicTheory::getChordIntervals (chord.quality, chord.extensions);
    const int r = pitchClassOf (chord.root);
    const int count = (int) intervals.size();

    std::vector<int> notes;
    std::optional<int> upperFirst;

    if (chord.bass.isNotEmpty())
    {
        // The bass in 60..71, the chord above that octave.
        notes.push_back (60 + pitchClassOf (chord.bass));
        const auto above = voiceChordAbove (r, intervals, chord.inversion, 71, openVoicing);
        notes.insert (notes.end(), above.begin(), above.end());
    }
    else if (chord.upperRoot.isNotEmpty())
    {
        // Lower chord in root position; the inversion applies to the upper structure.
        int floorNote = 60 + r;
        for (int interval : intervals)
        {
            notes.push_back (60 + r + interval);
            floorNote = std::max (floorNote, 60 + r + interval);
        }

        const auto upper = voiceChordAbove (pitchClassOf (chord.upperRoot),
                                            MusicTheory::getChordIntervals (chord.upperQuality, {}),
                                            chord.inversion, floorNote, openVoicing);
        if (! upper.empty())
            upperFirst = upper.front();
        notes.insert (notes.end(), upper.begin(), upper.end());
    }
    else if (! openVoicing)
    {
        const int raised = boundedIndex (chord.inversion, count);
        auto shifted = intervals;
        for (int i = 0; i < raised; ++i)
            shifted[(size_t) i] += 12;
        std::sort (shifted.begin(), shifted.end());

        for (int interval : shifted)
            notes.push_back (60 + r + interval);
        std::sort (notes.begin(), notes.end());
    }
    else
    {
        const int first = boundedIndex (chord.inversion, count);
        notes = stackOpen (r, intervals, first, 60 + MusicTheory::wrapPitchClass (r + intervals[(size_t) first]));
    }

    if (upperFirst.has_value())
    {
        // The upper structure's first note goes into 60..71, the rest moves with it.
        int shift = 0;
        while (*upperFirst + shift > 71)
            shift -= 12;
        while (*upperFirst + shift < 60)
            shift += 12;
        shiftAll (notes, shift);
    }
    else if (chord.numeral.startsWith ("Hyb"))
    {
        // The hybrid chords sit an octave lower.
        shiftAll (notes, -12);
    }

    if (chord.octave != 0)
        shiftAll (notes, 12 * chord.octave);

    return notes;
}

std::vector<int> upperStructureNotes (const Chord& chord, bool openVoicing)
{
    auto notes = voiceChord (chord, openVoicing);
    std::sort (notes.begin(), notes.end());

    const int size = (int) notes.size();
    int k = chord.upperRoot.isNotEmpty() ? (int) MusicTheory::getChordIntervals (chord.upperQuality, {}).size()
                                         : size - 1;
    if (k <= 0)
        k = 1;
    if (k > size)
        k = size;

    return { notes.end() - k, notes.end() };
}

std::vector<int> voiceForLeading (const Chord& chord, bool openVoicing)
{
    if (chord.bass.isNotEmpty() || chord.upperRoot.isNotEmpty())
        return upperStructureNotes (chord, openVoicing);
    return voiceChord (chord, openVoicing);
}

std::vector<int> padToVoiceCount (std::vector<int> notes, int count)
{
    if (notes.empty() || (int) notes.size() >= count)
        return notes;

    std::sort (notes.begin(), notes.end());
    const auto sorted = notes;

    for (int d = 12; d <= 120 && (int) notes.size() < count; d += 12)
    {
        for (int o : sorted)
        {
            if ((int) notes.size() >= count)
                break;

            const int doubled = o + d;
            if (doubled < 128 && ! contains (notes, doubled))
                notes.push_back (doubled);
        }
    }

    std::sort (notes.begin(), notes.end());
    return notes;
}

std::vector<int> doubleBassNote (std::vector<int> notes, int octaves)
{
    if (notes.empty() || octaves == 0)
        return notes;

    const int doubled = *std::min_element (notes.begin(), notes.end()) - 12 * octaves;
    if (doubled >= 0 && doubled <= 127 && ! contains (notes, doubled))
        appendSorted (notes, doubled);
    return notes;
}

std::vector<int> addLowRoot (std::vector<int> notes, int rootPitchClass, int octaves, int lowestNote)
{
    if (notes.empty() || octaves <= 0)
        return notes;

    const int below = MusicTheory::wrapPitchClass (lowestNote - rootPitchClass);
    const int lowRoot = lowestNote - below - 12 * octaves;
    if (lowRoot >= 0 && ! contains (notes, lowRoot))
        appendSorted (notes, lowRoot);
    return notes;
}

int maxVoiceCount (const std::vector<Chord>& chords, bool openVoicing)
{
    int largest = 0;
    for (auto& chord : chords)
        if (chord.root.isNotEmpty())
            largest = std::max (largest, (int) voiceChord (chord, openVoicing).size());
    return largest;
}

VoicingLayers getVoicingLayers (const Chord& chord, bool applyOptions, const VoicingOptions& options)
{
    VoicingLayers layers;
    auto notes = voiceChord (chord, options.openVoicing);

    if (applyOptions && ! hasCapturedVoicingOnly (chord))
    {
        if (options.equalVoiceCount > 0)
            notes = padToVoiceCount (notes, options.equalVoiceCount);

        layers.base = notes;
        const int lowest = notes.empty() ? 0 : *std::min_element (notes.begin(), notes.end());

        if (options.bassDoublingOctave != 0)
            notes = doubleBassNote (notes, options.bassDoublingOctave);

        if (options.lowRootOctave > 0)
        {
            const auto& rootName = chord.bass.isNotEmpty() ? chord.bass : chord.root;
            notes = addLowRoot (notes, pitchClassOf (rootName), options.lowRootOctave, lowest);
        }
    }
    else
    {
        layers.base = notes;
    }

    layers.final = notes;

    // Multiset difference: each base note accounts for one equal note of the final layer.
    auto unmatched = layers.base;
    for (int note : layers.final)
    {
        auto match = std::find (unmatched.begin(), unmatched.end(), note);
        if (match != unmatched.end())
            unmatched.erase (match);
        else
            layers.added.push_back (note);
    }

    return layers;
}

std::vector<int> getVoicedNotes (const Chord& chord, bool applyOptions, const VoicingOptions& options)
{
    return getVoicingLayers (chord, applyOptions, options).final;
}

void applySpecialInversions (std::vector<Chord>& chords, bool openVoicing)
{
    for (size_t i = 0; i < chords.size(); ++i)
    {
        auto& chord = chords[i];

        if (chord.numeral == "N" && chord.qualityId() == ChordQualityId::maj && chord.inversion == 0 && chord.bass.isEmpty())
            chord.inversion = 1;

        if (chord.inversion != 2 || ! chord.numeral.contains ("(6-4)") || i + 1 >= chords.size())
            continue;

        const auto next = voiceChord (chords[i + 1], openVoicing);
        if (next.empty())
            continue;

        const int target = *std::min_element (next.begin(), next.end());

        // The cadential six-four takes the octave whose bass lies nearer the chord it resolves to.
        std::optional<int> bestOctave;
        int bestDistance = 0;
        for (int octave : { 0, -1 })
        {
            auto copy = chord;
            copy.octave = octave;
            copy.voicingNotes.clear();

            const auto notes = voiceChord (copy, openVoicing);
            if (notes.empty())
                continue;

            const int distance = std::abs (*std::min_element (notes.begin(), notes.end()) - target);
            if (! bestOctave.has_value() || distance < bestDistance)
            {
                bestOctave = octave;
                bestDistance = distance;
            }
        }

        if (bestOctave.has_value())
            chord.octave = *bestOctave;
    }
}

} // namespace ostinel
