#include "TabApplicability.h"

#include "DeceptiveTab.h"
#include "SuggestionFilterIds.h"

#include "core/theory/ChordQualityId.h"
#include "core/theory/IdMatching.h"
#include "core/theory/RomanNumerals.h"
#include "core/theory/ScaleCatalogue.h"

#include <algorithm>

namespace ostinel
{

namespace
{
    bool isSecondaryDominantSeventh (const Chord& chord)
    {
        return sameText (chord.type, "secondary_dominant") && chord.numeral.startsWith ("V7/");
    }

    bool scaleOffers (const KeyInfo& key, SuggestionTabId tab)
    {
        return MusicTheory::getScaleInfo (key.mode).scaleAllowsTab (suggestionTabText (tab));
    }
}

namespace MusicTheory
{
    bool offersPolychords (const std::vector<Chord>& progression, const KeyInfo& key)
    {
        // A rest has no root for an upper structure (and its empty name would
        // analyse as whatever degree C is in the key).
        if (! scaleOffers (key, SuggestionTabId::polychord) || progression.empty() || progression.back().isRest())
            return false;

        const auto& last = progression.back();
        const auto numeral = getRomanNumeral (last, key).numeral;

        if (last.qualityId() == ChordQualityId::dom7 && (isSecondaryDominantSeventh (last) || sameText (numeral, "V7") || sameText (last.type, "polychord")))
            return true;

        static const std::vector<juce::String> overMajorKeyChords { "I", "Imaj7", "I6", "IV", "IVmaj7", "ii", "ii7" };
        static const std::vector<juce::String> overOtherKeyChords { "i", "i7", "iv", "iv7" };

        const auto& chords = sameText (key.mode, "major") ? overMajorKeyChords : overOtherKeyChords;
        return std::find (chords.begin(), chords.end(), numeral) != chords.end();
    }

    bool offersDeceptiveResolutions (const std::vector<Chord>& progression, const KeyInfo& key)
    {
        if (! scaleOffers (key, SuggestionTabId::deceptive) || progression.empty() || progression.back().qualityId() != ChordQualityId::dom7)
            return false;

        const auto& last = progression.back();
        if (! sameText (last.type, "tritone_sub") && ! isSecondaryDominantSeventh (last) && getRomanNumeral (last, key).numeral != "V7")
            return false;

        return ! getDeceptiveResolutions (progression, key).empty();
    }

    bool offersTritoneSubstitutes (const std::vector<Chord>& progression, const KeyInfo& key)
    {
        if (! scaleOffers (key, SuggestionTabId::tritone) || progression.empty())
            return false;

        const auto& last = progression.back();
        if (sameText (last.type, "tritone_sub"))
            return true;
        if (last.qualityId() != ChordQualityId::dom7)
            return false;
        if (isSecondaryDominantSeventh (last))
            return true;
        return getRomanNumeral (last, key).numeral == "V7";
    }
}

} // namespace ostinel
