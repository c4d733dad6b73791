#pragma once

#include "AppOptions.h"
#include "EditSnapshot.h"
#include "LibraryRecords.h"
#include "LibraryStateCopy.h"
#include "Patterns.h"
#include "Records.h"
#include "VoicingSettings.h"
#include "MessageThreadContract.h"

#include "core/theory/Chord.h"
#include "core/theory/ChordSuggestion.h"
#include "core/theory/KeyInfo.h"
#include "core/theory/pathways/PivotGroups.h"
#include "core/theory/suggestions/SuggestionFilterIds.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace ostinel
{

struct LibraryAtStart;

// What a suggestion query hands to the suggestion engine: the chords the next
// chord follows (rests removed) and the key in force there.
struct SuggestionContext
{
    std::vector<Chord> chordsBefore;
    KeyInfo key;
};

// Which suggestion tabs the insertion point offers (AppState::offeredSuggestionTabs).
struct OfferedSuggestionTabs
{
    // The key change that starts right before the insertion point: the key in force
    // before it and the new key, with the pivot chords between them.
    std::optional<std::pair<KeyInfo, KeyInfo>> keyChange;
    std::vector<SuggestionGroup> pivotGroups;

    // Every tab of the suggestion engine, in its order, and whether it is offered.
    std::vector<std::pair<juce::String, bool>> engineTabs;

    // The pivot rows are offered when there are pivot chords; a filter that names no tab always is.
    bool offers (SuggestionFilterId filter) const;
};

// The one model of the open work. Views read its members and call its operations
// on the message thread; every change is announced through the change broadcast
// (listeners run later, on the message thread). Its derived data is brought up to
// date before every broadcast (the led voicings, a filter the insertion point
// offers), so listeners only read: an edit made while the listeners run is counted
// (getBroadcastsEditedByListeners) and asserted against in debug builds. Debug builds assert in each
// operation that it runs on the message thread: a host saving or restoring the
// plug-in state on a thread of its own never reaches it (the processor queues the
// restore for its timer and answers from a snapshot). It
// reaches the processor and the editor only through the eight hooks they install;
// a hook that is not installed is skipped by its caller.
class AppState : public juce::ChangeBroadcaster,
                 public VoicingSettings
{
public:
    // Where the library's file work is done (the read at start, every write): within the
    // operations that need it (tests and tools), or on threads of its own (the processor):
    // the model is then built without touching a file or broadcasting, so it may be built
    // on a host's thread; the read begins when startReadingLibrary asks for it (on the
    // message thread), the lists stay empty until the read has ended and been taken in on
    // the message thread (a broadcast tells), every operation that needs the library waits
    // for that first, and the library is written on the "Ostinel library" thread
    // (LibraryWriter), an operation's status text following its write. A model whose read
    // never began leaves every file alone, also when it goes.
    enum class LibraryWork
    {
        withinOperations,
        inBackground
    };

    explicit AppState (LibraryWork work = LibraryWork::withinOperations);
    ~AppState() override;

    //==============================================================================
    // Hooks, installed by the editor (1 to 6) and the processor (7, 8).
    std::function<float()> getTempoHook;
    std::function<void (float)> setTempoHook;
    std::function<PatternBank()> getPatternsHook;
    std::function<void (const PatternBank&)> setPatternsHook;
    std::function<std::vector<SavedMelodyEvent>()> getMelodyHook;
    std::function<void (const std::vector<SavedMelodyEvent>&)> setMelodyHook;
    std::function<void()> afterLoadOrClearHook;
    std::function<void (bool)> melodyMutedHook;

    //==============================================================================
    // The open work.
    std::vector<Chord> chords;                     // in playing order; an empty root is a rest
    std::vector<KeyChange> keyChanges;
    std::vector<SavedProgression> savedProgressions; // the library, in file order
    std::vector<Folder> folders;
    juce::String activeId;                         // saved entry the work was loaded from or saved as
    std::optional<KeyInfo> keyOverride;            // absent: the key is estimated from the chords
    int meterNum = 0;                              // 0/0: no meter
    int meterDen = 0;
    SuggestionFilterId filter = SuggestionFilterId::diatonic;
    SuggestionView viewMode = SuggestionView::type;
    juce::StringArray chordToneFilter;
    std::optional<int> playingChordIndex;
    // Told (asynchronously, coalesced) when setPlayingChordIndex changes the index, so
    // that the views marking the sounding chord wait for it instead of polling.
    juce::ChangeBroadcaster playingChordNotice;
    std::optional<int> insertPosition;             // absent: suggestions are appended
    juce::String statusText;

    // The voicing options are the members of VoicingSettings.

    // The menu options: getOptions and setOption.

    // MIDI input and playback
    bool midiListenEnabled = true;
    bool precisionCaptureEnabled = false;
    std::vector<int> heldPitchClasses;             // ascending, each once
    std::vector<int> heldNotes;                    // ascending
    int lowestHeldPitchClass = -1;
    bool keyboardTriggerEnabled = false;
    juce::String triggerRootNote { "C3" };
    int chordVelocity = 100;
    int melodyVelocity = 100;
    bool melodyMuted = false;

    // History: oldest first, at most ten steps each.
    std::vector<EditSnapshot> undoStack;
    std::vector<EditSnapshot> redoStack;

    // Stamp of the library file as last recorded.
    juce::int64 libraryFileTime = 0;
    juce::int64 libraryFileSize = -1;

    static constexpr int maxUndoSteps = 10;

    //==============================================================================
    // Broadcast and status text. One broadcast reaches every listener; a revision per
    // topic (the work, the menu options, the library, the keys held on the MIDI input; a
    // status text moves none) tells a listener what changed since it last answered, so
    // that a status text alone rebuilds no view, an edit of the chords rebuilds no row of
    // the library, a library change or an option rebuilds no card it does not show and
    // runs no suggestion search, and keys held on the MIDI input reach the chord picker
    // alone.

    // The open work changed: the voices are led, the filter falls back to "diatonic" when
    // the insertion point no longer offers its tab, the work revision moves on, then the
    // broadcast goes out. (It hides the broadcaster's own call, so every broadcast through
    // AppState counts.)
    void sendChangeMessage();

    // Runs a pending broadcast now (hides the broadcaster's own call, as above).
    void dispatchPendingMessages();

    // Broadcasts during which a listener changed the model (through any operation, or
    // sendChangeMessage after an edit of its own); listeners only read, so this stays 0.
    int getBroadcastsEditedByListeners() const noexcept { return broadcastsEditedByListeners; }

    // savedProgressions or folders changed: the library and model revisions move on; the
    // caller broadcasts.
    void noteLibraryChanged();
    // Broadcasts a library change noted before, leaving the work and its revision alone.
    void broadcastLibraryChange();
    // The same for a change of the entries with these ids only (put or removed), or of the
    // folders only (no ids), which a copy kept entry by entry can follow.
    void noteLibraryEntriesChanged (const juce::StringArray& ids);

    // The ids of the entries changed since a library revision, when every change since is
    // known entry by entry; nothing when anything may have changed.
    std::optional<juce::StringArray> libraryEntriesChangedSince (juce::uint64 revision) const;

    // Moves on with every change of the open work, the library included.
    juce::uint64 getModelRevision() const noexcept { return workRevision + libraryRevision; }
    // Moves on with every change of the open work (sendChangeMessage), not with a change
    // of the library or the menu options alone.
    juce::uint64 getWorkRevision() const noexcept { return workRevision; }
    // Moves on with every change of the menu options (setOption), which moves no revision
    // above: they are no part of the work or its state.
    juce::uint64 getOptionsRevision() const noexcept { return optionsRevision; }
    // Moves on with every change of savedProgressions or folders.
    juce::uint64 getLibraryRevision() const noexcept { return libraryRevision; }
    // Moves on with every change of the keys held on the MIDI input (heldPitchClasses,
    // heldNotes), which moves neither revision above: they are not part of the work.
    juce::uint64 getLiveInputRevision() const noexcept { return liveInputRevision; }

    // Sets the text and broadcasts without moving any revision on.
    void postStatus (const juce::String& text);
    juce::String takeStatusText();

    //==============================================================================
    // The menu options. setOption stores a value and, when it differs, moves the options
    // revision on and broadcasts (no undo step, no voices led).
    const AppOptions& getOptions() const noexcept { return options; }

    template <typename T>
    void setOption (T AppOptions::* option, std::common_type_t<T> value)   // the value's type from the member
    {
        noteEdit();
        if (options.*option == value)
            return;

        options.*option = value;
        noteOptionsChanged();
    }

    //==============================================================================
    // The playing options, part of the work's state (the trigger, the velocities) or shown
    // with it (MIDI listen, precision capture): no undo step; most broadcast only on
    // change, moving the work revision.
    void setTriggerRootNote (const juce::String& noteName);
    void setKeyboardTriggerEnabled (bool enabled);
    void setPrecisionCaptureEnabled (bool enabled);
    void setMidiListenEnabled (bool enabled);
    void setOpenVoicingEnabled (bool enabled);
    void setEqualVoices (bool enabled);
    void setDupBass (bool enabled);
    void setLowRoot (bool enabled);
    void setHoldCommon (bool enabled);
    void setVoiceLeading (bool enabled);
    void setDupBassOctave (int octaves);
    void setLowRootOctave (int octaves);
    void setMaxHoldBars (int bars);
    void setChordVelocity (int velocity);
    void setMelodyVelocity (int velocity);
    // The keys held on the MIDI input: broadcast on change, moving only the live input revision.
    void setHeldPitchClasses (const std::vector<int>& pitchClasses);
    void setHeldNotes (const std::vector<int>& notes);
    void setLowestHeldPitchClass (int pitchClass);     // never broadcasts
    void setPlayingChordIndex (std::optional<int> index); // never broadcasts

    // Shared step of the edits; does not broadcast.
    void clearChordToneFilterAndInsertPoint();

    //==============================================================================
    // Edits of the progression. A guard that fails makes an edit do nothing at all.
    void insertChord (int index, const Chord& chord);
    void appendChord (const Chord& chord);
    void appendChords (const std::vector<Chord>& newChords);
    void replaceChord (const juce::Uuid& chordId, const Chord& chord);
    juce::Uuid replaceChordsFrom (const juce::Uuid& chordId, const std::vector<Chord>& newChords);
    void replaceProgression (const std::vector<Chord>& newChords);
    void clearProgression();
    void moveChord (int from, int to);
    void deleteChord (int index);
    void setChordTied (int index, bool tied);
    void setChordDuration (int index, float beats);
    void toggleChordAnchor (int index);
    void setChordOctave (int index, int octave);
    void setChordInversion (int index, int inversion);
    void setChordGuitarShape (int index, const juce::String& shape);
    void clearGuitarShapes();
    void setChordPatternSlot (int index, int slot);
    void removePatternSlotUses (int slot);
    // Every chord back to block chords (one undo step, when any chord chose a pattern).
    void clearAllPatternSlots();
    void normalisePatternSlots();                   // no undo, no broadcast
    void setInsertPosition (std::optional<int> position);

    //==============================================================================
    // Undo and redo (ten levels). Views that edit `chords` themselves call pushUndo
    // first, with true when the edit changes the melody.
    void pushUndo (bool includeMelody);

    // The step recorded before a saved progression replaces the open work: besides
    // chords, keys and melody it holds tempo, patterns, meter, voicing options, the
    // active entry and the mute flag, so that undo brings back everything the load
    // replaced.
    void pushUndoBeforeLoad();

    EditSnapshot makeSnapshot (bool includeMelody) const;
    void restoreSnapshot (const EditSnapshot& snapshot);
    void undo();
    void redo();
    bool canUndo() const noexcept { return ! undoStack.empty(); }
    bool canRedo() const noexcept { return ! redoStack.empty(); }

    //==============================================================================
    // Voicings. Neither records an undo step; only setInversionsAndOctaves broadcasts.
    void applyVoiceLeading();
    void setChordVoicings (const std::vector<std::vector<int>>& voicings);
    void setInversionsAndOctaves (const std::vector<std::pair<int, int>>& inversionsAndOctaves);

    //==============================================================================
    // Keys (AppStateKeys.cpp)
    KeyInfo getEffectiveKey() const;
    KeyInfo getKeyAfterChord (int index) const;
    // The key in force at each chord (the key after the chord before it), in one pass.
    std::vector<KeyInfo> keysInForceAtChords() const;
    const KeyChange* findKeyChange (const juce::String& chordIdText) const; // nullptr when none

    // Key changes. The id is the 32-digit text of the chord after which the key starts.
    void setKeyChange (const juce::String& chordIdText, const KeyInfo& key);
    void removeKeyChange (const juce::String& chordIdText);

    // Inserts a modulation pathway after the anchor chord, the new key starting after
    // the pathway chord at pivotIndex. False, with nothing changed, when the anchor
    // names no chord, the pathway is empty or the pivot index lies outside it.
    bool insertModulation (const juce::String& anchorChordIdText, const std::vector<Chord>& pathway,
                           int pivotIndex, const KeyInfo& targetKey);

    // Moves the whole work (chords, voicings, melody, key changes) into the new key.
    void transposeToKey (const KeyInfo& newKey);

    void setKeyOverride (const std::optional<KeyInfo>& key);      // undo step only when it changes
    void setKeyOverrideNoUndo (const std::optional<KeyInfo>& key); // always broadcasts
    void setMeter (int numerator, int denominator);                // no undo step

    //==============================================================================
    // Suggestion queries (AppStateKeys.cpp)
    SuggestionContext buildSuggestionContext (const juce::String& tabId) const;
    SuggestionContext buildSuggestionContext (std::optional<SuggestionTabId> tab) const;   // none: a text naming no tab
    bool isCustomScaleActive() const;
    std::vector<ChordSuggestion> getFilteredSuggestions() const;
    void setFilter (SuggestionFilterId newFilter);
    void setViewMode (SuggestionView newViewMode); // resets the filter to the view's first choice
    void setChordToneFilter (const juce::StringArray& noteNames);
    void clearChordToneFilter();

    // Where the next suggestion goes: the insertion point (a negative one counts as the
    // first chord), absent when suggestions are appended (AppStateSuggestionTabs.cpp).
    std::optional<int> suggestionPosition() const;
    // The key change and pivot chords at the insertion point, and with withEngineTabs
    // which of the engine's tabs it offers.
    OfferedSuggestionTabs offeredSuggestionTabs (bool withEngineTabs) const;

    //==============================================================================
    // Melody (AppStateMelody.cpp)
    // Lays the melody over the progression, adding rest cells of cellBeats where the
    // melody runs longer, at most maxMelodyRestCells of them.
    void layerMelody (const std::vector<SavedMelodyEvent>& events, float cellBeats);
    void removeMelody();
    void setMelodyMuted (bool muted);
    void refreshMelodyNoteNames();
    bool hasAnyMelodyNote() const;

    // More rest cells than a melody of any real length needs (2048 beats even with the
    // shortest cells, a quarter of an hour at 120 bpm); an imported melody whose last
    // beat lies absurdly far out stops here instead of filling memory with rests.
    static constexpr int maxMelodyRestCells = 4096;

    //==============================================================================
    // State tree "OstinelState" (AppStateTree.cpp). Reading replaces the options, the
    // key override, the meter, the progression and the key changes all at once, or
    // changes nothing when the tree is not an "OstinelState", was cut short (it has
    // the writer's first property or some of its children, but not all three
    // children) or holds more than maxRestoredChords chords; the undo history
    // starts afresh, since its steps belong to the work the restore replaced.
    juce::ValueTree toValueTree() const;
    void fromValueTree (const juce::ValueTree& tree);

    // The most chords a restored tree may hold: far more than any song needs (at four
    // beats a chord, over two hours at 120 BPM), far fewer than a damaged or hostile
    // state could ask for. A tree with more is refused whole (isRestorableTree).
    static constexpr int maxRestoredChords = 4096;
    static bool isRestorableTree (const juce::ValueTree& tree);

    // Edits never take the progression past maxRestoredChords, so every state the work
    // is saved in can be restored: an edit that would is refused with this status text.
    static juce::String tooManyChordsText();

    // The same tree in two parts, for a snapshot that keeps the library's reduced copy
    // (thousands of entries) while the library revision stays: the tree without its
    // "Saved" child, and that child alone, which goes at libraryCopyIndex.
    juce::ValueTree toValueTreeWithoutLibraryCopy() const;
    juce::ValueTree libraryCopyToTree() const;
    static constexpr int libraryCopyIndex = 1;

    // The library's copy kept entry by entry (LibraryStateCopy), brought up to date: only
    // the entries changed since the last call are made again. Follows the changes made
    // through AppState's operations (or noted with noteLibraryChanged).
    std::shared_ptr<const LibraryStateCopy::Entries> libraryCopyEntries();
    const LibraryStateCopy& getLibraryStateCopy() const noexcept { return libraryStateCopy; }

    //==============================================================================
    // Saved library (AppStateLibrary.cpp). Every read-modify-write of the file runs
    // under the library lock; none of these records an undo step except loadSaved,
    // which calls pushUndoBeforeLoad first.
    void recordLibraryFileStamp();
    void loadLibraryAtStart();
    void installDefaultLibraryIfEmpty();            // at start, after the first load: the default library when there is none
    void mergeRecoveredLibraryChanges();            // at start, last: what an earlier instance left in recovery files (LibraryRecovery.h)
    void reloadLibrary();
    void checkLibraryFileChanged();
    juce::String ensureFolder (const juce::String& folderName);
    void saveAsNew (const juce::String& name, const juce::String& folderName);
    void updateActiveSaved (const juce::String& name);
    void captureIntoSaved (SavedProgression& entry, const juce::String& name);
    void loadSaved (const juce::String& id);
    void duplicateSaved (const juce::String& id, const juce::String& newName, const juce::String& folderName);
    void moveSavedToFolder (const juce::String& id, const juce::String& folderName);
    void deleteSaved (const juce::String& id);
    void setAllFoldersCollapsed (bool collapsed);
    void setFolderCollapsed (const juce::String& folderName, bool collapsed);
    juce::String getActiveFolder() const;
    juce::String getActiveName() const;
    bool hasActiveSaved() const;

    // True while library changes are held here that are not in the file yet: being
    // written, or not written (the lock was busy, the write failed); every later operation
    // and check retries.
    bool hasUnsavedLibraryChanges() const noexcept { return ! librarySync.pendingEdits.empty(); }

    bool writesLibraryInBackground() const noexcept { return librarySync.writer != nullptr; }

    // Begins the read at start on a thread of its own (LibraryWork::inBackground), once.
    // The processor asks at its first call on the message thread in a host, and in the
    // standalone program once the window is on screen (a read beside the window's making
    // slows it down), or soon after it was made when no window opens. Message thread.
    void startReadingLibrary();

    // Whether the read at start also makes the state's copy of the library (on by
    // default): a processor whose state leaves the library out needs none. Before the read.
    void setMakesLibraryStateCopy (bool make) noexcept { makesLibraryStateCopy = make; }

    // The read at start, once begun (else not valid); message thread, and the future it
    // gives may be waited on on any thread: it holds the state copy of the library as read
    // (LibraryAtStart::copyEntries), the default library when there is none.
    std::shared_future<std::shared_ptr<LibraryAtStart>> getLibraryReadAtStart() const { return libraryStartRead.result; }

    // The library has been taken in (at once without LibraryWork::inBackground).
    bool hasLibraryAtStart() const noexcept { return libraryStartTaken; }

    // Waits for the read at start (LibraryWork::inBackground), begun here when it was not,
    // and takes it in, when it has not been yet: the lists, the stamps, the default
    // library, the changes recovered. Message thread.
    void awaitLibraryAtStart();

    // Waits for the read at start and a write under way, and takes their results in (the
    // status text, what is now in the file). Message thread.
    void finishLibraryWrites();

    // Takes in the results of the writes that have ended, without waiting: the writer's
    // notice calls it, and every library operation first.
    void takeLibraryWriteResults (bool tellUser);

    // Before the program quits: waits for a write under way, tries once more, and keeps
    // what still cannot be written in a recovery file for the next start. Empty when every
    // change is in the library or kept; else why neither could be written, for the user.
    juce::String keepLibraryChangesForQuit();

private:
    juce::uint64 workRevision = 1;
    juce::uint64 libraryRevision = 1;
    juce::uint64 liveInputRevision = 1;
    juce::uint64 optionsRevision = 1;
    AppOptions options;

    // The broadcast runs the listeners through this updater, so that AppState knows
    // when they run.
    struct BroadcastCall : juce::AsyncUpdater
    {
        explicit BroadcastCall (AppState& s) : state (s) {}
        void handleAsyncUpdate() override { state.callListenersNow(); }
        AppState& state;
    };
    BroadcastCall broadcastCall { *this };

    // The background writer's results reach the message thread through this updater.
    struct WriteResultCall : juce::AsyncUpdater
    {
        explicit WriteResultCall (AppState& s) : state (s) {}
        void handleAsyncUpdate() override { state.takeLibraryWriteResults (true); }
        AppState& state;
    };
    WriteResultCall writeResultCall { *this };

    // The read at start on a thread of its own (LibraryWork::inBackground), joined when
    // AppState goes, before the updater it tells.
    struct LibraryStartRead
    {
        std::shared_future<std::shared_ptr<LibraryAtStart>> result;
        std::thread thread;
        ~LibraryStartRead() { if (thread.joinable()) thread.join(); }
    };
    LibraryStartRead libraryStartRead;
    bool libraryStartTaken = false;
    bool makesLibraryStateCopy = true;
    void takeLibraryAtStart (LibraryAtStart& start);
    void takeLibraryAtStartWhenRead();

    bool broadcasting = false;
    bool listenerEditedThisBroadcast = false;
    int broadcastsEditedByListeners = 0;

    void callListenersNow();
    void broadcastLater();
    void noteLiveInputChanged();
    void noteOptionsChanged();

    // What changed in the library entry by entry, since notesFrom (LibraryStateCopy follows it).
    std::vector<std::pair<juce::uint64, juce::String>> libraryEntryNotes;
    juce::uint64 libraryNotesFrom = 1;
    LibraryStateCopy libraryStateCopy;
    // The first step of every operation that changes the model.
    void noteEdit();
    void keepFilterOffered();
    void leadVoices();

    struct SnapshotParts
    {
        bool melody = false;
        bool settings = false;
        bool tempo = false;
        bool patterns = false;
    };

    EditSnapshot makeSnapshot (SnapshotParts parts) const;
    static SnapshotParts partsOf (const EditSnapshot& snapshot);
    void pushSnapshot (EditSnapshot snapshot);
    // Undo and redo: restores the last step of takeFrom, keeping the present state in keepIn.
    void stepHistory (std::vector<EditSnapshot>& takeFrom, std::vector<EditSnapshot>& keepIn);
    void untie (int index);
    // True, with the status told, when `count` chords are more than a progression holds.
    bool refusesChordCount (size_t count);

public:
    // Pending library edits and the file versions seen (LibraryFile.h). Declared last,
    // so it is destroyed first, while the lists it may still write and the broadcast it
    // may still send are alive.
    LibrarySyncState librarySync;

private:
    JUCE_DECLARE_NON_COPYABLE (AppState)
};

// A listener's note of the last revision it answered (AppState::getWorkRevision,
// getModelRevision, getLibraryRevision, getLiveInputRevision or getOptionsRevision): a
// broadcast that brings nothing new for it is let pass.
class RevisionSeen
{
public:
    // True, and noted, when the revision differs from the one noted last (always the first time).
    bool isNew (juce::uint64 revision) noexcept
    {
        if (revision == seen)
            return false;
        seen = revision;
        return true;
    }

    // For a listener that answered without a broadcast (a rebuild asked for directly).
    void note (juce::uint64 revision) noexcept { seen = revision; }

private:
    juce::uint64 seen = 0;
};

// Adds semitones to every note, then moves the whole list by octaves into 0..127
// when that is possible (its intervals stay as they are).
void transposeNoteListInRange (std::vector<int>& notes, int semitones);

// A note name with octave ("C3" = 60, "G#3" = 68, "Cb3" = 59) as a MIDI note, or -1.
int parseNoteNameToMidi (const juce::String& noteName);

} // namespace ostinel
