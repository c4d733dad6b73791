/*
 * Builds suggestion records with their display text, turns one into a progression chord, and ranks
 * lists of them. makeSuggestion composes the display once and chordFromSuggestion hands it on
 * unchanged, so a later edit to root, quality or bass does not reach the text.
 */
#include "ChordSuggestion.h"

#include "TheorySymbols.h"

#include <algorithm>
#include <utility>

namespace ostinel
{

namespace MusicTheory
{
    ChordSuggestion makeSuggestion (const juce::String& root,
                                    const juce::String& quality,
                                    const juce::String& numeral,
                                    const juce::String& category,
                                    const juce::String& type,
                                    double score,
                                    bool inKey,
                                    const juce::StringArray& extensions,
                                    std::vector<ChordVariant> variants,
                                    const juce::String& upperRoot,
                                    const juce::String& upperQuality,
                                    const juce::String& bass)
    {
        // Default construction draws the random id; inversion and insertBefore keep their defaults
        // unless the caller sets them afterwards.
        ChordSuggestion s;
        s.root = root;
        s.quality = quality;
        s.numeral = numeral;
        s.category = category;
        s.type = type;
        s.score = juce::jlimit (0.0, 1.0, score);
        s.inKey = inKey;
        s.extensions = extensions;
        s.variants = std::move (variants);
        s.upperRoot = upperRoot;
        s.upperQuality = upperQuality;
        s.bass = bass;

        if (upperRoot.isNotEmpty())
        {
            // A polychord shows its two triads only; extensions and bass are kept but not drawn.
            const auto upper = buildChordSymbol (upperRoot, upperQuality, {});
            const auto lower = buildChordSymbol (root, quality, {});
            // The 3 is the byte length of the separator between the two symbols.
            s.display.preallocateBytes (upper.getNumBytesAsUTF8() + lower.getNumBytesAsUTF8() + 3);
            s.display << upper << " | " << lower;
        }
        else
        {
            s.display = buildChordSymbol (root, quality, extensions);
            if (bass.isNotEmpty())
                s.display << "/" << bass;
        }

        return s;
    }

    Chord chordFromSuggestion (const ChordSuggestion& suggestion)
    {
        Chord chord (suggestion.root, suggestion.quality, suggestion.extensions, suggestion.display);
        chord.type = suggestion.type;

        // indexOf gives -1 without an arrow, and the numeral is then taken whole. With several
        // arrows the cut comes after the first, so later ones stay in the text.
        const auto arrowAt = suggestion.numeral.indexOf (TheorySymbols::arrow);
        chord.numeral = arrowAt < 0 ? suggestion.numeral
                                    : suggestion.numeral.substring (arrowAt + TheorySymbols::arrow.length());

        chord.inversion = suggestion.inversion;
        chord.bass = suggestion.bass;
        chord.upperRoot = suggestion.upperRoot;
        chord.upperQuality = suggestion.upperQuality;
        return chord;
    }

    void appendCopiesWithNewIds (std::vector<ChordSuggestion>& list, const std::vector<ChordSuggestion>& entries)
    {
        // The two arguments must be different vectors: push_back could reallocate the storage this
        // loop is walking.
        for (const auto& entry : entries)
        {
            list.push_back (entry);
            // push_back copied the id too; without this line the prepared entry and its copy would
            // share one.
            list.back().id = newRandomId();
        }
    }

    void raiseScoreTo (ChordSuggestion& suggestion, double floor) noexcept
    {
        // There is no upper clamp here, so the floor must itself lie within 0..1 to keep the score
        // there.
        suggestion.score = std::max (suggestion.score, floor);
    }

    void sortSuggestionsByScore (std::vector<ChordSuggestion>& suggestions)
    {
        // The order is found on positions, then each record is moved once: a
        // record is seventeen strings and lists, too heavy to shuffle in the sort.
        std::vector<size_t> order (suggestions.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;

        // The strict comparison leaves equal scores in place: 0.4, 0.9, 0.4 gives the positions 1,
        // 0, 2.
        std::stable_sort (order.begin(), order.end(),
                          [&] (size_t a, size_t b) { return suggestions[a].score > suggestions[b].score; });

        // Ascending positions mean the list was in order already, so no record needs to move.
        if (std::is_sorted (order.begin(), order.end()))
            return;

        // Each position occurs once in the order, so no record is moved from twice; the emptied
        // originals are then replaced as a whole.
        std::vector<ChordSuggestion> sorted;
        sorted.reserve (suggestions.size());
        for (auto i : order)
            sorted.push_back (std::move (suggestions[i]));
        suggestions = std::move (sorted);
    }
}

} // namespace ostinel
