#pragma once

#include "ui/picker/logic/ChordKeyboardLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace ostinel
{

// The strip of piano keys inside the chord picker: a window of the keyboard with the
// keys of the chord marked by role (root, chord tone, extension, other), a label on each
// marked key, the names of every C and every marked white key, and a legend under the
// keys. A click reports its note; the window scrolls by whole white keys (drag sideways,
// a horizontal wheel, the edge arrows that lead to marked keys out of sight, a double
// click under the keys to go back to the start) and each finished scroll is reported.
// It keeps no model: the picker gives it markers, captions and the offset to start from.
// Message thread only.
class ChordKeyboardComponent : public juce::Component,
                               private juce::Timer
{
public:
    using KeyMarker = ChordKeyboardLayout::KeyMarker;

    struct KeyColours
    {
        juce::Colour fill, border, text;
    };

    // The colours of a marker kind (3 and any unknown kind: an unmarked white key).
    static KeyColours keyColours (int kind, bool dark);

    ChordKeyboardComponent();
    ~ChordKeyboardComponent() override;

    std::function<void (int)> onKeyClicked;      // the MIDI note of a clicked key
    std::function<void (int)> onOffsetChanged;   // the offset after a finished scroll

    // Repaints only when the list differs (same notes, kinds and labels in each place).
    void setMarkers (std::vector<KeyMarker> newMarkers);
    void setCaptions (const juce::String& toneCaption, const juce::String& extensionCaption);
    // Scrolls to offset white keys from the start window, as far as the note limits allow;
    // with notify, a change is reported through onOffsetChanged.
    void setOffset (int offset, bool notify);

    int getOffset() const noexcept { return offset; }
    int getFirstNote() const noexcept { return firstNote; }
    int getLastNote() const noexcept { return lastNote; }
    int getPressedKey() const noexcept { return pressedKey; }
    const std::vector<KeyMarker>& getMarkers() const noexcept { return markers; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // Shows the dragging hand while a press is held for 600 ms.
    struct HoldTimer : public juce::Timer
    {
        std::function<void()> onHold;

        void timerCallback() override
        {
            stopTimer();
            if (onHold != nullptr)
                onHold();
        }
    };

private:
    // The release highlight: the pressed key lights until 120 ms after the release.
    void timerCallback() override;

    void applyOffset (int wanted);
    float keyWidth() const noexcept;
    ChordKeyboardLayout::KeyBox boundsOf (int note) const noexcept;
    void scrollToMarkers (bool rightSide);
    void showDraggingHand (bool shown);

    void paintWhiteKey (juce::Graphics&, int note, bool dark) const;
    void paintBlackKey (juce::Graphics&, int note, bool dark) const;
    void paintEdgeArrows (juce::Graphics&, bool dark) const;
    void paintLegend (juce::Graphics&, bool dark) const;

    std::vector<KeyMarker> markers;
    juce::String toneCaption { "Chord tones" };
    juce::String extensionCaption { "Extensions" };
    int firstNote = ChordKeyboardLayout::startFirstNote;
    int lastNote = ChordKeyboardLayout::startLastNote;
    int pressedKey = -1;
    int requestedOffset = 0;
    int offset = 0;
    int offsetAtMouseDown = 0;
    bool dragging = false;
    float wheelAccumulator = 0.0f;
    HoldTimer holdTimer;
    bool holdActive = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordKeyboardComponent)
};

} // namespace ostinel
