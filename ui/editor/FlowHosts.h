#pragma once

#include "ui/editor/logic/InterfaceTour.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ostinel
{

class CaptureOverlay;

// The window a flow runs in, as the flow sees it: the component its dialogs and pointers
// cover, and the full-window capture screen. The editor lends one to each flow.
class FlowWindowHost
{
public:
    virtual ~FlowWindowHost() = default;

    virtual juce::Component& getWindow() = 0;
    virtual CaptureOverlay& showCaptureOverlay (std::unique_ptr<CaptureOverlay> overlay, bool takeFocus) = 0;
    virtual CaptureOverlay* getCaptureOverlay() const = 0;
    virtual void removeCaptureOverlay() = 0;
};

// What the pattern flows need of the editor besides its window.
class PatternFlowHost : public FlowWindowHost
{
public:
    // The toolbar's pattern-mode light.
    virtual void showPatternMode (bool active) = 0;
    // A new bank: the strip's pattern badges and the layout follow.
    virtual void showPatternBank() = 0;
};

// What the MIDI import and capture flows need of the editor besides its window: the
// keyboard trigger held off while a capture runs (the pattern flow keeps it).
class MidiImportFlowHost : public FlowWindowHost
{
public:
    virtual void suspendKeyboardTrigger() = 0;
    virtual void restoreKeyboardTrigger() = 0;
};

// What the interface tour needs of the editor: the window it covers and the part each
// step points at (null when there is none).
class TourHost
{
public:
    virtual ~TourHost() = default;

    virtual juce::Component& getWindow() = 0;
    virtual juce::Component* findTourTarget (const TourStepRow& row) = 0;
};

} // namespace ostinel
