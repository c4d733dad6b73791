// What listeners find when AppState broadcasts: derived data already brought up to date,
// and a count of the broadcasts during which a listener changed the model.

#include "AppStateTestSupport.h"

#include "core/model/ChordTree.h"
#include "core/voicing/VoiceLeading.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

using namespace ostinel;
using namespace ostinel::testsupport;

// Runs a test's reaction for each broadcast that reaches it.
class ReactingListener : private juce::ChangeListener
{
public:
    // The callback is stored by value, but the tests' lambdas capture their locals by reference,
    // so those locals must be declared before the listener and outlive it.
    ReactingListener (AppState& s, std::function<void()> onBroadcast)
        : state (s), react (std::move (onBroadcast))
    {
        state.addChangeListener (this);
    }

    // Unregistering here lets a loop build one listener per case: a broadcast sent after the case
    // ends no longer reaches a destroyed object.
    ~ReactingListener() override { state.removeChangeListener (this); }

    int calls = 0;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        // Counted before the reaction runs, so the call is already included when the reaction
        // edits the model.
        ++calls;
        react();
    }

    AppState& state;
    std::function<void()> react;
};

struct AppStateBroadcast : ::testing::Test
{
    // Declared ahead of the state, so it is set up before AppState is constructed and is destroyed
    // after it.
    ScopedLibraryFile library;
    AppState state;
};

TEST_F (AppStateBroadcast, ListenersHearTheLedVoicingsAtTheirFirstCall)
{
    state.setVoiceLeading (true);
    // Delivers the broadcast of the switch before the listener exists; otherwise it could mix with
    // the one counted below.
    state.dispatchPendingMessages();

    std::vector<std::vector<int>> heard;
    ReactingListener listener (state, [&]
    {
        // An empty vector doubles as the mark for the first call, so a later call could not
        // replace stale voicings with correct ones and hide a late update.
        if (heard.empty())
            for (const auto& chord : state.chords)
                heard.push_back (chord.voicingNotes);
    });

    state.appendChord (Chord ("F", "maj", {}, "F"));
    state.appendChord (Chord ("G", "7", {}, "G7"));
    state.dispatchPendingMessages();

    // Both appends are made before messages are dispatched, so they arrive merged into one call.
    ASSERT_EQ (listener.calls, 1);
    // A new AppState already holds two chords, and the two appended ones make four.
    ASSERT_EQ (heard.size(), 4u);
    // Works the voicings out again from the final chords and the keys in force there, so the
    // comparison covers the whole list, including the first chord.
    const auto led = voiceLeadChords (state.chords, state.keysInForceAtChords(), state.openVoicingEnabled, 0);
    EXPECT_EQ (heard, led);
    for (size_t i = 1; i < heard.size(); ++i)
        EXPECT_FALSE (heard[i].empty()) << "chord " << i << " is led from the one before";
    EXPECT_EQ (state.getBroadcastsEditedByListeners(), 0);
}

TEST_F (AppStateBroadcast, TheFilterFallsBackToDiatonicBeforeListenersHearWhenItsTabIsNotOffered)
{
    struct Case
    {
        const char* name;
        std::vector<Chord> chords;
        bool keyChangeAfterLast;
        juce::String viewMode;
        juce::String filter;
        juce::String expected;
    };

    const std::vector<Case> cases {
        { "pivot without a key change",   { Chord ("C", "maj"), Chord ("A", "min") }, false, "type",     "pivot",   "diatonic" },
        { "pivot after a key change",     { Chord ("C", "maj"), Chord ("A", "min") }, true,  "type",     "pivot",   "pivot" },
        { "tritone after no dominant",    { Chord ("C", "maj"), Chord ("F", "maj") }, false, "type",     "tritone", "diatonic" },
        { "tritone after a dominant",     { Chord ("C", "maj"), Chord ("G", "7") },   false, "type",     "tritone", "tritone" },
        { "a tab that is always offered", { Chord ("C", "maj") },                     false, "type",     "modal",   "modal" },
        { "a strength class",             { Chord ("C", "maj") },                     false, "strength", "strong",  "strong" },
    };

    for (const auto& c : cases)
    {
        // The fields are written directly and not through edits, so the setFilter call below is
        // what triggers the case's broadcast.
        state.chords = c.chords;
        state.keyChanges.clear();
        // The lookup result is dereferenced unchecked, here and for the filter, so each row must
        // use names that the lookups know.
        state.viewMode = *findSuggestionView (c.viewMode);
        if (c.keyChangeAfterLast)
            state.keyChanges.push_back ({ chordIdText (state.chords.back()), KeyInfo ("G", "major", 1.0) });

        juce::String heard;
        // Reads the filter inside the callback. Checking only after the dispatch would also pass
        // if the fallback came too late for listeners.
        ReactingListener listener (state, [&] { heard = suggestionFilterText (state.filter); });
        state.setFilter (*findSuggestionFilter (c.filter));
        state.dispatchPendingMessages();

        EXPECT_EQ (heard, c.expected) << c.name;
        EXPECT_EQ (suggestionFilterText (state.filter), c.expected) << c.name;
        EXPECT_EQ (listener.calls, 1) << c.name << ": one broadcast, no second rebuild";

        // The tab goes away with the chord it followed.
        if (c.expected == "pivot")
        {
            // The key change hangs on the last chord, so deleting that chord removes it too, and
            // the pivot filter has to fall back without another setFilter call.
            state.deleteChord ((int) state.chords.size() - 1);
            state.dispatchPendingMessages();
            EXPECT_EQ (heard, "diatonic") << c.name << " once the key change is gone";
        }
        // Returns to diatonic and delivers that broadcast while this case's listener is still
        // attached, so the next case starts with nothing pending.
        state.setFilter (SuggestionFilterId::diatonic);
        state.dispatchPendingMessages();
    }
    EXPECT_EQ (state.getBroadcastsEditedByListeners(), 0);
}

TEST_F (AppStateBroadcast, AListenerThatEditsTheModelDuringABroadcastIsCounted)
{
    ReactingListener reader (state, [&] { (void) state.getEffectiveKey(); });
    state.appendChord (Chord ("F", "maj"));
    state.dispatchPendingMessages();
    EXPECT_EQ (state.getBroadcastsEditedByListeners(), 0) << "reading is what listeners do";

    bool editOnce = true;
    ReactingListener editor (state, [&]
    {
        // The exchange yields true once and then false. Without it, the broadcast caused by this
        // edit would set off another edit and raise the count again.
        if (std::exchange (editOnce, false))
            state.setChordDuration (0, 2.0f);
    });
    state.appendChord (Chord ("G", "maj"));
    // Both listeners hear this broadcast, but the count goes up by one because it counts
    // broadcasts with an edit in them, not listeners.
    state.dispatchPendingMessages();
    EXPECT_EQ (state.getBroadcastsEditedByListeners(), 1);

    // The edit's own broadcast, with nobody editing in it, counts nothing.
    state.dispatchPendingMessages();
    EXPECT_EQ (state.getBroadcastsEditedByListeners(), 1);

    // Nor do edits between broadcasts.
    state.setChordDuration (1, 2.0f);
    state.dispatchPendingMessages();
    EXPECT_EQ (state.getBroadcastsEditedByListeners(), 1);
}

TEST_F (AppStateBroadcast, ClearingEveryPatternSlotIsOneUndoStep)
{
    BroadcastCounter broadcasts { state };
    // The four chords cover each kind of slot value: inherited, an explicit 2, none, and an
    // explicit 0, which has to be cleared although it is the lowest slot.
    state.chords = { Chord ("C", "maj"), Chord ("F", "maj"), Chord ("G", "maj"), Chord ("C", "maj") };
    state.chords[1].patternSlot = 2;
    state.chords[2].patternSlot = PatternSlot::none();
    state.chords[3].patternSlot = 0;
    // Throws away anything counted during the setup, so the next take covers the clearing alone.
    broadcasts.take();

    state.clearAllPatternSlots();
    for (const auto& chord : state.chords)
        EXPECT_TRUE (chord.patternSlot.isInherited());
    EXPECT_EQ (broadcasts.take(), 1);
    ASSERT_EQ (state.undoStack.size(), 1u);

    // Nothing left to clear: no step, no broadcast.
    state.clearAllPatternSlots();
    EXPECT_EQ (state.undoStack.size(), 1u);
    EXPECT_EQ (broadcasts.take(), 0);

    // One undo must bring back four different values, keeping inherited apart from none and from
    // an explicit 0.
    state.undo();
    EXPECT_EQ (state.chords[0].patternSlot, PatternSlot::inheritValue);
    EXPECT_EQ (state.chords[1].patternSlot, 2);
    EXPECT_TRUE (state.chords[2].patternSlot.isNone());
    EXPECT_EQ (state.chords[3].patternSlot, 0);

    state.redo();
    for (const auto& chord : state.chords)
        EXPECT_TRUE (chord.patternSlot.isInherited());
}

} // namespace
