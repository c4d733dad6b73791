#include "SharedSettingsFile.h"

#include "AppSettings.h"

namespace ostinel
{

namespace
{
    // A key whose value differs between two sets of values, or that only one holds. Most
    // values are the same shared text in both sets, which is told without reading it (the
    // processor's saved state may be megabytes).
    bool differs (const juce::StringPairArray& a, const juce::StringPairArray& b, const juce::String& key)
    {
        const int inA = a.getAllKeys().indexOf (key), inB = b.getAllKeys().indexOf (key);
        if ((inA < 0) != (inB < 0))
            return true;
        if (inA < 0)
            return false;

        const auto& valueA = a.getAllValues()[inA];
        const auto& valueB = b.getAllValues()[inB];
        return valueA.getCharPointer() != valueB.getCharPointer() && valueA != valueB;
    }

    SettingsFileWriter& getWriter()
    {
        return *SettingsFileWriter::getInstance();
    }

    constexpr auto waitForTheLock = SettingsFileWriter::WithoutLock::waitForIt;
}

SharedSettingsFile::SharedSettingsFile (const juce::PropertiesFile::Options& o)
    : juce::PropertySet (o.ignoreCaseOfKeyNames), options (o)
{
    // Writes made before the file is read here have nothing to tell this object.
    writeTakenUp = getWriter().addListener (this);
    handedOver = getWriter().readWithNotedKeys();

    const juce::ScopedLock sl (getLock());
    getAllProperties() = handedOver;
}

SharedSettingsFile::~SharedSettingsFile()
{
    stopTimer();
    saveIfNeeded();
    getWriter().removeListener (this);
    cancelPendingUpdate();
}

void SharedSettingsFile::propertyChanged()
{
    if (options.millisecondsBeforeSaving > 0)
        startTimer (options.millisecondsBeforeSaving);
    else if (options.millisecondsBeforeSaving == 0)
        saveInBackground();
}

void SharedSettingsFile::timerCallback()
{
    saveInBackground();
}

void SharedSettingsFile::saveInBackground()
{
    stopTimer();

    juce::StringPairArray mine;
    {
        const juce::ScopedLock sl (getLock());
        mine = getAllProperties();
    }

    if (options.doNotSave)
        return;

    auto& writer = getWriter();
    for (const auto& key : mine.getAllKeys())
        if (differs (mine, handedOver, key))
            writer.put (key, mine[key], waitForTheLock);

    for (const auto& key : handedOver.getAllKeys())
        if (! mine.containsKey (key))
            writer.remove (key, waitForTheLock);

    handedOver = mine;
}

bool SharedSettingsFile::saveIfNeeded()
{
    saveInBackground();
    if (options.doNotSave)
        return true;

    const bool saved = getWriter().flush();
    takeUpTheFile();
    return saved;
}

void SharedSettingsFile::settingsFileWritten()
{
    triggerAsyncUpdate();
}

void SharedSettingsFile::handleAsyncUpdate()
{
    takeUpTheFile();
}

void SharedSettingsFile::takeUpTheFile()
{
    const auto written = getWriter().getLastWrittenFile();
    if (written.writeNumber <= writeTakenUp)
        return;

    writeTakenUp = written.writeNumber;
    const juce::ScopedLock sl (getLock());
    auto& mine = getAllProperties();

    const auto takeUp = [&] (const juce::String& key)
    {
        // Keys still on their way to the file, and keys changed here since they were
        // handed over, are ours; the rest the file decides.
        if (written.notedKeys.contains (key) || differs (mine, handedOver, key) || ! differs (written.file, handedOver, key))
            return;

        if (written.file.containsKey (key))
        {
            mine.set (key, written.file[key]);
            handedOver.set (key, written.file[key]);
        }
        else
        {
            mine.remove (juce::StringRef (key));
            handedOver.remove (juce::StringRef (key));
        }
    };

    for (const auto& key : written.file.getAllKeys())
        takeUp (key);

    for (const auto& key : juce::StringArray (handedOver.getAllKeys()))
        if (! written.file.containsKey (key))
            takeUp (key);
}

} // namespace ostinel
