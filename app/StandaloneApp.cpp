#include "QueuedXEvents.h"
#include "QuitSignals.h"
#include "SessionAutosave.h"

#include "processor/OstinelAudioProcessor.h"
#include "settings/AppSettings.h"
#include "settings/SharedSettingsFile.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace ostinel
{

// The standalone program: JUCE's standalone application with its own settings object
// (JUCE's would open ~/.config/Ostinel.settings whatever $XDG_CONFIG_HOME says, and
// write its whole copy back over keys that plug-in instances wrote meanwhile; this one
// opens the file of makeSettingsFileOptions and writes key by key, off the message
// thread), the open work written a few seconds after each edit, the signals that end a
// program from outside taken as Quit, the X events that JUCE's loop would leave waiting
// handed on, and its quit: every way out (the window closed, the menu's Quit, the system's
// request or signal) first has the library's changes written or kept, or asks the user
// when neither can be done.
class StandaloneApp : public juce::JUCEApplication
{
    // The processor's timer rests while nothing needs it; a note from a MIDI device
    // (which the audio block then hears) wakes it, on the device's thread.
    struct MidiWake : juce::MidiInputCallback
    {
        void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override
        {
            if (processor != nullptr)
                processor->wakeTimer();
        }

        OstinelAudioProcessor* processor = nullptr;
    };

    struct MainWindow : juce::StandaloneFilterWindow
    {
        using juce::StandaloneFilterWindow::StandaloneFilterWindow;

        void closeButtonPressed() override
        {
            if (auto* app = juce::JUCEApplicationBase::getInstance())
                app->systemRequestedQuit();
        }
    };

public:
    const juce::String getApplicationName() override    { return juce::CharPointer_UTF8 (JucePlugin_Name); }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override          { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        queuedXEvents = std::make_unique<QueuedXEventsWatch>();
        quitSignals = std::make_unique<QuitSignals> ([this] { systemRequestedQuit(); });
        settings = std::make_unique<SharedSettingsFile> (makeSettingsFileOptions());
        // The window's holder owns the settings object once it is on the desktop.
        setProgramSettingsFinder ([]() -> juce::PropertySet*
        {
            auto* holder = juce::StandalonePluginHolder::getInstance();
            return holder != nullptr ? holder->settings.get() : nullptr;
        });

        const auto background = juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
        mainWindow = std::make_unique<MainWindow> (getApplicationName(), background, settings.get(), false);
        mainWindow->setVisible (true);

        if (auto* processor = dynamic_cast<OstinelAudioProcessor*> (mainWindow->getAudioProcessor()))
        {
            sessionAutosave = std::make_unique<SessionAutosave> (*processor, [this] { saveSession(); });
            midiWake.processor = processor;
            mainWindow->pluginHolder->deviceManager.addMidiInputDeviceCallback ({}, &midiWake);
        }
    }

    void shutdown() override
    {
        if (mainWindow != nullptr)
            mainWindow->pluginHolder->deviceManager.removeMidiInputDeviceCallback ({}, &midiWake);
        sessionAutosave = nullptr;
        mainWindow = nullptr;
        setProgramSettingsFinder (nullptr);
        settings = nullptr; // writes what is still pending, and waits for it
        quitSignals = nullptr;
        queuedXEvents = nullptr;
    }

    void systemRequestedQuit() override
    {
        if (mainWindow != nullptr)
            mainWindow->pluginHolder->savePluginState();

        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay (100, []
            {
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->systemRequestedQuit();
            });
        }
        else if (auto* processor = mainWindow != nullptr ? dynamic_cast<OstinelAudioProcessor*> (mainWindow->getAudioProcessor()) : nullptr)
        {
            processor->quitOnceLibraryIsKept ([] { juce::JUCEApplicationBase::quit(); });
        }
        else
        {
            quit();
        }
    }

private:
    // The processor's state into the settings, "filterState", on its way to the file at once.
    void saveSession()
    {
        if (mainWindow != nullptr)
            mainWindow->pluginHolder->savePluginState();
        if (settings != nullptr)
            settings->saveInBackground();
    }

    MidiWake midiWake;
    std::unique_ptr<QueuedXEventsWatch> queuedXEvents;
    std::unique_ptr<QuitSignals> quitSignals;
    std::unique_ptr<SharedSettingsFile> settings;
    std::unique_ptr<juce::StandaloneFilterWindow> mainWindow;
    std::unique_ptr<SessionAutosave> sessionAutosave;
};

} // namespace ostinel

START_JUCE_APPLICATION (ostinel::StandaloneApp)
