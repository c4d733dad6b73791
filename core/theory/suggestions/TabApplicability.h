#pragma once

#include "core/theory/Chord.h"
#include "core/theory/KeyInfo.h"

#include <vector>

namespace ostinel
{

namespace MusicTheory
{
    // Whether the polychord, deceptive and tritone tabs have anything to offer
    // after the last chord of the progression. Each is false when the key's scale
    // does not offer the tab or the progression is empty.

    // After a tonic, subdominant or supertonic chord of the key, or a dominant seventh.
    bool offersPolychords (const std::vector<Chord>& progression, const KeyInfo& key);

    // After a dominant seventh that expects its resolution (the key's V7, a "V7/"
    // secondary dominant, a tritone substitute) when some other chord can follow it.
    bool offersDeceptiveResolutions (const std::vector<Chord>& progression, const KeyInfo& key);

    // After a dominant seventh (the key's V7 or a "V7/" secondary dominant), or
    // after a tritone substitute of any quality.
    bool offersTritoneSubstitutes (const std::vector<Chord>& progression, const KeyInfo& key);
}

} // namespace ostinel
