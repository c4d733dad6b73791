#pragma once

// Pictures of the views, compared with the references committed in tests/pictures/.
// A render here is the same byte for byte from run to run (the fonts are embedded, the
// pointer lies off every window), so the default tolerance is tight: a view that draws
// one pixel otherwise fails. After a change of what a view looks like, look at the new
// pictures and make them the references with scripts/accept-pictures.sh.

#include <juce_graphics/juce_graphics.h>

namespace ostinel::testing
{

// How far a picture may stray from its reference: a pixel differs when one of its
// channels (alpha too) moves by more than channel; at most share of the pixels may
// differ.
struct PictureTolerance
{
    int channel = 2;
    double share = 0.0;
};

// Writes image to the tests' output folder (build tree) to look at and compares it with
// the reference of that file name; a picture without a reference fails. When
// OSTINEL_ACCEPT_PICTURES is 1, it becomes the reference instead. Where they differ, the
// output folder gets <name>-differences.png: the differing pixels in red over the
// reference.
void expectPicture (const juce::Image& image, const juce::String& fileName, PictureTolerance tolerance = {});

} // namespace ostinel::testing
