#pragma once

#include "Chord.h"
#include "KeyInfo.h"

#include <vector>

namespace ostinel
{

// Passes over a detected progression that mark chromatic idioms by looking at each
// chord and the chord after it. Run in this order; a chord marked as a secondary
// dominant is left alone by the later two.
namespace MusicTheory
{
    void labelSecondaryDominants (std::vector<Chord>& progression, const KeyInfo& key);
    void labelAugmentedSixthChords (std::vector<Chord>& progression, const KeyInfo& key);
    void labelNeapolitanChords (std::vector<Chord>& progression, const KeyInfo& key);
}

} // namespace ostinel
