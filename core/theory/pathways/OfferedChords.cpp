#include "OfferedChords.h"

#include "core/theory/ChordQualities.h"
#include "core/theory/Notes.h"
#include "core/theory/ScaleCatalogue.h"
#include "core/theory/TheorySymbols.h"
#include "core/theory/suggestions/SuggestionDriver.h"

#include <map>
#include <unordered_map>

namespace ostinel
{

namespace
{
    // What the pathway engine reads of a quality, computed once per known id:
    // the search asks for thousands of masks and families.
    struct QualityShape
    {
        int relativeMask = 0; // bits of the intervals above a root on C
        juce::String family;
    };

    QualityShape computeQualityShape (const juce::String& quality)
    {
        QualityShape shape;
        bool has3 = false, has4 = false, has6 = false, has8 = false;
        for (int interval : MusicTheory::getChordIntervals (quality, {}))
        {
            const int pitchClass = MusicTheory::wrapPitchClass (interval);
            shape.relativeMask |= 1 << pitchClass;
            has3 = has3 || pitchClass == 3;
            has4 = has4 || pitchClass == 4;
            has6 = has6 || pitchClass == 6;
            has8 = has8 || pitchClass == 8;
        }

        if (has4 && has8)      shape.family = "aug";
        else if (has3 && has6) shape.family = "dim";
        else if (has4)         shape.family = "maj";
        else if (has3)         shape.family = "min";
        return shape;
    }

    struct QualityIdHash
    {
        size_t operator() (const juce::String& id) const noexcept { return (size_t) id.hashCode64(); }
    };

    // The shape of a known quality id, read without copying; null for any other id.
    const QualityShape* findKnownShape (const juce::String& quality)
    {
        using ShapeTable = std::unordered_map<juce::String, QualityShape, QualityIdHash>;
        static const ShapeTable known = [] {
            ShapeTable shapes;
            for (const char* id : ChordQualityId::all)
                shapes.emplace (id, computeQualityShape (id));
            shapes.emplace (juce::String(), computeQualityShape ({}));
            return shapes;
        }();

        const auto found = known.find (quality);
        return found != known.end() ? &found->second : nullptr;
    }

    // Higher score replaces; on a tie the entry found first (earlier tab,
    // earlier suggestion) stays. The entry is made only when it is stored.
    template <typename MakeChord>
    void storeOffered (OfferedChordMap& offered, OfferedChordKey key, double score, const juce::String& tabId,
                       MakeChord&& makeChord)
    {
        auto found = offered.find (key);
        if (found == offered.end())
            offered.emplace_hint (found, key, OfferedChord { makeChord(), tabId });
        else if (score > found->second.chord.score)
            found->second = OfferedChord { makeChord(), tabId };
    }

    bool isCadentialSixFour (const ChordSuggestion& s)
    {
        return s.bass.isEmpty() && ! s.insertBefore && s.root.isNotEmpty() && s.inversion == 2
            && s.numeral.contains ("(6-4)");
    }

    bool isRootPosition (const ChordSuggestion& s)
    {
        return s.bass.isEmpty() && s.inversion == 0 && ! s.insertBefore && s.root.isNotEmpty();
    }

    void addSuggestionsOfTab (OfferedChordMap& offered, std::vector<ChordSuggestion> suggestions,
                              const juce::String& tabId)
    {
        for (auto& suggestion : suggestions)
        {
            if (suggestion.upperRoot.isNotEmpty())
                continue;

            // Stored entries carry no variants.
            const auto variants = std::move (suggestion.variants);
            suggestion.variants.clear();

            const int root = MusicTheory::noteNameToPitchClass (suggestion.root);
            auto asIs = [&] { return suggestion; };

            if (isCadentialSixFour (suggestion))
            {
                storeOffered (offered, { root, chordPitchClassMask (root, suggestion.quality) + cadentialSixFourBit },
                              suggestion.score, tabId, asIs);
            }
            else if (isRootPosition (suggestion))
            {
                storeOffered (offered, { root, chordPitchClassMask (root, suggestion.quality) }, suggestion.score,
                              tabId, asIs);

                // A variant competes with its suggestion's score.
                for (const auto& variant : variants)
                {
                    storeOffered (offered, { root, chordPitchClassMask (root, variant.quality) }, suggestion.score,
                                  tabId, [&] {
                                      ChordSuggestion form = suggestion;
                                      form.quality = variant.quality;
                                      form.display = variant.display;
                                      form.numeral = variant.numeral;
                                      if (! variant.extensions.isEmpty())
                                          form.extensions = variant.extensions;
                                      return form;
                                  });
                }
            }
        }
    }
}

OfferedChordIndex initOfferedChordIndex (const std::vector<Chord>& progression)
{
    OfferedChordIndex index;
    index.progression = &progression;
    return index;
}

juce::String offeredChordKeyText (const std::vector<Chord>& chosenChords, const KeyInfo& key)
{
    juce::String text;
    text.preallocateBytes ((size_t) (16 + 24 * chosenChords.size()));
    text << key.tonic << "|" << key.mode;
    for (const auto& chord : chosenChords)
        text << "|" << chord.root << ":" << chord.quality << ":" << chord.numeral << ":" << chord.type;
    return text;
}

const OfferedChordMap* getOfferedChords (OfferedChordIndex& index, const std::vector<Chord>& chosenChords,
                                         const KeyInfo& key, const std::atomic<bool>* cancel)
{
    auto keyText = offeredChordKeyText (chosenChords, key);

    if (auto found = index.memo.find (keyText); found != index.memo.end())
        return &found->second;

    std::vector<Chord> input;
    if (index.progression != nullptr)
    {
        input.reserve (index.progression->size() + chosenChords.size());
        input = *index.progression;
    }
    input.insert (input.end(), chosenChords.begin(), chosenChords.end());

    OfferedChordMap offered;
    for (const auto& tabId : MusicTheory::getScaleInfo (key.mode).tabs)
    {
        if (tabId == "polychord")
            continue;

        // One run of the suggestion engine is the unit of work a cancel waits for.
        if (isCancelRequested (cancel))
            return nullptr;

        addSuggestionsOfTab (offered, MusicTheory::getSuggestions (input, key, tabId), tabId);
    }

    return &index.memo.emplace (std::move (keyText), std::move (offered)).first->second;
}

void forgetChosenPrefixes (OfferedChordIndex& index)
{
    // A key text with chosen chords has a second "|": "C|major|G:maj:V:diatonic".
    for (auto entry = index.memo.begin(); entry != index.memo.end();)
    {
        if (entry->first.indexOfChar (entry->first.indexOfChar ('|') + 1, '|') >= 0)
            entry = index.memo.erase (entry);
        else
            ++entry;
    }
}

const OfferedChordMap& getOfferedChords (OfferedChordIndex& index, const std::vector<Chord>& chosenChords, const KeyInfo& key)
{
    return *getOfferedChords (index, chosenChords, key, nullptr);
}

int chordPitchClassMask (int rootPitchClass, const juce::String& quality)
{
    const auto* known = findKnownShape (quality);
    const int relative = known != nullptr ? known->relativeMask : computeQualityShape (quality).relativeMask;
    const int shift = MusicTheory::wrapPitchClass (rootPitchClass);
    return ((relative << shift) | (relative >> (12 - shift))) & 0xfff;
}

juce::String triadFamily (const juce::String& quality)
{
    const auto* known = findKnownShape (quality);
    return known != nullptr ? known->family : computeQualityShape (quality).family;
}

juce::String targetSideOfNumeral (const juce::String& numeral)
{
    const int arrowAt = numeral.lastIndexOf (TheorySymbols::arrow);
    return arrowAt < 0 ? numeral : numeral.substring (arrowAt + TheorySymbols::arrow.length());
}

void respellRootForKey (ChordSuggestion& suggestion, const KeyInfo& key)
{
    if (suggestion.root.isEmpty())
        return;

    const auto newKeySide = targetSideOfNumeral (suggestion.numeral);

    // A secondary chord was spelled from its target in the key that offered it.
    if (suggestion.type == "secondary_dominant" && newKeySide.containsChar ('/'))
        return;

    int direction = 0;
    if (newKeySide.startsWith (TheorySymbols::flat) || newKeySide == "N" || newKeySide.contains (TheorySymbols::augmentedSixth))
        direction = -1;
    else if (newKeySide.startsWith (TheorySymbols::sharp))
        direction = +1;
    else
        direction = key.getSignatureDirection();

    if (direction == 0)
        return;

    const auto& names = direction < 0 ? MusicTheory::getFlatNoteNames() : MusicTheory::getSharpNoteNames();
    const auto& name = names[(size_t) MusicTheory::noteNameToPitchClass (suggestion.root)];

    if (name != suggestion.root)
    {
        suggestion.root = name;
        suggestion.display = MusicTheory::buildChordSymbol (suggestion.root, suggestion.quality, suggestion.extensions);
    }
}

} // namespace ostinel
