/*
 * Builds the item lists of the meter and beat-grouping menus and maps a chosen id back to its
 * value. Both directions index the same ordered source, a fixed table or the choices of
 * `getGroupingChoices`, with ids one above the index so that 0 stays free for a dismissed menu.
 * Nothing is remembered between the calls, so the caller has to pass the same meter when it
 * resolves a grouping.
 */
#include "DialogOptionMenus.h"

namespace ostinel
{

namespace
{
    // In menu order; item id = row + 1.
    constexpr OfferedMeter offeredMeters[] = {
        { 2, 2 },
        { 2, 4 }, { 3, 4 }, { 4, 4 }, { 5, 4 }, { 6, 4 }, { 7, 4 },
        { 3, 8 }, { 4, 8 }, { 5, 8 }, { 6, 8 }, { 7, 8 }, { 9, 8 }, { 12, 8 },
    };

    constexpr int offeredMeterCount = (int) (sizeof (offeredMeters) / sizeof (offeredMeters[0]));

    // Compares sizes in order, so 3+2+2 and 2+2+3 differ. The loop is also bounded by the array's
    // size, in case `count` exceeds it.
    bool sameGrouping (const TimeSigGrouping& a, const TimeSigGrouping& b)
    {
        if (a.count != b.count)
            return false;

        for (int i = 0; i < a.count && i < (int) a.groups.size(); ++i)
            if (a.groups[(size_t) i] != b.groups[(size_t) i])
                return false;

        return true;
    }
}

std::vector<OptionMenuItem> meterMenuItems (int currentNumerator, int currentDenominator)
{
    std::vector<OptionMenuItem> items;

    for (int row = 0; row < offeredMeterCount; ++row)
    {
        const auto meter = offeredMeters[row];
        OptionMenuItem item;
        item.id = row + 1;
        item.text = juce::String (meter.numerator) + "/" + juce::String (meter.denominator);
        // A current meter outside the table, such as 5/16, leaves every item unticked.
        item.ticked = meter.numerator == currentNumerator && meter.denominator == currentDenominator;

        // A change of denominator starts a new section: 2/4 gets a separator above it, while at
        // 3/8 the break is set on 7/4, the item already pushed, because that flag acts after its
        // item. Row 0 has no predecessor to compare with.
        if (row > 0 && meter.denominator != offeredMeters[row - 1].denominator)
        {
            if (meter.denominator == 8)
                items.back().columnBreakAfter = true;
            else
                item.separatorBefore = true;
        }

        items.push_back (item);
    }

    return items;
}

std::optional<OfferedMeter> meterForMenuResult (int result)
{
    // Checked before indexing: 1 gives 2/2, 14 gives 12/8, and 0 or 15 gives none.
    if (result < 1 || result > offeredMeterCount)
        return std::nullopt;

    return offeredMeters[result - 1];
}

std::vector<OptionMenuItem> beatGroupingMenuItems (int numerator, int denominator, const TimeSigGrouping& current)
{
    const auto choices = getGroupingChoices (numerator, denominator);
    // A count below 1 means unset; the default then takes its place for the tick only.
    const auto shown = current.count >= 1 ? current : getDefaultGrouping (numerator, denominator);

    std::vector<OptionMenuItem> items;
    for (int i = 0; i < choices.count; ++i)
    {
        const auto& choice = choices.options[(size_t) i];
        OptionMenuItem item;
        item.id = i + 1;
        item.text = beatGroupingToText (choice);
        item.ticked = sameGrouping (choice, shown);
        items.push_back (item);
    }

    return items;
}

std::optional<TimeSigGrouping> beatGroupingForMenuResult (int numerator, int denominator, int result)
{
    // The choices are built again here, so a result is only meaningful with the numerator and
    // denominator its menu was built for.
    const auto choices = getGroupingChoices (numerator, denominator);
    if (result < 1 || result > choices.count)
        return std::nullopt;

    return choices.options[(size_t) (result - 1)];
}

juce::String beatGroupingToText (const TimeSigGrouping& grouping)
{
    juce::StringArray sizes;
    for (int i = 0; i < grouping.count && i < (int) grouping.groups.size(); ++i)
        sizes.add (juce::String (grouping.groups[(size_t) i]));

    return sizes.joinIntoString ("+");
}

} // namespace ostinel
