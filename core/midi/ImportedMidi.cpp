/*
 * Answers whether a kept clip can be analysed again, finding the anchor by chord id rather than by
 * its position.
 */
#include "ImportedMidi.h"

#include <algorithm>

namespace ostinel
{

bool ImportedMidi::isAvailable (const std::vector<Chord>& progression) const
{
    if (notes.empty() || settings.ticksPerQuarterNote <= 0)
        return false;

    return std::any_of (progression.begin(), progression.end(),
                        [this] (const Chord& chord) { return chord.id == anchorChordId; });
}

} // namespace ostinel
