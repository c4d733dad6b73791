/*
 * Checks how guitar diagrams, staff notation and the music font are drawn, by painting into
 * off-screen images and reading pixels back. A test builds a shape with shapeOf or a layout with
 * layoutOf, hands a paint callback to render, then samples points worked out from layout numbers,
 * so a moved glyph or a wrong colour fails a colour comparison. The sheet tests paint several
 * cards side by side, pass the whole image to expectPicture and then probe each card by its own
 * horizontal offset. Expected colours come from the same theme and palette helpers the painters
 * are given, which lets light and dark share one set of checks.
 */
#include "UiTestSupport.h"

#include "ui/progression/GuitarDiagram.h"
#include "ui/progression/StaffNotation.h"
#include "ui/progression/logic/GuitarShapes.h"

#include "tests/support/TestChords.h"

namespace
{

using namespace ostinel;
using ostinel::testing::coloursNear;
using ostinel::testing::expectPicture;

// The fixed sample positions further down are worked out from this size, for example the diagram's
// left edge at (131 - 85) / 2 = 23. A change here means working those out again.
constexpr int cardWidth = 131;
constexpr int cardHeight = 142;

// Runs paint on a fresh image already filled with the theme's background. Paint code and the fill
// work in card units, because the scale is set on the context before either runs. The returned
// image is in physical pixels: a 131 by 142 card at a pixelScale of 2 gives 262 by 284, so a
// caller that samples it has to multiply its coordinates by the same scale.
juce::Image render (int width, int height, theme::Mode mode, const std::function<void (juce::Graphics&)>& paint,
                    float pixelScale = 1.0f)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) width * pixelScale),
                       juce::roundToInt ((float) height * pixelScale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (pixelScale));
    g.fillAll (theme::background (mode));
    paint (g);
    return image;
}

// Turns text such as "x-3-2-0-1-0" into a shape for the chord in standard tuning. Text that does
// not parse fails the test but still returns an empty shape, so the caller runs on and the message
// names the bad text.
GuitarShape shapeOf (const juce::String& text, const Chord& chord)
{
    const auto parsed = parseGuitarShape (text, buildGuitarChordSpec (chord), standardGuitarTuning);
    // EXPECT and not ASSERT, since a fatal assertion returns without a value and so compiles only
    // in functions that return void.
    EXPECT_TRUE (parsed.has_value()) << text;
    return parsed.value_or (GuitarShape {});
}

// Names a pitch class by its distance above the root, in semitones.
juce::String toneLabelOf (int pitchClass, int root)
{
    static const char* names[] = { "R", "b9", "9", "b3", "3", "4", "b5", "5", "b6", "6", "b7", "7" };
    // The remainder of a negative number is negative in C++, so 12 is added before the second
    // modulo. For C (0) over the root A (9), -9 % 12 stays -9, plus 12 is 3, and the label is
    // "b3".
    return names[((pitchClass - root) % 12 + 12) % 12];
}

//==============================================================================
// The music font

struct GlyphMetrics
{
    // The box is in staff spaces with y pointing up, the opposite of JUCE's y axis. left and
    // bottom come from the metadata's south-west corner, right and top from its north-east corner.
    juce::String name;
    juce::juce_wchar codePoint = 0;
    float left = 0, bottom = 0, right = 0, top = 0;
};

// Reads the reference boxes from the test data directory. Each entry of the "glyphs" array becomes
// one GlyphMetrics, in file order.
std::vector<GlyphMetrics> bravuraMetadata()
{
    const auto json = juce::JSON::parse (juce::File (OSTINEL_TEST_DATA_DIR).getChildFile ("bravura-glyph-metrics.json"));
    std::vector<GlyphMetrics> glyphs;
    for (const auto& entry : *json["glyphs"].getArray())
    {
        GlyphMetrics glyph;
        glyph.name = entry["name"].toString();
        // The first two characters of the code point text are a prefix; what follows is read as
        // hexadecimal.
        glyph.codePoint = (juce::juce_wchar) entry["codepoint"].toString().substring (2).getHexValue32();
        glyph.left = (float) entry["bBoxSW"][0];
        glyph.bottom = (float) entry["bBoxSW"][1];
        glyph.right = (float) entry["bBoxNE"][0];
        glyph.top = (float) entry["bBoxNE"][1];
        glyphs.push_back (glyph);
    }
    return glyphs;
}

TEST (MusicFont, ItsEmIsFourStaffSpacesSoEveryGlyphHasBravurasOwnSize)
{
    // Fatal, because without a typeface the measurements below would say nothing about this font.
    ASSERT_NE (musicTypeface(), nullptr);
    const auto glyphs = bravuraMetadata();
    // Pins the size of the reference list, so that a shortened data file cannot make the loop
    // below pass by checking fewer glyphs.
    ASSERT_EQ (glyphs.size(), 14u);

    // Three sizes show that outlines grow in proportion to the staff space, the small ones being
    // near card size. Dividing the measured box by space brings every size back to the same
    // reference numbers.
    for (const float space : { 4.5f, 6.0f, 20.0f })
    {
        const auto font = musicFont (space);
        for (const auto& glyph : glyphs)
        {
            juce::GlyphArrangement arrangement;
            // The glyph is laid out with its baseline origin at (0, 0), so the outline's bounds
            // are already relative to the point the metadata measures from.
            arrangement.addLineOfText (font, juce::String::charToString (glyph.codePoint), 0.0f, 0.0f);
            juce::Path outline;
            arrangement.createPath (outline);
            const auto box = outline.getBounds();
            // The outline in staff spaces, y up from the baseline as the metadata has it.
            const float tolerance = 0.02f;
            EXPECT_NEAR (box.getX() / space, glyph.left, tolerance) << glyph.name << " at " << space;
            EXPECT_NEAR (box.getRight() / space, glyph.right, tolerance) << glyph.name << " at " << space;
            // JUCE's y grows downwards, so the box's top edge is negative for a glyph above the
            // baseline. Negating getY gives the height, and negating getBottom gives the lower
            // edge.
            EXPECT_NEAR (-box.getY() / space, glyph.top, tolerance) << glyph.name << " at " << space;
            EXPECT_NEAR (-box.getBottom() / space, glyph.bottom, tolerance) << glyph.name << " at " << space;
        }
    }

    // The whole notehead the cards draw, the width the staff layout spaces notes by.
    juce::GlyphArrangement notehead;
    notehead.addLineOfText (musicFont (10.0f), juce::String::charToString (0xE0A2), 0.0f, 0.0f);
    juce::Path outline;
    notehead.createPath (outline);
    // At 10 pixels per staff space, 16.88 pixels are 1.688 spaces. The notehead checks below
    // sample 1.35 spaces in, which lies inside this width.
    EXPECT_NEAR (outline.getBounds().getWidth(), 16.88f, 0.15f);
}

//==============================================================================
// Guitar diagrams

struct DiagramCase
{
    // One card of a sheet: the title drawn above it, the chord that decides the root and the tone
    // labels, and the fret text for shapeOf. In that text the strings run from low E to high E,
    // with x for a muted one and 0 for an open one.
    const char* name;
    Chord chord;
    const char* shape;
};

// The first sheet. renderDiagramSheets also uses a case's position: the second card counts as
// picked by the user and the fourth gets an omitted tone, so reordering the list changes what each
// card shows.
std::vector<DiagramCase> diagramCases()
{
    Chord slash ("C", "maj");
    slash.bass = "E";
    return {
        { "open C", Chord ("C", "maj"), "x-3-2-0-1-0" },
        { "barre F", Chord ("F", "maj"), "1-3-3-2-1-1" },
        { "slash C/E", slash, "0-3-2-0-1-0" },
        { "A at 5fr", Chord ("A", "maj"), "5-7-7-6-5-5" },
    };
}

// Shapes whose barre could not lie over an open or muted string: fingered one by one,
// or with a finger other than the index laid over the A shape.
std::vector<DiagramCase> fingeredWithoutBarreCases()
{
    Chord dOverFSharp ("D", "maj");
    dOverFSharp.bass = "F#";
    Chord aOverFSharp ("A", "maj");
    aOverFSharp.bass = "F#";
    return {
        { "D/F#", dOverFSharp, "2-x-0-2-3-2" },
        { "A/F#", aOverFSharp, "2-0-2-2-2-0" },
        { "Em9", Chord ("E", "min7", { "9" }), "0-2-2-0-3-2" },
        { "Fmaj9", Chord ("F", "maj7", { "9" }), "1-0-2-0-1-0" },
    };
}

TEST (GuitarDiagram, DotsNutBarreAndMarksLandWhereTheLayoutPutsThem)
{
    const auto mode = theme::Mode::light;
    const auto colours = guitarDiagramColours (mode);
    const GuitarDiagramMetrics metrics;
    // Strings are 17 pixels apart, which makes the five gaps 85 wide and puts the low E string at
    // x = 23. The grid starts at y = 38 with frets 15 apart, so a dot in the middle of fret n is
    // near 38 + 15n - 7.5: about 60 for the second fret and 75 for the third.
    const int left = 23;   // (131 - 85) / 2, no base-fret label

    // Draws one shape on a card of its own. Leaving out label passes an empty function, which
    // selects finger numbers in place of tone names.
    const auto paint = [&] (const char* text, const Chord& chord, const GuitarToneLabel& label = {})
    {
        const auto shape = shapeOf (text, chord);
        return render (cardWidth, cardHeight, mode, [&] (juce::Graphics& g) {
            drawGuitarDiagram (g, (float) cardWidth, shape, 0, metrics, colours, standardGuitarTuning, label, mode);
        });
    };

    // Open C: the root on the A string's third fret in the accent, the E on the D string's
    // second fret in the dot colour, the nut across the top, no dot on the open G string.
    const auto openC = paint ("x-3-2-0-1-0", Chord ("C", "maj"));
    // Dots are sampled left of their centre, clear of the finger number.
    EXPECT_TRUE (coloursNear (openC.getPixelAt (left + 17 - 4, 38 + 37), colours[4]));
    EXPECT_TRUE (coloursNear (openC.getPixelAt (left + 34 - 4, 38 + 22), colours[2]));
    // Halfway between the D and G strings and one pixel above the grid, so neither a string nor a
    // dot can supply the colour.
    EXPECT_TRUE (coloursNear (openC.getPixelAt (left + 40, 37), colours[1]));
    EXPECT_TRUE (coloursNear (openC.getPixelAt (left + 51 - 4, 38 + 22), theme::background (mode)));

    // Barre F: a translucent bar across the first fret between the strings.
    const auto barreF = paint ("1-3-3-2-1-1", Chord ("F", "maj"));
    const auto barre = colours[8];
    // The bar is see-through, so the pixel to expect is the theme's background with the bar's
    // colour blended over it, not the bar's colour itself.
    const auto expectedBarre = theme::background (mode).overlaidWith (barre);
    // x = left + 8 lies between the two lowest strings. At y = 45 it is in the middle of the first
    // fret, and at y = 60 in the second, where the bar must not reach.
    EXPECT_TRUE (coloursNear (barreF.getPixelAt (left + 8, 45), expectedBarre, 4));
    EXPECT_TRUE (coloursNear (barreF.getPixelAt (left + 8, 60), theme::background (mode)));

    // With tone labels, the open E string of C/E is labelled in the muted colour over the
    // nut, and the root's dot label reads on the accent.
    Chord slash ("C", "maj");
    slash.bass = "E";
    // The chord's root is C, pitch class 0, so the open E string (4) should read "3".
    const auto labelled = paint ("0-3-2-0-1-0", slash, [] (int pc) { return toneLabelOf (pc, 0); });
    int mutedPixels = 0;
    // A box of 16 by 14 pixels centred on the low E string, just above the grid. Small text is
    // mostly blended edge pixels, hence the wide tolerance and a count in place of a single
    // sample.
    for (int y = 25; y < 39; ++y)
        for (int x = left - 8; x < left + 8; ++x)
            mutedPixels += coloursNear (labelled.getPixelAt (x, y), colours[6], 40) ? 1 : 0;
    EXPECT_GT (mutedPixels, 4) << "the open string's tone label";
}

// One card per case, in both themes, with finger numbers and with tone labels.
void renderDiagramSheets (const std::vector<DiagramCase>& cases, const juce::String& fileName)
{
    for (const auto mode : { theme::Mode::light, theme::Mode::dark })
    {
        const auto colours = guitarDiagramColours (mode);
        for (const bool tones : { false, true })
        {
            const auto image = render (cardWidth * (int) cases.size(), cardHeight, mode, [&] (juce::Graphics& g) {
                for (size_t i = 0; i < cases.size(); ++i)
                {
                    const auto& item = cases[i];
                    const auto shape = shapeOf (item.shape, item.chord);
                    const int root = MusicTheory::noteNameToPitchClass (item.chord.root);
                    // Undoes the translation at the end of each pass. Without it the offsets would
                    // add up, and the third card would land at 131 + 262 instead of 262.
                    juce::Graphics::ScopedSaveState save (g);
                    g.addTransform (juce::AffineTransform::translation ((float) (cardWidth * (int) i), 0.0f));
                    g.setColour (theme::text (mode));
                    g.setFont (theme::monoFont (mode, 12.0f));
                    g.drawText (item.name, 0, 4, cardWidth, 16, juce::Justification::centred);
                    GuitarToneLabel label;
                    if (tones)
                        label = [root] (int pc) { return toneLabelOf (pc, root); };
                    drawGuitarDiagram (g, (float) cardWidth, shape, root, {}, colours, standardGuitarTuning, label, mode);
                    paintShapeDots (g, (float) cardWidth, 4, (int) i, i == 1, mode);
                    // A copy takes the omitted tone, so the diagram and the note under it are
                    // painted from separate shapes and the frets stay the same in both.
                    auto withOmission = shape;
                    if (i == 3)
                        withOmission.omittedTones.add ("5");
                    paintOmittedTones (g, (float) cardWidth, withOmission, mode);
                }
            });
            expectPicture (image, fileName + (theme::isDark (mode) ? "dark" : "light")
                                     + (tones ? "-tones" : "-fingers") + ".png");

            const GuitarDiagramMetrics metrics;
            for (int i = 0; i < (int) cases.size(); ++i)
            {
                SCOPED_TRACE (juce::String (cases[(size_t) i].name) + (theme::isDark (mode) ? " dark" : " light")
                              + (tones ? " tones" : " fingers"));
                const int cellLeft = cardWidth * i;
                // Pixels in a part of this card that are (or, with matching false, are not) near colour.
                const auto countIn = [&] (int x0, int y0, int x1, int y1, juce::Colour colour, int tolerance, bool matching = true)
                {
                    int count = 0;
                    for (int y = y0; y < y1; ++y)
                        for (int x = cellLeft + x0; x < cellLeft + x1; ++x)
                            count += coloursNear (image.getPixelAt (x, y), colour, tolerance) == matching ? 1 : 0;
                    return count;
                };

                // The root's dots in the theme's accent, on the grid of this card: one for each
                // fretted string that sounds the root (an open root has its mark above the nut).
                const auto& item = cases[(size_t) i];
                const auto frets = shapeOf (item.shape, item.chord).frets;
                const int root = MusicTheory::noteNameToPitchClass (item.chord.root);
                // Worked out from the tuning and not from the image. For open C, the A string
                // gives (9 + 3) % 12 = 0 and the B string (11 + 1) % 12 = 0, so two fretted roots
                // are expected. Testing for frets above zero leaves out open strings, as in Em9,
                // where the open low E is a root but only the D string's second fret counts.
                int frettedRoots = 0;
                for (size_t s = 0; s < frets.size(); ++s)
                    frettedRoots += frets[s] > 0 && (standardGuitarTuning[s] + frets[s]) % 12 == root ? 1 : 0;
                ASSERT_GT (frettedRoots, 0) << "every case frets its root somewhere";
                const int gridTop = (int) metrics.gridTop, gridBottom = gridTop + 5 * (int) metrics.fretSpacing;
                // Asks for more than 75 accent pixels for one dot and more than 150 for two or
                // more. The cap at two keeps barre F, with three fretted roots, to the same bound
                // as open C.
                EXPECT_GT (countIn (0, gridTop, cardWidth, gridBottom, colours[4], 8), 75 * std::min (frettedRoots, 2))
                    << "root dots in the accent";

                // The position dots: this card's shape chosen (picked by the user on the second card).
                const auto dots = layoutShapeDots ((float) cardWidth, 4, i);
                // Fatal, since the loop below indexes four dots.
                ASSERT_EQ (dots.size(), 4u);
                for (int k = 0; k < 4; ++k)
                {
                    // Three states: not chosen, chosen by the user (second card only), and chosen
                    // without a pick.
                    const auto expected = k != i ? theme::borderStrong (mode) : (i == 1 ? theme::accent (mode) : theme::textSecondary (mode));
                    const auto& dot = dots[(size_t) k];
                    EXPECT_TRUE (coloursNear (image.getPixelAt (cellLeft + (int) (dot.x + dot.width / 2), (int) (dot.y + dot.height / 2)), expected, 8))
                        << "position dot " << k;
                }

                // "no 5" right under the diagram of the fourth card only.
                const int omissionInk = countIn (cardWidth - 40, (int) metrics.dotsRowY - 6, cardWidth - 8, (int) metrics.dotsRowY + 6,
                                                 theme::background (mode), 20, false);
                if (i == 3)
                    EXPECT_GT (omissionInk, 5) << "the omitted fifth is named";
                else
                    EXPECT_EQ (omissionInk, 0) << "nothing is named as left out";
            }
        }
    }
}

TEST (GuitarDiagram, RendersOpenBarreAndSlashShapesInBothThemes)
{
    renderDiagramSheets (diagramCases(), "guitar-diagrams-");
    renderDiagramSheets (fingeredWithoutBarreCases(), "guitar-diagrams-unbarred-");
}

//==============================================================================
// Staff notation

NotationLayoutParams cardNotationArea (bool rest = false)
{
    NotationLayoutParams params;
    params.availableWidth = (float) cardWidth - 14.0f;
    params.availableHeight = (float) cardHeight - 49.0f;
    params.isRest = rest;
    return params;
}

// Voices the chord with the given MIDI notes and lays it out for one card. The key decides the
// context for spelling and is C major unless a case says otherwise.
StaffLayout layoutOf (const Chord& chord, std::vector<int> notes, const KeyInfo& key = KeyInfo ("C", "major"))
{
    return layoutStaffNotation (collectVoicedNotes (chord, notes, {}, key, true), cardNotationArea());
}

// Offsets in a StaffLayout are relative to this box, so every sample point below starts from its
// corner, adds xOffset or yOffset, and then adds staff spaces times the layout's scale.
const juce::Rectangle<float> notationArea (7.0f, 21.0f, (float) cardWidth - 14.0f, (float) cardHeight - 49.0f);

TEST (StaffNotation, TheRootSitsInTheAccentAndARestHangsInTheTextColour)
{
    const auto mode = theme::Mode::dark;
    const auto colours = notationColours (mode);

    const auto cMajor = layoutOf (Chord ("C", "maj"), { 60, 64, 67 });
    const auto image = render (cardWidth, cardHeight, mode, [&] (juce::Graphics& g) {
        paintStaffNotation (g, notationArea, cMajor, colours);
    });
    const auto s = cMajor.scale;
    for (const auto& head : cMajor.noteHeads)
    {
        // The middle of a whole notehead's right half is ink, whatever the head's hole.
        const float x = notationArea.getX() + cMajor.xOffset + (head.x + 1.35f) * s;
        const float y = notationArea.getY() + cMajor.yOffset + head.y * s;
        EXPECT_TRUE (coloursNear (image.getPixelAt ((int) x, (int) y), colours.forLayer (head.layer), 60))
            << "head at " << head.y << " layer " << head.layer;
    }
    // The loop compares each head with the colour of its own layer, which would hold for any
    // numbering. This line ties the first head to layer 0.
    ASSERT_EQ (cMajor.noteHeads.front().layer, 0);

    const auto rest = layoutStaffNotation ({}, cardNotationArea (true));
    ASSERT_TRUE (rest.hasRest);
    const auto restImage = render (cardWidth, cardHeight, mode, [&] (juce::Graphics& g) {
        paintStaffNotation (g, notationArea, rest, colours);
    });
    // Samples a point inside the rest's block, 0.56 spaces right of and 0.25 below the position
    // the layout reports.
    const float rx = notationArea.getX() + rest.xOffset + (rest.restX + 0.56f) * rest.scale;
    const float ry = notationArea.getY() + rest.yOffset + (rest.restY + 0.25f) * rest.scale;
    EXPECT_TRUE (coloursNear (restImage.getPixelAt ((int) rx, (int) ry), colours[4], 20));
}

TEST (StaffNotation, OnADoubleDensityDisplayStaffLinesAreSnappedHalfPixels)
{
    const auto mode = theme::Mode::light;
    const auto layout = layoutOf (Chord ("C", "maj"), { 48, 52, 55 });
    const auto image = render (cardWidth, cardHeight, mode, [&] (juce::Graphics& g) {
        paintStaffNotation (g, notationArea, layout, notationColours (mode));
    }, 2.0f);

    // A column right of every glyph crosses the five lines: each line is whole physical
    // rows of full ink, with no half-covered rows beside it.
    const int column = juce::roundToInt ((notationArea.getX() + layout.xOffset + layout.widthInSpaces * layout.scale - 2.0f) * 2.0f);
    const auto background = theme::background (mode);
    int inkedRows = 0, partialRows = 0;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        const auto pixel = image.getPixelAt (column, y);
        if (coloursNear (pixel, notationColours (mode)[0], 2))
            ++inkedRows;
        else if (! coloursNear (pixel, background, 2))
            ++partialRows;
    }
    // A line is 0.13 staff spaces thick, rounded to whole physical rows and never less than one.
    // With a scale of 6, 6 * 0.13 * 2 = 1.56 rounds to 2, so the five lines would give 10 inked
    // rows.
    const int rowsPerLine = std::max (1, juce::roundToInt (layout.scale * 0.13f * 2.0f));
    EXPECT_EQ (inkedRows, 5 * rowsPerLine);
    EXPECT_EQ (partialRows, 0);
}

TEST (StaffNotation, RendersTrebleBassGrandAndRestStavesInBothThemes)
{
    // The defaults let most cases give only a name, a chord and notes. A rest has no notes and
    // takes the other branch in both loops.
    struct StaffCase
    {
        const char* name;
        Chord chord;
        std::vector<int> notes;
        bool rest = false;
        KeyInfo key { "C", "major" };
    };
    // C##4 far below A#5 … G#6: the bass takes a bass staff of its own.
    Chord farBass ("A#", "7");
    farBass.bass = "C##";
    // The notes are MIDI numbers picked to stretch the layout: 43 to 76 spans both staves, 74
    // beside 75 puts two heads a semitone apart, and 90 to 97 lies far above the treble staff. In
    // the slash case, 62 is the C## bass and 82 to 92 the chord above it.
    const StaffCase cases[] = {
        { "C (treble)", Chord ("C", "maj"), { 60, 64, 67 } },
        { "C (bass)", Chord ("C", "maj"), { 48, 52, 55 } },
        { "Cmaj9 grand", Chord ("C", "maj7", { "9" }), { 43, 48, 59, 62, 64, 76 } },
        { "Eb/Bb", Chord ("Eb", "maj"), { 58, 63, 67, 70 } },
        { "B7#9", Chord ("B", "7", { "#9" }), { 59, 63, 69, 74, 75 } },
        { "F# high", Chord ("F#", "maj"), { 90, 94, 97 } },
        { "A#7/C##", farBass, { 62, 82, 86, 89, 92 }, false, KeyInfo ("D#", "minor") },
        { "Rest", Chord(), {}, true },
    };

    const int count = (int) std::size (cases);
    for (const auto mode : { theme::Mode::light, theme::Mode::dark })
    {
        const auto image = render (cardWidth * count, cardHeight, mode, [&] (juce::Graphics& g) {
            for (int i = 0; i < count; ++i)
            {
                const auto& item = cases[i];
                const auto layout = item.rest ? layoutStaffNotation ({}, cardNotationArea (true))
                                              : layoutOf (item.chord, item.notes, item.key);
                juce::Graphics::ScopedSaveState save (g);
                g.addTransform (juce::AffineTransform::translation ((float) (cardWidth * i), 0.0f));
                g.setColour (theme::text (mode));
                g.setFont (theme::monoFont (mode, 12.0f));
                g.drawText (item.name, 0, 4, cardWidth, 16, juce::Justification::centred);
                paintStaffNotation (g, notationArea, layout, notationColours (mode));
            }
        });
        expectPicture (image, juce::String ("staff-notation-") + (theme::isDark (mode) ? "dark" : "light") + ".png");

        // Every notehead of every staff is ink of its layer's colour, and the rest hangs in
        // the text colour, in both themes.
        const auto colours = notationColours (mode);
        for (int i = 0; i < count; ++i)
        {
            const auto& item = cases[i];
            SCOPED_TRACE (juce::String (item.name) + (theme::isDark (mode) ? " dark" : " light"));
            const auto layout = item.rest ? layoutStaffNotation ({}, cardNotationArea (true)) : layoutOf (item.chord, item.notes);
            const float left = (float) (cardWidth * i) + notationArea.getX() + layout.xOffset;
            const float top = notationArea.getY() + layout.yOffset;

            if (item.rest)
            {
                ASSERT_TRUE (layout.hasRest);
                const float rx = left + (layout.restX + 0.56f) * layout.scale;
                const float ry = top + (layout.restY + 0.25f) * layout.scale;
                EXPECT_TRUE (coloursNear (image.getPixelAt ((int) rx, (int) ry), colours[4], 20));
                continue;
            }

            // One head per note: none dropped, merged or doubled. It also keeps the loop below
            // from passing on an empty list.
            ASSERT_EQ (layout.noteHeads.size(), item.notes.size());
            for (const auto& head : layout.noteHeads)
            {
                const float x = left + (head.x + 1.35f) * layout.scale;
                const float y = top + head.y * layout.scale;
                EXPECT_TRUE (coloursNear (image.getPixelAt ((int) x, (int) y), colours.forLayer (head.layer), 60))
                    << "head at " << head.y << " layer " << head.layer;
            }
        }
    }
}

} // namespace
