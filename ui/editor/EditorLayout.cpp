/*
 * Turns the window's size and the editor scale into bounds for the panels, and keeps the
 * processor's copy of the layout up to date. resized() sizes the scaled content first, then places
 * the panels in logical units, then the overlays that depend on them. The arithmetic lies in free
 * functions that take the minimum heights gathered here.
 */
#include "OstinelAudioProcessorEditor.h"

namespace ostinel
{

namespace
{
    juce::Rectangle<int> toRectangle (const IntBox& box)
    {
        return { box.x, box.y, box.width, box.height };
    }
}

int OstinelAudioProcessorEditor::minProgressionHeight() const
{
    // The namespace prefix is needed: inside the class the bare name finds this member and hides
    // the free function. A card display other than symbols counts as one that needs the taller
    // cards.
    return ostinel::minProgressionHeight (progressionView.arePatternBadgesShown(),
                                          processorRef.getAppState().getOptions().cardDisplay != CardDisplay::symbols,
                                          progressionView.isBarBandShown());
}

int OstinelAudioProcessorEditor::minPickerHeight() const
{
    return ostinel::minPickerHeight (processorRef.getAppState().getOptions().showChordKeyboard);
}

PanelMinimums OstinelAudioProcessorEditor::panelMinimums() const
{
    return panelMinimumsFor (minProgressionHeight(), processorRef.getAppState().getOptions().showChordKeyboard);
}

void OstinelAudioProcessorEditor::resized()
{
    // While adaptingWindow is set, a size change leaves the panels and the stored layout as they
    // are.
    if (adaptingWindow)
        return;

    const auto logical = logicalSizeFor (getWidth(), getHeight(), layout.editorScale);
    contentComponent.setSize (logical.width, logical.height);
    // The content works in logical units and is enlarged by the transform: at scale 1.5, a content
    // of 1000 by 600 covers 1500 by 900 of the window.
    contentComponent.setTransform (juce::AffineTransform::scale (layout.editorScale));
    toolbar.uiScale = layout.editorScale;

    layoutPanels();

    if (captureOverlay != nullptr)
        captureOverlay->setBounds (getLocalBounds());

    // Follows layoutPanels() because the tour measures the component its step points at.
    tour.layOut();

    patternFlow.layOut();
}

void OstinelAudioProcessorEditor::layoutPanels()
{
    const auto panels = layOutEditor (layout, contentComponent.getWidth(), contentComponent.getHeight(),
                                      sidebar.getLayoutWidth(), panelMinimums());

    toolbar.setBounds (toRectangle (panels.toolbar));
    sidebar.setBounds (toRectangle (panels.sidebar));
    progressionView.setBounds (toRectangle (panels.progression));
    upperSplitter.setBounds (toRectangle (panels.upperSplitter));
    suggestionsPanel.setBounds (toRectangle (panels.suggestions));
    lowerSplitter.setBounds (toRectangle (panels.lowerSplitter));
    chordPicker.setBounds (toRectangle (panels.picker));
    toast.setBounds (toRectangle (panels.toast));

    // Until layoutReady is set, a layout pass must not overwrite what the processor has kept.
    if (layoutReady)
        storeLayoutInProcessor();
}

void OstinelAudioProcessorEditor::storeLayoutInProcessor()
{
    processorRef.getKeptLayout() = keptLayout();
}

// The layout as the processor keeps it: the progression's height without the rows of
// chord diagrams, which the card display adds while it shows them.
KeptEditorLayout OstinelAudioProcessorEditor::keptLayout() const
{
    KeptEditorLayout kept;
    kept.editorScale = layout.editorScale;
    kept.progressionHeight = storedProgressionHeight (layout);
    kept.pickerHeight = layout.pickerHeight;
    kept.pickerHeightSaved = layout.pickerHeightSaved;
    kept.suggestionsCollapsed = layout.suggestionsCollapsed;
    kept.pickerCollapsed = layout.pickerCollapsed;
    kept.sidebarCollapsed = sidebar.isCollapsed();
    kept.sidebarWidth = sidebar.getSidebarWidth();
    kept.logicalHeight = layout.logicalHeight;
    return kept;
}

void OstinelAudioProcessorEditor::setEditorScale (float scale)
{
    layout.editorScale = EditorLayoutBounds::boundedScale (scale);
    // Uses the bounded scale, not the argument, and starts from the base size, so a size the user
    // had dragged the window to is given up.
    setSize (scaledWindowLength (EditorSizes::baseWidth, layout.editorScale),
             scaledWindowLength (EditorSizes::baseHeight, layout.editorScale));
}

} // namespace ostinel
