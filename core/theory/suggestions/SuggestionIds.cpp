/*
 * Fills one shared set of ids on first use and hands out a reference to it. Texts that the scale
 * catalogue or the chord qualities already hold are copied from there; only "secondary_dominant"
 * and "dominant" are written as literals. The static's initialiser runs once even when several
 * threads ask first, and the object is const afterwards.
 */
#include "SuggestionIds.h"

#include "core/theory/ChordQualityId.h"
#include "core/theory/ScaleCatalogue.h"

namespace ostinel
{

const SuggestionIds& suggestionIds()
{
    static const SuggestionIds ids = []
    {
        const auto& tabs = MusicTheory::getCatalogueTabIds();           // diatonic … polychord
        const auto& categories = MusicTheory::getCatalogueCategoryIds(); // neapolitan … polychord

        // Returns the catalogue's own string for the id. One the catalogue lacks trips the
        // assertion in debug builds and otherwise becomes a new string with the same characters,
        // so comparisons still succeed, only without shared storage.
        const auto category = [&categories] (const char* id)
        {
            for (const auto& c : categories)
                if (c == id)
                    return c;
            jassertfalse;
            return juce::String (id);
        };

        SuggestionIds made;
        // Tabs are taken by position, so these reads depend on the catalogue's order (0 diatonic,
        // 2 modal, 3 chromatic) and on it holding at least four tabs.
        made.diatonic = tabs[0];
        made.secondaryDominant = "secondary_dominant";
        made.tritoneSub = category ("tritone_sub");
        made.chromatic = tabs[3];
        made.modal = tabs[2];
        made.polychord = category ("polychord");
        made.relatedIi7 = category ("related_ii7");
        made.subRelatedIi7 = category ("sub_related_ii7");

        made.neapolitan = category ("neapolitan");
        made.augmentedSixth = category ("augmented_sixth");
        made.chromaticMediant = category ("chromatic_mediant");
        made.chromaticMediantCurrent = category ("chromatic_mediant_current");
        made.chromaticNeighbor = category ("chromatic_neighbor");
        made.diminishedAscending = category ("diminished_ascending");
        made.diminishedDescending = category ("diminished_descending");
        made.diminishedEmbellishing = category ("diminished_embellishing");
        made.planing = category ("planing");
        made.hybridV7 = category ("hybrid_v7");
        made.hybridIv = category ("hybrid_iv");
        made.secondary = category ("secondary");
        made.deceptiveResolution = category ("deceptive_resolution");
        made.dominant = "dominant";

        // The qualities' own texts: copies share their storage, so comparisons are quick.
        using Q = ChordQualityId;
        made.maj = qualityText (Q::maj);
        made.min = qualityText (Q::min);
        made.seven = qualityText (Q::dom7);
        made.maj7 = qualityText (Q::maj7);
        made.min7 = qualityText (Q::min7);
        made.dim = qualityText (Q::dim);
        made.dim7 = qualityText (Q::dim7);
        made.m7b5 = qualityText (Q::m7b5);
        made.aug = qualityText (Q::aug);
        made.sixth = qualityText (Q::six);
        made.minorSixth = qualityText (Q::min6);
        return made;
    }();
    return ids;
}

} // namespace ostinel
