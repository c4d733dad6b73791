// The play button in the standalone program's own window, whose audio device decides
// whether anything sounds: with no output open, Play says so and stays "Play"; with one,
// it plays. The window is JUCE's standalone window as the program makes it; a device type
// of the test's own stands for a sound card (this machine may have none). Picture in
// tests/output/standalone-play-without-output.png.

#include "EditorTestSupport.h"

// As the product's own sources see it: the header's inline functions must read the same
// in every file of one program.
#ifndef JucePlugin_Build_Standalone
 #define JucePlugin_Build_Standalone 1
#endif

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "ui/toolbar/logic/ToolbarMenus.h"
#include "ui/look/OstinelDialogOverlay.h"
#include "ui/look/Theme.h"

namespace
{

using namespace ostinel;
using namespace ostinel::testing;

// A sound card with two outputs that opens and reports itself running, and never calls back.
class SilentDevice : public juce::AudioIODevice
{
public:
    SilentDevice() : juce::AudioIODevice ("Silent Output", "Silent") {}

    juce::StringArray getOutputChannelNames() override { return { "Left", "Right" }; }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return { 48000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { 512 }; }
    int getDefaultBufferSize() override { return 512; }

    juce::String open (const juce::BigInteger&, const juce::BigInteger& outputs, double, int) override
    {
        activeOutputs = outputs;
        opened = true;
        return {};
    }

    void close() override { opened = false; }
    bool isOpen() override { return opened; }
    void start (juce::AudioIODeviceCallback* callback) override
    {
        if (callback != nullptr)
            callback->audioDeviceAboutToStart (this);
        running = callback;
    }
    void stop() override
    {
        if (auto* callback = std::exchange (running, nullptr))
            callback->audioDeviceStopped();
    }
    bool isPlaying() override { return running != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return 512; }
    double getCurrentSampleRate() override { return 48000.0; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    bool opened = false;
    juce::BigInteger activeOutputs;
    juce::AudioIODeviceCallback* running = nullptr;
};

class SilentDeviceType : public juce::AudioIODeviceType
{
public:
    SilentDeviceType() : juce::AudioIODeviceType ("Silent") {}

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool wantInputNames) const override
    {
        return wantInputNames ? juce::StringArray() : juce::StringArray ("Silent Output");
    }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override
    {
        return device != nullptr && ! asInput ? 0 : -1;
    }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String&) override
    {
        return outputName == "Silent Output" ? new SilentDevice() : nullptr;
    }
};

// JUCE's standalone window over a processor of its own, as the program opens it.
struct StandaloneProgram : EditorTest
{
    StandaloneProgram()
    {
        window = std::make_unique<juce::StandaloneFilterWindow> ("Ostinel", juce::Colours::black, nullptr, false);
        window->setVisible (true);
        runPendingMessages (40);
    }

    ~StandaloneProgram() override
    {
        window = nullptr;
        runPendingMessages (20);
        // The holder marks the process as the standalone program; the next test is not.
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Undefined;
    }

    juce::AudioDeviceManager& devices() { return window->getPluginHolder()->deviceManager; }
    OstinelAudioProcessor& processor() { return *dynamic_cast<OstinelAudioProcessor*> (window->getAudioProcessor()); }
    OstinelAudioProcessorEditor& editor()
    {
        return *dynamic_cast<OstinelAudioProcessorEditor*> (processor().getActiveEditor());
    }

    void pressPlay()
    {
        editor().getToolbar().findControl<juce::Button> ("play")->triggerClick();
        runPendingMessages (30);
    }

    std::unique_ptr<juce::StandaloneFilterWindow> window;
};

TEST_F (StandaloneProgram, PlayWithNoAudioOutputSaysWhereToChooseOneAndStaysPlay)
{
    devices().closeAudioDevice();   // what Audio / MIDI shows as "<< none >>"
    ASSERT_EQ (devices().getCurrentAudioDevice(), nullptr);
    ASSERT_NE (juce::StandalonePluginHolder::getInstance(), nullptr);
    ASSERT_FALSE (processor().getAppState().chords.empty());

    pressPlay();
    auto& toolbar = editor().getToolbar();
    EXPECT_FALSE (processor().getPlayback().isPlaying()) << "nothing would advance it";
    EXPECT_FALSE (toolbar.isPlaying());
    EXPECT_EQ (toolbar.findControl<juce::Button> ("play")->getButtonText(), "Play");
    EXPECT_EQ (editor().getToast().getText(), "No audio output: choose a device in the menu under Audio / MIDI");

    expectPicture (editor().createComponentSnapshot (editor().getLocalBounds()), "standalone-play-without-output.png");

    // A device that opens with outputs plays at once.
    devices().addAudioDeviceType (std::make_unique<SilentDeviceType>());
    devices().setCurrentAudioDeviceType ("Silent", true);
    ASSERT_NE (devices().getCurrentAudioDevice(), nullptr);
    ASSERT_TRUE (devices().getCurrentAudioDevice()->isOpen());

    pressPlay();
    EXPECT_TRUE (processor().getPlayback().isPlaying());
    EXPECT_TRUE (toolbar.isPlaying());
    EXPECT_EQ (toolbar.findControl<juce::Button> ("play")->getButtonText(), "Playing");

    // Stopping needs no device.
    devices().closeAudioDevice();
    pressPlay();
    EXPECT_FALSE (processor().getPlayback().isPlaying());
    EXPECT_FALSE (toolbar.isPlaying());
}

// "Audio / MIDI" in the menu opens the device settings as a dialog of the window, drawn
// in the editor's look in both themes: JUCE's own settings window would draw them in its
// default grey, whatever the theme.
TEST_F (StandaloneProgram, AudioMidiOpensTheDeviceSettingsInTheEditorsLookInBothThemes)
{
    devices().addAudioDeviceType (std::make_unique<SilentDeviceType>());
    devices().setCurrentAudioDeviceType ("Silent", true);

    for (const auto mode : { theme::Mode::light, theme::Mode::dark })
    {
        SCOPED_TRACE (theme::isDark (mode) ? "dark" : "light");
        editor().setDarkTheme (theme::isDark (mode));
        editor().getToolbar().handleMainMenuResult (MainMenuIds::audioMidiSettings);
        runPendingMessages (30);

        auto* overlay = findIn<OstinelDialogOverlay> (*window);
        ASSERT_NE (overlay, nullptr) << "a dialog over the window";
        EXPECT_EQ (overlay->getTitleText(), "Audio / MIDI");
        auto* selector = findIn<juce::AudioDeviceSelectorComponent> (*overlay);
        ASSERT_NE (selector, nullptr);

        auto* type = findIn<juce::ComboBox> (*selector);
        ASSERT_NE (type, nullptr);
        EXPECT_EQ (type->getText(), "Silent") << "the device type in use";
        EXPECT_EQ (type->findColour (juce::ComboBox::backgroundColourId), theme::surface (mode));
        EXPECT_EQ (type->findColour (juce::ComboBox::textColourId), theme::text (mode));
        auto* label = findIn<juce::Label> (*selector);
        ASSERT_NE (label, nullptr);
        EXPECT_EQ (label->findColour (juce::Label::textColourId), theme::text (mode));

        const auto image = window->createComponentSnapshot (window->getLocalBounds(), true, 1.0f);
        expectPicture (image, juce::String ("standalone-audio-midi-") + (theme::isDark (mode) ? "dark" : "light") + ".png");
        const auto typeCentre = window->getLocalArea (type, type->getLocalBounds()).getCentre();
        EXPECT_TRUE (coloursNear (image.getPixelAt (typeCentre.x - 40, typeCentre.y), theme::surface (mode), 12))
            << image.getPixelAt (typeCentre.x - 40, typeCentre.y).toDisplayString (true);

        overlay->pressButton (0);   // "Done"
        runPendingMessages (30);
        EXPECT_EQ (findIn<OstinelDialogOverlay> (*window), nullptr);
    }

    EXPECT_EQ (devices().getCurrentAudioDeviceType(), "Silent") << "looking changes nothing";
}

} // namespace
