/*
 * Hosts JUCE's device selector in a scrolling viewport and keeps its colours in step with the
 * editor's theme. Entering a parent and any look change both lead to followEditorTheme, which
 * recolours the private look and has the selector pick it up.
 */
#include "AudioMidiSettingsContent.h"

namespace ostinel
{

namespace
{
    constexpr int contentWidth = 520;
    constexpr int contentHeight = 360;
    constexpr int roomForTheSelector = 800;   // the selector lays itself out, then takes the height it needs
}

AudioMidiSettingsContent::AudioMidiSettingsContent (juce::AudioDeviceManager& devices, int maxOutputChannels,
                                                    bool showMidiOutput)
    : selector (devices, 0, 0, 0, maxOutputChannels, true, showMidiOutput, true, false)
{
    selector.setLookAndFeel (&widgetLook);
    viewport.setViewedComponent (&selector, false);
    viewport.setScrollBarsShown (true, false, true, false);
    addAndMakeVisible (viewport);
    setSize (contentWidth, contentHeight);
}

AudioMidiSettingsContent::~AudioMidiSettingsContent()
{
    // Detaches the look before the members are destroyed, so the selector holds no pointer to it
    // while being torn down.
    selector.setLookAndFeel (nullptr);
}

void AudioMidiSettingsContent::resized()
{
    viewport.setBounds (getLocalBounds());
    selector.setBounds (0, 0, getWidth() - viewport.getScrollBarThickness(), roomForTheSelector);
}

void AudioMidiSettingsContent::lookAndFeelChanged()
{
    followEditorTheme();
}

void AudioMidiSettingsContent::parentHierarchyChanged()
{
    followEditorTheme();
}

void AudioMidiSettingsContent::followEditorTheme()
{
    const auto mode = theme::modeOf (*this);
    widgetLook.setMode (mode);
    widgetLook.colourStandardWidgetsFromTheme();
    // Recolouring the look notifies nobody, so the selector and its children are told by hand.
    selector.sendLookAndFeelChange();
    repaint();
}

} // namespace ostinel
