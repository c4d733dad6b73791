#pragma once

namespace ostinel
{

// The editor's layout that outlives an editor: read from the settings when the processor
// is made, written into and read from the plug-in state ("EditorUI"), and kept current
// by the editor while it is open. The bounds of each field are EditorLayoutBounds'.
struct KeptEditorLayout
{
    float editorScale = 1.0f;
    int progressionHeight = 180;
    int pickerHeight = 266;
    int pickerHeightSaved = 266;
    bool suggestionsCollapsed = false;
    bool pickerCollapsed = false;
    bool sidebarCollapsed = false;
    int sidebarWidth = 208;
    int logicalHeight = 0;
};

} // namespace ostinel
