/*
 * Follows a note image from SVG text to pixels: the text is recoloured, parsed into a drawable,
 * kept per note value and colour, and drawn with its head on a given point. The tests on text and
 * parsing call those steps directly, while the drawing tests go through drawNote and read pixels
 * back. Alpha stands for ink there, because the canvas starts out transparent.
 */
#include "UiTestSupport.h"

#include "ui/look/EmbeddedResources.h"
#include "ui/look/NoteValueIcons.h"
#include "ui/look/logic/NoteValueImages.h"

namespace
{

using namespace ostinel;
using ostinel::testing::coloursNear;

TEST (RecolourSvgText, WritesTheColourWhereverTheImagesWriteBlack)
{
    const auto colour = juce::Colour (0x80a1b2c3);   // the alpha is not written
    struct Case { const char* svg; const char* expected; };
    // The fourth case has no fill attribute, so one is added, and fill-rule must not be taken for
    // it. In the last case both values begin with #000 but are not black as a whole, so a plain
    // prefix replacement would fail here.
    const Case cases[] = {
        { R"(<path fill="#000000" d="M0 0"/>)",        R"(<path fill="#a1b2c3" d="M0 0"/>)" },
        { R"(<line stroke="#000000"/>)",               R"(<line stroke="#a1b2c3"/>)" },
        { R"(<line stroke="#000" stroke-width="2"/>)", R"(<line stroke="#a1b2c3" stroke-width="2"/>)" },
        { R"(<path fill-rule="evenodd" d="M0 0"/>)",   R"(<path fill="#a1b2c3" fill-rule="evenodd" d="M0 0"/>)" },
        { R"(<path fill="#000001" stroke="#0000"/>)",  R"(<path fill="#000001" stroke="#0000"/>)" },   // not black
    };

    for (const auto& c : cases)
        EXPECT_EQ (recolourSvgText (c.svg, colour), c.expected) << c.svg;
}

TEST (NoteValueIcons, EveryEmbeddedImageParsesAndTakesTheColourEverywhere)
{
    const NoteValueImage images[] = { NoteValueImage::whole, NoteValueImage::dottedHalf, NoteValueImage::half,
                                      NoteValueImage::dottedQuarter, NoteValueImage::quarter, NoteValueImage::eighth };

    for (const auto image : images)
    {
        const auto svg = resources::embeddedText (noteValueImageFileName (image));
        // Stops here on empty text, which would otherwise pass the search for leftover black
        // without proving anything.
        ASSERT_TRUE (svg.isNotEmpty()) << noteValueImageFileName (image);

        // Recoloured, nothing black is left: every black part follows one of the conventions.
        const auto recoloured = recolourSvgText (svg, juce::Colours::red);
        // The search includes the # sign, so it finds both #000 and #000000 but not the zeros
        // inside red's own ff0000.
        EXPECT_FALSE (recoloured.contains ("#000")) << noteValueImageFileName (image);
        const auto drawable = drawableFromSvgText (recoloured);
        ASSERT_NE (drawable, nullptr) << noteValueImageFileName (image);
        EXPECT_FALSE (drawable->getDrawableBounds().isEmpty());
    }
}

TEST (NoteValueIcons, TheSameValueAndColourIsParsedOnceAndEachColourOnItsOwn)
{
    const auto* red = getNoteValueIcon (2.0f, juce::Colours::red);
    ASSERT_NE (red, nullptr);
    // Compares addresses, not looks: a second parse giving an identical drawable would still fail.
    EXPECT_EQ (getNoteValueIcon (2.0f, juce::Colours::red), red);
    EXPECT_NE (getNoteValueIcon (2.0f, juce::Colours::blue), red);
    EXPECT_NE (getNoteValueIcon (1.0f, juce::Colours::red), red);
}

// Draws one note with its head at the centre of a 60 x 60 image.
juce::Image drawNote (float beats, juce::Colour colour)
{
    // The last argument clears the image to transparent, so any alpha found later comes from the
    // note.
    juce::Image image (juce::Image::ARGB, 60, 60, true);
    juce::Graphics g (image);
    drawNoteValueIcon (g, 30.0f, 30.0f, beats, colour, 5.5f, 4.0f, 13.0f);
    return image;
}

TEST (NoteValueIcons, TheNoteHeadLandsOnThePointGiven)
{
    // Filled heads cover the point; hollow heads have ink left and right of it, within a head's width.
    struct Case { float beats; bool filledHead; };
    const Case cases[] = { { 0.5f, true }, { 1.0f, true }, { 1.5f, true }, { 2.0f, false }, { 3.0f, false }, { 4.0f, false } };

    for (const auto& c : cases)
    {
        const auto image = drawNote (c.beats, juce::Colours::black);
        const auto inked = [&] (int x, int y) { return image.getPixelAt (x, y).getAlpha() > 128; };

        if (c.filledHead)
        {
            EXPECT_TRUE (inked (30, 30)) << c.beats;
        }
        else
        {
            bool left = false, right = false;
            // Looks at x 24 to 29 and 31 to 36 on the head's middle row. Ink on one side only
            // means the ring is off centre.
            for (int d = 1; d <= 6; ++d)
            {
                left = left || inked (30 - d, 30);
                right = right || inked (30 + d, 30);
            }
            EXPECT_TRUE (left && right) << c.beats;
        }

        // The stem rises above the head: 13 x 1.4 pixels from head centre to stem top.
        if (c.beats < 4.0f)
        {
            int top = 60;
            // The inner break leaves only the current row; the top == 60 condition then ends the
            // outer loop. If nothing was drawn, top stays 60 and the check below fails.
            for (int y = 0; y < 60 && top == 60; ++y)
                for (int x = 0; x < 60; ++x)
                    if (image.getPixelAt (x, y).getAlpha() > 64) { top = y; break; }
            // 13 x 1.4 is 18.2, so the first inked row should be about 12, and 11 to 13 pass.
            EXPECT_NEAR (top, 30 - 18, 1) << c.beats;
        }
    }
}

TEST (NoteValueIcons, AColourWithAlphaIsDrawnOpaque)
{
    // An alpha of 0x40 is 64 of 255, so a head drawn with it would fall far short of the 240 asked
    // for below.
    const auto image = drawNote (1.0f, juce::Colour (0x40ff0000));
    const auto head = image.getPixelAt (30, 30);
    EXPECT_TRUE (coloursNear (head, juce::Colours::red, 2));
    EXPECT_GT (head.getAlpha(), 240);
}

TEST (NoteValueIcons, AnImageThatDoesNotParseDrawsNothing)
{
    EXPECT_EQ (drawableFromSvgText ("<svg><path d=\"M0 0 L10 10\"/"), nullptr);   // cut short
    EXPECT_EQ (drawableFromSvgText ("not svg at all"), nullptr);
    EXPECT_EQ (drawableFromSvgText ("<html/>"), nullptr);
}

} // namespace
