#pragma once

#include <juce_core/juce_core.h>

// The circle of twelve keys of the key-change popup and how its tonics are spelled.
// Index 0 is C at the top, then clockwise by fifths; positions 6 to 9 have two names
// (F#/Gb, Db/C#, Ab/G#, Eb/D#). Any thread.
namespace ostinel
{

inline constexpr int circleKeyCount = 12;

// The default name of an index, or its alternate name when alternate is set (empty for
// an index that has none).
juce::String circleKeyName (int index, bool alternate);
bool circleKeyHasAlternateName (int index) noexcept;

// A tonic, or a key's name that starts with its tonic ("Bb major"), as the popup writes it:
// the tonic with ♯ and ♭ ("B♭ major"), as every chord name is shown. The names the popup
// hands on keep their ASCII spelling.
juce::String withSignedTonic (const juce::String& tonicOrKeyName);

// The pitch class of an index's default name.
int circleKeyPitchClass (int index);

// The index whose pitch class this is (0 for none).
int circleIndexOfPitchClass (int pitchClass);

struct CircleSpelling
{
    int index = 0;
    bool alternate = false;

    bool operator== (const CircleSpelling& other) const noexcept { return index == other.index && alternate == other.alternate; }
};

// Where a tonic sits on the circle: the index whose default name it is, else the one
// whose alternate name it is, else the first with its pitch class (a tonic such as "A#"
// is spelled "Bb"), else C.
CircleSpelling circleSpellingOfTonic (const juce::String& tonic);

// A key whose signature would need more than seven sharps or flats (G# major, D# major,
// Db minor, Gb minor): the circle never spells a tonic that way. Major and minor keys
// count their own signature, church modes that of their parent major scale, the other
// scales that of the major or minor key their third gives.
bool isTheoreticalKey (const juce::String& tonic, const juce::String& scaleId);

// Whether index is spelled with its alternate name in a scale: the name a musician
// would use (fewer accidentals, MusicTheory::getUsualTonicName) for the major-minor
// scales and the church modes, so C# minor rather than Db minor; the default names for
// the other scales.
bool prefersAlternateName (int index, const juce::String& scaleId);

// The spelling to show: the given one, or the index's other name when the given one
// would be a theoretical key in the scale and the other would not.
bool usualAlternateFlag (int index, bool alternate, const juce::String& scaleId);

// The tonic as shown in the popup's centre and handed to its opener. Whole-tone scales
// take flat names on odd pitch classes and sharp names on even ones (so each of the two
// collections reads in one kind of accidental); the octatonic scales the name their
// collection's spelling gives; every other scale the circle's name.
juce::String displayTonicName (int index, bool alternate, const juce::String& scaleId);

// Key i is a circle of 50 px around (170 + 120 cos a, 209 + 120 sin a), a = 30 i - 90
// degrees. The first key whose centre lies within 25 px of (x, y), or -1.
struct CircleKeyCentre
{
    double x = 0.0, y = 0.0;
};

CircleKeyCentre circleKeyCentre (int index);
int circleKeyAt (int x, int y);

} // namespace ostinel
