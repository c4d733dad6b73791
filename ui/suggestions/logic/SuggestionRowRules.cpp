#include "SuggestionRowRules.h"

#include "SuggestionListLayout.h"

#include <algorithm>

namespace ostinel
{

namespace
{
    // A chord that takes the place of another keeps its length and the melody note sung over it.
    void takeLengthAndMelodyOf (const Chord& replaced, Chord& chord)
    {
        chord.duration = replaced.duration;
        chord.melodyNote = replaced.melodyNote;
    }

    bool isIndexOf (const std::vector<Chord>& chords, int index) noexcept
    {
        return index >= 0 && index < (int) chords.size();
    }
}

//==============================================================================
std::vector<int> distinctVariantIndices (const ChordSuggestion& suggestion)
{
    std::vector<int> indices;
    for (int i = 0; i < (int) suggestion.variants.size(); ++i)
    {
        const auto& form = suggestion.variants[(size_t) i];
        if (form.quality != suggestion.quality || form.numeral != suggestion.numeral)
            indices.push_back (i);
    }
    return indices;
}

ChordSuggestion suggestionVariantAt (const ChordSuggestion& suggestion, int index)
{
    auto copy = suggestion;
    // The copy stands for one form, so it carries no alternatives of its own. An index out of
    // range gives the suggestion's own chord, likewise without variants.
    copy.variants.clear();

    if (index >= 0 && index < (int) suggestion.variants.size())
    {
        const auto& form = suggestion.variants[(size_t) index];
        copy.quality = form.quality;
        copy.display = form.display;
        copy.numeral = form.numeral;
        copy.extensions = form.extensions;
    }
    return copy;
}

bool hasDashedOutline (const ChordSuggestion& suggestion) noexcept
{
    return suggestion.category == "polychord" || suggestion.category == "tritone_sub" || suggestion.insertBefore;
}

//==============================================================================
SuggestionRowHit hitSuggestionRow (const SuggestionRowGeometry& row, int x, int y) noexcept
{
    // A press that ends away from the row it started on is no choice.
    if (x < 0 || y < 0 || x >= row.width || y >= row.height)
        return {};

    // Tested first and only for the first line; on the lines below, the right edge belongs to the
    // edit zone.
    if (row.hasVariants && x >= row.width - suggestionChevronWidth && y < suggestionLineHeight)
        return { SuggestionRowZone::chevron, 0 };

    if (row.expanded && y >= suggestionLineHeight)
    {
        const int k = (y - suggestionLineHeight) / suggestionLineHeight;
        if (k >= row.distinctVariantCount)
            return {};

        if (x < suggestionZoneWidth)
            return { SuggestionRowZone::audition, k + 1 };
        if (x >= row.width - suggestionZoneWidth)
            return { SuggestionRowZone::edit, k + 1 };
        return { SuggestionRowZone::add, k + 1 };
    }

    // The first line's edit zone sits just left of the chevron strip.
    const int end = row.hasVariants ? row.width - suggestionChevronWidth : row.width;
    // In a row 200 wide with variants, edit covers 146 to 177 and the chevron 178 to 199. Edit is
    // tested before audition, so it wins where a very narrow row makes them overlap.
    if (x >= end - suggestionZoneWidth && x < end)
        return { SuggestionRowZone::edit, 0 };
    if (x < suggestionZoneWidth)
        return { SuggestionRowZone::audition, 0 };
    return { SuggestionRowZone::add, 0 };
}

int suggestionHoverLine (const SuggestionRowGeometry& row, int y) noexcept
{
    if (! row.expanded || y < 0)
        return -1;
    const int line = y / suggestionLineHeight;
    return line <= row.distinctVariantCount ? line : -1;
}

ChordSuggestion suggestionForDrag (const ChordSuggestion& suggestion, bool expanded, int mouseDownY)
{
    if (expanded && mouseDownY >= suggestionLineHeight)
    {
        // Must pick the same form as the hit test: a press at y = 75 gives 75 / 34 - 1 = 1. Where
        // no form matches, the suggestion itself is dragged.
        const int k = mouseDownY / suggestionLineHeight - 1;
        const auto distinct = distinctVariantIndices (suggestion);
        if (k >= 0 && k < (int) distinct.size())
            return suggestionVariantAt (suggestion, distinct[(size_t) k]);
    }
    return suggestion;
}

//==============================================================================
juce::var makeSuggestionDragPayload (const Chord& chord)
{
    juce::DynamicObject::Ptr payload (new juce::DynamicObject());
    payload->setProperty ("ostinelSuggestion", true);
    payload->setProperty ("root", chord.root);
    payload->setProperty ("quality", chord.quality);
    payload->setProperty ("display", chord.display);
    payload->setProperty ("type", chord.type);
    payload->setProperty ("numeral", chord.numeral);
    payload->setProperty ("inversion", chord.inversion);
    payload->setProperty ("bass", chord.bass);
    payload->setProperty ("upperRoot", chord.upperRoot);
    payload->setProperty ("upperQuality", chord.upperQuality);
    payload->setProperty ("extensions", chord.extensions.joinIntoString (","));
    // The var takes its own reference to the object, so the payload outlives the local pointer.
    return juce::var (payload.get());
}

//==============================================================================
juce::String questionTitle (SuggestionQuestion question)
{
    return question == SuggestionQuestion::replaceExisting ? "Replace Existing Chord?" : "Tritone Substitution";
}

juce::String questionMessage (SuggestionQuestion question)
{
    return question == SuggestionQuestion::replaceExisting
             ? "Replace the selected chord with this one, or add it after?"
             : "Add the substitution after the current chord, or replace it?";
}

// The order of the cases matters: an insert position comes before the handler, and the handler
// before the rules by category. An empty result means there is nothing to ask.
std::optional<PendingSuggestionQuestion> addSuggestion (AppState& state, const ChordSuggestion& suggestion,
                                                        const std::function<void (const Chord&)>& addHandler)
{
    auto chord = MusicTheory::chordFromSuggestion (suggestion);
    const auto& chords = state.chords;

    if (state.insertPosition.has_value())
    {
        const int p = *state.insertPosition;

        if (suggestion.insertBefore)
        {
            state.insertChord (p, chord);
            state.setInsertPosition (std::nullopt);
            return std::nullopt;
        }

        if (isIndexOf (chords, p) && chords[(size_t) p].isRest())
        {
            // The id is copied before the list changes, and the rest's length and melody are taken
            // over while the rest is still there to read.
            const auto restId = chords[(size_t) p].id;
            takeLengthAndMelodyOf (chords[(size_t) p], chord);
            state.replaceChord (restId, chord);
            state.setInsertPosition (std::nullopt);
            return std::nullopt;
        }

        // Nothing has changed yet; the position travels with the question so that the answer
        // applies to the same place.
        return PendingSuggestionQuestion { SuggestionQuestion::replaceExisting, chord, p };
    }

    if (addHandler)
    {
        addHandler (chord);
        return std::nullopt;
    }

    if (suggestion.category == "tritone_sub")
        return PendingSuggestionQuestion { SuggestionQuestion::tritoneSubstitution, chord, 0 };

    // A polychord takes the place of the last chord without asking; with no chords nothing is
    // added.
    if (suggestion.category == "polychord")
    {
        if (! chords.empty())
            state.replaceChord (juce::Uuid (chords.back().id), chord);
        return std::nullopt;
    }

    // Goes in just before the last chord: with four chords at index 3, with one or none at index
    // 0.
    if (suggestion.insertBefore)
        state.insertChord (std::max ((int) chords.size() - 1, 0), chord);
    else
        state.appendChord (chord);
    return std::nullopt;
}

void answerSuggestionQuestion (AppState& state, const PendingSuggestionQuestion& pending, int answer)
{
    const auto& chords = state.chords;
    // A copy, because a replacement may still have to take over the old chord's length and melody.
    auto chord = pending.chord;

    if (pending.question == SuggestionQuestion::replaceExisting)
    {
        const int p = pending.position;
        if (answer == answerAdd)
        {
            // insertChord clears the insert position; put it on the new chord, so the next
            // "Add" goes after this one instead of between it and the selected chord.
            const int addedAt = juce::jlimit (0, (int) chords.size(), p + 1);
            // The new position was limited against the size before this insertion, so it must be
            // worked out first. With three chords and p = 1 both are 2.
            state.insertChord (p + 1, chord);
            state.setInsertPosition (addedAt);
        }
        else if (answer == answerReplace)
        {
            // The list may have become shorter since the question was asked; then nothing is
            // replaced, but the insert position is still cleared.
            if (isIndexOf (chords, p))
            {
                const auto replacedId = chords[(size_t) p].id;
                takeLengthAndMelodyOf (chords[(size_t) p], chord);
                state.replaceChord (replacedId, chord);
            }
            state.setInsertPosition (std::nullopt);
        }
        return;
    }

    // Here the stored position plays no part: the answer applies to the end of the list as it is
    // now, and any other answer changes nothing.
    if (answer == answerAdd)
        state.appendChord (chord);
    else if (answer == answerReplace && ! chords.empty())
        state.replaceChord (juce::Uuid (chords.back().id), chord);
}

} // namespace ostinel
