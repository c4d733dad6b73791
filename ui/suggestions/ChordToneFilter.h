#pragma once

#include "SuggestionsComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The chord-tone filter's controls: the "Chord Tones" button in the panel's header, lit
// while a filter is set, and the dialog "Filter by Chord Tones" with twelve pitch-class
// toggles that it opens. The filter itself lives in AppState, which applies it to the
// suggestions; the rules are in ui/suggestions/logic/ChordToneChoices.h. Message thread only.
namespace ostinel
{

class SuggestionsComponent::ChordTonesButton : public juce::Component,
                                               public juce::SettableTooltipClient
{
public:
    ChordTonesButton();
    ~ChordTonesButton() override;

    // Opens the dialog; set by the panel, may be empty.
    std::function<void()> onClick;

    // Lit while a chord-tone filter is set; the panel writes it on every rebuild.
    void setActive (bool shouldBeActive);
    bool isActive() const noexcept { return active; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    bool active = false;
    bool hovered = false;
};

// Opens "Filter by Chord Tones" over the window that holds the panel, with the toggles of
// the current filter. Only "OK" changes the filter: to the toggles that are on, or cleared
// when none is.
void showChordToneFilterDialog (juce::Component& panel, AppState& state);

} // namespace ostinel
