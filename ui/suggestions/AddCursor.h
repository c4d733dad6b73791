#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The mouse pointer over the part of a row where a click adds its chord to the
// progression: an arrow with a small plus sign. One cursor is shared by every row that
// exists at the same time; it is drawn again when the first row of the next build asks
// after the last holder of the previous one has gone.
namespace ostinel
{

struct AddCursor
{
    AddCursor();

    juce::MouseCursor cursor;
};

// The shared cursor, made on first use and while no row holds one. Any thread may ask: a
// spin lock guards the cache, which keeps only a weak reference.
std::shared_ptr<AddCursor> getSharedAddCursor();

// The cursor's picture: 44 x 44 pixels drawn on a 22 x 22 grid at scale 2; a white arrow
// outlined in black with its tip at (1, 1), and a black-outlined white plus centred at
// (16.5, 15.5).
juce::Image drawAddCursorImage();

// The cursor made from that picture at scale 2, its hot spot on the arrow's tip.
juce::MouseCursor createAddCursorImage();

} // namespace ostinel
