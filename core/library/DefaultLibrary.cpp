/*
 * Embeds a starter set of three chord progressions as XML in the program itself, so no file has to
 * be found or read at run time. The same constant leaves by two routes: one function hands out the
 * raw text, the other turns it into SavedProgression objects. The parsing route goes from text to
 * an XML element, then to a ValueTree, and leaves the meaning of the properties to
 * parseSavedProgressions. Nothing here is cached or changed after start-up, so the two functions
 * can be called in any order and each parse starts again from the text.
 */
#include "LibraryFile.h"

namespace ostinel
{
namespace
{
    // The library a new user starts with. Chords carry no "chordId": each parse gives
    // them new ids. Flat and degree signs are character references so the text stays ASCII.
    const char* const defaultLibraryText = R"xml(<Saved>
  <SavedProgression id="d399bd593e794405a5ccba8d11782f03" name="Jazzy C Maj" keyRoot="C" keyMode="major">
    <Chord root="C" quality="maj" display="C" type="diatonic" numeral="I" inversion="0" octave="0" duration="4.0"/>
    <Chord root="Db" quality="min7" display="Dbm7" type="sub_related_ii7" numeral="ii7" inversion="0" octave="0" duration="4.0"/>
    <Chord root="Gb" quality="7" display="Gb7" type="tritone_sub" numeral="SubV7/IV" inversion="2" octave="-1" duration="4.0"/>
    <Chord root="F" quality="maj" display="F" type="diatonic" numeral="IV" inversion="0" octave="0" duration="4.0"/>
    <Chord root="G" quality="7" display="G7" type="diatonic" numeral="V7" inversion="0" octave="0" duration="4.0"/>
    <Chord root="Db" quality="7" display="Db7" type="tritone_sub" numeral="SubV7" inversion="0" octave="0" duration="4.0"/>
    <Chord root="C" quality="maj" display="C" type="diatonic" numeral="I" inversion="1" octave="0" duration="4.0"/>
    <Chord root="E" quality="7" display="E7" type="secondary_dominant" numeral="V7/vi" inversion="0" octave="0" duration="4.0"/>
    <Chord root="Eb" quality="maj7" display="Ebmaj7" type="chromatic" numeral="&#9837;IIImaj7" inversion="0" octave="0" duration="4.0"/>
    <Chord root="D" quality="7" display="D7" type="secondary_dominant" numeral="V7/V" inversion="0" octave="0" duration="4.0"/>
    <Chord root="Db" quality="maj7" display="Dbmaj7" type="chromatic" numeral="&#9837;IImaj7" inversion="0" octave="0" duration="4.0"/>
    <Chord root="C" quality="7" display="C7" type="modal" numeral="I" inversion="0" octave="0" duration="4.0"/>
    <Chord root="C" quality="dim7" display="C&#176;7" type="chromatic" numeral="I&#176;7" inversion="0" octave="0" duration="4.0"/>
    <Chord root="Bb" quality="maj7" display="Bbmaj7" type="modal" numeral="&#9837;VII" inversion="1" octave="-1" duration="4.0"/>
    <Chord root="Ab" quality="7" display="Ab7" type="secondary_dominant" numeral="V7/N" inversion="1" octave="-1" duration="4.0"/>
    <Chord root="C" quality="maj" display="C" type="diatonic" numeral="I" inversion="0" octave="0" duration="4.0"/>
  </SavedProgression>
  <SavedProgression id="de85f79161c54def89aaba47de6789e2" name="Polychord Fun" keyRoot="C" keyMode="major">
    <Chord root="C" quality="maj7" display="G | Cmaj7" type="polychord" numeral="V | Imaj7" inversion="0" octave="0" upperRoot="G" upperQuality="maj" duration="4.0"/>
    <Chord root="D" quality="min7" display="Am | Dm7" type="polychord" numeral="v | ii7" inversion="0" octave="0" upperRoot="A" upperQuality="min" duration="4.0"/>
    <Chord root="G" quality="7" display="E | G7" type="polychord" numeral="VI | V7" inversion="0" octave="0" upperRoot="E" upperQuality="maj" duration="4.0"/>
    <Chord root="A" quality="min" display="Am/G" type="chromatic" numeral="Hyb V7" inversion="0" octave="0" bass="G" duration="4.0"/>
    <Chord root="F" quality="maj7" display="G | Fmaj7" type="polychord" numeral="II | IVmaj7" inversion="0" octave="0" upperRoot="G" upperQuality="maj" duration="4.0"/>
    <Chord root="C" quality="6" display="G | C6" type="polychord" numeral="V | I6" inversion="0" octave="0" upperRoot="G" upperQuality="maj" duration="4.0"/>
    <Chord root="E" quality="7" display="E7" type="secondary_dominant" numeral="V7/vi" inversion="0" octave="0" duration="4.0"/>
    <Chord root="A" quality="min" display="Am" type="diatonic" numeral="vi" inversion="0" octave="0" duration="4.0"/>
  </SavedProgression>
  <SavedProgression id="cf71ae3206d7496b9c6740851300e96b" name="Prelude in A" bpm="85.0" keyRoot="A" keyMode="major">
    <Chord root="E" quality="7" display="E7" inversion="0" octave="0" duration="3.0"/>
    <Chord root="E" quality="7" display="E7" inversion="0" octave="0" duration="3.0"/>
    <Chord root="A" quality="maj" display="A" inversion="0" octave="0" duration="3.0"/>
    <Chord root="A" quality="maj" display="A" inversion="0" octave="0" duration="3.0"/>
    <Chord root="E" quality="7" extensions="9" display="E9" inversion="0" octave="0" duration="3.0"/>
    <Chord root="A" quality="maj" display="A" inversion="0" octave="0" duration="3.0"/>
    <Chord root="A" quality="maj" display="A" inversion="0" octave="0" duration="3.0"/>
    <Chord root="E" quality="7" display="E7" inversion="0" octave="0" duration="3.0"/>
    <Chord root="E" quality="7" display="E7" inversion="0" octave="0" duration="3.0"/>
    <Chord root="A" quality="maj" display="A" inversion="0" octave="0" duration="3.0"/>
    <Chord root="F#" quality="7" display="F#7" type="secondary_dominant" numeral="V7/ii" inversion="0" octave="0" duration="3.0"/>
    <Chord root="B" quality="min" display="Bm" inversion="0" octave="0" duration="1.0"/>
    <Chord root="B" quality="min7" display="Bm7" inversion="0" octave="0" duration="2.0"/>
    <Chord root="E" quality="7" extensions="9" display="E9" inversion="0" octave="0" duration="3.0"/>
    <Chord root="A" quality="maj" display="A" inversion="0" octave="0" duration="3.0"/>
  </SavedProgression>
</Saved>
)xml";
}

// The pointer refers to a string literal, so it is never null, stays valid for the whole run and
// must not be freed or written to by the caller.
const char* getDefaultLibraryText() noexcept
{
    // The text begins directly with the Saved tag, because the raw string opens on the same line,
    // and it ends with one newline after the closing tag.
    return defaultLibraryText;
}

// Builds a new vector on each call, so a caller may change its result without affecting later
// calls. The work is repeated every time, so keep the result if it is needed often.
std::vector<SavedProgression> parseDefaultLibrary()
{
    // This String constructor expects plain ASCII bytes, which is why a symbol typed straight into
    // the literal would not be suitable here. The XML parser decodes the character references
    // afterwards: the numeral written as an ampersand code followed by VII comes out as a real
    // flat sign and then VII.
    const auto xml = juce::XmlDocument::parse (juce::String (defaultLibraryText));
    // The parser returns null when the text is not well formed, for example after an edit that
    // leaves a tag unclosed or puts a bare ampersand in a name. The test must come before the
    // dereference below. The caller then gets an empty vector with no error message, so a broken
    // edit shows up only as missing progressions.
    if (xml == nullptr)
        return {};

    // The tree copies what it needs from the element, so it does not matter that the element is
    // destroyed on return. Tags become node types and attributes become properties: the root is a
    // Saved node with three SavedProgression children, each holding its Chord nodes in playing
    // order. Values arrive as text, so a duration is the string 4.0 and not yet a number, and an
    // attribute left out, such as bpm on the first two progressions, is simply an absent property.
    return parseSavedProgressions (juce::ValueTree::fromXml (*xml));
}

} // namespace ostinel
