/*
 * Turns positions on the circle of keys into spelled tonics and back, and chooses between the two
 * names a position may have. Pitch classes are derived from the default names, so lookups by name
 * and by pitch class agree. A tonic text becomes an index with a name flag, the scale may swap
 * that flag to avoid an extreme key signature, and the pair then becomes the text to show. The
 * geometry at the end uses the same indices. Nothing here keeps state.
 */
#include "KeyCircle.h"

#include "core/theory/MusicTheory.h"
#include "core/theory/TheorySymbols.h"

#include <cmath>

namespace ostinel
{

namespace
{
    const char* const defaultNames[circleKeyCount]   = { "C", "G", "D", "A", "E", "B", "F#", "Db", "Ab", "Eb", "Bb", "F" };
    // Runs parallel to defaultNames. The filled entries must stay in step with the range that
    // circleKeyHasAlternateName tests.
    const char* const alternateNames[circleKeyCount] = { "",  "",  "",  "",  "",  "",  "Gb", "C#", "G#", "D#", "",   "" };

    bool isValidIndex (int index) noexcept { return index >= 0 && index < circleKeyCount; }

    // Position of a spelled note on the line of fifths, C = 0: each sharp adds seven.
    int lineOfFifths (int letter, int alteration)
    {
        constexpr int letterFifths[7] = { 0, 2, 4, -1, 1, 3, 5 }; // C D E F G A B
        // Gb is 1 - 7 = -6, the six flats of Gb major. The letter must be 0 to 6, so callers rule
        // out unparsed names first.
        return letterFifths[letter] + 7 * alteration;
    }

    // The letter steps of an interval given in semitones, as a scale degree counts them.
    constexpr int letterStepsOfSemitones[12] = { 0, 1, 1, 2, 2, 3, 3, 4, 5, 5, 6, 6 };
}

juce::String withSignedTonic (const juce::String& tonicOrKeyName)
{
    // Only the text before the first space is converted, so a "b" in the rest of the name stays a
    // letter. Without a space the whole text is the tonic.
    const auto tonic = tonicOrKeyName.upToFirstOccurrenceOf (" ", false, false);
    return TheorySymbols::chordNameWithSigns (tonic) + tonicOrKeyName.substring (tonic.length());
}

juce::String circleKeyName (int index, bool alternate)
{
    if (! isValidIndex (index))
        return {};
    return alternate ? alternateNames[index] : defaultNames[index];
}

bool circleKeyHasAlternateName (int index) noexcept
{
    return index >= 6 && index <= 9;
}

int circleKeyPitchClass (int index)
{
    return isValidIndex (index) ? MusicTheory::noteNameToPitchClass (defaultNames[index]) : 0;
}

int circleIndexOfPitchClass (int pitchClass)
{
    const int wanted = MusicTheory::wrapPitchClass (pitchClass);
    // The twelve default names cover all twelve pitch classes, so a wrapped value finds its index
    // inside the loop.
    for (int i = 0; i < circleKeyCount; ++i)
        if (circleKeyPitchClass (i) == wanted)
            return i;
    return 0;
}

CircleSpelling circleSpellingOfTonic (const juce::String& tonic)
{
    for (int i = 0; i < circleKeyCount; ++i)
        if (tonic == defaultNames[i])
            return { i, false };

    for (int i = 0; i < circleKeyCount; ++i)
        if (circleKeyHasAlternateName (i) && tonic == alternateNames[i])
            return { i, true };

    // A text that is no note name counts as C.
    if (MusicTheory::parseNoteSpelling (tonic).letter < 0)
        return { 0, false };

    return { circleIndexOfPitchClass (MusicTheory::noteNameToPitchClass (tonic)), false };
}

bool isTheoreticalKey (const juce::String& tonic, const juce::String& scaleId)
{
    const auto spelling = MusicTheory::parseNoteSpelling (tonic);
    if (spelling.letter < 0)
        return false;

    // The major scale whose signature the key uses, as an interval above the tonic.
    const auto& scale = MusicTheory::getScaleInfo (scaleId);
    const int tonicPitchClass = MusicTheory::noteNameToPitchClass (tonic);
    int semitonesToSignatureMajor = 0;
    // D dorian has C as its parent, 10 semitones above D. That is six letter steps, which leads
    // from D to C.
    if (scale.kind == 1)
        semitonesToSignatureMajor = MusicTheory::wrapPitchClass (scale.getParentMajorTonic (tonicPitchClass) - tonicPitchClass);
    else if (scale.findDegree (4) == nullptr)
        semitonesToSignatureMajor = 3; // the relative major of a minor key

    // Letter and pitch class move separately, so the signature major keeps the tonic's spelling.
    // Db minor: D moves two letters to F and pitch class 1 becomes 4, which makes Fb, at -1 - 7 =
    // -8 on the line of fifths.
    const int letter = (spelling.letter + letterStepsOfSemitones[semitonesToSignatureMajor]) % 7;
    const int pitchClass = MusicTheory::wrapPitchClass (tonicPitchClass + semitonesToSignatureMajor);
    int alteration = MusicTheory::wrapPitchClass (pitchClass - MusicTheory::letterSemitones[letter]);
    // The wrapped difference runs from 0 to 11, so one flat arrives as 11 and becomes -1 here.
    if (alteration > 6)
        alteration -= 12;

    // C# major lies at 7 and is still allowed; G# major lies at 8 and is not.
    return std::abs (lineOfFifths (letter, alteration)) > 7;
}

bool prefersAlternateName (int index, const juce::String& scaleId)
{
    if (! circleKeyHasAlternateName (index))
        return false;

    const int kind = MusicTheory::getScaleInfo (scaleId).kind;
    if (kind == 2 || kind == 3)
        return false;

    return MusicTheory::getUsualTonicName (circleKeyPitchClass (index), scaleId) == alternateNames[index];
}

bool usualAlternateFlag (int index, bool alternate, const juce::String& scaleId)
{
    if (! circleKeyHasAlternateName (index))
        return false;

    // The name changes only if that helps: G# major gives way to Ab major with its four flats. If
    // both names or neither are theoretical, the given one stays.
    if (isTheoreticalKey (circleKeyName (index, alternate), scaleId)
        && ! isTheoreticalKey (circleKeyName (index, ! alternate), scaleId))
        return ! alternate;

    return alternate;
}

juce::String displayTonicName (int index, bool alternate, const juce::String& scaleId)
{
    const int pitchClass = circleKeyPitchClass (index);

    if (scaleId == "whole_tone")
        return MusicTheory::pitchClassToNoteName (pitchClass, pitchClass % 2 == 1);

    if (scaleId == "octatonic_hw" || scaleId == "octatonic_wh")
    {
        const auto name = MusicTheory::getOctatonicNoteName (scaleId, pitchClass, pitchClass);
        if (name.isNotEmpty())
            return name;
    }

    return circleKeyName (index, alternate);
}

CircleKeyCentre circleKeyCentre (int index)
{
    // The -90 puts index 0 at the top, since y grows downwards. Index 3 has angle 0 and lies at
    // (290, 209).
    const double angle = juce::degreesToRadians (30.0 * index - 90.0);
    return { 170.0 + 120.0 * std::cos (angle), 209.0 + 120.0 * std::sin (angle) };
}

int circleKeyAt (int x, int y)
{
    for (int i = 0; i < circleKeyCount; ++i)
    {
        const auto centre = circleKeyCentre (i);
        const double dx = x - centre.x, dy = y - centre.y;
        // 625 is 25 squared, which saves the root. Neighbouring centres are about 62 px apart, so
        // the circles cannot overlap and the first hit is the only one.
        if (dx * dx + dy * dy <= 625.0)
            return i;
    }
    return -1;
}

} // namespace ostinel
