/*
 * Edits the open progression: adding, replacing, moving and deleting chords, changing a single
 * chord's settings, keeping pattern slots tidy and storing voicings. An edit typically calls
 * noteEdit, leaves early when a guard fails, calls pushUndo, changes the chords and ends in
 * sendChangeMessage. That order matters: a step recorded before the guard would leave an undo that
 * does nothing, and one recorded after the change would hold the new state instead of the old.
 * Edits that add or remove chords must also repair what depends on neighbours or ids, namely ties,
 * key changes and inherited pattern slots.
 */
#include "AppState.h"

#include "ChordDuration.h"
#include "ChordTree.h"

#include "core/theory/TheorySymbols.h"

#include "core/voicing/ChordVoicing.h"
#include "core/voicing/VoiceLeading.h"

#include <algorithm>

namespace ostinel
{

namespace
{
    // The signed count lets indexes be compared as int; against an unsigned size, -1 would turn
    // into a huge number.
    int chordCount (const std::vector<Chord>& chords)
    {
        return (int) chords.size();
    }

    bool inRange (const std::vector<Chord>& chords, int index)
    {
        return index >= 0 && index < chordCount (chords);
    }

    // Gives end() when no chord has the id. The iterator lasts only until chords is next inserted
    // into or erased from.
    std::vector<Chord>::iterator findChord (std::vector<Chord>& chords, const juce::Uuid& chordId)
    {
        return std::find_if (chords.begin(), chords.end(), [&] (const Chord& c) { return c.id == chordId; });
    }

    // The loop variable is a copy, so clamping changes the chord that is stored and not the
    // caller's list.
    void appendClamped (std::vector<Chord>& chords, const std::vector<Chord>& newChords)
    {
        for (auto chord : newChords)
            chords.push_back (ChordDuration::clampIn (chord));
    }

    std::vector<Chord> clamped (std::vector<Chord> newChords)
    {
        for (auto& chord : newChords)
            ChordDuration::clampIn (chord);
        return newChords;
    }

    // A chord given with the default length takes the length of its neighbour.
    bool hasDefaultLength (const Chord& chord)
    {
        // A length chosen on purpose cannot be told from an untouched one here: a chord
        // deliberately given the default length also takes its neighbour's.
        return juce::approximatelyEqual (chord.duration, ChordDuration::defaultBeats);
    }

    juce::String chordsAddedText (size_t count)
    {
        return juce::String ((int) count) + (count == 1 ? " chord added" : " chords added");
    }
}

juce::String AppState::tooManyChordsText()
{
    return "A progression holds at most " + juce::String (maxRestoredChords) + " chords";
}

// The count is the size the progression would have after the edit, not the number of chords added.
// With 4095 chords one more is accepted (4096), while two more (4097) are refused. Callers ask
// before pushUndo, so a refusal leaves the history alone.
bool AppState::refusesChordCount (size_t count)
{
    if (count <= (size_t) maxRestoredChords)
        return false;

    postStatus (tooManyChordsText());
    return true;
}

// An index outside the list is ignored, so callers may pass the place after the last chord without
// checking.
void AppState::untie (int index)
{
    if (inRange (chords, index))
        chords[(size_t) index].tied = false;
}

//==============================================================================
void AppState::insertChord (int index, const Chord& chord)
{
    noteEdit();
    if (refusesChordCount (chords.size() + 1))
        return;

    pushUndo (false);
    clearChordToneFilterAndInsertPoint();

    // An index equal to the size is valid and appends. With three chords, -2 becomes 0 and 9
    // becomes 3.
    index = juce::jlimit (0, chordCount (chords), index);

    auto copy = chord;
    ChordDuration::clampIn (copy);
    // At the first place there is no chord before it to take a length from, so the default stays.
    if (index > 0 && hasDefaultLength (copy))
        copy.duration = chords[(size_t) index - 1].duration;

    chords.insert (chords.begin() + index, copy);
    // A tie continues the chord just before. The new chord and the one it pushes back both have a
    // new predecessor, so neither tie may stay.
    untie (index);
    untie (index + 1);

    chordToneFilter.clear();
    refreshMelodyNoteNames();
    postStatus (TheorySymbols::chordNameWithSigns (copy.display) + " added");
    sendChangeMessage();
}

void AppState::appendChord (const Chord& chord)
{
    noteEdit();
    if (refusesChordCount (chords.size() + 1))
        return;

    // The length must be taken from back() before the push, while back() is still the chord that
    // will precede this one.
    auto copy = chord;
    ChordDuration::clampIn (copy);
    if (! chords.empty() && hasDefaultLength (copy))
        copy.duration = chords.back().duration;

    pushUndo (false);
    clearChordToneFilterAndInsertPoint();

    chords.push_back (copy);

    chordToneFilter.clear();
    refreshMelodyNoteNames();
    postStatus (TheorySymbols::chordNameWithSigns (copy.display) + " added");
    sendChangeMessage();
}

void AppState::appendChords (const std::vector<Chord>& newChords)
{
    noteEdit();
    // The limit applies to the list as a whole: either all the chords are added or none. Unlike in
    // appendChord, default lengths are kept.
    if (newChords.empty() || refusesChordCount (chords.size() + newChords.size()))
        return;

    pushUndo (false);
    clearChordToneFilterAndInsertPoint();

    appendClamped (chords, newChords);

    chordToneFilter.clear();
    postStatus (chordsAddedText (newChords.size()));
    sendChangeMessage();
}

void AppState::replaceChord (const juce::Uuid& chordId, const Chord& chord)
{
    noteEdit();
    // This iterator is used until the end of the method, so nothing called in between may insert
    // into or erase from chords.
    auto target = findChord (chords, chordId);
    if (target == chords.end())
        return;

    pushUndo (false);

    // The replaced chord keeps its identity, its tie and its pattern slot.
    const auto id = target->id;
    const bool tied = target->tied;
    const auto patternSlot = target->patternSlot;

    *target = chord;
    // Key changes name their chord by id, so a new id would cut off a key that starts after this
    // chord.
    target->id = id;
    target->tied = tied;
    target->patternSlot = patternSlot;
    ChordDuration::clampIn (*target);

    clearChordToneFilterAndInsertPoint();
    postStatus (TheorySymbols::chordNameWithSigns (target->display) + " updated");
    sendChangeMessage();
}

// Replaces the named chord and everything after it, and returns the id of the first new chord.
// When the edit is refused or newChords is empty, the result is a freshly generated id that
// belongs to no chord, since juce::Uuid() does not make a null one.
juce::Uuid AppState::replaceChordsFrom (const juce::Uuid& chordId, const std::vector<Chord>& newChords)
{
    noteEdit();
    const auto from = findChord (chords, chordId);
    // Only the chords before the named one survive, so only they count: replacing from index 5
    // with three chords is checked as 8, however long the old tail was.
    if (from == chords.end() || refusesChordCount ((size_t) (from - chords.begin()) + newChords.size()))
        return juce::Uuid();

    pushUndo (false);
    clearChordToneFilterAndInsertPoint();

    const auto firstNewId = newChords.empty() ? juce::Uuid() : newChords.front().id;

    chords.erase (findChord (chords, chordId), chords.end());
    appendClamped (chords, newChords);

    // Runs after the new chords are in, so a key change goes only when its chord is in neither the
    // kept part nor the new one. With A B C, replacing from B with D drops a key starting after C
    // and keeps one starting after A.
    keyChanges.erase (std::remove_if (keyChanges.begin(), keyChanges.end(),
                                      [this] (const KeyChange& change)
                                      {
                                          return std::none_of (chords.begin(), chords.end(), [&] (const Chord& c)
                                                               { return chordIdText (c) == change.afterChordId; });
                                      }),
                      keyChanges.end());

    chordToneFilter.clear();
    sendChangeMessage();
    return firstNewId;
}

void AppState::replaceProgression (const std::vector<Chord>& newChords)
{
    noteEdit();
    if (refusesChordCount (newChords.size()))
        return;

    pushUndo (false);
    clearChordToneFilterAndInsertPoint();

    // The old chords all go, so key changes bound to their ids go too, and the work no longer
    // counts as the saved entry it came from.
    chords = clamped (newChords);
    keyChanges.clear();
    activeId.clear();

    chordToneFilter.clear();
    postStatus ("Chords detected");
    sendChangeMessage();
}

void AppState::clearProgression()
{
    noteEdit();
    // The step holds the melody too: clearing empties it, and undo must give it back.
    pushUndo (true);
    clearChordToneFilterAndInsertPoint();

    chords.clear();
    keyChanges.clear();
    activeId.clear();

    // Must follow pushUndo, which has to record the melody before it is emptied.
    if (setMelodyHook)
        setMelodyHook ({});
    setMelodyMuted (false);

    // Called once chords, keys, melody and mute flag are reset, so the hook finds the cleared
    // work.
    if (afterLoadOrClearHook)
        afterLoadOrClearHook();

    sendChangeMessage();
}

// The target is the index the chord has after the move, because it is inserted once the list has
// closed up. Moving 0 to 2 in A B C D gives B C A D.
void AppState::moveChord (int from, int to)
{
    noteEdit();
    if (! inRange (chords, from) || ! inRange (chords, to))
        return;

    pushUndo (false);
    clearChordToneFilterAndInsertPoint();

    auto moved = chords[(size_t) from];
    chords.erase (chords.begin() + from);
    chords.insert (chords.begin() + to, std::move (moved));

    if (from != to)
    {
        untie (to);
        untie (to + 1);
        // Moving 0 to 2 in A B C D unties A and D at the new place and B, now at 0. Moving 2 to 0
        // gives C A B D, where D, which followed C, is still at 3, hence from + 1.
        untie (to > from ? from : from + 1); // the chord that followed it at its old place
    }

    refreshMelodyNoteNames();
    sendChangeMessage();
}

void AppState::deleteChord (int index)
{
    noteEdit();
    if (! inRange (chords, index))
        return;

    pushUndo (false);
    clearChordToneFilterAndInsertPoint();

    // Read before the erase, since the key changes are matched against it afterwards.
    const auto removedId = chordIdText (chords[(size_t) index]);
    chords.erase (chords.begin() + index);
    // The index now holds the chord that followed the deleted one; it must not continue a chord it
    // was never tied to.
    untie (index);

    keyChanges.erase (std::remove_if (keyChanges.begin(), keyChanges.end(),
                                      [&] (const KeyChange& change) { return change.afterChordId == removedId; }),
                      keyChanges.end());

    refreshMelodyNoteNames();
    sendChangeMessage();
}

void AppState::setChordTied (int index, bool tied)
{
    noteEdit();
    // The first chord has nothing to continue.
    if (index < 1 || index >= chordCount (chords) || chords[(size_t) index].tied == tied)
        return;

    pushUndo (false);
    chords[(size_t) index].tied = tied;
    sendChangeMessage();
}

void AppState::setChordDuration (int index, float beats)
{
    noteEdit();
    // Clamped before the comparison, so asking for more than the limit on a chord already at the
    // limit records no undo step.
    const float length = ChordDuration::clamp (beats);
    if (! inRange (chords, index) || juce::approximatelyEqual (chords[(size_t) index].duration, length))
        return;

    pushUndo (false);
    chords[(size_t) index].duration = length;
    refreshMelodyNoteNames();
    sendChangeMessage();
}

void AppState::toggleChordAnchor (int index)
{
    noteEdit();
    if (! inRange (chords, index))
        return;

    pushUndo (false);
    chords[(size_t) index].vlAnchor = ! chords[(size_t) index].vlAnchor;
    sendChangeMessage();
}

void AppState::setChordOctave (int index, int octave)
{
    noteEdit();
    if (! inRange (chords, index))
        return;

    const int bounded = juce::jlimit (-2, 2, octave);
    auto& chord = chords[(size_t) index];
    // Captured notes make even an unchanged octave an edit, because choosing an octave discards
    // them.
    if (chord.octave == bounded && chord.capturedMidi.empty())
        return;

    pushUndo (false);
    chords[(size_t) index].octave = bounded;
    chords[(size_t) index].capturedMidi.clear();
    sendChangeMessage();
}

void AppState::setChordInversion (int index, int inversion)
{
    noteEdit();
    if (! inRange (chords, index))
        return;

    auto& chord = chords[(size_t) index];
    if (chord.inversion == inversion && chord.capturedMidi.empty())
        return;

    pushUndo (false);
    auto& edited = chords[(size_t) index];
    edited.inversion = inversion;
    edited.capturedMidi.clear();
    // A new inversion drops the guitar shape as well, which setChordOctave keeps.
    edited.guitarShape.clear();
    sendChangeMessage();
}

void AppState::setChordGuitarShape (int index, const juce::String& shape)
{
    noteEdit();
    if (! inRange (chords, index) || chords[(size_t) index].guitarShape == shape)
        return;

    pushUndo (false);
    chords[(size_t) index].guitarShape = shape;
    sendChangeMessage();
}

void AppState::clearGuitarShapes()
{
    noteEdit();
    if (std::none_of (chords.begin(), chords.end(), [] (const Chord& c) { return c.guitarShape.isNotEmpty(); }))
        return;

    pushUndo (false);
    for (auto& chord : chords)
        chord.guitarShape.clear();
    sendChangeMessage();
}

void AppState::setChordPatternSlot (int index, int slot)
{
    noteEdit();
    // Compares with the slot in force, not the stored one: choosing what the chord already
    // inherits changes nothing.
    if (! inRange (chords, index) || slot < PatternSlot::noneValue || slot >= PatternSlot::slotCount
        || effectivePatternSlot (chords, index) == slot)
        return;

    pushUndo (false);
    chords[(size_t) index].patternSlot = slot;
    // The new slot can make a later explicit one redundant. With inherit, inherit, 1, setting the
    // middle chord to 1 turns the last into inherit; it still plays 1.
    normalisePatternSlots();
    sendChangeMessage();
}

void AppState::removePatternSlotUses (int slot)
{
    noteEdit();
    // Removing slot 0 resets every explicit choice, so any chord that does not inherit counts as a
    // use.
    const bool used = std::any_of (chords.begin(), chords.end(), [slot] (const Chord& c)
                                   { return slot == 0 ? ! c.patternSlot.isInherited() : c.patternSlot == slot; });
    if (! used)
        return;

    pushUndo (false);
    for (auto& chord : chords)
    {
        // Other slots become an explicit 0 rather than inherit, so the chord does not pick up the
        // slot before it: with 1, 2, removing 2 gives 1, 0, whereas inheriting would give 1, 1.
        if (slot == 0)
            chord.patternSlot = PatternSlot::inherit();
        else if (chord.patternSlot == slot)
            chord.patternSlot = 0; // falls back to A; normalising turns a redundant A into inherit
    }
    normalisePatternSlots();
    sendChangeMessage();
}

void AppState::clearAllPatternSlots()
{
    noteEdit();
    if (std::all_of (chords.begin(), chords.end(), [] (const Chord& c) { return c.patternSlot.isInherited(); }))
        return;

    pushUndo (false);
    for (auto& chord : chords)
        chord.patternSlot = PatternSlot::inherit();
    sendChangeMessage();
}

void AppState::normalisePatternSlots()
{
    noteEdit();
    // Making an explicit slot that equals the inherited one inherit changes no slot in force.
    const auto inForce = patternSlotsInForce (chords);
    // The slots in force can be computed once, before the loop, because no step changes them.
    // Stored slots 0, 1, 1, 0 become inherit, 1, inherit, 0.
    for (int i = 0; i < chordCount (chords); ++i)
    {
        auto& chord = chords[(size_t) i];
        if (chord.patternSlot.isInherited())
            continue;

        // The first chord has no predecessor and inherits slot 0.
        const int inherited = i == 0 ? 0 : inForce[(size_t) i - 1].toStored();
        if (chord.patternSlot == inherited)
            chord.patternSlot = PatternSlot::inherit();
    }
}

void AppState::setInsertPosition (std::optional<int> position)
{
    noteEdit();
    if (insertPosition == position)
        return;

    // The position is stored as given, without a range check, and moving it records no undo step.
    insertPosition = position;
    chordToneFilter.clear();
    sendChangeMessage();
}

//==============================================================================
void AppState::applyVoiceLeading()
{
    noteEdit();
    leadVoices();
}

void AppState::leadVoices()
{
    // With voice leading off, the voicings already stored stay as they are.
    if (! voiceLeading || chords.empty())
        return;

    // A common voice count is worked out only for equal voices; otherwise 0 is passed.
    const int voices = equalVoices ? maxVoiceCount (chords, openVoicingEnabled) : 0;

    const auto voicings = voiceLeadChords (chords, keysInForceAtChords(), openVoicingEnabled, voices);
    for (size_t i = 0; i < std::min (chords.size(), voicings.size()); ++i)
        chords[i].voicingNotes = voicings[i];
}

// Voicings beyond the last chord are ignored, and chords beyond the last voicing keep theirs.
void AppState::setChordVoicings (const std::vector<std::vector<int>>& voicings)
{
    noteEdit();
    for (size_t i = 0; i < std::min (chords.size(), voicings.size()); ++i)
        chords[i].voicingNotes = voicings[i];
}

void AppState::setInversionsAndOctaves (const std::vector<std::pair<int, int>>& inversionsAndOctaves)
{
    noteEdit();
    for (size_t i = 0; i < chords.size(); ++i)
    {
        auto& chord = chords[i];
        // Cleared for every chord, also those past the end of the list given, whose inversion and
        // octave stay. Values are stored unbounded, unlike in setChordOctave.
        chord.voicingNotes.clear();
        if (i < inversionsAndOctaves.size())
        {
            chord.inversion = inversionsAndOctaves[i].first;
            chord.octave = inversionsAndOctaves[i].second;
        }
    }
    sendChangeMessage();
}

} // namespace ostinel
