#include "AppState.h"

#include "LibraryFile.h"
#include "LibraryLock.h"
#include "LibraryRecovery.h"

// The saved library as AppState holds it. The lists in memory are always the file as
// last read or written plus the pending edits: an edit that could not be written (the
// lock stayed busy, the disk was full) is kept, applied again on top of every reload and
// written by the next operation or check, so no change is ever dropped. What is still
// pending when AppState goes is kept in a recovery file that the next start merges.

namespace ostinel
{
namespace
{
    void recordStamp (AppState& state, const LibraryFileStamp& stamp)
    {
        state.librarySync.recordedStamp = stamp;
        state.libraryFileTime = stamp.modifiedMs;
        state.libraryFileSize = stamp.size;
    }

    bool applyPendingEdits (AppState& state)
    {
        bool changed = false;
        for (const auto& edit : state.librarySync.pendingEdits)
            changed = edit (state.savedProgressions, state.folders) || changed;
        return changed;
    }

    // Replaces the lists from the file when it reads as a library. A file that is known
    // to be unchanged since we last read or wrote it, or known to be unreadable, is not
    // read again. Returns whether the lists now mirror the file (plus pending edits).
    bool reloadFromFile (AppState& state)
    {
        auto& sync = state.librarySync;
        const auto path = getLibraryFile();
        const auto current = readLibraryFileStamp (path);

        if (! current.exists())
            return false;

        if (current == sync.knownGoodStamp && current == sync.recordedStamp)
            return true;

        if (current == sync.unreadableStamp)
            return false;

        auto read = readLibraryFile (path);

        if (! read.isUsable())
        {
            // Kept as it is; the lists stay, and only a new version of the file is tried.
            if (read.state != LibraryFileState::missing)
                sync.unreadableStamp = read.stamp;
            return false;
        }

        state.savedProgressions = std::move (read.savedProgressions);
        state.folders = std::move (read.folders);
        sync.knownGoodStamp = read.stamp;
        recordStamp (state, read.stamp);
        applyPendingEdits (state);
        state.noteLibraryChanged();
        return true;
    }

    SavedProgression* findEntry (std::vector<SavedProgression>& entries, const juce::String& id)
    {
        for (auto& entry : entries)
            if (entry.id == id)
                return &entry;
        return nullptr;
    }

    const SavedProgression* findEntry (const std::vector<SavedProgression>& entries, const juce::String& id)
    {
        for (const auto& entry : entries)
            if (entry.id == id)
                return &entry;
        return nullptr;
    }

    // Appends entry, or replaces the one with its id: a pending edit replayed over a file
    // that already holds it must not add it twice.
    void putEntry (std::vector<SavedProgression>& entries, const SavedProgression& entry)
    {
        if (auto* existing = findEntry (entries, entry.id))
            *existing = entry;
        else
            entries.push_back (entry);
    }

    juce::String newEntryId()
    {
        return juce::Uuid().toString();
    }

    // Writes the lists under the held lock; on success the pending edits are in the file,
    // and so are the changes of the recovery files they came from.
    LibraryWriteResult writePending (AppState& state)
    {
        auto& sync = state.librarySync;
        auto result = saveLibraryFile (state);
        if (result.written)
        {
            sync.pendingEdits.clear();
            sync.pendingHoldsUserEdits = false;
            for (const auto& file : sync.mergedRecoveryFiles)
                file.deleteFile();
            sync.mergedRecoveryFiles.clear();
        }
        return result;
    }

    // Why a change could not be written without the lock: another instance holds it, or
    // its file cannot be made at all.
    juce::String lockNotHeldText (const LibraryLockGuard& guard)
    {
        return guard.lockFileUnusable()
                   ? LibraryTexts::folderNotWritable (getLibraryLock().getLockFile().getParentDirectory(), guard.lockError())
                   : LibraryTexts::busy();
    }

    // A status text posted while AppState is built joins the one posted before it, so
    // that the first toast tells everything the start found.
    void postStartStatus (AppState& state, const juce::String& text)
    {
        state.postStatus (state.statusText.isEmpty() ? text : state.statusText + ". " + text);
    }

    // The last try at quit: what still cannot be written goes to a recovery file. It holds
    // what the pending edits do to the library as it is now (its entries as they would be
    // written, the entries they delete, the folders they fold), as a reload would replay them.
    void keepPendingEditsForTheNextStart (AppState& state)
    {
        auto& sync = state.librarySync;
        if (sync.pendingEdits.empty())
            return;

        {
            LibraryLockGuard guard;
            if (guard.isLocked())
            {
                reloadFromFile (state);
                if (writePending (state).written)
                    return;
            }
        }

        if (! sync.pendingHoldsUserEdits)
            return; // only the default library, which the next start makes again

        auto now = readLibraryFile (getLibraryFile());
        if (! now.isUsable())
            now = {};

        auto replayed = now;
        for (const auto& edit : sync.pendingEdits)
            edit (replayed.savedProgressions, replayed.folders);

        const auto changes = findLibraryChanges (now.savedProgressions, now.folders, replayed.savedProgressions, replayed.folders);
        if (! changes.isEmpty() && writeLibraryRecoveryFile (changes) == juce::File())
            return; // the merged files still hold what they held

        for (const auto& file : sync.mergedRecoveryFiles)
            file.deleteFile();
        sync.mergedRecoveryFiles.clear();
    }

    // The end of every library operation: the edit has been applied to the lists (changed
    // says whether it did anything); keep it until it is in the file, write when the lock
    // is held, and tell the user what happened.
    void finishLibraryEdit (AppState& state, LibraryLockGuard& guard, LibraryEdit edit, bool changed,
                            const juce::String& statusText)
    {
        auto& pending = state.librarySync.pendingEdits;

        if (changed)
        {
            state.noteLibraryChanged();
            pending.push_back (std::move (edit));
        }

        if (pending.empty())
            return;

        if (changed)
            state.librarySync.pendingHoldsUserEdits = true;

        if (! guard.isLocked())
        {
            if (changed)
            {
                state.postStatus (lockNotHeldText (guard));
                state.sendChangeMessage();
            }
            return;
        }

        const auto result = writePending (state);

        if (! result.written)
            state.postStatus (LibraryTexts::writeFailed (result.error));
        else if (result.keptAs != juce::File())
            state.postStatus (LibraryTexts::withKeptFile (changed ? statusText : juce::String(), result.keptAs));
        else if (changed && statusText.isNotEmpty())
            state.postStatus (statusText);

        if (changed || result.keptAs != juce::File() || ! result.written)
            state.sendChangeMessage();
    }

    // An operation that found nothing to change still writes edits left over from
    // earlier attempts, silently.
    void flushLeftOverEdits (AppState& state, LibraryLockGuard& guard)
    {
        if (! guard.isLocked() || state.librarySync.pendingEdits.empty())
            return;

        const auto result = writePending (state);
        if (result.written && result.keptAs != juce::File())
            state.postStatus (LibraryTexts::withKeptFile ({}, result.keptAs));
    }

    bool setCollapsed (std::vector<Folder>& folders, const juce::String& folderName, bool collapsed)
    {
        for (auto& folder : folders)
        {
            if (folder.name.compareIgnoreCase (folderName) == 0)
            {
                if (folder.collapsed == collapsed)
                    return false;
                folder.collapsed = collapsed;
                return true;
            }
        }
        return false;
    }
}

//==============================================================================
LibraryWriteResult saveLibraryFile (AppState& state)
{
    auto& sync = state.librarySync;
    const auto path = getLibraryFile();
    auto result = writeLibraryFile (path, state.savedProgressions, state.folders, sync.knownGoodStamp);

    if (result.written)
    {
        sync.knownGoodStamp = result.stamp;
        recordStamp (state, result.stamp);
    }
    else
    {
        recordStamp (state, readLibraryFileStamp (path));
    }

    return result;
}

void AppState::recordLibraryFileStamp()
{
    noteEdit();
    recordStamp (*this, readLibraryFileStamp (getLibraryFile()));
}

void AppState::loadLibraryAtStart()
{
    noteEdit();
    savedProgressions.clear();
    folders.clear();
    noteLibraryChanged();

    if (! librarySync.flushBeforeDestruction)
        librarySync.flushBeforeDestruction = [this] { keepPendingEditsForTheNextStart (*this); };

    // Reading needs no lock (the file is only ever replaced whole), but taking the old
    // per-user file over writes, and it must not race another instance's first start.
    LibraryLockGuard guard;
    const auto path = getLibraryFile();
    recordLibraryFileStamp();

    // Every save holds the lock, so temporary files found now belong to saves that died.
    if (guard.isLocked())
        removeLeftOverTemporaryFiles (path);

    auto read = readLibraryFile (path);

    if (read.isUsable())
    {
        savedProgressions = std::move (read.savedProgressions);
        folders = std::move (read.folders);
        noteLibraryChanged();
        librarySync.knownGoodStamp = read.stamp;
        recordStamp (*this, read.stamp);
    }
    else if (read.state != LibraryFileState::missing)
    {
        librarySync.unreadableStamp = read.stamp;
        postStartStatus (*this, LibraryTexts::unreadableAtStart (path));
    }
}

void AppState::mergeRecoveredLibraryChanges()
{
    noteEdit();
    if (findLibraryRecoveryFiles().isEmpty())
        return; // the usual start: no wait for the lock

    LibraryLockGuard guard;

    // Read under the lock: another instance starting now may be merging the same files.
    const auto recovered = readLibraryRecoveryFiles();
    if (recovered.empty())
        return;

    if (guard.isLocked())
        reloadFromFile (*this);

    int count = 0;
    for (const auto& [file, changes] : recovered)
    {
        LibraryEdit edit = [changes = changes] (std::vector<SavedProgression>& saved, std::vector<Folder>& folderList)
        {
            return applyLibraryChanges (changes, saved, folderList);
        };

        edit (savedProgressions, folders);
        librarySync.pendingEdits.push_back (std::move (edit));
        librarySync.mergedRecoveryFiles.add (file);
        count += changes.count();
    }

    librarySync.pendingHoldsUserEdits = true;
    juce::String text = LibraryTexts::recovered (count);

    if (! guard.isLocked())
        text += ". " + lockNotHeldText (guard);
    else if (const auto result = writePending (*this); ! result.written)
        text += ". " + LibraryTexts::writeFailed (result.error);
    else if (result.keptAs != juce::File())
        text = LibraryTexts::withKeptFile (text, result.keptAs);

    postStartStatus (*this, text);
}

void AppState::installDefaultLibraryIfEmpty()
{
    noteEdit();
    if (! savedProgressions.empty())
        return;

    LibraryLockGuard guard;

    // Another instance may have written its library since the first load.
    if (guard.isLocked())
        reloadFromFile (*this);

    LibraryEdit addDefaults = [] (std::vector<SavedProgression>& saved, std::vector<Folder>& folderList)
    {
        if (! saved.empty())
            return false;

        saved = parseDefaultLibrary();
        for (auto& entry : saved)
            entry.folder = ostinel::ensureFolder (folderList, entry.folder);
        return ! saved.empty();
    };

    if (! addDefaults (savedProgressions, folders))
        return;

    noteLibraryChanged();

    // A file that lies there but is no library we could read stays untouched until the
    // user saves something; the defaults are then only held in memory.
    const auto current = readLibraryFileStamp (getLibraryFile());
    if (current.exists() && current != librarySync.knownGoodStamp)
        return;

    librarySync.pendingEdits.push_back (std::move (addDefaults));

    if (guard.isLocked())
        writePending (*this);
}

void AppState::reloadLibrary()
{
    noteEdit();
    reloadFromFile (*this);
}

void AppState::checkLibraryFileChanged()
{
    noteEdit();
    const auto path = getLibraryFile();
    const bool hasPending = ! librarySync.pendingEdits.empty();

    if (! path.existsAsFile() && ! hasPending)
        return;

    const auto current = readLibraryFileStamp (path);
    const bool changed = current != librarySync.recordedStamp && current != librarySync.unreadableStamp;

    if (! changed && ! hasPending)
        return;

    // A retry of pending edits alone must not stall the message thread every second
    // while another instance holds the lock; it only takes a free lock.
    LibraryLockGuard guard (changed ? LibraryLockGuard::timeOutMs() : 50);

    reloadFromFile (*this);

    if (guard.isLocked() && ! librarySync.pendingEdits.empty())
    {
        const auto result = writePending (*this);
        if (result.written && result.keptAs != juce::File())
            postStatus (LibraryTexts::withKeptFile ({}, result.keptAs));
    }

    sendChangeMessage();
}

//==============================================================================
juce::String AppState::ensureFolder (const juce::String& folderName)
{
    noteEdit();
    const auto folderCount = folders.size();
    auto name = ostinel::ensureFolder (folders, folderName);
    if (folders.size() != folderCount)
        noteLibraryChanged();
    return name;
}

void AppState::captureIntoSaved (SavedProgression& entry, const juce::String& name)
{
    noteEdit();
    entry.name = name.isEmpty() ? juce::String ("Untitled") : name;
    entry.chords = chords;
    entry.bpm = getTempoHook ? getTempoHook() : 0.0f;

    if (getPatternsHook)
        entry.patterns = getPatternsHook();

    if (getMelodyHook)
        entry.melody = getMelodyHook();

    entry.key = getEffectiveKey();
    entry.keyChanges = keyChanges;
    entry.meterNum = meterNum;
    entry.meterDen = meterDen;
    entry.voicingSettings() = voicingSettings();
}

void AppState::saveAsNew (const juce::String& name, const juce::String& folderName)
{
    noteEdit();
    LibraryLockGuard guard;
    if (guard.isLocked())
        reloadFromFile (*this);

    SavedProgression entry;
    entry.id = newEntryId();
    captureIntoSaved (entry, name);

    LibraryEdit edit = [entry, folderName] (std::vector<SavedProgression>& saved, std::vector<Folder>& folderList) mutable
    {
        entry.folder = ostinel::ensureFolder (folderList, folderName);
        putEntry (saved, entry);
        return true;
    };

    edit (savedProgressions, folders);
    activeId = entry.id;
    finishLibraryEdit (*this, guard, std::move (edit), true, entry.name + " saved");
}

void AppState::updateActiveSaved (const juce::String& name)
{
    noteEdit();
    LibraryLockGuard guard;
    if (guard.isLocked())
        reloadFromFile (*this);

    const auto* active = activeId.isNotEmpty() ? findEntry (savedProgressions, activeId) : nullptr;

    if (active == nullptr)
    {
        guard.release(); // saveAsNew takes its own turn at the lock
        saveAsNew (name, {});
        return;
    }

    SavedProgression captured = *active;
    captureIntoSaved (captured, name);

    // Replayed later, the entry keeps the folder it has then; if another instance deleted
    // it meanwhile, the work comes back rather than being dropped.
    LibraryEdit edit = [captured] (std::vector<SavedProgression>& saved, std::vector<Folder>& folderList)
    {
        if (auto* existing = findEntry (saved, captured.id))
        {
            const auto folder = existing->folder;
            *existing = captured;
            existing->folder = folder;
        }
        else
        {
            auto restored = captured;
            restored.folder = ostinel::ensureFolder (folderList, captured.folder);
            saved.push_back (std::move (restored));
        }
        return true;
    };

    edit (savedProgressions, folders);
    finishLibraryEdit (*this, guard, std::move (edit), true, captured.name + " updated");
}

void AppState::loadSaved (const juce::String& id)
{
    noteEdit();
    const auto* found = findEntry (savedProgressions, id);
    if (found == nullptr || refusesChordCount (found->chords.size()))
        return;

    SavedProgression entry = *found;

    // The load replaces the open work; one undo step brings all of it back.
    pushUndoBeforeLoad();

    clearChordToneFilterAndInsertPoint();
    chords = entry.chords;

    if (entry.key.has_value())
        keyOverride = entry.key;

    keyChanges = entry.keyChanges;
    meterNum = entry.meterNum;
    meterDen = entry.meterDen;
    voicingSettings() = entry.voicingSettings();
    keepVoicingInRange();
    activeId = id;

    if (entry.bpm > 0.0f && setTempoHook)
        setTempoHook (entry.bpm);

    if (setPatternsHook)
        setPatternsHook (entry.patterns);

    if (setMelodyHook)
        setMelodyHook (entry.melody);

    if (melodyMuted)
    {
        melodyMuted = false;
        if (melodyMutedHook)
            melodyMutedHook (false);
        sendChangeMessage();
    }

    if (afterLoadOrClearHook)
        afterLoadOrClearHook();

    sendChangeMessage();
}

void AppState::duplicateSaved (const juce::String& id, const juce::String& newName, const juce::String& folderName)
{
    noteEdit();
    LibraryLockGuard guard;
    if (guard.isLocked())
        reloadFromFile (*this);

    const auto* source = findEntry (savedProgressions, id);
    if (source == nullptr)
    {
        flushLeftOverEdits (*this, guard);
        return;
    }

    SavedProgression copy = *source;
    copy.id = newEntryId();
    copy.name = newName;

    LibraryEdit edit = [copy, folderName] (std::vector<SavedProgression>& saved, std::vector<Folder>& folderList) mutable
    {
        copy.folder = ostinel::ensureFolder (folderList, folderName);
        putEntry (saved, copy);
        return true;
    };

    edit (savedProgressions, folders);
    finishLibraryEdit (*this, guard, std::move (edit), true, newName + " saved");
}

void AppState::moveSavedToFolder (const juce::String& id, const juce::String& folderName)
{
    noteEdit();
    LibraryLockGuard guard;
    if (guard.isLocked())
        reloadFromFile (*this);

    LibraryEdit edit = [id, folderName] (std::vector<SavedProgression>& saved, std::vector<Folder>& folderList)
    {
        auto* entry = findEntry (saved, id);
        if (entry == nullptr)
            return false;

        const auto folder = ostinel::ensureFolder (folderList, folderName);
        if (entry->folder.compareIgnoreCase (folder) == 0)
            return false;

        entry->folder = folder;
        return true;
    };

    const bool changed = edit (savedProgressions, folders);
    if (! changed)
    {
        flushLeftOverEdits (*this, guard);
        return;
    }

    const auto* entry = findEntry (savedProgressions, id);
    finishLibraryEdit (*this, guard, std::move (edit), true, entry->name + " moved to " + entry->folder);
}

void AppState::deleteSaved (const juce::String& id)
{
    noteEdit();
    LibraryLockGuard guard;
    if (guard.isLocked())
        reloadFromFile (*this);

    const auto* entry = findEntry (savedProgressions, id);
    if (entry == nullptr)
    {
        flushLeftOverEdits (*this, guard);
        return;
    }

    const auto name = entry->name;

    LibraryEdit edit = [id] (std::vector<SavedProgression>& saved, std::vector<Folder>&)
    {
        for (auto it = saved.begin(); it != saved.end(); ++it)
        {
            if (it->id == id)
            {
                saved.erase (it);
                return true;
            }
        }
        return false;
    };

    edit (savedProgressions, folders);

    if (activeId == id)
        activeId.clear();

    finishLibraryEdit (*this, guard, std::move (edit), true, name + " deleted");
}

void AppState::setAllFoldersCollapsed (bool collapsed)
{
    noteEdit();
    LibraryLockGuard guard;
    if (guard.isLocked())
        reloadFromFile (*this);

    LibraryEdit edit = [collapsed] (std::vector<SavedProgression>&, std::vector<Folder>& folderList)
    {
        bool any = false;
        for (auto& folder : folderList)
        {
            if (folder.collapsed != collapsed)
            {
                folder.collapsed = collapsed;
                any = true;
            }
        }
        return any;
    };

    const bool changed = edit (savedProgressions, folders);
    if (! changed)
    {
        flushLeftOverEdits (*this, guard);
        return;
    }

    finishLibraryEdit (*this, guard, std::move (edit), true, {});
}

void AppState::setFolderCollapsed (const juce::String& folderName, bool collapsed)
{
    noteEdit();
    LibraryLockGuard guard;
    if (guard.isLocked())
        reloadFromFile (*this);

    LibraryEdit edit = [name = folderName.trim(), collapsed] (std::vector<SavedProgression>&, std::vector<Folder>& folderList)
    {
        return setCollapsed (folderList, name, collapsed);
    };

    const bool changed = edit (savedProgressions, folders);
    if (! changed)
    {
        flushLeftOverEdits (*this, guard);
        return;
    }

    finishLibraryEdit (*this, guard, std::move (edit), true, {});
}

juce::String AppState::getActiveFolder() const
{
    OSTINEL_ASSERT_MESSAGE_THREAD
    const auto* entry = activeId.isNotEmpty() ? findEntry (savedProgressions, activeId) : nullptr;
    return entry != nullptr ? entry->folder : juce::String();
}

juce::String AppState::getActiveName() const
{
    OSTINEL_ASSERT_MESSAGE_THREAD
    const auto* entry = activeId.isNotEmpty() ? findEntry (savedProgressions, activeId) : nullptr;
    return entry != nullptr ? entry->name : juce::String();
}

bool AppState::hasActiveSaved() const
{
    OSTINEL_ASSERT_MESSAGE_THREAD
    return activeId.isNotEmpty() && findEntry (savedProgressions, activeId) != nullptr;
}

} // namespace ostinel
