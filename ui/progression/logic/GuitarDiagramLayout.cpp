/*
 * Works out which frets a guitar diagram shows and where the row of position dots lies, as plain
 * arithmetic without state.
 */
#include "GuitarDiagramLayout.h"

#include <algorithm>
#include <cmath>

namespace ostinel
{

namespace
{
    constexpr int fretsFromTheNut = 4; // a shape whose highest fret is below 5 starts at the nut
    constexpr float dotSize = 4.0f;
    constexpr float chosenDotWidth = 9.0f;
    constexpr float dotGap = 4.0f;
}

GuitarFretWindow guitarFretWindow (const GuitarShape& shape, const GuitarDiagramMetrics& metrics)
{
    GuitarFretWindow window;
    // Negative entries count as 0, so a shape without fretted strings starts at the nut.
    const int highest = std::max (0, *std::max_element (shape.frets.begin(), shape.frets.end()));

    if (highest > fretsFromTheNut)
    {
        int lowest = highest;
        for (const int fret : shape.frets)
            if (fret > 0)
                lowest = std::min (lowest, fret);

        window.baseFret = lowest;
        window.shift = lowest == 1 ? 0.0f : metrics.labelShift;
    }

    // With the default metrics, frets 3 to 8 give six cells of 4 * 15 / 6 = 10 pixels; frets 5 to
    // 7 need only three cells but get four.
    window.fretsShown = std::max (4, highest - window.baseFret + 1);
    window.cellHeight = 4.0f * metrics.fretSpacing / (float) window.fretsShown;
    return window;
}

std::vector<ShapeDotBounds> layoutShapeDots (float cardWidth, int candidateCount, int chosenIndex)
{
    std::vector<ShapeDotBounds> dots;
    if (candidateCount < 2)
        return dots;

    const GuitarDiagramMetrics metrics;
    // Three candidates take 2 * 8 + 9 = 25 pixels. The sum counts one wide dot, so the row is
    // centred only when chosenIndex names a candidate.
    const float rowWidth = (float) (candidateCount - 1) * (dotSize + dotGap) + chosenDotWidth;
    float x = std::round ((cardWidth - rowWidth) / 2.0f);
    const float y = metrics.dotsRowY - 2.0f;

    dots.reserve ((size_t) candidateCount);
    for (int k = 0; k < candidateCount; ++k)
    {
        const float width = k == chosenIndex ? chosenDotWidth : dotSize;
        dots.push_back ({ x, y, width, dotSize });
        x += width + dotGap;
    }
    return dots;
}

} // namespace ostinel
