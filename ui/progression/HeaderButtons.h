#pragma once

#include "ProgressionComponent.h"
#include "ProgressionIcons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The small controls in the progression view's header: save, re-analyze MIDI, the
// notation and guitar view buttons, voicing options, reset guitar positions, the melody
// chip, the switch between finger numbers and chord tones, and the handle that drags
// the progression out as a MIDI file. Each draws itself from the theme and fires its
// owner's callback (juce::Button::onClick, or the members below); the view places them
// and says what the callbacks do. Message thread only.
namespace ostinel
{

// "save", "Save Progression": a floppy disk, drawn inverted in the dark theme.
class ProgressionComponent::SaveIconButton : public juce::Button
{
public:
    SaveIconButton();

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    juce::Image image, invertedImage;
};

// "reanalyze", "Re-analyze MIDI": the cycle arrows.
class ProgressionComponent::ReanalyzeIconButton : public juce::Button
{
public:
    ReanalyzeIconButton();

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};

// Kind 0: "notationView", "Show chords as notation", a treble clef; kind 1:
// "guitarView", "Show guitar chord shapes", a guitar. Purple while isActive says so.
class ProgressionComponent::NotationViewButton : public juce::Button
{
public:
    explicit NotationViewButton (int kind);

    std::function<bool()> isActive;

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    int kind;
    RecolouredIcon guitarIcon { "guitar.svg" };
};

// "voicingOptions", "Voicing Options": a cog, its left side square where it joins the
// voicing toggles. Purple while isActive says so (any of the four voicing options is on).
class ProgressionComponent::VoicingOptionsIconButton : public juce::Button
{
public:
    VoicingOptionsIconButton();

    std::function<bool()> isActive;

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    RecolouredIcon cogIcon { "cog.svg" };
};

// "resetPositions": clears the user's guitar shape picks. Enabled, with the pointing
// hand, only while some chord has a pick in use (setPickCount).
class ProgressionComponent::FitPositionsButton : public juce::Button
{
public:
    FitPositionsButton();

    void setPickCount (int pickCount);

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};

// "melodyChip": "Mel", struck through while the melody is muted.
class ProgressionComponent::MelodyChip : public juce::Button
{
public:
    MelodyChip();

    // Also sets the tooltip, "Melody (muted)" or "Melody".
    void setMuted (bool isMuted);
    bool isMuted() const noexcept { return muted; }

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    bool muted = false;
};

// Two segments: finger numbers (0) and chord tones (1) on the guitar diagrams.
class ProgressionComponent::GuitarLabelSwitch : public juce::Component,
                                                public juce::TooltipClient
{
public:
    GuitarLabelSwitch();

    std::function<bool()> isShowingTones;
    std::function<void (bool tones)> onChange;

    int getHoveredSegment() const noexcept { return hoveredSegment; }

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    juce::String getTooltip() override;

private:
    bool showingTones() const { return isShowingTones != nullptr && isShowingTones(); }

    int hoveredSegment = -1;
    RecolouredIcon handIcon { "hand.svg" };
    RecolouredIcon notesIcon { "notes.svg" };
};

// "MIDI Drag Export": dragging it runs onDrag, which performs the whole drag-out and
// returns when the drop is over; a second gesture meanwhile starts nothing.
class ProgressionComponent::MidiDragHandle : public juce::Component,
                                             public juce::TooltipClient
{
public:
    MidiDragHandle();

    std::function<void()> onDrag;

    void setDragEnabled (bool shouldBeEnabled);
    bool isDragEnabled() const noexcept { return dragEnabled; }
    bool isDragging() const noexcept { return dragging; }

    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    juce::String getTooltip() override { return "MIDI Drag Export"; }

private:
    bool hovered = false;
    bool dragging = false;
    bool dragEnabled = true;
};

} // namespace ostinel
