/*
 * Turns the working state into a ValueTree and back. Writing sets the properties, then appends the
 * progression and the key changes, and toValueTree adds the copy of the library to that. Restoring
 * goes through fromValueTree, which refuses an unsuitable tree, reads an accepted one into a
 * StateTreeContents and only then changes the members, so a refused tree leaves the open work as
 * it was. The library copy has to be present for a restore, but its entries are not read back
 * here.
 */
#include "AppState.h"

#include "ChordTree.h"
#include "StateIds.h"

namespace ostinel
{

namespace
{
    // Everything a restore replaces, read in full before any member changes, so that
    // a damaged tree cannot leave the open work half old and half new.
    struct StateTreeContents : VoicingSettings
    {
        SuggestionFilterId filter = SuggestionFilterId::diatonic;
        SuggestionView viewMode = SuggestionView::type;
        juce::String activeId;
        bool keyboardTriggerEnabled = false;
        juce::String triggerRootNote;
        int chordVelocity = 100;
        int melodyVelocity = 100;
        std::optional<KeyInfo> keyOverride;
        int meterNum = 0;
        int meterDen = 0;
        std::vector<Chord> chords;
        std::vector<KeyChange> keyChanges;
    };

    // The writer starts with "filter" and ends with the three children, so a state
    // cut short on its way (a truncated plug-in state) has the start without the
    // end. A tree with neither is an empty or hand-made one and reads with defaults.
    bool lostItsEnd (const juce::ValueTree& tree)
    {
        const bool progression = tree.getChildWithName (StateIds::progressionElement).isValid();
        const bool saved = tree.getChildWithName (StateIds::savedElement).isValid();
        const bool keyChanges = tree.getChildWithName (StateIds::keyChangesElement).isValid();
        const bool written = tree.hasProperty (StateIds::filter) || progression || saved || keyChanges;
        // A tree with filter, progression and key changes but no saved child counts as cut short.
        // So the result of toValueTreeWithoutLibraryCopy can be restored only after a library copy
        // has been added to it.
        return written && ! (progression && saved && keyChanges);
    }

    StateTreeContents readContents (const juce::ValueTree& tree, int currentChordVelocity, int currentMelodyVelocity)
    {
        StateTreeContents contents;
        // A text that names no view or filter (a hand-made or damaged state) reads as the
        // view's first choice; a state without them shows the tabs by type, from "diatonic".
        contents.viewMode = findSuggestionView (readText (tree, StateIds::viewMode, "type")).value_or (SuggestionView::type);
        // The view has to be read before this, since a filter text that matches nothing falls back
        // to the first filter of that view.
        contents.filter = findSuggestionFilter (readText (tree, StateIds::filter, suggestionFilterText (SuggestionFilterId::diatonic)))
                              .value_or (firstFilterOf (contents.viewMode));
        contents.activeId = readText (tree, StateIds::activeId, {});
        contents.openVoicingEnabled = readFlag (tree, StateIds::openVoicingEnabled);
        contents.voiceLeading = readFlag (tree, StateIds::voiceLeading);
        contents.equalVoices = readFlag (tree, StateIds::equalVoices);
        contents.dupBass = readFlag (tree, StateIds::dupBass);
        contents.dupBassOct = readInt (tree, StateIds::dupBassOct, 1);
        contents.lowRoot = readFlag (tree, StateIds::lowRoot);
        contents.lowRootOct = readInt (tree, StateIds::lowRootOct, 1);
        contents.holdCommon = readFlag (tree, StateIds::holdCommon);
        contents.maxHoldBars = readInt (tree, StateIds::maxHoldBars, 0);
        // Has to come after the last voicing value is read, so that it works on the numbers from
        // the tree and not on the defaults.
        contents.keepVoicingInRange();
        contents.keyboardTriggerEnabled = readFlag (tree, StateIds::keyboardTriggerEnabled);
        contents.triggerRootNote = readText (tree, StateIds::triggerRootNote, "C3");

        // Only the velocities keep their current values when the tree has none.
        contents.chordVelocity = juce::jlimit (0, 127, readInt (tree, StateIds::chordVelocity, currentChordVelocity));
        contents.melodyVelocity = juce::jlimit (0, 127, readInt (tree, StateIds::melodyVelocity, currentMelodyVelocity));

        // Without the flag a stored root and mode are ignored; with it, a missing root reads as C
        // and a missing mode as major.
        if (readFlag (tree, StateIds::keyOverride))
            contents.keyOverride = KeyInfo (readText (tree, StateIds::keyRoot, "C"), readText (tree, StateIds::keyMode, "major"), 1.0);

        contents.meterNum = readInt (tree, StateIds::meterNum, 0);
        contents.meterDen = readInt (tree, StateIds::meterDen, 0);
        // A meter counts only as a pair: 3 over 0 becomes 0 over 0, the same as no meter at all.
        if (contents.meterNum < 1 || contents.meterDen < 1)
            contents.meterNum = contents.meterDen = 0;

        // Every child of the progression is a chord, whatever its type.
        for (const auto& child : tree.getChildWithName (StateIds::progressionElement))
            contents.chords.push_back (chordFromTree (child));

        contents.keyChanges = keyChangesFromTree (tree, KeyChangeReading::state);
        return contents;
    }
}

juce::ValueTree AppState::toValueTree() const
{
    OSTINEL_ASSERT_MESSAGE_THREAD
    auto tree = toValueTreeWithoutLibraryCopy();
    // The copy goes in at a fixed index among the children already there. lostItsEnd looks it up
    // by name, so its place does not matter to that check.
    tree.addChild (libraryCopyToTree(), libraryCopyIndex, nullptr);
    return tree;
}

juce::ValueTree AppState::libraryCopyToTree() const
{
    OSTINEL_ASSERT_MESSAGE_THREAD
    juce::ValueTree saved (StateIds::savedElement);
    for (const auto& entry : savedProgressions)
        saved.appendChild (libraryCopyEntryToTree (entry), nullptr);
    return saved;
}

// getRevision() is evaluated before update() runs, so the changed entries are asked for from the
// revision the copy had until now.
std::shared_ptr<const LibraryStateCopy::Entries> AppState::libraryCopyEntries()
{
    OSTINEL_ASSERT_MESSAGE_THREAD
    return libraryStateCopy.update (savedProgressions, libraryRevision,
                                    libraryEntriesChangedSince (libraryStateCopy.getRevision()));
}

juce::ValueTree AppState::toValueTreeWithoutLibraryCopy() const
{
    OSTINEL_ASSERT_MESSAGE_THREAD
    juce::ValueTree tree (StateIds::ostinelStateElement);
    tree.setProperty (StateIds::filter, suggestionFilterText (filter), nullptr);
    tree.setProperty (StateIds::viewMode, suggestionViewText (viewMode), nullptr);
    tree.setProperty (StateIds::activeId, activeId, nullptr);
    tree.setProperty (StateIds::openVoicingEnabled, openVoicingEnabled, nullptr);
    tree.setProperty (StateIds::voiceLeading, voiceLeading, nullptr);
    tree.setProperty (StateIds::equalVoices, equalVoices, nullptr);
    tree.setProperty (StateIds::dupBass, dupBass, nullptr);
    tree.setProperty (StateIds::dupBassOct, dupBassOct, nullptr);
    tree.setProperty (StateIds::lowRoot, lowRoot, nullptr);
    tree.setProperty (StateIds::lowRootOct, lowRootOct, nullptr);
    tree.setProperty (StateIds::holdCommon, holdCommon, nullptr);
    tree.setProperty (StateIds::maxHoldBars, maxHoldBars, nullptr);
    tree.setProperty (StateIds::keyboardTriggerEnabled, keyboardTriggerEnabled, nullptr);
    tree.setProperty (StateIds::triggerRootNote, triggerRootNote, nullptr);
    tree.setProperty (StateIds::chordVelocity, chordVelocity, nullptr);
    tree.setProperty (StateIds::melodyVelocity, melodyVelocity, nullptr);

    if (keyOverride.has_value())
    {
        tree.setProperty (StateIds::keyOverride, true, nullptr);
        tree.setProperty (StateIds::keyRoot, keyOverride->tonic, nullptr);
        tree.setProperty (StateIds::keyMode, keyOverride->mode, nullptr);
    }

    // An unset meter is left out; readContents reads a missing number as 0, which gives the same
    // unset meter back.
    if (meterNum > 0 && meterDen > 0)
    {
        tree.setProperty (StateIds::meterNum, meterNum, nullptr);
        tree.setProperty (StateIds::meterDen, meterDen, nullptr);
    }

    juce::ValueTree progression (StateIds::progressionElement);
    for (auto& chord : chords)
        progression.appendChild (chordToTree (chord, ChordTreeForm::state), nullptr);
    tree.appendChild (progression, nullptr);
    // Appended without asking whether there are any key changes, because lostItsEnd refuses a
    // written tree that lacks this child.
    tree.appendChild (keyChangesToTree (keyChanges), nullptr);
    return tree;
}

bool AppState::isRestorableTree (const juce::ValueTree& tree)
{
    // A tree without a progression passes, since an invalid child has no children of its own.
    // layerMelody stops adding rests at the same limit, so its padding cannot make a progression
    // too long to be restored.
    return tree.getChildWithName (StateIds::progressionElement).getNumChildren() <= maxRestoredChords;
}

void AppState::fromValueTree (const juce::ValueTree& tree)
{
    noteEdit();
    // A refused tree returns without a word: the undo steps stay and no change message is sent.
    if (! tree.isValid() || ! tree.hasType (StateIds::ostinelStateElement) || lostItsEnd (tree) || ! isRestorableTree (tree))
        return;

    auto contents = readContents (tree, chordVelocity, melodyVelocity);

    filter = contents.filter;
    viewMode = contents.viewMode;
    activeId = std::move (contents.activeId);
    // The voicing settings go over as one block, so a new one needs a line in readContents and in
    // toValueTreeWithoutLibraryCopy, but none here. Other settings need all three.
    voicingSettings() = contents.voicingSettings();
    keyboardTriggerEnabled = contents.keyboardTriggerEnabled;
    triggerRootNote = std::move (contents.triggerRootNote);
    chordVelocity = contents.chordVelocity;
    melodyVelocity = contents.melodyVelocity;
    keyOverride = std::move (contents.keyOverride);
    meterNum = contents.meterNum;
    meterDen = contents.meterDen;
    chords = std::move (contents.chords);
    keyChanges = std::move (contents.keyChanges);

    // The old steps would put the chords of other work back into the restored one.
    undoStack.clear();
    redoStack.clear();

    // Sent once, after the last member is set and both undo stacks are empty, so that it does not
    // announce a half restored state.
    sendChangeMessage();
}

} // namespace ostinel
