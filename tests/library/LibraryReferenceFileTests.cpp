// A library file as the writer of an earlier version left it (tests/data/
// saved_progressions-reference.xml): every kind of entry, option, chord attribute, pattern,
// melody and key change, with escaped and wrapped text. Read, it gives the records it was
// written from; written again, it gives the very same bytes, so that every reader of the
// file (older instances on the machine among them) sees nothing change.

#include "core/library/LibraryFile.h"
#include "core/theory/TheorySymbols.h"

#include <gtest/gtest.h>

namespace
{
using namespace ostinel;

// Builds the 32-digit text of a Uuid from a small number, so that ids are the same in every run: n
// = 1 gives 28 zeros followed by 1001. A random id would make a comparison with the stored bytes
// impossible.
juce::Uuid idNumbered (int n)
{
    return juce::Uuid (juce::String::toHexString (0x1000 + n).paddedLeft ('0', 32));
}

// Replaces whatever id the chord was built with by the numbered one. Key changes below refer to
// chords by these numbers, so each n is used for one chord of the reference only.
Chord chordOf (int n, const char* root, const char* quality, juce::StringArray extensions = {}, juce::String display = {})
{
    Chord chord (root, quality, std::move (extensions), std::move (display));
    chord.id = idNumbered (n);
    return chord;
}

// The order counts: the folders are compared with the file index by index, and they are written in
// this order.
std::vector<Folder> referenceFolders()
{
    return { { "Default", 0, false }, { "Jazz & Blues", 1, true }, { juce::String::fromUTF8 ("Caf\xc3\xa9 <Noir>"), 2, false } };
}

// Entries stand in the order of the file, since both tests rely on it. Fields not set here keep
// the defaults of their types, and those defaults are then part of what is expected.
std::vector<SavedProgression> referenceEntries()
{
    std::vector<SavedProgression> entries;

    // The plainest entry: a name, a folder and two chords.
    SavedProgression plain;
    plain.id = "d399bd593e794405a5ccba8d11782f03";
    plain.name = "Plain";
    plain.folder = "Default";
    plain.chords = { chordOf (1, "C", "maj"), chordOf (2, "A", "min") };
    entries.push_back (plain);

    // Every option, a key, a meter and a tempo; chords with every attribute.
    SavedProgression full;
    full.id = "de85f79161c54def89aaba47de6789e2";
    // Quotes, angle brackets and the ampersand need escaping. A tab or line break written raw in
    // an XML attribute is read back as a space, so those must be written as character references.
    // The last piece is one character of four UTF-8 bytes, beyond the 16-bit range.
    full.name = juce::String::fromUTF8 ("Caf\xc3\xa9 \"Noir\" & <friends>\ttabs\r\nnew line 'quoted' ") + TheorySymbols::flat
                + juce::String::fromUTF8 (" \xf0\x9d\x84\x9e");
    full.folder = juce::String::fromUTF8 ("Caf\xc3\xa9 <Noir>");
    // A value that binary floating point holds exactly, unlike the 1.1f of the first chord below,
    // which comes back equal only if enough digits are written.
    full.bpm = 97.25f;
    full.meterNum = 7;
    full.meterDen = 8;
    full.equalVoices = true;
    full.dupBass = true;
    full.dupBassOct = -1;
    full.lowRoot = true;
    full.lowRootOct = 2;
    full.openVoicingEnabled = true;
    full.voiceLeading = true;
    full.holdCommon = true;
    full.maxHoldBars = 3;
    full.key = KeyInfo ("F#", "dorian");

    // Each optional attribute set here is set to something other than an empty or zero value.
    // Pattern slot 3 is the last of the four slots; the next two chords take -1, which is outside
    // 0 to 3, and 0, the first.
    auto ninth = chordOf (3, "F#", "min7", { "9", "#11" });
    ninth.type = "secondary_dominant";
    ninth.numeral = TheorySymbols::flat + "IIImaj7";
    ninth.inversion = 2;
    ninth.octave = -1;
    ninth.capturedMidi = { 54, 57, 61 };
    ninth.duration = 1.1f;
    ninth.tied = true;
    ninth.vlAnchor = true;
    ninth.patternSlot = 3;
    ninth.melodyNote = "C#";
    ninth.guitarShape = "2-4-2-2-2-x";

    auto layered = chordOf (4, "C", "maj7", {}, "G | Cmaj7");
    layered.upperRoot = "G";
    layered.upperQuality = "maj";
    layered.type = "polychord";
    layered.numeral = "V | Imaj7";
    layered.patternSlot = -1;

    auto slash = chordOf (5, "A", "min", {}, "Am/G");
    slash.bass = "G";
    slash.duration = 0.5f;
    slash.patternSlot = 0;

    // Built without a root or quality, so that a chord with nothing but an id and a length has to
    // survive the round trip as well.
    auto rest = Chord();
    rest.id = idNumbered (6);
    rest.duration = 2.0f;

    full.chords = { ninth, layered, slash, rest };
    // Each event is beat, on or off, note and velocity. The off event at 0.75 carries velocity
    // 100, which the reading test leaves out of its comparison, and 1 is the smallest velocity
    // above zero for an on event.
    full.melody = { { 0.125, true, 66, 80 }, { 0.75, false, 66, 100 }, { 1.5, true, 68, 1 }, { 3.0, false, 68, 0 } };
    // The changes name their chords by id text: 4 is the layered chord and 5 the slash chord, so
    // these numbers must follow any renumbering above.
    full.keyChanges = { { idNumbered (4).toString(), KeyInfo ("G", "major") }, { idNumbered (5).toString(), KeyInfo ("Eb", "aeolian") } };

    // Slots 0 and 2 are filled while 1 and 3 stay empty, so a reader that closed the gap would put
    // the second pattern in the wrong place.
    auto& slotA = full.patterns.slots[0];
    slotA.notes.push_back ({ 0.5, 0.25, 64, 70, 1, 12 });
    slotA.totalBeats = 2.0;
    auto& slotC = full.patterns.slots[2];
    slotC.notes.push_back ({ 0.0, 1.0, 60, 90, 0, 0 });
    slotC.totalBeats = 4.0;
    entries.push_back (full);

    // Without a folder, a tempo or a key; an empty name.
    SavedProgression bare;
    // The folder is left empty on purpose: reading turns it into "Default", which the tests below
    // allow for.
    bare.id = "cf71ae3206d7496b9c6740851300e96b";
    bare.chords = { chordOf (7, "E", "7", { "9" }) };
    entries.push_back (bare);

    return entries;
}

juce::File referenceFile()
{
    return juce::File (juce::String (OSTINEL_TEST_DATA_DIR) + "/saved_progressions-reference.xml");
}

::testing::AssertionResult sameChord (const Chord& a, const Chord& b)
{
    // Ends the comparison at the first group of fields that differs and names it, so a failure
    // message speaks of one group even when several are wrong.
    const auto differs = [] (const char* field) { return ::testing::AssertionFailure() << field << " differs"; };
    if (a.id != b.id) return differs ("id");
    if (a.root != b.root || a.quality != b.quality || a.extensions != b.extensions || a.display != b.display) return differs ("symbol");
    if (a.type != b.type || a.numeral != b.numeral) return differs ("type or numeral");
    if (a.inversion != b.inversion || a.octave != b.octave) return differs ("inversion or octave");
    if (a.bass != b.bass || a.upperRoot != b.upperRoot || a.upperQuality != b.upperQuality) return differs ("bass or upper chord");
    if (a.melodyNote != b.melodyNote || a.guitarShape != b.guitarShape) return differs ("melody note or guitar shape");
    // Lengths are compared exactly, without a tolerance: a float written with enough digits must
    // come back as the same float.
    if (a.duration != b.duration || a.tied != b.tied || a.vlAnchor != b.vlAnchor) return differs ("length, tie or anchor");
    if (a.capturedMidi != b.capturedMidi || a.patternSlot != b.patternSlot) return differs ("captured notes or pattern slot");
    return ::testing::AssertionSuccess();
}
}

TEST (LibraryReferenceFile, readsBackTheRecordsItWasWrittenFrom)
{
    const auto read = readLibraryFile (referenceFile());
    // Fatal, like the size checks below, because what follows indexes into the lists that were
    // read.
    ASSERT_TRUE (read.isUsable());

    const auto folders = referenceFolders();
    ASSERT_EQ (read.folders.size(), folders.size());
    for (size_t i = 0; i < folders.size(); ++i)
    {
        EXPECT_EQ (read.folders[i].name, folders[i].name);
        EXPECT_EQ (read.folders[i].color, folders[i].color);
        EXPECT_EQ (read.folders[i].collapsed, folders[i].collapsed);
    }

    const auto entries = referenceEntries();
    ASSERT_EQ (read.savedProgressions.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& expected = entries[i];
        const auto& actual = read.savedProgressions[i];
        SCOPED_TRACE (expected.id);
        EXPECT_EQ (actual.id, expected.id);
        EXPECT_EQ (actual.name, expected.name);
        // The one field where reading does not return the record as it was built: the entry
        // without a folder comes back in "Default".
        EXPECT_EQ (actual.folder, expected.folder.isEmpty() ? juce::String ("Default") : expected.folder);
        EXPECT_EQ (actual.bpm, expected.bpm);
        EXPECT_EQ (actual.meterNum, expected.meterNum);
        EXPECT_EQ (actual.meterDen, expected.meterDen);
        EXPECT_EQ (actual.openVoicingEnabled, expected.openVoicingEnabled);
        EXPECT_EQ (actual.equalVoices, expected.equalVoices);
        EXPECT_EQ (actual.dupBass, expected.dupBass);
        EXPECT_EQ (actual.lowRoot, expected.lowRoot);
        EXPECT_EQ (actual.holdCommon, expected.holdCommon);
        EXPECT_EQ (actual.voiceLeading, expected.voiceLeading);
        // The octaves and the hold length are compared just where their option is on; for an entry
        // with the option off, the test asks nothing of the number that goes with it.
        if (expected.dupBass)
        {
            EXPECT_EQ (actual.dupBassOct, expected.dupBassOct);
        }
        if (expected.lowRoot)
        {
            EXPECT_EQ (actual.lowRootOct, expected.lowRootOct);
        }
        if (expected.holdCommon)
        {
            EXPECT_EQ (actual.maxHoldBars, expected.maxHoldBars);
        }
        EXPECT_EQ (actual.key.has_value(), expected.key.has_value());
        // The check above does not stop the test, so both keys must be present before either is
        // dereferenced.
        if (actual.key.has_value() && expected.key.has_value())
        {
            EXPECT_EQ (actual.key->getDisplayName(), expected.key->getDisplayName());
        }

        ASSERT_EQ (actual.chords.size(), expected.chords.size());
        for (size_t c = 0; c < expected.chords.size(); ++c)
            EXPECT_TRUE (sameChord (actual.chords[c], expected.chords[c])) << "chord " << c;

        ASSERT_EQ (actual.melody.size(), expected.melody.size());
        for (size_t e = 0; e < expected.melody.size(); ++e)
        {
            EXPECT_EQ (actual.melody[e].beat, expected.melody[e].beat);
            EXPECT_EQ (actual.melody[e].on, expected.melody[e].on);
            EXPECT_EQ (actual.melody[e].note, expected.melody[e].note);
            // An off event is checked for beat and note alone.
            if (expected.melody[e].on)
            {
                EXPECT_EQ (actual.melody[e].velocity, expected.melody[e].velocity);
            }
        }

        ASSERT_EQ (actual.keyChanges.size(), expected.keyChanges.size());
        for (size_t k = 0; k < expected.keyChanges.size(); ++k)
        {
            EXPECT_EQ (actual.keyChanges[k].afterChordId, expected.keyChanges[k].afterChordId);
            EXPECT_EQ (actual.keyChanges[k].key.getDisplayName(), expected.keyChanges[k].key.getDisplayName());
        }

        // Compares how many notes each slot holds, which shows that the empty slots 1 and 3 stayed
        // empty. The values of the notes are covered by the byte comparison in the next test.
        for (size_t slot = 0; slot < 4; ++slot)
            EXPECT_EQ (actual.patterns.slots[slot].notes.size(), expected.patterns.slots[slot].notes.size()) << "slot " << slot;
    }
}

TEST (LibraryReferenceFile, writingWhatWasReadGivesTheSameBytes)
{
    // Loaded as raw bytes rather than as text, so that no conversion of line ends or encoding can
    // hide a difference.
    juce::MemoryBlock reference;
    ASSERT_TRUE (referenceFile().loadFileAsData (reference));

    const auto read = readLibraryFile (referenceFile());
    ASSERT_TRUE (read.isUsable());
    EXPECT_EQ (createLibraryBytes (read.savedProgressions, read.folders), reference);

    auto entries = referenceEntries();
    auto folders = referenceFolders();
    // Settles the folder name each entry is written under, adding to the list any folder it lacks.
    // Without this step the last entry would reach the writer with an empty folder, unlike the
    // same entry after reading.
    for (auto& entry : entries)
        entry.folder = ensureFolder (folders, entry.folder);
    EXPECT_EQ (createLibraryBytes (entries, folders), reference) << "and so do the records it was written from";
}
