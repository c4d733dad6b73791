#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace ostinel
{

// Fills menu from a view's menu entries, in their order. Entry has kind, id, text, enabled
// and ticked, and its Kind names item, separator and subMenu; a sub-menu's entries are in
// its member subEntries. Every other kind (section headers, items with an icon or a custom
// component) is the view's own: addOther (menu, entry) adds it.
template <typename Entry, typename AddOther>
void addPopupMenuEntries (juce::PopupMenu& menu, const std::vector<Entry>& entries,
                          std::vector<Entry> Entry::* subEntries, const AddOther& addOther)
{
    using Kind = typename Entry::Kind;

    for (const auto& entry : entries)
    {
        if (entry.kind == Kind::separator)
        {
            menu.addSeparator();
        }
        else if (entry.kind == Kind::subMenu)
        {
            juce::PopupMenu subMenu;
            addPopupMenuEntries (subMenu, entry.*subEntries, subEntries, addOther);
            menu.addSubMenu (entry.text, subMenu, entry.enabled);
        }
        else if (entry.kind == Kind::item)
        {
            menu.addItem (entry.id, entry.text, entry.enabled, entry.ticked);
        }
        else
        {
            addOther (menu, entry);
        }
    }
}

} // namespace ostinel
