/*
 * Builds popup menus from item lists and shows them without blocking. The chip functions build on
 * the meter and grouping functions, which build on makeOptionMenu and showMenuBeside. A result
 * travels back the other way: the item id is decoded to a meter or grouping, and a chip function
 * then writes that into the dialog's members.
 */
#include "DialogOptionMenus.h"

#include "ui/look/logic/DialogOptionMenus.h"

namespace ostinel
{

juce::PopupMenu makeOptionMenu (const std::vector<OptionMenuItem>& items)
{
    juce::PopupMenu menu;
    for (const auto& item : items)
    {
        // The separator goes in before its item and the column break after it, so an item carrying
        // both flags keeps its place between them.
        if (item.separatorBefore)
            menu.addSeparator();

        menu.addItem (item.id, item.text, true, item.ticked);

        if (item.columnBreakAfter)
            menu.addColumnBreak();
    }

    return menu;
}

void showMenuBeside (juce::PopupMenu& menu, juce::Component& target, juce::Rectangle<int> area,
                     std::function<void (int)> onResult)
{
    // The target's look-and-feel is its editor's, so the menu shows that editor's theme.
    menu.setLookAndFeel (&target.getLookAndFeel());
    // This returns before anything is chosen, so the outcome reaches the caller only through
    // onResult. JUCE wants the area in screen coordinates, hence the conversion from the target's
    // own.
    menu.showMenuAsync (juce::PopupMenu::Options()
                            .withTargetComponent (&target)
                            .withTargetScreenArea (target.localAreaToGlobal (area)),
                        std::move (onResult));
}

void showMeterMenu (juce::Component& target, juce::Rectangle<int> area,
                    int currentNumerator, int currentDenominator,
                    std::function<void (int numerator, int denominator)> onPick)
{
    auto menu = makeOptionMenu (meterMenuItems (currentNumerator, currentDenominator));
    showMenuBeside (menu, target, area, [onPick = std::move (onPick)] (int result)
    {
        // A result that stands for no meter gives an empty optional and ends here; an empty onPick
        // is tolerated too.
        if (const auto meter = meterForMenuResult (result); meter && onPick != nullptr)
            onPick (meter->numerator, meter->denominator);
    });
}

void showBeatGroupingMenu (juce::Component& target, juce::Rectangle<int> area,
                           int numerator, int denominator, const TimeSigGrouping& current,
                           std::function<void (TimeSigGrouping)> onPick)
{
    auto menu = makeOptionMenu (beatGroupingMenuItems (numerator, denominator, current));
    // The meter is captured by value, so the result is decoded against the same meter the items
    // were built from, even if the dialog's meter changes while the menu is open.
    showMenuBeside (menu, target, area, [numerator, denominator, onPick = std::move (onPick)] (int result)
    {
        if (const auto grouping = beatGroupingForMenuResult (numerator, denominator, result); grouping && onPick != nullptr)
            onPick (*grouping);
    });
}

void showMeterChipMenu (juce::Component& dialog, juce::Rectangle<int> area,
                        int& numerator, int& denominator, TimeSigGrouping& grouping)
{
    // The lambda holds references to members of dialog, which dangle once it is deleted. The
    // SafePointer turns null at that moment, so its check has to stay ahead of every write.
    juce::Component::SafePointer<juce::Component> safeDialog (&dialog);
    showMeterMenu (dialog, area, numerator, denominator, [safeDialog, &numerator, &denominator, &grouping] (int num, int den)
    {
        if (safeDialog == nullptr)
            return;
        numerator = num;
        denominator = den;
        // A grouping belongs to its meter: 2+2+3 fits 7/8 but does not add up in 4/4, so the old
        // one cannot be kept.
        grouping = {};
        safeDialog->repaint();
    });
}

void showGroupingChipMenu (juce::Component& dialog, juce::Rectangle<int> area,
                           int numerator, int denominator, TimeSigGrouping& grouping)
{
    // Here only grouping is captured by reference; the same rule holds, the check comes before the
    // write.
    juce::Component::SafePointer<juce::Component> safeDialog (&dialog);
    showBeatGroupingMenu (dialog, area, numerator, denominator, grouping, [safeDialog, &grouping] (TimeSigGrouping chosen)
    {
        if (safeDialog == nullptr)
            return;
        grouping = chosen;
        safeDialog->repaint();
    });
}

} // namespace ostinel
