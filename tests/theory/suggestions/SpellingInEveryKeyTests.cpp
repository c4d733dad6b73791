#include <core/theory/suggestions/SuggestionDriver.h>
#include <core/theory/suggestions/SuggestionTabs.h>
#include <core/theory/DiatonicTables.h>
#include <core/theory/Notes.h>
#include <core/theory/TheorySymbols.h>

#include "support/NumeralLetters.h"
#include "support/TestChords.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

// Every chord every tab offers, main rows and the variants behind their chevrons,
// in the usual keys and the key circle's enharmonic twins, after the chords that
// make the tabs speak: none, each chord of the key's own list, each secondary
// dominant, each tritone substitute and each related ii.

namespace ostinel
{
namespace
{
    using testing::utf8;
    using testing::Checked;
    using testing::degreeNamedBy;
    using testing::keysOfTheCircle;
    using testing::letterNamedBy;
    using testing::letterOf;
    using testing::standsOnLetter;

    // One form of an offered chord: a row or one of its variants.
    struct OfferedForm
    {
        juce::String where; // key, progression, tab and row, for the failure message
        KeyInfo key;
        juce::String root, quality, display, numeral, type, category, upperRoot, upperQuality, bass;
        juce::StringArray extensions;
        juce::String rowRoot; // the root its row names (its own for a row)
    };

    juce::String describeProgression (const std::vector<Chord>& progression)
    {
        juce::StringArray names;
        for (const auto& chord : progression)
            names.add (chord.display + " (" + chord.numeral + ")");
        return names.isEmpty() ? juce::String ("nothing") : names.joinIntoString (", ");
    }

    std::vector<ChordSuggestion> offered (const std::vector<Chord>& progression, const KeyInfo& key, const char* tabId)
    {
        return MusicTheory::getSuggestions (progression, key, juce::String (tabId));
    }

    // The progressions after which the tabs are read: nothing, then each chord the
    // key itself, the secondary and the tritone tab offer, and the related ii that
    // follows each secondary dominant.
    std::vector<std::vector<Chord>> progressionsFor (const KeyInfo& key)
    {
        std::vector<std::vector<Chord>> progressions { {} };
        std::set<juce::String> seen;

        const auto add = [&] (const ChordSuggestion& suggestion)
        {
            if (suggestion.upperRoot.isNotEmpty() || ! seen.insert (suggestion.display + suggestion.numeral).second)
                return;
            progressions.push_back ({ MusicTheory::chordFromSuggestion (suggestion) });
        };

        for (const auto& s : offered ({}, key, "diatonic"))
            add (s);

        for (const auto& s : offered ({}, key, "secondary"))
        {
            add (s);
            const std::vector<Chord> afterDominant { MusicTheory::chordFromSuggestion (s) };
            for (const auto& next : offered (afterDominant, key, "secondary"))
                if (next.type == "related_ii7")
                    add (next);
            for (const auto& next : offered (afterDominant, key, "tritone"))
                add (next);
        }

        const auto diatonic = offered ({}, key, "diatonic");
        for (const auto& s : diatonic)
            if (s.numeral == "V7")
                for (const auto& next : offered ({ MusicTheory::chordFromSuggestion (s) }, key, "tritone"))
                    add (next);

        return progressions;
    }

    std::vector<OfferedForm> everyOfferedForm()
    {
        std::vector<OfferedForm> forms;

        for (const auto& key : keysOfTheCircle())
        {
            for (const auto& progression : progressionsFor (key))
            {
                for (const auto& tab : MusicTheory::getSuggestionTabs())
                {
                    const auto where = key.getDisplayName() + " after " + describeProgression (progression) + ", tab "
                                     + tab.id;

                    for (const auto& s : offered (progression, key, tab.id.toRawUTF8()))
                    {
                        forms.push_back ({ where, key, s.root, s.quality, s.display, s.numeral, s.type, s.category,
                                           s.upperRoot, s.upperQuality, s.bass, s.extensions, s.root });

                        for (const auto& v : s.variants)
                            forms.push_back ({ where + " (variant of " + s.display + ")", key, s.root, v.quality,
                                               v.display, v.numeral, s.type, s.category, s.upperRoot, s.upperQuality,
                                               s.bass, v.extensions, s.root });
                    }
                }
            }
        }
        return forms;
    }

    const std::vector<OfferedForm>& offeredForms()
    {
        static const auto forms = everyOfferedForm();
        return forms;
    }

}

TEST (OfferedChordSpelling, EveryRootStandsOnTheLetterItsNumeralNamesInEveryKeyAndTab)
{
    Checked roots;

    for (const auto& form : offeredForms())
    {
        const int tonicLetter = letterOf (form.key.tonic);
        const auto what = form.where + ": " + form.display + " as " + form.numeral;

        // A hybrid's bass on the dominant or the subdominant, its upper chord on the
        // letter its interval reaches from there.
        if (form.category == "hybrid_v7" || form.category == "hybrid_iv")
        {
            const int bassLetter = (tonicLetter + (form.category == "hybrid_v7" ? 4 : 3)) % 7;
            const int interval = MusicTheory::wrapPitchClass (MusicTheory::noteNameToPitchClass (form.root)
                                                              - MusicTheory::noteNameToPitchClass (form.bass));
            const int letters = interval == 2 ? 1 : interval == 7 ? 4 : 6;
            roots.check (standsOnLetter (form.bass, bassLetter) && standsOnLetter (form.root, (bassLetter + letters) % 7), what);
            continue;
        }

        // A chord without a numeral is named as the key writes its pitch: on the
        // degree of the scale's numeral there.
        if (form.numeral.isEmpty())
        {
            const int interval = MusicTheory::wrapPitchClass (MusicTheory::noteNameToPitchClass (form.root)
                                                              - MusicTheory::noteNameToPitchClass (form.key.tonic));
            const int letter = letterNamedBy (MusicTheory::getScaleNumeral (interval, form.key.mode), tonicLetter);
            if (letter >= 0)
                roots.check (standsOnLetter (form.root, letter), what);
            continue;
        }

        if (form.upperRoot.isNotEmpty() && form.numeral.containsChar ('|'))
        {
            // The upper triad is numbered from the chord beneath it ("V|Imaj7").
            const int lowerLetter = letterNamedBy (form.numeral.fromFirstOccurrenceOf ("|", false, false), tonicLetter);
            const int upperDegree = degreeNamedBy (form.numeral.upToFirstOccurrenceOf ("|", false, false));
            if (lowerLetter >= 0 && upperDegree >= 0)
                roots.check (standsOnLetter (form.upperRoot, (letterOf (form.root) + upperDegree) % 7),
                             what + " (upper " + form.upperRoot + ")");
            continue;
        }

        // Tritone substitutes and the ii before them keep their jazz names (B7 for the
        // SubV7 of B♭, F♯m7 before it).
        if (form.type == "tritone_sub" || form.type == "sub_related_ii7")
            continue;

        const int letter = letterNamedBy (form.numeral, tonicLetter);
        if (letter < 0)
            continue;

        roots.check (standsOnLetter (form.root, letter), what);
    }

    EXPECT_EQ (roots.wrong, 0) << roots.report();
    EXPECT_GT (roots.forms, 4000);
}

TEST (OfferedChordSpelling, EveryVariantNamesTheRootOfItsRow)
{
    Checked variants;

    for (const auto& form : offeredForms())
    {
        if (form.upperRoot.isNotEmpty())
            continue;

        auto expected = MusicTheory::buildChordSymbol (form.rowRoot, form.quality, form.extensions);
        if (form.bass.isNotEmpty())
            expected << "/" << form.bass;
        variants.check (form.display == expected, form.where + ": " + form.display + " as " + form.numeral
                                                  + " on " + form.rowRoot);
    }

    EXPECT_EQ (variants.wrong, 0) << variants.report();
}

TEST (OfferedChordSpelling, ANumeralCarriesTheDiminishedSignsOnlyOnDiminishedChords)
{
    // "°" on a diminished triad or seventh, "ø" on a half-diminished seventh; for
    // "x/y" only x is the chord (y names its target), and a polychord's two numerals
    // are its two chords.
    Checked marks;
    const auto& dim = TheorySymbols::diminished;
    const auto& halfDim = TheorySymbols::halfDiminished;

    const auto checkPart = [&] (const juce::String& numeral, const juce::String& quality, const OfferedForm& form)
    {
        const bool rightDim = ! numeral.contains (dim) || quality == "dim" || quality == "dim7";
        const bool rightHalfDim = ! numeral.contains (halfDim) || quality == "m7b5";
        marks.check (rightDim && rightHalfDim, form.where + ": " + form.display + " as " + form.numeral);
    };

    for (const auto& form : offeredForms())
    {
        const auto& numeral = form.numeral;
        if (numeral.isEmpty())
            continue;

        if (form.upperRoot.isNotEmpty() && numeral.containsChar ('|'))
        {
            checkPart (numeral.upToFirstOccurrenceOf ("|", false, false), form.upperQuality, form);
            checkPart (numeral.fromFirstOccurrenceOf ("|", false, false), form.quality, form);
            continue;
        }

        checkPart (numeral.upToFirstOccurrenceOf ("/", false, false), form.quality, form);
    }

    EXPECT_EQ (marks.wrong, 0) << marks.report();
}

} // namespace ostinel
