#pragma once

#include "core/model/AppState.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The content of the "Voicing Options" dialog: equal voices, bass doubling and an added
// low root with their octaves, and holding common notes with its longest hold. Every
// click and choice changes the model at once (no undo step) and broadcasts, so playback
// and the views follow while the dialog is open; "Done" only closes it. The rows read
// the model when they paint; the boxes are set once and then only written. In pattern
// mode holding common notes cannot be changed, and a note under the rows says why.
// Message thread only.
namespace ostinel
{

class VoicingOptionsContent : public juce::Component
{
public:
    // 412 x 158, or 412 x 202 when patternModeOn.
    VoicingOptionsContent (AppState& state, bool patternModeOn);

    juce::ComboBox& getBassOctaveBox() noexcept { return bassOctaveBox; }
    juce::ComboBox& getLowRootOctaveBox() noexcept { return lowRootOctaveBox; }
    juce::ComboBox& getHoldLengthBox() noexcept { return holdLengthBox; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;

private:
    void styleBoxes();
    void updateBoxesEnabled();
    void paintCheckRow (juce::Graphics&, int row, bool ticked, const juce::String& label, bool enabled);
    void paintOctaveWord (juce::Graphics&, const juce::ComboBox& box, int rowTop, bool enabled);

    AppState& appState;
    const bool patternModeOn;
    juce::ComboBox bassOctaveBox;
    juce::ComboBox lowRootOctaveBox;
    juce::ComboBox holdLengthBox;

    JUCE_DECLARE_NON_COPYABLE (VoicingOptionsContent)
};

// Opens the "Voicing Options" dialog over the window that holds near, with the one
// button "Done". patternModeOn: slot A of the pattern bank holds a recorded pattern.
void showVoicingOptionsDialog (juce::Component* near, AppState& state, bool patternModeOn);

} // namespace ostinel
