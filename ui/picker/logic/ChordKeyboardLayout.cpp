/*
 * Works out the keyboard strip's geometry in stateless functions. A width and a wanted scroll
 * become a window of notes, the window's white keys give the key width, and from these come the
 * box of a key and the note under a point. Drawing and hit testing agree as long as both are given
 * the same first note and key width. The marker functions compare marked notes with the window's
 * ends to choose the edge arrows and the distance they scroll.
 */
#include "ChordKeyboardLayout.h"

#include "core/theory/Notes.h"

#include <cmath>

namespace ostinel::ChordKeyboardLayout
{

namespace
{
    // One more white key per this many pixels beyond the start window's 29.
    constexpr double pixelsPerWhiteKey = 32.827587;
    constexpr int startWhiteKeys = 29;
    constexpr int maxExtraWhiteKeys = 21;
}

bool isBlackKey (int note) noexcept
{
    switch (MusicTheory::wrapPitchClass (note))
    {
        case 1: case 3: case 6: case 8: case 10: return true;
        default: return false;
    }
}

int nextWhiteKey (int note, int step) noexcept
{
    // A step of +1 or -1 skips at most one black key, since no two are neighbours: 48 + 1 = 49 is
    // black, so the result is 50. A step of 0 from a black key would loop forever.
    note += step;
    while (isBlackKey (note))
        note += step;
    return note;
}

int whiteKeyCount (int firstNote, int lastNote) noexcept
{
    int count = 0;
    for (int n = firstNote; n <= lastNote; ++n)
        if (! isBlackKey (n))
            ++count;
    return count;
}

KeyRange computeRange (int width, int wantedOffset)
{
    KeyRange range;

    // Negative for a strip narrower than the start window, so the loop adds nothing and the 29
    // keys just get narrower. At width 1100, 1099 / 32.83 gives 33, so 4 keys are added and the
    // window becomes 45 to 100.
    const int extra = std::min (maxExtraWhiteKeys,
                                (int) std::floor ((double) std::max (width - 1, 0) / pixelsPerWhiteKey) - startWhiteKeys);
    for (int i = 0; i < extra; ++i)
    {
        if (i % 2 == 0)
            range.firstNote = nextWhiteKey (range.firstNote, -1);
        else
            range.lastNote = nextWhiteKey (range.lastNote, 1);
    }

    // Both ends move together, one white key at a time, so the number of white keys stays the
    // same. From 48 to 96 a wanted offset of 10 stops after 7, at 60 to 108.
    int steps = 0;
    while (steps < wantedOffset)
    {
        const int next = nextWhiteKey (range.lastNote, 1);
        if (next > highestNote)
            break;
        range.firstNote = nextWhiteKey (range.firstNote, 1);
        range.lastNote = next;
        ++steps;
    }
    while (steps > wantedOffset)
    {
        const int next = nextWhiteKey (range.firstNote, -1);
        if (next < lowestNote)
            break;
        range.firstNote = next;
        range.lastNote = nextWhiteKey (range.lastNote, -1);
        --steps;
    }

    range.appliedOffset = steps;
    return range;
}

float whiteKeyWidth (int width, int whiteKeys) noexcept
{
    return (float) (width - 1) / (float) (whiteKeys < 2 ? 1 : whiteKeys);
}

KeyBox keyBounds (int note, int firstNote, float keyWidth) noexcept
{
    int whiteKeysBefore = 0;
    for (int n = firstNote; n < note; ++n)
        if (! isBlackKey (n))
            ++whiteKeysBefore;

    // For a black key this is the boundary it straddles: note 49 in a window from 48 has one white
    // key before it.
    const float x = (float) whiteKeysBefore * keyWidth;
    if (isBlackKey (note))
        return { x + 0.5f - 0.3f * keyWidth, 0.0f, 0.6f * keyWidth, blackKeyHeight };
    return { x, 0.0f, keyWidth + 1.0f, keysHeight };
}

int hitTestKey (float x, float y, int firstNote, int lastNote, float keyWidth) noexcept
{
    if (y < 0.0f || y > keysHeight)
        return -1;

    // Black keys lie over the white boxes, so they must be tried first.
    for (int n = firstNote; n <= lastNote; ++n)
        if (isBlackKey (n) && keyBounds (n, firstNote, keyWidth).contains (x, y))
            return n;

    for (int n = firstNote; n <= lastNote; ++n)
        if (! isBlackKey (n) && keyBounds (n, firstNote, keyWidth).contains (x, y))
            return n;

    return -1;
}

int kindImportance (int kind) noexcept
{
    switch (kind)
    {
        case 0: return 3;
        case 1: return 2;
        case 2: return 1;
        default: return 0;
    }
}

const KeyMarker* markerFor (const std::vector<KeyMarker>& markers, int note) noexcept
{
    for (const auto& marker : markers)
        if (marker.note == note)
            return &marker;
    return nullptr;
}

EdgeArrows edgeArrowKinds (const std::vector<KeyMarker>& markers, int firstNote, int lastNote)
{
    EdgeArrows arrows;
    const auto consider = [] (int& arrowKind, int kind)
    {
        // The test for -1 lets in a first marker of kind 3, whose importance of 0 would not beat
        // an empty arrow.
        if (arrowKind < 0 || kindImportance (kind) > kindImportance (arrowKind))
            arrowKind = kind;
    };

    for (const auto& marker : markers)
    {
        if (marker.note < firstNote)
            consider (arrows.leftKind, marker.kind);
        else if (marker.note > lastNote)
            consider (arrows.rightKind, marker.kind);
    }
    return arrows;
}

int stepsToMarkers (const std::vector<KeyMarker>& markers, int firstNote, int lastNote, bool rightSide)
{
    int edge = rightSide ? lastNote : firstNote;
    int target = edge;
    for (const auto& marker : markers)
        target = rightSide ? std::max (target, marker.note) : std::min (target, marker.note);

    int steps = 0;
    while (rightSide ? edge < target : edge > target)
    {
        // A black target is passed, not met: from 96, a marker on 97 takes one step to 98.
        edge = nextWhiteKey (edge, rightSide ? 1 : -1);
        ++steps;
    }
    return rightSide ? steps : -steps;
}

bool isInArrowZone (float x, float y, int width, bool rightSide) noexcept
{
    const float left = rightSide ? (float) width - arrowZoneSize : 0.0f;
    return x >= left && x < left + arrowZoneSize && y >= arrowZoneTop && y < keysHeight;
}

juce::String whiteKeyName (int note)
{
    static const char* const letters[12] = { "C", "", "D", "", "E", "F", "", "G", "", "A", "", "B" };
    return juce::String (letters[MusicTheory::wrapPitchClass (note)]) + juce::String (note / 12 - 2);
}

} // namespace ostinel::ChordKeyboardLayout
