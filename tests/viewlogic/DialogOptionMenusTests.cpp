/*
 * Checks the meter and beat grouping menus as plain data, without opening a menu. Each menu has
 * two halves that must agree: one builds the rows from the current value, the other turns the
 * chosen row's number back into a value. Rows count from 1, because 0 is what a dismissed menu
 * returns. The grouping menu's rows depend on the meter, so its result must be read with the meter
 * it was built for.
 */
#include "ui/look/logic/DialogOptionMenus.h"

#include <gtest/gtest.h>

namespace
{

using namespace ostinel;

// Fills the slots from the front and counts them as it goes; an empty list equals the unset
// grouping.
TimeSigGrouping groups (std::initializer_list<int> sizes)
{
    TimeSigGrouping grouping;
    for (const int size : sizes)
        grouping.groups[(size_t) grouping.count++] = size;
    return grouping;
}

juce::StringArray textsOf (const std::vector<OptionMenuItem>& items)
{
    juce::StringArray texts;
    for (const auto& item : items)
        texts.add (item.text);
    return texts;
}

TEST (MeterMenu, OffersFourteenMetersWithTheX8MetersInASecondColumn)
{
    const auto items = meterMenuItems (6, 8);
    EXPECT_EQ (textsOf (items).joinIntoString (" "), "2/2 2/4 3/4 4/4 5/4 6/4 7/4 3/8 4/8 5/8 6/8 7/8 9/8 12/8");

    for (size_t i = 0; i < items.size(); ++i)
    {
        // The ids follow the order of the rows, so 6/8, eleventh in the list, has id 11. Moving a
        // row changes what its number means in meterForMenuResult.
        EXPECT_EQ (items[i].id, (int) i + 1);
        EXPECT_EQ (items[i].ticked, items[i].text == "6/8") << items[i].text;
        EXPECT_EQ (items[i].separatorBefore, items[i].text == "2/4") << items[i].text;   // 2/2 stands apart
        EXPECT_EQ (items[i].columnBreakAfter, items[i].text == "7/4") << items[i].text;
    }
}

TEST (MeterMenu, AMeterNotOfferedTicksNothing)
{
    for (const auto& item : meterMenuItems (11, 16))
        EXPECT_FALSE (item.ticked) << item.text;
}

TEST (MeterMenu, AResultNamesItsRowAndADismissedMenuNothing)
{
    // Asserted before the optional is dereferenced, which would be undefined if it were empty.
    ASSERT_TRUE (meterForMenuResult (1).has_value());
    EXPECT_EQ (meterForMenuResult (1)->numerator, 2);
    EXPECT_EQ (meterForMenuResult (1)->denominator, 2);
    EXPECT_EQ (meterForMenuResult (14)->numerator, 12);
    EXPECT_EQ (meterForMenuResult (14)->denominator, 8);
    EXPECT_FALSE (meterForMenuResult (0).has_value());
    EXPECT_FALSE (meterForMenuResult (15).has_value());
}

TEST (BeatGroupingMenu, OffersTheMetersChoicesAndTicksTheCurrentOne)
{
    struct Case { int num, den; TimeSigGrouping current; const char* texts; const char* ticked; };
    const Case cases[] = {
        { 5, 8, {},                  "2+3 3+2",         "2+3" },   // unset: the default
        { 5, 8, groups ({ 3, 2 }),   "2+3 3+2",         "3+2" },
        { 7, 8, groups ({ 3, 2, 2 }), "2+2+3 3+2+2 2+3+2", "3+2+2" },
        { 4, 4, {},                  "4",               "4" },     // a single choice
        { 4, 4, groups ({ 2, 2 }),   "4",               "" },      // a grouping the meter does not offer
    };

    for (const auto& c : cases)
    {
        const auto items = beatGroupingMenuItems (c.num, c.den, c.current);
        EXPECT_EQ (textsOf (items).joinIntoString (" "), c.texts) << c.num << "/" << c.den;

        juce::StringArray ticked;
        for (const auto& item : items)
            if (item.ticked)
                ticked.add (item.text);
        // Joining all ticked rows also catches a second tick, and an empty text means that none
        // was ticked.
        EXPECT_EQ (ticked.joinIntoString (" "), c.ticked) << c.num << "/" << c.den;
    }
}

TEST (BeatGroupingMenu, AResultIsReadAgainstTheSameMetersChoices)
{
    EXPECT_EQ (beatGroupingForMenuResult (5, 8, 2), groups ({ 3, 2 }));
    // 5/8 has two choices, so row 3 is already past the end and gives no value.
    EXPECT_FALSE (beatGroupingForMenuResult (5, 8, 3).has_value());
    EXPECT_FALSE (beatGroupingForMenuResult (5, 8, 0).has_value());
}

TEST (BeatGroupingText, JoinsTheGroupSizes)
{
    EXPECT_EQ (beatGroupingToText (groups ({ 3, 2, 2 })), "3+2+2");
    EXPECT_EQ (beatGroupingToText (groups ({ 12 })), "12");
    EXPECT_EQ (beatGroupingToText ({}), "");
}

} // namespace
