#pragma once

// Helpers of the view tests: an editor of its own (each with its own look-and-feel, as
// the product's editors have), running the message loop by hand, mouse events and pictures.

#include "ui/look/OstinelDialogOverlay.h"
#include "ui/look/OstinelLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "PictureComparison.h"

#include <gtest/gtest.h>
#include <support/MessageLoop.h>
#include <support/StubProcessor.h>

namespace ostinel::testing
{

// Built before the editor base that refers to it, destroyed after it.
struct StubProcessorHolder
{
    StubProcessor processor;
};

// An editor the way the product's editor holds its look: its own OstinelLookAndFeel set
// on itself, its dialogs closed when it goes.
class TestEditor : private StubProcessorHolder,
                   public juce::AudioProcessorEditor
{
public:
    explicit TestEditor (theme::Mode mode = theme::Mode::light, int width = 1280, int height = 800)
        : juce::AudioProcessorEditor (StubProcessorHolder::processor)
    {
        lookAndFeel.setMode (mode);
        setLookAndFeel (&lookAndFeel);
        setSize (width, height);
    }

    ~TestEditor() override;

    void setMode (theme::Mode mode)
    {
        lookAndFeel.setMode (mode);
        sendLookAndFeelChange();
        repaint();
    }

    void paint (juce::Graphics& g) override { g.fillAll (theme::background (*this)); }

    OstinelLookAndFeel lookAndFeel;
};

// The first component of that type below root, depth first; null when there is none.
template <typename Type>
Type* findIn (juce::Component& root)
{
    for (auto* child : root.getChildren())
    {
        if (auto* found = dynamic_cast<Type*> (child))
            return found;
        if (auto* found = findIn<Type> (*child))
            return found;
    }
    return nullptr;
}

// A mouse event on component at position (its own coordinates).
inline juce::MouseEvent mouseEventOn (juce::Component& component, juce::Point<float> position,
                                      bool dragged = false, juce::ModifierKeys modifiers = {})
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now, 1,
                             dragged);
}

// Close enough for colours that went through anti-aliased edges or alpha blending.
inline bool coloursNear (juce::Colour a, juce::Colour b, int tolerance = 3)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

inline TestEditor::~TestEditor()
{
    OstinelDialogOverlay::closeAll (*this);
    setLookAndFeel (nullptr);
}

} // namespace ostinel::testing
