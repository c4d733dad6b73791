#pragma once

#include <juce_core/juce_core.h>

namespace ostinel
{

// The ids that suggestions carry (types, categories, the qualities the
// generators write most), made once and shared with the scale catalogue's own
// tab and category ids. A suggestion that takes its texts from here shares
// their storage, and juce::String compares storage before characters, so the
// passes that test every suggestion of a list find the equal ones at once.
struct SuggestionIds
{
    // Types; "chromatic", "modal", "polychord", "tritone_sub", "related_ii7" and
    // "sub_related_ii7" are also tab or category ids, and share their texts.
    juce::String diatonic, secondaryDominant, tritoneSub, chromatic, modal, polychord, relatedIi7, subRelatedIi7;

    // Categories.
    juce::String neapolitan, augmentedSixth, chromaticMediant, chromaticMediantCurrent, chromaticNeighbor,
                 diminishedAscending, diminishedDescending, diminishedEmbellishing, planing, hybridV7, hybridIv,
                 secondary, deceptiveResolution, dominant;

    // Qualities.
    juce::String maj, min, seven, maj7, min7, dim, dim7, m7b5, aug, sixth, minorSixth;
};

const SuggestionIds& suggestionIds();

} // namespace ostinel
