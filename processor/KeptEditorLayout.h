#pragma once

#include "settings/SettingsSchema.h"

#include "core/model/EditorLayoutBounds.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <variant>

namespace ostinel
{

// The editor's layout that outlives an editor: read from the settings when the processor
// is made, written into and read from the plug-in state ("EditorUI"), and kept current
// by the editor while it is open. The bounds of each field are EditorLayoutBounds'.
struct KeptEditorLayout
{
    float editorScale = 1.0f;
    int progressionHeight = EditorLayoutBounds::defaultProgressionHeight;
    int pickerHeight = EditorLayoutBounds::defaultPickerHeight;
    int pickerHeightSaved = EditorLayoutBounds::defaultPickerHeight;
    bool suggestionsCollapsed = false;
    bool pickerCollapsed = false;
    bool sidebarCollapsed = false;
    int sidebarWidth = EditorLayoutBounds::defaultSidebarWidth;
    int logicalHeight = 0;
};

// One row per field, in the order of the state's "EditorUI" properties: the property's
// name, the settings key (its default and bounds are the key's row), and whether the
// editor writes the key when it closes (the scale is written when it is chosen).
struct KeptLayoutRow
{
    std::variant<float KeptEditorLayout::*, int KeptEditorLayout::*, bool KeptEditorLayout::*> field;
    const char* stateName;
    SettingKey setting;
    bool writtenWhenTheEditorCloses;
};

const std::array<KeptLayoutRow, 9>& keptLayoutTable();

// The settings' layout for the wrapper's prefix; a key the file lacks keeps the field's value.
void readKeptLayoutSettings (KeptEditorLayout&, const juce::String& wrapperPrefix);

// The keys the editor writes when it closes, under the wrapper's prefix.
void writeKeptLayoutSettings (const KeptEditorLayout&, const juce::String& wrapperPrefix);

// The "EditorUI" tree of the plug-in state: the scale a double, flags 1 or 0.
juce::ValueTree makeKeptLayoutTree (const KeptEditorLayout&);

// A host's "EditorUI" tree, which is outside input: every field brought within its bounds
// (the editor divides by the scale and sizes its panels from the rest); a property the
// tree lacks gives its default, a scale it lacks keeps the one there is.
void applyKeptLayoutTree (KeptEditorLayout&, const juce::ValueTree& editorTree);

} // namespace ostinel
