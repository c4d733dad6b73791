#pragma once

#include "SettingsFileWriter.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

namespace ostinel
{

// The settings object of the standalone program, in place of the wrapper's own
// juce::PropertiesFile. Like that one it keeps every value in memory and saves a
// while after a change, but it never writes its whole copy back, and never on the
// message thread: it hands the keys it changed or removed to the settings writer,
// whose thread applies them to the file as it is then, under the settings lock, and
// without the lock writes nothing and tries again. Keys that plug-in instances (or
// the editor) wrote to the file meanwhile survive, and this object takes them up once
// a write has met them in the file, unless it changed them itself since.
class SharedSettingsFile : public juce::PropertySet,
                           private juce::Timer,
                           private juce::AsyncUpdater,
                           private SettingsFileWriter::Listener
{
public:
    explicit SharedSettingsFile (const juce::PropertiesFile::Options& options);

    // Writes what is still pending, and waits for it.
    ~SharedSettingsFile() override;

    // Hands the changes to the writer and returns at once: the timer's save.
    void saveInBackground();

    // Writes pending changes into the file now and waits for them; true when nothing is
    // left to write.
    bool saveIfNeeded();

    juce::File getFile() const { return options.getDefaultFile(); }

protected:
    void propertyChanged() override;

private:
    void timerCallback() override;
    void handleAsyncUpdate() override;
    void settingsFileWritten() override;

    // Takes up what other processes wrote, as far as the last write saw it.
    void takeUpTheFile();

    const juce::PropertiesFile::Options options;
    juce::StringPairArray handedOver; // as last read from the file or handed to the writer
    juce::uint64 writeTakenUp = 0;    // the writer's number of the last write taken up

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharedSettingsFile)
};

} // namespace ostinel
