/*
 * Checks how a work is written to a ValueTree and read back, in memory and through JUCE's binary
 * form. fillWork moves the persisted members away from their defaults, toValueTree writes them,
 * and fromValueTree replaces the work; comparing trees with isEquivalentTo then shows what was
 * kept, lost or repaired. Reading is all or nothing: a tree of another type or one recognised as
 * cut short changes nothing, while an accepted one also clears the history. Members outside the
 * tree stay as they were, and so does the library, of which the tree holds a brief copy that is
 * not read. Several tests rely on a tree with neither filter nor children being read as an empty
 * state.
 */
#include "AppStateTestSupport.h"

#include <core/model/ChordTree.h>
#include <core/model/StateIds.h>

#include <gtest/gtest.h>

using namespace ostinel;
using namespace ostinel::testsupport;

namespace
{
    // Every persisted field of a chord set away from its default.
    Chord fullChord()
    {
        // The parts need not make musical sense together. What matters is that each differs from
        // its default, so that a field left out of writing or reading shows up in the comparison.
        Chord chord ("Bb", "7", { "9", "#11" }, "Bb9(#11)");
        chord.type = "secondary_dominant";
        chord.numeral = "V7/V";
        chord.inversion = 2;
        chord.octave = -1;
        chord.bass = "D";
        chord.upperRoot = "C";
        chord.upperQuality = "maj";
        chord.melodyNote = "Ab";
        // Has no exact binary form, so any rounding on the way through the tree would show in the
        // exact comparison of durations.
        chord.duration = 1.1f;
        chord.tied = true;
        chord.capturedMidi = { 46, 50, 56, 60 };
        chord.vlAnchor = true;
        chord.patternSlot = 3;
        chord.guitarShape = "x13131";
        return chord;
    }

    // Compares field by field so that a failure names the chord and the field. A new persisted
    // field of Chord has to be added here and in fullChord, or its loss would go unnoticed.
    void expectSameChords (const std::vector<Chord>& actual, const std::vector<Chord>& expected)
    {
        // Stops this helper before the loop indexes past the shorter list. It returns from the
        // helper alone, so the calling test carries on.
        ASSERT_EQ (actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i)
        {
            const auto& a = actual[i];
            const auto& e = expected[i];
            // The id must survive as well, because key changes find their chord through it.
            EXPECT_EQ (a.id, e.id) << "chord " << i;
            EXPECT_EQ (a.root, e.root) << "chord " << i;
            EXPECT_EQ (a.quality, e.quality) << "chord " << i;
            EXPECT_EQ (a.extensions, e.extensions) << "chord " << i;
            EXPECT_EQ (a.display, e.display) << "chord " << i;
            EXPECT_EQ (a.type, e.type) << "chord " << i;
            EXPECT_EQ (a.numeral, e.numeral) << "chord " << i;
            EXPECT_EQ (a.inversion, e.inversion) << "chord " << i;
            EXPECT_EQ (a.octave, e.octave) << "chord " << i;
            EXPECT_EQ (a.bass, e.bass) << "chord " << i;
            EXPECT_EQ (a.upperRoot, e.upperRoot) << "chord " << i;
            EXPECT_EQ (a.upperQuality, e.upperQuality) << "chord " << i;
            EXPECT_EQ (a.melodyNote, e.melodyNote) << "chord " << i;
            // Exact on purpose, with no tolerance: the stored length must come back bit for bit.
            EXPECT_EQ (a.duration, e.duration) << "chord " << i;
            EXPECT_EQ (a.tied, e.tied) << "chord " << i;
            EXPECT_EQ (a.capturedMidi, e.capturedMidi) << "chord " << i;
            EXPECT_EQ (a.vlAnchor, e.vlAnchor) << "chord " << i;
            EXPECT_EQ (a.patternSlot, e.patternSlot) << "chord " << i;
            EXPECT_EQ (a.guitarShape, e.guitarShape) << "chord " << i;
        }
    }

    class StateTree : public ::testing::Test
    {
    protected:
        // A work with every persisted member away from its default.
        void fillWork (AppState& s)
        {
            // Writes the members directly and so passes by the setters, their repairs and their
            // broadcasts. The values must therefore already be in range, or reading them back
            // would change them. Each call makes new chords with new ids, so two filled works do
            // not give equal trees.
            s.filter = SuggestionFilterId::strong;
            s.viewMode = SuggestionView::strength;
            s.activeId = "0123456789abcdef0123456789abcdef";
            s.openVoicingEnabled = true;
            s.voiceLeading = true;
            s.equalVoices = true;
            s.dupBass = true;
            s.dupBassOct = -1;
            s.lowRoot = true;
            s.lowRootOct = 2;
            s.holdCommon = true;
            s.maxHoldBars = 3;
            s.keyboardTriggerEnabled = true;
            s.triggerRootNote = "F#2";
            s.chordVelocity = 64;
            s.melodyVelocity = 127;
            // The low confidence is deliberate: the tree does not hold it, and an override reads
            // back with 1.0.
            s.keyOverride = KeyInfo ("Eb", "dorian", 0.3);
            s.meterNum = 7;
            s.meterDen = 8;
            // Covers three kinds of chord: one with every field set, a plain one and a rest.
            s.chords = { fullChord(), chordOf ("Eb", "maj", 2.5f), Chord() };
            s.chords[2].duration = 0.5f;
            // Must follow the chords, since it takes the id of the second one. The other anchor
            // matches no chord, which shows that such a key change is neither dropped nor altered.
            s.keyChanges = { { chordIdText (s.chords[1]), KeyInfo ("G", "minor", 0.8) },
                             { "ffffffffffffffffffffffffffffffff", KeyInfo ("D", "lydian") } };
        }

        ScopedLibraryFile library;
        AppState state;
        BroadcastCounter broadcasts { state };
    };

    // Turns the tree into bytes and back, so that the values also pass through JUCE's own storage
    // of each type.
    juce::ValueTree throughBinary (const juce::ValueTree& tree)
    {
        juce::MemoryOutputStream out;
        tree.writeToStream (out);
        return juce::ValueTree::readFromData (out.getData(), out.getDataSize());
    }
}

//==============================================================================
TEST_F (StateTree, TheWholeWorkSurvivesWritingAndReadingBack)
{
    fillWork (state);
    const auto written = state.toValueTree();

    // The first round reads the tree as built, the second one rebuilt from bytes. A type that
    // survives in memory but not in the binary form would fail in the second round alone.
    for (auto tree : { written, throughBinary (written) })
    {
        // Gives the second state a folder of its own, so that building it does not depend on the
        // library file of the fixture.
        ScopedLibraryFile otherLibrary;
        AppState restored;
        restored.fromValueTree (tree);

        EXPECT_EQ (restored.filter, SuggestionFilterId::strong);
        EXPECT_EQ (restored.viewMode, SuggestionView::strength);
        EXPECT_EQ (restored.activeId, state.activeId);
        EXPECT_TRUE (restored.openVoicingEnabled);
        EXPECT_TRUE (restored.voiceLeading);
        EXPECT_TRUE (restored.equalVoices);
        EXPECT_TRUE (restored.dupBass);
        EXPECT_EQ (restored.dupBassOct, -1);
        EXPECT_TRUE (restored.lowRoot);
        EXPECT_EQ (restored.lowRootOct, 2);
        EXPECT_TRUE (restored.holdCommon);
        EXPECT_EQ (restored.maxHoldBars, 3);
        EXPECT_TRUE (restored.keyboardTriggerEnabled);
        EXPECT_EQ (restored.triggerRootNote, "F#2");
        EXPECT_EQ (restored.chordVelocity, 64);
        EXPECT_EQ (restored.melodyVelocity, 127);
        ASSERT_TRUE (restored.keyOverride.has_value());
        EXPECT_EQ (restored.keyOverride->tonic, "Eb");
        EXPECT_EQ (restored.keyOverride->mode, "dorian");
        EXPECT_EQ (restored.keyOverride->confidence, 1.0) << "a chosen key comes back certain";
        EXPECT_EQ (restored.meterNum, 7);
        EXPECT_EQ (restored.meterDen, 8);

        expectSameChords (restored.chords, state.chords);

        ASSERT_EQ (restored.keyChanges.size(), 2u);
        for (size_t i = 0; i < 2; ++i)
        {
            EXPECT_EQ (restored.keyChanges[i].afterChordId, state.keyChanges[i].afterChordId);
            EXPECT_EQ (restored.keyChanges[i].key.tonic, state.keyChanges[i].key.tonic);
            EXPECT_EQ (restored.keyChanges[i].key.mode, state.keyChanges[i].key.mode);
        }
        // Index 1 is the Eb chord that the first key change is anchored to. The lookup works only
        // if chord and key change came back with the same id.
        EXPECT_EQ (restored.getKeyAfterChord (1).tonic, "G") << "the key change still finds its chord";

        // Writing again must give the same tree. That includes the Saved child, which is not read
        // back, so the default libraries of both states have to match, ids included.
        EXPECT_TRUE (restored.toValueTree().isEquivalentTo (written));
    }
}

TEST_F (StateTree, PropertiesAndChildrenAreWrittenInOrderWithTheirKinds)
{
    fillWork (state);
    const auto tree = state.toValueTree();

    EXPECT_EQ (tree.getType().toString(), "OstinelState");

    // The kinds are those of the value held in memory. A flag stored as the number 1 would read
    // the same but fail here.
    enum Kind { text, flag, whole };
    // The order is part of the check, as properties are compared by index. A new property has to
    // be entered here at the place where toValueTree writes it.
    const std::pair<const char*, Kind> expected[] = {
        { "filter", text }, { "viewMode", text }, { "activeId", text },
        { "openVoicingEnabled", flag }, { "voiceLeading", flag }, { "equalVoices", flag }, { "dupBass", flag },
        { "dupBassOct", whole }, { "lowRoot", flag }, { "lowRootOct", whole }, { "holdCommon", flag },
        { "maxHoldBars", whole }, { "keyboardTriggerEnabled", flag }, { "triggerRootNote", text },
        { "chordVelocity", whole }, { "melodyVelocity", whole },
        { "keyOverride", flag }, { "keyRoot", text }, { "keyMode", text },
        { "meterNum", whole }, { "meterDen", whole },
    };

    // Must stop the test on a mismatch, because the loop uses the tree's count to index the table.
    ASSERT_EQ (tree.getNumProperties(), (int) std::size (expected));
    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName (i);
        EXPECT_EQ (name.toString(), expected[i].first) << "property " << i;
        const auto& value = tree[name];
        switch (expected[i].second)
        {
            case text:  EXPECT_TRUE (value.isString()) << name.toString(); break;
            case flag:  EXPECT_TRUE (value.isBool()) << name.toString(); break;
            case whole: EXPECT_TRUE (value.isInt()) << name.toString(); break;
        }
    }

    ASSERT_EQ (tree.getNumChildren(), 3);
    EXPECT_EQ (tree.getChild (0).getType().toString(), "Progression");
    EXPECT_EQ (tree.getChild (1).getType().toString(), "Saved");
    EXPECT_EQ (tree.getChild (2).getType().toString(), "KeyChanges");
    EXPECT_EQ (tree.getChild (0).getNumChildren(), 3);
    // Both key changes are written, the one without a matching chord included.
    EXPECT_EQ (tree.getChild (2).getNumChildren(), 2);
}

// Writes a work with nothing optional in it, then reads that tree over one that has a key and a
// meter. Absence in the tree must clear the members and not merely leave them alone.
TEST_F (StateTree, AnAbsentOverrideOrMeterIsNotWrittenAndReadsAsAbsent)
{
    state.keyOverride.reset();
    state.meterNum = state.meterDen = 0;
    state.chords.clear();
    state.keyChanges.clear();
    const auto tree = state.toValueTree();

    for (auto name : { "keyOverride", "keyRoot", "keyMode", "meterNum", "meterDen" })
        EXPECT_FALSE (tree.hasProperty (name)) << name;
    // The empty children are needed: a full state that lacks one of them is taken as cut short and
    // refused.
    EXPECT_EQ (tree.getChildWithName ("Progression").getNumChildren(), 0) << "written even when empty";
    EXPECT_TRUE (tree.getChildWithName ("KeyChanges").isValid()) << "written even when empty";

    // Set after writing, so that the tree does not know these values and reading has something to
    // remove.
    state.keyOverride = KeyInfo ("A", "minor", 1.0);
    state.meterNum = 3;
    state.meterDen = 4;
    state.fromValueTree (tree);
    EXPECT_FALSE (state.keyOverride.has_value());
    EXPECT_EQ (state.meterNum, 0);
    EXPECT_EQ (state.meterDen, 0);
}

TEST_F (StateTree, AnOverrideNeedsItsFlagAndAMeterNeedsBothNumbers)
{
    struct Case
    {
        const char* what;
        std::function<void (juce::ValueTree&)> build;
        const char* key; // empty: no override
        int meterNum, meterDen;
    };

    // The flag decides on the override, and missing texts fill in as C and major: the flag alone
    // gives C major, while D without the flag gives no key. Text is converted, so "1" counts as
    // true and "5" over "4" is a meter. A numerator of 3 with a denominator that is missing or 0
    // leaves both numbers at 0.
    const Case cases[] = {
        { "key texts without the flag", [] (juce::ValueTree& t) { t.setProperty ("keyRoot", "D", nullptr); t.setProperty ("keyMode", "minor", nullptr); }, "", 0, 0 },
        { "flag false",                 [] (juce::ValueTree& t) { t.setProperty ("keyOverride", false, nullptr); t.setProperty ("keyRoot", "D", nullptr); }, "", 0, 0 },
        { "flag alone",                 [] (juce::ValueTree& t) { t.setProperty ("keyOverride", true, nullptr); }, "C major", 0, 0 },
        { "flag as text",               [] (juce::ValueTree& t) { t.setProperty ("keyOverride", "1", nullptr); t.setProperty ("keyRoot", "F#", nullptr); }, "F# major", 0, 0 },
        { "numerator alone",            [] (juce::ValueTree& t) { t.setProperty ("meterNum", 3, nullptr); }, "", 0, 0 },
        { "denominator zero",           [] (juce::ValueTree& t) { t.setProperty ("meterNum", 3, nullptr); t.setProperty ("meterDen", 0, nullptr); }, "", 0, 0 },
        { "a meter",                    [] (juce::ValueTree& t) { t.setProperty ("meterNum", 6, nullptr); t.setProperty ("meterDen", 8, nullptr); }, "", 6, 8 },
        { "a meter as text",            [] (juce::ValueTree& t) { t.setProperty ("meterNum", "5", nullptr); t.setProperty ("meterDen", "4", nullptr); }, "", 5, 4 },
    };

    for (auto& c : cases)
    {
        // Starts every row from a key and a meter that no row expects, so a value left over from
        // before cannot pass for one that was read.
        state.keyOverride = KeyInfo ("B", "major");
        state.meterNum = state.meterDen = 2;
        juce::ValueTree tree ("OstinelState");
        c.build (tree);
        state.fromValueTree (tree);

        const juce::String expectedKey (c.key);
        EXPECT_EQ (state.keyOverride.has_value(), expectedKey.isNotEmpty()) << c.what;
        // Reading through an empty optional is undefined, so a row that wrongly lacks its key is
        // reported above and skipped here.
        if (state.keyOverride.has_value())
        {
            EXPECT_EQ (state.keyOverride->tonic + " " + state.keyOverride->mode, expectedKey) << c.what;
        }
        EXPECT_EQ (state.meterNum, c.meterNum) << c.what;
        EXPECT_EQ (state.meterDen, c.meterDen) << c.what;
    }
}

// Only a hand-made or damaged state names a view or filter that does not exist: it opens
// on that view's first tab (the tabs by type when the view is unknown), and is written so.
TEST_F (StateTree, AnUnknownViewOrFilterReadsAsTheViewsFirstChoice)
{
    // The filter is a var because one row stores a number in place of a text.
    struct Case { const char* viewMode; juce::var filter; SuggestionView view; SuggestionFilterId shown; };
    // A name must match in case as well: "Strength" is unknown and opens by type, and "Strong"
    // falls back to the first tab by strength, which is strong. View and filter are judged
    // separately, so "grid" with "medium" changes the view to type but keeps medium.
    const Case cases[] = {
        { "type",     "nonsense", SuggestionView::type,     SuggestionFilterId::diatonic },
        { "strength", "Strong",   SuggestionView::strength, SuggestionFilterId::strong },
        { "strength", "modal",    SuggestionView::strength, SuggestionFilterId::modal },
        { "grid",     "medium",   SuggestionView::type,     SuggestionFilterId::medium },
        { "",         "",         SuggestionView::type,     SuggestionFilterId::diatonic },
        { "Strength", 3,          SuggestionView::type,     SuggestionFilterId::diatonic },
    };

    for (const auto& c : cases)
    {
        fillWork (state);
        auto tree = state.toValueTree();
        tree.setProperty ("viewMode", c.viewMode, nullptr);
        tree.setProperty ("filter", c.filter, nullptr);

        AppState restored;
        restored.fromValueTree (tree);
        const auto what = juce::String (c.viewMode) + " / " + c.filter.toString();
        EXPECT_EQ (restored.viewMode, c.view) << what;
        EXPECT_EQ (restored.filter, c.shown) << what;
        EXPECT_FALSE (restored.chords.empty()) << what << ": the rest of the work is read";

        // The repaired choice is what gets written, so the unknown name disappears with the next
        // save.
        const auto written = restored.toValueTree();
        EXPECT_EQ (written["viewMode"].toString(), suggestionViewText (c.view)) << what;
        EXPECT_EQ (written["filter"].toString(), suggestionFilterText (c.shown)) << what;
    }
}

// A tree with the right type but no contents is accepted and sets almost everything to its
// default. The velocities are the exception: when the tree has none, the current ones stay.
TEST_F (StateTree, AnEmptyStateTreeResetsToTheDefaultsButKeepsTheVelocities)
{
    fillWork (state);
    // Neither the default of 100 nor the values from fillWork, so both a reset and a skipped setup
    // would be noticed.
    state.chordVelocity = 33;
    state.melodyVelocity = 44;
    broadcasts.take();

    state.fromValueTree (juce::ValueTree ("OstinelState"));

    EXPECT_EQ (state.filter, SuggestionFilterId::diatonic);
    EXPECT_EQ (state.viewMode, SuggestionView::type);
    EXPECT_TRUE (state.activeId.isEmpty());
    for (bool flag : { state.openVoicingEnabled, state.voiceLeading, state.equalVoices, state.dupBass,
                       state.lowRoot, state.holdCommon, state.keyboardTriggerEnabled })
        EXPECT_FALSE (flag);
    EXPECT_EQ (state.dupBassOct, 1);
    EXPECT_EQ (state.lowRootOct, 1);
    EXPECT_EQ (state.maxHoldBars, 0);
    EXPECT_EQ (state.triggerRootNote, "C3");
    EXPECT_FALSE (state.keyOverride.has_value());
    EXPECT_EQ (state.meterNum, 0);
    EXPECT_EQ (state.meterDen, 0);
    EXPECT_TRUE (state.chords.empty()) << "no progression child: no chords";
    EXPECT_TRUE (state.keyChanges.empty());
    EXPECT_EQ (state.chordVelocity, 33);
    EXPECT_EQ (state.melodyVelocity, 44);
    // The whole restore is told in one broadcast, however many members it changed.
    EXPECT_EQ (broadcasts.take(), 1);
}

// A complete state has all three children, since they are written even when empty. One that is
// missing from an otherwise full tree means that the end was lost, and reading it would wipe
// chords or key changes.
TEST_F (StateTree, ATreeThatLostSomeOfItsChildrenIsTakenAsCutShort)
{
    fillWork (state);
    const auto tree = state.toValueTree();
    // Puts one step in the history, so that a refused tree which still cleared the history would
    // be caught.
    state.pushUndo (false);
    broadcasts.take();

    // A ValueTree is a shared handle, and plain assignment would strip the children from the
    // original too.
    auto childless = tree.createCopy();
    childless.removeAllChildren (nullptr);

    // The last round stands for the loss of all children at once and uses the copy prepared above.
    for (auto lost : { "KeyChanges", "Saved", "Progression", "" })
    {
        auto cut = juce::String (lost).isEmpty() ? childless : tree.createCopy();
        cut.removeChild (cut.getChildWithName (lost), nullptr);
        // Differs from the strong filter in the tree, so the filter tells whether anything at all
        // was read.
        state.filter = SuggestionFilterId::medium;
        state.fromValueTree (cut);

        EXPECT_EQ (state.filter, SuggestionFilterId::medium) << "without " << lost;
        EXPECT_EQ (state.chords.size(), 3u) << "without " << lost;
        EXPECT_EQ (state.undoStack.size(), 1u) << "without " << lost;
        EXPECT_EQ (broadcasts.take(), 0) << "without " << lost;
    }
}

TEST_F (StateTree, OutOfRangeOptionsAreRepairedOnReading)
{
    struct Case
    {
        const char* property;
        juce::var value;
        // A pointer to member lets one loop check any of the int options.
        int AppState::*member;
        int expected;
    };

    // The limits are those of the setters, including the bass octave that falls back to 1 for 0
    // and 3 but keeps -1 and 2. The text "3 bars" becomes 3, because a var holding text is
    // converted by its leading digits.
    const Case cases[] = {
        { "chordVelocity",  300, &AppState::chordVelocity,  127 },
        { "chordVelocity",  -5,  &AppState::chordVelocity,  0 },
        { "melodyVelocity", 128, &AppState::melodyVelocity, 127 },
        { "dupBassOct",     3,   &AppState::dupBassOct,     1 },
        { "dupBassOct",     -1,  &AppState::dupBassOct,     -1 },
        { "dupBassOct",     0,   &AppState::dupBassOct,     1 },
        { "dupBassOct",     2,   &AppState::dupBassOct,     2 },
        { "lowRootOct",     0,   &AppState::lowRootOct,     1 },
        { "lowRootOct",     5,   &AppState::lowRootOct,     2 },
        { "maxHoldBars",    9,   &AppState::maxHoldBars,    4 },
        { "maxHoldBars",    -2,  &AppState::maxHoldBars,    0 },
        { "maxHoldBars",    "3 bars", &AppState::maxHoldBars, 3 },
    };

    for (auto& c : cases)
    {
        // Holds a single property, with no filter and no children, and is therefore read as a
        // hand-made state and not refused as cut short.
        juce::ValueTree tree ("OstinelState");
        tree.setProperty (c.property, c.value, nullptr);
        state.fromValueTree (tree);
        EXPECT_EQ (state.*c.member, c.expected) << c.property << " " << c.value.toString();
    }

    juce::ValueTree tree ("OstinelState");
    tree.setProperty ("triggerRootNote", "not a note", nullptr);
    state.fromValueTree (tree);
    EXPECT_EQ (state.triggerRootNote, "not a note") << "kept as written";
}

// Reading goes by position and content more than by type names: whatever lies under Progression
// becomes a chord, and whatever lies under KeyChanges counts if it has an afterChordId.
TEST_F (StateTree, EveryProgressionChildIsAChordAndAnchorlessKeyChangesAreDropped)
{
    juce::ValueTree tree ("OstinelState");
    juce::ValueTree progression ("Progression");
    progression.appendChild (chordToTree (chordOf ("D", "min7", 2.0f), ChordTreeForm::state), nullptr);
    // Has none of the chord properties, so it becomes the default chord, C with 4 beats.
    progression.appendChild (juce::ValueTree ("Something"), nullptr);
    tree.appendChild (progression, nullptr);
    // Empty, but it completes the set of three children that a written state has.
    tree.appendChild (juce::ValueTree ("Saved"), nullptr);

    juce::ValueTree keyChanges ("KeyChanges");
    // Has the proper type and a key but names no chord, so there is no place where the change
    // could apply.
    juce::ValueTree anchorless ("KeyChange");
    anchorless.setProperty ("keyRoot", "E", nullptr);
    keyChanges.appendChild (anchorless, nullptr);
    // Kept despite its type because it has an anchor; with no key texts it reads as C major. No
    // chord has the id "abc", which does not matter for reading.
    juce::ValueTree otherType ("Whatever");
    otherType.setProperty ("afterChordId", "abc", nullptr);
    keyChanges.appendChild (otherType, nullptr);
    tree.appendChild (keyChanges, nullptr);

    state.fromValueTree (tree);

    ASSERT_EQ (state.chords.size(), 2u);
    EXPECT_EQ (state.chords[0].display, "Dm7");
    EXPECT_EQ (state.chords[1].display, "C");
    EXPECT_EQ (state.chords[1].duration, 4.0f);
    ASSERT_EQ (state.keyChanges.size(), 1u);
    EXPECT_EQ (state.keyChanges[0].afterChordId, "abc");
    EXPECT_EQ (state.keyChanges[0].key.tonic + " " + state.keyChanges[0].key.mode, "C major");
}

//==============================================================================
TEST_F (StateTree, ATreeOfAnotherKindChangesNothing)
{
    // Fills the work first, so that a reset to defaults would be as visible as a real restore.
    fillWork (state);
    state.pushUndo (false);
    broadcasts.take();
    const auto before = state.toValueTree();

    // An invalid tree, one whose type is that of a child, and one that merely wraps a state. The
    // type of the tree itself decides, and nothing is searched for below it.
    juce::ValueTree foreign[] = { juce::ValueTree(), juce::ValueTree ("Saved"), juce::ValueTree ("OstinelRoot") };
    foreign[2].appendChild (before.createCopy(), nullptr); // the state one level down is still not the state

    for (auto& tree : foreign)
    {
        state.fromValueTree (tree);
        EXPECT_TRUE (state.toValueTree().isEquivalentTo (before)) << tree.getType().toString();
        EXPECT_EQ (state.undoStack.size(), 1u) << "the history stays";
        EXPECT_EQ (broadcasts.take(), 0) << tree.getType().toString();
    }
}

// Cuts the binary form at every possible length and reads each piece. A piece must either leave
// the target untouched or give it the complete progression; a mixture of old and new work is the
// failure looked for.
TEST_F (StateTree, ATruncatedStateNeverLeavesTheWorkHalfReplaced)
{
    fillWork (state);
    // Keeps the data short, since the loop below parses it once for every byte of its length.
    state.savedProgressions.resize (std::min<size_t> (state.savedProgressions.size(), 1));
    juce::MemoryOutputStream out;
    state.toValueTree().writeToStream (out);
    const auto whole = state.toValueTree();

    // The last bytes are the key changes; a cut there cannot be seen in the tree, but
    // it leaves the progression whole.
    const auto keyChangesBytes = [&]
    {
        // Written alone, the last child shows how many bytes at the end belong to it. A cut
        // further forward than that must have been refused.
        juce::MemoryOutputStream keyChangesOut;
        whole.getChildWithName ("KeyChanges").writeToStream (keyChangesOut);
        return keyChangesOut.getDataSize();
    }();

    AppState target;
    target.savedProgressions.clear();
    size_t applied = 0;
    // Stops one byte short of the end, as the complete data is read separately at the bottom.
    for (size_t length = 0; length < out.getDataSize(); ++length)
    {
        // Every round starts from a known work again, because an accepted piece has replaced it.
        // The snapshot is taken after this, as the new chord also has a new id.
        target.chords = { chordOf ("E", "maj") };
        target.keyChanges.clear();
        target.filter = SuggestionFilterId::medium;
        const auto untouched = target.toValueTree();

        const auto cut = juce::ValueTree::readFromData (out.getData(), length);
        target.fromValueTree (cut);

        // Cut before the first property is whole, what is left looks like an empty or
        // hand-made state, which reads with the defaults.
        if (! cut.hasProperty ("filter") && cut.getNumChildren() == 0)
        {
            // Ties the exception to very short pieces. Without this limit, a longer piece that
            // lost its properties would be skipped as harmless when it had in fact reset the work.
            EXPECT_LT (length, 32u);
            continue;
        }

        // The target still equals its snapshot, so this piece was refused as a whole.
        if (target.toValueTree().isEquivalentTo (untouched))
            continue;

        // Whatever was read replaced the work as a whole.
        ++applied;
        EXPECT_GE (length, out.getDataSize() - keyChangesBytes) << "cut at " << length << " was read";
        expectSameChords (target.chords, state.chords);
        EXPECT_EQ (target.filter, SuggestionFilterId::strong);
    }
    // Without this the loop would also pass if every piece were refused and the checks on accepted
    // ones had not run.
    EXPECT_GT (applied, 0u);

    AppState complete;
    complete.savedProgressions = state.savedProgressions; // never read from the tree
    complete.fromValueTree (juce::ValueTree::readFromData (out.getData(), out.getDataSize()));
    // The comparison includes the Saved child, which is why the library had to be copied over by
    // hand.
    EXPECT_TRUE (complete.toValueTree().isEquivalentTo (whole));
}

TEST_F (StateTree, ARestoreStartsANewHistory)
{
    // Two additions and one undo leave a step on either side, so that clearing just one of the
    // stacks would be caught.
    state.appendChord (chordOf ("F", "maj"));
    state.appendChord (chordOf ("G", "maj"));
    state.undo();
    ASSERT_TRUE (state.canUndo());
    ASSERT_TRUE (state.canRedo());

    ScopedLibraryFile otherLibrary;
    AppState other;
    other.chords = { chordOf ("D", "min"), chordOf ("A", "7") };
    state.fromValueTree (other.toValueTree());

    EXPECT_FALSE (state.canUndo()) << "the old steps belong to other work";
    EXPECT_FALSE (state.canRedo());
    // With an empty history this must do nothing. A step left from before would bring back chords
    // of the replaced work.
    state.undo();
    EXPECT_EQ (displaysOf (state.chords), juce::StringArray ({ "Dm", "A7" }));
}

TEST_F (StateTree, ARestoreLeavesWhatTheTreeDoesNotHoldAlone)
{
    // These members have no place in the tree. They are set before the restore to values that
    // differ from a new state.
    state.chordToneFilter = { "E" };
    state.insertPosition = 1;
    state.statusText = "pending";
    state.melodyMuted = true;
    state.setOption (&AppOptions::showSlashInversions, true);
    state.playingChordIndex = 0;

    // Does not touch the members above, but gives the restore something to reset, so that it is
    // known to have run over a full work.
    fillWork (state);
    state.fromValueTree (juce::ValueTree ("OstinelState"));

    EXPECT_EQ (state.chordToneFilter, juce::StringArray ({ "E" }));
    // The restored progression is empty, yet the insert position and the playing index keep their
    // values; reading does not adjust them to the new number of chords.
    EXPECT_EQ (state.insertPosition, std::optional<int> (1));
    EXPECT_EQ (state.statusText, "pending");
    EXPECT_TRUE (state.melodyMuted);
    EXPECT_TRUE (state.getOptions().showSlashInversions);
    EXPECT_EQ (state.playingChordIndex, std::optional<int> (0));
}

TEST_F (StateTree, TheSavedCopyListsTheLibraryBrieflyAndIsNeverRead)
{
    SavedProgression entry;
    entry.id = "00112233445566778899aabbccddeeff";
    entry.name = "Night drive";
    entry.folder = "Sketches";
    // The first chord has an inversion and a tie, so their absence below comes from the brief form
    // and not from default values.
    entry.chords = { fullChord(), chordOf ("C", "min") };
    entry.melody = { { 0.0, true, 60, 100 }, { 1.0, false, 60, 0 } };
    entry.bpm = 120.0f;
    SavedProgression plain;
    plain.id = "ffeeddccbbaa99887766554433221100";
    plain.name = "Plain";
    plain.chords = { chordOf ("G", "maj") };
    state.savedProgressions = { entry, plain };

    auto tree = state.toValueTree();
    const auto saved = tree.getChildWithName ("Saved");
    ASSERT_EQ (saved.getNumChildren(), 2);

    const auto first = saved.getChild (0);
    EXPECT_EQ (first.getType().toString(), "SavedProgression");
    // The properties are id and name; the folder and the tempo set above are left out.
    EXPECT_EQ (first.getNumProperties(), 2);
    EXPECT_EQ (first["id"].toString(), entry.id);
    EXPECT_EQ (first["name"].toString(), "Night drive");
    // The two chords come first and the melody follows as the third child.
    ASSERT_EQ (first.getNumChildren(), 3);
    EXPECT_EQ (first.getChild (0).getType().toString(), "Chord");
    EXPECT_FALSE (first.getChild (0).hasProperty ("chordId"));
    EXPECT_FALSE (first.getChild (0).hasProperty ("inversion"));
    EXPECT_FALSE (first.getChild (0).hasProperty ("tied"));
    EXPECT_EQ (first.getChild (0)["melodyNote"].toString(), "Ab");
    EXPECT_EQ (first.getChild (2).getType().toString(), "Melody");
    // One child per event: the note-on and the note-off.
    EXPECT_EQ (first.getChild (2).getNumChildren(), 2);
    EXPECT_EQ (saved.getChild (1).getNumChildren(), 1) << "no melody element for an entry without a melody";
    EXPECT_FALSE (saved.getChildWithName ("Folders").isValid());

    // Changing the copy in a stored state changes nothing on restore.
    tree.getChildWithName ("Saved").removeAllChildren (nullptr);
    // Emptying the Saved element leaves the element itself in place. Removing it would get the
    // tree refused as cut short, and the check would then pass without any restore.
    state.fromValueTree (tree);
    ASSERT_EQ (state.savedProgressions.size(), 2u);
    EXPECT_EQ (state.savedProgressions[0].name, "Night drive");
}
