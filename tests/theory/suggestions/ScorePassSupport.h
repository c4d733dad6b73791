/*
 * Turns short literal rows into ChordSuggestion lists and reads their scores back in list order,
 * so a test can state its input as a table and its result as plain numbers.
 */
#pragma once

#include "support/TestChords.h"

#include <core/theory/Chord.h>
#include <core/theory/ChordSuggestion.h>

#include <juce_core/juce_core.h>

#include <vector>

namespace ostinel::scorepasses
{
    using testing::chordOf;
    using testing::utf8;

    // One list entry as the score passes read it.
    struct Entry
    {
        const char* root;
        const char* quality;
        const char* numeral;
        const char* type;
        const char* category;
        double score;
        const char* bass = "";
        const char* upperRoot = "";
    };

    inline std::vector<ChordSuggestion> makeList (const std::vector<Entry>& entries)
    {
        std::vector<ChordSuggestion> list;
        for (const auto& e : entries)
        {
            // The upper quality is "maj" exactly when upperRoot has a first character. The test
            // dereferences the pointer, so an entry may leave upperRoot at its default but must
            // not set it to null.
            auto s = MusicTheory::makeSuggestion (e.root, e.quality, utf8 (e.numeral), e.category, e.type, e.score,
                                                  false, {}, {}, e.upperRoot, *e.upperRoot ? "maj" : "", e.bass);
            list.push_back (std::move (s));
        }
        return list;
    }

    inline std::vector<double> scoresOf (const std::vector<ChordSuggestion>& list)
    {
        std::vector<double> scores;
        for (const auto& s : list)
            scores.push_back (s.score);
        return scores;
    }
}
