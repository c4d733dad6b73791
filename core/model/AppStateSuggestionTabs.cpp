#include "AppState.h"

#include "ChordTree.h"

#include "core/theory/ScaleCatalogue.h"
#include "core/theory/suggestions/SuggestionFilterIds.h"
#include "core/theory/suggestions/SuggestionTabs.h"
#include "core/theory/suggestions/TabApplicability.h"

#include <algorithm>

namespace ostinel
{

namespace
{
    // The three tabs that are offered only after the right kind of chord.
    struct ConditionalTabs
    {
        bool tritone = false;
        bool deceptive = false;
        bool polychord = false;
    };

    // When the next chord replaces chord pos, the tritone and polychord tabs look at the
    // chords up to and including it, the deceptive tab at the sounding chords before it.
    ConditionalTabs conditionalTabsReplacing (const AppState& state, int pos)
    {
        const auto& chords = state.chords;
        const std::vector<Chord> upToPosition (chords.begin(), chords.begin() + pos + 1);
        const auto keyAtPosition = state.getKeyAfterChord (pos);

        std::vector<Chord> soundingBefore;
        for (int i = 0; i < pos; ++i)
            if (! chords[(size_t) i].isRest())
                soundingBefore.push_back (chords[(size_t) i]);
        const auto keyBefore = pos <= 0 ? state.getEffectiveKey() : state.getKeyAfterChord (pos - 1);

        return { MusicTheory::offersTritoneSubstitutes (upToPosition, keyAtPosition),
                 MusicTheory::offersDeceptiveResolutions (soundingBefore, keyBefore),
                 MusicTheory::offersPolychords (upToPosition, keyAtPosition) };
    }

    ConditionalTabs conditionalTabsAfterLast (const AppState& state, const KeyInfo& endKey)
    {
        return { MusicTheory::offersTritoneSubstitutes (state.chords, endKey),
                 MusicTheory::offersDeceptiveResolutions (state.chords, endKey),
                 MusicTheory::offersPolychords (state.chords, endKey) };
    }

    bool conditionalTabAllows (const ConditionalTabs& tabs, SuggestionTabId tab)
    {
        switch (tab)
        {
            case SuggestionTabId::tritone:   return tabs.tritone;
            case SuggestionTabId::deceptive: return tabs.deceptive;
            case SuggestionTabId::polychord: return tabs.polychord;
            default:                         return true;
        }
    }
}

//==============================================================================
bool OfferedSuggestionTabs::offers (SuggestionFilterId filter) const
{
    if (filter == SuggestionFilterId::pivot)
        return ! pivotGroups.empty();

    const auto& tabId = suggestionFilterText (filter);
    for (const auto& [id, offered] : engineTabs)
        if (id == tabId)
            return offered;
    return true;
}

std::optional<int> AppState::suggestionPosition() const
{
    // A negative position counts as the first chord, as it does for the suggestion context.
    if (insertPosition.has_value())
        return std::max (*insertPosition, 0);
    return std::nullopt;
}

OfferedSuggestionTabs AppState::offeredSuggestionTabs (bool withEngineTabs) const
{
    OfferedSuggestionTabs result;
    const int count = (int) chords.size();
    const auto pos = suggestionPosition();
    const bool replacing = pos.has_value() && *pos < count;

    // The key change that starts right before the insertion point.
    int anchor = -1;
    if (pos.has_value() && *pos >= 1 && *pos < count)
        anchor = *pos - 1;
    else if (! pos.has_value() && count > 0)
        anchor = count - 1;

    if (anchor >= 0)
        if (const auto* change = findKeyChange (chordIdText (chords[(size_t) anchor])))
        {
            const auto fromKey = getKeyAfterChord (anchor - 1);
            result.keyChange = std::make_pair (fromKey, change->key);
            result.pivotGroups = MusicTheory::getPivotChordGroups (fromKey, change->key);
        }

    if (! withEngineTabs)
        return result;

    const auto endKey = count == 0 ? getEffectiveKey() : getKeyAfterChord (count - 1);
    const auto conditional = replacing ? conditionalTabsReplacing (*this, *pos) : conditionalTabsAfterLast (*this, endKey);

    for (const auto& tab : MusicTheory::getSuggestionTabs())
    {
        const auto context = buildSuggestionContext (tab.tabId());
        const bool allowed = MusicTheory::getScaleInfo (context.key.mode).scaleAllowsTab (tab.id)
                          && conditionalTabAllows (conditional, tab.tabId());
        result.engineTabs.emplace_back (tab.id, allowed);
    }
    return result;
}

void AppState::keepFilterOffered()
{
    // "diatonic" is where every tab that is not offered falls back to; the strength
    // classes are no tabs of the engine.
    if (filter == SuggestionFilterId::diatonic)
        return;

    const bool isPivot = filter == SuggestionFilterId::pivot;
    if (! isPivot && ! tabOfFilter (filter).has_value())
        return;

    if (! offeredSuggestionTabs (! isPivot).offers (filter))
        filter = SuggestionFilterId::diatonic;
}

} // namespace ostinel
