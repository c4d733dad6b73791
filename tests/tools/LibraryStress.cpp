// A second instance for the library tests: each command runs one AppState against
// the library file given on the command line, as another process on the machine would.
//
//   save <library> <count> <prefix>     saves <count> new progressions named <prefix><n>
//   save-background <library> <count> <prefix>
//                                       the same with the library written on the model's
//                                       own thread, as the processor has it
//   hold <library> <letGoFile>          holds the library lock, prints "held" and lets go
//                                       once <letGoFile> exists (after a minute at most)
//   limited <library> <bytes>           saves one progression with files limited to <bytes>
//   readonly <library> <dataFolder>     saves one progression as a user who cannot write
//                                       the library's folder (drops root to "nobody")
//   start <library> <dataFolder> <name> starts and saves one progression named <name> as
//                                       that user, who can write the library's folder
//   unsaved <library> <dataFolder>      as that user in a folder it cannot write: saves
//                                       "Kept for later" into "Later", deletes the entry
//                                       "feedface…" and folds "Mine", then quits
//   unreadable <library> <dataFolder> <name>
//                                       as that user, with a library it may not read:
//                                       starts ("entries " and how many it shows), saves
//                                       <name>, quits
//   quit <library> <bytes>              files limited to <bytes>: saves one progression,
//                                       then asks before quitting ("quit: " and the answer)
// The commands run as that user keep their data and per-user folders in <dataFolder>.
// Every command prints the status texts the user would see, one per line.

#include "core/model/AppState.h"
#include "core/library/LibraryFile.h"
#include "core/library/LibraryLock.h"

#include <juce_events/juce_events.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
    void printStatus (ostinel::AppState& state)
    {
        const auto text = state.takeStatusText();
        if (text.isNotEmpty())
            std::cout << text << std::endl;
    }

    // Writes whatever is still pending; a real instance does this from its timer.
    bool flushPending (ostinel::AppState& state, int timeOutMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeOutMs;
        while (state.hasUnsavedLibraryChanges() && juce::Time::getMillisecondCounter() < end)
        {
            state.checkLibraryFileChanged();
            juce::Thread::sleep (5);
        }
        return ! state.hasUnsavedLibraryChanges();
    }

    ostinel::Chord makeChord (const juce::String& root, const juce::String& quality)
    {
        return ostinel::Chord (root, quality, {}, {});
    }

    int runSave (int count, const juce::String& prefix, bool inBackground)
    {
        ostinel::AppState state (inBackground ? ostinel::AppState::LibraryWork::inBackground
                                              : ostinel::AppState::LibraryWork::withinOperations);
        state.chords = { makeChord ("D", "min7"), makeChord ("G", "7"), makeChord ("C", "maj7") };

        for (int i = 0; i < count; ++i)
        {
            state.saveAsNew (prefix + juce::String (i), "Stress");
            state.takeLibraryWriteResults (true);
            printStatus (state);
        }

        if (inBackground)
            state.finishLibraryWrites();
        return flushPending (state, 60000) ? 0 : 3;
    }

    int runHold (const juce::File& letGoFile)
    {
        ostinel::LibraryLockGuard guard (5000);
        if (! guard.isLocked())
            return 4;

        std::cout << "held" << std::endl;
        for (int waited = 0; waited < 60000 && ! letGoFile.exists(); waited += 2)
            juce::Thread::sleep (2);
        return 0;
    }

    int runLimited (juce::int64 bytes)
    {
        // A full disk: every write past the limit fails (EFBIG) instead of killing us.
        std::signal (SIGXFSZ, SIG_IGN);
        rlimit limit { (rlim_t) bytes, (rlim_t) bytes };
        if (setrlimit (RLIMIT_FSIZE, &limit) != 0)
            return 5;

        ostinel::AppState state;
        printStatus (state);
        state.chords = { makeChord ("E", "min"), makeChord ("A", "7") };
        state.saveAsNew ("Full disk", {});
        printStatus (state);
        state.checkLibraryFileChanged();
        printStatus (state);
        return state.hasUnsavedLibraryChanges() ? 0 : 6;
    }

    // Root writes and reads anywhere; to meet a file or folder it may not use, become
    // nobody. The lock and the per-user folder then live in a folder nobody can write.
    bool becomeUnprivilegedUser (const juce::String& dataFolder)
    {
        setenv ("XDG_DATA_HOME", dataFolder.toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", (dataFolder + "/config").toRawUTF8(), 1);
        return geteuid() != 0 || (setgid (65534) == 0 && setuid (65534) == 0);
    }

    int runReadOnly (const juce::String& dataFolder)
    {
        if (! becomeUnprivilegedUser (dataFolder))
            return 7;

        ostinel::AppState state;
        printStatus (state);
        state.saveAsNew ("Read only", {});
        printStatus (state);
        return state.hasUnsavedLibraryChanges() ? 0 : 6;
    }

    int runStart (const juce::String& dataFolder, const juce::String& name)
    {
        if (! becomeUnprivilegedUser (dataFolder))
            return 7;

        ostinel::AppState state;
        printStatus (state);
        state.saveAsNew (name, {});
        printStatus (state);
        return state.hasUnsavedLibraryChanges() ? 6 : 0;
    }

    int runUnreadable (const juce::String& dataFolder, const juce::String& name)
    {
        if (! becomeUnprivilegedUser (dataFolder))
            return 7;

        ostinel::AppState state;
        printStatus (state);
        std::cout << "entries " << state.savedProgressions.size() << std::endl;
        state.saveAsNew (name, {});
        printStatus (state);
        return state.hasUnsavedLibraryChanges() ? 0 : 6;
    }

    int runQuit (juce::int64 bytes)
    {
        std::signal (SIGXFSZ, SIG_IGN);
        rlimit limit { (rlim_t) bytes, (rlim_t) bytes };
        if (setrlimit (RLIMIT_FSIZE, &limit) != 0)
            return 5;

        ostinel::AppState state (ostinel::AppState::LibraryWork::inBackground);
        state.finishLibraryWrites();
        printStatus (state);
        state.chords = { makeChord ("E", "min"), makeChord ("A", "7") };
        state.saveAsNew ("Full disk", {});
        state.finishLibraryWrites();
        printStatus (state);
        const auto answer = state.keepLibraryChangesForQuit();
        std::cout << "quit: " << (answer.isEmpty() ? juce::String ("kept") : answer) << std::endl;
        return 0;
    }

    int runUnsaved (const juce::String& dataFolder)
    {
        if (! becomeUnprivilegedUser (dataFolder))
            return 7;

        ostinel::AppState state;
        printStatus (state);
        state.chords = { makeChord ("F", "maj7"), makeChord ("E", "7") };
        state.saveAsNew ("Kept for later", "Later");
        printStatus (state);
        state.deleteSaved ("feedfacefeedfacefeedfacefeedface");
        printStatus (state);
        state.setFolderCollapsed ("Mine", true);
        printStatus (state);
        return state.hasUnsavedLibraryChanges() ? 0 : 6;
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    if (argc < 3)
        return 2;

    const juce::String command (argv[1]);
    ostinel::getLibraryPathOverride() = juce::File (juce::String::fromUTF8 (argv[2]));

    if ((command == "save" || command == "save-background") && argc == 5)
        return runSave (juce::String (argv[3]).getIntValue(), juce::String::fromUTF8 (argv[4]), command == "save-background");

    if (command == "hold" && argc == 4)
        return runHold (juce::File (juce::String::fromUTF8 (argv[3])));

    if (command == "limited" && argc == 4)
        return runLimited (juce::String (argv[3]).getLargeIntValue());

    if (command == "readonly" && argc == 4)
        return runReadOnly (juce::String::fromUTF8 (argv[3]));

    if (command == "start" && argc == 5)
        return runStart (juce::String::fromUTF8 (argv[3]), juce::String::fromUTF8 (argv[4]));

    if (command == "unsaved" && argc == 4)
        return runUnsaved (juce::String::fromUTF8 (argv[3]));

    if (command == "unreadable" && argc == 5)
        return runUnreadable (juce::String::fromUTF8 (argv[3]), juce::String::fromUTF8 (argv[4]));

    if (command == "quit" && argc == 4)
        return runQuit (juce::String (argv[3]).getLargeIntValue());

    return 2;
}
