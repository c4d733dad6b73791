/*
 * Tests the two chord-only lengths first, with a tolerant float comparison, and leaves other
 * lengths to noteValueImageFor.
 */
#include "NoteValueGlyphs.h"

#include <juce_core/juce_core.h>

namespace ostinel
{

NoteValueImage noteValueGlyphFor (float beats) noexcept
{
    if (juce::approximatelyEqual (beats, 8.0f))
        return NoteValueImage::doubleWhole;
    if (juce::approximatelyEqual (beats, 6.0f))
        return NoteValueImage::dottedWhole;
    return noteValueImageFor (beats);
}

} // namespace ostinel
