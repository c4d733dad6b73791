#include "OfferedChords.h"

#include "core/theory/ChordQualities.h"
#include "core/theory/Notes.h"
#include "core/theory/ScaleCatalogue.h"
#include "core/theory/TheorySymbols.h"
#include "core/theory/suggestions/SuggestionDriver.h"

#include <map>

namespace ostinel
{

namespace
{
    const juce::String& familyOfMask (int relativeMask)
    {
        static const juce::String aug { "aug" }, dim { "dim" }, maj { "maj" }, min { "min" }, none;
        const bool has3 = (relativeMask >> 3) & 1, has4 = (relativeMask >> 4) & 1;
        const bool has6 = (relativeMask >> 6) & 1, has8 = (relativeMask >> 8) & 1;

        if (has4 && has8) return aug;
        if (has3 && has6) return dim;
        if (has4)         return maj;
        if (has3)         return min;
        return none;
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
    const int relative = MusicTheory::getQualityPitchClassMask (quality);
    const int shift = MusicTheory::wrapPitchClass (rootPitchClass);
    return ((relative << shift) | (relative >> (12 - shift))) & 0xfff;
}

juce::String triadFamily (const juce::String& quality)
{
    return familyOfMask (MusicTheory::getQualityPitchClassMask (quality));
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
