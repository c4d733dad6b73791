#pragma once

#include "ui/look/logic/DialogOptionMenus.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The meter and beat-grouping menus that the detection and pattern dialogs open from
// their fields. Both are shown asynchronously beside area (in target's coordinates) with
// target's look-and-feel, and call onPick only for a chosen item, on the message thread.
// They keep no state; the item lists are in ui/look/logic/DialogOptionMenus.h.
namespace ostinel
{

void showMeterMenu (juce::Component& target, juce::Rectangle<int> area,
                    int currentNumerator, int currentDenominator,
                    std::function<void (int numerator, int denominator)> onPick);

void showBeatGroupingMenu (juce::Component& target, juce::Rectangle<int> area,
                           int numerator, int denominator, const TimeSigGrouping& current,
                           std::function<void (TimeSigGrouping)> onPick);

// The menus of a dialog's meter and grouping chips. A chosen meter replaces numerator and
// denominator and puts grouping back to the meter's default; a chosen grouping replaces
// grouping. The three are members of dialog, which repaints after a choice; nothing is
// touched once dialog is gone.
void showMeterChipMenu (juce::Component& dialog, juce::Rectangle<int> area,
                        int& numerator, int& denominator, TimeSigGrouping& grouping);
void showGroupingChipMenu (juce::Component& dialog, juce::Rectangle<int> area,
                           int numerator, int denominator, TimeSigGrouping& grouping);

// The popup menu of those items, as the two functions show it.
juce::PopupMenu makeOptionMenu (const std::vector<OptionMenuItem>& items);

// Shows a dialog field's menu as those two do: beside area, in target's theme.
void showMenuBeside (juce::PopupMenu& menu, juce::Component& target, juce::Rectangle<int> area,
                     std::function<void (int)> onResult);

} // namespace ostinel
