#pragma once

#include "core/model/Patterns.h"
#include "core/midi/PatternExtraction.h"
#include "ui/look/OstinelDialogOverlay.h"
#include "ui/dialogs/logic/PatternSlots.h"
#include "ui/editor/FlowHosts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace ostinel
{

class ProcessorForEditor;

// The rhythm-pattern flows of one editor: the four slots as the editor shows them, the
// "Patterns", create and confirm dialogs, a recording from its count-in to the take
// awaiting confirmation, and the keyboard trigger held off while it runs. The editor
// owns it and lends it its window (PatternFlowHost: dialogs, the capture screen, the
// pattern light and badges); the views' pattern hooks call it. Message thread only.
class PatternFlowController
{
public:
    class PatternRecordTimer;

    PatternFlowController (PatternFlowHost& window, ProcessorForEditor& processor);
    ~PatternFlowController();

    // The slots go to the playback engine; pattern mode follows slot A.
    // Hands the bank to the engine, which owns it, and shows what the engine keeps.
    void pushPatternsToEngine (const PatternBank& bank);
    // Empties a slot; slot A empties all of them and returns every chord to block chords.
    void clearPattern (int slot);
    // Plays the pattern in a loop at its own tempo; false when it has nothing to play.
    bool previewPattern (const Pattern& pattern);
    Chord findChordForPattern (int slot) const;
    PatternSlotSummary describePatternSlot (int slot) const;
    // The "Patterns" dialog (pattern mode on).
    void showPatternsDialog();
    void updatePatternManagerButtons (int slot);
    // The introduction to pattern mode; action runs once it is dismissed.
    void showPatternIntro (std::function<void()> action);

    // A saved progression's patterns: slot A decides whether it has any.
    void takePatternBankFromModel (const PatternBank& bank);
    // The processor's bank after construction or a restored state.
    void takePatternBankFromProcessor (bool patternsEnabled);

    // Recording.
    void setPatternRecordTarget (int slot, Chord chord, juce::String idText);
    Chord getRecordTargetChord() const;
    Chord firstChordWithRoot() const;
    void showCreatePatternDialog();
    // Ends any running recording, then records with these settings.
    void startPatternCapture (PatternCaptureRequest settings);
    // Ends the recording; with a take, opens "Confirm Pattern".
    void confirmRecordedPattern();
    void suspendKeyboardTrigger();
    void restoreKeyboardTrigger();

    // Closes this flow's dialogs and the introduction (the editor is going).
    void closeWindows();
    // After the editor was resized: the introduction covers its parent again.
    void layOut();

    PatternRecordTimer* getPatternRecordTimer() const noexcept { return patternRecordTimer.get(); }
    OstinelDialogOverlay* getPatternDialog() const noexcept { return patternDialog.getComponent(); }
    juce::Component* getPatternIntro() const noexcept { return patternIntro.getComponent(); }
    const Pattern& getPendingPattern() const noexcept { return pendingPattern; }
    const PatternCaptureRequest& getRecordSettings() const noexcept { return recordSettings; }
    bool isRecordingPattern() const noexcept { return recordingPattern; }
    int getRecordSlot() const noexcept { return recordSlot; }
    bool isPatternModeActive() const noexcept { return patternModeActive; }
    const PatternBank& getPatternBank() const noexcept;

private:
    void showConfirmPatternDialog (const Chord& chord);
    void switchPatternPreview (juce::Component* content, const Pattern& pattern, bool on);
    void takeSlotARecordingSettings();
    std::optional<float> tempoInForce() const;

    PatternFlowHost& host;
    ProcessorForEditor& processorRef;

    // The recording's settings, whether the running capture becomes a pattern, the
    // pattern awaiting confirmation, and the slot and chord the next recording is for.
    PatternCaptureRequest recordSettings;
    bool recordingPattern = false;
    bool patternModeActive = false;
    Pattern pendingPattern;
    int recordSlot = 0;
    Chord recordTargetChord;
    juce::String recordTargetChordId;
    bool keyboardTriggerSuspended = false;
    bool hostDrivenTake = false;   // the running take waits for or follows the host's transport

    std::unique_ptr<PatternRecordTimer> patternRecordTimer;
    juce::Component::SafePointer<juce::Component> patternIntro;
    juce::Component::SafePointer<OstinelDialogOverlay> patternDialog;

    JUCE_DECLARE_NON_COPYABLE (PatternFlowController)
};

// The count-in of a pattern recording: one tick per bar while the capture overlay shows
// the count.
class PatternFlowController::PatternRecordTimer : public juce::Timer
{
public:
    PatternRecordTimer (PatternFlowHost& window, int countInBars)
        : host (window), count (countInBars) {}

    void timerCallback() override;

    PatternFlowHost& host;
    int count = 0;   // bars of count-in still to run
};

} // namespace ostinel
