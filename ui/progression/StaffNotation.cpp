/*
 * Paints a finished StaffLayout without deciding any positions of its own beyond the staff lines,
 * clef lines and brace. Layout coordinates are in staff spaces, with y = 0 on the top line and
 * growing downwards; the layout's scale and offsets turn them into pixels. Lines are filled
 * rectangles and symbols are glyphs of the music font, whose typeface and em ratio are loaded on
 * first use and shared from then on. Notes come after the staff and ledger lines, so they lie on
 * top.
 */
#include "StaffNotation.h"

#include "ProgressionPalette.h"
#include "ui/look/EmbeddedResources.h"
#include "ui/look/logic/FontCharacterMap.h"

#include <cmath>

namespace ostinel
{

namespace
{
    struct MusicFace
    {
        juce::Typeface::Ptr typeface;
        float emPerHeight = 1.0f;   // the em as a fraction of the height JUCE sizes the font by
    };

    const MusicFace& musicFace()
    {
        static const MusicFace face = []
        {
            MusicFace made;
            const auto file = resources::findEmbeddedFile ("Bravura.otf");
            made.typeface = theme::typefaceFromFontData (file.data, file.size);
            // Unreadable or zero metrics leave the ratio at 1, so musicFont never divides by zero.
            if (const auto metrics = readFontCharacterMap (file.data, file.size); metrics && metrics->emPerNormalisedHeight() > 0.0)
                made.emPerHeight = (float) metrics->emPerNormalisedHeight();
            return made;
        }();
        return face;
    }

    constexpr float emInSpaces = 4.0f;

    constexpr juce::juce_wchar brace = 0xE000;
    constexpr juce::juce_wchar wholeNotehead = 0xE0A2;
    constexpr juce::juce_wchar wholeRest = 0xE4E3;
}

// The order here is the index paintStaffNotation uses. forLayer sends layers 0, 1 and 2 to entries
// 3, 4 and 5, and any other layer to 6.
NotationColours notationColours (theme::Mode mode)
{
    return { {
        progressionColour (ProgressionColour::staffLine, mode),
        theme::textSecondary (mode),
        theme::textSecondary (mode),
        theme::accent (mode),
        theme::text (mode),
        progressionColour (ProgressionColour::tensionNote, mode),
        theme::text (mode),
    } };
}

juce::Typeface::Ptr musicTypeface()
{
    return musicFace().typeface;
}

juce::Font musicFont (float space)
{
    const auto& face = musicFace();
    const float em = emInSpaces * space;
    if (face.typeface == nullptr)
        return juce::Font (em);

    // With a space of 8 the em is 32; a face whose em is half its height then needs a font height
    // of 64.
    return juce::Font (face.typeface).withHeight (em / face.emPerHeight);
}

void drawMusicGlyph (juce::Graphics& g, const juce::Font& font, juce::juce_wchar codePoint, float x, float y)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, juce::String::charToString (codePoint), x, y);
    glyphs.draw (g);
}

void paintStaffNotation (juce::Graphics& g, juce::Rectangle<float> area, const StaffLayout& layout,
                         const NotationColours& colours)
{
    const float s = layout.scale;
    const float X = area.getX() + layout.xOffset;
    const float Y = area.getY() + layout.yOffset;
    const float k = std::max (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    // Rounds to the physical pixel grid: at a factor of 2, 10.3 becomes 10.5.
    const auto snapped = [k] (float v) { return std::round (v * k) / k; };
    // Whole physical pixels and at least one, so thin lines never vanish: at a factor of 2, 0.65
    // becomes 0.5 and 0.1 does too.
    const auto thickness = [k] (float v) { return std::max (1.0f, std::round (v * k)) / k; };

    const float lineThickness = thickness (s * 0.13f);
    g.setColour (colours[0]);
    // A second staff starts 8 spaces below the first. Each staff is 4 spaces high, so the grand
    // staff ends at 12, the height used for its joining line and brace.
    for (int staff = 0; staff < layout.staffCount; ++staff)
        for (int line = 0; line < 5; ++line)
            g.fillRect (X, snapped ((float) (8 * staff + line) * s + Y - lineThickness / 2.0f),
                        layout.widthInSpaces * s, lineThickness);

    const auto font = musicFont (s);
    const bool hasMusicFont = musicTypeface() != nullptr;
    const float thick = thickness (s * 0.16f);

    if (layout.isGrand)
    {
        g.setColour (colours[0]);
        g.fillRect (std::round (k * (X - thick / 2.0f)) / k, Y, thick, 12.0f * s);
        // The space passed here makes the font's em 12 x s, as tall as both staves together, and
        // the glyph's origin sits on the lowest line.
        if (hasMusicFont)
            drawMusicGlyph (g, musicFont (12.0f * s / emInSpaces), brace, X - 1.25f * s, Y + 12.0f * s);
    }

    // The glyphs have private-use code points, which mean nothing in an ordinary font.
    if (! hasMusicFont)
        return;

    g.setColour (colours[1]);
    for (int staff = 0; staff < layout.staffCount; ++staff)
    {
        const bool treble = layout.staffKind == 0 || (layout.staffKind == 2 && staff == 0);
        // Lines are counted from the top, starting at 0. The bass clef of a second staff therefore
        // sits at 8 + 1 = 9 spaces.
        const float referenceLine = treble ? 3.0f : 1.0f;   // the G line, the F line
        drawMusicGlyph (g, font, clefGlyph (treble, layout.ottava[(size_t) staff]).codePoint,
                        X + layout.clefX * s, Y + ((float) (8 * staff) + referenceLine) * s);
    }

    g.setColour (colours[2]);
    for (const auto& ledger : layout.ledgerLines)
        g.fillRect (X + ledger.x0 * s, snapped (Y + ledger.y * s - thick / 2.0f), (ledger.x1 - ledger.x0) * s, thick);

    for (const auto& head : layout.noteHeads)
    {
        g.setColour (colours.forLayer (head.layer));
        drawMusicGlyph (g, font, wholeNotehead, X + head.x * s, Y + head.y * s);
    }

    for (const auto& mark : layout.accidentals)
    {
        g.setColour (colours.forLayer (mark.layer));
        drawMusicGlyph (g, font, accidentalGlyph (mark.alteration).codePoint, X + mark.x * s, Y + mark.y * s);
    }

    if (layout.hasRest)
    {
        g.setColour (colours[4]);
        drawMusicGlyph (g, font, wholeRest, X + layout.restX * s, Y + layout.restY * s);
    }
}

} // namespace ostinel
