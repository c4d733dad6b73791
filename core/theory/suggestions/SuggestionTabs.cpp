/*
 * Assigns suggestion categories to the panel's tabs and uses that to filter and rank suggestion
 * lists. One static table pairs each catalogue category with its tab, and permission checks,
 * filtering and category lookups all read it. Filtering moves the kept suggestions forward in
 * their order and cuts off the rest, while lists for the diatonic and modal tabs pass through
 * whole. Ranking groups a list by category and counts scores against the same limits, 0.75 and
 * 0.5, that give a single suggestion its strength.
 */
#include "SuggestionTabs.h"

#include <algorithm>

namespace ostinel
{

namespace
{
    using Tab = SuggestionTabId;

    std::vector<juce::String> buildSuggestionCategoryIds (const std::vector<SuggestionCategoryTab>& table)
    {
        std::vector<juce::String> ids;
        ids.reserve (table.size());
        for (const auto& row : table)
            ids.push_back (row.categoryId);
        return ids;
    }

    struct CategoryCounts
    {
        juce::String categoryId;
        int strong = 0;
        int medium = 0;
        int overlap = 0;

        // One strong suggestion counts as three medium ones: one strong plus one medium weighs 4
        // and beats three medium ones at 3. Distant ones add nothing.
        int weight() const noexcept { return 3 * strong + medium; }
    };

    // Overlap only settles equal weights. When that is equal too, neither comes first, and the
    // stable sort keeps the order in which the categories appeared.
    bool compareCategoriesByStrength (const CategoryCounts& a, const CategoryCounts& b)
    {
        if (a.weight() != b.weight())
            return a.weight() > b.weight();
        return a.overlap > b.overlap;
    }

    // The mode a borrowed category is measured against: the key's own church
    // mode, else Ionian for "major" and Aeolian for every other scale.
    juce::String referenceModeId (const KeyInfo& key)
    {
        if (MusicTheory::getScaleInfo (key.mode).kind == 1)
            return key.mode;
        return key.mode == "major" ? "ionian" : "aeolian";
    }

    // The tab of the first row with this category, without copying it: the
    // engine asks for every suggestion of every request.
    const SuggestionCategoryTab* findTabOfCategory (const juce::String& categoryId)
    {
        // A pointer to a row stays valid after the return because the table is a static that is
        // const once built.
        for (const auto& row : MusicTheory::getCategoryTabTable())
            if (row.categoryId == categoryId)
                return &row;
        return nullptr;
    }

    // Dorian as 0 2 3 5 7 9 10 and Aeolian as 0 2 3 5 7 8 10 share six: only the 9 has no match.
    int countSharedSemitones (const BorrowableMode& mode, const BorrowableMode& reference)
    {
        int shared = 0;
        for (auto semitones : mode.semitones)
            if (std::find (reference.semitones.begin(), reference.semitones.end(), semitones) != reference.semitones.end())
                ++shared;
        return shared;
    }
}

namespace MusicTheory
{
    const std::vector<SuggestionTab>& getSuggestionTabs()
    {
        // The last value must equal the tab's enum value: getTabIndex takes the index from the
        // enum, while the key material fills its per-tab arrays by this one.
        static const std::vector<SuggestionTab> tabs {
            { suggestionTabText (Tab::diatonic),  "Diatonic",    0 },
            { suggestionTabText (Tab::secondary), "Secondary",   1 },
            { suggestionTabText (Tab::modal),     "Modal",       2 },
            { suggestionTabText (Tab::chromatic), "Chromatic",   3 },
            { suggestionTabText (Tab::tritone),   "Tritone Sub", 4 },
            { suggestionTabText (Tab::deceptive), "Deceptive",   5 },
            { suggestionTabText (Tab::polychord), "Polychords",  6 },
        };
        return tabs;
    }

    const std::vector<SuggestionCategoryTab>& getCategoryTabTable()
    {
        // The category ids are the catalogue's registry, in its order; the tab
        // of each is given here, row for row.
        static const std::vector<SuggestionCategoryTab> table = []
        {
            // Paired with the catalogue purely by position. A category inserted there needs its
            // tab inserted at the same place here, or the ones after it take their neighbour's
            // tab.
            const Tab tabOfCategory[] = {
                Tab::chromatic,  // neapolitan
                Tab::chromatic,  // augmented_sixth
                Tab::chromatic,  // chromatic_mediant
                Tab::chromatic,  // chromatic_mediant_current
                Tab::chromatic,  // chromatic_neighbor
                Tab::chromatic,  // diminished_ascending
                Tab::chromatic,  // diminished_descending
                Tab::chromatic,  // diminished_embellishing
                Tab::chromatic,  // planing
                Tab::chromatic,  // hybrid_v7
                Tab::chromatic,  // hybrid_iv
                Tab::secondary,  // secondary
                Tab::secondary,  // related_ii7
                Tab::tritone,    // tritone_sub
                Tab::tritone,    // sub_related_ii7
                Tab::deceptive,  // deceptive_resolution
                Tab::polychord,  // polychord
            };

            const auto& categoryIds = getCatalogueCategoryIds();
            jassert (categoryIds.size() == std::size (tabOfCategory));

            std::vector<SuggestionCategoryTab> rows;
            // Where assertions are off, a length mismatch drops the surplus entries instead of
            // reading past the shorter list.
            const auto count = std::min (categoryIds.size(), std::size (tabOfCategory));
            for (size_t i = 0; i < count; ++i)
                rows.push_back ({ categoryIds[i], suggestionTabText (tabOfCategory[i]), tabOfCategory[i] });
            return rows;
        }();
        return table;
    }

    const std::vector<juce::String>& getSuggestionCategoryIds()
    {
        static const std::vector<juce::String> ids = buildSuggestionCategoryIds (getCategoryTabTable());
        return ids;
    }

    const std::vector<juce::String>& getSuggestionTypeIds()
    {
        static const std::vector<juce::String> ids {
            "diatonic",
            "secondary_dominant",
            "tritone_sub",
            "chromatic",
            "modal",
            "polychord",
            "hybrid",
            "related_ii7",
            "sub_related_ii7",
        };
        return ids;
    }

    juce::String getTabForCategory (const juce::String& categoryId)
    {
        const auto* row = findTabOfCategory (categoryId);
        return row != nullptr ? row->tabId : juce::String();
    }

    bool isSuggestionTab (const juce::String& id)
    {
        return findSuggestionTab (id).has_value();
    }

    juce::String normaliseTabId (const juce::String& tabId)
    {
        return suggestionTabText (suggestionTabOrDiatonic (tabId));
    }

    int getTabIndex (const juce::String& tabId)
    {
        // Unknown text reads as diatonic and so gives 0, which a caller cannot tell from a real
        // match; isSuggestionTab makes that distinction.
        return (int) suggestionTabOrDiatonic (tabId);
    }

    bool restrictToTab (std::vector<ChordSuggestion>& suggestions, const KeyInfo& key, const juce::String& tabId)
    {
        const auto& scale = getScaleInfo (key.mode);
        const auto tab = suggestionTabOrDiatonic (tabId);

        // On false the list is left as it was, not emptied, so the caller has to act on the
        // result.
        if (! scale.scaleAllowsTab (suggestionTabText (tab)))
            return false;

        filterSuggestionsByTab (suggestions, scale, tab);
        return true;
    }

    juce::StringArray rankSuggestionCategories (const std::vector<ChordSuggestion>& suggestions, const KeyInfo& key)
    {
        std::vector<CategoryCounts> categories;

        for (const auto& suggestion : suggestions)
        {
            auto found = std::find_if (categories.begin(), categories.end(),
                                       [&] (const CategoryCounts& c) { return c.categoryId == suggestion.category; });
            if (found == categories.end())
            {
                categories.push_back ({ suggestion.category });
                // push_back may reallocate and invalidate found, so it is taken again from the new
                // last element.
                found = std::prev (categories.end());
            }

            // Both limits are exclusive: 0.75 counts as medium and 0.5 as neither. A category with
            // only low scores still has its entry and is ranked with weight 0.
            if (suggestion.score > 0.75)
                ++found->strong;
            else if (suggestion.score > 0.5)
                ++found->medium;
        }

        // Only categories that are themselves borrowable modes get an overlap. The others keep 0,
        // as do all of them when the reference mode is not found.
        if (const auto* reference = findBorrowableMode (referenceModeId (key)))
            for (auto& category : categories)
                if (const auto* mode = findBorrowableMode (category.categoryId))
                    category.overlap = countSharedSemitones (*mode, *reference);

        std::stable_sort (categories.begin(), categories.end(), compareCategoriesByStrength);

        juce::StringArray ranked;
        for (const auto& category : categories)
            ranked.add (category.categoryId);
        return ranked;
    }
}

bool ScaleInfo::scaleAllowsTab (const juce::String& tabId) const
{
    if (std::find (tabs.begin(), tabs.end(), tabId) == tabs.end())
        return false;

    // A tab that owns categories needs one of them switched on; "diatonic" and
    // "modal" own none and are offered by their presence alone.
    // The category ids are the table's, one row each, so each row names its category's tab.
    bool tabHasCategory = false;
    for (const auto& row : MusicTheory::getCategoryTabTable())
    {
        if (row.tabId != tabId)
            continue;
        if (isCategoryEnabled (row.categoryId))
            return true;
        tabHasCategory = true;
    }
    // Reached when no category of the tab is switched on: false if the tab owns some, true if it
    // owns none.
    return ! tabHasCategory;
}

// Text that names no tab leaves tab empty, while namesATab records only whether there was any
// text, so "xyz" counts as naming one.
isOutsideTab::isOutsideTab (const juce::String& tabId, const ScaleInfo& scaleToUse)
    : tab (findSuggestionTab (tabId)), namesATab (tabId.isNotEmpty()), scale (scaleToUse)
{
}

isOutsideTab::isOutsideTab (SuggestionTabId tabToKeep, const ScaleInfo& scaleToUse)
    : tab (tabToKeep), namesATab (true), scale (scaleToUse)
{
}

bool isOutsideTab::operator() (const ChordSuggestion& suggestion) const
{
    const auto* row = findTabOfCategory (suggestion.category);
    // A category with a row is outside unless its tab matches; an empty tab matches none of them.
    // A category without a row is outside as soon as a tab was named. Whatever passes must still
    // be switched on in the scale.
    const bool otherTab = row != nullptr ? row->tab != tab : namesATab;
    return otherTab || ! scale.isCategoryEnabled (suggestion.category);
}

// Works like std::remove_if: with A, B, C and B outside, C moves to the second slot and the result
// points at the third. Elements from there on may be moved-from, so callers should erase them.
std::vector<ChordSuggestion>::iterator partitionSuggestionsByTab (std::vector<ChordSuggestion>& suggestions,
                                                                  const isOutsideTab& outside)
{
    auto kept = suggestions.begin();
    for (auto it = suggestions.begin(); it != suggestions.end(); ++it)
    {
        if (outside (*it))
            continue;
        // Until something has been dropped both iterators are equal, and the test avoids moving an
        // element onto itself.
        if (kept != it)
            *kept = std::move (*it);
        ++kept;
    }
    return kept;
}

void filterSuggestionsByTab (std::vector<ChordSuggestion>& suggestions, const ScaleInfo& scale, const juce::String& tabId)
{
    // A known tab takes the enum overload with its exemption for diatonic and modal. Other text is
    // not read as diatonic here but filtered by the predicate's rules for an unmatched tab.
    if (const auto tab = findSuggestionTab (tabId))
        return filterSuggestionsByTab (suggestions, scale, *tab);

    const auto keptEnd = partitionSuggestionsByTab (suggestions, isOutsideTab { tabId, scale });
    suggestions.erase (keptEnd, suggestions.end());
}

void filterSuggestionsByTab (std::vector<ChordSuggestion>& suggestions, const ScaleInfo& scale, SuggestionTabId tab)
{
    // These tabs have no row in the category table, so the predicate would call every suggestion
    // outside and empty the list.
    if (tab == SuggestionTabId::diatonic || tab == SuggestionTabId::modal)
        return;

    const auto keptEnd = partitionSuggestionsByTab (suggestions, isOutsideTab { tab, scale });
    suggestions.erase (keptEnd, suggestions.end());
}

// The limits are exclusive: 0.9 is strong, 0.75 and 0.55 are medium, and 0.5 is distant.
SuggestionStrength strengthOf (double score) noexcept
{
    if (score > 0.75)
        return SuggestionStrength::strong;
    if (score > 0.5)
        return SuggestionStrength::medium;
    return SuggestionStrength::distant;
}

juce::String strengthLabel (double score)
{
    return suggestionStrengthText (strengthOf (score));
}

} // namespace ostinel
