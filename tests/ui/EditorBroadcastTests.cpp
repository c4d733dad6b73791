// The window's listeners only read the model: driving the editor through its common flows
// (editing chords with voice leading on, picking tabs the insertion point does not offer,
// key changes, undo, patterns, loading a saved progression) leaves no broadcast in which
// a listener changed the model.

#include "EditorTestSupport.h"

#include "core/model/ChordTree.h"
#include "ui/picker/FilterTabGroup.h"

namespace
{

using namespace ostinel;
using namespace ostinel::testing;

using EditorBroadcast = EditorTest;

TEST_F (EditorBroadcast, CommonFlowsLeaveNoListenerEditingTheModel)
{
    ProcessorRig rig;
    auto editor = openEditor (*rig);
    auto& state = rig->appState;
    auto settle = [] { runPendingMessages (5); };
    settle();

    state.setVoiceLeading (true);
    state.appendChord (Chord ("F", "maj", {}, "F"));
    state.appendChord (Chord ("G", "7", {}, "G7"));
    settle();
    EXPECT_FALSE (state.chords.back().voicingNotes.empty()) << "led before the views heard";

    // A tab chosen in the panel that the next edit no longer offers.
    auto& tabs = editor->getSuggestionsPanel().getCategoryTabs();
    tabs.onChange ("tritone");
    settle();
    EXPECT_EQ (state.filter, "tritone");
    state.deleteChord ((int) state.chords.size() - 1);
    settle();
    EXPECT_EQ (state.filter, "diatonic");
    EXPECT_EQ (editor->getSuggestionsPanel().getCategoryTabs().isTabVisible ("tritone"), false);

    state.setKeyChange (chordIdText (state.chords.back()), KeyInfo ("G", "major", 1.0));
    settle();
    tabs.onChange ("pivot");
    settle();
    state.setInsertPosition (1);
    settle();
    EXPECT_EQ (state.filter, "diatonic") << "no key change right before the insertion point";
    state.setInsertPosition (std::nullopt);
    state.setChordPatternSlot (1, 2);
    state.setOpenVoicingEnabled (true);
    settle();

    state.undo();
    settle();
    state.redo();
    settle();
    editor->getPatternFlow().clearPattern (0);
    settle();

    ASSERT_FALSE (state.savedProgressions.empty());
    state.loadSaved (state.savedProgressions.front().id);
    settle();
    state.clearProgression();
    settle();

    EXPECT_EQ (state.getBroadcastsEditedByListeners(), 0);
}

} // namespace
