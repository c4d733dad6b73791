#pragma once

// The progression view. For now it only names its parts: the strip of chord cards and
// the header controls, each defined in its own header (Strip.h, Card.h,
// HeaderButtons.h) and usable on its own with an AppState&. The view itself (a
// juce::Component that listens to AppState, follows the playing chord, lays out the
// header and shows the strip in a viewport) comes next and will be declared here.
namespace ostinel
{

class ProgressionComponent
{
public:
    class Card;
    class Strip;

    class SaveIconButton;
    class ReanalyzeIconButton;
    class NotationViewButton;
    class FitPositionsButton;
    class VoicingOptionsIconButton;
    class MelodyChip;
    class GuitarLabelSwitch;
    class MidiDragHandle;
};

} // namespace ostinel
