#pragma once

#include "logic/InterfaceTour.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ostinel
{

// One step of the interface tour: over the darkened window a ring in the accent colour
// round one control or panel, and beside it a card with the step counter, the title, the
// text and the buttons "Previous", "Next" / "Finish" and "Skip tour", its small pointer
// aimed at the ring. It takes every click, so the window beneath cannot be used during
// the tour, and never takes the keyboard focus.
//
// The editor's TourController drives it: it sets the texts, the target and the counter,
// the buttons' visibility and the next button's text, then calls styleNextButton and
// layoutCard. The placement rules are layoutTourCard's. Message thread only.
class TourOverlay : public juce::Component
{
public:
    TourOverlay();

    std::function<void()> onNext, onPrevious, onSkip;

    juce::String title, body;
    juce::Rectangle<int> target;   // the ringed area in this overlay's coordinates; empty: none
    int stepIndex = 0, stepCount = 0;

    // Computed by layoutCard.
    juce::Rectangle<int> card;
    TourPointerSide pointerSide = TourPointerSide::none;
    juce::Path pointer;            // closed triangle
    juce::Path pointerOutline;     // its two outer sides
    juce::Rectangle<float> seam;

    juce::TextButton previousButton { "Previous" }, nextButton { "Next" }, skipButton { "Skip tour" };

    // The buttons' colours for the current theme.
    void styleNextButton();
    // The body in the theme's sans font, wrapped at width.
    juce::TextLayout layoutBodyText (float width) const;
    // The card, the pointer and the buttons for the current texts and target.
    void layoutCard();
    // The pointer's paths and the seam for the current card and target.
    void updatePointer();

    void paint (juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;

private:
    TourCardLayout cardLayout;
    juce::TextLayout bodyLayout;

    JUCE_DECLARE_NON_COPYABLE (TourOverlay)
};

} // namespace ostinel
