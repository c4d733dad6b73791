#pragma once

#include "Patterns.h"
#include "Records.h"
#include "VoicingSettings.h"
#include "core/theory/Chord.h"
#include "core/theory/KeyInfo.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ostinel
{

// One entry of the saved library: a progression with everything needed to reopen it.
struct SavedProgression : VoicingSettings
{
    juce::String id;       // a random UUID as 32 lowercase hex digits
    juce::String name;
    juce::String folder;
    std::vector<Chord> chords;
    float bpm = 0.0f;      // 0: no tempo stored
    PatternBank patterns;
    std::vector<SavedMelodyEvent> melody;
    std::optional<KeyInfo> key;
    std::vector<KeyChange> keyChanges;
    int meterNum = 0;      // 0 and 0: no meter
    int meterDen = 0;

    SavedProgression() = default;
};

// One folder of the library.
struct Folder
{
    juce::String name;
    int color = 0;         // index into the library view's palette
    bool collapsed = false;
};

//==============================================================================
// The library file as AppState last saw it (LibraryFile.h reads and writes it).

// What identifies one version of the file. Every write replaces the file by a new
// one, so the inode changes even when time and size do not.
struct LibraryFileStamp
{
    juce::int64 modifiedMs = 0;   // last-write time, ms since 1970; 0 when unreadable
    juce::int64 size = -1;        // -1 when no file lies at the path
    juce::uint64 inode = 0;
    juce::int64 changedNs = 0;

    bool exists() const noexcept { return size >= 0; }
    bool operator== (const LibraryFileStamp& other) const noexcept
    {
        return modifiedMs == other.modifiedMs && size == other.size && inode == other.inode && changedNs == other.changedNs;
    }
    bool operator!= (const LibraryFileStamp& other) const noexcept { return ! (*this == other); }
};

// A change of the lists, kept until it is in the file: applied again on top of
// every reload so that a change that could not be written is never lost. Applying it
// twice changes nothing more than applying it once, so a write may apply edits already
// in the file. Returns whether it changed anything.
using LibraryEdit = std::function<bool (std::vector<SavedProgression>&, std::vector<Folder>&)>;

struct PendingLibraryEdit
{
    juce::uint64 number = 0;     // in the order made
    LibraryEdit edit;
    bool byUser = true;          // false: the default library, which the next start makes again
};

class LibraryWriter;

struct LibrarySyncState
{
    std::vector<PendingLibraryEdit> pendingEdits; // in the lists, not yet in the file
    juce::uint64 lastEditNumber = 0;
    LibraryFileStamp recordedStamp;          // as last recorded (the finer form of AppState's stamp)
    LibraryFileStamp knownGoodStamp;         // a file at this stamp is a library we read or wrote
    LibraryFileStamp unreadableStamp;        // a file at this stamp failed to read: retried only once it changes
    bool unreadableIsInaccessible = false;   // it failed because the system refused to read it (not damaged)
    juce::Array<juce::File> mergedRecoveryFiles; // recovery files whose changes are pending, removed once written
    juce::uint64 mergedRecoveryEdit = 0;     // ... once the edits up to this number are
    juce::String lastWriteProblem;           // why the last write failed, for the user

    // Made by an AppState whose library work is done in the background: the thread that writes.
    std::unique_ptr<LibraryWriter> writer;

    // Set by AppState: one last attempt to write pending edits before it goes; what
    // still cannot be written is kept in a recovery file (LibraryRecovery.h).
    std::function<void()> flushBeforeDestruction;

    LibrarySyncState();
    ~LibrarySyncState();

    // The pending edits hold more than the default library.
    bool pendingHoldsUserEdits() const noexcept;

    JUCE_DECLARE_NON_COPYABLE (LibrarySyncState)
};

} // namespace ostinel
