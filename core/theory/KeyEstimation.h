#pragma once

#include "Chord.h"
#include "KeyInfo.h"

#include <vector>

namespace ostinel
{

namespace MusicTheory
{
    // Best of the 24 major and natural-minor keys for a progression, by chord roots
    // and triad qualities, with extra weight on the first chord. Never fails: an
    // empty progression gives C major with confidence 0.
    KeyInfo estimateKey (const std::vector<Chord>& progression);
}

} // namespace ostinel
