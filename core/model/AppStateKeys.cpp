#include "AppState.h"

#include "ChordTree.h"

#include "core/theory/KeyEstimation.h"

namespace ostinel
{

KeyInfo AppState::getEffectiveKey() const
{
    if (keyOverride.has_value())
        return *keyOverride;
    if (chords.empty())
        return KeyInfo ("C", "major", 0.0);
    return MusicTheory::estimateKey (chords);
}

const KeyChange* AppState::findKeyChange (const juce::String& chordIdText) const
{
    for (auto& change : keyChanges)
        if (change.afterChordId == chordIdText)
            return &change;
    return nullptr;
}

KeyInfo AppState::getKeyAfterChord (int index) const
{
    auto key = getEffectiveKey();
    for (int j = 0; j <= index && j < (int) chords.size(); ++j)
        if (const auto* change = findKeyChange (chordIdText (chords[(size_t) j])))
            key = change->key;
    return key;
}

std::vector<KeyInfo> AppState::keysInForceAtChords() const
{
    // The key in force at chord i is the key after chord i - 1.
    std::vector<KeyInfo> keys;
    keys.reserve (chords.size());

    auto key = getEffectiveKey();
    for (auto& chord : chords)
    {
        keys.push_back (key);
        if (const auto* change = findKeyChange (chordIdText (chord)))
            key = change->key;
    }
    return keys;
}

} // namespace ostinel
