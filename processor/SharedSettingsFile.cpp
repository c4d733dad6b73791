#include "SharedSettingsFile.h"

#include "AppSettings.h"

namespace ostinel
{

namespace
{
    // A key whose value differs between two sets of values, or that only one holds.
    bool differs (const juce::StringPairArray& a, const juce::StringPairArray& b, const juce::String& key)
    {
        return a.containsKey (key) != b.containsKey (key) || a[key] != b[key];
    }

    bool anyDifference (const juce::StringPairArray& a, const juce::StringPairArray& b)
    {
        for (const auto& key : a.getAllKeys())
            if (differs (a, b, key))
                return true;

        for (const auto& key : b.getAllKeys())
            if (! a.containsKey (key))
                return true;

        return false;
    }
}

SharedSettingsFile::SharedSettingsFile (const juce::PropertiesFile::Options& o)
    : juce::PropertySet (o.ignoreCaseOfKeyNames), options (o)
{
    juce::PropertiesFile file (options);
    valuesInFile = file.getAllProperties();

    const juce::ScopedLock sl (getLock());
    getAllProperties() = valuesInFile;
}

SharedSettingsFile::~SharedSettingsFile()
{
    stopTimer();
    saveIfNeeded();
}

void SharedSettingsFile::propertyChanged()
{
    if (options.millisecondsBeforeSaving > 0)
        startTimer (options.millisecondsBeforeSaving);
    else if (options.millisecondsBeforeSaving == 0)
        saveIfNeeded();
}

void SharedSettingsFile::timerCallback()
{
    saveIfNeeded();
}

bool SharedSettingsFile::saveIfNeeded()
{
    stopTimer();

    juce::StringPairArray mine;
    {
        const juce::ScopedLock sl (getLock());
        mine = getAllProperties();
    }

    if (options.doNotSave || ! anyDifference (mine, valuesInFile))
        return true;

    bool saved = false;
    juce::StringPairArray merged;

    // Without the lock nothing is written: the changes stay here and the timer tries again.
    withSettingsFileLocked ([&]
    {
        juce::PropertiesFile file (getSettingsFileToWrite (options), options);

        for (const auto& key : mine.getAllKeys())
            if (differs (mine, valuesInFile, key))
                file.setValue (key, mine[key]);

        for (const auto& key : valuesInFile.getAllKeys())
            if (! mine.containsKey (key))
                file.removeValue (key);

        saved = file.saveIfNeeded();
        merged = file.getAllProperties();
    });

    if (! saved)
    {
        startTimer (juce::jmax (1000, options.millisecondsBeforeSaving)); // try again later
        return false;
    }

    // The file as it is now, with what the other processes wrote, is our copy.
    valuesInFile = merged;
    const juce::ScopedLock sl (getLock());
    getAllProperties() = merged;
    return true;
}

} // namespace ostinel
