#include <core/theory/suggestions/SuggestionDriver.h>
#include <core/theory/suggestions/SuggestionTabs.h>
#include <core/theory/Notes.h>
#include <core/theory/TheorySymbols.h>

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

    // The twelve major and twelve minor keys as musicians write them, then the
    // twins the key circle offers as well.
    const std::vector<KeyInfo>& keysOfTheCircle()
    {
        static const std::vector<KeyInfo> keys = []
        {
            std::vector<KeyInfo> all;
            for (auto* tonic : { "C", "G", "D", "A", "E", "B", "F#", "Db", "Ab", "Eb", "Bb", "F", "Gb", "C#" })
                all.emplace_back (tonic, "major");
            for (auto* tonic : { "A", "E", "B", "F#", "C#", "G#", "Eb", "Bb", "F", "C", "G", "D", "D#", "Ab" })
                all.emplace_back (tonic, "minor");
            return all;
        }();
        return keys;
    }

    // One form of an offered chord: a row or one of its variants.
    struct OfferedForm
    {
        juce::String where; // key, progression, tab and row, for the failure message
        juce::String root, quality, display, numeral, type, upperRoot, upperQuality, bass;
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
                        forms.push_back ({ where, s.root, s.quality, s.display, s.numeral, s.type, s.upperRoot,
                                           s.upperQuality, s.bass, s.extensions, s.root });

                        for (const auto& v : s.variants)
                            forms.push_back ({ where + " (variant of " + s.display + ")", s.root, v.quality, v.display,
                                               v.numeral, s.type, s.upperRoot, s.upperQuality, s.bass, v.extensions,
                                               s.root });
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

    //==========================================================================
    // The degree (0 = I … 6 = VII) a Roman numeral names: its letters I and V read
    // after its leading signs, followed by anything but another letter (the "maj" of
    // "Imaj7" aside). "N" stands on the second degree and the augmented sixths on the
    // sixth. -1 for "Hyb V7", "SubV7" and every other text that names no degree.
    int degreeNamedBy (const juce::String& numeral)
    {
        if (numeral == "N")
            return 1;
        if (numeral.endsWith (TheorySymbols::augmentedSixth))
            return 5;

        auto rest = numeral;
        while (rest.startsWith (TheorySymbols::flat) || rest.startsWith (TheorySymbols::sharp))
            rest = rest.substring (1);

        int length = 0;
        while (length < rest.length() && juce::String ("IViv").containsChar (rest[length]))
            ++length;

        const auto after = rest.substring (length);
        if (length == 0 || (juce::CharacterFunctions::isLetter (after[0]) && ! after.startsWith ("maj")))
            return -1;

        static const char* const degrees[] = { "I", "II", "III", "IV", "V", "VI", "VII" };
        const auto letters = rest.substring (0, length).toUpperCase();
        for (int degree = 0; degree < 7; ++degree)
            if (letters == degrees[degree])
                return degree;
        return -1;
    }

    int letterOf (const juce::String& noteName)
    {
        return MusicTheory::parseNoteSpelling (noteName).letter;
    }

    // The letter a root must stand on: the tonic's letter plus the degree its numeral
    // names; for "x/y", x counted from y's letter. -1 where the numeral names none.
    int letterNamedBy (const juce::String& numeral, int tonicLetter)
    {

        if (numeral.containsChar ('/'))
        {
            const int chord = degreeNamedBy (numeral.upToFirstOccurrenceOf ("/", false, false));
            const int target = degreeNamedBy (numeral.fromFirstOccurrenceOf ("/", false, false));
            return chord < 0 || target < 0 ? -1 : (tonicLetter + target + chord) % 7;
        }

        const int degree = degreeNamedBy (numeral);
        return degree < 0 ? -1 : (tonicLetter + degree) % 7;
    }

    // The name of a pitch on a letter is what the root must read; where that would
    // take two accidentals its plain name with one (A for B𝄫) will do as well.
    bool standsOnLetter (const juce::String& root, int letter)
    {
        const int pitchClass = MusicTheory::noteNameToPitchClass (root);
        const auto spelling = MusicTheory::parseNoteSpelling (root);
        if (spelling.letter == letter)
            return true;

        const auto onLetter = MusicTheory::parseNoteSpelling (MusicTheory::spellPitchClassOnLetter (letter, pitchClass));
        return std::abs (onLetter.alteration) >= 2 && std::abs (spelling.alteration) <= 1
            && (spelling.alteration == 0 || (spelling.alteration < 0) == (onLetter.alteration < 0));
    }

    struct Checked
    {
        int forms = 0;
        int wrong = 0;
        juce::StringArray examples;

        void check (bool right, const juce::String& text)
        {
            ++forms;
            if (right)
                return;
            if (++wrong <= 40)
                examples.add (text);
        }

        juce::String report() const
        {
            return juce::String (wrong) + " of " + juce::String (forms) + " forms:\n  " + examples.joinIntoString ("\n  ");
        }
    };
}

TEST (OfferedChordSpelling, EveryRootStandsOnTheLetterItsNumeralNamesInEveryKeyAndTab)
{
    Checked roots;

    for (const auto& form : offeredForms())
    {
        const auto tonic = form.where.upToFirstOccurrenceOf (" ", false, false);
        const int tonicLetter = letterOf (tonic);

        if (form.upperRoot.isNotEmpty() && form.numeral.containsChar ('|'))
        {
            // The upper triad is numbered from the chord beneath it ("V|Imaj7").
            const int lowerLetter = letterNamedBy (form.numeral.fromFirstOccurrenceOf ("|", false, false), tonicLetter);
            const int upperDegree = degreeNamedBy (form.numeral.upToFirstOccurrenceOf ("|", false, false));
            if (lowerLetter >= 0 && upperDegree >= 0)
                roots.check (standsOnLetter (form.upperRoot, (letterOf (form.root) + upperDegree) % 7),
                             form.where + ": upper " + form.upperRoot + " of " + form.display + " as " + form.numeral);
            continue;
        }

        // Tritone substitutes and the ii before them keep their jazz names (B7 for the
        // SubV7 of B♭, F♯m7 before it).
        if (form.type == "tritone_sub" || form.type == "sub_related_ii7")
            continue;

        const int letter = letterNamedBy (form.numeral, tonicLetter);
        if (letter < 0)
            continue;

        roots.check (standsOnLetter (form.root, letter), form.where + ": " + form.display + " as " + form.numeral);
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
