#pragma once

#include "ui/look/OstinelLookAndFeel.h"

#include <juce_audio_utils/juce_audio_utils.h>

namespace ostinel
{

// The standalone program's "Audio / MIDI" dialog content: JUCE's device selector for the
// program's device manager (device type, output, sample rate, buffer size, MIDI inputs and
// output), its standard widgets coloured from the theme of the editor it is shown in and
// following that editor's theme switches. JUCE's own settings window would draw them in
// its default colours, outside the editor's look. Message thread only.
class AudioMidiSettingsContent : public juce::Component
{
public:
    AudioMidiSettingsContent (juce::AudioDeviceManager& devices, int maxOutputChannels, bool showMidiOutput);
    ~AudioMidiSettingsContent() override;

    juce::AudioDeviceSelectorComponent& getSelector() noexcept { return selector; }

    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

private:
    void followEditorTheme();

    OstinelLookAndFeel widgetLook;   // outlives the selector that draws with it
    juce::AudioDeviceSelectorComponent selector;
    juce::Viewport viewport;
};

} // namespace ostinel
