#pragma once

#include "core/theory/Chord.h"
#include "core/theory/ChordSuggestion.h"
#include "core/theory/KeyInfo.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ostinel
{

// Bit 12 of an offered-chord key: the chord is the cadential 6-4, which never
// matches a root-position chord of the same notes.
constexpr int cadentialSixFourBit = 4096;

// A chord the suggestion engine would offer, and the tab that offered it.
struct OfferedChord
{
    ChordSuggestion chord; // variants emptied
    juce::String tabId;
};

// True once a search's cancel flag (may be null) has been set.
inline bool isCancelRequested (const std::atomic<bool>* cancel)
{
    return cancel != nullptr && cancel->load();
}

// (root pitch class, pitch-class mask [+ cadentialSixFourBit]).
using OfferedChordKey = std::pair<int, int>;
using OfferedChordMap = std::map<OfferedChordKey, OfferedChord>;

// A set of offered-chord keys, one bit per key: a search adds a key for every
// step of its routes, thousands with many repeats. A key outside the range of
// pitch classes and masks counts as held.
class OfferedChordKeySet
{
public:
    void add (const OfferedChordKey& key);
    bool contains (const OfferedChordKey& key) const;

private:
    static constexpr int keysPerRoot = 2 * cadentialSixFourBit;
    static bool inRange (const OfferedChordKey& key) noexcept;
    static size_t indexOf (const OfferedChordKey& key) noexcept;

    std::vector<std::uint64_t> bits = std::vector<std::uint64_t> (12 * keysPerRoot / 64);
};

// The memo of one pathway search: offered chords per (key, chosen chords so
// far). The suggestion engine reads only the chord it follows, so every prefix
// that ends in the same chord (the many routes that share a pivot, and the
// supertonic and dominant steps that routes of every pivot share) shares one
// map, made by one run of the engine. It belongs to one search on one thread
// and is not locked.
// Orders texts by their UTF-8 bytes (the order of their characters) and finds a
// juce::String key by a std::string or a C string, so a lookup need not make one.
struct ByteOrder
{
    using is_transparent = void;

    static const char* bytesOf (const juce::String& text) noexcept { return text.toRawUTF8(); }
    static const char* bytesOf (const std::string& text) noexcept  { return text.c_str(); }
    static const char* bytesOf (const char* text) noexcept         { return text; }

    template <typename A, typename B>
    bool operator() (const A& a, const B& b) const noexcept { return std::strcmp (bytesOf (a), bytesOf (b)) < 0; }
};

struct OfferedChordIndex
{
    const std::vector<Chord>* progression = nullptr; // not owned; outlives the search
    std::map<juce::String, std::shared_ptr<const OfferedChordMap>, ByteOrder> memo; // by key and chosen chords

    // By key and the chord followed. The map after a pivot chord itself serves
    // that pivot's routes only and is dropped with its prefixes; those after the
    // chords that routes of every pivot play (the dominant, the supertonic, the
    // new tonic) stay for the whole search.
    struct SharedOffers
    {
        std::shared_ptr<const OfferedChordMap> offers;
        bool afterPivot = false; // made for a single chosen chord
    };
    std::map<juce::String, SharedOffers, ByteOrder> byLastChord;

    // Per key text ("<tonic>|<scale id>"), the only offers a search will look up
    // there: the maps of that key keep just those. A key without an entry keeps
    // every offer.
    std::map<juce::String, OfferedChordKeySet, ByteOrder> askedFor;
};

OfferedChordIndex initOfferedChordIndex (const std::vector<Chord>& progression);

// The chords the suggestion engine offers in the key after the bound
// progression and the chosen chords, by pitch content. The reference stays
// valid as long as the index lives.
const OfferedChordMap& getOfferedChords (OfferedChordIndex& index, const std::vector<Chord>& chosenChords, const KeyInfo& key);

// As above, but gives up between two runs of the suggestion engine once the
// flag is set: then returns null and remembers nothing for this prefix.
const OfferedChordMap* getOfferedChords (OfferedChordIndex& index, const std::vector<Chord>& chosenChords,
                                         const KeyInfo& key, const std::atomic<bool>* cancel);

// Tells the index which offers a search will ever look up in a key, so the maps
// of that key keep only those: a search of a few hundred routes asks for a few
// dozen of the hundreds of chords the engine offers.
void limitOffersTo (OfferedChordIndex& index, const KeyInfo& key, OfferedChordKeySet keys);

// Drops the offers that follow chosen chords from the memo, keeping those with
// nothing chosen. The search calls it when it moves on to the next pivot chord,
// whose routes share no prefix with the last one's; the maps of the chords that
// pivot's routes ended in go with them, those of the chords every route plays
// stay, so the work of freeing the index when a cancelled search returns stays small.
void forgetChosenPrefixes (OfferedChordIndex& index);

// The memo's key text: "<tonic>|<scale id>" then "|<root>:<quality>:<numeral>:<type>"
// per chosen chord.
juce::String offeredChordKeyText (const std::vector<Chord>& chosenChords, const KeyInfo& key);

// Pitch classes of a chord as bits 0..11 (C = bit 0); an unknown quality reads
// as the major triad.
int chordPitchClassMask (int rootPitchClass, const juce::String& quality);

// "aug", "dim", "maj", "min" or empty ("sus4", "sus2"): the triad a quality is
// built on, by which the pathway engine compares chords.
juce::String triadFamily (const juce::String& quality);

// Spells a suggestion's root for the key it is played in: on the letter the
// new-key side of its numeral names there (degreeOfNumeralSide). A side that
// names no degree leaves it to the sign (a flat: flats; a sharp: sharps), then to
// the key's signature; it is left alone when neither decides. A secondary chord
// ("V7/x", "vii°7/x") keeps the name its target gave it.
void respellRootForKey (ChordSuggestion& suggestion, const KeyInfo& key);

// The text after the last " → " of a numeral, the whole numeral without one.
juce::String targetSideOfNumeral (const juce::String& numeral);

} // namespace ostinel
