#pragma once

#include "ui/look/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The toolbar's icon buttons that show a state: MIDI listen, capture, pattern mode,
// keyboard trigger, host sync and volume. Each is a juce::TextButton (so it is its own
// tooltip client) that draws the look-and-feel's button background in its button colour,
// then its icon. The toolbar names them as its nested types (ToolbarComponent::RecordButton
// and so on), sets their flags and colours and repaints them. Message thread only.
namespace ostinel
{

// The colours of the toolbar that the palette does not have.
namespace toolbarColours
{
    // The fill of an on/off button that is on.
    juce::Colour toggleOn (theme::Mode mode);
    // The record red: pure red with each channel divided by 1.1.
    juce::Colour listeningRed();
    // The bar's vertical gradient.
    juce::Colour barTop (theme::Mode mode);
    juce::Colour barBottom (theme::Mode mode);
}

// The SVG text of an embedded icon with its black ("#000000") written in colour.
juce::String toolbarIconSvg (const char* fileName, juce::Colour colour);

// Builds an icon's drawable for a colour and keeps it until the colour changes.
class CachedToolbarIcon
{
public:
    explicit CachedToolbarIcon (const char* svgFileName) : fileName (svgFileName) {}

    // The drawable in colour, or null when the icon cannot be read.
    const juce::Drawable* get (juce::Colour colour);

private:
    const char* fileName;
    std::unique_ptr<juce::Drawable> drawable;
    juce::Colour builtColour;
};

// MIDI listen: a red disc while listening, else a faint red ring.
class ToolbarRecordButton : public juce::TextButton
{
public:
    bool listening = false;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};

// Capture MIDI: a viewfinder with a plus sign.
class ToolbarCaptureButton : public juce::TextButton
{
public:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    CachedToolbarIcon icon { "toolbar-capture.svg" };
};

// An on/off button: purple with a white icon when on, the panel colour with a secondary
// icon when off. The icon fills (min (width, height) - 10) x iconFactor.
class ToolbarToggleIconButton : public juce::TextButton
{
public:
    ToolbarToggleIconButton (const char* svgFileName, float iconFactor);

    bool on = false;

    // Sets the button colour from the flag (the owner repaints).
    void recolour();

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    CachedToolbarIcon icon;
    float factor;
};

// Pattern mode: a grid of rings.
class ToolbarPatternButton : public ToolbarToggleIconButton
{
public:
    ToolbarPatternButton() : ToolbarToggleIconButton ("toolbar-pattern.svg", 0.85f) {}
};

// Keyboard-trigger mode: a piano keyboard.
class ToolbarKbdTriggerButton : public ToolbarToggleIconButton
{
public:
    ToolbarKbdTriggerButton() : ToolbarToggleIconButton ("toolbar-keyboard.svg", 0.9f) {}
};

// Host sync: two chain links.
class ToolbarSyncButton : public ToolbarToggleIconButton
{
public:
    ToolbarSyncButton() : ToolbarToggleIconButton ("toolbar-sync.svg", 0.85f) {}
};

// Volume: a loudspeaker, faded and struck through when muted.
class ToolbarVolumeButton : public juce::TextButton
{
public:
    bool muted = false;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    CachedToolbarIcon icon { "toolbar-volume.svg" };
};

} // namespace ostinel
