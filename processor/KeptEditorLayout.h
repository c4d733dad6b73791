#pragma once

#include "core/model/EditorLayoutBounds.h"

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

} // namespace ostinel
