#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The arithmetic of the chord picker's keyboard strip: which window of keys a width
// shows, where each key lies, which key a point hits, and where the edge arrows lead.
// Coordinates are the keyboard's own logical pixels. Pure functions, any thread.
namespace ostinel::ChordKeyboardLayout
{

// One marked key: its MIDI note, its role (0 root, 1 chord tone, 2 extension,
// 3 other) and the short label drawn on it ("R", "3", "♭9").
struct KeyMarker
{
    int note = 0;
    int kind = 3;
    juce::String label;

    bool operator== (const KeyMarker& other) const noexcept
    {
        return note == other.note && kind == other.kind && label == other.label;
    }
    bool operator!= (const KeyMarker& other) const noexcept { return ! (*this == other); }
};

constexpr int startFirstNote = 48;    // C2 as the keys name it
constexpr int startLastNote = 96;
constexpr int lowestNote = 24;
constexpr int highestNote = 108;
constexpr float keysHeight = 46.0f;
constexpr float blackKeyHeight = 32.0f;
constexpr float arrowZoneTop = 28.0f;
constexpr float arrowZoneSize = 18.0f;

bool isBlackKey (int note) noexcept;
// The next white key from note in the direction of step (+1 or -1).
int nextWhiteKey (int note, int step) noexcept;
int whiteKeyCount (int firstNote, int lastNote) noexcept;

// The visible window: both ends are white keys.
struct KeyRange
{
    int firstNote = startFirstNote;
    int lastNote = startLastNote;
    int appliedOffset = 0;    // white keys moved from the start window, as far as the limits let it
};

// The window of a keyboard width wide scrolled by wantedOffset white keys: 29 white
// keys from 48 to 96, one more white key per 32.83 px beyond that (alternately below
// and above, at most 21 more), shifted within the notes 24 to 108.
KeyRange computeRange (int width, int wantedOffset);

// (width - 1) / the number of white keys shown; a count below 2 counts as 1.
float whiteKeyWidth (int width, int whiteKeys) noexcept;

struct KeyBox
{
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    // Left and top edges inside, right and bottom edges outside.
    bool contains (float px, float py) const noexcept
    {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
};

// A white key is one white-key width wide (plus the shared edge pixel) and the full
// height; a black key is 0.6 of it wide and 32 high, centred on the boundary before
// the next white key.
KeyBox keyBounds (int note, int firstNote, float keyWidth) noexcept;

// The note under a point, black keys first, else -1 (also above or below the keys).
int hitTestKey (float x, float y, int firstNote, int lastNote, float keyWidth) noexcept;

// 0 root → 3, 1 chord tone → 2, 2 extension → 1, anything else → 0.
int kindImportance (int kind) noexcept;

// The first marker of a note (the one that counts), or null.
const KeyMarker* markerFor (const std::vector<KeyMarker>& markers, int note) noexcept;

// The kind of the most important marker beyond each edge (first in list order on a
// tie); -1 where no marker lies beyond it and no arrow is drawn.
struct EdgeArrows
{
    int leftKind = -1;
    int rightKind = -1;
};

EdgeArrows edgeArrowKinds (const std::vector<KeyMarker>& markers, int firstNote, int lastNote);

// The signed number of white keys the window moves so that the farthest marker beyond
// that edge just comes inside; 0 when none lies beyond it.
int stepsToMarkers (const std::vector<KeyMarker>& markers, int firstNote, int lastNote, bool rightSide);

// Whether a point lies in the arrow zone of one edge of a keyboard width wide.
bool isInArrowZone (float x, float y, int width, bool rightSide) noexcept;

// "C2" for 48 and "C3" for 60: the letter of the pitch class from C D E F G A B (white
// keys only) and note / 12 - 2.
juce::String whiteKeyName (int note);

} // namespace ostinel::ChordKeyboardLayout
