/*
 * Checks which note image a length in beats gets: a dotted image needs its own length, while a
 * plain one also takes the lengths above it up to the next image.
 */
#include "ui/look/logic/NoteValueImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using namespace ostinel;

TEST (NoteValueImages, EachValueShowsItsNote)
{
    struct Case { float beats; NoteValueImage expected; };
    // 1.75 is no dotted value, so it falls back to the quarter. NaN compares false with every
    // number and has to end at the eighth.
    const Case cases[] = {
        { 8.0f,  NoteValueImage::whole },
        { 6.0f,  NoteValueImage::whole },
        { 4.0f,  NoteValueImage::whole },
        { 3.0f,  NoteValueImage::dottedHalf },
        { std::nextafter (3.0f, 4.0f), NoteValueImage::dottedHalf },   // one step off is still 3
        { 3.01f, NoteValueImage::half },
        { 2.5f,  NoteValueImage::half },
        { 2.0f,  NoteValueImage::half },
        { 1.5f,  NoteValueImage::dottedQuarter },
        { 1.75f, NoteValueImage::quarter },
        { 1.0f,  NoteValueImage::quarter },
        { 0.75f, NoteValueImage::eighth },
        { 0.0f,  NoteValueImage::eighth },
        { std::numeric_limits<float>::quiet_NaN(), NoteValueImage::eighth },
    };

    for (const auto& c : cases)
        EXPECT_EQ (noteValueImageFor (c.beats), c.expected) << c.beats;
}

} // namespace
