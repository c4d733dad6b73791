/*
 * Checks which key is in force along a chord progression, and how key changes, modulations,
 * transposition, the meter and the suggestion filters act on the application state. Tests fill an
 * AppState through startWith, call its methods, then read back the chords, keys, status text, undo
 * steps and broadcast counts. Key changes are tied to chords by id rather than by position, so
 * many cases turn on which ids survive an edit. The Transposition fixture adds an engine holding a
 * melody, since a transposition moves the melody with the chords and one undo must bring both
 * back.
 */
#include "AppStateTestSupport.h"

#include <core/model/ChordTree.h>
#include <core/theory/IdMatching.h>
#include <core/theory/MusicTheory.h>
#include "support/TestChords.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

using namespace ostinel;
using namespace ostinel::testsupport;

namespace
{
    // A rest is a chord with a duration and no root, which is how the tests on suggestions and
    // transposition tell it from a sounding chord.
    Chord rest (float beats = 4.0f)
    {
        Chord chord;
        chord.duration = beats;
        return chord;
    }

    using ostinel::testing::utf8;

    // Leaves the confidence out, so two keys that differ only in confidence compare as equal by
    // this name. Tests that care about confidence check it separately.
    juce::String nameOf (const KeyInfo& key) { return key.tonic + " " + key.mode; }

    class Keys : public ::testing::Test
    {
    protected:
        // Writes the fields directly, so the setup records no undo step. Only the chords, key
        // changes and override are reset: the undo stack, insert position, view and filters keep
        // what an earlier call left in them, which matters to a test that calls this in a loop.
        void startWith (std::vector<Chord> chords)
        {
            state.chords = std::move (chords);
            state.keyChanges.clear();
            state.keyOverride.reset();
            // Discards whatever was counted so far, so that the next take reports only what the
            // test itself caused.
            broadcasts.take();
        }

        // Reads the id at the current position. After an insertion the same index can name another
        // chord, so an id that must outlive an edit has to be fetched before it.
        juce::String idOf (int index) const { return chordIdText (state.chords[(size_t) index]); }

        // The order of these members matters. The counter is built from state, so it must be
        // declared after it and is destroyed before it; library is set up before state and
        // outlives it.
        ScopedLibraryFile library;
        AppState state;
        BroadcastCounter broadcasts { state };
    };
}

//==============================================================================
TEST_F (Keys, TheEffectiveKeyIsTheOverrideOrTheEstimate)
{
    struct Case
    {
        const char* what;
        std::vector<Chord> chords;
        std::optional<KeyInfo> keyOverride;
        const char* key;
        double confidence;
    };

    // An estimate runs from 0.0 with nothing to judge to 1.0 for a lone Am, while an override
    // brings its own confidence: 0.4 stays 0.4 even though chords are present.
    const Case cases[] = {
        { "no chords, no override",      {},                                                                                   std::nullopt,                    "C major", 0.0 },
        { "C G Am F",                    { chordOf ("C", "maj"), chordOf ("G", "maj"), chordOf ("A", "min"), chordOf ("F", "maj") }, std::nullopt,             "C major", 0.65 },
        { "a single Am",                 { chordOf ("A", "min") },                                                             std::nullopt,                    "A minor", 1.0 },
        { "the override wins",           { chordOf ("C", "maj"), chordOf ("G", "maj") },                                       KeyInfo ("Eb", "dorian", 0.4),   "Eb dorian", 0.4 },
        { "the override of no chords",   {},                                                                                   KeyInfo ("F#", "minor", 1.0),    "F# minor", 1.0 },
    };

    for (auto& c : cases)
    {
        startWith (c.chords);
        // Must follow startWith, which clears the override.
        state.keyOverride = c.keyOverride;
        const auto key = state.getEffectiveKey();
        EXPECT_EQ (nameOf (key), c.key) << c.what;
        EXPECT_NEAR (key.confidence, c.confidence, 1e-9) << c.what;
    }
}

// The name depends on pitch and mode, not on how the chords were spelled: progressions on F# and
// on Gb both give F# major. The mode decides too, as the same tonic is Db in major but C# in
// minor.
TEST_F (Keys, AnEstimatedKeyInForceHasTheUsualNameOfItsTonic)
{
    // The estimate names tonics with sharps; the key in force is written as musicians
    // write it, in every query that starts from it.
    const struct { std::vector<Chord> chords; const char* key; } cases[] {
        { { chordOf ("Bb", "maj"), chordOf ("Eb", "maj"), chordOf ("F", "7"), chordOf ("Bb", "maj") },   "Bb major" },
        { { chordOf ("Eb", "maj"), chordOf ("Ab", "maj"), chordOf ("Bb", "7"), chordOf ("Eb", "maj") },  "Eb major" },
        { { chordOf ("Ab", "maj"), chordOf ("Db", "maj"), chordOf ("Eb", "7"), chordOf ("Ab", "maj") },  "Ab major" },
        { { chordOf ("Db", "maj"), chordOf ("Gb", "maj"), chordOf ("Ab", "7"), chordOf ("Db", "maj") },  "Db major" },
        { { chordOf ("F#", "maj"), chordOf ("B", "maj"), chordOf ("C#", "7"), chordOf ("F#", "maj") },   "F# major" },
        { { chordOf ("Gb", "maj"), chordOf ("Cb", "maj"), chordOf ("Db", "7"), chordOf ("Gb", "maj") },  "F# major" },
        { { chordOf ("C#", "min"), chordOf ("F#", "min"), chordOf ("G#", "7"), chordOf ("C#", "min") },  "C# minor" },
        { { chordOf ("Db", "min"), chordOf ("Gb", "min"), chordOf ("Ab", "7"), chordOf ("Db", "min") },  "C# minor" },
        { { chordOf ("F#", "min"), chordOf ("B", "min"), chordOf ("C#", "7"), chordOf ("F#", "min") },   "F# minor" },
        { { chordOf ("G#", "min"), chordOf ("C#", "min"), chordOf ("D#", "7"), chordOf ("G#", "min") },  "G# minor" },
        { { chordOf ("Bb", "min"), chordOf ("Eb", "min"), chordOf ("F", "7"), chordOf ("Bb", "min") },   "Bb minor" },
        { { chordOf ("D#", "min"), chordOf ("G#", "min"), chordOf ("A#", "7"), chordOf ("D#", "min") },  "Eb minor" },
    };

    for (const auto& c : cases)
    {
        startWith (c.chords);
        EXPECT_EQ (nameOf (state.getEffectiveKey()), c.key);
        // With no key changes stored, the key after a chord and the key of the suggestion context
        // both fall back to the estimate, so all three queries must agree on the name.
        EXPECT_EQ (nameOf (state.getKeyAfterChord (1)), c.key);
        EXPECT_EQ (nameOf (state.buildSuggestionContext ("diatonic").key), c.key);
    }

    // A chosen key keeps exactly the name it was given.
    startWith ({ chordOf ("Bb", "maj"), chordOf ("F", "maj") });
    state.keyOverride = KeyInfo ("A#", "major", 1.0);
    EXPECT_EQ (nameOf (state.getEffectiveKey()), "A# major");
}

TEST_F (Keys, TheDiatonicSuggestionsInAnEstimatedFlatKeyAreSpelledWithFlats)
{
    startWith ({ chordOf ("Bb", "maj"), chordOf ("Eb", "maj"), chordOf ("F", "7"), chordOf ("Bb", "maj") });
    // The view is set before the filter because changing the view resets the filter to that view's
    // first choice.
    state.setViewMode (SuggestionView::type);
    state.setFilter (SuggestionFilterId::diatonic);

    // Only root-position triads are gathered, so sevenths and inversions do not blur the list.
    // Triads are kept once each, but numerals are added on every match, so a second offer of A°
    // would make that array too long and fail the test.
    juce::StringArray triads, numerals;
    for (const auto& suggestion : state.getFilteredSuggestions())
        if (suggestion.type == "diatonic" && isOneOf (suggestion.quality, { "maj", "min", "dim" }) && suggestion.inversion == 0)
        {
            triads.addIfNotAlreadyThere (suggestion.display);
            if (suggestion.display == utf8 ("A°"))
                numerals.add (suggestion.numeral);
        }

    // A case-sensitive sort makes the joined text independent of the order in which the
    // suggestions are ranked.
    triads.sort (false);
    EXPECT_EQ (triads.joinIntoString (" "), utf8 ("A° Bb Cm Dm Eb F Gm"));
    EXPECT_EQ (numerals, juce::StringArray (utf8 ("vii°")));

    // The melody's note names follow the same key.
    EXPECT_TRUE (state.getEffectiveKey().prefersFlats());
}

TEST_F (Keys, TheKeyInForceFollowsTheKeyChangesInChordOrder)
{
    // C F | G7 C modulates to G after F and to D minor after the last C.
    startWith ({ chordOf ("C", "maj"), chordOf ("F", "maj"), chordOf ("G", "7"), chordOf ("C", "maj") });
    state.keyOverride = KeyInfo ("C", "major", 1.0);
    // The change after chord 3 is listed before the one after chord 1, so the result can be right
    // only if changes are applied by chord position and not by their order in the list.
    state.keyChanges = { { idOf (3), KeyInfo ("D", "minor") },
                         { idOf (1), KeyInfo ("G", "major") },
                         { "00000000000000000000000000000000", KeyInfo ("B", "major") } }; // names no chord

    // A change takes effect after its own chord, so index 1 already answers G major. Indexes below
    // zero give the starting key, and 99, beyond the last chord, gives the key after all the
    // changes that name a chord.
    const std::pair<int, const char*> afterChord[] = {
        { -5, "C major" },
        { -1, "C major" },
        { 0,  "C major" },
        { 1,  "G major" },
        { 2,  "G major" },
        { 3,  "D minor" },
        { 99, "D minor" },
    };
    for (auto& [index, key] : afterChord)
        EXPECT_EQ (nameOf (state.getKeyAfterChord (index)), key) << "after chord " << index;

    // The lookup gives null for a chord without a change, so this has to be an ASSERT: the next
    // line dereferences the result.
    ASSERT_NE (state.findKeyChange (idOf (1)), nullptr);
    EXPECT_EQ (state.findKeyChange (idOf (1))->key.tonic, "G");
    EXPECT_EQ (state.findKeyChange (idOf (2)), nullptr);
}

TEST_F (Keys, AKeyChangeOnTheFirstChordIsInForceFromTheSecond)
{
    startWith ({ chordOf ("C", "maj"), chordOf ("A", "min") });
    state.keyOverride = KeyInfo ("C", "major", 1.0);
    state.keyChanges = { { idOf (0), KeyInfo ("E", "minor") } };

    // Index -1 stands for the place before the first chord, the only one here where the starting
    // key still holds.
    EXPECT_EQ (nameOf (state.getKeyAfterChord (-1)), "C major");
    EXPECT_EQ (nameOf (state.getKeyAfterChord (0)), "E minor");
}

TEST_F (Keys, SettingAKeyChangeTwiceReplacesItsKey)
{
    startWith ({ chordOf ("C", "maj"), chordOf ("A", "min") });

    // Each call is an undo step of its own, including the one that only replaces the key, although
    // the list stays at one entry.
    state.setKeyChange (idOf (0), KeyInfo ("G", "major"));
    EXPECT_EQ (state.takeStatusText(), "Modulated to G major");
    state.setKeyChange (idOf (0), KeyInfo ("D", "dorian"));

    ASSERT_EQ (state.keyChanges.size(), 1u);
    EXPECT_EQ (nameOf (state.keyChanges[0].key), "D dorian");
    // Checks the text only up to the tonic, which leaves the wording of the mode open.
    EXPECT_TRUE (state.takeStatusText().startsWith ("Modulated to D "));
    EXPECT_EQ (state.undoStack.size(), 2u);
    EXPECT_GE (broadcasts.take(), 1);

    // An id that names no chord is stored all the same and is simply never in force.
    state.setKeyChange ("ffffffffffffffffffffffffffffffff", KeyInfo ("B", "major"));
    EXPECT_EQ (state.keyChanges.size(), 2u);

    // The first undo takes away the B major entry and the second turns D dorian back into G major,
    // so a replaced key is recovered and not just dropped.
    state.undo();
    state.undo();
    ASSERT_EQ (state.keyChanges.size(), 1u);
    EXPECT_EQ (nameOf (state.keyChanges[0].key), "G major");
}

TEST_F (Keys, RemovingAKeyChangeRemovesEveryOneOnThatChordAndNothingElse)
{
    startWith ({ chordOf ("C", "maj"), chordOf ("A", "min") });
    // The first chord carries two changes with the change of the second chord between them, so a
    // removal that stopped at its first match would leave two entries.
    state.keyChanges = { { idOf (0), KeyInfo ("G", "major") }, { idOf (1), KeyInfo ("F", "major") }, { idOf (0), KeyInfo ("D", "minor") } };

    // An id with no change on it must leave no trace: no undo step and no broadcast.
    state.removeKeyChange ("ffffffffffffffffffffffffffffffff");
    EXPECT_EQ (state.keyChanges.size(), 3u);
    EXPECT_TRUE (state.undoStack.empty());
    EXPECT_EQ (broadcasts.take(), 0);

    state.removeKeyChange (idOf (0));
    ASSERT_EQ (state.keyChanges.size(), 1u);
    EXPECT_EQ (state.keyChanges[0].afterChordId, idOf (1));
    // Both entries go in a single step, so one undo is enough to bring them back.
    EXPECT_EQ (state.undoStack.size(), 1u);
    EXPECT_EQ (broadcasts.take(), 1);
}

//==============================================================================
TEST_F (Keys, AModulationGoesInAfterItsAnchorAndIsUndoneInOneStep)
{
    // The copy placed in the state keeps the id of this local chord, so chordIdText (anchorChord)
    // still finds the anchor when the modulation is inserted.
    auto anchorChord = chordOf ("F", "maj", 2.0f);
    auto following = chordOf ("G", "7", 2.0f);
    following.tied = true;
    startWith ({ chordOf ("C", "maj", 2.0f), anchorChord, following });
    state.keyChanges = { { idOf (1), KeyInfo ("F", "major") } };
    // The insert position and the tone filter are set only so that the test can see the modulation
    // clear them.
    state.insertPosition = 2;
    state.chordToneFilter = { "A" };
    const auto before = state.chords;

    // Dm7 | A7 | Dm into D minor, the key changing after A7.
    std::vector<Chord> pathway { chordOf ("D", "min7"), chordOf ("A", "7", 3.0f), chordOf ("D", "min") };
    // A tie is set on the last pathway chord and another on the G7 after the anchor. Both must be
    // gone afterwards, as the insertion gives each of them a new neighbour.
    pathway[2].tied = true;
    // Taken before the call, because the stored key change is expected to carry the id the pivot
    // had in the pathway.
    const auto pivotId = chordIdText (pathway[1]);

    ASSERT_TRUE (state.insertModulation (chordIdText (anchorChord), pathway, 1, KeyInfo ("D", "minor")));

    EXPECT_EQ (displaysOf (state.chords), juce::StringArray ({ "C", "F", "Dm7", "A7", "Dm", "G7" }));
    // Dm7 and Dm come in with 4 beats and are cut to the anchor's 2, while A7 arrives with 3 beats
    // and keeps them. Only the default length is adapted.
    const float expectedBeats[] = { 2.0f, 2.0f, 2.0f, 3.0f, 2.0f, 2.0f }; // 4-beat pathway chords take the anchor's length
    for (size_t i = 0; i < state.chords.size(); ++i)
    {
        EXPECT_FLOAT_EQ (state.chords[i].duration, expectedBeats[i]) << "chord " << i;
        EXPECT_FALSE (state.chords[i].tied) << "chord " << i;
    }

    ASSERT_EQ (state.keyChanges.size(), 1u) << "the anchor's own key change gives way";
    EXPECT_EQ (state.keyChanges[0].afterChordId, pivotId);
    // Dm7 at index 2 comes before the pivot, so the starting key still holds there; A7 at index 3
    // brings D minor. The starting key is estimated from the chords, hence the comparison with
    // getEffectiveKey instead of a fixed name.
    EXPECT_EQ (nameOf (state.getKeyAfterChord (2)), nameOf (state.getEffectiveKey()));
    EXPECT_EQ (nameOf (state.getKeyAfterChord (3)), "D minor");
    EXPECT_FALSE (state.insertPosition.has_value());
    EXPECT_TRUE (state.chordToneFilter.isEmpty());
    EXPECT_EQ (state.takeStatusText(), "Modulated to D minor");

    // One undo has to restore the chords, the tie on G7 and the anchor's own key change together.
    state.undo();
    EXPECT_EQ (displaysOf (state.chords), displaysOf (before));
    EXPECT_TRUE (state.chords[2].tied);
    ASSERT_EQ (state.keyChanges.size(), 1u);
    EXPECT_EQ (state.keyChanges[0].afterChordId, idOf (1));
    EXPECT_EQ (nameOf (state.keyChanges[0].key), "F major");
}

TEST_F (Keys, AModulationThatCannotBePlacedChangesNothing)
{
    startWith ({ chordOf ("C", "maj"), chordOf ("G", "maj") });
    const std::vector<Chord> pathway { chordOf ("E", "7"), chordOf ("A", "min") };

    struct Case
    {
        const char* what;
        juce::String anchor;
        std::vector<Chord> pathway;
        int pivot;
    };
    // The pathway has two chords, so a pivot is valid at 0 or 1; -1 and 2 are the nearest values
    // outside. The table is built after startWith because idOf reads the chords in the state.
    const Case cases[] = {
        { "unknown anchor",   "ffffffffffffffffffffffffffffffff", pathway, 0 },
        { "empty pathway",    idOf (0),                           {},      0 },
        { "pivot below",      idOf (0),                           pathway, -1 },
        { "pivot past end",   idOf (0),                           pathway, 2 },
    };

    for (auto& c : cases)
    {
        // A refused call returns false before anything is touched, so the same state can serve the
        // whole table without being set up again.
        EXPECT_FALSE (state.insertModulation (c.anchor, c.pathway, c.pivot, KeyInfo ("A", "minor"))) << c.what;
        EXPECT_EQ (state.chords.size(), 2u) << c.what;
        EXPECT_TRUE (state.keyChanges.empty()) << c.what;
        EXPECT_TRUE (state.undoStack.empty()) << c.what;
        EXPECT_EQ (broadcasts.take(), 0) << c.what;
    }
}

TEST_F (Keys, TheSamePathwayInsertedTwiceGetsChordsOfTheirOwn)
{
    startWith ({ chordOf ("C", "maj"), chordOf ("G", "maj") });
    const std::vector<Chord> pathway { chordOf ("E", "7"), chordOf ("A", "min") };

    ASSERT_TRUE (state.insertModulation (idOf (0), pathway, 1, KeyInfo ("A", "minor")));
    // After the first insertion the chords are C E7 Am G, so index 3 is G. The second puts E7 Am
    // behind it, which makes its pivot index 5.
    ASSERT_TRUE (state.insertModulation (idOf (3), pathway, 1, KeyInfo ("A", "minor")));

    std::set<juce::String> ids;
    for (auto& chord : state.chords)
        ids.insert (chordIdText (chord));
    // The set drops repeated ids, so it is as large as the chord list only if no two chords share
    // one. With a shared id, a key change could not tell the two Am chords apart.
    EXPECT_EQ (ids.size(), state.chords.size()) << "every chord keeps an id of its own";

    ASSERT_EQ (state.keyChanges.size(), 2u);
    EXPECT_NE (state.keyChanges[0].afterChordId, state.keyChanges[1].afterChordId);
    EXPECT_EQ (state.keyChanges[1].afterChordId, idOf (5));
}

//==============================================================================
TEST (TransposeNoteList, MovesByTheIntervalThenByOctavesIntoTheMidiRange)
{
    struct Case
    {
        std::vector<int> notes;
        int semitones;
        std::vector<int> expected;
    };

    // The whole list moves by one amount, so the intervals within a chord never change. In the -30
    // case, two octaves up would leave -29 at -5, so a third is needed. In the last case the notes
    // span 127 semitones, and no octave shift could bring 1 and 128 inside the range.
    const Case cases[] = {
        { {},                  5,  {} },
        { { 60, 64, 67 },      3,  { 63, 67, 70 } },
        { { 60, 64, 67 },      -6, { 54, 58, 61 } },
        { { 120, 124, 127 },   6,  { 114, 118, 121 } },   // 126 130 133, an octave down
        { { 2, 5 },            -6, { 8, 11 } },           // -4 -1, an octave up
        { { 1, 3 },            -30, { 7, 9 } },           // -29 -27, three octaves up
        { { 0, 127 },          1,  { 1, 128 } },          // wider than the range: keeps its shape
    };

    for (auto& c : cases)
    {
        auto notes = c.notes;
        transposeNoteListInRange (notes, c.semitones);
        EXPECT_EQ (notes, c.expected) << "shift " << c.semitones;
    }
}

namespace
{
    // C/E, a D triad over C7, Am7 and a rest, in C major with a melody and a key change.
    class Transposition : public Keys
    {
    protected:
        // Also called by hand inside the table tests, so it has to rebuild the chords, keys and
        // melody from scratch each time. The undo stack is not emptied here.
        void SetUp() override
        {
            engine.install (state);

            // The voicing and the captured notes differ on purpose, in content and in length, so
            // that a transposition must move each list by itself.
            auto slash = chordOf ("C", "maj");
            slash.bass = "E";
            slash.display = "C/E";
            slash.voicingNotes = { 52, 60, 67, 72 };
            slash.capturedMidi = { 52, 60, 64 };

            auto upper = chordOf ("C", "7");
            upper.upperRoot = "D";
            upper.upperQuality = "maj";
            upper.display = "D | C7";
            upper.melodyNote = "A";

            // The only chord here with a numeral, which lets a test tell a renamed numeral from
            // one that was never there.
            auto minor = chordOf ("A", "min7");
            minor.numeral = "vi7";

            auto silence = rest();
            silence.display = "-";

            startWith ({ slash, upper, minor, silence });
            state.keyOverride = KeyInfo ("C", "major", 1.0);
            state.keyChanges = { { idOf (1), KeyInfo ("A", "minor") } };
            engine.melody = melodyOf ({ { 0.0, 1.0 } }, 60);
        }

        FakeEngine engine;
    };
}

TEST_F (Transposition, SlashChordsAndUpperStructuresMoveToAFlatAndASharpKey)
{
    struct Case
    {
        KeyInfo key;
        juce::StringArray displays;
        juce::StringArray roots, basses, upperRoots;
        const char* melodyNote;
        int shift;
        const char* keyChangeTonic;
    };

    // From C the shift is +3 to Eb and +6 to both F# and Gb, but -3 to A, as nine semitones up is
    // the longer way. The key change from A minor lands on the same pitch for F# and Gb and is
    // named Eb both times, while chords and melody note follow the spelling of the new key.
    const Case cases[] = {
        { KeyInfo ("Eb", "major"), { "Eb/G", "F | Eb7", "Cm7", "-" },      { "Eb", "Eb", "C", "" },  { "G", "", "", "" },  { "", "F", "", "" },  "C",  3,  "C" },
        { KeyInfo ("F#", "major"), { "F#/A#", "G# | F#7", "D#m7", "-" },  { "F#", "F#", "D#", "" }, { "A#", "", "", "" }, { "", "G#", "", "" }, "D#", 6,  "Eb" },
        { KeyInfo ("Gb", "major"), { "Gb/Bb", "Ab | Gb7", "Ebm7", "-" },  { "Gb", "Gb", "Eb", "" }, { "Bb", "", "", "" }, { "", "Ab", "", "" }, "Eb", 6,  "Eb" },
        { KeyInfo ("A", "minor"),  { "A/C#", "B | A7", "F#m7", "-" },     { "A", "A", "F#", "" },   { "C#", "", "", "" }, { "", "B", "", "" },  "F#", -3, "F#" },
    };

    for (auto& c : cases)
    {
        SetUp();
        const auto original = state.chords;
        state.transposeToKey (c.key);

        const auto label = nameOf (c.key);
        EXPECT_EQ (displaysOf (state.chords), c.displays) << label;
        for (size_t i = 0; i < state.chords.size(); ++i)
        {
            EXPECT_EQ (state.chords[i].root, c.roots[(int) i]) << label << " chord " << i;
            EXPECT_EQ (state.chords[i].bass, c.basses[(int) i]) << label << " chord " << i;
            EXPECT_EQ (state.chords[i].upperRoot, c.upperRoots[(int) i]) << label << " chord " << i;
            // The ids must survive the transposition, since the key changes refer to their chords
            // by id.
            EXPECT_EQ (state.chords[i].id, original[i].id) << label;
            EXPECT_EQ (state.chords[i].duration, original[i].duration) << label;
        }
        EXPECT_EQ (state.chords[1].melodyNote, c.melodyNote) << label;

        // An ASSERT inside the lambda leaves only the lambda, not the test. It still stops the
        // loop from indexing past the end of a list of another length.
        auto expectMoved = [&] (const std::vector<int>& before, const std::vector<int>& after)
        {
            ASSERT_EQ (before.size(), after.size());
            for (size_t n = 0; n < before.size(); ++n)
                EXPECT_EQ (after[n], before[n] + c.shift) << label;
        };
        expectMoved (original[0].voicingNotes, state.chords[0].voicingNotes);
        expectMoved (original[0].capturedMidi, state.chords[0].capturedMidi);
        ASSERT_EQ (engine.melody.size(), 2u);
        EXPECT_EQ (engine.melody[0].note, 60 + c.shift) << label;

        ASSERT_EQ (state.keyChanges.size(), 1u);
        EXPECT_EQ (state.keyChanges[0].key.tonic, c.keyChangeTonic) << label;
        EXPECT_EQ (state.keyChanges[0].key.mode, "minor");
        ASSERT_TRUE (state.keyOverride.has_value());
        EXPECT_EQ (nameOf (*state.keyOverride), label);

        // Holds on every pass of the loop only because each pass ends with an undo that takes its
        // step off the stack.
        ASSERT_EQ (state.undoStack.size(), 1u);
        // The melody lives in the engine and not in the chords, so the undo step has to carry a
        // copy of it.
        EXPECT_TRUE (state.undoStack.back().melody.has_value()) << "the step gives the melody back";
        state.undo();
        EXPECT_EQ (displaysOf (state.chords), displaysOf (original)) << label;
        EXPECT_EQ (engine.melody[0].note, 60) << label;
    }
}

TEST_F (Transposition, TheNumeralIsNamedInTheNewKey)
{
    state.transposeToKey (KeyInfo ("Eb", "major"));
    EXPECT_EQ (state.chords[2].display, "Cm7");
    // C lies nine semitones above E-flat just as A does above C, so the degree is unchanged.
    EXPECT_EQ (state.chords[2].numeral, "vi7") << "Cm7 is vi7 in E-flat as Am7 is in C";
    EXPECT_TRUE (state.chords[0].numeral.isEmpty()) << "a chord without a numeral gets none";
}

TEST_F (Transposition, ARestKeepsItsCardButItsMelodyNoteMovesWithTheMelody)
{
    // A harmonized melody lies over rest cells, each naming the note sung in it.
    state.chords[3].melodyNote = "E";
    state.transposeToKey (KeyInfo ("Eb", "major"));
    EXPECT_TRUE (state.chords[3].root.isEmpty());
    EXPECT_EQ (state.chords[3].display, "-");
    EXPECT_EQ (state.chords[3].melodyNote, "G") << "E a minor third up, as the melody moved";
}

TEST_F (Transposition, AKeyChangeIsSpelledForItsOwnKey)
{
    // F minor a semitone up is F-sharp minor, written with sharps, even though
    // the new key, D-flat major, is written with flats; B-flat major stays flat.
    state.keyChanges = { { idOf (1), KeyInfo ("F", "minor") }, { idOf (2), KeyInfo ("A", "major") } };
    state.transposeToKey (KeyInfo ("Db", "major"));
    EXPECT_EQ (state.keyChanges[0].key.tonic, "F#");
    EXPECT_EQ (state.keyChanges[1].key.tonic, "Bb");
}

TEST_F (Transposition, AKeyChangeTakesTheUsualNameOfItsKeyWhateverTheNewKeysSpelling)
{
    // F major to B major is six semitones up: a D major key change lands on G-sharp,
    // which as a major key is written A-flat, though B major is written with sharps.
    const struct { const char* from; const char* to; KeyInfo change; const char* tonic; } cases[] {
        { "F",  "B",  KeyInfo ("D", "major"),  "Ab" },
        { "F",  "B",  KeyInfo ("D", "minor"),  "G#" },
        { "C",  "Db", KeyInfo ("C", "minor"),  "C#" },
        { "C",  "Db", KeyInfo ("A", "major"),  "Bb" },
        { "C",  "F#", KeyInfo ("A", "minor"),  "Eb" },
        { "C",  "E",  KeyInfo ("D", "dorian"), "F#" },
        { "C",  "Bb", KeyInfo ("F", "dorian"), "Eb" },
    };

    // The override from SetUp is replaced by the source key of each row, and the shift is measured
    // from it: F to B is +6, C to E is +4 and C to Bb is -2, which takes F dorian to Eb dorian.
    for (const auto& c : cases)
    {
        SetUp();
        state.keyOverride = KeyInfo (c.from, "major", 1.0);
        state.keyChanges = { { idOf (1), c.change } };
        state.transposeToKey (KeyInfo (c.to, "major"));
        ASSERT_EQ (state.keyChanges.size(), 1u);
        EXPECT_EQ (state.keyChanges[0].key.tonic, c.tonic) << c.change.getDisplayName() << ", " << c.from << " to " << c.to;
        EXPECT_EQ (state.keyChanges[0].key.mode, c.change.mode);
    }
}

TEST_F (Transposition, TheSameTonicInAnotherModeOnlyRenamesTheNumerals)
{
    const auto original = state.chords;
    const auto melody = engine.melody;

    // The tonic stays on C, so the shift is zero: chords, voicings and melody must be untouched
    // while the override takes the new mode.
    state.transposeToKey (KeyInfo ("C", "minor"));

    EXPECT_EQ (displaysOf (state.chords), displaysOf (original));
    EXPECT_EQ (state.chords[0].voicingNotes, original[0].voicingNotes);
    EXPECT_EQ (engine.melody, melody);
    EXPECT_EQ (nameOf (*state.keyOverride), "C minor");
    ASSERT_EQ (state.undoStack.size(), 1u);
    // Nothing in the melody moved, so the undo step holds no copy of it, in contrast to a real
    // shift.
    EXPECT_FALSE (state.undoStack.back().melody.has_value());
    EXPECT_GE (broadcasts.take(), 1);
}

TEST_F (Transposition, FromFSharpToCGoesDownATritone)
{
    state.keyOverride = KeyInfo ("F#", "major", 1.0);
    state.transposeToKey (KeyInfo ("C", "major"));
    // Each note of 52 60 67 72 drops by six. C to F# goes up by six, so the direction of a tritone
    // depends on which of the two keys comes first.
    EXPECT_EQ (state.chords[0].voicingNotes, (std::vector<int> { 46, 54, 61, 66 }));
    EXPECT_EQ (state.chords[0].display, "F#/A#");
}

TEST_F (Keys, TransposingNoChordsOnlySetsTheOverride)
{
    startWith ({});
    // With no chords to move, the change of key alone is still worth one undo step.
    state.transposeToKey (KeyInfo ("D", "major"));
    EXPECT_EQ (nameOf (*state.keyOverride), "D major");
    EXPECT_EQ (state.undoStack.size(), 1u);

    state.transposeToKey (KeyInfo ("D", "major", 0.2));
    EXPECT_EQ (state.undoStack.size(), 1u) << "the same key is no change, whatever its confidence";
}

//==============================================================================
TEST_F (Keys, OverrideAndMeterSettersRecordAndBroadcastAsTheyShould)
{
    startWith ({ chordOf ("C", "maj") });

    state.setKeyOverride (KeyInfo ("G", "major", 0.5));
    EXPECT_EQ (state.undoStack.size(), 1u);
    EXPECT_EQ (broadcasts.take(), 1);

    // Keys count as equal when only the confidence differs, 0.5 against 0.9 here, so no second
    // undo step is recorded.
    state.setKeyOverride (KeyInfo ("G", "major", 0.9));
    EXPECT_EQ (state.undoStack.size(), 1u);
    EXPECT_EQ (broadcasts.take(), 1) << "an unchanged override still broadcasts";

    // Clearing the override is a real change and becomes the second step. The count of two must
    // then hold through all the meter changes below.
    state.setKeyOverride (std::nullopt);
    EXPECT_EQ (state.undoStack.size(), 2u);
    EXPECT_FALSE (state.keyOverride.has_value());

    // The rows build on one another, each starting from the meter the previous one left. A number
    // that is not positive stores 0/0, so 6/-8 after 0/4 changes nothing and sends nothing.
    const std::tuple<int, int, int, int, int> meters[] = {
        // given       stored   broadcasts
        { 3, 4,        3, 4,    1 },
        { 3, 4,        3, 4,    0 },
        { 0, 4,        0, 0,    1 },
        { 6, -8,       0, 0,    0 },
        { 7, 8,        7, 8,    1 },
    };
    for (auto& [num, den, storedNum, storedDen, sent] : meters)
    {
        state.setMeter (num, den);
        EXPECT_EQ (state.meterNum, storedNum) << num << "/" << den;
        EXPECT_EQ (state.meterDen, storedDen) << num << "/" << den;
        EXPECT_EQ (broadcasts.take(), sent) << num << "/" << den;
    }
    EXPECT_EQ (state.undoStack.size(), 2u) << "the meter is outside the history";
}

TEST_F (Keys, TheViewModeResetsTheFilterToItsFirstChoice)
{
    state.setFilter (SuggestionFilterId::chromatic);
    EXPECT_EQ (broadcasts.take(), 1);
    state.setFilter (SuggestionFilterId::chromatic);
    EXPECT_EQ (broadcasts.take(), 0);

    // Each view starts at its own first filter: strong for the strength view, diatonic for the
    // type view.
    state.setViewMode (SuggestionView::strength);
    EXPECT_EQ (state.filter, SuggestionFilterId::strong);
    EXPECT_EQ (broadcasts.take(), 1);

    state.setFilter (SuggestionFilterId::distant);
    // Empties the count, so that the zero expected below speaks only for the repeated view.
    broadcasts.take();
    state.setViewMode (SuggestionView::strength);
    EXPECT_EQ (state.filter, SuggestionFilterId::distant) << "the same view again changes nothing";
    EXPECT_EQ (broadcasts.take(), 0);

    state.setViewMode (SuggestionView::type);
    EXPECT_EQ (state.filter, SuggestionFilterId::diatonic);

    state.setChordToneFilter ({ "E" });
    state.setChordToneFilter ({ "E" });
    // One broadcast is expected for the view change above and the tone filter together, so changes
    // made between two takes are not counted one by one.
    EXPECT_EQ (broadcasts.take(), 1);
    state.clearChordToneFilter();
    EXPECT_TRUE (state.chordToneFilter.isEmpty());
    EXPECT_EQ (broadcasts.take(), 1);
    state.clearChordToneFilter();
    EXPECT_EQ (broadcasts.take(), 0);
}

//==============================================================================
TEST_F (Keys, TheSuggestionContextIsWhatTheNextChordFollows)
{
    startWith ({ chordOf ("C", "maj"), rest(), chordOf ("F", "maj"), chordOf ("G", "7") });
    state.keyOverride = KeyInfo ("C", "major", 1.0);
    // The two changes split the progression in three: C major before the first chord, F major from
    // there through the rest, and B-flat major after the F chord.
    state.keyChanges = { { idOf (0), KeyInfo ("F", "major") }, { idOf (2), KeyInfo ("Bb", "major") } };

    struct Case
    {
        std::optional<int> insertPosition;
        const char* tab;
        juce::StringArray chords;
        const char* key;
    };

    // For secondary, tritone and polychord the chord at the insert position belongs to the
    // context; for diatonic, modal and chromatic it does not. At 2, modal sees only C and is in F
    // major, while secondary also sees F and is in B-flat major. Rests are left out of the chords,
    // a position past the end takes everything, and a negative one takes nothing.
    const Case cases[] = {
        { std::nullopt, "diatonic",  { "C", "F", "G7" }, "Bb major" },
        { 0,            "diatonic",  {},                 "C major" },
        { 0,            "secondary", { "C" },            "F major" },
        { 0,            "tritone",   { "C" },            "F major" },
        { 0,            "polychord", { "C" },            "F major" },
        { 1,            "secondary", { "C" },            "F major" },   // the chord at 1 is a rest
        { 2,            "modal",     { "C" },            "F major" },
        { 2,            "secondary", { "C", "F" },       "Bb major" },
        { 3,            "chromatic", { "C", "F" },       "Bb major" },
        { 9,            "secondary", { "C", "F", "G7" }, "Bb major" },
        { -3,           "secondary", {},                 "C major" },
    };

    for (auto& c : cases)
    {
        state.insertPosition = c.insertPosition;
        const auto context = state.buildSuggestionContext (c.tab);
        // The -99 only labels the rows without an insert position in the failure message.
        const auto where = juce::String (c.insertPosition.value_or (-99)) + " " + c.tab;
        EXPECT_EQ (displaysOf (context.chordsBefore), c.chords) << where;
        EXPECT_EQ (nameOf (context.key), c.key) << where;
    }
}

TEST_F (Keys, ACustomScaleAsksTheDiatonicTabWhateverTheView)
{
    startWith ({ chordOf ("C", "maj"), chordOf ("D", "min") });
    const KeyInfo custom ("C", "custom:101011010101");
    state.keyOverride = custom;
    ASSERT_TRUE (state.isCustomScaleActive());

    // There are no rests and no insert position, so the whole chord list is the context, and a
    // direct call with it gives the list to compare against.
    const auto diatonic = MusicTheory::getSuggestions (state.chords, custom, "diatonic");
    for (auto [view, filter] : { std::pair { "strength", "distant" }, std::pair { "type", "chromatic" } })
    {
        // Assigned directly, without the setters, so that choosing a view cannot reset the filter
        // picked for it.
        state.viewMode = *findSuggestionView (view);
        state.filter = *findSuggestionFilter (filter);
        const auto shown = state.getFilteredSuggestions();
        ASSERT_EQ (shown.size(), diatonic.size()) << view;
        for (size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ (shown[i].display, diatonic[i].display) << view;
    }

    // A plain mode ends the special case, after which the view and the filter count again.
    state.keyOverride = KeyInfo ("C", "major");
    EXPECT_FALSE (state.isCustomScaleActive());
}

TEST_F (Keys, TheTypeViewShowsTheFilteredTab)
{
    startWith ({ chordOf ("C", "maj"), chordOf ("A", "min"), chordOf ("F", "maj") });
    for (auto& tab : MusicTheory::getSuggestionTabs())
    {
        // The view is not set here, so the test relies on a fresh AppState starting in the type
        // view. Tab ids serve as filter ids, which is why each tab can be looked up as a filter.
        state.filter = *findSuggestionFilter (tab.id);
        const auto expected = MusicTheory::getSuggestions (state.chords, state.getEffectiveKey(), tab.id);
        const auto shown = state.getFilteredSuggestions();
        ASSERT_EQ (shown.size(), expected.size()) << tab.id;
        for (size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ (shown[i].display, expected[i].display) << tab.id;
    }
}

TEST_F (Keys, ADominantChosenFromTheSuggestionsKeepsItsNumeralSoItsLeadingTonePartnerRises)
{
    startWith ({ chordOf ("C", "maj") });
    state.keyOverride = KeyInfo ("C", "major", 1.0);

    const auto offered = state.getFilteredSuggestions();
    // Matches the numeral exactly, so a V7 in the list is not taken by mistake.
    const auto dominant = std::find_if (offered.begin(), offered.end(), [] (const ChordSuggestion& s) { return s.numeral == "V"; });
    ASSERT_NE (dominant, offered.end());

    // The chord is built from the suggestion and must carry its numeral and type along, since the
    // ranking that follows depends on the V. The iterator stays usable after this call, because it
    // points into the local list.
    state.appendChord (MusicTheory::chordFromSuggestion (*dominant));
    EXPECT_EQ (state.chords.back().numeral, "V");
    EXPECT_EQ (state.chords.back().type, dominant->type);

    // Asked again after the append, since the first list was ranked for C alone and knows nothing
    // of the V.
    const auto next = state.getFilteredSuggestions();
    const auto partner = std::find_if (next.begin(), next.end(), [] (const ChordSuggestion& s)
                                       { return s.numeral == juce::String ("vii") + TheorySymbols::diminished; });
    ASSERT_NE (partner, next.end());
    EXPECT_GE (partner->score, 0.85) << "after V, vii° is raised as its leading-tone partner";
}

namespace
{
    using SuggestionKey = std::tuple<juce::String, juce::String, juce::String>;

    // The numeral is part of the identity, so the same chord offered with another function counts
    // as a different suggestion. A tuple also brings the ordering that the map and the set below
    // need.
    SuggestionKey keyOf (const ChordSuggestion& s) { return { s.root, s.quality, s.numeral }; }
}

TEST_F (Keys, TheStrengthViewMergesTheSevenTabsWithoutDuplicatesInTheirOrder)
{
    startWith ({ chordOf ("C", "maj"), chordOf ("A", "min"), chordOf ("D", "min7"), chordOf ("G", "7") });
    state.keyOverride = KeyInfo ("C", "major", 1.0);
    state.viewMode = SuggestionView::strength;

    // Where each chord is first offered: tab, then place in the tab, with its score there.
    std::map<SuggestionKey, std::tuple<int, int, double>> firstOffer;
    const auto& tabs = MusicTheory::getSuggestionTabs();
    ASSERT_EQ (tabs.size(), 7u);
    int offeredTwice = 0;
    for (int t = 0; t < (int) tabs.size(); ++t)
    {
        // No key changes are stored, so the override is the key in force and these lists match
        // what the strength view draws from.
        const auto list = MusicTheory::getSuggestions (state.chords, *state.keyOverride, tabs[(size_t) t].id);
        for (int i = 0; i < (int) list.size(); ++i)
            if (! firstOffer.emplace (keyOf (list[(size_t) i]), std::make_tuple (t, i, list[(size_t) i].score)).second)
                ++offeredTwice;
    }
    // Without a repeated offer the merging of duplicates would never be put to the test, and the
    // checks below would pass for nothing.
    ASSERT_GT (offeredTwice, 0) << "the fixture must offer some chord in more than one place";

    size_t shownInAll = 0;
    for (auto strength : { "strong", "medium", "distant" })
    {
        state.filter = *findSuggestionFilter (strength);
        const auto shown = state.getFilteredSuggestions();
        shownInAll += shown.size();

        // A chord counts under the strength of its first offer only. If a later tab scores it
        // higher, that score must neither move it to another group nor list it again.
        size_t expectedCount = 0;
        for (auto& [key, offer] : firstOffer)
            expectedCount += strengthLabel (std::get<2> (offer)) == strength ? 1 : 0;
        EXPECT_EQ (shown.size(), expectedCount) << strength;

        std::set<SuggestionKey> seen;
        for (size_t i = 0; i < shown.size(); ++i)
        {
            const auto& s = shown[i];
            EXPECT_TRUE (seen.insert (keyOf (s)).second) << strength << ": " << s.display << " listed twice";
            EXPECT_EQ (strengthLabel (s.score), strength) << s.display;

            const auto& offer = firstOffer.at (keyOf (s));
            // Compared exactly, since the score should be carried over from the first tab and not
            // worked out anew.
            EXPECT_EQ (s.score, std::get<2> (offer)) << s.display << " keeps the score of its first tab";

            if (i == 0)
                continue;
            const auto& previous = shown[i - 1];
            EXPECT_GE (previous.score, s.score) << strength << ": strongest first";
            if (previous.score == s.score)
            {
                const auto& previousOffer = firstOffer.at (keyOf (previous));
                // Pairs compare by tab first and by place second, so an offer at tab 1, place 4
                // goes before one at tab 2, place 0. A sort that did not keep equal scores in
                // order would fail here.
                EXPECT_LT (std::make_pair (std::get<0> (previousOffer), std::get<1> (previousOffer)),
                           std::make_pair (std::get<0> (offer), std::get<1> (offer)))
                    << strength << ": equal scores keep the tab order, " << previous.display << " before " << s.display;
            }
        }
    }
    // Within each strength no chord repeats, so this total catches a chord that falls between two
    // strengths or appears in both.
    EXPECT_EQ (shownInAll, firstOffer.size()) << "the three strengths share out every chord once";

    // A filter that belongs to the type view matches no strength label, so the result is empty
    // rather than unfiltered.
    state.filter = SuggestionFilterId::diatonic;
    EXPECT_TRUE (state.getFilteredSuggestions().empty()) << "no strength word keeps nothing";
}

TEST_F (Keys, TheChordToneFilterKeepsChordsThatSoundEveryListedNote)
{
    startWith ({ chordOf ("C", "maj"), chordOf ("G", "maj") });
    state.keyOverride = KeyInfo ("C", "major", 1.0);
    state.filter = SuggestionFilterId::diatonic;

    const auto all = state.getFilteredSuggestions();
    auto offered = [] (const std::vector<ChordSuggestion>& list, const char* root, const char* quality)
    {
        return std::any_of (list.begin(), list.end(), [&] (const ChordSuggestion& s) { return s.root == root && s.quality == quality; });
    };
    // Guards the test itself: if D minor were never offered, its absence after filtering would
    // prove nothing.
    ASSERT_TRUE (offered (all, "D", "min") || offered (all, "D", "min7")) << "the fixture must offer a D minor chord";

    // Every listed note must sound, not just one. C major, Am7 and E minor all hold both E and G,
    // while D minor (D F A) and Dm7 (D F A C) hold neither.
    state.chordToneFilter = { "E", "G" };
    const auto kept = state.getFilteredSuggestions();
    EXPECT_FALSE (offered (kept, "D", "min"));
    EXPECT_FALSE (offered (kept, "D", "min7"));
    // Each chord is checked only if it was in the unfiltered list, so the test does not depend on
    // which of them the ranking offers.
    for (auto [root, quality] : { std::pair { "C", "maj" }, std::pair { "A", "min7" }, std::pair { "E", "min" } })
        if (offered (all, root, quality))
        {
            EXPECT_TRUE (offered (kept, root, quality)) << root << quality;
        }

    // What is kept is what was offered, in the same order.
    auto same = [] (const ChordSuggestion& a, const ChordSuggestion& b)
    {
        return a.display == b.display && a.numeral == b.numeral && a.category == b.category && a.score == b.score;
    };
    // Walks both lists in step. Next only moves forward, so a kept chord that is out of order
    // finds no match before the end, and stepping past each match keeps one offer from standing
    // for two kept chords.
    size_t next = 0;
    for (auto& s : kept)
    {
        while (next < all.size() && ! same (all[next], s))
            ++next;
        EXPECT_LT (next, all.size()) << s.display << " kept out of order";
        ++next;
    }
    // Makes sure the filter really dropped something, as an unfiltered list would pass the order
    // check too.
    EXPECT_LT (kept.size(), all.size());
}
