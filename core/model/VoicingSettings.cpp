/*
 * Forces the three numeric voicing options into the values the header allows; keepVoicingInRange
 * applies the static checks to the record's own fields and leaves the switches alone.
 */
#include "VoicingSettings.h"

#include <algorithm>

namespace ostinel
{

int VoicingSettings::bassOctaveInRange (int octaves) noexcept
{
    // 0 is refused although it lies between -1 and 1: 0 and 3 both become 1.
    return (octaves == -1 || octaves == 1 || octaves == 2) ? octaves : 1;
}

int VoicingSettings::lowRootOctaveInRange (int octaves) noexcept
{
    return std::clamp (octaves, 1, 2);
}

int VoicingSettings::holdBarsInRange (int bars) noexcept
{
    return std::clamp (bars, 0, 4);
}

void VoicingSettings::keepVoicingInRange() noexcept
{
    dupBassOct = bassOctaveInRange (dupBassOct);
    lowRootOct = lowRootOctaveInRange (lowRootOct);
    maxHoldBars = holdBarsInRange (maxHoldBars);
}

} // namespace ostinel
