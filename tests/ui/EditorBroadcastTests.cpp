// The window's listeners only read the model: driving the editor through its common flows
// (editing chords with voice leading on, picking tabs the insertion point does not offer,
// key changes, undo, patterns, loading a saved progression) leaves no broadcast in which
// a listener changed the model.

#include "EditorTestSupport.h"

#include "core/model/ChordTree.h"
#include "ui/suggestions/FilterTabGroup.h"
#include "ui/suggestions/SuggestionItem.h"
#include "ui/suggestions/SuggestionList.h"
#include "ui/progression/Card.h"
#include "ui/progression/HeaderButtons.h"
#include "ui/progression/Strip.h"
#include "support/AllocationCounting.h"

#include <algorithm>
#include <functional>

namespace
{

using namespace ostinel;
using namespace ostinel::testing;

using EditorBroadcast = EditorTest;

TEST_F (EditorBroadcast, CommonFlowsLeaveNoListenerEditingTheModel)
{
    ProcessorRig rig;
    auto editor = openEditor (*rig);
    auto& state = rig->getAppState();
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
    EXPECT_EQ (state.filter, SuggestionFilterId::tritone);
    state.deleteChord ((int) state.chords.size() - 1);
    settle();
    EXPECT_EQ (state.filter, SuggestionFilterId::diatonic);
    EXPECT_EQ (editor->getSuggestionsPanel().getCategoryTabs().isTabVisible ("tritone"), false);

    state.setKeyChange (chordIdText (state.chords.back()), KeyInfo ("G", "major", 1.0));
    settle();
    tabs.onChange ("pivot");
    settle();
    state.setInsertPosition (1);
    settle();
    EXPECT_EQ (state.filter, SuggestionFilterId::diatonic) << "no key change right before the insertion point";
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

// Counts the components of a view deleted while it is watched: a rebuilt card or a
// suggestion search's new rows delete the ones shown before.
struct DeletionCount : juce::ComponentListener
{
    void watch (juce::Component& c) { c.addComponentListener (this); watched.push_back (&c); }
    void componentBeingDeleted (juce::Component& c) override
    {
        ++deleted;
        watched.erase (std::remove (watched.begin(), watched.end(), &c), watched.end());
    }
    ~DeletionCount() override
    {
        for (auto* c : watched)
            c->removeComponentListener (this);
    }

    int deleted = 0;
    std::vector<juce::Component*> watched;
};

void watchCardsAndSuggestionRows (OstinelAudioProcessorEditor& editor, DeletionCount& cards, DeletionCount& rows)
{
    for (auto* card : editor.getProgressionView().getStrip().getCards())
        cards.watch (*card);
    auto& list = editor.getSuggestionsPanel().getList();
    for (int i = 0; i < list.getNumItems(); ++i)
        rows.watch (*list.getItem (i));
}

// A chord held on the MIDI input is news for the chord picker alone: while the processor
// publishes the held keys, every card and every suggestion row stays the one it was.
TEST_F (EditorBroadcast, HoldingAMidiChordRebuildsNoCardAndRunsNoSuggestionSearch)
{
    ProcessorRig rig;
    auto editor = openEditor (*rig);
    auto& state = rig->getAppState();
    auto settle = [] { runPendingMessages (5); };
    state.setMidiListenEnabled (true);
    for (const auto& [root, quality] : { std::pair { "D", "min7" }, { "G", "7" }, { "C", "maj7" }, { "A", "min7" } })
        state.appendChord (Chord (root, quality));
    settle();

    DeletionCount cards, rows;
    watchCardsAndSuggestionRows (*editor, cards, rows);
    ASSERT_FALSE (rows.watched.empty());
    ASSERT_GE (cards.watched.size(), 4u);

    const auto hold = [&] (std::vector<int> pitchClasses, std::vector<int> notes)
    {
        state.setHeldPitchClasses (pitchClasses);
        state.setLowestHeldPitchClass (pitchClasses.empty() ? -1 : pitchClasses.front());
        state.setHeldNotes (notes);
        settle();
    };
    hold ({ 2, 5, 9 }, { 62, 65, 69 });
    EXPECT_EQ (editor->getChordPicker().getChordBox().getText(), "Dm") << "the picker still hears the input";
    hold ({ 2, 5, 9 }, { 50, 62, 65, 69 });
    hold ({}, {});

    EXPECT_EQ (cards.deleted, 0);
    EXPECT_EQ (rows.deleted, 0);
    EXPECT_EQ (state.getBroadcastsEditedByListeners(), 0);
}

// The library and the status line are no part of the work on the strip: saving, copying,
// moving, folding and deleting saved progressions, and a status text, leave every card
// and every suggestion row as it was, while the library itself changes.
TEST_F (EditorBroadcast, LibraryChangesAndStatusTextsRebuildNoCardAndRunNoSuggestionSearch)
{
    ProcessorRig rig;
    auto editor = openEditor (*rig);
    auto& state = rig->getAppState();
    auto settle = [] { runPendingMessages (5); };
    for (const auto& [root, quality] : { std::pair { "D", "min7" }, { "G", "7" }, { "C", "maj7" } })
        state.appendChord (Chord (root, quality));
    settle();

    DeletionCount cards, rows;
    watchCardsAndSuggestionRows (*editor, cards, rows);
    ASSERT_FALSE (rows.watched.empty());
    ASSERT_GE (cards.watched.size(), 3u);

    const auto savedId = [&state] (const juce::String& name)
    {
        for (const auto& entry : state.savedProgressions)
            if (entry.name == name)
                return entry.id;
        return juce::String();
    };

    const std::pair<const char*, std::function<void()>> changes[] {
        { "saved as new", [&] { state.saveAsNew ("Turnaround", "Jazz"); } },
        { "the saved one updated", [&] { state.updateActiveSaved ("Turnaround"); } },
        { "copied", [&] { state.duplicateSaved (savedId ("Turnaround"), "Turnaround 2", "Jazz"); } },
        { "moved to a folder", [&] { state.moveSavedToFolder (savedId ("Turnaround 2"), "Sketches"); } },
        { "a folder folded", [&] { state.setFolderCollapsed ("Jazz", true); } },
        { "every folder unfolded", [&] { state.setAllFoldersCollapsed (false); } },
        { "deleted", [&] { state.deleteSaved (savedId ("Turnaround 2")); } },
        { "a status text", [&] { state.postStatus ("Exported"); } },
    };
    for (const auto& [what, change] : changes)
    {
        const auto library = state.getLibraryRevision();
        change();
        settle();
        EXPECT_EQ (cards.deleted, 0) << what;
        EXPECT_EQ (rows.deleted, 0) << what;
        EXPECT_EQ (state.getLibraryRevision() != library, juce::String (what) != "a status text") << what;
    }

    EXPECT_TRUE (savedId ("Turnaround").isNotEmpty());
    EXPECT_TRUE (savedId ("Turnaround 2").isEmpty());
    EXPECT_EQ (state.getBroadcastsEditedByListeners(), 0);
}

// A menu option is no edit of the work: one that changes what the cards show rebuilds
// the cards, and none of them runs a suggestion search or hands the progression to the
// processor again, while each is kept in the settings file.
TEST_F (EditorBroadcast, AnOptionRunsNoSuggestionSearchAndHandsNothingOverWhileTheCardsShowIt)
{
    ProcessorRig rig;
    auto editor = openEditor (*rig);
    auto& state = rig->getAppState();
    auto& toolbar = editor->getToolbar();
    for (const auto& [root, quality] : { std::pair { "C", "maj" }, { "A", "min" }, { "F", "maj" }, { "G", "7" } })
        state.appendChord (Chord (root, quality));
    state.setChordInversion (3, 1);
    runPendingMessages (5);

    // What the processor's listener allocates for a broadcast that brings it nothing.
    state.postStatus ("Exported");
    allocationsOfProcessorListener (*rig);
    const auto forNothing = allocationsOfProcessorListener (*rig);
    runPendingMessages (5);

    auto& tones = editor->getProgressionView().getGuitarLabelSwitch();
    tones.setBounds (0, 0, 52, 22);

    struct Case
    {
        const char* what;
        std::function<void()> change;
        const char* key;
        const char* written;
        bool cardsRebuilt;
    };
    const Case cases[] {
        { "slash inversions shown", [&] { toolbar.handleMainMenuResult (704); }, "showSlashInversions", "1", true },
        { "slash inversions hidden", [&] { toolbar.handleMainMenuResult (704); }, "showSlashInversions", "0", true },
        { "guitar tones", [&] { tones.mouseUp (mouseEventOn (tones, { 40.0f, 10.0f })); }, "guitarShowTones", "1", false },
        { "the full chord keyboard", [&] { toolbar.handleMainMenuResult (705); }, "showChordKeyboard", "1", false },
        { "melody on export", [&] { toolbar.handleMainMenuResult (700); }, "includeMelodyOnExport", "1", false },
        { "voices split on export", [&] { toolbar.handleMainMenuResult (702); }, "splitVoiceTracksOnExport", "1", false },
        { "silence kept on import", [&] { toolbar.handleMainMenuResult (703); }, "autoTrimImportSilence", "0", false },
        { "no chord tone filter", [&] { toolbar.handleMainMenuResult (701); }, "autoChordToneFilter", "0", false },
        { "melody on channel 2", [&] { toolbar.handleMainMenuResult (707); }, "sendMelodyOnChannel2", "1", false },
        { "no rest before looping", [&] { toolbar.handleMainMenuResult (706); }, "loopRestEnabled", "0", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        DeletionCount cards, rows;
        watchCardsAndSuggestionRows (*editor, cards, rows);
        ASSERT_FALSE (rows.watched.empty());
        const auto shownCards = (int) cards.watched.size();
        ASSERT_GE (shownCards, 4);

        c.change();
        EXPECT_EQ (allocationsOfProcessorListener (*rig), forNothing) << "nothing handed over";
        runPendingMessages (5);

        EXPECT_EQ (rows.deleted, 0);
        EXPECT_EQ (cards.deleted, c.cardsRebuilt ? shownCards : 0);
        EXPECT_EQ (settingOnDisk (c.key), c.written);
    }

    EXPECT_EQ (state.getBroadcastsEditedByListeners(), 0);
}

} // namespace
