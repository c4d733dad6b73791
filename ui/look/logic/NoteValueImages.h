#pragma once

// Which embedded note image shows a note value, and where its note head lies: the rules
// of the note-value icons of the dialogs, without the drawing. Any thread.
namespace ostinel
{

enum class NoteValueImage
{
    whole,           // 4 beats or more
    dottedHalf,      // exactly 3
    half,            // 2 to below 4, other than 3
    dottedQuarter,   // exactly 1.5
    quarter,         // 1 to below 2, other than 1.5
    eighth,          // below 1 (and anything that is not a number)
    dottedWhole,     // the progression's note values of 6 and 8 beats;
    doubleWhole      // noteValueImageFor never picks them
};

// The whole note and the two longer ones are placed by their centre, the others by
// their note head.
bool isWholeNoteFamily (NoteValueImage image) noexcept;

NoteValueImage noteValueImageFor (float beats) noexcept;

// The embedded SVG file of an image ("note-half.svg").
const char* noteValueImageFileName (NoteValueImage image) noexcept;

// The note head's centre inside the image's drawn bounds, as fractions of their width and
// height; the whole note is placed by its centre instead (0.5, 0.5).
struct NoteHeadAnchor
{
    float x, y;
};

NoteHeadAnchor noteHeadAnchor (NoteValueImage image) noexcept;

} // namespace ostinel
