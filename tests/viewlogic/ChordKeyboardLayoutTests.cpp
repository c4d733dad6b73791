// The chord keyboard's window of keys, its hit test and edge arrows, and the markers the
// picker gives it for the chord being built or the notes being played.

#include "ChordPickerTestSupport.h"

#include <ui/picker/logic/ChordKeyboardLayout.h>

using namespace ostinel;
using namespace ostinel::testing;
using namespace ostinel::ChordKeyboardLayout;

namespace
{

struct RangeCase
{
    int width;
    int wantedOffset;
    int firstNote, lastNote, appliedOffset;
};

const RangeCase rangeCases[] = {
    { 0,    0,   48, 96,  0 },
    { 953,  0,   48, 96,  0 },     // exactly the start window
    { 986,  0,   47, 96,  0 },     // one more white key below
    { 1019, 0,   47, 98,  0 },     // and one above
    { 1643, 0,   29, 113, 0 },     // 21 white keys wider ...
    { 2400, 0,   29, 113, 0 },     // ... and no more
    { 600,  2,   52, 100, 2 },
    { 600,  -12, 28, 76,  -12 },
    { 600,  13,  60, 108, 7 },     // stops where the next white key would pass 108
    { 600,  -20, 24, 72,  -14 },   // stops at 24
};

TEST (ChordKeyboardRange, FollowsTheWidthAndStaysWithinTheNoteLimits)
{
    for (const auto& c : rangeCases)
    {
        const auto range = computeRange (c.width, c.wantedOffset);
        EXPECT_EQ (range.firstNote, c.firstNote) << c.width << " px, offset " << c.wantedOffset;
        EXPECT_EQ (range.lastNote, c.lastNote) << c.width << " px, offset " << c.wantedOffset;
        EXPECT_EQ (range.appliedOffset, c.appliedOffset) << c.width << " px, offset " << c.wantedOffset;
    }
}

TEST (ChordKeyboardKeys, BlackKeysWinOverTheWhiteKeysUnderThem)
{
    const float w = whiteKeyWidth (291, whiteKeyCount (48, 96));   // 10 px per white key
    ASSERT_FLOAT_EQ (w, 10.0f);

    const auto cSharp = keyBounds (49, 48, w);
    EXPECT_FLOAT_EQ (cSharp.x, 7.5f);
    EXPECT_FLOAT_EQ (cSharp.width, 6.0f);
    EXPECT_FLOAT_EQ (cSharp.height, 32.0f);
    const auto e = keyBounds (52, 48, w);
    EXPECT_FLOAT_EQ (e.x, 20.0f);
    EXPECT_FLOAT_EQ (e.width, 11.0f);

    struct Hit { float x, y; int note; };
    const Hit hits[] = {
        { 2.0f,  40.0f, 48 },   // C below the black keys
        { 9.0f,  10.0f, 49 },   // C# over the edge between C and D
        { 9.0f,  33.0f, 48 },   // below C#'s bottom: back on C
        { 13.4f, 10.0f, 49 },
        { 13.6f, 10.0f, 50 },
        { 5.0f,  46.0f, -1 },   // the bottom edge is outside
        { 5.0f,  -1.0f, -1 },
        { 285.0f, 20.0f, 96 },
    };
    for (const auto& h : hits)
        EXPECT_EQ (hitTestKey (h.x, h.y, 48, 96, w), h.note) << h.x << ", " << h.y;
}

TEST (ChordKeyboardArrows, PointAtTheMostImportantMarkerBeyondEachEdgeAndLeadToTheFarthest)
{
    const std::vector<KeyMarker> markers {
        { 41, 1, "3" },     // F below the window
        { 37, 0, "R" },     // C# further below: the root
        { 60, 1, "5" },
        { 100, 2, "9" },    // above it
        { 98, 3, "" },
    };

    const auto arrows = edgeArrowKinds (markers, 48, 96);
    EXPECT_EQ (arrows.leftKind, 0) << "the root outranks a chord tone";
    EXPECT_EQ (arrows.rightKind, 2) << "an extension outranks another note";
    EXPECT_EQ (edgeArrowKinds ({ { 60, 0, "R" } }, 48, 96).leftKind, -1);

    // Down until the black root is inside: the lowest key becomes the white key below it.
    EXPECT_EQ (stepsToMarkers (markers, 48, 96, false), -7);
    EXPECT_EQ (computeRange (600, -7).firstNote, 36);
    EXPECT_EQ (stepsToMarkers (markers, 48, 96, true), 2);
    EXPECT_EQ (stepsToMarkers ({ { 60, 0, "R" } }, 48, 96, true), 0);

    EXPECT_TRUE (isInArrowZone (0.0f, 28.0f, 300, false));
    EXPECT_FALSE (isInArrowZone (18.0f, 30.0f, 300, false));
    EXPECT_FALSE (isInArrowZone (5.0f, 46.0f, 300, false));
    EXPECT_TRUE (isInArrowZone (282.0f, 45.0f, 300, true));
    EXPECT_FALSE (isInArrowZone (281.0f, 45.0f, 300, true));
}

TEST (ChordKeyboardNames, CountFromC2AtMidiNote48)
{
    EXPECT_EQ (whiteKeyName (48), "C2");
    EXPECT_EQ (whiteKeyName (60), "C3");
    EXPECT_EQ (whiteKeyName (71), "B3");
    EXPECT_EQ (whiteKeyName (24), "C0");
}

//==============================================================================
juce::String markersText (const ChordKeyboardLayers& layers)
{
    juce::StringArray texts;
    for (const auto& m : layers.markers)
        texts.add (juce::String (m.note) + ":" + juce::String (m.kind) + ":" + m.label);
    return layers.toneCaption + " / " + layers.extensionCaption + " | " + texts.joinIntoString (" ");
}

TEST_F (ChordPickerTest, TheKeyboardMarksTheBuiltChordByRole)
{
    struct LayerCase { const char* gestures; const char* expected; };
    const LayerCase cases[] = {
        { "quality maj7; ext 9; ext #11", "Chord tones / Extensions | 60:0:R 64:1:3 67:1:5 71:1:7 74:2:9 78:2:♯11" },
        { "root G; lower C",              "Chord tones / Bass | 60:2:11 79:0:R 83:1:3 86:1:5" },
        { "root G; ext 9; lower C",       "Chord tones / Extensions / Bass | 60:2:11 79:0:R 83:1:3 86:1:5 81:2:9" },
        { "root D; lower C E G",          "Lower / Upper | 48:0:R 52:1:3 55:1:5 62:2:9 66:2:♯11 69:2:13" },
    };

    for (const auto& c : cases)
    {
        ChordPickerModel fresh (state, {}, [] (const Chord& chord, bool) { return voiceChord (chord, false); });
        perform (fresh, c.gestures);
        EXPECT_EQ (markersText (fresh.keyboardLayers()), utf8 (c.expected)) << c.gestures;
    }
}

TEST_F (ChordPickerTest, WhileAChordIsPlayedTheKeyboardMarksThePlayedNotes)
{
    hold ({ 48, 64, 67, 74 });
    EXPECT_EQ (markersText (picker.keyboardLayers()), "Chord tones / Extensions | 48:0:R 64:1:3 67:1:5 74:2:9");

    hold ({ 48 });
    EXPECT_EQ (markersText (picker.keyboardLayers()), "Chord tones / Extensions | 60:0:R 64:1:3 67:1:5 74:2:9")
        << "after letting go the keyboard shows the chord as it will sound";
}

} // namespace
