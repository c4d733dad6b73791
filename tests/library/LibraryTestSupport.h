#pragma once

#include "core/model/AppState.h"
#include "core/library/LibraryFile.h"
#include "core/library/LibraryLock.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace ostinel::testing
{

// Every test gets its own library folder; the library path points into it. The per-user
// folder (where changes that could not be saved are recovered from) is the test's own too.
class LibraryFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getNonexistentChildFile ("ostinel-library-", "", false);
        ASSERT_TRUE (folder.createDirectory().wasOk());
        getLibraryPathOverride() = libraryFile();
        configFolder = folder.getSiblingFile (folder.getFileName() + "-config");
        savedConfigHome = std::getenv ("XDG_CONFIG_HOME");
        setenv ("XDG_CONFIG_HOME", configFolder.getFullPathName().toRawUTF8(), 1);
    }

    void TearDown() override
    {
        setenv ("XDG_CONFIG_HOME", savedConfigHome.toRawUTF8(), 1);
        getLibraryPathOverride() = juce::File();
        ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
        folder.deleteRecursively();
        configFolder.deleteRecursively();
    }

    juce::File libraryFile() const { return folder.getChildFile ("saved_progressions.xml"); }

    // The files in which changes that could not be saved wait for the next start.
    juce::Array<juce::File> recoveryFiles() const
    {
        return configFolder.getChildFile ("Ostinel").findChildFiles (juce::File::findFiles, false, "unsaved-library-changes-*.xml");
    }

    static juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }

    static void writeBytes (const juce::File& file, const void* data, size_t size)
    {
        file.deleteFile();
        ASSERT_TRUE (file.create().wasOk());
        ASSERT_TRUE (size == 0 || file.appendData (data, size));
    }

    static void writeText (const juce::File& file, const juce::String& text)
    {
        const auto* utf8 = text.toRawUTF8();
        writeBytes (file, utf8, std::strlen (utf8));
    }

    // Files beside the library that keep an unreadable library.
    juce::Array<juce::File> keptFiles() const
    {
        return folder.findChildFiles (juce::File::findFiles, false, "saved_progressions.unreadable-*");
    }

    // The library as another instance would read it now.
    LibraryReadResult readBack() const { return readLibraryFile (libraryFile()); }

    // The entry of that name as another instance would read it now.
    std::optional<SavedProgression> storedNamed (const juce::String& name) const
    {
        const auto back = readBack();
        for (const auto& entry : back.savedProgressions)
            if (entry.name == name)
                return entry;
        return std::nullopt;
    }

    static int countNamed (const std::vector<SavedProgression>& entries, const juce::String& name)
    {
        int count = 0;
        for (const auto& entry : entries)
            count += entry.name == name ? 1 : 0;
        return count;
    }

    static const SavedProgression* findNamed (const std::vector<SavedProgression>& entries, const juce::String& name)
    {
        for (const auto& entry : entries)
            if (entry.name == name)
                return &entry;
        return nullptr;
    }

    juce::File folder, configFolder;
    juce::String savedConfigHome;
};

// The second-instance program, started as a child process.
struct HelperRun
{
    int exitCode = -1;
    juce::String output;
};

inline juce::String helperPath() { return OSTINEL_LIBRARY_STRESS_PATH; }

inline bool startHelper (juce::ChildProcess& process, const juce::StringArray& arguments)
{
    juce::StringArray command { helperPath() };
    command.addArray (arguments);
    return process.start (command, juce::ChildProcess::wantStdOut);
}

inline HelperRun runHelper (const juce::StringArray& arguments, int timeOutMs = 60000)
{
    HelperRun run;
    juce::ChildProcess process;
    if (! startHelper (process, arguments))
        return run;

    run.output = process.readAllProcessOutput();
    if (process.waitForProcessToFinish (timeOutMs))
        run.exitCode = (int) process.getExitCode();
    else
        process.kill();
    return run;
}

// Reads the child's output until a line equal to expected appears. Reads one byte at a
// time: JUCE reads the pipe with fread, which would wait for a full buffer.
inline bool waitForLine (juce::ChildProcess& process, const juce::String& expected)
{
    juce::String line;
    char byte = 0;

    while (process.readProcessOutput (&byte, 1) == 1)
    {
        if (byte == '\n')
        {
            if (line == expected)
                return true;
            line.clear();
        }
        else
        {
            line += juce::String::charToString ((juce::juce_wchar) (juce::uint8) byte);
        }
    }
    return false;
}

// Another instance that holds the library lock from take() until letGo().
class LockHolder
{
public:
    ~LockHolder() { letGo(); }

    // True once the other process holds the lock on library.
    bool take (const juce::File& library)
    {
        letGoFile.deleteFile();
        return startHelper (process, { "hold", library.getFullPathName(), letGoFile.getFullPathName() })
            && waitForLine (process, "held");
    }

    // Lets it go; true once the process has ended.
    bool letGo()
    {
        if (! process.isRunning())
            return true;

        letGoFile.create();
        const bool ended = process.waitForProcessToFinish (10000);
        if (! ended)
            process.kill();
        letGoFile.deleteFile();
        return ended;
    }

private:
    juce::ChildProcess process;
    const juce::File letGoFile = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                     .getNonexistentChildFile ("ostinel-let-go-", "", false);
};

// Counts broadcasts of a model; take() delivers the pending one first.
struct BroadcastCounter : juce::ChangeListener
{
    explicit BroadcastCounter (AppState& s) : state (s) { state.addChangeListener (this); }
    ~BroadcastCounter() override { state.removeChangeListener (this); }

    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }

    int take()
    {
        state.dispatchPendingMessages();
        const int taken = count;
        count = 0;
        return taken;
    }

    AppState& state;
    int count = 0;
};

} // namespace ostinel::testing
