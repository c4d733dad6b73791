#pragma once

#include "logic/PatternDialogRules.h"
#include "ui/dialogs/logic/PatternRecording.h"
#include "ui/look/BpmChip.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ostinel
{

// The content of the "Create Pattern" dialog (titled "Record Pattern B" and so on for a
// variation): tempo, length, meter and beat grouping, the recording toggles and what to
// play. It holds the user's choices; the opener owns the dialog's buttons and reads them
// back with getChoices when "Record" is chosen. The rules of its clicks are in
// logic/PatternDialogRules.h. Message thread only.
class CreatePatternContent : public juce::Component
{
public:
    // meterLocked: the meter comes from the work (or pattern slot A) and cannot be changed
    // here. dawRecordingAvailable offers "Record from DAW" (the plug-in only). chordName
    // may be empty.
    CreatePatternContent (int tempo, int tsNum, int tsDen, bool meterLocked, bool dawRecordingAvailable,
                          juce::String chordName);

    // "?" was clicked: the opener shows the pattern introduction.
    std::function<void()> onHelp;

    BpmChip tempoChip;
    int meterNumerator = 4;
    int meterDenominator = 4;
    int bars = 1;
    bool metronomeOn = true;
    bool preCountOn = true;
    bool softQuantize = true;
    bool recordFromDaw = false;
    const bool dawRecordingAvailable;
    const bool meterLocked;
    TimeSigGrouping grouping;
    const juce::String chordName;
    const CreatePatternRows rows;

    bool hasGroupingChoices() const;
    CreatePatternChoices getChoices() const;

    bool isLengthHovered() const noexcept { return hover.length; }
    bool isMeterHovered() const noexcept { return hover.meter; }
    bool isGroupingHovered() const noexcept { return hover.grouping; }
    bool isHelpHovered() const noexcept { return hover.help; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    CreatePatternState pointerState() const;
    void showLengthMenu();
    void paintChip (juce::Graphics&, juce::Rectangle<int> area, bool hovered, const juce::String& text);
    void paintInstruction (juce::Graphics&);
    void paintHelpMark (juce::Graphics&);

    CreatePatternHover hover;

    JUCE_DECLARE_NON_COPYABLE (CreatePatternContent)
};

} // namespace ostinel
