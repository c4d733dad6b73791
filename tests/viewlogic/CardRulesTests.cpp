/*
 * Pins down the rules a chord card follows, using plain numbers and chords with no component on
 * screen. Card geometry runs in two steps: a CardZoneInput becomes a set of boxes, then a mouse
 * position is looked up in those boxes together with the same dots. The other tests call free
 * functions for button cycling, symbol layout, tooltips and dragging, so each starts from its own
 * local values. Several tests reuse one input object and change a field between checks, so the
 * order of the statements matters there.
 */
#include <ui/progression/logic/CardRules.h>

#include "support/TestChords.h"

#include <gtest/gtest.h>

using namespace ostinel;
using ostinel::testing::utf8;

namespace
{
    bool sameBox (const IntBox& a, const IntBox& b) { return a == b; }

    ::testing::AssertionResult boxIs (const IntBox& box, int x, int y, int w, int h)
    {
        if (sameBox (box, { x, y, w, h }))
            return ::testing::AssertionSuccess();
        // Reports only the box that was computed; the expected numbers already appear in the
        // expression text that EXPECT_TRUE prints.
        return ::testing::AssertionFailure() << "(" << box.x << ", " << box.y << ", " << box.width << ", " << box.height << ")";
    }
}

TEST (CardZones, ButtonsSitWhereTheCardDrawsThemAndOnlyWhenTheyShow)
{
    // A plain symbol card, not hovered: play, inversion and the two octave pills.
    CardZoneInput symbol;
    symbol.showsVoicingButtons = true;
    // A button that isn't shown comes back as an empty box at 0, 0, so one result type covers both
    // cases.
    auto zones = layoutCardZones (symbol);
    EXPECT_TRUE (boxIs (zones.play, 7, 5, 20, 20));
    EXPECT_TRUE (boxIs (zones.remove, 0, 0, 0, 0)) << "no remove button until hovered";
    // The pills fit a card 113 wide: (113 - 20) / 2 rounds down to 46, and 87 + 20 leaves 6 on the
    // right, as on the left.
    EXPECT_TRUE (boxIs (zones.inversion, 46, 63, 20, 20));
    EXPECT_TRUE (boxIs (zones.octaveDown, 6, 63, 20, 20));
    EXPECT_TRUE (boxIs (zones.octaveUp, 87, 63, 20, 20));

    // Hovered in the notation view: the buttons move up to the compact header.
    CardZoneInput notation { 131, 142, true, true, true, false, {} };
    zones = layoutCardZones (notation);
    EXPECT_TRUE (boxIs (zones.play, 7, 2, 20, 20));
    // Mirrors the play button: 104 + 20 leaves 7 of the 131 pixels, the same margin as on the
    // left.
    EXPECT_TRUE (boxIs (zones.remove, 104, 2, 20, 20));

    // Guitar view with three candidates, the second chosen: arrows beside the dot row,
    // no octave pills.
    CardZoneInput guitar { 131, 142, true, false, true, true, layoutShapeDots (131.0f, 3, 1) };
    zones = layoutCardZones (guitar);
    // The arrows lie evenly about the middle of the card: 32 pixels are free left of the first,
    // and 83 + 16 = 99 leaves 32 right of the second.
    EXPECT_TRUE (boxIs (zones.previousShape, 32, 98, 16, 16));
    EXPECT_TRUE (boxIs (zones.nextShape, 83, 98, 16, 16));
    EXPECT_TRUE (boxIs (zones.octaveDown, 0, 0, 0, 0));
    EXPECT_TRUE (boxIs (zones.inversion, 55, 115, 20, 20));

    // Without dots (one candidate) there are no arrows.
    guitar.dots.clear();
    EXPECT_TRUE (boxIs (layoutCardZones (guitar).previousShape, 0, 0, 0, 0));
}

TEST (CardZones, TheZoneUnderTheMouseFollowsTheCardsOrder)
{
    // The dots go into the layout and again into the hit test below, so both must come from this
    // one input.
    CardZoneInput guitar { 131, 142, true, true, true, true, layoutShapeDots (131.0f, 3, 1) };
    const auto zones = layoutCardZones (guitar);
    const auto& dots = guitar.dots;

    struct Row { int x, y; CardZone zone; };
    const Row rows[] = {
        { 10, 10, CardZone::play },
        { 110, 10, CardZone::remove },
        { 60, 120, CardZone::inversion },
        { 35, 100, CardZone::previousShape },
        { 90, 100, CardZone::nextShape },
        { 51, 98, CardZone::shapeDot },      // 2 pixels left of and 6 above the first dot still hit it
        { 50, 104, CardZone::none },
        { 65, 60, CardZone::none },          // the diagram itself
    };
    // Row { 50, 104 } is the narrow gap: the previous arrow ends at 32 + 16 = 48 and the first
    // dot's hit area starts at 51.
    for (const auto& row : rows)
        EXPECT_EQ (cardZoneAt (zones, dots, row.x, row.y), row.zone) << row.x << ", " << row.y;

    // Dots are numbered from zero and -1 means no dot. The last two checks fix the lower edge of
    // the hit area: y 113 still counts, 114 doesn't.
    EXPECT_EQ (shapeDotAt (dots, 62, 106), 1);
    EXPECT_EQ (shapeDotAt (dots, 78, 113), 2);
    EXPECT_EQ (shapeDotAt (dots, 78, 114), -1);
}

TEST (CardZones, WithVoiceLeadingOnlyTheFirstCardAndAnchorsOfferInversionAndOctave)
{
    Chord chord ("C", "maj");
    // The arguments are the chord, its position in the progression and whether voice leading is
    // on. With it off the position doesn't matter; with it on, only position 0 or an anchor
    // qualifies.
    EXPECT_TRUE (cardShowsVoicingButtons (chord, 3, false));
    EXPECT_TRUE (cardShowsVoicingButtons (chord, 0, true));
    EXPECT_FALSE (cardShowsVoicingButtons (chord, 3, true));
    chord.vlAnchor = true;
    EXPECT_TRUE (cardShowsVoicingButtons (chord, 3, true));
    EXPECT_FALSE (cardShowsVoicingButtons (Chord(), 0, false)) << "a rest has no inversions";
}

TEST (CardActions, InversionCyclesThroughTheChordsTonesAndShapesWrapAround)
{
    struct Row { Chord chord; std::vector<int> cycle; };
    Chord poly ("C", "maj7");
    poly.upperRoot = "D";
    poly.upperQuality = "maj";
    // The cycle length is the number of tones, so a triad returns to 0 after 2 and a seventh chord
    // after 3. The polychord's lower C maj7 has four tones, yet its cycle has three steps.
    const Row rows[] = {
        { Chord ("C", "maj"), { 1, 2, 0 } },
        { Chord ("G", "7"), { 1, 2, 3, 0 } },
        { poly, { 1, 2, 0 } },             // a polychord inverts its upper triad
    };
    for (const auto& row : rows)
    {
        auto chord = row.chord;
        for (const int expected : row.cycle)
        {
            // The result is optional, so the ASSERT has to stop the test before the value is read.
            const auto next = nextInversion (chord);
            ASSERT_TRUE (next.has_value());
            EXPECT_EQ (*next, expected) << chord.root << chord.quality;
            // Feeding the result back makes the next round start from it, which is how the whole
            // cycle is walked.
            chord.inversion = *next;
        }
    }

    Chord saved ("C", "maj");
    saved.inversion = std::numeric_limits<int>::max();   // from a damaged file
    // The stored value must be reduced before 1 is added, since adding first would overflow. For a
    // 32-bit int, 2147483647 % 3 is 1, so the next inversion is 2.
    EXPECT_EQ (nextInversion (saved), std::optional<int> ((std::numeric_limits<int>::max() % 3 + 1) % 3));

    // Arguments are the number of shapes, the current index and the step. Stepping back from 0
    // must give 2, not the -1 that a bare % would leave in C++.
    EXPECT_EQ (steppedShapeIndex (3, 0, -1), 2);
    EXPECT_EQ (steppedShapeIndex (3, 2, +1), 0);
    EXPECT_EQ (steppedShapeIndex (3, 1, +1), 2);
    EXPECT_EQ (steppedShapeIndex (1, 0, +1), 0);

    EXPECT_EQ (inversionPillText (0), "i");
    // Zero shows the bare sign; other values add the number, and octaves carry their sign.
    EXPECT_EQ (inversionPillText (2), "i2");
    EXPECT_EQ (octaveDownPillText (0), utf8 ("\xe2\x86\x93"));
    EXPECT_EQ (octaveDownPillText (-2), "-2");
    EXPECT_EQ (octaveUpPillText (1), "+1");
}

TEST (CardSymbol, ExtensionsStackFromTheFlatNinthUpBetweenParenthesesSizedByTheirCount)
{
    const auto flat = utf8 ("\xe2\x99\xad");
    const auto sharp = utf8 ("\xe2\x99\xaf");
    // Sorting goes by degree, not by text, which would put "13" ahead of "9". A label such as add2
    // follows the numbered tensions.
    EXPECT_EQ (stackedExtensionLabels ({ "13", "b9" }).joinIntoString (" "), flat + "9 13");
    EXPECT_EQ (stackedExtensionLabels ({ "b13", "add2", "#11", "9" }).joinIntoString (" "),
               "9 " + sharp + "11 " + flat + "13 add2");

    // Two labels: parentheses of 26, the labels 22 pixels tall around the middle.
    const auto stack = layoutExtensionStack (113, 90, 2, 40, 20, 6);
    EXPECT_EQ (stack.parenthesisSize, 26);
    // The parts add up to 40 + 3 + 6 + 20 + 2 + 6 = 77, so the symbol starts at (113 - 77) / 2 =
    // 18 and ends at 95, leaving 18 on the right too.
    EXPECT_EQ (stack.baseX, (113 - (40 + 3 + 6 + 20 + 2 + 6)) / 2);
    EXPECT_EQ (stack.openX, stack.baseX + 43);
    EXPECT_EQ (stack.columnX, stack.openX + 6);
    EXPECT_EQ (stack.closeX, stack.columnX + 22);
    // Half of the height 90 is 45, less half of the 22 pixel stack.
    EXPECT_EQ (stack.firstLabelY, 34);
    EXPECT_EQ (layoutExtensionStack (113, 90, 5, 40, 20, 6).parenthesisSize, 28);
}

TEST (CardSymbol, ALongCompactSymbolShrinksToElevenThenEndsInAnEllipsis)
{
    // A fake face: every character 0.6 of the font size wide.
    const auto widthAt = [] (const juce::String& text, float size) { return (float) text.length() * size * 0.6f; };

    const auto shortOne = fitCompactSymbol ("Cmaj7", 60.0f, widthAt);
    EXPECT_FLOAT_EQ (shortOne.fontSize, 14.0f);
    EXPECT_FALSE (shortOne.truncated);

    // At 13 the text would need 8 * 13 * 0.6 = 62.4, over the 61 allowed; at 12.5 it needs 60.
    const auto shrunk = fitCompactSymbol ("Cmaj7(9)", 61.0f, widthAt);   // 8 characters fit at 12.5
    EXPECT_FLOAT_EQ (shrunk.fontSize, 12.5f);
    EXPECT_EQ (shrunk.text, "Cmaj7(9)");

    const auto cut = fitCompactSymbol ("Cmaj13(#11)/G", 60.0f, widthAt);
    EXPECT_FLOAT_EQ (cut.fontSize, 11.0f);
    EXPECT_TRUE (cut.truncated);
    // At size 11 a character takes 6.6, so 60 holds nine. The ellipsis counts as one of them,
    // which leaves eight characters of the symbol.
    EXPECT_EQ (cut.text, utf8 ("Cmaj13(#\xe2\x80\xa6"));

    // The room between the play button and the numeral.
    EXPECT_FLOAT_EQ (compactSymbolMaxWidth (131.0f, 20.0f), 71.0f);
    EXPECT_FLOAT_EQ (compactSymbolMaxWidth (131.0f, 0.0f), 73.0f);
    EXPECT_FLOAT_EQ (compactSymbolMaxWidth (131.0f, 60.0f), 20.0f);
}

TEST (CardSymbol, FullSymbolsNamePolychordsAndShownInversions)
{
    Chord poly ("C", "maj7");
    poly.upperRoot = "D";
    poly.upperQuality = "maj";
    EXPECT_EQ (fullSymbolText (poly, false), MusicTheory::buildChordSymbol ("D", "maj", {}) + "|"
                                                 + MusicTheory::buildChordSymbol ("C", "maj7", {}));

    Chord firstInversion ("C", "maj", {}, "C");
    firstInversion.inversion = 1;
    // Without the flag the inversion is left out, although the chord is in first inversion; with
    // it the bass, E, follows a slash.
    EXPECT_EQ (fullSymbolText (firstInversion, false), "C");
    EXPECT_EQ (fullSymbolText (firstInversion, true), "C/E");
}

TEST (CardTooltip, NotesComeHighestFirstThenWhatTheCompactViewsLeaveUnsaid)
{
    Chord voiced ("F", "maj");
    voiced.voicingNotes = { 53, 57, 60, 65 };
    CardTooltipInput input;
    // The input holds a pointer, so the chord must outlive each call that reads it.
    input.chord = &voiced;
    EXPECT_EQ (cardTooltip (input), "F\nC\nA\nF");

    Chord captured ("Bb", "maj");
    captured.capturedMidi = { 46, 50, 53, 58 };
    input.chord = &captured;
    input.preferFlats = true;
    EXPECT_EQ (cardTooltip (input), "Bb\nF\nD\nBb");

    Chord plain ("C", "maj");
    input.chord = &plain;
    input.preferFlats = false;
    // With neither voiced nor captured notes, the tooltip falls back on the names derived from
    // root and quality.
    const auto lines = MusicTheory::getChordNoteNames (plain).joinIntoString ("\n");
    EXPECT_EQ (cardTooltip (input), lines);

    input.compactView = true;
    input.symbolTruncated = true;
    input.fullSymbol = "Cmaj13(#11)";
    input.droppedNotes = 1;
    input.omittedTones = { "R", "5" };
    // Each remark is its own block after a blank line: the full symbol first, then the notes, the
    // dropped note and the omitted tones, with "R" and "5" written out.
    EXPECT_EQ (cardTooltip (input), "Cmaj13(#11)\n\n" + lines + "\n\nLow doubling not shown"
                                        "\n\nGuitar shape leaves out the root and 5th");

    // The symbol view says nothing of the compact views' shortcuts.
    input.compactView = false;
    // The truncation, dropped note and omitted tones are all still set here, so the view flag
    // alone has to silence them.
    EXPECT_EQ (cardTooltip (input), lines);

    const Chord rest;
    input.chord = &rest;
    EXPECT_TRUE (cardTooltip (input).isEmpty());
}

TEST (CardDrag, StartsOnlyOnceTheMouseHasMovedMoreThanFourPixels)
{
    // Each axis is compared on its own: 4 and 4 is a diagonal of about 5.7 pixels and still no
    // drag. A move of 5 along one axis starts it, in either direction.
    EXPECT_FALSE (passesDragThreshold (10, 10, 14, 14));
    EXPECT_TRUE (passesDragThreshold (10, 10, 15, 10));
    EXPECT_TRUE (passesDragThreshold (10, 10, 10, 5));
}
