/*
 * Undo and redo work on whole copies of the state, not on recorded changes. An edit calls pushUndo
 * first, while the old state is still in place, and that copy goes on the undo stack. Undo and
 * redo are the same move in opposite directions: stepHistory takes the newest copy from one stack,
 * puts a copy of the present state on the other and restores the one it took. Chords, key changes
 * and the key override are in each snapshot; melody, settings, tempo and patterns are optional,
 * and a part left out is not touched on restore.
 */
#include "AppState.h"

namespace ostinel
{

EditSnapshot AppState::makeSnapshot (bool includeMelody) const
{
    OSTINEL_ASSERT_MESSAGE_THREAD
    SnapshotParts parts;
    parts.melody = includeMelody;
    return makeSnapshot (parts);
}

EditSnapshot AppState::makeSnapshot (SnapshotParts parts) const
{
    EditSnapshot snapshot;
    snapshot.chords = chords;
    snapshot.keyChanges = keyChanges;
    snapshot.keyOverride = keyOverride;

    // A part that is asked for but has no hook stays empty, so partsOf later reports it as not
    // held and a restore leaves it alone.
    if (parts.melody && getMelodyHook)
        snapshot.melody = getMelodyHook();

    if (parts.settings)
    {
        SnapshotWorkSettings settings;
        settings.voicingSettings() = voicingSettings();
        settings.activeId = activeId;
        settings.meterNum = meterNum;
        settings.meterDen = meterDen;
        settings.melodyMuted = melodyMuted;
        snapshot.settings = settings;
    }

    if (parts.tempo && getTempoHook)
        snapshot.tempo = getTempoHook();

    if (parts.patterns && getPatternsHook)
        snapshot.patterns = getPatternsHook();

    return snapshot;
}

// Reads back what a snapshot really holds, which can be less than was asked for when a hook was
// not set.
AppState::SnapshotParts AppState::partsOf (const EditSnapshot& snapshot)
{
    SnapshotParts parts;
    parts.melody = snapshot.melody.has_value();
    parts.settings = snapshot.settings.has_value();
    parts.tempo = snapshot.tempo.has_value();
    parts.patterns = snapshot.patterns.has_value();
    return parts;
}

void AppState::pushSnapshot (EditSnapshot snapshot)
{
    undoStack.push_back (std::move (snapshot));
    // At the limit the oldest step, at the front, makes room for the new one.
    if ((int) undoStack.size() > maxUndoSteps)
        undoStack.erase (undoStack.begin());
    // A new edit starts from the present state, so the steps undone before it no longer follow on
    // from it.
    redoStack.clear();
}

void AppState::pushUndo (bool includeMelody)
{
    noteEdit();
    pushSnapshot (makeSnapshot (includeMelody));
}

void AppState::pushUndoBeforeLoad()
{
    noteEdit();
    SnapshotParts parts;
    parts.melody = true;
    parts.settings = true;
    parts.tempo = true;
    parts.patterns = true;
    pushSnapshot (makeSnapshot (parts));
}

void AppState::restoreSnapshot (const EditSnapshot& snapshot)
{
    noteEdit();
    chords = snapshot.chords;
    keyChanges = snapshot.keyChanges;
    keyOverride = snapshot.keyOverride;

    if (snapshot.melody.has_value() && setMelodyHook)
        setMelodyHook (*snapshot.melody);

    if (snapshot.settings.has_value())
    {
        const auto& settings = *snapshot.settings;
        voicingSettings() = settings.voicingSettings();
        activeId = settings.activeId;
        meterNum = settings.meterNum;
        meterDen = settings.meterDen;

        // The hook runs only when the flag really changes, and after the member is set, so it sees
        // the new value in both places.
        if (melodyMuted != settings.melodyMuted)
        {
            melodyMuted = settings.melodyMuted;
            if (melodyMutedHook)
                melodyMutedHook (melodyMuted);
        }
    }

    if (snapshot.tempo.has_value() && setTempoHook)
        setTempoHook (*snapshot.tempo);

    if (snapshot.patterns.has_value() && setPatternsHook)
        setPatternsHook (*snapshot.patterns);
}

void AppState::stepHistory (std::vector<EditSnapshot>& takeFrom, std::vector<EditSnapshot>& keepIn)
{
    if (takeFrom.empty())
        return;

    // Moved out and popped first, so the snapshot stays valid while the stacks change.
    auto taken = std::move (takeFrom.back());
    takeFrom.pop_back();

    // The step kept holds the same parts of the work as the step taken. Redo only
    // gives back steps that undo removed, so neither stack can outgrow ten.
    keepIn.push_back (makeSnapshot (partsOf (taken)));
    // Must come after the present state was copied above; the other way round, the opposite stack
    // would receive the restored state and the step could not be reversed.
    restoreSnapshot (taken);
    clearChordToneFilterAndInsertPoint();
    sendChangeMessage();
}

void AppState::undo()
{
    noteEdit();
    stepHistory (undoStack, redoStack);
}

void AppState::redo()
{
    noteEdit();
    stepHistory (redoStack, undoStack);
}

} // namespace ostinel
