#pragma once

#include "core/model/Patterns.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

// What the meter and beat-grouping menus of the detection and pattern dialogs offer,
// and what a menu result means. The menus themselves are in ui/look/DialogOptionMenus.h.
// Any thread.
namespace ostinel
{

// One item of a dialog option menu, in menu order.
struct OptionMenuItem
{
    int id = 0;                     // the menu's result for it; 0 is a dismissed menu
    juce::String text;
    bool ticked = false;
    bool separatorBefore = false;
    bool columnBreakAfter = false;
};

struct OfferedMeter
{
    int numerator = 4;
    int denominator = 4;
};

// The fourteen meters offered, 2/2 first, then the x/4 meters and, in a second column,
// the x/8 meters; the current meter is ticked.
std::vector<OptionMenuItem> meterMenuItems (int currentNumerator, int currentDenominator);

// The meter of a menu result; none for a dismissed menu or an id not in the menu.
std::optional<OfferedMeter> meterForMenuResult (int result);

// The groupings the meter allows, the current one ticked (an unset current grouping
// stands for the meter's default).
std::vector<OptionMenuItem> beatGroupingMenuItems (int numerator, int denominator, const TimeSigGrouping& current);

// The grouping of a menu result for the same meter; none for a dismissed menu or an id
// the meter's choices do not have.
std::optional<TimeSigGrouping> beatGroupingForMenuResult (int numerator, int denominator, int result);

// The group sizes joined by "+" ("3+2+2"); empty for a grouping without groups.
juce::String beatGroupingToText (const TimeSigGrouping& grouping);

} // namespace ostinel
