#include "core/model/AppState.h"

#include "LibraryFile.h"
#include "LibraryLock.h"
#include "LibraryRecovery.h"
#include "LibraryWriter.h"

#include <pthread.h>

#include <algorithm>
#include <unordered_map>

// The saved library as AppState holds it. The lists in memory are always the file as
// last read or written plus the pending edits: an edit is pending until a write has put
// it in the file, and one that could not be written (the lock stayed busy, the disk was
// full) is kept, applied again on top of every reload and written by the next operation
// or check, so no change is ever dropped. Every write is a job (LibraryWriter.h) that
// takes the lock, reads the file as it is then and applies the pending edits to it: run
// within the operation, or on the writer's thread (LibraryWork::inBackground, where the
// read at start has a thread of its own too and every operation waits for it first).
// What is still pending when AppState goes is kept in a recovery file that the next
// start merges.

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
        for (const auto& pending : state.librarySync.pendingEdits)
            changed = pending.edit (state.savedProgressions, state.folders) || changed;
        return changed;
    }

    // A write is waiting or running on the writer's thread.
    bool writeUnderWay (const AppState& state)
    {
        return state.librarySync.writer != nullptr && ! state.librarySync.writer->isIdle();
    }

    // The ids of the entries that read otherwise in the state's copy from one list to the other.
    juce::StringArray entriesChangedBetween (const std::vector<SavedProgression>& before,
                                             const std::vector<SavedProgression>& after)
    {
        std::unordered_map<juce::String, const SavedProgression*> earlier;
        earlier.reserve (before.size());
        for (const auto& entry : before)
            if (! earlier.emplace (entry.id, &entry).second)
                earlier[entry.id] = nullptr; // an id listed twice: changed, to be safe

        juce::StringArray changed;
        for (const auto& entry : after)
        {
            const auto found = earlier.find (entry.id);
            if (found == earlier.end() || found->second == nullptr || ! sameInLibraryStateCopy (*found->second, entry))
                changed.add (entry.id);
            if (found != earlier.end())
                earlier.erase (found);
        }

        for (const auto& [id, entry] : earlier)
            changed.add (id);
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
            {
                sync.unreadableStamp = read.stamp;
                sync.unreadableIsInaccessible = read.state == LibraryFileState::inaccessible;
            }
            return false;
        }

        auto before = std::move (state.savedProgressions);
        state.savedProgressions = std::move (read.savedProgressions);
        state.folders = std::move (read.folders);
        sync.knownGoodStamp = read.stamp;
        sync.unreadableIsInaccessible = false;
        recordStamp (state, read.stamp);
        applyPendingEdits (state);
        state.noteLibraryEntriesChanged (entriesChangedBetween (before, state.savedProgressions));
        return true;
    }

    // The first step of an operation: the library as read at start, and what another
    // instance wrote meanwhile. While a write of ours is under way the file is ours in the
    // making; a change of another instance's is then read by the write itself, and by us
    // once it has ended.
    void readOtherInstancesChanges (AppState& state)
    {
        state.awaitLibraryAtStart();
        state.takeLibraryWriteResults (true);
        if (! writeUnderWay (state))
            reloadFromFile (state);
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

    // Why a change could not be written without the lock: another instance holds it, or
    // its file cannot be made at all.
    juce::String lockNotHeldText (bool lockFileUnusable, int lockError)
    {
        return lockFileUnusable
                   ? LibraryTexts::folderNotWritable (getLibraryLock().getLockFile().getParentDirectory(), lockError)
                   : LibraryTexts::busy();
    }

    juce::String lockNotHeldText (const LibraryLockGuard& guard)
    {
        return lockNotHeldText (guard.lockFileUnusable(), guard.lockError());
    }

    // A status text posted while AppState is built joins the one posted before it, so
    // that the first toast tells everything the start found.
    void postStartStatus (AppState& state, const juce::String& text)
    {
        state.postStatus (state.statusText.isEmpty() ? text : state.statusText + ". " + text);
    }

    struct WriteRequest
    {
        LibraryWriteTexts texts;
        int lockTimeOutMs = LibraryLockGuard::timeOutMs();
        bool here = false;        // on this thread even with a writer of its own
        bool tellUser = true;     // false while AppState goes
    };

    void submitWrite (AppState& state, const WriteRequest& request, bool withLists = false);

    // A write's end, on the message thread: the edits it holds leave the pending ones, the
    // file's new stamp is recorded and the user is told what the request asked for.
    void takeWriteOutcome (AppState& state, const LibraryWriteOutcome& outcome, WriteRequest request)
    {
        auto& sync = state.librarySync;
        request.texts = outcome.texts;

        if (outcome.needsLists)
        {
            submitWrite (state, request, true);
            return;
        }

        const auto post = [&] (const juce::String& text)
        {
            if (text.isEmpty() || ! request.tellUser)
                return;
            if (outcome.texts.joinsStartText)
                postStartStatus (state, text);
            else
                state.postStatus (text);
        };

        if (outcome.result.written)
        {
            auto& pending = sync.pendingEdits;
            pending.erase (std::remove_if (pending.begin(), pending.end(),
                                           [&] (const PendingLibraryEdit& edit) { return edit.number <= outcome.lastEdit; }),
                           pending.end());

            if (! sync.mergedRecoveryFiles.isEmpty() && outcome.lastEdit >= sync.mergedRecoveryEdit)
            {
                for (const auto& file : sync.mergedRecoveryFiles)
                    file.deleteFile();
                sync.mergedRecoveryFiles.clear();
            }

            // Written with another instance's changes, the file is read again at the next check.
            sync.knownGoodStamp = outcome.result.stamp;
            if (! outcome.readOtherChanges)
                recordStamp (state, outcome.result.stamp);

            sync.lastWriteProblem.clear();
            post (outcome.result.keptAs != juce::File() ? LibraryTexts::withKeptFile (outcome.texts.whenWritten, outcome.result.keptAs)
                                                        : outcome.texts.whenWritten);
            return;
        }

        const auto problem = outcome.lockNotHeld ? lockNotHeldText (outcome.lockFileUnusable, outcome.lockError)
                                                 : LibraryTexts::writeFailed (outcome.result.error);
        sync.lastWriteProblem = outcome.lockNotHeld ? problem : outcome.result.error;

        if (outcome.texts.reportFailures)
            post (outcome.texts.beforeFailure.isEmpty() ? problem : outcome.texts.beforeFailure + ". " + problem);
    }

    // Writes the pending edits: a job of copies for the writer's thread, or run here.
    // withLists: the file cannot be the base, so the lists are written whole.
    void submitWrite (AppState& state, const WriteRequest& request, bool withLists)
    {
        auto& sync = state.librarySync;
        if (sync.pendingEdits.empty())
            return;

        LibraryWriteJob job;
        job.path = getLibraryFile();
        job.knownGood = sync.knownGoodStamp;
        job.texts = request.texts;
        job.lockTimeOutMs = request.lockTimeOutMs;
        job.lastEdit = sync.pendingEdits.back().number;
        job.edits.reserve (sync.pendingEdits.size());
        for (const auto& pending : sync.pendingEdits)
            job.edits.push_back (pending.edit);

        if (withLists)
            job.lists = std::make_shared<const LibraryLists> (LibraryLists { state.savedProgressions, state.folders });

        if (sync.writer != nullptr && ! request.here)
            sync.writer->submit (std::move (job));
        else
            takeWriteOutcome (state, runLibraryWriteJob (job, {}), request);
    }

    // The last try at quit: what still cannot be written goes to a recovery file. It holds
    // what the pending edits do to the library as it is now (its entries as they would be
    // written, the entries they delete, the folders they fold), as a reload would replay them.
    // Returns false when that file could not be written either.
    bool keepPendingEdits (AppState& state, bool tellUser)
    {
        auto& sync = state.librarySync;
        if (sync.writer != nullptr)
        {
            sync.writer->waitUntilIdle();
            state.takeLibraryWriteResults (tellUser);
        }

        if (sync.pendingEdits.empty())
            return true;

        WriteRequest lastTry;
        lastTry.texts.reportFailures = false;
        lastTry.here = true;
        lastTry.tellUser = tellUser;
        submitWrite (state, lastTry);

        if (sync.pendingEdits.empty() || ! sync.pendingHoldsUserEdits())
            return true; // written, or only the default library, which the next start makes again

        auto now = readLibraryFile (getLibraryFile());
        if (! now.isUsable())
            now = {};

        auto replayed = now;
        for (const auto& pending : sync.pendingEdits)
            pending.edit (replayed.savedProgressions, replayed.folders);

        const auto changes = findLibraryChanges (now.savedProgressions, now.folders, replayed.savedProgressions, replayed.folders);
        if (changes.isEmpty())
            return true;

        const auto kept = writeLibraryRecoveryFile (changes);
        if (kept == juce::File())
            return false; // the merged files still hold what they held

        // The new file holds all of it: it replaces those merged before.
        for (const auto& file : sync.mergedRecoveryFiles)
            file.deleteFile();
        sync.mergedRecoveryFiles.clearQuick();
        sync.mergedRecoveryFiles.add (kept);
        sync.mergedRecoveryEdit = sync.pendingEdits.back().number;
        return true;
    }

    // The end of every library operation: the edit has been applied to the lists (changed
    // says whether it did anything, changedIds which entries it put or removed); keep it
    // until it is in the file, write, and broadcast. The status text follows the write.
    void finishLibraryEdit (AppState& state, LibraryEdit edit, bool changed, const juce::String& statusText,
                            const juce::StringArray& changedIds)
    {
        auto& sync = state.librarySync;

        if (changed)
        {
            state.noteLibraryEntriesChanged (changedIds);
            sync.pendingEdits.push_back ({ ++sync.lastEditNumber, std::move (edit), true });
        }

        if (sync.pendingEdits.empty())
            return;

        WriteRequest request;
        request.texts.whenWritten = changed ? statusText : juce::String();
        request.texts.reportFailures = changed;
        submitWrite (state, request);

        if (changed)
            state.broadcastLibraryChange();
    }

    // An operation that found nothing to change still writes edits left over from
    // earlier attempts, silently (but for a file it had to keep aside).
    void flushLeftOverEdits (AppState& state)
    {
        finishLibraryEdit (state, {}, false, {}, {});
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
LibrarySyncState::LibrarySyncState() = default;

LibrarySyncState::~LibrarySyncState()
{
    if (flushBeforeDestruction)
        flushBeforeDestruction();
}

//==============================================================================
// AppState begins and ends with its library: the read at start, the writer and its thread.
AppState::AppState (LibraryWork work)
{
    chords.push_back (Chord ("C", "maj", {}, {}));
    chords.push_back (Chord ("A", "min", {}, {}));

    if (work == LibraryWork::withinOperations)
    {
        loadLibraryAtStart();
        installDefaultLibraryIfEmpty();
        mergeRecoveredLibraryChanges();
        return;
    }

    librarySync.writer = std::make_unique<LibraryWriter> ([this] { writeResultCall.triggerAsyncUpdate(); });
}

void AppState::startReadingLibrary()
{
    OSTINEL_ASSERT_MESSAGE_THREAD
    if (librarySync.writer == nullptr || libraryStartRead.thread.joinable() || libraryStartTaken)
        return;

    // The read is taken in on the message thread, which it tells once it has ended.
    std::promise<std::shared_ptr<LibraryAtStart>> read;
    libraryStartRead.result = read.get_future().share();
    libraryStartRead.thread = std::thread ([this, read = std::move (read), withStateCopy = makesLibraryStateCopy]() mutable
    {
        ::pthread_setname_np (::pthread_self(), "Ostinel library");
        yieldToTheMessageThread();
        read.set_value (readLibraryAtStart (withStateCopy));
        writeResultCall.triggerAsyncUpdate();
    });
}

AppState::~AppState() = default;

//==============================================================================
bool LibrarySyncState::pendingHoldsUserEdits() const noexcept
{
    return std::any_of (pendingEdits.begin(), pendingEdits.end(), [] (const PendingLibraryEdit& edit) { return edit.byUser; });
}

void AppState::awaitLibraryAtStart()
{
    startReadingLibrary();
    if (libraryStartRead.result.valid() && ! libraryStartTaken)
    {
        const auto start = libraryStartRead.result.get();
        takeLibraryAtStart (*start);
        installDefaultLibraryIfEmpty();
        mergeRecoveredLibraryChanges();
        broadcastLibraryChange();
    }
}

void AppState::takeLibraryAtStartWhenRead()
{
    auto& read = libraryStartRead.result;
    if (! libraryStartTaken && read.valid() && read.wait_for (std::chrono::seconds (0)) == std::future_status::ready)
        awaitLibraryAtStart();
}

void AppState::takeLibraryWriteResults (bool tellUser)
{
    OSTINEL_ASSERT_MESSAGE_THREAD
    takeLibraryAtStartWhenRead();

    if (librarySync.writer == nullptr)
        return;

    WriteRequest fromWriter;
    fromWriter.tellUser = tellUser;
    for (const auto& outcome : librarySync.writer->takeOutcomes())
        takeWriteOutcome (*this, outcome, fromWriter);
}

void AppState::finishLibraryWrites()
{
    noteEdit();
    awaitLibraryAtStart();
    auto* writer = librarySync.writer.get();
    if (writer == nullptr)
        return;

    // A result may hand the writer another job (the lists, for a file that cannot be the base).
    do
    {
        writer->waitUntilIdle();
        takeLibraryWriteResults (true);
    }
    while (! writer->isIdle());
}

juce::String AppState::keepLibraryChangesForQuit()
{
    noteEdit();
    if (! libraryStartTaken && ! libraryStartRead.thread.joinable())
        return {}; // never read, so nothing was changed

    awaitLibraryAtStart();
    if (keepPendingEdits (*this, true))
        return {};

    return LibraryTexts::notKeptAtQuit (librarySync.lastWriteProblem);
}

void AppState::recordLibraryFileStamp()
{
    noteEdit();
    recordStamp (*this, readLibraryFileStamp (getLibraryFile()));
}

void AppState::loadLibraryAtStart()
{
    noteEdit();
    takeLibraryAtStart (*readLibraryAtStart (makesLibraryStateCopy));
}

void AppState::takeLibraryAtStart (LibraryAtStart& start)
{
    noteEdit();
    libraryStartTaken = true;
    savedProgressions.clear();
    folders.clear();
    noteLibraryChanged();

    if (! librarySync.flushBeforeDestruction)
        librarySync.flushBeforeDestruction = [this] { keepPendingEdits (*this, false); };

    recordStamp (*this, start.stampBefore);
    auto& read = start.read;

    if (read.isUsable())
    {
        savedProgressions = std::move (read.savedProgressions);
        folders = std::move (read.folders);
        noteLibraryChanged();
        librarySync.knownGoodStamp = read.stamp;
        recordStamp (*this, read.stamp);
        if (start.copyEntries != nullptr)
        {
            libraryStateCopy = std::move (start.copy);
            libraryStateCopy.markCurrentAt (libraryRevision);
        }
    }
    else if (read.state != LibraryFileState::missing)
    {
        librarySync.unreadableStamp = read.stamp;
        librarySync.unreadableIsInaccessible = read.state == LibraryFileState::inaccessible;
        postStartStatus (*this, librarySync.unreadableIsInaccessible ? LibraryTexts::inaccessibleAtStart (start.path, read.error)
                                                                     : LibraryTexts::unreadableAtStart (start.path));
    }
}

void AppState::mergeRecoveredLibraryChanges()
{
    noteEdit();
    if (findLibraryRecoveryFiles().isEmpty())
        return; // the usual start: no wait for the lock

    // Held through the write: another instance starting now may be merging the same files.
    LibraryLockGuard guard;

    const auto recovered = readLibraryRecoveryFiles();
    if (recovered.empty())
        return;

    if (guard.isLocked())
        reloadFromFile (*this);

    int count = 0;
    juce::StringArray changedIds;
    for (const auto& [file, changes] : recovered)
    {
        LibraryEdit edit = [changes = changes] (std::vector<SavedProgression>& saved, std::vector<Folder>& folderList)
        {
            return applyLibraryChanges (changes, saved, folderList);
        };

        edit (savedProgressions, folders);
        librarySync.pendingEdits.push_back ({ ++librarySync.lastEditNumber, std::move (edit), true });
        librarySync.mergedRecoveryFiles.add (file);
        count += changes.count();

        for (const auto& entry : changes.entries)
            changedIds.add (entry.id);
        changedIds.addArray (changes.deletedIds);
    }

    librarySync.mergedRecoveryEdit = librarySync.lastEditNumber;
    noteLibraryEntriesChanged (changedIds);
    const auto text = LibraryTexts::recovered (count);

    if (! guard.isLocked())
    {
        postStartStatus (*this, text + ". " + lockNotHeldText (guard));
        return;
    }

    WriteRequest merge;
    merge.texts = { text, text, true, true };
    merge.here = true;
    submitWrite (*this, merge);
}

void AppState::installDefaultLibraryIfEmpty()
{
    noteEdit();
    if (! savedProgressions.empty())
        return;

    // Another instance may have written its library since the first load.
    readOtherInstancesChanges (*this);

    // A library we may not read is not shown as the defaults either: the user was told.
    const auto current = readLibraryFileStamp (getLibraryFile());
    if (librarySync.unreadableIsInaccessible && current == librarySync.unreadableStamp)
        return;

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
    if (current.exists() && current != librarySync.knownGoodStamp)
        return;

    librarySync.pendingEdits.push_back ({ ++librarySync.lastEditNumber, std::move (addDefaults), false });

    WriteRequest silently;
    silently.texts.reportFailures = false;
    submitWrite (*this, silently);
}

void AppState::reloadLibrary()
{
    noteEdit();
    awaitLibraryAtStart();
    reloadFromFile (*this);
}

void AppState::checkLibraryFileChanged()
{
    noteEdit();
    takeLibraryWriteResults (true);

    // The library is still being read at start, or the file is ours in the making (another
    // instance's change is seen once that is done).
    if (! libraryStartTaken || writeUnderWay (*this))
        return;

    const auto path = getLibraryFile();
    const bool hasPending = ! librarySync.pendingEdits.empty();

    if (! path.existsAsFile() && ! hasPending)
        return;

    const auto current = readLibraryFileStamp (path);
    const bool changed = current != librarySync.recordedStamp && current != librarySync.unreadableStamp;

    if (! changed && ! hasPending)
        return;

    reloadFromFile (*this);

    // A retry of pending edits alone must not wait every second while another instance
    // holds the lock; it only takes a free lock.
    WriteRequest retry;
    retry.texts.reportFailures = false;
    retry.lockTimeOutMs = changed ? LibraryLockGuard::timeOutMs() : 50;
    submitWrite (*this, retry);

    if (changed)
        broadcastLibraryChange();
}

//==============================================================================
juce::String AppState::ensureFolder (const juce::String& folderName)
{
    noteEdit();
    awaitLibraryAtStart();
    const auto folderCount = folders.size();
    auto name = ostinel::ensureFolder (folders, folderName);
    if (folders.size() != folderCount)
        noteLibraryEntriesChanged ({});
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
    readOtherInstancesChanges (*this);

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
    finishLibraryEdit (*this, std::move (edit), true, entry.name + " saved", { entry.id });
}

void AppState::updateActiveSaved (const juce::String& name)
{
    noteEdit();
    readOtherInstancesChanges (*this);

    const auto* active = activeId.isNotEmpty() ? findEntry (savedProgressions, activeId) : nullptr;

    if (active == nullptr)
    {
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
    finishLibraryEdit (*this, std::move (edit), true, captured.name + " updated", { captured.id });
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
    readOtherInstancesChanges (*this);

    const auto* source = findEntry (savedProgressions, id);
    if (source == nullptr)
    {
        flushLeftOverEdits (*this);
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
    finishLibraryEdit (*this, std::move (edit), true, newName + " saved", { copy.id });
}

void AppState::moveSavedToFolder (const juce::String& id, const juce::String& folderName)
{
    noteEdit();
    readOtherInstancesChanges (*this);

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
        flushLeftOverEdits (*this);
        return;
    }

    // The entry's place in the folders changed, not what the state's copy holds of it.
    const auto* entry = findEntry (savedProgressions, id);
    finishLibraryEdit (*this, std::move (edit), true, entry->name + " moved to " + entry->folder, {});
}

void AppState::deleteSaved (const juce::String& id)
{
    noteEdit();
    readOtherInstancesChanges (*this);

    const auto* entry = findEntry (savedProgressions, id);
    if (entry == nullptr)
    {
        flushLeftOverEdits (*this);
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

    finishLibraryEdit (*this, std::move (edit), true, name + " deleted", { id });
}

void AppState::setAllFoldersCollapsed (bool collapsed)
{
    noteEdit();
    readOtherInstancesChanges (*this);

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
        flushLeftOverEdits (*this);
        return;
    }

    finishLibraryEdit (*this, std::move (edit), true, {}, {});
}

void AppState::setFolderCollapsed (const juce::String& folderName, bool collapsed)
{
    noteEdit();
    readOtherInstancesChanges (*this);

    LibraryEdit edit = [name = folderName.trim(), collapsed] (std::vector<SavedProgression>&, std::vector<Folder>& folderList)
    {
        return setCollapsed (folderList, name, collapsed);
    };

    const bool changed = edit (savedProgressions, folders);
    if (! changed)
    {
        flushLeftOverEdits (*this);
        return;
    }

    finishLibraryEdit (*this, std::move (edit), true, {}, {});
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
