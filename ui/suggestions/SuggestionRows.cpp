/*
 * Turns a plan of display groups into the components the list owns: a title label and a vector of
 * items for each group. Both builders go through fill and differ only in the plan, the neutral
 * flag and the add handler. The plan is needed only during the call, while the handlers must stay
 * valid as long as the rows.
 */
#include "SuggestionRows.h"

#include "SuggestionItem.h"
#include "SuggestionList.h"

#include "ui/look/Theme.h"
#include "ui/suggestions/logic/SuggestionGroups.h"

namespace ostinel
{

namespace
{
    std::unique_ptr<juce::Component> makeTitle (const SuggestionsComponent::List& list, const SuggestionDisplayGroup& group)
    {
        // The new label has no parent yet, so its font and colours are looked up through the list.
        auto label = std::make_unique<juce::Label> (juce::String(), group.title);
        if (group.isMessage)
        {
            label->setFont (theme::sansFont (list, 13.0f));
            label->setColour (juce::Label::textColourId, theme::textSecondary (list));
        }
        else
        {
            label->setFont (theme::displayFont (list, 16.0f));
            label->setColour (juce::Label::textColourId, theme::text (list));
        }
        return label;
    }

    void fill (SuggestionsComponent::List& list, AppState& state, const std::vector<SuggestionDisplayGroup>& groups,
               bool neutralColours, const std::function<void (const Chord&)>& addHandler,
               const std::function<void (const Chord&)>& onPreview,
               const std::function<void (const ChordSuggestion&)>& onEdit)
    {
        list.clear();
        for (const auto& group : groups)
        {
            std::vector<std::unique_ptr<SuggestionsComponent::Item>> rows;
            for (const auto& suggestion : group.suggestions)
            {
                // Suggestion rows arrive here with an empty add handler; pivot rows bring one.
                rows.push_back (std::make_unique<SuggestionsComponent::Item> (state, suggestion, onPreview, onEdit, addHandler));
                // Set before addGroup makes the row visible.
                rows.back()->neutralColours = neutralColours;
            }
            list.addGroup (makeTitle (list, group), std::move (rows));
        }
        // One layout after the last group, called directly because adding groups does not change
        // the list's own size.
        list.resized();
    }
}

void buildSuggestionRows (SuggestionsComponent::List& list, AppState& state,
                          const std::function<void (const Chord&)>& onPreview,
                          const std::function<void (const ChordSuggestion&)>& onEdit)
{
    const auto plan = planSuggestionRows (state);
    fill (list, state, plan.groups, plan.neutralColours, {}, onPreview, onEdit);
}

void buildPivotRows (SuggestionsComponent::List& list, AppState& state, const std::vector<SuggestionGroup>& pivotGroups,
                     const std::function<void (const Chord&)>& onPreview,
                     const std::function<void (const ChordSuggestion&)>& onEdit)
{
    // Keeps a reference to the AppState, which must therefore outlive the rows using this handler.
    auto appendToProgression = [&state] (const Chord& chord) { state.appendChord (chord); };
    fill (list, state, planPivotRows (pivotGroups), false, appendToProgression, onPreview, onEdit);
}

} // namespace ostinel
