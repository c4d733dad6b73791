#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace ostinel
{

// The settings object of the standalone program, in place of the wrapper's own
// juce::PropertiesFile. Like that one it keeps every value in memory and saves a
// while after a change, but it never writes its whole copy back: under the settings
// lock it reads the file as it is now, applies only the keys it changed or removed
// since it last met the file, saves, and takes the result as its new copy. So keys
// that plug-in instances (or the editor) wrote to the file in the meantime survive.
class SharedSettingsFile : public juce::PropertySet, private juce::Timer
{
public:
    explicit SharedSettingsFile (const juce::PropertiesFile::Options& options);

    // Saves what is still pending.
    ~SharedSettingsFile() override;

    // Writes pending changes into the file now; true when nothing is left to write.
    bool saveIfNeeded();

    juce::File getFile() const { return options.getDefaultFile(); }

protected:
    void propertyChanged() override;

private:
    void timerCallback() override;

    const juce::PropertiesFile::Options options;
    juce::StringPairArray valuesInFile; // as last read from or written to the file

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharedSettingsFile)
};

} // namespace ostinel
