/*
 * Checks how suggestion filters, tabs and strength classes map to their stored texts and to one
 * another. A table drives the round trip: the text, tab and strength of a filter are compared with
 * its row, and the text is read back into the filter. The other tests feed in texts that must
 * match nothing, and compare the addresses of the tab texts with those in the scale catalogue.
 */
#include <core/theory/ScaleCatalogue.h>
#include <core/theory/suggestions/SuggestionFilterIds.h>

#include <gtest/gtest.h>

namespace ostinel
{
namespace
{
    using Filter = SuggestionFilterId;
    using Tab = SuggestionTabId;

    struct FilterRow
    {
        Filter filter;
        const char* text;
        // Empty for pivot and the three strength classes, which are filters without a tab. A
        // filled value also makes the loop check the way back from the tab to its text and filter.
        std::optional<Tab> tab;
        std::optional<SuggestionStrength> strength;
    };

    // The texts states, the settings and the golden file carry: they never change.
    const FilterRow filterRows[] = {
        { Filter::diatonic,  "diatonic",  Tab::diatonic,  std::nullopt },
        { Filter::secondary, "secondary", Tab::secondary, std::nullopt },
        { Filter::modal,     "modal",     Tab::modal,     std::nullopt },
        { Filter::chromatic, "chromatic", Tab::chromatic, std::nullopt },
        { Filter::tritone,   "tritone",   Tab::tritone,   std::nullopt },
        { Filter::deceptive, "deceptive", Tab::deceptive, std::nullopt },
        { Filter::polychord, "polychord", Tab::polychord, std::nullopt },
        { Filter::pivot,     "pivot",     std::nullopt,   std::nullopt },
        { Filter::strong,    "strong",    std::nullopt,   SuggestionStrength::strong },
        { Filter::medium,    "medium",    std::nullopt,   SuggestionStrength::medium },
        { Filter::distant,   "distant",   std::nullopt,   SuggestionStrength::distant },
    };
}

TEST (SuggestionFilterIds, EveryFilterReadsBackFromTheTextThatStatesStore)
{
    for (const auto& row : filterRows)
    {
        SCOPED_TRACE (row.text);
        EXPECT_EQ (suggestionFilterText (row.filter), row.text);
        EXPECT_EQ (findSuggestionFilter (row.text), row.filter);
        EXPECT_EQ (tabOfFilter (row.filter), row.tab);
        // The same text goes through the tab lookup, so "pivot" and "strong" must come back empty
        // here although the filter lookup finds them.
        EXPECT_EQ (findSuggestionTab (row.text), row.tab);
        EXPECT_EQ (strengthOfFilter (row.filter), row.strength);
        if (row.tab.has_value())
        {
            EXPECT_EQ (suggestionTabText (*row.tab), row.text);
            EXPECT_EQ (filterOfTab (*row.tab), row.filter);
        }
        if (row.strength.has_value())
        {
            EXPECT_EQ (suggestionStrengthText (*row.strength), row.text);
        }
    }
}

TEST (SuggestionFilterIds, ATextThatNamesNoFilterGivesNoneAndReadsAsTheDiatonicTab)
{
    // Near misses such as a capital letter or a trailing space must fail too: the match is exact,
    // with no trimming or case folding.
    for (const char* text : { "", "Diatonic", "tritone_sub", "type", "strength", "pivot " })
    {
        SCOPED_TRACE (text);
        EXPECT_FALSE (findSuggestionFilter (text).has_value());
        EXPECT_FALSE (findSuggestionTab (text).has_value());
        EXPECT_EQ (suggestionTabOrDiatonic (text), Tab::diatonic);
    }
    EXPECT_EQ (suggestionTabOrDiatonic ("strong"), Tab::diatonic) << "a strength class is no tab";
}

TEST (SuggestionFilterIds, TheTabTextsShareTheScaleCataloguesStorage)
{
    // Shared storage is what lets the engine find equal ids without reading their characters.
    const auto& catalogue = MusicTheory::getCatalogueTabIds();
    // Fatal on a mismatch, because the loop indexes the catalogue by tab number and could read
    // past its end.
    ASSERT_EQ (catalogue.size(), (size_t) numSuggestionTabs);
    for (int i = 0; i < numSuggestionTabs; ++i)
        EXPECT_EQ (suggestionTabText ((Tab) i).getCharPointer().getAddress(), catalogue[(size_t) i].getCharPointer().getAddress())
            << catalogue[(size_t) i];
}

} // namespace ostinel
