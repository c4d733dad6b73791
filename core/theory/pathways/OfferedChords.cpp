#include "OfferedChords.h"

#include "core/theory/ChordQualities.h"
#include "core/theory/Notes.h"
#include "core/theory/ScaleCatalogue.h"
#include "core/theory/TheorySymbols.h"
#include "core/theory/suggestions/SuggestionDriver.h"
#include "core/theory/suggestions/SuggestionKeyMaterial.h"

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

            // The suggestion is no longer needed once its own entry is stored and
            // it has no variants to make forms from.
            const bool lastUse = variants.empty();
            auto asIs = [&] { return lastUse ? std::move (suggestion) : suggestion; };

            if (isCadentialSixFour (suggestion))
            {
                storeOffered (offered, { root, chordPitchClassMask (root, suggestion.quality) + cadentialSixFourBit },
                              suggestion.score, tabId, asIs);
            }
            else if (isRootPosition (suggestion))
            {
                const auto score = suggestion.score;
                storeOffered (offered, { root, chordPitchClassMask (root, suggestion.quality) }, score, tabId, asIs);

                // A variant competes with its suggestion's score.
                for (const auto& variant : variants)
                {
                    storeOffered (offered, { root, chordPitchClassMask (root, variant.quality) }, score,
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

    // What the suggestion engine reads of the chord it follows, written out: the
    // offers after two chords with the same text are the same.
    void appendFollowedChord (juce::String& text, const Chord& chord)
    {
        text << "|" << chord.root << ":" << chord.quality << ":" << chord.numeral << ":" << chord.type << ":"
             << chord.inversion << ":" << chord.bass << ":" << chord.upperRoot << ":" << chord.upperQuality << ":"
             << chord.extensions.joinIntoString (",");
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
        return found->second.get();

    // The engine reads only whether there is a chord before and which it is: the
    // last chosen one, else the progression's last.
    std::vector<Chord> followed;
    if (! chosenChords.empty())
        followed.push_back (chosenChords.back());
    else if (index.progression != nullptr && ! index.progression->empty())
        followed.push_back (index.progression->back());

    juce::String followedText;
    followedText << key.tonic << "|" << key.mode;
    if (! chosenChords.empty())
        appendFollowedChord (followedText, chosenChords.back());

    if (auto shared = index.byLastChord.find (followedText); shared != index.byLastChord.end())
        return index.memo.emplace (std::move (keyText), shared->second.offers).first->second.get();

    const auto material = MusicTheory::getSuggestionKeyMaterial (key);
    auto offered = std::make_shared<OfferedChordMap>();
    for (const auto& tabId : material->key.scale->tabs)
    {
        if (tabId == "polychord")
            continue;

        // One run of the suggestion engine is the unit of work a cancel waits for.
        if (isCancelRequested (cancel))
            return nullptr;

        addSuggestionsOfTab (*offered, MusicTheory::getSuggestions (followed, *material, tabId), tabId);
    }

    std::shared_ptr<const OfferedChordMap> made = std::move (offered);
    index.byLastChord.emplace (std::move (followedText), OfferedChordIndex::SharedOffers { made, chosenChords.size() == 1 });
    return index.memo.emplace (std::move (keyText), std::move (made)).first->second.get();
}

void forgetChosenPrefixes (OfferedChordIndex& index)
{
    // A key text with chosen chords has a second "|": "C|major|G:maj:V:diatonic".
    const auto followsChosenChords = [] (const juce::String& text)
    {
        return text.indexOfChar (text.indexOfChar ('|') + 1, '|') >= 0;
    };

    for (auto entry = index.memo.begin(); entry != index.memo.end();)
    {
        if (followsChosenChords (entry->first))
            entry = index.memo.erase (entry);
        else
            ++entry;
    }

    for (auto entry = index.byLastChord.begin(); entry != index.byLastChord.end();)
    {
        if (entry->second.afterPivot)
            entry = index.byLastChord.erase (entry);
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
