#include "SuggestionTabs.h"

#include <algorithm>

namespace ostinel
{

namespace
{
    // Positions in the catalogue's tab id list, which is in tab-table order.
    enum TabPosition { diatonicTab, secondaryTab, modalTab, chromaticTab, tritoneTab, deceptiveTab, polychordTab, numTabs };

    // The tab ids themselves come from the scale catalogue, so that the catalogue's
    // tab lists and switches and this table hold the same strings.
    const juce::String& catalogueTabId (TabPosition position)
    {
        const auto& ids = MusicTheory::getCatalogueTabIds();
        jassert (ids.size() == (size_t) numTabs);
        return ids[(size_t) position];
    }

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

        int weight() const noexcept { return 3 * strong + medium; }
    };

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
    const juce::String* findTabOfCategory (const juce::String& categoryId)
    {
        for (const auto& row : MusicTheory::getCategoryTabTable())
            if (row.categoryId == categoryId)
                return &row.tabId;
        return nullptr;
    }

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
        static const std::vector<SuggestionTab> tabs {
            { catalogueTabId (diatonicTab),  "Diatonic",    0 },
            { catalogueTabId (secondaryTab), "Secondary",   1 },
            { catalogueTabId (modalTab),     "Modal",       2 },
            { catalogueTabId (chromaticTab), "Chromatic",   3 },
            { catalogueTabId (tritoneTab),   "Tritone Sub", 4 },
            { catalogueTabId (deceptiveTab), "Deceptive",   5 },
            { catalogueTabId (polychordTab), "Polychords",  6 },
        };
        return tabs;
    }

    const std::vector<SuggestionCategoryTab>& getCategoryTabTable()
    {
        // The category ids are the catalogue's registry, in its order; the tab
        // of each is given here, row for row.
        static const std::vector<SuggestionCategoryTab> table = []
        {
            const TabPosition tabOfCategory[] = {
                chromaticTab,  // neapolitan
                chromaticTab,  // augmented_sixth
                chromaticTab,  // chromatic_mediant
                chromaticTab,  // chromatic_mediant_current
                chromaticTab,  // chromatic_neighbor
                chromaticTab,  // diminished_ascending
                chromaticTab,  // diminished_descending
                chromaticTab,  // diminished_embellishing
                chromaticTab,  // planing
                chromaticTab,  // hybrid_v7
                chromaticTab,  // hybrid_iv
                secondaryTab,  // secondary
                secondaryTab,  // related_ii7
                tritoneTab,    // tritone_sub
                tritoneTab,    // sub_related_ii7
                deceptiveTab,  // deceptive_resolution
                polychordTab,  // polychord
            };

            const auto& categoryIds = getCatalogueCategoryIds();
            jassert (categoryIds.size() == std::size (tabOfCategory));

            std::vector<SuggestionCategoryTab> rows;
            const auto count = std::min (categoryIds.size(), std::size (tabOfCategory));
            for (size_t i = 0; i < count; ++i)
                rows.push_back ({ categoryIds[i], catalogueTabId (tabOfCategory[i]) });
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
        const auto* tabId = findTabOfCategory (categoryId);
        return tabId != nullptr ? *tabId : juce::String();
    }

    bool isSuggestionTab (const juce::String& id)
    {
        const auto& tabs = getSuggestionTabs();
        return std::any_of (tabs.begin(), tabs.end(), [&] (const SuggestionTab& tab) { return tab.id == id; });
    }

    juce::String normaliseTabId (const juce::String& tabId)
    {
        return isSuggestionTab (tabId) ? tabId : getSuggestionTabs().front().id;
    }

    int getTabIndex (const juce::String& tabId)
    {
        for (const auto& tab : getSuggestionTabs())
            if (tab.id == tabId)
                return tab.index;
        return 0;
    }

    bool restrictToTab (std::vector<ChordSuggestion>& suggestions, const KeyInfo& key, const juce::String& tabId)
    {
        const auto& scale = getScaleInfo (key.mode);
        const auto tab = normaliseTabId (tabId);

        if (! scale.scaleAllowsTab (tab))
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
                found = std::prev (categories.end());
            }

            if (suggestion.score > 0.75)
                ++found->strong;
            else if (suggestion.score > 0.5)
                ++found->medium;
        }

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
    return ! tabHasCategory;
}

bool isOutsideTab::operator() (const ChordSuggestion& suggestion) const
{
    const auto* categoryTab = findTabOfCategory (suggestion.category);
    const bool otherTab = categoryTab != nullptr ? *categoryTab != tabId : tabId.isNotEmpty();
    return otherTab || ! scale.isCategoryEnabled (suggestion.category);
}

std::vector<ChordSuggestion>::iterator partitionSuggestionsByTab (std::vector<ChordSuggestion>& suggestions,
                                                                  const isOutsideTab& outside)
{
    auto kept = suggestions.begin();
    for (auto it = suggestions.begin(); it != suggestions.end(); ++it)
    {
        if (outside (*it))
            continue;
        if (kept != it)
            *kept = std::move (*it);
        ++kept;
    }
    return kept;
}

void filterSuggestionsByTab (std::vector<ChordSuggestion>& suggestions, const ScaleInfo& scale, const juce::String& tabId)
{
    if (tabId == catalogueTabId (diatonicTab) || tabId == catalogueTabId (modalTab))
        return;

    const auto keptEnd = partitionSuggestionsByTab (suggestions, isOutsideTab { tabId, scale });
    suggestions.erase (keptEnd, suggestions.end());
}

juce::String strengthLabel (double score)
{
    static const juce::String strong { "strong" }, medium { "medium" }, distant { "distant" };

    if (score > 0.75)
        return strong;
    if (score > 0.5)
        return medium;
    return distant;
}

} // namespace ostinel
