#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace ostinel
{

class OstinelAudioProcessorEditor;

// The interface tour over one editor: the overlay while it shows, the steps of this tour
// and the step on screen. The editor owns it and forwards its tour commands here.
// Message thread only.
class TourController
{
public:
    explicit TourController (OstinelAudioProcessorEditor& ownerEditor);
    ~TourController();

    // Starts the tour the first time an editor opens on this machine (the marker is
    // written as it starts, so closing the window during the tour does not bring it back).
    void maybeStart();
    // From the first step; restarts a tour that is showing.
    void start();
    // The overlay on a step (limited to the steps).
    void showStep (int step);
    // Removes the overlay and marks the tour as shown.
    void end();
    // After the editor was resized: the overlay covers it again, on the same step.
    void layOut();

    juce::Component* getOverlay() const noexcept { return overlay.get(); }
    int getStep() const noexcept { return step; }

private:
    OstinelAudioProcessorEditor& editor;
    std::unique_ptr<juce::Component> overlay;
    int step = 0;
    std::vector<int> steps;

    JUCE_DECLARE_NON_COPYABLE (TourController)
};

} // namespace ostinel
