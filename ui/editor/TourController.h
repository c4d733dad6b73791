#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace ostinel
{

class TourHost;

// The interface tour over one editor: the overlay while it shows, the steps of this tour
// and the step on screen. The editor owns it and lends it its window (TourHost); the
// views' tour hooks call it.
// Message thread only.
class TourController
{
public:
    explicit TourController (TourHost& window);
    ~TourController();

    // Starts the tour the first time an editor opens on this machine (the marker is
    // written as it starts, so closing the window during the tour does not bring it back).
    void maybeStartInterfaceTour();
    // From the first step; restarts a tour that is showing.
    void startInterfaceTour();
    // The overlay on a step (limited to the steps).
    void showTourStep (int step);
    // Removes the overlay and marks the tour as shown.
    void endInterfaceTour();
    // After the editor was resized: the overlay covers it again, on the same step.
    void layOut();

    juce::Component* getTourOverlay() const noexcept { return tourOverlay.get(); }
    int getTourStep() const noexcept { return tourStep; }

private:
    TourHost& host;
    std::unique_ptr<juce::Component> tourOverlay;
    int tourStep = 0;
    std::vector<int> tourSteps;

    JUCE_DECLARE_NON_COPYABLE (TourController)
};

} // namespace ostinel
