/*
 * Collects changed keys in a map and lets one thread carry them into the settings file. Each note
 * gets a rising sequence number and wakes the thread, which copies the map, writes without holding
 * the mutex, and then drops the keys whose number is unchanged. Failed writes leave the map as it
 * is for a later try. flush follows the sequence and attempt numbers to learn when its keys are in
 * or a write has failed, and listeners are told after each success.
 */
#include "SettingsFileWriter.h"

#include "AppSettings.h"

#include <algorithm>
#include <chrono>

namespace ostinel
{

namespace
{
    // After a write that could not be made, the next try comes this much later (or at
    // once when a key is noted or a flush asks).
    constexpr auto retryDelay = std::chrono::milliseconds (1000);

    juce::PropertiesFile::Options writerOptions()
    {
        auto options = makeSettingsFileOptions();
        // Zero would save the file at each changed key; a negative delay leaves the saving to the
        // explicit call in write.
        options.millisecondsBeforeSaving = -1; // saved once, by the writer, on its thread
        return options;
    }
}

JUCE_IMPLEMENT_SINGLETON (SettingsFileWriter)

SettingsFileWriter::SettingsFileWriter() : juce::Thread ("Ostinel settings") {}

SettingsFileWriter::~SettingsFileWriter()
{
    bool running = false;
    {
        // Released again before the wait below, as the thread needs this mutex to finish its last
        // write.
        const std::lock_guard<std::mutex> guard (mutex);
        stopping = true;
        woken = true;
        running = started;
    }
    wake.notify_all();

    // The last write waits for the lock at most as long as every write does.
    if (running)
        waitForThreadToExit (-1);

    // Comes after the thread has ended, so the instance stays registered while the last write
    // runs.
    clearSingletonInstance();
}

void SettingsFileWriter::put (const juce::String& key, const juce::String& value, WithoutLock withoutLock)
{
    note (key, value, withoutLock);
}

void SettingsFileWriter::remove (const juce::String& key, WithoutLock withoutLock)
{
    note (key, std::nullopt, withoutLock);
}

void SettingsFileWriter::note (const juce::String& key, std::optional<juce::String> value, WithoutLock withoutLock)
{
    {
        const std::lock_guard<std::mutex> guard (mutex);
        // A second note of the same key replaces the first, its permission to write without the
        // lock included, so only the latest value is written.
        auto& entry = noted[key];
        entry.value = std::move (value);
        entry.sequence = nextSequence++;
        entry.mayWriteWithoutLock = withoutLock == WithoutLock::writeAnyway;
        // The flag outlasts the notification: a note made while the thread is busy writing is seen
        // at its next wait.
        woken = true;

        // The thread starts with the first note, so a process that only reads settings has none.
        // Doing this under the mutex keeps two callers from both starting it.
        if (! std::exchange (started, true))
            startThread();
    }
    wake.notify_all();
}

std::optional<std::optional<juce::String>> SettingsFileWriter::findNoted (const juce::String& key) const
{
    const std::lock_guard<std::mutex> guard (mutex);
    const auto found = noted.find (key);
    if (found == noted.end())
        return std::nullopt;
    return found->second.value;
}

juce::StringPairArray SettingsFileWriter::readWithNotedKeys() const
{
    const auto options = makeSettingsFileOptions();
    juce::PropertiesFile file (options);
    auto values = file.getAllProperties();

    const std::lock_guard<std::mutex> guard (mutex);
    for (const auto& [key, entry] : noted)
    {
        if (entry.value.has_value())
            values.set (key, *entry.value);
        else
            values.remove (juce::StringRef (key));
    }
    return values;
}

bool SettingsFileWriter::flush()
{
    std::unique_lock<std::mutex> lock (mutex);

    // The highest number given out so far. With nextSequence at 8, last is 7, and a key first
    // noted during the wait gets 8 and does not prolong it.
    const auto last = nextSequence - 1;
    const auto notedUpToLast = [this, last]
    {
        return std::any_of (noted.begin(), noted.end(), [last] (const auto& entry) { return entry.second.sequence <= last; });
    };

    if (! notedUpToLast())
        return true;

    // A write that started before this call may not have had every key.
    const auto startedBefore = attemptsStarted;
    woken = true;
    wake.notify_all();
    // Suppose attempt 3 is running when flush is called. Its failure sets lastFailedAttempt to 3,
    // which is not above startedBefore, so the wait goes on; a failure of attempt 4 ends it.
    written.wait (lock, [&] { return ! notedUpToLast() || lastFailedAttempt > startedBefore; });
    return ! notedUpToLast();
}

juce::uint64 SettingsFileWriter::addListener (Listener* listener)
{
    const std::lock_guard<std::mutex> guard (mutex);
    listeners.push_back (listener);
    // Read under the same mutex as the registration, so the listener is told of every write with a
    // higher number until it is removed.
    return writesMade;
}

void SettingsFileWriter::removeListener (Listener* listener)
{
    // Takes the mutex the writer holds while it tells its listeners, so none is told after.
    const std::lock_guard<std::mutex> guard (mutex);
    listeners.erase (std::remove (listeners.begin(), listeners.end(), listener), listeners.end());
    // Without listeners, run stops keeping a copy of the file, so the old one is dropped rather
    // than handed to a listener added later.
    if (listeners.empty())
    {
        lastWrittenFile.clear();
        lastWrittenFileNumber = 0;
    }
}

SettingsFileWriter::FileAndNotedKeys SettingsFileWriter::getLastWrittenFile() const
{
    const std::lock_guard<std::mutex> guard (mutex);
    FileAndNotedKeys result;
    result.file = lastWrittenFile;
    result.writeNumber = lastWrittenFileNumber;
    for (const auto& entry : noted)
        result.notedKeys.add (entry.first);
    return result;
}

void SettingsFileWriter::run()
{
    std::unique_lock<std::mutex> lock (mutex);
    bool lastWriteFailed = false, lastTryMade = false;

    for (;;)
    {
        if (! stopping)
        {
            // An empty map sleeps until woken, and a failed write sleeps for the retry delay at
            // most. After a success with keys still noted there is no wait, as they arrived during
            // that write.
            const auto asked = [this] { return stopping || woken; };
            if (noted.empty())
                wake.wait (lock, asked);
            else if (lastWriteFailed)
                wake.wait_for (lock, retryDelay, asked);
        }
        // Cleared before the map is copied, with the mutex held throughout, so a later note sets
        // it again.
        woken = false;

        // The map can be empty after a wake when a flush asked during a write that then brought in
        // all the keys.
        if (noted.empty() || lastTryMade)
        {
            if (stopping)
                return;
            continue;
        }

        // Once stopping, what is noted gets one more try, the last.
        lastTryMade = stopping;
        // A copy, so callers can go on noting keys while the file is written without the mutex.
        const auto keys = noted;
        const auto attempt = ++attemptsStarted;
        lock.unlock();

        juce::StringPairArray fileAfter;
        const bool ok = write (keys, fileAfter);

        lock.lock();
        // If a key was copied with sequence 5 and noted again as 6 during the write, the numbers
        // differ and the newer value stays in the map.
        if (ok)
        {
            // A key noted again while the write ran waits for the next one.
            for (const auto& [key, entry] : keys)
                if (const auto found = noted.find (key); found != noted.end() && found->second.sequence == entry.sequence)
                    noted.erase (found);

            ++writesMade;
            if (! listeners.empty())
            {
                lastWrittenFile = std::move (fileAfter);
                lastWrittenFileNumber = writesMade;
            }
        }
        else
        {
            lastFailedAttempt = attempt;
        }

        lastWriteFailed = ! ok;
        // Wakes flush callers after a failure as well. They need the mutex to go on, so they
        // return only after the listeners below were told.
        written.notify_all();

        // Listeners are called with the mutex held and it is not recursive, so a callback must not
        // call a method of this class that locks it.
        if (ok)
            for (auto* listener : listeners)
                listener->settingsFileWritten();
    }
}

bool SettingsFileWriter::write (const NotedKeys& keys, juce::StringPairArray& fileAfter)
{
    const auto options = writerOptions();
    bool saved = false;

    const auto readModifyWrite = [&]
    {
        // Opening the file reads it, so this has to happen inside the locked part for other
        // processes' latest keys to be kept.
        juce::PropertiesFile file (getSettingsFileToWrite (options), options);
        for (const auto& [key, entry] : keys)
        {
            if (entry.value.has_value())
                file.setValue (key, *entry.value);
            else
                file.removeValue (key);
        }

        // Also true when nothing had to be saved, so noting a value that the file already has
        // counts as a successful write.
        saved = file.saveIfNeeded();
        fileAfter = file.getAllProperties();
    };

    if (withSettingsFileLocked (readModifyWrite))
        return saved;

    // One key with this permission is enough: the whole copy is then written without the lock,
    // keys marked waitForIt included.
    const bool anyMayWriteWithoutLock = std::any_of (keys.begin(), keys.end(),
                                                     [] (const auto& entry) { return entry.second.mayWriteWithoutLock; });
    if (! anyMayWriteWithoutLock)
        return false;

    readModifyWrite();
    return saved;
}

} // namespace ostinel
