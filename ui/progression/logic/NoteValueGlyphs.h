#pragma once

#include "ui/look/logic/NoteValueImages.h"

namespace ostinel
{

// The note the progression view shows for a chord's length: the dialogs' notes
// (noteValueImageFor) and, for the two lengths only chords have, the double whole note
// (8 beats) and the dotted whole (6). Any thread.
NoteValueImage noteValueGlyphFor (float beats) noexcept;

} // namespace ostinel
