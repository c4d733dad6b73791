/*
 * Checks how stored integers turn into an output mode or a card display and back. Both conversions
 * accept any number, but they treat one out of range differently: an output choice goes to the
 * nearest end, a card display to symbols. The numbers are pinned as well as the round trips, since
 * a renumbering on both sides would still round trip.
 */
#include <core/model/CardDisplay.h>
#include <core/model/OutputMode.h>

#include <gtest/gtest.h>

namespace ostinel
{

TEST (OutputModeChoice, EachChoiceRoutesAudioAndMidiAsItsNameSaysAndOthersAreClamped)
{
    struct Case { int choice; OutputMode mode; bool audio, midi; };
    const Case cases[] = {
        { -1, OutputMode::midiOnly,  false, true },
        { 0,  OutputMode::midiOnly,  false, true },    // "MIDI only"
        { 1,  OutputMode::audioOnly, true,  false },   // "Audio only"
        { 2,  OutputMode::both,      true,  true },    // "Both"
        { 3,  OutputMode::both,      true,  true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.choice);
        const auto mode = outputModeFromChoice (c.choice);
        EXPECT_EQ (mode, c.mode);
        EXPECT_EQ (outputsAudio (mode), c.audio);
        EXPECT_EQ (outputsMidi (mode), c.midi);
        // Starts from the mode, not the choice, because a clamped choice doesn't come back: 3
        // gives both, which gives 2.
        EXPECT_EQ (outputModeFromChoice (outputModeChoice (mode)), mode);
    }
    EXPECT_EQ (outputModeChoice (OutputMode::both), 2) << "the plug-in state stores the choice index";
}

TEST (CardDisplayNumber, TheNumbersOfSymbolsStaffAndGuitarStayAndAnyOtherReadsAsSymbols)
{
    struct Case { int number; CardDisplay display; };
    // 3 reads as symbols, not as the nearest value, guitar.
    const Case cases[] = {
        { 0, CardDisplay::symbols }, { 1, CardDisplay::staff }, { 2, CardDisplay::guitar },
        { -1, CardDisplay::symbols }, { 3, CardDisplay::symbols },
    };
    for (const auto& c : cases)
        EXPECT_EQ (cardDisplayFromNumber (c.number), c.display) << c.number;
    for (const auto display : { CardDisplay::symbols, CardDisplay::staff, CardDisplay::guitar })
        EXPECT_EQ (cardDisplayFromNumber (cardDisplayNumber (display)), display);
    EXPECT_EQ (cardDisplayNumber (CardDisplay::guitar), 2);
}

} // namespace ostinel
