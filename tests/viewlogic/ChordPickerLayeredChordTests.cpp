// Chords over a lower structure: a slash bass or a second chord underneath, chosen in the
// lower-structure popup or loaded from a card or a suggestion, and their respelling.

#include "ChordPickerTestSupport.h"

#include <core/theory/TheorySymbols.h>
#include <ui/picker/logic/ChordPickerRules.h>

using namespace ostinel;
using namespace ostinel::testing;

namespace
{

Chord polychordOf (const juce::String& upperRoot, const juce::String& upperQuality,
                   const juce::String& lowerRoot, const juce::String& lowerQuality)
{
    Chord chord;
    chord.root = lowerRoot;
    chord.quality = lowerQuality;
    chord.upperRoot = upperRoot;
    chord.upperQuality = upperQuality;
    chord.display = MusicTheory::buildChordSymbol (upperRoot, upperQuality, {}) + " | "
                  + MusicTheory::buildChordSymbol (lowerRoot, lowerQuality, {});
    chord.type = "polychord";
    return chord;
}

ChordSuggestion slashSuggestion (const juce::String& root, const juce::String& quality, const juce::String& bass)
{
    return MusicTheory::makeSuggestion (root, quality, {}, "chromatic", "hybrid", 0.6, false, {}, {}, {}, {}, bass);
}

struct LowerStructureCase
{
    const char* key;            // tonic and scale of the key override; empty: C major from the chords
    const char* gestures;
    const char* expected;       // describe() of the built chord
    const char* notes;          // the popup's selection next time, joined by " "
};

const LowerStructureCase lowerStructureCases[] = {
    { "",        "root G; lower C",               "G/C: G maj () inv 0 oct 0 bass C type hybrid",                     "C" },
    { "",        "root D; lower C E G",           "D | C: C maj () inv 0 oct 0 upper D maj type polychord",           "C E G" },
    // Named by pitch class with the lowest class as bass, whatever order they were picked in.
    { "",        "root D; lower G C E",           "D | C: C maj () inv 0 oct 0 upper D maj type polychord",           "G C E" },
    { "",        "root F#; quality min; lower D F A", "F#m | Dm: D min () inv 0 oct 0 upper F# min type polychord",  "D F A" },
    // Notes that name no chord: a slash chord over the lowest pitch class.
    { "",        "root G; quality 7; lower C# C", "G7/C: G 7 () inv 0 oct 0 bass C type hybrid",                      "C# C" },
    // A flat key writes black keys flat.
    { "F major", "root G; lower A#",              "G/Bb: G maj () inv 0 oct 0 bass Bb type hybrid",                   "A#" },
    { "F major", "root G; lower A# D F",          "G | Bb: Bb maj () inv 0 oct 0 upper G maj type polychord",         "A# D F" },
    // The chord on top keeps its extensions, inversion and octave.
    { "",        "root C; quality maj7; ext 9; up; inv; lower E", "Cmaj9/E: C maj7 (9) inv 1 oct 1 bass E type hybrid", "E" },
    // A new lower structure goes under the upper chord of the layered one.
    { "",        "root D; lower C E G; lower F",  "D/F: D maj () inv 0 oct 0 bass F type hybrid",                     "F" },
    // "Clear" then "Done" leaves the chord on top.
    { "",        "root G; quality 7; lower C; lower", "G7: G 7 () inv 0 oct 0",                                        "" },
    { "",        "root D; lower C E G; lower",    "D: D maj () inv 0 oct 0",                                          "" },
    // Any root, quality or extension click lets the lower structure go.
    { "",        "root D; lower C E G; quality min", "Dm: D min () inv 0 oct 0",                                      "" },
};

TEST_F (ChordPickerTest, ALowerStructureMakesASlashChordOrAPolychord)
{
    for (const auto& c : lowerStructureCases)
    {
        const juce::String key (c.key);
        if (key.isEmpty())
            state.keyOverride.reset();
        else
            state.keyOverride = KeyInfo (key.upToFirstOccurrenceOf (" ", false, false), key.fromFirstOccurrenceOf (" ", false, false));

        ChordPickerModel fresh (state, {}, {});
        perform (fresh, c.gestures);
        EXPECT_EQ (describe (fresh.buildChord()), utf8 (c.expected)) << c.gestures;
        EXPECT_EQ (fresh.getState().lowerStructureNotes.joinIntoString (" "), c.notes) << c.gestures;
        EXPECT_EQ (fresh.isLowerStructureActive(), juce::String (c.notes).isNotEmpty()) << c.gestures;
    }
}

TEST_F (ChordPickerTest, TheLayeredChordIsWhatPlaysAndIsAdded)
{
    perform (picker, "root D; lower C E G");
    EXPECT_EQ (picker.chordTitleText(), "D | C");
    EXPECT_EQ (picker.getState().root, "D") << "the buttons still show the chord on top";

    picker.playChord();
    ASSERT_FALSE (auditioned.empty());
    EXPECT_EQ (describe (auditioned.back()), "D | C: C maj () inv 0 oct 0 upper D maj type polychord");

    const auto before = state.chords.size();
    picker.addOrSaveChord();
    ASSERT_EQ (state.chords.size(), before + 1);
    EXPECT_EQ (describe (state.chords.back()), "D | C: C maj () inv 0 oct 0 upper D maj type polychord");
}

TEST_F (ChordPickerTest, ALayeredChordTurnsAndMovesItsUpperPart)
{
    perform (picker, "root D; quality 7; lower C E G; inv; inv; inv");
    EXPECT_EQ (built(), "D7 | C: C maj () inv 3 oct 0 upper D 7 type polychord");
    perform (picker, "inv; up");
    EXPECT_EQ (built(), "D7 | C: C maj () inv 0 oct 1 upper D 7 type polychord")
        << "the upper D7 turns through its four tones; the lower chord's do not count";

    perform (picker, "lower C; inv; inv");
    EXPECT_EQ (built(), "D7/C: D 7 () inv 2 oct 1 bass C type hybrid");
}

//==============================================================================
// Loaded layered chords are shown from below: the bass or lower root on the root
// buttons, the lower chord's quality, and the tensions the upper part adds to it.
TEST_F (ChordPickerTest, ALoadedLayeredChordIsShownFromBelow)
{
    const auto polychord = polychordOf ("D", "maj", "C", "maj");
    picker.loadChord (polychord);
    EXPECT_EQ (picker.getState().root, "C");
    EXPECT_EQ (picker.getState().quality, "maj");
    EXPECT_EQ (picker.getState().extensions.joinIntoString (","), "9,#11,13");
    EXPECT_EQ (picker.getState().lowerStructureNotes.joinIntoString (" "), "C E G");
    EXPECT_TRUE (picker.isEditing());
    EXPECT_EQ (picker.buildChord().id, polychord.id);
    EXPECT_EQ (built(), "D | C: C maj () inv 0 oct 0 upper D maj type polychord");

    picker.loadSuggestion (slashSuggestion ("G", "maj", "C"));
    EXPECT_FALSE (picker.isEditing());
    EXPECT_EQ (picker.getState().root, "C");
    EXPECT_EQ (picker.getState().quality, "");
    EXPECT_EQ (picker.getState().extensions.joinIntoString (","), "9");
    EXPECT_EQ (picker.getState().lowerStructureNotes.joinIntoString (" "), "C");
    EXPECT_TRUE (picker.isLowerStructureActive());
    EXPECT_EQ (built(), "G/C: G maj () inv 0 oct 0 bass C type hybrid");

    // A slash chord of a card is loaded field by field and rebuilt from them.
    auto slashCard = chordOf ("F", "maj7");
    slashCard.bass = "G";
    picker.loadChord (slashCard);
    EXPECT_EQ (picker.getState().root, "F");
    EXPECT_EQ (picker.getState().lowerStructureNotes.joinIntoString (" "), "G");
    EXPECT_EQ (built(), "Fmaj7/G: F maj7 () inv 0 oct 0 bass G");
}

struct TensionCase
{
    int interval;
    const char* upper;
    const char* lower;
    const char* tensions;
};

// The upper tones the lower chord lacks, as tensions, in the upper chord's order.
const TensionCase tensionCases[] = {
    { 7, "maj", "",    "9" },            // G over C: its B is the seventh of nothing, its D the ninth
    { 2, "maj", "maj", "9,#11,13" },     // D over C: the Lydian upper structure
    { 6, "maj", "7",   "#11,b9" },       // F# over C7: the tritone substitute's triad
    { 1, "min", "7",   "b9,b13" },       // Dbm over C7: its E is already the third
    { 8, "maj", "7",   "b13,#9" },       // Ab over C7
    { 0, "min", "maj", "#9" },           // Cm over C: the minor third is the sharp nine
};

TEST (UpperStructureTensions, AreTheUpperTonesTheLowerChordLacks)
{
    for (const auto& c : tensionCases)
        EXPECT_EQ (ChordPickerRules::upperStructureTensions (c.interval, c.upper, c.lower).joinIntoString (","), c.tensions)
            << c.upper << " " << c.interval << " semitones over " << c.lower;
}

//==============================================================================
// "♭/#" respells the note the root buttons show, wherever it sits in the layered chord.
struct RespellingCase
{
    const char* what;
    std::function<void (ChordPickerModel&)> build;
    const char* root;           // the root buttons after "♭/#"
    const char* expected;       // describe() of the built chord after "♭/#"
};

TEST_F (ChordPickerTest, RespellingALayeredChordLandsOnTheNoteTheRootStandsFor)
{
    const RespellingCase cases[] = {
        { "a loaded polychord respells its lower root",
          [] (ChordPickerModel& p) { p.loadChord (polychordOf ("A", "maj", "Db", "maj")); },
          "C#", "A | C#: C# maj () inv 0 oct 0 upper A maj type polychord" },
        { "a loaded slash chord respells its bass",
          [] (ChordPickerModel& p) { p.loadSuggestion (slashSuggestion ("A", "maj", "Db")); },
          "C#", "A/C#: A maj () inv 0 oct 0 bass C# type hybrid" },
        { "a slash chord from the popup respells the chord's root",
          [] (ChordPickerModel& p) { perform (p, "root Eb; lower C"); },
          "D#", "D#/C: D# maj () inv 0 oct 0 bass C type hybrid" },
        { "a polychord from the popup respells its upper root",
          [] (ChordPickerModel& p) { perform (p, "root Db; lower C E G"); },
          "C#", "C# | C: C maj () inv 0 oct 0 upper C# maj type polychord" },
        { "a root the layered chord no longer sounds only changes the buttons",
          [] (ChordPickerModel& p) { p.loadChord (polychordOf ("A", "maj", "Db", "maj")); perform (p, "lower E"); },
          "C#", "A/E: A maj () inv 0 oct 0 bass E type hybrid" },
    };

    for (const auto& c : cases)
    {
        ChordPickerModel fresh (state, {}, {});
        c.build (fresh);
        const auto before = describe (fresh.buildChord());

        perform (fresh, "spell");
        EXPECT_EQ (fresh.getState().root, c.root) << c.what;
        EXPECT_EQ (describe (fresh.buildChord()), c.expected) << c.what;
        EXPECT_EQ (fresh.chordTitleText(), TheorySymbols::chordNameWithSigns (fresh.buildChord().display)) << c.what;

        perform (fresh, "spell");
        EXPECT_EQ (describe (fresh.buildChord()), before) << c.what << ", and back";
    }
}

//==============================================================================
TEST_F (ChordPickerTest, ClearingTheLowerStructureOfALoadedSlashChordLeavesItsUpperChord)
{
    picker.loadSuggestion (slashSuggestion ("G", "7", "C"));
    perform (picker, "lower");
    EXPECT_EQ (built(), "G7: G 7 () inv 0 oct 0");
    EXPECT_FALSE (picker.isLowerStructureActive());

    picker.loadChord (polychordOf ("D", "maj", "C", "maj"));
    perform (picker, "lower");
    EXPECT_EQ (built(), "D: D maj () inv 0 oct 0");
}

TEST_F (ChordPickerTest, ALoadedLayeredChordDoesNotTakeNotesCapturedFromAnotherChord)
{
    state.setPrecisionCaptureEnabled (true);
    hold ({ 60, 64, 67 });
    ASSERT_EQ (picker.getState().capturedNotes.size(), 3u);

    picker.loadChord (polychordOf ("D", "maj", "C", "maj"));
    EXPECT_TRUE (picker.buildChord().capturedMidi.empty());

    hold ({});
    hold ({ 60, 64, 67 });
    picker.loadSuggestion (slashSuggestion ("G", "maj", "C"));
    EXPECT_TRUE (picker.buildChord().capturedMidi.empty());
}

} // namespace
