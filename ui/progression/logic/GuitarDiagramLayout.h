#pragma once

#include "GuitarShapes.h"

#include <vector>

namespace ostinel
{

// The arithmetic of a card's guitar diagram, in the card's pixels, so that the
// painter only paints and the card can hit-test the position dots without a window.

struct GuitarDiagramMetrics
{
    float stringSpacing = 17.0f;
    float fretSpacing = 15.0f;      // height of one fret cell when four frets are shown
    float gridTop = 38.0f;          // y of the top fret line (the nut)
    float labelShift = 10.0f;       // the grid moves right by this when a base-fret label is shown
    float dotRadius = 6.5f;         // also half the barre's height
    float dotLabelSize = 8.0f;      // points
    float baseFretLabelSize = 9.5f; // points
    float openMarkRadius = 2.6f;    // also half the size of the muted cross
    float openMarkLift = 6.0f;      // open and muted marks sit this far above gridTop
    float openLabelSize = 10.0f;    // points
    float dotsRowY = 106.0f;        // reference y of the position dots and their arrows
    float arrowSize = 16.0f;
    float arrowGap = 5.0f;
};

// The frets a diagram shows: from the nut while the shape stays below fret 5,
// else from its lowest fretted fret; at least four frets, in a grid always four
// cells high.
struct GuitarFretWindow
{
    int baseFret = 1;
    float shift = 0.0f;      // the grid's move to the right, room for the base-fret label
    int fretsShown = 4;
    float cellHeight = 15.0f;

    bool showsNut() const noexcept { return baseFret == 1; }
};

GuitarFretWindow guitarFretWindow (const GuitarShape& shape, const GuitarDiagramMetrics& metrics = {});

struct ShapeDotBounds
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// One small square per candidate and a short dash for the chosen one, centred on
// the card; empty for fewer than two candidates.
std::vector<ShapeDotBounds> layoutShapeDots (float cardWidth, int candidateCount, int chosenIndex);

} // namespace ostinel
