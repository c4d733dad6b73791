/*
 * Spells the MIDI notes of a voicing with letters and accidentals, and labels each one by its role
 * in the chord. spellVoicing fills tables of spellings by pitch class from the chord's tones and
 * falls back to the key's note names. describeVoicing takes a layer and label from
 * describeInterval and then adjusts the layer for a slash bass or an upper structure. Both ask
 * filterUpperStructurePitches which notes belong to the upper chord, so spelling and grouping
 * agree. Results keep the order and length of the MIDI notes passed in.
 */
#include "VoicingDescription.h"

#include "ChordQualities.h"
#include "TheorySymbols.h"

#include <algorithm>
#include <array>

namespace ostinel
{

namespace
{
    using SpellingTable = std::array<PitchSpelling, 12>;

    constexpr const auto& tensionRows = MusicTheory::tensionIntervals;

    // Labels are written with ASCII accidentals and shown with the glyphs.
    juce::String withAccidentalGlyphs (const juce::String& text)
    {
        // Every b and # is replaced, so this suits only text where they are accidentals, such as
        // "b13".
        return text.replace ("b", TheorySymbols::flat).replace ("#", TheorySymbols::sharp);
    }

    using LabelTable = std::array<juce::String, 12>;

    LabelTable makeLabelTable (const std::array<const char*, 12>& ascii)
    {
        LabelTable table;
        for (size_t i = 0; i < ascii.size(); ++i)
            table[i] = withAccidentalGlyphs (ascii[i]);
        return table;
    }

    // Indexed by semitones above the root, modulo 12.
    const LabelTable& chordToneLabels()
    {
        // Built on the first call, not at program start: the glyph strings are globals of another
        // source file, and the order in which globals of different files are initialised is not
        // fixed.
        static const LabelTable table = makeLabelTable ({ "R", "b2", "2", "b3", "3", "4", "b5", "5", "#5", "6", "b7", "7" });
        return table;
    }

    const LabelTable& otherToneLabels()
    {
        static const LabelTable table = makeLabelTable ({ "R", "b9", "9", "#9", "3", "11", "#11", "5", "b13", "13", "b7", "7" });
        return table;
    }

    // A negative letter means no spelling. Empty table slots and the empty result of
    // letterForDegree both depend on this.
    bool isSet (const PitchSpelling& spelling) noexcept { return spelling.letter >= 0; }

    void fillChordTable (SpellingTable& table, const juce::String& root, const juce::String& quality, const juce::StringArray& extensions)
    {
        const int rootPitchClass = MusicTheory::noteNameToPitchClass (root);

        // The first tone that reaches a pitch class decides its spelling.
        for (const auto& tone : MusicTheory::getChordToneDegrees (quality, extensions))
        {
            auto& slot = table[(size_t) MusicTheory::wrapPitchClass (rootPitchClass + tone.semitones)];
            if (isSet (slot))
                continue;

            // A tone that cannot be spelled leaves its slot unset, so a later tone or the caller's
            // fallback can still fill it.
            const auto spelling = MusicTheory::letterForDegree (root, tone.semitones, tone.degree);
            if (isSet (spelling))
                slot = spelling;
        }
    }

    bool contains (const std::vector<int>& values, int value)
    {
        return std::find (values.begin(), values.end(), value) != values.end();
    }

    // Rounds down where C++ division truncates toward zero: -1 / 12 gives 0, but here it gives -1.
    int floorDivide (int numerator, int denominator) noexcept
    {
        const int quotient = numerator / denominator;
        return (numerator % denominator != 0 && ((numerator < 0) != (denominator < 0))) ? quotient - 1 : quotient;
    }
}

namespace MusicTheory
{
    PitchSpelling letterForDegree (const juce::String& rootName, int semitones, int degree)
    {
        const auto root = parseNoteSpelling (rootName);
        if (root.letter < 0 || degree < 1)
            return {};

        // Degrees beyond the octave fold back: a ninth moves (9 - 1) % 7 = 1 letter up, as a
        // second does.
        const int targetLetter = (root.letter + (degree - 1) % 7) % 7;
        const int rootPitchClass = wrapPitchClass (letterSemitones[root.letter] + root.alteration);
        const int d = wrapPitchClass (wrapPitchClass (rootPitchClass + semitones) - letterSemitones[targetLetter]);
        // Picks the shorter way round to the target letter. For Db with 10 semitones and degree 7,
        // the pitch class is 11 and the letter C is 0, so d = 11 becomes -1, which is Cb.
        const int alteration = d <= 6 ? d : d - 12;

        if (alteration < -2 || alteration > 2)
            return {};

        return { targetLetter, alteration };
    }

    std::vector<SpelledNote> spellVoicing (const Chord& chord, const std::vector<int>& midiNotes, const KeyInfo& key)
    {
        SpellingTable chordTable {};
        SpellingTable upperTable {};

        if (chord.root.isNotEmpty())
            fillChordTable (chordTable, chord.root, chord.quality, chord.extensions);

        const bool hasUpperStructure = chord.upperRoot.isNotEmpty();

        if (hasUpperStructure)
        {
            fillChordTable (upperTable, chord.upperRoot, chord.upperQuality, {});
        }
        else if (chord.bass.isNotEmpty())
        {
            auto& slot = chordTable[(size_t) noteNameToPitchClass (chord.bass)];
            // The bass name counts only where no chord tone has claimed the pitch class. The Bb of
            // C/Bb is spelled from the bass, while the E of C/E keeps its chord spelling.
            if (! isSet (slot))
                slot = parseNoteSpelling (chord.bass);
        }

        const auto upperNotes = filterUpperStructurePitches (chord, midiNotes);
        const bool flats = key.prefersFlats();

        std::vector<SpelledNote> result;
        result.reserve (midiNotes.size());

        for (const int note : midiNotes)
        {
            const auto pitchClass = (size_t) wrapPitchClass (note);
            const bool isUpper = contains (upperNotes, note);

            auto spelling = isUpper ? upperTable[pitchClass] : chordTable[pitchClass];

            // With two chords, a note its own chord cannot spell borrows from the other one before
            // the key decides.
            if (! isSet (spelling) && hasUpperStructure)
                spelling = isUpper ? chordTable[pitchClass] : upperTable[pitchClass];

            if (! isSet (spelling))
                spelling = parseNoteSpelling (pitchClassToNoteName ((int) pitchClass, flats));

            // The octave follows the written letter, not the sounding pitch. Note 60 as B# gives
            // (60 - 11 - 1) / 12 - 1 = 3, and note 59 as Cb gives (59 - 0 + 1) / 12 - 1 = 4.
            const int octave = floorDivide (note - letterSemitones[spelling.letter] - spelling.alteration, 12) - 1;
            result.push_back ({ spelling.letter, spelling.alteration, octave });
        }

        return result;
    }

    // Layers are 0 for the root, 1 for chord tones, 2 for listed extensions and a ninth in the
    // formula, and 3 for the rest. The checks run in that order, so a tone in both the formula and
    // the extensions counts as a chord tone.
    IntervalDescription describeInterval (int semitones, const juce::String& quality, const juce::StringArray& extensions)
    {
        const int b = wrapPitchClass (semitones);

        if (b == 0)
            return { 0, "R" };

        bool listedTension = false;
        for (const auto& row : tensionRows)
            if (row.semitones == b && extensions.contains (row.id))
                listedTension = true;

        bool chordTone = false;
        bool compoundFormulaTone = false;

        if (quality.isNotEmpty())
        {
            for (const int interval : getChordIntervals (quality, {}))
            {
                if (interval < 12 && interval == b)
                    chordTone = true;
                else if (interval >= 12 && interval % 12 == b)
                    compoundFormulaTone = true;
            }
        }
        else
        {
            // Without a quality there is no formula to test, so every tone that is not a listed
            // extension passes as a chord tone.
            chordTone = ! listedTension;
        }

        if (chordTone)
        {
            // Augmented sixths are sixths, not flat sevenths; the French sixth's
            // third tone is an augmented fourth; a diminished seventh is a double-flat 7.
            if (b == 10 && MusicTheory::isAugmentedSixthQuality (quality))
                return { 1, "+6" };
            if (b == 6 && qualityIdOf (quality) == ChordQualityId::fr6)
                return { 1, TheorySymbols::sharp + "4" };
            if (b == 9 && qualityIdOf (quality) == ChordQualityId::dim7)
                return { 1, TheorySymbols::flat + TheorySymbols::flat + "7" };

            return { 1, chordToneLabels()[(size_t) b] };
        }

        for (const auto& row : tensionRows)
            if (row.semitones == b && extensions.contains (row.id))
                return { 2, withAccidentalGlyphs (row.id) };

        // A formula interval of 14 reduces to 2 and is named a ninth even when the extensions do
        // not list it. Other compound tones fall through to layer 3.
        if (compoundFormulaTone && b == 2)
            return { 2, "9" };

        return { 3, otherToneLabels()[(size_t) b] };
    }

    std::vector<int> filterUpperStructurePitches (const Chord& chord, const std::vector<int>& midiNotes)
    {
        if (chord.upperRoot.isEmpty())
            return {};

        const int upperRootPitchClass = noteNameToPitchClass (chord.upperRoot);

        std::vector<int> remaining;
        for (const int interval : getChordIntervals (chord.upperQuality, {}))
        {
            const int pitchClass = wrapPitchClass (upperRootPitchClass + interval);
            if (! contains (remaining, pitchClass))
                remaining.push_back (pitchClass);
        }

        // Sorted in a copy, because the result must run from the top down while the caller's order
        // stays as it is.
        auto notes = midiNotes;
        std::sort (notes.begin(), notes.end(), std::greater<int>());

        // From the top down, each upper tone is taken once; the structure ends at
        // the first note that is not a tone still to be taken.
        std::vector<int> result;
        for (const int note : notes)
        {
            if (remaining.empty())
                break;

            const auto found = std::find (remaining.begin(), remaining.end(), wrapPitchClass (note));
            // One foreign note ends the search, but tones already taken are kept. For D over C
            // voiced 48, 52, 55, 62, 66, 69, the notes 69, 66 and 62 are taken. With 72 (C) on
            // top, the result is empty.
            if (found == remaining.end())
                break;

            remaining.erase (found);
            result.push_back (note);
        }

        return result;
    }

    std::vector<VoicedNoteInfo> describeVoicing (const Chord& chord, const std::vector<int>& midiNotes, bool mergeOtherTones)
    {
        const int rootPitchClass = noteNameToPitchClass (chord.root);
        const bool hasUpperStructure = chord.upperRoot.isNotEmpty();
        // An upper structure takes precedence over a slash bass; -1 switches the bass test off.
        const int bassPitchClass = (chord.bass.isNotEmpty() && ! hasUpperStructure) ? noteNameToPitchClass (chord.bass) : -1;
        const auto upperNotes = filterUpperStructurePitches (chord, midiNotes);

        std::vector<VoicedNoteInfo> result;
        result.reserve (midiNotes.size());

        for (const int note : midiNotes)
        {
            const auto description = describeInterval (note - rootPitchClass, chord.quality, chord.extensions);
            VoicedNoteInfo info { note, description.layer, description.label, false, false };

            if (hasUpperStructure)
            {
                // Labels stay measured from the lower root; only the grouping changes.
                if (contains (upperNotes, note))
                {
                    info.layer = 2;
                    info.isUpperStructure = true;
                }
                else if (info.layer != 0)
                {
                    // Below the upper structure, all notes but the root join layer 1, even those
                    // describeInterval placed in 2 or 3.
                    info.layer = 1;
                }
            }
            else if (bassPitchClass >= 0 && wrapPitchClass (note) == bassPitchClass && info.layer == 3)
            {
                // Only a bass foreign to the chord gets here. The E of C/E is already in layer 1,
                // so it keeps that layer and isBass stays false.
                info.layer = 2;
                info.isBass = true;
            }

            // This has to follow the bass test, which recognises a foreign bass by its layer 3.
            if (mergeOtherTones && info.layer == 3)
                info.layer = 2;

            result.push_back (info);
        }

        return result;
    }
}

} // namespace ostinel
