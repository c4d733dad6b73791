/*
 * Turns a length in beats into a note image, and an image into its file name and anchor. Both
 * lookups read one constexpr table, using the enum's integer value as the index, so the rows and
 * the enumerators must keep the same order and an added image needs its row at the matching place.
 * The functions hold no state.
 */
#include "NoteValueImages.h"

#include <juce_core/juce_core.h>

namespace ostinel
{

NoteValueImage noteValueImageFor (float beats) noexcept
{
    // The order of the tests matters: 3 and 1.5 lie inside the ranges of the half and the quarter,
    // so each dotted value is tested before the range that would swallow it. For example 3.0 stops
    // at dottedHalf, while 2.5 falls through to half.
    if (beats >= 4.0f)                             return NoteValueImage::whole;
    if (juce::approximatelyEqual (beats, 3.0f))    return NoteValueImage::dottedHalf;
    if (beats >= 2.0f)                             return NoteValueImage::half;
    if (juce::approximatelyEqual (beats, 1.5f))    return NoteValueImage::dottedQuarter;
    if (beats >= 1.0f)                             return NoteValueImage::quarter;
    return NoteValueImage::eighth;
}

namespace
{
    struct ImageRow
    {
        NoteValueImage image;
        const char* fileName;
        NoteHeadAnchor anchor;
    };

    // In the order of NoteValueImage.
    constexpr ImageRow images[] = {
        { NoteValueImage::whole,         "note-whole.svg",          { 0.50f, 0.50f } },
        { NoteValueImage::dottedHalf,    "note-half-dotted.svg",    { 0.30f, 0.87f } },
        { NoteValueImage::half,          "note-half.svg",           { 0.46f, 0.87f } },
        { NoteValueImage::dottedQuarter, "note-quarter-dotted.svg", { 0.32f, 0.91f } },
        { NoteValueImage::quarter,       "note-quarter.svg",        { 0.50f, 0.91f } },
        { NoteValueImage::eighth,        "note-eighth.svg",         { 0.28f, 0.88f } },
        { NoteValueImage::dottedWhole,   "note-whole-dotted.svg",   { 0.50f, 0.50f } },
        { NoteValueImage::doubleWhole,   "note-double-whole.svg",   { 0.50f, 0.50f } },
    };
}

bool isWholeNoteFamily (NoteValueImage image) noexcept
{
    return image == NoteValueImage::whole || image == NoteValueImage::dottedWhole || image == NoteValueImage::doubleWhole;
}

const char* noteValueImageFileName (NoteValueImage image) noexcept
{
    return images[(size_t) image].fileName;
}

NoteHeadAnchor noteHeadAnchor (NoteValueImage image) noexcept
{
    return images[(size_t) image].anchor;
}

} // namespace ostinel
