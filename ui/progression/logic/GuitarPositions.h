#pragma once

#include "GuitarShapes.h"

#include <vector>

namespace ostinel
{

// Choosing one shape per chord for the whole progression: cheap shapes, little
// hand movement between neighbours, a repeated chord on one shape where that
// costs little, and the shapes the user picked kept. Pure functions; candidate
// lists are in progression order and may be empty. A pick or an assignment entry
// is valid when it indexes its chord's list; anything else (the strip uses -1)
// means none.

// Where the hand sits, in frets: 1.5 for an open-position shape.
float shapeHandCentre (const GuitarShape& shape);

// The cost of moving the hand between two shapes; weighted moves (next to a
// picked chord) cost more per fret.
float shapeTransitionCost (const GuitarShape& from, const GuitarShape& to, bool weighted);

// Base costs of the chosen shapes plus the moves between consecutive shaped
// chords (chords without a shape are passed over).
float shapeSequenceCost (const std::vector<std::vector<GuitarShape>>& candidates,
                         const std::vector<int>& assignment,
                         const std::vector<int>& picks);

// Puts a shape the user stored on a chord among the chord's candidates: the
// candidate with the same frets, else the stored shape inserted after every
// candidate at its hand position or lower. Returns its index, the chord's pick.
int placeStoredShape (std::vector<GuitarShape>& candidates, const GuitarShape& stored);

// The index of the chosen candidate per chord, -1 for a chord without candidates.
// A chord with a valid pick gets its pick.
std::vector<int> fitGuitarPositions (const std::vector<std::vector<GuitarShape>>& candidates,
                                     const std::vector<int>& picks);

} // namespace ostinel
