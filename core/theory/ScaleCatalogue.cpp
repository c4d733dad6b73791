/*
 * Holds the built-in scales as one table and answers questions about them. Each entry is assembled
 * from compact text rows for its degrees and numerals plus lists of tabs, modes to borrow from and
 * category switches, and appendEntry then derives the enabled categories from the switches. The
 * table is built on first use and not changed afterwards, so the references and pointers handed
 * out stay valid while the program runs. Lookups by id try custom scales first, then the table,
 * and fall back to its first entry.
 */
#include "ScaleCatalogue.h"

#include "ChordQualityId.h"
#include "CustomScales.h"
#include "IdMatching.h"
#include "Notes.h"
#include "TheorySymbols.h"

#include <algorithm>
#include <initializer_list>

namespace ostinel
{

namespace
{
    // Also the answer of getCatalogueTabIds, so a tab added here appears in that list and on the
    // four scales that take the whole set: major, minor, harmonic minor and melodic minor.
    const std::vector<juce::String>& tabIdsInTableOrder()
    {
        static const std::vector<juce::String> ids {
            "diatonic", "secondary", "modal", "chromatic", "tritone", "deceptive", "polychord"
        };
        return ids;
    }

    // Major and minor store their switches in this order, and getCatalogueCategoryIds returns it.
    // Order A below holds the same seventeen ids, so a new category has to be added to both.
    const std::vector<juce::String>& categoriesInRegistryOrder()
    {
        static const std::vector<juce::String> ids {
            "neapolitan",
            "augmented_sixth",
            "chromatic_mediant",
            "chromatic_mediant_current",
            "chromatic_neighbor",
            "diminished_ascending",
            "diminished_descending",
            "diminished_embellishing",
            "planing",
            "hybrid_v7",
            "hybrid_iv",
            "secondary",
            "related_ii7",
            "tritone_sub",
            "sub_related_ii7",
            "deceptive_resolution",
            "polychord",
        };
        return ids;
    }

    // The colour categories lead; the functional ones follow.
    const std::vector<juce::String>& categoriesInOrderA()
    {
        // The position of an id decides whether it is on, because makeSwitchesOffFrom cuts the
        // list at one id. Cutting at "secondary" leaves the first seven on; cutting at
        // "neapolitan" leaves eight.
        static const std::vector<juce::String> ids {
            "chromatic_mediant",
            "chromatic_mediant_current",
            "chromatic_neighbor",
            "diminished_ascending",
            "diminished_descending",
            "diminished_embellishing",
            "planing",
            "secondary",
            "neapolitan",
            "augmented_sixth",
            "hybrid_v7",
            "hybrid_iv",
            "related_ii7",
            "tritone_sub",
            "sub_related_ii7",
            "deceptive_resolution",
            "polychord",
        };
        return ids;
    }

    // Order A with "hybrid_v7" directly after "secondary".
    const std::vector<juce::String>& categoriesInOrderB()
    {
        static const std::vector<juce::String> ids = []
        {
            auto order = categoriesInOrderA();
            // Both lookups must succeed: erasing at end() or stepping one past it is undefined, so
            // "hybrid_v7" and "secondary" have to stay in order A.
            order.erase (std::find (order.begin(), order.end(), juce::String ("hybrid_v7")));
            // Inserting one past "secondary" puts the id between it and "neapolitan". The search
            // runs after the erase, since erasing may invalidate earlier iterators.
            order.insert (std::find (order.begin(), order.end(), juce::String ("secondary")) + 1, "hybrid_v7");
            return order;
        }();
        return ids;
    }

    // Gives one switch for each id of the order, on unless the id is listed. A listed id that the
    // order does not contain has no effect, so a misspelt one leaves its category on.
    std::vector<CategorySwitch> makeSwitches (const std::vector<juce::String>& order,
                                              std::initializer_list<const char*> offIds)
    {
        std::vector<CategorySwitch> switches;
        switches.reserve (order.size());

        for (const auto& id : order)
        {
            const bool off = std::any_of (offIds.begin(), offIds.end(),
                                          [&id] (const char* offId) { return id == offId; });
            switches.emplace_back (id, ! off);
        }
        return switches;
    }

    // Every id of the order from `firstOffId` on is off, the ones before it on.
    std::vector<CategorySwitch> makeSwitchesOffFrom (const std::vector<juce::String>& order,
                                                     const char* firstOffId)
    {
        std::vector<CategorySwitch> switches;
        bool on = true;

        for (const auto& id : order)
        {
            // Once cleared, the flag stays off for the rest of the order, the named id included.
            // If the order lacks that id, everything stays on.
            if (id == firstOffId)
                on = false;
            switches.emplace_back (id, on);
        }
        return switches;
    }

    juce::String fieldOrEmpty (const juce::String& text)
    {
        return text == "-" ? juce::String() : text;
    }

    // A degree written "semitones triad/seventh/sixth/altSeventh/function",
    // a dash standing for an empty field.
    HarmonicFunctionEntry parseDegreeRow (const char* row)
    {
        // "11 dim/-/-/m7b5/dominant" gives step 11, triad dim, no seventh, no sixth, the
        // alternative seventh m7b5 and the function dominant.
        const auto text = juce::String (row);
        auto fields = juce::StringArray::fromTokens (text.fromFirstOccurrenceOf (" ", false, false), "/", {});
        jassert (fields.size() == 5);

        // jassert does nothing in a release build, so a row that is too short is filled up with
        // dashes, and its missing fields read as empty.
        while (fields.size() < 5)
            fields.add ("-");

        HarmonicFunctionEntry degree;
        degree.semitones = text.upToFirstOccurrenceOf (" ", false, false).getIntValue();
        degree.triadQuality = fieldOrEmpty (fields[0]);
        degree.seventhQuality = fieldOrEmpty (fields[1]);
        degree.sixthQuality = fieldOrEmpty (fields[2]);
        degree.altSeventhQuality = fieldOrEmpty (fields[3]);
        degree.function = fieldOrEmpty (fields[4]);
        return degree;
    }

    std::vector<HarmonicFunctionEntry> degreeRows (std::initializer_list<const char*> rows)
    {
        // The rows keep the order they are written in, which findDegree and getParentMajorTonic
        // follow when they look for a first match.
        std::vector<HarmonicFunctionEntry> degrees;
        degrees.reserve (rows.size());

        for (auto* row : rows)
            degrees.push_back (parseDegreeRow (row));

        return degrees;
    }

    // A numeral written in ASCII: a leading "b" or "#" stands for the flat or
    // sharp sign and a trailing "o" for the diminished sign (no Roman numeral
    // uses those letters).
    juce::String displayNumeral (juce::String numeral)
    {
        // "bVI" becomes "♭VI" and "#ivo" becomes "♯iv°". Only one leading sign is converted, and
        // text without these marks comes back unchanged.
        juce::String prefix;

        if (numeral.startsWithChar ('b'))
            prefix = TheorySymbols::flat;
        else if (numeral.startsWithChar ('#'))
            prefix = TheorySymbols::sharp;

        if (prefix.isNotEmpty())
            numeral = numeral.substring (1);

        if (numeral.endsWithChar ('o'))
            numeral = numeral.dropLastCharacters (1) + TheorySymbols::diminished;

        return prefix + numeral;
    }

    // Twelve numerals for slots 0..11, separated by spaces.
    ScaleNumerals numeralRow (const char* row)
    {
        // Slot n names a root n semitones above the tonic, whether or not the scale has a degree
        // there, so chords on outside roots can be named too.
        const auto tokens = juce::StringArray::fromTokens (row, " ", {});
        jassert (tokens.size() == 12);

        ScaleNumerals numerals;
        // Both limits are needed in a release build, where the assertion is gone: extra words are
        // ignored, and missing ones leave their slots empty.
        for (int slot = 0; slot < 12 && slot < tokens.size(); ++slot)
            numerals[(size_t) slot] = displayNumeral (tokens[slot]);
        return numerals;
    }

    const ScaleNumerals& majorNumeralTable()
    {
        static const ScaleNumerals table = numeralRow ("I bII ii bIII iii IV #IV V bVI vi bVII viio");
        return table;
    }

    // Harmonic and melodic minor copy this table and then overwrite slots of their own copy; the
    // shared one is const and must stay as it is, since minor and aeolian use it unchanged.
    const ScaleNumerals& minorNumeralTable()
    {
        static const ScaleNumerals table = numeralRow ("i bII iio bIII #iii iv #iv v bVI vi bVII viio");
        return table;
    }

    const std::vector<juce::String>& allChurchModes()
    {
        static const std::vector<juce::String> modes { "ionian", "dorian", "phrygian", "lydian", "mixolydian", "aeolian", "locrian" };
        return modes;
    }

    // A mode has nothing to borrow from itself, so its own id is left out. An id that is not a
    // church mode would give back all seven.
    std::vector<juce::String> churchModesExcept (const char* modeId)
    {
        std::vector<juce::String> modes;
        for (const auto& mode : allChurchModes())
            if (mode != modeId)
                modes.push_back (mode);
        return modes;
    }

    const std::vector<juce::String>& colourScaleTabs()
    {
        static const std::vector<juce::String> tabs { "diatonic", "secondary", "modal", "chromatic" };
        return tabs;
    }

    // The shared settings of the selectable exotic scales: four tabs, every
    // church mode to borrow from, order A with everything from "neapolitan" off.
    ScaleInfo makeColourScale (const char* id, juce::String displayName)
    {
        // Degrees and numerals are left for the caller to fill in. The caller may also replace the
        // tabs or switches, because the enabled categories are not worked out until appendEntry.
        ScaleInfo scale;
        scale.id = id;
        scale.displayName = std::move (displayName);
        scale.kind = 2;
        scale.selectable = true;
        scale.tabs = colourScaleTabs();
        scale.borrowModes = allChurchModes();
        // Leaves eight categories on: the seven colour ones and "secondary".
        scale.categorySwitches = makeSwitchesOffFrom (categoriesInOrderA(), "neapolitan");
        scale.transitionTableId = id;
        return scale;
    }

    // A church mode the user may choose: four tabs, the other six modes to
    // borrow from, order A with everything from "neapolitan" off.
    ScaleInfo makeSelectableMode (const char* id, const char* displayName,
                                  std::vector<HarmonicFunctionEntry> degrees, ScaleNumerals numerals)
    {
        // This constructor sets kind to 1, the value resolveKey reads as a church mode.
        ScaleInfo mode (id, displayName, std::move (degrees));
        mode.numerals = std::move (numerals);
        mode.selectable = true;
        mode.tabs = colourScaleTabs();
        mode.borrowModes = churchModesExcept (id);
        mode.categorySwitches = makeSwitchesOffFrom (categoriesInOrderA(), "neapolitan");
        mode.transitionTableId = id;
        return mode;
    }

    void appendEntry (std::vector<ScaleInfo>& catalogue, ScaleInfo entry)
    {
        // Runs after the caller's last change to the switches. A switch edited later would not
        // show in the enabled list until this is called again.
        entry.updateEnabledCategories();
        catalogue.push_back (std::move (entry));
    }

    std::vector<ScaleInfo> buildScaleCatalogue()
    {
        std::vector<ScaleInfo> catalogue;
        // One place for each entry appended below; a larger table would still work, at the cost of
        // a reallocation while building.
        catalogue.reserve (21);

        {
            // Major has to stay the first entry, because getScaleInfo answers an id it does not
            // know with the front of the table.
            ScaleInfo scale;
            scale.id = "major";
            scale.displayName = "Major";
            scale.kind = 0;
            scale.selectable = true;
            scale.tabs = tabIdsInTableOrder();
            // Ionian is left out because it has the same notes as major; minor leaves out aeolian
            // for the same reason.
            scale.borrowModes = { "dorian", "phrygian", "lydian", "mixolydian", "aeolian", "locrian" };
            // An empty off list turns every category on.
            scale.categorySwitches = makeSwitches (categoriesInRegistryOrder(), {});
            // The half-diminished seventh on 11 (B D F A in C) is written in the alternative
            // field, and the ordinary seventh field is left empty. Other diminished degrees with a
            // half-diminished seventh follow the same pattern.
            scale.degrees = degreeRows ({
                "0 maj/maj7/6/-/tonic",
                "2 min/min7/min6/-/subdominant",
                "4 min/min7/-/-/tonic",
                "5 maj/maj7/6/-/subdominant",
                "7 maj/7/6/-/dominant",
                "9 min/min7/-/-/tonic",
                "11 dim/-/-/m7b5/dominant",
            });
            scale.numerals = majorNumeralTable();
            scale.transitionTableId = scale.id;
            appendEntry (catalogue, std::move (scale));
        }

        {
            ScaleInfo scale;
            scale.id = "minor";
            scale.displayName = "Minor";
            scale.kind = 0;
            scale.selectable = true;
            scale.tabs = tabIdsInTableOrder();
            scale.borrowModes = { "dorian", "phrygian", "lydian", "mixolydian", "ionian", "locrian" };
            scale.categorySwitches = makeSwitches (categoriesInRegistryOrder(), {});
            // These are the natural minor's chords, so 7 holds a minor triad. The raised dominant
            // is let in by the numeral analysis, not by this table.
            scale.degrees = degreeRows ({
                "0 min/min7/-/-/tonic",
                "2 dim/-/-/m7b5/subdominant",
                "3 maj/maj7/6/-/tonic",
                "5 min/min7/min6/-/subdominant",
                "7 min/min7/-/-/dominant",
                "8 maj/maj7/6/-/subdominant",
                "10 maj/7/6/-/dominant",
            });
            scale.numerals = minorNumeralTable();
            scale.transitionTableId = scale.id;
            appendEntry (catalogue, std::move (scale));
        }

        {
            ScaleInfo scale;
            scale.id = "harmonic_minor";
            scale.displayName = "Harmonic Minor";
            scale.kind = 0;
            scale.selectable = true;
            scale.tabs = tabIdsInTableOrder();
            scale.borrowModes = allChurchModes();
            // Order B with three ids off leaves fourteen categories on, "hybrid_v7" among them.
            scale.categorySwitches = makeSwitches (categoriesInOrderB(), { "hybrid_iv", "related_ii7", "sub_related_ii7" });
            scale.degrees = degreeRows ({
                "0 min/-/-/-/tonic",
                "2 dim/-/-/m7b5/subdominant",
                "3 aug/-/-/-/dominant",
                "5 min/min7/min6/-/subdominant",
                "7 maj/7/-/-/dominant",
                "8 maj/maj7/6/-/subdominant",
                "11 dim/-/-/-/dominant",
            });
            scale.numerals = minorNumeralTable();
            // The raised leading note makes the chord on 7 major (E G♯ B in A), so the copied "v"
            // must change with it. The slot for 11 already reads "vii°" and fits the row there.
            scale.numerals[7] = "V";
            scale.transitionTableId = scale.id;
            appendEntry (catalogue, std::move (scale));
        }

        {
            ScaleInfo scale;
            scale.id = "melodic_minor";
            scale.displayName = "Melodic Minor";
            scale.kind = 0;
            scale.selectable = true;
            scale.tabs = tabIdsInTableOrder();
            scale.borrowModes = allChurchModes();
            // Four ids off leave thirteen categories on.
            scale.categorySwitches = makeSwitches (categoriesInOrderB(), { "neapolitan", "augmented_sixth", "deceptive_resolution", "polychord" });
            scale.degrees = degreeRows ({
                "0 min/-/min6/-/tonic",
                "2 min/min7/min6/-/subdominant",
                "3 aug/-/-/-/dominant",
                "5 maj/7/6/-/subdominant",
                "7 maj/7/-/-/dominant",
                "9 dim/-/-/m7b5/tonic",
                "11 dim/-/-/m7b5/dominant",
            });
            // The raised sixth and seventh change four numerals. In A, the chord on 2 is B D F♯,
            // on 5 D F♯ A, on 7 E G♯ B and on 9 F♯ A C.
            scale.numerals = minorNumeralTable();
            scale.numerals[2] = "ii";
            scale.numerals[5] = "IV";
            scale.numerals[7] = "V";
            // Slots set by hand skip numeralRow, so the trailing "o" has to be converted here; the
            // three plain numerals above need no conversion.
            scale.numerals[9] = displayNumeral ("vio");
            scale.transitionTableId = scale.id;
            appendEntry (catalogue, std::move (scale));
        }

        {
            auto scale = makeColourScale ("harmonic_major", "Harmonic Major");
            // Replaces the switches from makeColourScale. Nine stay on: the seven colour
            // categories, "secondary" and "hybrid_v7".
            scale.categorySwitches = makeSwitches (categoriesInOrderB(), { "neapolitan", "augmented_sixth", "hybrid_iv", "related_ii7",
                                                                          "tritone_sub", "sub_related_ii7", "deceptive_resolution", "polychord" });
            // The lowered sixth, A♭ over C, turns three chords of the major scale: D F A♭ on 2, F
            // A♭ C on 5 and A♭ C E on 8.
            scale.degrees = degreeRows ({
                "0 maj/maj7/-/-/tonic",
                "2 dim/-/-/m7b5/subdominant",
                "4 min/min7/-/-/tonic",
                "5 min/-/min6/-/subdominant",
                "7 maj/7/6/-/dominant",
                "8 aug/-/-/-/subdominant",
                "11 dim/-/-/-/dominant",
            });
            // Major's table with a single change, "iv" in slot 5, to match the minor triad on that
            // degree.
            scale.numerals = numeralRow ("I bII ii bIII iii iv #IV V bVI vi bVII viio");
            appendEntry (catalogue, std::move (scale));
        }

        {
            // On 7 the scale holds G B Db F (no triad: a dominant seventh flat
            // five); on 11 it holds no third at all.
            auto scale = makeColourScale ("double_harmonic_major", "Double Harmonic Major");
            // The row on 11 names no chord but must stay: its step goes into the scale mask that
            // resolveKey builds, and chords are tested against that mask.
            scale.degrees = degreeRows ({
                "0 maj/maj7/-/-/tonic",
                "1 maj/maj7/-/-/dominant",
                "4 min/-/-/-/tonic",
                "5 min/-/-/-/subdominant",
                "7 -/7b5/-/-/dominant",
                "8 aug/-/-/-/subdominant",
                "11 -/-/-/-/dominant",
            });
            scale.numerals = numeralRow ("I bII II bIII iii iv #IV V bVI vi bVII viio");
            appendEntry (catalogue, std::move (scale));
        }

        {
            auto scale = makeColourScale ("lydian_dominant", "Lydian Dominant");
            // The same notes as melodic minor a fifth higher (C here, G there), so these rows are
            // melodic minor's, starting from its row on 5. A change to one scale's chords should
            // be checked against the other.
            scale.degrees = degreeRows ({
                "0 maj/7/6/-/-",
                "2 maj/7/-/-/-",
                "4 dim/-/-/m7b5/-",
                "6 dim/-/-/m7b5/-",
                "7 min/-/min6/-/-",
                "9 min/min7/min6/-/-",
                "10 aug/-/-/-/-",
            });
            scale.numerals = numeralRow ("I bII II bIII iii IV #iv v bVI vi bVII vii");
            appendEntry (catalogue, std::move (scale));
        }

        {
            auto scale = makeColourScale ("lydian_augmented", "Lydian Augmented");
            // Melodic minor's rows again, starting from its row on 3: C lydian augmented has the
            // notes of A melodic minor.
            scale.degrees = degreeRows ({
                "0 aug/-/-/-/-",
                "2 maj/7/6/-/-",
                "4 maj/7/-/-/-",
                "6 dim/-/-/m7b5/-",
                "8 dim/-/-/m7b5/-",
                "9 min/-/min6/-/-",
                "11 min/min7/min6/-/-",
            });
            // The raised fifth is written as "♯V" in slot 8, so a chord there is spelled on the
            // fifth letter (G♯ over C), not on the sixth.
            scale.numerals = numeralRow ("I bII II bIII III IV #iv V #v vi bVII vii");
            appendEntry (catalogue, std::move (scale));
        }

        {
            // Eight degrees: the seven of the mode plus the minor third (Eb
            // over C). On 7 the notes are G Bb Db (E): a diminished chord, so
            // its numeral is v°, as the scale's transition table names it.
            auto scale = makeColourScale ("phrygian_dominant", "Phrygian Dominant");
            // With eight degrees, getParentMajorTonic does not search for a parent and returns the
            // scale's own tonic. The seventh on 5 is minmaj7 because the scale has a major third:
            // F A♭ C E over C.
            scale.degrees = degreeRows ({
                "0 maj/7/-/-/tonic",
                "1 maj/-/-/-/ostinel",
                "3 maj/-/-/-/supporting",
                "4 dim/-/-/-/supporting",
                "5 min/minmaj7/-/-/subdominant",
                "7 dim/dim7/-/-/supporting",
                "8 maj/-/-/-/supporting",
                "10 min/-/-/-/ostinel",
            });
            scale.numerals = numeralRow ("I bII II bIII iiio iv #IV vo bVI vi bvii viio");
            appendEntry (catalogue, std::move (scale));
        }

        {
            auto scale = makeColourScale ("altered_dominant", "Altered Dominant");
            // Melodic minor's rows starting from its row on 11: C altered has the notes of D♭
            // melodic minor. The tonic row is diminished, and the numeral analysis adds the
            // augmented and 7♭5 tonic chords as an exception of its own.
            scale.degrees = degreeRows ({
                "0 dim/-/-/m7b5/-",
                "1 min/-/min6/-/-",
                "3 min/min7/min6/-/-",
                "4 aug/-/-/-/-",
                "6 maj/7/6/-/-",
                "8 maj/7/-/-/-",
                "10 dim/-/-/m7b5/-",
            });
            scale.numerals = numeralRow ("i bii II biii III IV bV V bVI VI bvii VII");
            appendEntry (catalogue, std::move (scale));
        }

        {
            auto scale = makeColourScale ("mixolydian_b6", "Mixolydian " + TheorySymbols::flat + "6");
            // Melodic minor's rows starting from its row on 7: C mixolydian ♭6 has the notes of F
            // melodic minor.
            scale.degrees = degreeRows ({
                "0 maj/7/-/-/-",
                "2 dim/-/-/m7b5/-",
                "4 dim/-/-/m7b5/-",
                "5 min/-/min6/-/-",
                "7 min/min7/min6/-/-",
                "8 aug/-/-/-/-",
                "10 maj/7/6/-/-",
            });
            scale.numerals = numeralRow ("I bII ii bIII iii iv #IV v bVI vi bVII vii");
            appendEntry (catalogue, std::move (scale));
        }

        {
            auto scale = makeColourScale ("whole_tone", "Whole Tone");
            // Without the secondary tab the matching category has to go as well, so the cut moves
            // up to "secondary" and only the seven colour categories stay on.
            scale.tabs = { "diatonic", "modal", "chromatic" };
            scale.categorySwitches = makeSwitchesOffFrom (categoriesInOrderA(), "secondary");
            // Each step is two semitones, so the chord is the same on every degree: 0 4 8 with 10
            // as its seventh. Six degrees also mean that getParentMajorTonic returns the tonic
            // unchanged.
            scale.degrees = degreeRows ({
                "0 aug/aug7/-/-/-",
                "2 aug/aug7/-/-/-",
                "4 aug/aug7/-/-/-",
                "6 aug/aug7/-/-/-",
                "8 aug/aug7/-/-/-",
                "10 aug/aug7/-/-/-",
            });
            scale.numerals = numeralRow ("I bII II bIII III IV #IV V #V VI #VI VII");
            appendEntry (catalogue, std::move (scale));
        }

        // The pattern repeats every three semitones, so dominant sevenths stand on 0, 3, 6 and 9
        // and diminished sevenths one semitone above each. The constructor with numerals sets the
        // tabs and switches.
        appendEntry (catalogue, ScaleInfo ("octatonic_hw", "Octatonic HW",
                                           degreeRows ({
                                               "0 maj/7/-/-/-",
                                               "1 dim/dim7/-/-/-",
                                               "3 maj/7/-/-/-",
                                               "4 dim/dim7/-/-/-",
                                               "6 maj/7/-/-/-",
                                               "7 dim/dim7/-/-/-",
                                               "9 maj/7/-/-/-",
                                               "10 dim/dim7/-/-/-",
                                           }),
                                           numeralRow ("I bii II bIII iii IV #IV v bVI VI bvii vii")));

        // The same notes as the half-whole scale a semitone lower, so the two chord types change
        // places: diminished on the tonic, dominant sevenths on 2, 5, 8 and 11.
        appendEntry (catalogue, ScaleInfo ("octatonic_wh", "Octatonic WH",
                                           degreeRows ({
                                               "0 dim/dim7/-/-/-",
                                               "2 maj/7/-/-/-",
                                               "3 dim/dim7/-/-/-",
                                               "5 maj/7/-/-/-",
                                               "6 dim/dim7/-/-/-",
                                               "8 maj/7/-/-/-",
                                               "9 dim/dim7/-/-/-",
                                               "11 maj/7/-/-/-",
                                           }),
                                           numeralRow ("i bII II biii III IV #iv V bVI vi bVII VII")));

        // Given no numerals, tabs or switches, so no category is enabled. The entry still has to
        // be here, because getBorrowableModes finds the names and steps of borrowed modes in this
        // table.
        appendEntry (catalogue, ScaleInfo ("ionian", "Ionian",
                                           degreeRows ({
                                               "0 maj/maj7/6/-/-",
                                               "2 min/min7/min6/-/-",
                                               "4 min/min7/-/-/-",
                                               "5 maj/maj7/6/-/-",
                                               "7 maj/7/6/-/-",
                                               "9 min/min7/-/-/-",
                                               "11 dim/-/-/m7b5/-",
                                           })));

        {
            // In this mode and the next four, "characteristic" marks the major and minor triads
            // that hold the note setting the mode apart. Here that is the raised sixth, A over C,
            // in D F A and F A C; the diminished triad on A holds it too but is marked
            // "supporting".
            auto mode = makeSelectableMode ("dorian", "Dorian",
                                            degreeRows ({
                                                "0 min/min7/min6/-/tonic",
                                                "2 min/min7/-/-/characteristic",
                                                "3 maj/maj7/6/-/supporting",
                                                "5 maj/7/6/-/characteristic",
                                                "7 min/min7/-/-/supporting",
                                                "9 dim/-/-/m7b5/supporting",
                                                "10 maj/maj7/6/-/supporting",
                                            }),
                                            numeralRow ("i bII ii bIII III IV #IV v bVI vio bVII viio"));
            // Set after the helper has run, so it needs a named local; the modes without such an
            // extra are passed straight to appendEntry.
            mode.sixthChordDegrees = { 0 };
            appendEntry (catalogue, std::move (mode));
        }

        // The note that sets this mode apart is the lowered second: D♭ F A♭ on 1 and B♭ D♭ F on 10
        // hold it over C. The diminished chord on 7 makes slot 7 read "v°".
        appendEntry (catalogue, makeSelectableMode ("phrygian", "Phrygian",
                                                    degreeRows ({
                                                        "0 min/min7/-/-/tonic",
                                                        "1 maj/maj7/6/-/characteristic",
                                                        "3 maj/7/6/-/supporting",
                                                        "5 min/min7/-/-/supporting",
                                                        "7 dim/-/-/m7b5/supporting",
                                                        "8 maj/maj7/6/-/supporting",
                                                        "10 min/min7/min6/-/characteristic",
                                                    }),
                                                    numeralRow ("i bII ii bIII III iv #IV vo bVI vi bvii viio")));

        {
            // The raised fourth, F♯ over C, marks the chords on 2 and 11. The "#ivo" in the
            // numeral row uses both conversions of displayNumeral and becomes "♯iv°".
            auto mode = makeSelectableMode ("lydian", "Lydian",
                                            degreeRows ({
                                                "0 maj/maj7/6/-/tonic",
                                                "2 maj/7/6/-/characteristic",
                                                "4 min/min7/-/-/supporting",
                                                "6 dim/-/-/m7b5/supporting",
                                                "7 maj/maj7/6/-/supporting",
                                                "9 min/min7/min6/-/supporting",
                                                "11 min/min7/-/-/characteristic",
                                            }),
                                            numeralRow ("I bII II bIII iii IV #ivo V bVI vi bVII vii"));
            mode.sixthChordDegrees = { 0 };
            appendEntry (catalogue, std::move (mode));
        }

        {
            // The lowered seventh, B♭ over C, marks the chords on 7 and 10 and leaves a diminished
            // triad on 4, hence "iii°" in slot 4.
            auto mode = makeSelectableMode ("mixolydian", "Mixolydian",
                                            degreeRows ({
                                                "0 maj/7/6/-/tonic",
                                                "2 min/min7/-/-/supporting",
                                                "4 dim/-/-/m7b5/supporting",
                                                "5 maj/maj7/6/-/supporting",
                                                "7 min/min7/min6/-/characteristic",
                                                "9 min/min7/-/-/supporting",
                                                "10 maj/maj7/6/-/characteristic",
                                            }),
                                            numeralRow ("I bII ii bIII iiio IV #IV v bVI vi bVII viio"));
            mode.sixthChordDegrees = { 0 };
            appendEntry (catalogue, std::move (mode));
        }

        // The same steps and chords as minor, with the function words of a mode. Its id is not
        // "minor", so the numeral analysis does not count a major dominant as the key's own here.
        appendEntry (catalogue, makeSelectableMode ("aeolian", "Aeolian",
                                                    degreeRows ({
                                                        "0 min/min7/-/-/tonic",
                                                        "2 dim/-/-/m7b5/supporting",
                                                        "3 maj/maj7/6/-/supporting",
                                                        "5 min/min7/min6/-/characteristic",
                                                        "7 min/min7/-/-/supporting",
                                                        "8 maj/maj7/6/-/characteristic",
                                                        "10 maj/7/6/-/supporting",
                                                    }),
                                                    minorNumeralTable()));

        // Like ionian, an entry with only its degrees filled in, which other scales borrow from.
        appendEntry (catalogue, ScaleInfo ("locrian", "Locrian",
                                           degreeRows ({
                                               "0 dim/-/-/m7b5/-",
                                               "1 maj/maj7/6/-/-",
                                               "3 min/min7/min6/-/-",
                                               "5 min/min7/-/-/-",
                                               "6 maj/maj7/6/-/-",
                                               "8 maj/7/6/-/-",
                                               "10 min/min7/-/-/-",
                                           })));

        return catalogue;
    }

}

//==============================================================================
ScaleInfo::ScaleInfo (juce::String scaleId, juce::String name, std::vector<HarmonicFunctionEntry> scaleDegrees, ScaleNumerals scaleNumerals)
    : id (std::move (scaleId)),
      displayName (std::move (name)),
      degrees (std::move (scaleDegrees)),
      numerals (std::move (scaleNumerals))
{
    // Defaults for the two octatonic entries: all church modes to borrow from, no secondary tab,
    // and only the seven colour categories on.
    borrowModes = allChurchModes();
    selectable = true;
    showsNumerals = false;
    tabs = { "diatonic", "modal", "chromatic" };
    categorySwitches = makeSwitchesOffFrom (categoriesInOrderA(), "secondary");
    // One transition table serves both forms, so it is not named after the entry's id.
    transitionTableId = "octatonic";
    updateEnabledCategories();
}

// Sets kind 1 and leaves tabs, switches, borrowed modes and numerals alone; makeSelectableMode
// fills those in for the modes that need them.
ScaleInfo::ScaleInfo (juce::String scaleId, juce::String name, std::vector<HarmonicFunctionEntry> scaleDegrees)
    : id (std::move (scaleId)),
      displayName (std::move (name)),
      kind (1),
      degrees (std::move (scaleDegrees))
{
}

// Reads the derived list, not the switches, so it is right only after updateEnabledCategories has
// run.
bool ScaleInfo::isCategoryEnabled (const juce::String& categoryId) const
{
    return std::find (enabledCategories.begin(), enabledCategories.end(), categoryId) != enabledCategories.end();
}

const HarmonicFunctionEntry* ScaleInfo::findDegree (int semitones) const
{
    // The step is compared as given, without wrapping, so 12 does not find the tonic. The pointer
    // leads into this entry's own degrees and ends with them.
    for (const auto& degree : degrees)
        if (degree.semitones == semitones)
            return &degree;
    return nullptr;
}

bool ScaleInfo::hasMajorTonic() const
{
    const auto* tonic = findDegree (0);
    // Goes by the tonic's triad: true for phrygian dominant in spite of its minor colour, false
    // for whole tone, whose tonic is augmented, and false when there is no degree on 0.
    return tonic != nullptr && qualityIdOf (tonic->triadQuality) == ChordQualityId::maj;
}

void ScaleInfo::updateEnabledCategories()
{
    // Cleared first, so that a second call, as for the octatonic entries, does not list a category
    // twice.
    enabledCategories.clear();
    for (const auto& categorySwitch : categorySwitches)
        if (categorySwitch.second)
            enabledCategories.push_back (categorySwitch.first);
}

// Finds the major scale with the same notes by trying each degree as its tonic. For D dorian the
// degree on 10 fits: measured from there the steps become 2 4 5 7 9 11 0, and 2 + 10 wraps to 0,
// which is C.
int ScaleInfo::getParentMajorTonic (int tonicPitchClass) const
{
    // A major scale has seven notes, so scales of six or eight cannot match one and keep their own
    // tonic.
    if (degrees.size() != 7)
        return tonicPitchClass;

    constexpr int majorStepMask = (1 << 0) | (1 << 2) | (1 << 4) | (1 << 5) | (1 << 7) | (1 << 9) | (1 << 11);

    for (const auto& candidate : degrees)
    {
        const bool fits = std::all_of (degrees.begin(), degrees.end(), [&candidate] (const HarmonicFunctionEntry& degree)
        {
            // The difference is negative for degrees below the candidate, so it must be wrapped
            // before it can serve as a shift count.
            return (majorStepMask & (1 << MusicTheory::wrapPitchClass (degree.semitones - candidate.semitones))) != 0;
        });

        if (fits)
            return MusicTheory::wrapPitchClass (tonicPitchClass + candidate.semitones);
    }

    // Seven-note scales such as harmonic minor match no major scale from any degree and also
    // answer with their own tonic.
    return tonicPitchClass;
}

//==============================================================================
namespace MusicTheory
{
    const std::vector<ScaleInfo>& getScaleCatalogue()
    {
        // Built once, on the first call from whichever thread comes first, and const from then on,
        // so pointers to its entries can be kept.
        static const std::vector<ScaleInfo> catalogue = buildScaleCatalogue();
        return catalogue;
    }

    const ScaleInfo& getScaleInfo (const juce::String& scaleId)
    {
        // Custom ids are not in the table, so they have to be recognised before the search;
        // otherwise they would end at the fallback below and be treated as major.
        if (const auto mask = parseCustomScaleId (scaleId))
            return getCustomScaleInfo (*mask);

        const auto& catalogue = getScaleCatalogue();

        for (const auto& entry : catalogue)
            if (sameText (entry.id, scaleId))
                return entry;

        // Callers get a usable scale for an empty or unknown id and need no null check, but cannot
        // tell from the reference that the id was not found.
        return catalogue.front();
    }

    std::vector<const ScaleInfo*> getSelectableScales()
    {
        std::vector<const ScaleInfo*> selectable;
        for (const auto& entry : getScaleCatalogue())
            if (entry.selectable)
                selectable.push_back (&entry);
        // The pointers lead into the shared table, so they stay valid after this vector is gone.
        return selectable;
    }

    const std::vector<BorrowableMode>& getBorrowableModes()
    {
        static const std::vector<BorrowableMode> modes = []
        {
            // First gathers each mode id that a selectable scale borrows from, once, however many
            // scales name it.
            std::vector<juce::String> borrowed;
            for (const auto* scale : getSelectableScales())
                for (const auto& modeId : scale->borrowModes)
                    if (std::find (borrowed.begin(), borrowed.end(), modeId) == borrowed.end())
                        borrowed.push_back (modeId);

            std::vector<BorrowableMode> result;
            // Walking the table, not the gathered ids, puts the result in table order, ionian to
            // locrian, and drops an id that has no entry.
            for (const auto& entry : getScaleCatalogue())
            {
                if (std::find (borrowed.begin(), borrowed.end(), entry.id) == borrowed.end())
                    continue;

                BorrowableMode mode { entry.id, entry.displayName, {} };
                for (const auto& degree : entry.degrees)
                    mode.semitones.push_back (degree.semitones);
                result.push_back (std::move (mode));
            }
            return result;
        }();
        return modes;
    }

    // Returns null for a mode that no selectable scale borrows from, even if the table has an
    // entry with that id.
    const BorrowableMode* findBorrowableMode (const juce::String& modeId)
    {
        for (const auto& mode : getBorrowableModes())
            if (mode.id == modeId)
                return &mode;
        return nullptr;
    }

    const std::vector<juce::String>& getCatalogueTabIds()
    {
        return tabIdsInTableOrder();
    }

    const std::vector<juce::String>& getCatalogueCategoryIds()
    {
        // The registry order, not order A or B, which arrange the same ids differently for single
        // scales.
        return categoriesInRegistryOrder();
    }
}

} // namespace ostinel
