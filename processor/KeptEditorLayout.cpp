/*
 * Carries the editor's layout between its struct, the settings store and the plug-in state's tree.
 * One table of member pointers drives all of it: each pass walks the rows, and std::visit hands
 * over the typed pointer, so the field's type picks the conversion at compile time. Settings are
 * kept apart by the wrapper's prefix, while the tree has no prefix. A new field needs its row in
 * the table, or none of the passes will see it.
 */
#include "KeptEditorLayout.h"

#include "settings/SettingsStore.h"

#include <cmath>
#include <limits>
#include <type_traits>

namespace ostinel
{

namespace
{
    using L = KeptEditorLayout;
    using K = SettingKey;

    // field                      "EditorUI" property       settings key               written when the editor closes
    const std::array<KeptLayoutRow, 9> table { {
        { &L::editorScale,          "scale",                  K::editorScale,            false },
        { &L::progressionHeight,    "progressionHeight",      K::progressionHeight,      true },
        { &L::pickerHeight,         "pickerHeight",           K::pickerHeight,           true },
        { &L::pickerHeightSaved,    "pickerHeightSaved",      K::pickerHeightSaved,      true },
        { &L::suggestionsCollapsed, "suggestionsCollapsed",   K::suggestionsCollapsed,   true },
        { &L::pickerCollapsed,      "pickerCollapsed",        K::pickerCollapsed,        true },
        { &L::sidebarCollapsed,     "sidebarCollapsed",       K::sidebarCollapsed,       true },
        { &L::sidebarWidth,         "sidebarWidth",           K::sidebarWidth,           true },
        { &L::logicalHeight,        "logicalHeight",          K::logicalHeight,          true },
    } };

    const juce::Identifier editorType { "EditorUI" };

    // A number from a restored tree as an int; doubles out of range and not-a-number
    // give the fallback instead of an undefined conversion.
    int intOf (const juce::var& value, int fallback)
    {
        // A finite double is clamped before the cast, as casting one that an int can't hold is
        // undefined: 1e12 becomes 2147483647. Infinity and not-a-number take the fallback.
        if (value.isDouble())
        {
            const double d = (double) value;
            if (! std::isfinite (d))
                return fallback;
            return (int) juce::jlimit ((double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max(), d);
        }
        // Other types use var's own conversion, so a tree that was read from XML, where properties
        // are text, gives 250 for "250".
        return value.isVoid() ? fallback : (int) value;
    }

    int intProperty (const juce::ValueTree& tree, const juce::Identifier& name, int fallback)
    {
        return tree.hasProperty (name) ? intOf (tree[name], fallback) : fallback;
    }

    bool flagProperty (const juce::ValueTree& tree, const juce::Identifier& name)
    {
        // A missing flag reads as false; it does not keep the value the layout had.
        if (! tree.hasProperty (name))
            return false;
        // The test is numeric: the text "1" is true, but "true" parses as 0 and is false.
        // Not-a-number counts as true.
        const double value = (double) tree[name];
        return value != 0.0 || std::isnan (value);
    }
}

const std::array<KeptLayoutRow, 9>& keptLayoutTable()
{
    return table;
}

void readKeptLayoutSettings (KeptEditorLayout& layout, const juce::String& wrapperPrefix)
{
    auto& settings = SettingsStore::get();
    for (const auto& row : table)
        std::visit ([&] (auto member)
        {
            using Field = std::decay_t<decltype (layout.*member)>;
            // The current value goes in as the query's fallback, as a double (1.0 for a set flag),
            // and the result is cast back to the field's own type.
            layout.*member = (Field) settings.read (row.setting, { wrapperPrefix, (double) (layout.*member), {} });
        }, row.field);
}

void writeKeptLayoutSettings (const KeptEditorLayout& layout, const juce::String& wrapperPrefix)
{
    auto& settings = SettingsStore::get();
    for (const auto& row : table)
        if (row.writtenWhenTheEditorCloses)
            std::visit ([&] (auto member) { settings.write (row.setting, layout.*member, wrapperPrefix); }, row.field);
}

juce::ValueTree makeKeptLayoutTree (const KeptEditorLayout& layout)
{
    juce::ValueTree tree (editorType);
    for (const auto& row : table)
        std::visit ([&] (auto member)
        {
            // The copy is const, so the decay below is needed: const float is not the same type as
            // float, and without it every field would fall through to the last branch.
            const auto value = layout.*member;
            using Field = std::decay_t<decltype (value)>;
            if constexpr (std::is_same_v<Field, float>)
                tree.setProperty (row.stateName, (double) value, nullptr);
            else if constexpr (std::is_same_v<Field, bool>)
                tree.setProperty (row.stateName, value ? 1 : 0, nullptr);
            else
                tree.setProperty (row.stateName, value, nullptr);
        }, row.field);
    return tree;
}

void applyKeptLayoutTree (KeptEditorLayout& layout, const juce::ValueTree& editorTree)
{
    // An invalid or empty tree has no properties, so applying one resets all fields but the scale.
    for (const auto& row : table)
        std::visit ([&] (auto member)
        {
            const juce::Identifier name (row.stateName);
            // The settings row supplies the default and both limits for the int fields, so the
            // state and the settings share one set of bounds. Were they 100 to 400, a stored 1000
            // would become 400.
            const auto& setting = settingRow (row.setting);
            using Field = std::decay_t<decltype (layout.*member)>;
            // The scale goes through boundedScale even when the tree lacks it, so a kept value is
            // bounded too.
            if constexpr (std::is_same_v<Field, float>)
                layout.*member = EditorLayoutBounds::boundedScale (editorTree.hasProperty (name) ? (double) editorTree[name]
                                                                                             : (double) (layout.*member));
            else if constexpr (std::is_same_v<Field, bool>)
                layout.*member = flagProperty (editorTree, name);
            else
                layout.*member = juce::jlimit ((int) setting.lowest, (int) setting.highest,
                                               intProperty (editorTree, name, (int) setting.defaultValue));
        }, row.field);
}

} // namespace ostinel
