#pragma once

#include "ui/keychange/logic/KeyChangeModel.h"
#include "ui/look/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The one key and scale chooser: a circle of twelve keys with the chosen tonic and scale
// in its centre, a scale list with a custom scale editor, and in modulation mode the
// marks of the chord before the connector and a browser of modulation pathways. It shows
// in a juce::CallOutBox and never edits the work itself: every effect goes to the
// function objects its opener installs, then it closes its box. The rules are
// KeyChangeModel's (ui/dialogs/logic); this component draws them and feeds them the
// pointer, Escape, its timers and its size (340 wide; 528 to 572 high, the pathway view
// 104 to 426, changing as it opens and fills).
//
// The toolbar's key chip (key mode, with the reset link):
//
//     auto popup = std::make_unique<KeyChangePopup> (appState.getEffectiveKey(), true, nullptr, true);
//     popup->onKeyChosen = [&appState] (const KeyInfo& key) { /* set the override, or ask "Set Key or Transpose" */ };
//     popup->onReset = [&appState] { appState.setKeyOverride (std::nullopt); };
//     auto holder = std::make_shared<std::unique_ptr<ScaledPopupWrapper>> (
//         std::make_unique<ScaledPopupWrapper> (std::move (popup), popupScaleFor (*this)));
//     runWhenMouseUp ([holder, area = keyChip.getScreenBounds(), editor = juce::Component::SafePointer (editorComponent)]
//                     { if (editor != nullptr) launchCallOut (holder, area, editor); });
//
// The key fields of the dialogs pass the field's key, true, nullptr, false and install
// onKeyChosen only.
//
// An arrow connector of the strip (modulation mode):
//
//     auto popup = std::make_unique<KeyChangePopup> (connector.key, false, chordBefore /* or nullptr */, true);
//     popup->onKeyChosen = [&appState, id] (const KeyInfo& key) { appState.setKeyChange (id, key); };
//     popup->progression = prefix;                // chords with a root, first to the connector's chord
//     popup->voiceLeading = appState.voiceLeading;
//     popup->openVoicing = appState.openVoicingEnabled;
//     popup->startSearch = starter;               // a PathwaySearchStarter on the strip's pool
//     popup->auditionChord = onAudition;
//     popup->onInsertPathway = [&appState, id] (std::vector<Chord> chords, int pivotIndex, const KeyInfo& target)
//                              { appState.insertModulation (id, chords, pivotIndex, target); };
//     popup->pathwaysEnabled = true;
//     popup->refreshPathways();                   // starts the search for the key a fifth above
//
// The starter is called on the message thread and must call back on it, only while the
// flag it returned is clear; the popup sets every flag it holds when it goes, and drops
// anything that still arrives. Message thread only.
namespace ostinel
{

class KeyChangePopup : public juce::Component,
                       public juce::Timer,
                       public KeyChangeModel
{
public:
    KeyChangePopup (KeyInfo key, bool keyMode, const Chord* contextChord, bool offersReset);
    ~KeyChangePopup() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;

    // The pathway preview's clock (900 ms).
    void timerCallback() override;

    // The custom scale editor's bar animation clock (16 ms).
    class BarAnimTimer : public juce::Timer
    {
    public:
        ~BarAnimTimer() override;
        void timerCallback() override;

        std::function<void()> onTick;
    };

    // The parts of the drawing.
    void paintScaleList (juce::Graphics&);
    void paintCustomScaleEditor (juce::Graphics&);
    void paintPathways (juce::Graphics&);
    void drawScaleFingerprint (juce::Graphics&, juce::Rectangle<int> area, const juce::String& scaleId);
    void drawLegendItem (juce::Graphics&, int x, juce::Colour colour, const juce::String& text);
    void sectionLabel (juce::Graphics&, const juce::String& text, int y);

    bool isBarAnimationRunning() const noexcept { return barAnimTimer.isTimerRunning(); }

private:
    void popupHeightChanged() override;
    void contentChanged() override;
    void requestClose() override;
    void grabFocus() override;
    void showPointingHand (bool pointingHand) override;
    void startPreviewClock (int intervalMs) override;
    void stopPreviewClock() override;
    void startBarClock (int intervalMs) override;
    void stopBarClock() override;
    void scheduleSearchingText (int generation, int delayMs) override;
    int measureText (TextRole role, const juce::String& text) const override;
    double nowMs() const override;

    void paintHeader (juce::Graphics&, theme::Mode);
    void paintCircle (juce::Graphics&, theme::Mode);
    void paintCentre (juce::Graphics&, theme::Mode);
    void paintLegend (juce::Graphics&, theme::Mode);
    void paintScaleBox (juce::Graphics&, theme::Mode);
    void paintActions (juce::Graphics&, theme::Mode);
    void paintListPanel (juce::Graphics&, theme::Mode, juce::Rectangle<int> panel); // the scale list's and editor's
    void paintPathwayRow (juce::Graphics&, theme::Mode, int row, int index);
    void paintPathwayFooter (juce::Graphics&, theme::Mode);

    BarAnimTimer barAnimTimer;

    JUCE_DECLARE_NON_COPYABLE (KeyChangePopup)
};

} // namespace ostinel
