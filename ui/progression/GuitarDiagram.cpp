/*
 * Draws a guitar chord shape as a fretboard grid, with a row of position dots and a line of
 * omitted tones beneath it. The main painter asks the layout code for the fret window first, then
 * places everything from the same left edge, top and cell height, so grid, barre and dots stay
 * aligned. It paints back to front: lines, nut or fret label, marks above the grid, barre, then
 * finger dots with their text. Nothing is kept between calls; shape, tuning, colours and metrics
 * all come from the caller or the theme.
 */
#include "GuitarDiagram.h"

#include <algorithm>
#include <cmath>

namespace ostinel
{

namespace
{
    constexpr int stringCount = guitarStringCount;

    // A label at its size, smaller when it is wider than the room it has, never below the floor.
    juce::Font fittedLabelFont (theme::Mode mode, float size, float room, float floorSize, const juce::String& text)
    {
        // Measures at full size first, then scales by room over width: size 9 with text 20 wide in
        // a room of 15 gives 6.75. At the floor size the text may still be wider than the room.
        auto font = theme::monoFont (mode, size, juce::Font::bold);
        const float width = font.getStringWidthFloat (text);
        if (width > room)
            font = theme::monoFont (mode, std::max (floorSize, room * size / width), juce::Font::bold);
        return font;
    }

    int pitchClassOf (int midiNote) noexcept
    {
        // The second modulo keeps the result in 0 to 11 for negative input too, as C++ gives -1 %
        // 12 as -1, which becomes 11 here.
        return ((midiNote % 12) + 12) % 12;
    }
}

GuitarDiagramColours guitarDiagramColours (theme::Mode mode)
{
    const bool dark = theme::isDark (mode);
    // The position in this list is the meaning: the painter picks colours by number, so reordering
    // entries recolours the diagram without a compile error.
    return { {
        theme::borderStrong (mode),
        theme::text (mode),
        theme::text (mode),
        theme::surface (mode),
        theme::accent (mode),
        theme::onAccent (mode),
        dark ? theme::text (mode) : theme::textMuted (mode),
        dark ? theme::text (mode) : theme::textSecondary (mode),
        theme::text (mode).withMultipliedAlpha (0.22f),
    } };
}

void drawGuitarDiagram (juce::Graphics& g, float cardWidth, const GuitarShape& shape, int rootPitchClass,
                        const GuitarDiagramMetrics& metrics, const GuitarDiagramColours& colours,
                        const GuitarTuning& openStringNotes, const GuitarToneLabel& toneLabel,
                        theme::Mode fontsMode)
{
    const auto window = guitarFretWindow (shape, metrics);
    const float spacing = metrics.stringSpacing;
    const float gridWidth = spacing * (float) (stringCount - 1);
    // Rounded after the shift is added, so the first string's centre falls on a whole coordinate.
    const float left = std::round ((cardWidth - gridWidth) / 2.0f + window.shift);
    const float top = metrics.gridTop;
    const float cell = window.cellHeight;
    const float gridHeight = cell * (float) window.fretsShown;

    g.setColour (colours[0]);
    for (int i = 0; i < stringCount; ++i)
        g.fillRect (left + spacing * (float) i - 0.5f, top, 1.0f, gridHeight);
    // One line more than there are frets shown, because each row needs a line above and below it.
    for (int j = 0; j <= window.fretsShown; ++j)
        g.fillRect (left - 0.5f, top + (float) j * cell - 0.5f, gridWidth + 1.0f, 1.0f);

    if (window.showsNut())
    {
        g.setColour (colours[1]);
        g.fillRoundedRectangle (left - 1.0f, top - 1.5f, gridWidth + 2.0f, 2.0f, 1.0f);
    }
    else
    {
        g.setColour (colours[7]);
        g.setFont (theme::monoFont (fontsMode, metrics.baseFretLabelSize));
        // The box ends 8.5 left of the first string and is centred on the first row, the row that
        // the base fret occupies.
        g.drawText (juce::String (window.baseFret) + "fr",
                    juce::Rectangle<float> (left - 6.5f - 2.0f - 30.0f, top + cell / 2.0f - 6.0f, 30.0f, 12.0f),
                    juce::Justification::centredRight, true);
    }

    // Open and muted strings above the grid.
    const float markY = top - metrics.openMarkLift;
    const float r = metrics.openMarkRadius;
    for (int i = 0; i < stringCount; ++i)
    {
        const float x = left + spacing * (float) i;
        const int fret = shape.frets[(size_t) i];

        // A negative fret means a muted string and zero an open one; fretted strings get nothing
        // here and are drawn in the last loop.
        if (fret < 0)
        {
            juce::Path cross;
            cross.startNewSubPath (x - r, markY - r);
            cross.lineTo (x + r, markY + r);
            cross.startNewSubPath (x - r, markY + r);
            cross.lineTo (x + r, markY - r);
            g.setColour (colours[6]);
            g.strokePath (cross, juce::PathStrokeType (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
        else if (fret == 0 && toneLabel == nullptr)
        {
            g.setColour (colours[6]);
            g.drawEllipse (x - r, markY - r, 2.0f * r, 2.0f * r, 1.0f);
        }
        else if (fret == 0)
        {
            // With tone labels on, an open string shows its tone instead of a circle, and the root
            // takes the root colour as it does on the dots.
            const int pc = pitchClassOf (openStringNotes[(size_t) i]);
            const auto label = toneLabel (pc);
            g.setColour (pc == rootPitchClass ? colours[4] : colours[6]);
            g.setFont (fittedLabelFont (fontsMode, metrics.openLabelSize, 15.0f, 6.0f, label));
            g.drawText (label, juce::Rectangle<float> (x - spacing / 2.0f, top - 13.0f, spacing, 14.0f),
                        juce::Justification::centred, false);
        }
    }

    const float dotRadius = metrics.dotRadius;
    if (shape.hasBarre)
    {
        const float x0 = left + spacing * (float) shape.barreFirstString - dotRadius;
        const float x1 = left + spacing * (float) shape.barreLastString + dotRadius;
        // The half cell centres the bar between two fret lines: with base fret 3, a barre at fret
        // 5 is centred 2.5 cells below the top. The finger dots use the same formula, so they sit
        // on the bar.
        const float y = top + ((float) (shape.barreFret - window.baseFret) + 0.5f) * cell - dotRadius;
        g.setColour (colours[8]);
        g.fillRoundedRectangle (x0, y, x1 - x0, 2.0f * dotRadius, dotRadius);
    }

    for (int i = 0; i < stringCount; ++i)
    {
        const int fret = shape.frets[(size_t) i];
        if (fret <= 0)
            continue;

        // Fret numbers count from the nut, not from the window, so adding one to the open note
        // gives the sounding note: 40 at fret 3 is 43, pitch class 7.
        const int pc = pitchClassOf (openStringNotes[(size_t) i] + fret);
        const bool isRoot = pc == rootPitchClass;
        const float cx = left + spacing * (float) i;
        const float cy = top + ((float) (fret - window.baseFret) + 0.5f) * cell;

        g.setColour (isRoot ? colours[4] : colours[2]);
        g.fillEllipse (cx - dotRadius, cy - dotRadius, 2.0f * dotRadius, 2.0f * dotRadius);

        const int finger = shape.fingers[(size_t) i];
        // Tone labels take precedence over finger numbers; a finger below 1 leaves the dot blank.
        const auto label = toneLabel != nullptr ? toneLabel (pc) : finger >= 1 ? juce::String (finger) : juce::String();
        if (label.isEmpty())
            continue;

        g.setColour (isRoot ? colours[5] : colours[3]);
        g.setFont (fittedLabelFont (fontsMode, metrics.dotLabelSize, 12.0f, 5.0f, label));
        g.drawText (label, juce::Rectangle<float> (cx - spacing / 2.0f, cy - 6.0f, spacing, 13.0f),
                    juce::Justification::centred, false);
    }
}

void paintShapeDots (juce::Graphics& g, float cardWidth, int candidateCount, int chosenIndex, bool userPicked,
                     theme::Mode mode)
{
    const auto dots = layoutShapeDots (cardWidth, candidateCount, chosenIndex);
    for (size_t k = 0; k < dots.size(); ++k)
    {
        // An index outside the row, such as -1, matches no dot, so all are drawn as not chosen.
        const bool chosen = (int) k == chosenIndex;
        g.setColour (chosen ? (userPicked ? theme::accent (mode) : theme::textSecondary (mode)) : theme::borderStrong (mode));
        g.fillRoundedRectangle (dots[k].x, dots[k].y, dots[k].width, dots[k].height, 2.0f);
    }
}

void paintOmittedTones (juce::Graphics& g, float cardWidth, const GuitarShape& shape, theme::Mode mode)
{
    if (shape.omittedTones.isEmpty())
        return;

    // Default metrics, not those passed to the diagram, set the height of this line.
    const GuitarDiagramMetrics metrics;
    g.setColour (theme::textMuted (mode));
    g.setFont (theme::monoFont (mode, 7.5f));
    g.drawText ("no " + shape.omittedTones.joinIntoString (","),
                juce::Rectangle<float> (0.0f, metrics.dotsRowY - 6.0f, cardWidth - 8.0f, 12.0f),
                juce::Justification::centredRight, true);
}

} // namespace ostinel
