/*
 * Carries requests from the flows to the parts of the editor that can answer them. WindowForFlows
 * holds no state of its own here: its methods pass capture screen, toolbar, strip and keyboard
 * trigger calls on to the editor. Tour steps are resolved through tourTargetOf(), which returns
 * null when a step has nothing to point at.
 */
#include "OstinelAudioProcessorEditor.h"

#include "CaptureOverlay.h"
#include "ui/toolbar/ToolbarComponent.h"
#include "ui/progression/ProgressionComponent.h"
#include "ui/progression/Strip.h"

// The editor as its flows see it: the window, its capture screen, and what a flow's
// step changes elsewhere in the editor.
namespace ostinel
{

namespace
{
    juce::Component* childLabelWithText (juce::Component& parent, const juce::String& text)
    {
        // Looks at direct children alone and takes the first label whose text matches exactly. A
        // changed title in the picker therefore makes the lookup return null, and the tour step
        // shows without a ring.
        for (auto* child : parent.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                if (label->getText() == text)
                    return label;
        return nullptr;
    }

    // The control or panel a step rings; the chord picker's title is found by its text.
    juce::Component* tourTargetOf (OstinelAudioProcessorEditor& editor, const TourStepRow& row)
    {
        switch (row.target)
        {
            case TourTarget::newProgressionButton:
                return &editor.getSidebar().getNewButton();
            case TourTarget::progressionTitle:
                return &editor.getProgressionView().getTitleLabel();
            case TourTarget::suggestionsTitle:
                // The panel hands out its label as const, while the tour takes a plain component
                // pointer.
                return const_cast<juce::Label*> (&editor.getSuggestionsPanel().getTitleLabel());
            case TourTarget::pickerTitle:
                return childLabelWithText (editor.getChordPicker(), "Build a chord");
            case TourTarget::midiListenButton:
            case TourTarget::captureButton:
            case TourTarget::patternButton:
            case TourTarget::keyboardTriggerButton:
            case TourTarget::menuButton:
                // These targets share one lookup: the row's toolbarControlId names the control, so
                // a new toolbar step needs its case listed here and an id in its row.
                return editor.getToolbar().findControl<juce::Component> (row.toolbarControlId);
        }

        return nullptr;
    }
}

CaptureOverlay& OstinelAudioProcessorEditor::WindowForFlows::showCaptureOverlay (std::unique_ptr<CaptureOverlay> overlay,
                                                                                 bool takeFocus)
{
    return editor.showCaptureOverlay (std::move (overlay), takeFocus);
}

CaptureOverlay* OstinelAudioProcessorEditor::WindowForFlows::getCaptureOverlay() const
{
    return editor.getCaptureOverlay();
}

void OstinelAudioProcessorEditor::WindowForFlows::removeCaptureOverlay()
{
    editor.removeCaptureOverlay();
}

void OstinelAudioProcessorEditor::WindowForFlows::showPatternMode (bool active)
{
    editor.getToolbar().setPatternModeActive (active);
}

void OstinelAudioProcessorEditor::WindowForFlows::showPatternBank()
{
    editor.getProgressionView().getStrip().rebuild();   // the pattern badges
    editor.repaint();
    // The progression's minimum height depends on whether the pattern badges are shown, so the
    // panels are laid out again once the strip has been rebuilt.
    editor.resized();
}

void OstinelAudioProcessorEditor::WindowForFlows::suspendKeyboardTrigger()
{
    // The trigger's state stays with patternFlow, which lets a MIDI capture hold it off without
    // knowing that flow.
    editor.patternFlow.suspendKeyboardTrigger();
}

void OstinelAudioProcessorEditor::WindowForFlows::restoreKeyboardTrigger()
{
    editor.patternFlow.restoreKeyboardTrigger();
}

juce::Component* OstinelAudioProcessorEditor::WindowForFlows::findTourTarget (const TourStepRow& row)
{
    return tourTargetOf (editor, row);
}

} // namespace ostinel
