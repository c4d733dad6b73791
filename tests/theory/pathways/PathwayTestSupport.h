#pragma once

#include "support/TestChords.h"

#include <core/theory/ChordQualities.h>
#include <core/theory/Notes.h>
#include <core/theory/ScaleCatalogue.h>
#include <core/theory/suggestions/SuggestionDriver.h>

#include <juce_core/juce_core.h>

#include <vector>

namespace ostinel::pathwaytest
{
    using testing::utf8;

    // Pitch classes of a chord, worked out here from the interval table alone.
    inline int pitchContent (const juce::String& root, const juce::String& quality)
    {
        int mask = 0;
        for (int interval : MusicTheory::getChordIntervals (quality, {}))
            mask |= 1 << MusicTheory::wrapPitchClass (MusicTheory::noteNameToPitchClass (root) + interval);
        return mask;
    }

    // What the suggestion engine itself offers with this root and pitch content
    // after the progression: the best score over every tab but "polychord", and
    // the first tab that offers it with that score.
    struct EngineOffer
    {
        bool found = false;
        double score = 0.0;
        juce::String tabId;
    };

    inline EngineOffer askEngine (const std::vector<Chord>& progression, const KeyInfo& key, int root, int mask,
                                  bool cadentialSixFour)
    {
        EngineOffer offer;
        auto consider = [&] (double score, const juce::String& tabId) {
            if (! offer.found || score > offer.score)
                offer = { true, score, tabId };
        };

        for (const auto& tabId : MusicTheory::getScaleInfo (key.mode).tabs)
        {
            if (tabId == "polychord")
                continue;

            for (const auto& s : MusicTheory::getSuggestions (progression, key, tabId))
            {
                if (s.upperRoot.isNotEmpty() || s.bass.isNotEmpty() || s.insertBefore || s.root.isEmpty()
                    || MusicTheory::noteNameToPitchClass (s.root) != root)
                    continue;

                if (cadentialSixFour)
                {
                    if (s.inversion == 2 && s.numeral.contains ("(6-4)") && pitchContent (s.root, s.quality) == mask)
                        consider (s.score, tabId);
                    continue;
                }

                if (s.inversion != 0)
                    continue;

                bool matches = pitchContent (s.root, s.quality) == mask;
                for (const auto& variant : s.variants)
                    matches = matches || pitchContent (s.root, variant.quality) == mask;
                if (matches)
                    consider (s.score, tabId);
            }
        }
        return offer;
    }
}
