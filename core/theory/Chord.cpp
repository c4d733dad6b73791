/*
 * Compares chords and turns them into text: the chord symbol, the names of the tones and spellings
 * that suit a key. Symbols join root, suffix and extension labels, with those free of extensions
 * read from a table built on first use. Tone names come from spellChordToneName, which picks a
 * letter by degree and then the accidental that reaches the pitch. getChordNoteNames lists them
 * from top to bottom, and getInversionBassSuffix depends on that order to find the bass.
 */
#include "Chord.h"
#include "TheorySymbols.h"

#include <algorithm>

namespace ostinel
{

Chord::Chord (juce::String rootName, juce::String qualityId, juce::StringArray extensionIds, juce::String displayText)
    : root (std::move (rootName)),
      quality (std::move (qualityId)),
      extensions (std::move (extensionIds)),
      display (std::move (displayText))
{
    if (display.isEmpty())
        display = MusicTheory::buildChordSymbol (root, quality, extensions);
}

// Names are compared as text, so C# and Db count as different chords, and so do equal extensions
// in another order.
bool Chord::isSameChordAs (const Chord& other) const
{
    return root == other.root
        && quality == other.quality
        && extensions == other.extensions
        && inversion == other.inversion
        && octave == other.octave
        && bass == other.bass
        && upperRoot == other.upperRoot
        && upperQuality == other.upperQuality
        && voicingNotes == other.voicingNotes
        && capturedMidi == other.capturedMidi
        && vlAnchor == other.vlAnchor;
}

// Two rests can have all compared fields equal, so both roots are checked to keep a rest out of a
// tie.
bool Chord::isTiedToPrevious (const Chord& previous) const
{
    return tied && root.isNotEmpty() && previous.root.isNotEmpty() && isSameChordAs (previous);
}

bool hasCapturedVoicingOnly (const Chord& chord) noexcept
{
    return ! chord.capturedMidi.empty() && chord.voicingNotes.empty();
}

namespace MusicTheory
{

namespace
{
    juce::String suffixForQuality (const juce::String& quality)
    {
        // The table takes precedence; the switch covers ids that have no row in it. An id unknown
        // to both gives an empty suffix, which makes the symbol look like the bare root.
        for (const auto& row : getChordQualityTable())
            if (row.id == quality)
                return row.suffix;

        switch (qualityIdOf (quality))
        {
            case ChordQualityId::min6:     return "m6";
            case ChordQualityId::minmaj7:  return "m(maj7)";
            case ChordQualityId::augmaj7:  return "+(maj7)";
            case ChordQualityId::dom7b5:   return "7" + TheorySymbols::flat + "5";
            case ChordQualityId::aug7:     return "+7";
            case ChordQualityId::dom7sus4: return "7sus4";
            // Qualities that reach a chord only from stored data, named as musicians write them.
            case ChordQualityId::min9:
            case ChordQualityId::m9:       return "m9";
            case ChordQualityId::add9:     return "add9";
            default:                       break;
        }
        return {};
    }

    juce::String symbolLabelForExtension (const juce::String& extension)
    {
        for (const auto& row : getExtensionLabels())
            if (row.id == extension)
                return row.symbolLabel;
        return extension;
    }

    // Symbols without extensions of every known quality on every note name
    // written as a capital letter with up to two sharps or flats, built once:
    // the suggestion engine asks for tens of thousands of them per search.
    class PlainSymbolTable
    {
    public:
        PlainSymbolTable()
        {
            qualityIds.push_back ({});
            for (const char* id : chordQualityTexts)
                qualityIds.push_back (id);


            // Order matters here: plainRootIndex numbers the accidentals 0 to 4 in this sequence,
            // and find expects the qualities to be the innermost loop.
            static const char* const accidentals[] = { "", "#", "##", "b", "bb" };
            for (const char letter : { 'A', 'B', 'C', 'D', 'E', 'F', 'G' })
                for (const char* accidental : accidentals)
                    for (const auto& quality : qualityIds)
                        symbols.push_back (juce::String::charToString (letter) + accidental + suffixForQuality (quality));
        }

        const juce::String* find (const juce::String& root, const juce::String& quality) const
        {
            const int rootIndex = plainRootIndex (root);
            if (rootIndex < 0)
                return nullptr;

            // The empty quality comes first, then chordQualityTexts in its order.
            const int id = quality.isEmpty() ? -1 : findQualityId (quality);
            if (quality.isNotEmpty() && id < 0)
                return nullptr;
            const int qualityIndex = id + 1;

            // Each root name owns a block of qualityIds.size() symbols. Bb has root index 1 * 5 +
            // 3 = 8, so its block starts at 8 times that size. The pointer stays valid because
            // symbols does not change after construction.
            return &symbols[(size_t) rootIndex * qualityIds.size() + (size_t) qualityIndex];
        }

    private:

        // Letter A..G times five accidentals ("", "#", "##", "b", "bb"); -1 for any other text.
        static int plainRootIndex (const juce::String& root)
        {
            auto p = root.getCharPointer();
            const auto letter = p.getAndAdvance();
            if (letter < 'A' || letter > 'G')
                return -1;

            int accidental = 0;
            // Reading must stop at the terminator, since getAndAdvance moves past it. A second
            // accidental is therefore read only after a first one was found, and isEmpty is asked
            // only once the second is known to be a character.
            const auto first = p.getAndAdvance();
            if (first == '#' || first == 'b')
            {
                const auto second = p.getAndAdvance();
                if (second == 0)
                    accidental = first == '#' ? 1 : 3;
                else if (second == first && p.isEmpty())
                    accidental = first == '#' ? 2 : 4;
                else
                    return -1;
            }
            else if (first != 0)
            {
                return -1;
            }

            return (int) (letter - 'A') * 5 + accidental;
        }

        std::vector<juce::String> qualityIds;
        std::vector<juce::String> symbols;
    };

    // Tone names of a formula rotated to start at the inversion, listed from the
    // rotation's last element back to its first.
    void appendRotatedDescending (juce::StringArray& names, const std::vector<ChordToneDegree>& tones,
                                  int inversion, const juce::String& spelledFrom)
    {
        const int n = (int) tones.size();
        // An empty list would make the modulo below divide by zero.
        if (n == 0)
            return;

        const int start = juce::jlimit (0, n - 1, inversion);
        // C E G in inversion 1 starts at E, so the rotation is E G C and the names are added as C,
        // G, E.
        for (int k = n - 1; k >= 0; --k)
        {
            const auto& tone = tones[(size_t) ((start + k) % n)];
            names.add (spellChordToneName (spelledFrom, tone.semitones, tone.degree));
        }
    }
}

juce::String buildChordSymbol (const juce::String& root, const juce::String& quality, const juce::StringArray& extensions)
{
    if (extensions.isEmpty())
    {
        static const PlainSymbolTable plainSymbols;
        if (const auto* symbol = plainSymbols.find (root, quality))
            return *symbol;
        return root + suffixForQuality (quality);
    }

    const auto suffix = suffixForQuality (quality);

    if (extensions.size() == 1)
    {
        const auto& only = extensions[0];
        if (only == "9" || only == "11" || only == "13")
        {
            // A single natural extension replaces the seventh: C9, Cmaj11, Cm13.
            switch (qualityIdOf (quality))
            {
                case ChordQualityId::dom7: return root + only;
                case ChordQualityId::maj7: return root + "maj" + only;
                case ChordQualityId::min7: return root + "m" + only;
                default:                   break;
            }
        }
    }

    juce::StringArray labels;
    for (const auto& extension : extensions)
        labels.add (symbolLabelForExtension (extension));

    return root + suffix + "(" + labels.joinIntoString (",") + ")";
}

juce::String spellChordToneName (const juce::String& rootName, int semitones, int degree)
{
    if (rootName.isEmpty() || degree < 1)
        return {};

    auto p = rootName.getCharPointer();
    const int rootLetter = letterIndexOf (p.getAndAdvance());
    if (rootLetter < 0)
        return {};

    int rootAlteration = 0;
    while (! p.isEmpty())
    {
        const auto c = p.getAndAdvance();
        if (c == '#')      rootAlteration += 1;
        else if (c == 'b') rootAlteration -= 1;
        else if (c == 'x') rootAlteration += 2;
    }

    // The letter follows from the degree and the accidental from what is left over. For C with 3
    // semitones and degree 3 the letter is E, d is 11 and the alteration -1, giving Eb; with
    // degree 2 the same pitch comes out as D#.
    const int rootPitchClass = wrapPitchClass (letterSemitones[rootLetter] + rootAlteration);
    // The inner modulo folds 9, 11 and 13 onto the letters of 2, 4 and 6.
    const int targetLetter = (rootLetter + (degree - 1) % 7) % 7;
    const int targetPitchClass = wrapPitchClass (rootPitchClass + semitones);
    const int d = wrapPitchClass (targetPitchClass - letterSemitones[targetLetter]);
    // d lies in 0..11; values above 6 are nearer from above, so 10 becomes a double flat and 11 a
    // flat.
    const int alteration = d <= 6 ? d : d - 12;

    static const char letters[] = "CDEFGAB";
    const juce::String letter = juce::String::charToString ((juce::juce_wchar) letters[targetLetter]);

    switch (alteration)
    {
        case -2: return letter + "bb";
        case -1: return letter + "b";
        case 1:  return letter + "#";
        case 2:  return letter + "x";
        default: return letter; // three or more accidentals are not written
    }
}

juce::StringArray getChordNoteNames (const Chord& chord)
{
    juce::StringArray names;

    // A separate bass takes precedence over an upper chord and comes last, as the lowest note.
    if (chord.bass.isNotEmpty())
    {
        appendRotatedDescending (names, getChordToneDegrees (chord.quality, chord.extensions), chord.inversion, chord.root);
        names.add (chord.bass);
        return names;
    }

    if (chord.upperRoot.isNotEmpty())
    {
        // The inversion is applied to the upper chord; the lower one keeps its formula order and
        // is listed after it, from last tone to first.
        appendRotatedDescending (names, getChordToneDegrees (chord.upperQuality, {}), chord.inversion, chord.upperRoot);

        const auto lower = getChordToneDegrees (chord.quality, chord.extensions);
        for (auto it = lower.rbegin(); it != lower.rend(); ++it)
            names.add (spellChordToneName (chord.root, it->semitones, it->degree));
        return names;
    }

    auto tones = getChordToneDegrees (chord.quality, chord.extensions);
    if (chord.inversion >= 0)
    {
        // At least one tone stays down, however large the inversion, and with no tones the limit
        // is -1 and the loop does not run. C E G in inversion 1 becomes 12, 4, 7, sorts to 4, 7,
        // 12 and is listed as C, G, E.
        const int raised = std::min (chord.inversion, (int) tones.size() - 1);
        for (int i = 0; i < raised; ++i)
            tones[(size_t) i].semitones += 12;
    }

    std::stable_sort (tones.begin(), tones.end(),
                      [] (const ChordToneDegree& a, const ChordToneDegree& b) { return a.semitones < b.semitones; });

    for (auto it = tones.rbegin(); it != tones.rend(); ++it)
        names.add (spellChordToneName (chord.root, it->semitones, it->degree));

    return names;
}

juce::String getInversionBassSuffix (const Chord& chord)
{
    if (chord.inversion <= 0 || chord.bass.isNotEmpty() || chord.upperRoot.isNotEmpty())
        return {};

    const auto names = getChordNoteNames (chord);
    if (names.isEmpty())
        return {};

    // The last name is the lowest tone, so C E G in inversion 1 gives /E.
    return "/" + names[names.size() - 1];
}

Chord respellChordForKey (const Chord& chord, const KeyInfo& key)
{
    if (chord.root.isEmpty())
        return chord;

    const bool leadingToneQuality = isAnyQuality (chord.qualityId(), { ChordQualityId::dim, ChordQualityId::dim7, ChordQualityId::m7b5 });

    if (key.isMinorFamily() && leadingToneQuality)
    {
        // Eleven semitones up is the note just below the tonic: for A minor 9 + 11 = 20 wraps to
        // 8, so Ab dim there becomes G# dim.
        const int leadingTone = wrapPitchClass (noteNameToPitchClass (key.tonic) + 11);
        if (noteNameToPitchClass (chord.root) == leadingTone)
        {
            // A leading-tone diminished chord in minor is always spelled with the sharp name.
            Chord result = chord;
            const auto sharpName = pitchClassToNoteName (leadingTone, false);
            if (sharpName != chord.root)
            {
                result.root = sharpName;
                result.display = buildChordSymbol (result.root, result.quality, result.extensions);
            }
            return result;
        }
    }

    // C major overrides the key's own preference and is the one key that sets keepFSharp.
    const bool isCMajor = key.mode == "major" && key.tonic == "C";
    const bool preferFlats = isCMajor ? true : key.prefersFlats();
    const bool keepFSharp = isCMajor;

    const bool hasSlashBass = chord.bass.isNotEmpty() && chord.upperRoot.isEmpty();
    const auto newRoot = getEnharmonicName (chord.root, preferFlats, keepFSharp);
    const auto newBass = hasSlashBass ? getEnharmonicName (chord.bass, preferFlats, keepFSharp) : chord.bass;

    // Nothing to rename, so a custom display text survives. A chord with a slash bass goes on even
    // if its root stays, because its bass may change.
    if (newRoot == chord.root && ! hasSlashBass)
        return chord;

    Chord result = chord;
    result.root = newRoot;
    result.bass = newBass;
    result.display = buildChordSymbol (result.root, result.quality, result.extensions);
    if (hasSlashBass)
        result.display += "/" + result.bass;
    return result;
}

} // namespace MusicTheory
} // namespace ostinel
