/*
 * Floods the key material cache with more keys than it keeps, then checks that its size stayed
 * bounded and that results did not change. Suggestions and material for C major are taken before
 * the flood and compared with fresh results after it.
 */
#include <core/theory/ScaleCatalogue.h>
#include <core/theory/suggestions/FunctionCatalogue.h>
#include <core/theory/suggestions/SuggestionDriver.h>
#include <core/theory/suggestions/SuggestionKeyMaterial.h>

#include <gtest/gtest.h>

namespace ostinel
{

TEST (SuggestionKeyMaterial, TheCacheEmptiesWholeAtItsBoundAndWhatItHandedOutStaysWhole)
{
    const KeyInfo first ("C", "major");
    const std::vector<Chord> progression { Chord ("C", "maj"), Chord ("G", "7") };
    const auto before = MusicTheory::getSuggestions (progression, first, "diatonic");
    // Held through the loop and read again afterwards, so it must outlive the cache's own entry
    // for this key.
    const auto held = MusicTheory::getSuggestionKeyMaterial (first);

    // Every spelling of every tonic in every scale: more keys than the cache keeps.
    size_t largest = 0;
    for (const auto& scale : MusicTheory::getScaleCatalogue())
        for (const char* tonic : { "C", "C#", "Db", "D", "D#", "Eb", "E", "Fb", "E#", "F", "F#", "Gb", "G", "G#",
                                   "Ab", "A", "A#", "Bb", "B", "Cb", "B#" })
        {
            MusicTheory::getSuggestionKeyMaterial (KeyInfo (tonic, scale.id));
            // Sampled after each lookup, because the size falls back when the cache empties and a
            // single reading at the end could miss the peak.
            largest = std::max (largest, MusicTheory::getSuggestionKeyMaterialCacheSize());
        }

    EXPECT_LE (largest, 64u);
    // A cache that stored nothing would satisfy the upper bound, so the peak must also reach 48.
    EXPECT_GE (largest, 48u) << "the cache keeps keys until its bound";

    // The material handed out before is intact, and a key asked again gives what it gave.
    const auto catalogue = MusicTheory::getFunctionCatalog (first);
    ASSERT_EQ (held->catalogue.size(), catalogue.size());
    for (size_t i = 0; i < catalogue.size(); ++i)
    {
        EXPECT_EQ (held->catalogue[i].root, catalogue[i].root) << i;
        EXPECT_EQ (held->catalogue[i].numeral, catalogue[i].numeral) << i;
    }

    const auto after = MusicTheory::getSuggestions (progression, first, "diatonic");
    ASSERT_EQ (after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
    {
        EXPECT_EQ (after[i].display, before[i].display) << i;
        EXPECT_DOUBLE_EQ (after[i].score, before[i].score) << i;
    }
}

} // namespace ostinel
