/*
 * Derives a full scale entry from a bare mask, so that a custom scale can be used like a catalogue
 * one. The mask is normalised first, then each set step gets its chord qualities, and the
 * numerals, tab and category switches are filled in. getCustomScaleInfo puts a locked cache in
 * front of this work, while makeCustomScaleInfo builds a fresh entry on each call.
 */
#include "CustomScales.h"

#include "ChordQualityId.h"
#include "TheorySymbols.h"

#include <initializer_list>
#include <map>

namespace ostinel
{

namespace
{
    // Makes masks that mean the same scale equal: 0, 1 and 0x1000 all become 1.
    int normaliseCustomMask (int mask) noexcept
    {
        return (mask & 0xFFF) | 1;
    }

    // The list order is the priority. The result is one of the passed pointers, so callers must
    // pass strings that outlive the call, as the literals below do.
    const char* firstFitting (int mask, int root, std::initializer_list<const char*> qualities)
    {
        for (auto* quality : qualities)
            if (MusicTheory::chordFitsScaleMask (mask, root, quality))
                return quality;
        return "";
    }
}

namespace MusicTheory
{
    HarmonicFunctionEntry makeCustomDegreeEntry (int mask, int pitchClass)
    {
        HarmonicFunctionEntry degree;
        degree.semitones = pitchClass;

        // A step that carries both thirds and a perfect fifth is taken as major, because "maj" is
        // tried first.
        degree.triadQuality = firstFitting (mask, pitchClass, { "maj", "min", "dim", "aug" });

        const auto triad = qualityIdOf (degree.triadQuality);
        if (triad == ChordQualityId::maj)
        {
            // With both sevenths in the mask, "maj7" wins over "7".
            degree.seventhQuality = firstFitting (mask, pitchClass, { "maj7", "7" });
            degree.sixthQuality = firstFitting (mask, pitchClass, { "6" });
        }
        else if (triad == ChordQualityId::min)
        {
            degree.seventhQuality = firstFitting (mask, pitchClass, { "min7", "minmaj7" });
            degree.sixthQuality = firstFitting (mask, pitchClass, { "min6" });
        }
        else if (triad == ChordQualityId::aug)
        {
            degree.seventhQuality = firstFitting (mask, pitchClass, { "augmaj7", "aug7" });
        }
        else if (triad == ChordQualityId::dim)
        {
            // Diminished steps fill the alternative seventh and leave seventhQuality at its
            // default.
            degree.altSeventhQuality = firstFitting (mask, pitchClass, { "m7b5", "dim7" });
        }

        return degree;
    }

    ScaleNumerals makeCustomNumerals (int mask)
    {
        // Indexed by semitone; an empty string marks a step that needs a sign.
        static const char* const baseNumerals[12] = { "I", "", "II", "", "III", "IV", "", "V", "", "VI", "", "VII" };

        ScaleNumerals numerals;
        for (int slot = 0; slot < 12; ++slot)
        {
            // Altered slots take a flat on the next numeral, so slot 3 is "♭III". Slot 6 becomes
            // "♯IV" only when the scale has a fifth but no perfect fourth, since "IV" is then free
            // and "V" is taken; otherwise it is "♭V". Slots outside the mask get a numeral too.
            if (*baseNumerals[slot] != 0)
                numerals[(size_t) slot] = baseNumerals[slot];
            else if (slot == 6 && (mask & (1 << 7)) != 0 && (mask & (1 << 5)) == 0)
                numerals[(size_t) slot] = TheorySymbols::sharp + baseNumerals[5];
            else
                numerals[(size_t) slot] = TheorySymbols::flat + baseNumerals[(slot + 1) % 12];
        }
        return numerals;
    }

    ScaleInfo makeCustomScaleInfo (int mask)
    {
        // Must come before the id is made, so that the id and the degrees describe the same mask.
        mask = normaliseCustomMask (mask);

        ScaleInfo scale;
        scale.id = makeCustomScaleId (mask);
        scale.displayName = "Custom";
        scale.kind = 3;

        for (int pitchClass = 0; pitchClass < 12; ++pitchClass)
            if ((mask & (1 << pitchClass)) != 0)
                scale.degrees.push_back (makeCustomDegreeEntry (mask, pitchClass));

        scale.numerals = makeCustomNumerals (mask);
        scale.tabs = { "diatonic" };

        // Every catalogue category is listed, but switched off.
        for (const auto& category : getCatalogueCategoryIds())
            scale.categorySwitches.emplace_back (category, false);
        scale.updateEnabledCategories();

        return scale;
    }

    const ScaleInfo& getCustomScaleInfo (int mask)
    {
        // At most 2048 entries (one per mask with the tonic set). Entries are
        // never erased or changed, so a reference stays valid after the lock
        // is released.
        static juce::CriticalSection lock;
        static std::map<int, ScaleInfo> entries;

        // Normalised before the lookup, so that equivalent masks share one entry.
        mask = normaliseCustomMask (mask);

        // Held over the search, the building and the insertion, so two threads cannot build the
        // same entry. Inserting into a std::map does not move the entries already handed out.
        const juce::ScopedLock scope (lock);

        auto found = entries.find (mask);
        if (found == entries.end())
            found = entries.emplace (mask, makeCustomScaleInfo (mask)).first;

        return found->second;
    }
}

} // namespace ostinel
