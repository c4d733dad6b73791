/*
 * Checks the choice of chord tones that filters suggestions, from note names to twelve on/off
 * flags and back to names spelled with sharps. Applying a choice writes it to the state's filter
 * and broadcasts, except when there is nothing to clear. The toggles' places are checked as plain
 * numbers, without a window.
 */
#include "SuggestionPanelTestSupport.h"

#include "ui/suggestions/logic/ChordToneChoices.h"

namespace
{

using namespace ostinel;
using namespace ostinel::testing;

TEST (ChordToneChoices, AnySpellingLightsItsPitchClassAndTheChoiceIsStoredWithSharps)
{
    // Cb has to wrap below C to pitch class 11, and comes back as B.
    const auto on = chordTonesOf ({ "Db", "F", "A#", "Cb" });
    for (int pitchClass = 0; pitchClass < 12; ++pitchClass)
        EXPECT_EQ (on[(size_t) pitchClass], pitchClass == 1 || pitchClass == 5 || pitchClass == 10 || pitchClass == 11)
            << pitchClass;

    EXPECT_EQ (chordToneNames()[1].toggleText, "C#/Db");
    EXPECT_EQ (chosenChordToneNames (on), juce::StringArray ({ "C#", "F", "A#", "B" }));
    EXPECT_TRUE (chosenChordToneNames ({}).isEmpty());
}

using ChordToneDialogChoice = PanelModel;

// The alias gives these tests a suite name of their own on the shared panel fixture.
TEST_F (ChordToneDialogChoice, OkStoresTheChoiceAndNoToggleClearsTheFilter)
{
    testsupport::BroadcastCounter broadcasts (state);

    struct Case
    {
        const char* what;
        juce::StringArray before, chosen, after;
        int broadcasts;
    };
    const Case cases[] = {
        { "a new choice",                      {},           { "C#", "G" }, { "C#", "G" }, 1 },
        { "the same toggles again broadcast",  { "C#", "G" }, { "C#", "G" }, { "C#", "G" }, 1 },
        { "no toggle clears a set filter",     { "E" },      {},            {},            1 },
        { "no toggle and no filter: nothing",  {},           {},            {},            0 },
    };

    for (const auto& c : cases)
    {
        state.chordToneFilter = c.before;
        // Empties the counter, so that the count read below belongs to this case alone.
        broadcasts.take();
        applyChordToneChoice (state, c.chosen);
        EXPECT_EQ (state.chordToneFilter, c.after) << c.what;
        EXPECT_EQ (broadcasts.take(), c.broadcasts) << c.what;
    }
}

TEST (ChordToneChoices, TheTogglesSitSixToALine)
{
    // Six columns in 412 are 68 wide each, rounded down, and two lines share the height of 64;
    // index 7 is the second toggle of the second line.
    EXPECT_EQ (chordToneToggleBounds (0, 412, 64), (IntBox { 0, 0, 68, 32 }));
    EXPECT_EQ (chordToneToggleBounds (5, 412, 64), (IntBox { 340, 0, 68, 32 }));
    EXPECT_EQ (chordToneToggleBounds (7, 412, 64), (IntBox { 68, 32, 68, 32 }));
}

} // namespace
