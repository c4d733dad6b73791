/*
 * Builds and caches what the suggestion engine can work out from a key alone. A request looks up
 * the tonic and mode texts in a locked map; on a miss the key is resolved, its catalogue chords
 * are listed with opening scores and transition weights, the secondary, modal and chromatic
 * candidates are added, and each tab's permissions are recorded. The result is shared as a pointer
 * to const, so holders read it without the lock. The per-entry lists run parallel to the catalogue
 * and must keep its order.
 */
#include "SuggestionKeyMaterial.h"

#include "ModalTab.h"
#include "SecondaryTab.h"
#include "SuggestionTabs.h"

#include "core/theory/Chord.h"
#include "core/theory/IdMatching.h"
#include "core/theory/Notes.h"
#include "core/theory/ScaleCatalogue.h"
#include "core/theory/TheorySymbols.h"

#include <mutex>
#include <utility>

namespace ostinel
{

namespace
{
    // Scales whose catalogue chords start from 0.6 rather than 0.4: their few
    // chords are all characteristic.
    double baseScoreOf (const ResolvedKey& key)
    {
        if (key.churchMode)
            return 0.6;

        return isOneOf (key.mode(), { "phrygian_dominant", "harmonic_major", "double_harmonic_major", "lydian_dominant",
                                      "lydian_augmented", "altered_dominant", "mixolydian_b6", "whole_tone",
                                      "octatonic_hw", "octatonic_wh", "harmonic_minor", "melodic_minor" })
                   ? 0.6 : 0.4;
    }

    juce::String tonicNumeralOf (const ResolvedKey& key)
    {
        if (key.churchMode)
            return key.scale->numerals[0];
        return key.major ? "I" : "i";
    }

    // The tonic chords that open a progression in the colour scales.
    bool isCharacteristicTonic (const juce::String& scaleId, const juce::String& numeral)
    {
        struct Row
        {
            const char* scaleId;
            std::vector<juce::String> numerals;
        };

        // A scale without a row here has no extra opening chords; addCatalogue then goes by the
        // tonic numeral alone.
        static const std::vector<Row> rows {
            { "phrygian_dominant",     { "I", "I7", "iv" } },
            { "harmonic_major",        { "I", "Imaj7" } },
            { "double_harmonic_major", { "I", "Imaj7" } },
            { "lydian_dominant",       { "I", "I7" } },
            { "lydian_augmented",      { "I+", "I+(maj7)" } },
            { "mixolydian_b6",         { "I", "I7" } },
            { "harmonic_minor",        { "i", "i(maj7)" } },
            { "melodic_minor",         { "i", "i6", "i(maj7)" } },
        };

        for (const auto& row : rows)
            if (scaleId == row.scaleId)
                return isOneOf (numeral, row.numerals);
        return false;
    }

    // Scales whose "characteristic_tonic" entries always score 0.9.
    bool favoursCharacteristicTonic (const juce::String& scaleId)
    {
        return isOneOf (scaleId, { "lydian_dominant", "lydian_augmented", "altered_dominant", "mixolydian_b6" });
    }

    // The name of the note a diatonic semitone below the tonic ("E#" in F# major,
    // "C" in Db major); empty when the tonic is no note name.
    juce::String leadingToneNameOf (const juce::String& tonic)
    {
        if (tonic.isEmpty())
            return {};

        const int letterIndex = MusicTheory::letterIndexOf (tonic[0]);
        if (letterIndex < 0)
            return {};

        int tonicPc = MusicTheory::letterSemitones[letterIndex];

        // Accidentals add up, so "Db" becomes 2 - 1 = 1; other characters are passed over.
        for (auto p = tonic.getCharPointer() + 1; ! p.isEmpty(); ++p)
        {
            if (*p == '#')
                ++tonicPc;
            else if (*p == 'b')
                --tonicPc;
        }

        // Six letters up is, modulo seven, the letter just below the tonic, and eleven semitones
        // up is the pitch class just below it. "Db" therefore asks for C with 1 + 11 = 12, and
        // "Cb" for B with -1 + 11 = 10, which is "Bb".
        return MusicTheory::spellPitchClassOnLetter (letterIndex + 6, tonicPc + 11);
    }

    // The inversion alone marks the six-four; it has no slash bass.
    ChordSuggestion sixFourBeforeTheDominant (const ResolvedKey& key)
    {
        ChordSuggestion sixFour;
        sixFour.root = key.tonic();
        sixFour.quality = key.major ? "maj" : "min";
        sixFour.display = MusicTheory::buildChordSymbol (sixFour.root, sixFour.quality, {});
        sixFour.numeral = key.major ? "I(6-4)" : "i(6-4)";
        sixFour.category = "dominant";
        sixFour.type = "diatonic";
        sixFour.score = 0.55;
        sixFour.inKey = true;
        sixFour.inversion = 2;
        return sixFour;
    }

    // Needs material.key resolved. Each entry adds one item to catalogueSuggestions, openingScores
    // and alwaysCharacteristic, so an index means the same chord in all of them.
    void addCatalogue (SuggestionKeyMaterial& material)
    {
        const auto& key = material.key;
        material.catalogue = MusicTheory::getFunctionCatalog (key.key);
        material.baseScore = baseScoreOf (key);
        material.tonicNumeral = tonicNumeralOf (key);
        material.transitions = &MusicTheory::getTransitionTable (key.scale->transitionTableId);

        static const juce::String polychordType { "polychord" }, diatonicType { "diatonic" };
        const bool characteristicTonics = favoursCharacteristicTonic (key.mode());

        for (const auto& entry : material.catalogue)
        {
            material.anyUpperRoot = material.anyUpperRoot || entry.upperRoot.isNotEmpty();
            // The score stays 0.0 because it depends on the progression; an upper root alone
            // decides whether the entry is typed as a polychord.
            material.catalogueSuggestions.push_back (MusicTheory::makeSuggestion (
                entry.root, entry.quality, entry.numeral, entry.function,
                entry.upperRoot.isNotEmpty() ? polychordType : diatonicType, 0.0, entry.inKey,
                entry.extensions, entry.variants, entry.upperRoot, entry.upperQuality, entry.bass));

            const bool opensProgression = entry.numeral == material.tonicNumeral
                                       || isCharacteristicTonic (key.mode(), entry.numeral);
            // In "lydian_dominant", "I7" gets 0.9 through the characteristic list even where the
            // tonic numeral is "I".
            material.openingScores.push_back (opensProgression ? 0.9 : 0.55);
            material.alwaysCharacteristic.push_back (characteristicTonics && entry.function == "characteristic_tonic");
        }

        // Looks up every catalogue numeral in every transition row once, so a request only has to
        // find its row. The key is the row's address, so the table has to outlive the material,
        // and callers must pass a pointer into that same table. Each list has one slot per entry,
        // filled or not, which keeps its positions matched to the catalogue.
        for (const auto& [numeral, row] : *material.transitions)
        {
            std::vector<std::optional<double>> weights;
            weights.reserve (material.catalogue.size());
            for (const auto& entry : material.catalogue)
                weights.push_back (findTransitionWeight (row, entry.numeral));
            material.weightsAfterRow.emplace (&row, std::move (weights));
        }

        // Appended after the loops because the six-four has no catalogue entry: it is one item
        // beyond the per-entry lists, with no opening score or weight at its index.
        if (key.major || key.minorFamily)
            material.catalogueSuggestions.push_back (sixFourBeforeTheDominant (key));
    }

    void addTabPermissions (SuggestionKeyMaterial& material)
    {
        const auto& scale = *material.key.scale;
        const auto& tabs = MusicTheory::getSuggestionTabs();

        for (const auto& tab : tabs)
        {
            const auto index = (size_t) tab.index;
            material.offersTab[index] = scale.scaleAllowsTab (tab.id);

            // A category is kept where the table puts it in this tab and the scale has it switched
            // on. The list is filled even if the scale does not offer the tab, so offersTab has to
            // be consulted as well.
            for (const auto& row : MusicTheory::getCategoryTabTable())
                if (row.tab == tab.tabId() && scale.isCategoryEnabled (row.categoryId))
                    material.categoriesKept[index].push_back (row.categoryId);
        }
    }

    std::shared_ptr<const SuggestionKeyMaterial> makeMaterial (const KeyInfo& keyInfo)
    {
        auto material = std::make_shared<SuggestionKeyMaterial>();
        // Resolved first, because addCatalogue, addTabPermissions and the neighbour numerals below
        // all read it.
        material->key = MusicTheory::resolveKey (keyInfo);

        addCatalogue (*material);
        material->secondary = MusicTheory::getSecondarySuggestions (keyInfo);
        material->modal = getModalKeyChords (keyInfo);
        material->chromatic = getChromaticKeyChords (keyInfo);
        addTabPermissions (*material);
        material->leadingToneName = leadingToneNameOf (keyInfo.tonic);

        // A degree's mark ("vii°") belongs to its own triad, not to these dominant and minor sevenths.
        for (size_t degree = 0; degree < 12; ++degree)
        {
            // "vii°" loses its mark and becomes "VII7" for the dominant and "vii7" for the minor
            // seventh.
            const auto numeral = material->key.scale->numerals[degree].removeCharacters (TheorySymbols::diminished + TheorySymbols::halfDiminished);
            material->neighbourNumerals[degree] = { AsciiCase::toUpper (numeral) + "7", AsciiCase::toLower (numeral) + "7" };
        }
        return material;
    }

    // Keyed by the key's texts as given: spellings differ between "C#" and "Db".
    using MaterialCache = std::map<std::pair<juce::String, juce::String>, std::shared_ptr<const SuggestionKeyMaterial>>;
    constexpr size_t materialCacheLimit = 64;

    // A function-local static is constructed on first use, so the mutex is ready even for a caller
    // that runs during static initialisation.
    std::mutex& cacheLock()
    {
        static std::mutex lock;
        return lock;
    }

    // Callers must hold cacheLock() for as long as they use the returned map.
    MaterialCache& cache()
    {
        static MaterialCache keys;
        return keys;
    }
}

// Matches the address, not the contents, so null or a row of another table gives null. The
// returned pointer leads into this object and is valid only while the material is alive.
const std::vector<std::optional<double>>* SuggestionKeyMaterial::weightsAfter (const TransitionRow* row) const
{
    const auto found = weightsAfterRow.find (row);
    return found != weightsAfterRow.end() ? &found->second : nullptr;
}

namespace MusicTheory
{
    std::shared_ptr<const SuggestionKeyMaterial> getSuggestionKeyMaterial (const KeyInfo& key)
    {
        auto cacheKey = std::make_pair (key.tonic, key.mode);
        {
            const std::lock_guard<std::mutex> guard (cacheLock());
            if (const auto found = cache().find (cacheKey); found != cache().end())
                return found->second;
        }

        // Made without the lock, so a thread asking for a known key never waits
        // for one making another; two threads making the same key keep the first.
        auto made = makeMaterial (key);

        const std::lock_guard<std::mutex> guard (cacheLock());
        // Clearing before the insert keeps the map at 64 entries or fewer, and drops only the
        // cache's own references.
        if (cache().size() >= materialCacheLimit)
            cache().clear();
        // The shared pointer is copied into the return value before guard is released, so a clear
        // by another thread cannot get in between.
        return cache().emplace (std::move (cacheKey), std::move (made)).first->second;
    }

    size_t getSuggestionKeyMaterialCacheSize()
    {
        const std::lock_guard<std::mutex> guard (cacheLock());
        return cache().size();
    }
}

} // namespace ostinel
