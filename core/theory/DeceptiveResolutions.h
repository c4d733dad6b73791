#pragma once

#include <vector>

namespace ostinel
{

// A chord a dominant seventh may turn to instead of its target, measured in
// semitones up from that target. The deceptive tab offers these chords; the
// progression labels accept them as the resolution of a secondary dominant.
struct DeceptiveResolution
{
    int offset;
    const char* quality;
};

namespace MusicTheory
{
    // In the order the deceptive tab offers them; built once, never changed.
    const std::vector<DeceptiveResolution>& getDeceptiveTurnsFromTarget();
}

} // namespace ostinel
