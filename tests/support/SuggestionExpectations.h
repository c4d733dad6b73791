/*
 * Compares lists of chord suggestions, and the variants of one suggestion, with tables of literals
 * written in a test. Both helpers check the length first and then go entry by entry, with traces
 * that name the list and the position at fault.
 */
#pragma once

#include "TestChords.h"

#include <core/theory/ChordSuggestion.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace ostinel::testing
{
    // One suggestion as a musician reads it off a card, in list order.
    struct ExpectedSuggestion
    {
        const char* root;
        const char* quality;
        const char* display;
        const char* numeral;
        const char* category;
        double score;
    };

    // Also prints the type, which expectSuggestions does not compare. Scores are cut to three
    // decimals, so 0.8004 shows as 0.800 and may look equal to an expected 0.8 that it fails
    // against.
    inline std::string describe (const std::vector<ChordSuggestion>& list)
    {
        juce::String text;
        for (const auto& s : list)
            text << "\n  " << s.root << " " << s.quality << " \"" << s.display << "\" \"" << s.numeral << "\" "
                 << s.category << " " << s.type << " " << juce::String (s.score, 3);
        return text.toStdString();
    }

    // Same entries in the same order, field by field.
    inline void expectSuggestions (const std::vector<ChordSuggestion>& actual,
                                   const std::vector<ExpectedSuggestion>& expected,
                                   const std::string& context)
    {
        SCOPED_TRACE (context + "; got:" + describe (actual));
        // Fatal, so the loop never indexes past the shorter list. It leaves only this helper; the
        // calling test carries on.
        ASSERT_EQ (actual.size(), expected.size());

        for (size_t i = 0; i < expected.size(); ++i)
        {
            const auto& a = actual[i];
            const auto& e = expected[i];
            SCOPED_TRACE ("entry " + std::to_string (i));
            // Musical signs such as ♭ are not ASCII, which juce::String's plain char constructor
            // expects, so the literals go through utf8 first.
            EXPECT_EQ (a.root, utf8 (e.root));
            EXPECT_EQ (a.quality, utf8 (e.quality));
            EXPECT_EQ (a.display, utf8 (e.display));
            EXPECT_EQ (a.numeral, utf8 (e.numeral));
            EXPECT_EQ (a.category, utf8 (e.category));
            EXPECT_DOUBLE_EQ (a.score, e.score);
        }
    }

    // One alternative form: quality, display, numeral.
    struct ExpectedVariant
    {
        const char* quality;
        const char* display;
        const char* numeral;
    };

    inline void expectVariants (const ChordSuggestion& actual, const std::vector<ExpectedVariant>& expected)
    {
        SCOPED_TRACE (std::string ("variants of ") + actual.display.toStdString());
        ASSERT_EQ (actual.variants.size(), expected.size());

        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ (actual.variants[i].quality, utf8 (expected[i].quality)) << i;
            EXPECT_EQ (actual.variants[i].display, utf8 (expected[i].display)) << i;
            EXPECT_EQ (actual.variants[i].numeral, utf8 (expected[i].numeral)) << i;
            // ExpectedVariant has no field for extensions because a variant is expected to carry
            // none.
            EXPECT_TRUE (actual.variants[i].extensions.isEmpty()) << i;
        }
    }
}
