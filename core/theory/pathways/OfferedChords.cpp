/*
 * Turns the suggestion engine's output into maps from root and pitch content to the best-scored
 * offer, and supplies the chord arithmetic and spelling helpers that go with them. A lookup goes
 * from the full prefix to the last chord and only then to the engine, one run per tab, and its
 * result is stored for both shorter ways. Those stores live in the caller's index, so
 * limitOffersTo has to come before the first lookup in its key: maps already made are not filtered
 * afterwards.
 */
#include "OfferedChords.h"
#include "PivotGroups.h"

#include "core/theory/ChordQualities.h"
#include "core/theory/DiatonicTables.h"
#include "core/theory/Notes.h"
#include "core/theory/RomanNumerals.h"
#include "core/theory/ScaleCatalogue.h"
#include "core/theory/TheorySymbols.h"
#include "core/theory/suggestions/SuggestionDriver.h"
#include "core/theory/suggestions/SuggestionKeyMaterial.h"

#include <algorithm>
#include <map>
#include <string>

namespace ostinel
{

namespace
{
    // Bits count semitones above the root: 3 and 4 are the thirds, 6 the diminished and 8 the
    // augmented fifth. The result refers to static strings, so a caller may hold it without a
    // copy.
    const juce::String& familyOfMask (int relativeMask)
    {
        static const juce::String aug { "aug" }, dim { "dim" }, maj { "maj" }, min { "min" }, none;
        const bool has3 = (relativeMask >> 3) & 1, has4 = (relativeMask >> 4) & 1;
        const bool has6 = (relativeMask >> 6) & 1, has8 = (relativeMask >> 8) & 1;

        // The altered fifths have to be tested before the bare thirds: intervals 0, 4, 8 would
        // otherwise read as maj and 0, 3, 6 as min. A chord with both thirds and no altered fifth
        // counts as maj.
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
        // makeChord runs at most once, and not at all when the new offer loses. Callers rely on
        // this, because their makeChord may move the suggestion away.
        auto found = offered.find (key);
        if (found == offered.end())
            offered.emplace_hint (found, key, OfferedChord { makeChord(), tabId });
        else if (score > found->second.chord.score)
            found->second = OfferedChord { makeChord(), tabId };
    }

    bool isCadentialSixFour (const ChordSuggestion& s)
    {
        // The numeral text separates the cadential chord from any other second inversion; those
        // match neither this test nor isRootPosition and are not stored.
        return s.bass.isEmpty() && ! s.insertBefore && s.root.isNotEmpty() && s.inversion == 2
            && s.numeral.contains ("(6-4)");
    }

    bool isRootPosition (const ChordSuggestion& s)
    {
        return s.bass.isEmpty() && s.inversion == 0 && ! s.insertBefore && s.root.isNotEmpty();
    }

    void addSuggestionsOfTab (OfferedChordMap& offered, std::vector<ChordSuggestion> suggestions,
                              const juce::String& tabId, const OfferedChordKeySet* askedFor)
    {
        // A null set means no limit, so every offer is kept.
        const auto isAsked = [askedFor] (const OfferedChordKey& key)
        {
            return askedFor == nullptr || askedFor->contains (key);
        };

        for (auto& suggestion : suggestions)
        {
            // The key is built from one root and one quality, so the notes of an upper chord would
            // be missing from it.
            if (suggestion.upperRoot.isNotEmpty())
                continue;

            // Stored entries carry no variants.
            const auto variants = std::move (suggestion.variants);
            // The variant forms below are copies of the suggestion, so its own list has to be
            // empty before the first copy is made.
            suggestion.variants.clear();

            const int root = MusicTheory::noteNameToPitchClass (suggestion.root);

            // The suggestion is no longer needed once its own entry is stored and
            // it has no variants to make forms from.
            const bool lastUse = variants.empty();
            auto asIs = [&] { return lastUse ? std::move (suggestion) : suggestion; };

            if (isCadentialSixFour (suggestion))
            {
                // The mask fills bits 0 to 11, so adding bit 12 cannot carry. On root C the major
                // triad has mask 1 + 16 + 128 = 145 and the key becomes (0, 4241), apart from (0,
                // 145) in root position.
                const OfferedChordKey key { root, chordPitchClassMask (root, suggestion.quality) + cadentialSixFourBit };
                if (isAsked (key))
                    storeOffered (offered, key, suggestion.score, tabId, asIs);
            }
            else if (isRootPosition (suggestion))
            {
                const auto score = suggestion.score;
                const OfferedChordKey key { root, chordPitchClassMask (root, suggestion.quality) };
                if (isAsked (key))
                    storeOffered (offered, key, score, tabId, asIs);

                // A variant competes with its suggestion's score.
                for (const auto& variant : variants)
                {
                    // The root is shared and the mask differs: on G a plain triad is (7, 2180),
                    // while a form with quality "7" adds F, bit 5, and becomes (7, 2212).
                    const OfferedChordKey variantKey { root, chordPitchClassMask (root, variant.quality) };
                    if (! isAsked (variantKey))
                        continue;

                    storeOffered (offered, variantKey, score, tabId, [&] {
                                      ChordSuggestion form = suggestion;
                                      form.quality = variant.quality;
                                      form.display = variant.display;
                                      form.numeral = variant.numeral;
                                      // A variant without extensions of its own keeps those copied
                                      // from the suggestion.
                                      if (! variant.extensions.isEmpty())
                                          form.extensions = variant.extensions;
                                      return form;
                                  });
                }
            }
        }
    }

    void append (std::string& text, const juce::String& part)
    {
        // The byte count leaves out the terminator. A null byte inside the text would end the
        // comparison in ByteOrder early and make different keys look equal.
        text.append (part.toRawUTF8(), part.getNumBytesAsUTF8());
    }

    // The memo's key text, written into a buffer that a lookup reuses.
    void writeKeyText (std::string& text, const std::vector<Chord>& chosenChords, const KeyInfo& key)
    {
        text.clear();
        append (text, key.tonic);
        text += '|';
        append (text, key.mode);
        for (const auto& chord : chosenChords)
        {
            text += '|';
            append (text, chord.root);
            text += ':';
            append (text, chord.quality);
            text += ':';
            append (text, chord.numeral);
            text += ':';
            append (text, chord.type);
        }
    }

    // The key and what the suggestion engine reads of the chord it follows: the
    // offers after two chords with the same text are the same.
    void writeFollowedText (std::string& text, const Chord* followed, const KeyInfo& key)
    {
        // The key comes first and stands alone when nothing is followed, which gives the same text
        // as the one limitOffersTo files its sets under.
        writeKeyText (text, {}, key);
        if (followed == nullptr)
            return;

        for (const auto* part : { &followed->root, &followed->quality, &followed->numeral, &followed->type })
        {
            text += '|';
            append (text, *part);
        }
        text += '|';
        text += std::to_string (followed->inversion);
        for (const auto* part : { &followed->bass, &followed->upperRoot, &followed->upperQuality })
        {
            text += '|';
            append (text, *part);
        }
        for (const auto& extension : followed->extensions)
        {
            text += ',';
            append (text, extension);
        }
    }
}

OfferedChordIndex initOfferedChordIndex (const std::vector<Chord>& progression)
{
    OfferedChordIndex index;
    // Only the address is kept, so the progression must outlive the index, and a change to it
    // would not reach maps already made.
    index.progression = &progression;
    return index;
}

juce::String offeredChordKeyText (const std::vector<Chord>& chosenChords, const KeyInfo& key)
{
    std::string text;
    writeKeyText (text, chosenChords, key);
    return juce::String::fromUTF8 (text.c_str(), (int) text.size());
}

// Null comes back only after a cancel. A miss in both stores runs the engine and files the new map
// under the full prefix and under the last chord.
const OfferedChordMap* getOfferedChords (OfferedChordIndex& index, const std::vector<Chord>& chosenChords,
                                         const KeyInfo& key, const std::atomic<bool>* cancel)
{
    // A search asks thousands of times; the texts are written into buffers of
    // the thread and a juce::String is made only for what the memo keeps.
    thread_local std::string keyText, followedText;
    // keyText must stay as written here until keepInMemo turns it into the memo's key;
    // followedText is rewritten along the way.
    writeKeyText (keyText, chosenChords, key);

    if (auto found = index.memo.find (keyText); found != index.memo.end())
        return found->second.get();

    // The raw pointer is valid while the memo or byLastChord still holds the shared map, so a
    // caller should not keep one for a chosen prefix across forgetChosenPrefixes.
    const auto keepInMemo = [&index] (std::shared_ptr<const OfferedChordMap> offers)
    {
        return index.memo.emplace (juce::String::fromUTF8 (keyText.c_str(), (int) keyText.size()), std::move (offers))
                   .first->second.get();
    };

    // The engine reads only whether there is a chord before and which it is: the
    // last chosen one, else the progression's last.
    std::vector<Chord> followed;
    if (! chosenChords.empty())
        followed.push_back (chosenChords.back());
    else if (index.progression != nullptr && ! index.progression->empty())
        followed.push_back (index.progression->back());

    // Null stands for "nothing chosen", even if followed holds the progression's last chord. That
    // chord is the same for the whole index, so the key alone identifies the case.
    writeFollowedText (followedText, chosenChords.empty() ? nullptr : &chosenChords.back(), key);

    // Two prefixes such as Dm, G and Em, G meet here if their G has the same fields: the second
    // gets its own memo entry pointing to the first one's map.
    if (auto shared = index.byLastChord.find (followedText); shared != index.byLastChord.end())
        return keepInMemo (shared->second.offers);

    // The buffer is borrowed for the bare key, under which the limits are filed, and then has to
    // be written again because the new map is stored under the full text.
    writeKeyText (followedText, {}, key);
    const auto asked = index.askedFor.find (followedText);
    const auto* askedFor = asked != index.askedFor.end() ? &asked->second : nullptr;
    writeFollowedText (followedText, chosenChords.empty() ? nullptr : &chosenChords.back(), key);

    const auto material = MusicTheory::getSuggestionKeyMaterial (key);
    // Filled outside the index, so a cancel between two tabs leaves no partial map behind for a
    // later lookup to find.
    auto offered = std::make_shared<OfferedChordMap>();
    // The order of the scale's tabs matters: on equal scores the offer of the earlier tab stays.
    for (const auto& tabId : material->key.scale->tabs)
    {
        const auto tab = suggestionTabOrDiatonic (tabId);
        if (tab == SuggestionTabId::polychord)
            continue;

        // One run of the suggestion engine is the unit of work a cancel waits for.
        if (isCancelRequested (cancel))
            return nullptr;

        addSuggestionsOfTab (*offered, MusicTheory::getSuggestions (followed, *material, tab), tabId, askedFor);
    }

    std::shared_ptr<const OfferedChordMap> made = std::move (offered);
    // The flag describes the prefix that made the map. Later prefixes that end in the same chord
    // share the map without changing the flag.
    index.byLastChord.emplace (juce::String::fromUTF8 (followedText.c_str(), (int) followedText.size()),
                               OfferedChordIndex::SharedOffers { made, chosenChords.size() == 1 });
    return keepInMemo (std::move (made));
}

bool OfferedChordKeySet::inRange (const OfferedChordKey& key) noexcept
{
    // A root has 8192 possible keys: 12 mask bits and the six-four bit.
    return key.first >= 0 && key.first < 12 && key.second >= 0 && key.second < keysPerRoot;
}

size_t OfferedChordKeySet::indexOf (const OfferedChordKey& key) noexcept
{
    // Expects a key in range. (7, 2180) gives 7 * 8192 + 2180 = 59524, which is bit 4 of word 930
    // out of 1536.
    return (size_t) (key.first * keysPerRoot + key.second);
}

void OfferedChordKeySet::add (const OfferedChordKey& key)
{
    // A key out of range needs no bit, since contains answers true for it anyway.
    if (inRange (key))
        bits[indexOf (key) / 64] |= std::uint64_t { 1 } << (indexOf (key) % 64);
}

bool OfferedChordKeySet::contains (const OfferedChordKey& key) const
{
    // Answering true out of range means an odd key leads to an offer kept too many, not to one
    // lost.
    return ! inRange (key) || ((bits[indexOf (key) / 64] >> (indexOf (key) % 64)) & 1) != 0;
}

void limitOffersTo (OfferedChordIndex& index, const KeyInfo& key, OfferedChordKeySet keys)
{
    std::string text;
    writeKeyText (text, {}, key);
    // A second call for the same key replaces the earlier set instead of adding to it.
    index.askedFor[juce::String::fromUTF8 (text.c_str(), (int) text.size())] = std::move (keys);
}

void forgetChosenPrefixes (OfferedChordIndex& index)
{
    // A key text with chosen chords has a second "|": "C|major|G:maj:V:diatonic".
    const auto followsChosenChords = [] (const juce::String& text)
    {
        // "C|major" has its only bar at 1, so the search from 2 finds nothing and the entry stays.
        return text.indexOfChar (text.indexOfChar ('|') + 1, '|') >= 0;
    };

    for (auto entry = index.memo.begin(); entry != index.memo.end();)
    {
        // erase returns the next entry, so the loop steps forward by itself only when it keeps
        // one.
        if (followsChosenChords (entry->first))
            entry = index.memo.erase (entry);
        else
            ++entry;
    }

    for (auto entry = index.byLastChord.begin(); entry != index.byLastChord.end();)
    {
        // A map that stays here lets a later prefix ending in the same chord refill the memo
        // without running the engine.
        if (entry->second.afterPivot)
            entry = index.byLastChord.erase (entry);
        else
            ++entry;
    }
}

const OfferedChordMap& getOfferedChords (OfferedChordIndex& index, const std::vector<Chord>& chosenChords, const KeyInfo& key)
{
    // Without a flag the lookup cannot be cancelled, so the pointer is not null.
    return *getOfferedChords (index, chosenChords, key, nullptr);
}

int chordPitchClassMask (int rootPitchClass, const juce::String& quality)
{
    const int relative = MusicTheory::getQualityPitchClassMask (quality);
    const int shift = MusicTheory::wrapPitchClass (rootPitchClass);
    // Rotates the 12 bits by the root; what leaves at the top returns at the bottom. For G major,
    // 145 << 7 supplies bits 7 and 11, and 145 >> 5 supplies bit 2 for the D that wrapped: 2180.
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

    // Only the part after the last arrow counts, since the part before it names the chord in the
    // old key.
    const auto newKeySide = targetSideOfNumeral (suggestion.numeral);

    // A secondary chord was spelled from its target in the key that offered it.
    if (suggestion.type == "secondary_dominant" && newKeySide.containsChar ('/'))
        return;

    // A sign in the numeral outranks the signature, so a flat degree is spelled with flats even in
    // a sharp key.
    int direction = 0;
    if (newKeySide.startsWith (TheorySymbols::flat) || newKeySide == "N" || newKeySide.contains (TheorySymbols::augmentedSixth))
        direction = -1;
    else if (newKeySide.startsWith (TheorySymbols::sharp))
        direction = +1;
    else
        direction = key.getSignatureDirection();

    const int pitchClass = MusicTheory::noteNameToPitchClass (suggestion.root);
    const int degree = degreeOfNumeralSide (newKeySide);
    // With neither a degree nor a sign there is nothing to choose a name by. A degree alone is
    // enough, even with direction 0.
    if (degree < 0 && direction == 0)
        return;

    const auto name = degree >= 0 ? MusicTheory::spellRootOnDegree (key.tonic, degree, pitchClass, direction)
                                  : MusicTheory::noteNameForSign (pitchClass, direction);

    // The symbol is rebuilt together with the root so that they agree. The pitch class does not
    // change, so the offer still fits the key it was found under.
    if (name != suggestion.root)
    {
        suggestion.root = name;
        suggestion.display = MusicTheory::buildChordSymbol (suggestion.root, suggestion.quality, suggestion.extensions);
    }
}

} // namespace ostinel
