#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace ostinel
{

// The one writer of the settings file in this process. A write of a key only notes the
// key here, so it costs its caller what the key costs; the writer's own thread
// ("Ostinel settings") then applies every key noted so far to the file as it is then,
// in one read-modify-write under the per-user settings lock (withSettingsFileLocked),
// so keys that other processes wrote meanwhile survive, and no window ever waits for
// the lock or for the file. Keys noted while a write runs go into the next one.
//
// Process-wide, as the file is one per user: every member is guarded by one mutex.
// Deleted when JUCE shuts down, after one last write of what is still noted.
class SettingsFileWriter : private juce::Thread,
                           public juce::DeletedAtShutdown
{
public:
    // What a noted key may do when the lock stays busy past the wait. A plug-in's write
    // has no later, so it goes in anyway; the standalone program's settings object keeps
    // its changes and tries again, as an unlocked write could save over another
    // process's keys.
    enum class WithoutLock { writeAnyway, waitForIt };

    ~SettingsFileWriter() override;

    // Notes a key's new value (or its removal) for the next write. Any thread.
    void put (const juce::String& key, const juce::String& value, WithoutLock);
    void remove (const juce::String& key, WithoutLock);

    // The value noted for key and not yet in the file: nothing when none is noted, an
    // empty optional inside when its removal is.
    std::optional<std::optional<juce::String>> findNoted (const juce::String& key) const;

    // The file as it will read once every noted key is in.
    juce::StringPairArray readWithNotedKeys() const;

    // Writes every key noted so far and waits for it. False when a write that had them
    // could not be made (the lock stayed busy): the keys that wait for the lock stay
    // noted and are tried again. Never on the audio thread.
    bool flush();

    // Told on the writer's thread after each write; add and remove on any thread.
    // addListener returns the number of the last write made before it (0: none).
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void settingsFileWritten() = 0;
    };
    juce::uint64 addListener (Listener*);
    void removeListener (Listener*);

    // The file as the last write since a listener was added left it, with that write's
    // number (0: none), and the keys noted and not in it yet, taken together.
    struct FileAndNotedKeys
    {
        juce::StringPairArray file;
        juce::uint64 writeNumber = 0;
        juce::StringArray notedKeys;
    };
    FileAndNotedKeys getLastWrittenFile() const;

    JUCE_DECLARE_SINGLETON (SettingsFileWriter, false)

private:
    SettingsFileWriter();

    struct Noted
    {
        std::optional<juce::String> value;
        juce::uint64 sequence = 0;
        bool mayWriteWithoutLock = false;
    };
    using NotedKeys = std::map<juce::String, Noted>;

    void note (const juce::String& key, std::optional<juce::String> value, WithoutLock);
    void run() override;
    bool write (const NotedKeys& keys, juce::StringPairArray& fileAfter);

    mutable std::mutex mutex;
    std::condition_variable wake, written;
    NotedKeys noted;
    juce::uint64 nextSequence = 1;
    juce::uint64 attemptsStarted = 0, lastFailedAttempt = 0, writesMade = 0;
    bool woken = false, stopping = false, started = false;
    juce::StringPairArray lastWrittenFile;
    juce::uint64 lastWrittenFileNumber = 0;
    std::vector<Listener*> listeners;

    JUCE_DECLARE_NON_COPYABLE (SettingsFileWriter)
};

} // namespace ostinel
