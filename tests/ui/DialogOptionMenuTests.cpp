/*
 * Builds the dialogs' meter and grouping menus and reads them back entry by entry, without showing
 * them, to check their order, ticks, separator and column break.
 */
#include "UiTestSupport.h"

#include "ui/look/DialogOptionMenus.h"

namespace
{

using namespace ostinel;

struct ShownItem
{
    juce::String text;
    int id;
    bool ticked, separator, breakAfter;
};

// Copies the menu's entries into plain values, separators included, so a separator takes up an
// index of its own in the checks.
std::vector<ShownItem> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<ShownItem> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        items.push_back ({ item.text, item.itemID, item.isTicked, item.isSeparator, item.shouldBreakAfter });
    }
    return items;
}

TEST (DialogOptionMenu, TheMeterMenuShowsTwoDashTwoApartAndTheX8MetersInTheirOwnColumn)
{
    const auto items = itemsOf (makeOptionMenu (meterMenuItems (6, 8)));
    ASSERT_EQ (items.size(), 15u);   // fourteen meters and one separator

    EXPECT_EQ (items[0].text, "2/2");
    EXPECT_TRUE (items[1].separator);
    EXPECT_EQ (items[7].text, "7/4");
    // The break belongs to the last entry of the first column, so 3/8 at index 8 starts the next
    // one.
    EXPECT_TRUE (items[7].breakAfter);
    EXPECT_EQ (items[8].text, "3/8");

    for (const auto& item : items)
        EXPECT_EQ (item.ticked, item.text == "6/8") << item.text;
}

TEST (DialogOptionMenu, TheGroupingMenuTicksTheDefaultForAnUnsetGrouping)
{
    const auto items = itemsOf (makeOptionMenu (beatGroupingMenuItems (5, 8, {})));
    ASSERT_EQ (items.size(), 2u);
    EXPECT_EQ (items[0].text, "2+3");
    EXPECT_TRUE (items[0].ticked);
    EXPECT_EQ (items[1].text, "3+2");
    EXPECT_FALSE (items[1].ticked);
    // Ids count from 1, since a JUCE popup menu returns 0 when nothing is chosen.
    EXPECT_EQ (items[1].id, 2);
}

} // namespace
