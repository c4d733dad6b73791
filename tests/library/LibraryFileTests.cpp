/*
 * Google Test cases for a saved library of chord progressions, from its XML text to its file on
 * disk. The first groups work in memory: they parse the built-in default text and small
 * hand-written trees into SavedProgression and Folder lists, and turn such lists back into trees
 * and text. The file tests then write those lists to disk, where a write takes a stamp and a read
 * reports a state, a stamp and the two lists. The last groups look at where the library lies and
 * who may enter its lock. The XDG variables, the path override and the file-size limit belong to
 * the whole process, so whatever a test changes there must be set again for the tests after it.
 */
#include "LibraryTestSupport.h"

#include "core/model/ChordTree.h"
#include "core/model/StateIds.h"
#include "core/theory/TheorySymbols.h"

#include "platform/PlatformPaths.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace ostinel;
using namespace ostinel::testing;

namespace
{
    // Goes through JUCE's own XmlDocument. Text it cannot parse gives a null element, and that
    // becomes an invalid ValueTree instead of a null dereference.
    juce::ValueTree parseTree (const juce::String& xmlText)
    {
        const auto xml = juce::XmlDocument::parse (xmlText);
        return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
    }

    // Wraps the attributes in a single entry and sends it through the whole library parser, so
    // repairs and defaults apply as they do for a file. The attributes go into the XML as they
    // stand, so values must already be quoted and escaped.
    SavedProgression readOne (const juce::String& attributes)
    {
        std::vector<SavedProgression> entries;
        std::vector<Folder> folders;
        parseLibraryTree (parseTree ("<Saved><SavedProgression " + attributes + "/></Saved>"), entries, folders);
        // Calling front() on an empty vector is undefined, so a parse that yields nothing gives a
        // default-constructed entry.
        return entries.empty() ? SavedProgression() : entries.front();
    }

    // Several megabytes of the default progressions under new ids and names, in seven folders.
    std::vector<SavedProgression> makeLargeLibrary (int count, std::vector<Folder>& folders)
    {
        const auto defaults = parseDefaultLibrary();
        std::vector<SavedProgression> entries;
        for (int i = 0; i < count; ++i)
        {
            // Cycles through the defaults by remainder. With three of them, entry 3 copies default
            // 0 again, entry 700 copies default 1 and entry 701 copies default 2.
            auto entry = defaults[(size_t) i % defaults.size()];
            entry.id = juce::String (i);
            entry.name = "Entry " + juce::String (i);
            // ensureFolder appends a name the first time it is seen and returns the stored
            // spelling. Starting from an empty list, entries 0 to 6 create the folders and entry 7
            // falls back into Folder 0. Entries refer to folders by name, so the caller must pass
            // the same list on when it writes them.
            entry.folder = ensureFolder (folders, "Folder " + juce::String (i % 7));
            entries.push_back (std::move (entry));
        }
        return entries;
    }

    // The size is passed along because a MemoryBlock has no terminating NUL, and because a NUL
    // inside the data must not end the string early.
    std::string textOf (const juce::MemoryBlock& bytes)
    {
        return { static_cast<const char*> (bytes.getData()), bytes.getSize() };
    }

    // Fills the entry with values that differ from what an absent attribute reads as, so that a
    // field lost on the way to the text and back shows up. For example dupBassOct is -1 and
    // lowRootOct is 2, where both would read as 1 if they were missing.
    SavedProgression makeFullEntry()
    {
        SavedProgression entry;
        entry.id = "0123456789abcdef0123456789abcdef";
        // The flat sign lies outside ASCII, so the name also has to survive being written as a
        // character reference.
        entry.name = juce::String::fromUTF8 ("B") + TheorySymbols::flat + " blues";
        entry.folder = "Jazz";
        entry.chords = { Chord ("Bb", "7"), Chord ("Eb", "7"), Chord ("F", "7") };
        entry.chords[1].duration = 2.0f;
        entry.chords[2].tied = true;
        entry.chords[2].melodyNote = "A";
        entry.bpm = 132.5f;
        // Uses slot 1 and leaves slot 0 without notes, so the slot's position has to survive the
        // round trip as well as its notes.
        entry.patterns.slots[1].notes.push_back ({ 0.0, 1.0, 60, 90, 0, 0 });
        entry.patterns.slots[1].totalBeats = 4.0;
        entry.melody = { { 0.0, true, 70, 96 }, { 1.5, false, 70, 100 } }; // a note-off reads back with velocity 100
        entry.key = KeyInfo ("Bb", "mixolydian", 0.0);
        // Anchored to the second chord by the text of its id. This must come after the chords are
        // assigned, since the id belongs to the chord object made there.
        entry.keyChanges = { { entry.chords[1].id.toString(), KeyInfo ("Eb", "major", 0.0) } };
        entry.meterNum = 6;
        entry.meterDen = 8;
        // The flags have to be on for the numbers beside them to be written: dupBassOct depends on
        // dupBass, lowRootOct on lowRoot and maxHoldBars on holdCommon.
        entry.equalVoices = true;
        entry.dupBass = true;
        entry.dupBassOct = -1;
        entry.lowRoot = true;
        entry.lowRootOct = 2;
        entry.openVoicingEnabled = true;
        entry.voiceLeading = true;
        entry.holdCommon = true;
        entry.maxHoldBars = 3;
        return entry;
    }
}

//==============================================================================
TEST (DefaultLibrary, holdsThreeProgressionsInTheirOrder)
{
    const auto entries = parseDefaultLibrary();
    // An ASSERT rather than an EXPECT, since the loop below indexes three entries and must not run
    // on a shorter list.
    ASSERT_EQ (entries.size(), 3u);

    struct Expected { const char* id; const char* name; size_t chords; float bpm; const char* tonic; };
    // A bpm of 0 is also what an entry without a bpm attribute reads as, so the first two
    // progressions bring no tempo of their own.
    const Expected expected[] = {
        { "d399bd593e794405a5ccba8d11782f03", "Jazzy C Maj",   16, 0.0f,  "C" },
        { "de85f79161c54def89aaba47de6789e2", "Polychord Fun",  8, 0.0f,  "C" },
        { "cf71ae3206d7496b9c6740851300e96b", "Prelude in A",  15, 85.0f, "A" },
    };

    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (expected[i].name);
        EXPECT_EQ (entries[i].id, expected[i].id);
        EXPECT_EQ (entries[i].name, expected[i].name);
        EXPECT_EQ (entries[i].chords.size(), expected[i].chords);
        EXPECT_EQ (entries[i].bpm, expected[i].bpm);
        // Stops the test before the two lines below dereference an empty optional.
        ASSERT_TRUE (entries[i].key.has_value());
        EXPECT_EQ (entries[i].key->tonic, expected[i].tonic);
        EXPECT_EQ (entries[i].key->mode, "major");
        // Zero over zero means no meter. That holds for the third entry too, although most of its
        // chords last three beats.
        EXPECT_EQ (entries[i].meterNum, 0);
        EXPECT_EQ (entries[i].meterDen, 0);
        EXPECT_TRUE (entries[i].folder.isEmpty()) << "the text names no folder; the constructor adds Default";
    }
}

TEST (DefaultLibrary, jazzyCMajorCarriesItsNumeralsInversionsAndOctaves)
{
    // The vector is copied out on purpose: at() returns a reference into a temporary, so binding
    // the chords by reference would leave them dangling after this statement. at() also throws if
    // the entry is not there, where operator[] would be undefined.
    const auto jazzy = parseDefaultLibrary().at (0).chords;
    const auto flat = juce::String (TheorySymbols::flat);
    // fromUTF8 is needed because a juce::String made from a plain char pointer expects ASCII, and
    // this sign takes two bytes.
    const auto degree = juce::String::fromUTF8 ("\xc2\xb0");

    // display and numeral are juce::String rather than char pointers because some rows build them
    // by joining the flat or degree sign to other text.
    struct Row { const char* root; const char* quality; juce::String display; const char* type; juce::String numeral; int inversion; int octave; };
    // The numeral does not follow from the quality alone, so every row spells it out: G7 in the
    // fifth row is V7, while C7 in the twelfth is plain I.
    const Row rows[] = {
        { "C",  "maj",  "C",      "diatonic",           "I",                 0,  0 },
        { "Db", "min7", "Dbm7",   "sub_related_ii7",    "ii7",               0,  0 },
        { "Gb", "7",    "Gb7",    "tritone_sub",        "SubV7/IV",          2, -1 },
        { "F",  "maj",  "F",      "diatonic",           "IV",                0,  0 },
        { "G",  "7",    "G7",     "diatonic",           "V7",                0,  0 },
        { "Db", "7",    "Db7",    "tritone_sub",        "SubV7",             0,  0 },
        { "C",  "maj",  "C",      "diatonic",           "I",                 1,  0 },
        { "E",  "7",    "E7",     "secondary_dominant", "V7/vi",             0,  0 },
        { "Eb", "maj7", "Ebmaj7", "chromatic",          flat + "IIImaj7",    0,  0 },
        { "D",  "7",    "D7",     "secondary_dominant", "V7/V",              0,  0 },
        { "Db", "maj7", "Dbmaj7", "chromatic",          flat + "IImaj7",     0,  0 },
        { "C",  "7",    "C7",     "modal",              "I",                 0,  0 },
        { "C",  "dim7", "C" + degree + "7", "chromatic", "I" + degree + "7", 0,  0 },
        { "Bb", "maj7", "Bbmaj7", "modal",              flat + "VII",        1, -1 },
        { "Ab", "7",    "Ab7",    "secondary_dominant", "V7/N",              1, -1 },
        { "C",  "maj",  "C",      "diatonic",           "I",                 0,  0 },
    };

    // The loop runs over the parsed chords but indexes the table with the same number, so a longer
    // chord list would read past the end of rows.
    ASSERT_EQ (jazzy.size(), std::size (rows));
    for (size_t i = 0; i < jazzy.size(); ++i)
    {
        SCOPED_TRACE ("chord " + std::to_string (i + 1));
        EXPECT_EQ (jazzy[i].root, rows[i].root);
        EXPECT_EQ (jazzy[i].quality, rows[i].quality);
        EXPECT_EQ (jazzy[i].display, rows[i].display);
        EXPECT_EQ (jazzy[i].type, rows[i].type);
        EXPECT_EQ (jazzy[i].numeral, rows[i].numeral);
        EXPECT_EQ (jazzy[i].inversion, rows[i].inversion);
        EXPECT_EQ (jazzy[i].octave, rows[i].octave);
        // These hold for all sixteen chords alike, which is why they have no column in the table.
        EXPECT_EQ (jazzy[i].duration, 4.0f);
        EXPECT_TRUE (jazzy[i].extensions.isEmpty());
        EXPECT_TRUE (jazzy[i].bass.isEmpty());
        EXPECT_TRUE (jazzy[i].upperRoot.isEmpty());
    }
}

TEST (DefaultLibrary, polychordFunStacksUpperChordsOverTheRoots)
{
    const auto poly = parseDefaultLibrary().at (1).chords;

    struct Row { const char* root; const char* quality; const char* upperRoot; const char* upperQuality; const char* bass; const char* display; const char* type; const char* numeral; };
    // The display puts the upper chord before the bar: root C with maj7 and upper root G with maj
    // reads G | Cmaj7, and the numeral V | Imaj7 keeps the same order. A bass note without an
    // upper chord gives the slash form, as in Am/G. Rows with neither read as ordinary chords.
    const Row rows[] = {
        { "C", "maj7", "G", "maj", "",  "G | Cmaj7",  "polychord",          "V | Imaj7" },
        { "D", "min7", "A", "min", "",  "Am | Dm7",   "polychord",          "v | ii7" },
        { "G", "7",    "E", "maj", "",  "E | G7",     "polychord",          "VI | V7" },
        { "A", "min",  "",  "",    "G", "Am/G",       "chromatic",          "Hyb V7" },
        { "F", "maj7", "G", "maj", "",  "G | Fmaj7",  "polychord",          "II | IVmaj7" },
        { "C", "6",    "G", "maj", "",  "G | C6",     "polychord",          "V | I6" },
        { "E", "7",    "",  "",    "",  "E7",         "secondary_dominant", "V7/vi" },
        { "A", "min",  "",  "",    "",  "Am",         "diatonic",           "vi" },
    };

    ASSERT_EQ (poly.size(), std::size (rows));
    for (size_t i = 0; i < poly.size(); ++i)
    {
        SCOPED_TRACE ("chord " + std::to_string (i + 1));
        EXPECT_EQ (poly[i].root, rows[i].root);
        EXPECT_EQ (poly[i].quality, rows[i].quality);
        EXPECT_EQ (poly[i].upperRoot, rows[i].upperRoot);
        EXPECT_EQ (poly[i].upperQuality, rows[i].upperQuality);
        EXPECT_EQ (poly[i].bass, rows[i].bass);
        EXPECT_EQ (poly[i].display, rows[i].display);
        EXPECT_EQ (poly[i].type, rows[i].type);
        EXPECT_EQ (poly[i].numeral, rows[i].numeral);
        // No chord here uses an inversion or an octave shift. The one slash chord carries its low
        // note in bass, not as an inversion.
        EXPECT_EQ (poly[i].inversion, 0);
        EXPECT_EQ (poly[i].octave, 0);
    }
}

TEST (DefaultLibrary, preludeInAIsInThreeFourWithOneSecondaryDominant)
{
    const auto prelude = parseDefaultLibrary().at (2).chords;

    struct Row { const char* root; const char* quality; const char* extensions; const char* display; float beats; };
    // Each chord fills three beats except the B minor pair, which shares them: one beat of Bm and
    // two of Bm7. An extension of 9 on quality 7 is displayed as E9, not as E7 with an addition.
    const Row rows[] = {
        { "E", "7", "", "E7", 3.0f }, { "E", "7", "", "E7", 3.0f }, { "A", "maj", "", "A", 3.0f },
        { "A", "maj", "", "A", 3.0f }, { "E", "7", "9", "E9", 3.0f }, { "A", "maj", "", "A", 3.0f },
        { "A", "maj", "", "A", 3.0f }, { "E", "7", "", "E7", 3.0f }, { "E", "7", "", "E7", 3.0f },
        { "A", "maj", "", "A", 3.0f }, { "F#", "7", "", "F#7", 3.0f }, { "B", "min", "", "Bm", 1.0f },
        { "B", "min7", "", "Bm7", 2.0f }, { "E", "7", "9", "E9", 3.0f }, { "A", "maj", "", "A", 3.0f },
    };

    ASSERT_EQ (prelude.size(), std::size (rows));
    for (size_t i = 0; i < prelude.size(); ++i)
    {
        SCOPED_TRACE ("chord " + std::to_string (i + 1));
        EXPECT_EQ (prelude[i].root, rows[i].root);
        EXPECT_EQ (prelude[i].quality, rows[i].quality);
        // Joining turns the list into one comparable text. A chord without extensions joins to an
        // empty string, which is what its row holds.
        EXPECT_EQ (prelude[i].extensions.joinIntoString (","), rows[i].extensions);
        EXPECT_EQ (prelude[i].display, rows[i].display);
        EXPECT_EQ (prelude[i].duration, rows[i].beats);

        // Index 10 is the F#7 in the eleventh row. It is the only chord here with a type and a
        // numeral; on the others both must be empty.
        const bool secondary = i == 10;
        EXPECT_EQ (prelude[i].type, secondary ? "secondary_dominant" : "");
        EXPECT_EQ (prelude[i].numeral, secondary ? "V7/ii" : "");
    }
}

TEST (DefaultLibrary, givesEveryChordANewIdOnEachParse)
{
    const auto first = parseDefaultLibrary();
    const auto second = parseDefaultLibrary();
    // The same chord of the same text, parsed twice, must not share an id.
    EXPECT_NE (first[0].chords[0].id, second[0].chords[0].id);
    // Chords 0 and 15 are both a plain C major with equal fields, so ids cannot come from a
    // chord's content.
    EXPECT_NE (first[0].chords[0].id, first[0].chords[15].id);
    // The built-in text holds no chord ids at all, so the ids compared above can only have been
    // made while parsing. indexOf gives -1 when the text is not found.
    EXPECT_EQ (juce::String (getDefaultLibraryText()).indexOf ("chordId"), -1);
    EXPECT_EQ (juce::String (getDefaultLibraryText()).indexOf ("folder="), -1);
}

//==============================================================================
TEST (LibraryFileForm, aFullEntryReadsBackFieldForField)
{
    const auto entry = makeFullEntry();
    // The entry lies in Jazz, and Default holds nothing, which shows that an empty folder is kept
    // too. The fields are name, colour and collapsed, and the order of the list must survive.
    std::vector<Folder> folders { { "Jazz", 0, true }, { "Default", 1, false } };

    std::vector<SavedProgression> readEntries;
    std::vector<Folder> readFolders;
    // The trip goes through the finished text and not just the tree, so escaping and the writing
    // of numbers are covered as well.
    parseLibraryTree (parseTree (createLibraryText ({ entry }, folders)), readEntries, readFolders);

    ASSERT_EQ (readEntries.size(), 1u);
    const auto& back = readEntries[0];
    EXPECT_EQ (back.id, entry.id);
    EXPECT_EQ (back.name, entry.name);
    EXPECT_EQ (back.folder, "Jazz");
    ASSERT_EQ (back.chords.size(), 3u);
    // Chord ids must come back unchanged because key changes point at chords by them. A new id
    // here would leave the key change below without its chord.
    EXPECT_EQ (back.chords[1].id, entry.chords[1].id);
    EXPECT_EQ (back.chords[1].duration, 2.0f);
    EXPECT_TRUE (back.chords[2].tied);
    EXPECT_EQ (back.chords[2].melodyNote, "A");
    // 132.5 has an exact binary form, so it can be compared for equality after being written and
    // read as text.
    EXPECT_EQ (back.bpm, 132.5f);
    ASSERT_EQ (back.patterns.slots[1].notes.size(), 1u);
    EXPECT_EQ (back.patterns.slots[1].notes[0].velocity, 90);
    EXPECT_EQ (back.melody, entry.melody);
    ASSERT_TRUE (back.key.has_value());
    EXPECT_EQ (back.key->tonic, "Bb");
    EXPECT_EQ (back.key->mode, "mixolydian");
    ASSERT_EQ (back.keyChanges.size(), 1u);
    EXPECT_EQ (back.keyChanges[0].afterChordId, entry.chords[1].id.toString());
    EXPECT_EQ (back.keyChanges[0].key.tonic, "Eb");
    EXPECT_EQ (back.meterNum, 6);
    EXPECT_EQ (back.meterDen, 8);
    EXPECT_TRUE (back.equalVoices && back.dupBass && back.lowRoot && back.openVoicingEnabled
                 && back.voiceLeading && back.holdCommon);
    EXPECT_EQ (back.dupBassOct, -1);
    EXPECT_EQ (back.lowRootOct, 2);
    EXPECT_EQ (back.maxHoldBars, 3);

    ASSERT_EQ (readFolders.size(), 2u);
    EXPECT_EQ (readFolders[0].name, "Jazz");
    EXPECT_TRUE (readFolders[0].collapsed);
    EXPECT_EQ (readFolders[1].color, 1);
    EXPECT_FALSE (readFolders[1].collapsed);
}

TEST (LibraryFileForm, writesAttributesInOrderAndOnlyUnderTheirConditions)
{
    auto entry = makeFullEntry();
    // With an empty folder list the entry is the first child. Given folders, a Folders element
    // would stand before it.
    const auto full = buildLibraryTree ({ entry }, {}).getChild (0);

    juce::StringArray names;
    for (int i = 0; i < full.getNumProperties(); ++i)
        names.add (full.getPropertyName (i).toString());

    // A ValueTree keeps its properties in the order in which they were first set, and that becomes
    // the attribute order in the file. Setting them in another order would change the text of
    // every saved library. Chords, patterns, melody and key changes are missing from this list
    // because they are child elements.
    EXPECT_EQ (names.joinIntoString (" "),
               "id name folder bpm meterNum meterDen equalVoices dupBass dupBassOct lowRoot lowRootOct "
               "openVoicingEnabled voiceLeading holdCommon maxHoldBars keyRoot keyMode");
    EXPECT_EQ (full.getProperty (StateIds::savedBpm).toString(), "132.5");
    // Flags are written as 1. The reader takes other spellings as well, as flagsReadAsJuceVarsDo
    // shows.
    EXPECT_EQ (full.getProperty (StateIds::equalVoices).toString(), "1");

    // Each number set below lacks the flag or partner it depends on, so none of them may reach the
    // tree.
    SavedProgression bare;
    bare.id = "x";
    bare.maxHoldBars = 3;   // without holdCommon: not written
    bare.dupBassOct = 2;    // without dupBass: not written
    bare.lowRootOct = 2;    // without lowRoot: not written
    bare.meterNum = 3;      // without a denominator: no meter
    const auto sparse = buildLibraryTree ({ bare }, {}).getChild (0);

    EXPECT_EQ (sparse.getNumProperties(), 2) << "only id and name";
    // The name is written although this entry was never given one, so it does not depend on being
    // filled in.
    EXPECT_TRUE (sparse.hasProperty (StateIds::name));
    EXPECT_EQ (sparse.getNumChildren(), 0) << "no chords, no patterns, no melody, no key changes";
}

TEST (LibraryFileForm, anEmptyLibraryIsABareSavedElement)
{
    const auto tree = buildLibraryTree ({}, {});
    EXPECT_TRUE (tree.hasType (StateIds::savedElement));
    // An empty folder list leaves out the Folders element as well, not just its contents.
    EXPECT_EQ (tree.getNumChildren(), 0);
    EXPECT_EQ (tree.getNumProperties(), 0);

    const auto text = createLibraryText ({}, {});
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    // The reader therefore has to accept a self-closed root as a complete, empty library.
    EXPECT_TRUE (text.contains ("<Saved/>"));
}

TEST (LibraryFileForm, isAsciiWithCrLfLineEndsAndCharacterReferences)
{
    const auto defaults = parseDefaultLibrary();
    const auto text = createLibraryText (defaults, { { "Default", 0, false } });

    // Comes from the numeral of the Ebmaj7 chord in the first default. 9837 is the decimal code
    // point of the flat sign, U+266D.
    EXPECT_TRUE (text.contains ("&#9837;IIImaj7"));
    EXPECT_TRUE (text.contains ("\r\n"));
    // With every CR LF pair removed, a line feed that is still there had no carriage return before
    // it.
    EXPECT_EQ (text.replace ("\r\n", "").indexOfChar ('\n'), -1);
    // The list is printable ASCII plus the two line-end characters. Anything else fails, a tab
    // included.
    EXPECT_TRUE (text.containsOnly (juce::String (" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                  "[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~\r\n")));
}

TEST (LibraryFileForm, outOfRangeAttributesAreRepairedAsRead)
{
    struct Case { const char* attributes; int dupBassOct; int lowRootOct; int maxHoldBars; int meterNum; int meterDen; float bpm; };
    // Columns that a row does not name show what an absent attribute reads as: 1 for both octaves,
    // 0 for the rest. In dupBassOct -1 is kept while 0 and 5 become 1; lowRootOct moves 0 up to 1
    // and 7 down to 2; maxHoldBars moves 9 down to 4 and -3 up to 0. A meter needs both numbers,
    // so 3 alone or 3 over 0 is dropped whole. A bpm that is no number reads as 0.
    const Case cases[] = {
        { "dupBassOct=\"5\"",                   1, 1, 0, 0, 0, 0.0f },
        { "dupBassOct=\"-1\"",                 -1, 1, 0, 0, 0, 0.0f },
        { "dupBassOct=\"0\"",                   1, 1, 0, 0, 0, 0.0f },
        { "lowRootOct=\"0\"",                   1, 1, 0, 0, 0, 0.0f },
        { "lowRootOct=\"7\"",                   1, 2, 0, 0, 0, 0.0f },
        { "maxHoldBars=\"9\"",                  1, 1, 4, 0, 0, 0.0f },
        { "maxHoldBars=\"-3\"",                 1, 1, 0, 0, 0, 0.0f },
        { "meterNum=\"3\"",                     1, 1, 0, 0, 0, 0.0f },
        { "meterNum=\"3\" meterDen=\"0\"",      1, 1, 0, 0, 0, 0.0f },
        { "meterNum=\"3\" meterDen=\"4\"",      1, 1, 0, 3, 4, 0.0f },
        { "bpm=\"0\"",                          1, 1, 0, 0, 0, 0.0f },
        { "bpm=\"85.0\"",                       1, 1, 0, 0, 0, 85.0f },
        { "bpm=\"fast\"",                       1, 1, 0, 0, 0, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.attributes);
        // The numbers are read without asking for their flag: dupBassOct of -1 comes back as -1
        // although dupBass is off. Only writing ties the two together.
        const auto entry = readOne (c.attributes);
        EXPECT_EQ (entry.dupBassOct, c.dupBassOct);
        EXPECT_EQ (entry.lowRootOct, c.lowRootOct);
        EXPECT_EQ (entry.maxHoldBars, c.maxHoldBars);
        EXPECT_EQ (entry.meterNum, c.meterNum);
        EXPECT_EQ (entry.meterDen, c.meterDen);
        EXPECT_EQ (entry.bpm, c.bpm);
    }
}

TEST (LibraryFileForm, flagsReadAsJuceVarsDo)
{
    struct Case { const char* value; bool on; };
    // JUCE turns a string into a bool by taking it as on when its integer value is not zero, or
    // when it says true or yes after trimming and ignoring case. So 2 and a padded Yes are on,
    // while no and the empty text both count as zero and are off.
    const Case cases[] = { { "1", true }, { "0", false }, { "true", true }, { " Yes ", true }, { "no", false }, { "2", true }, { "", false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        EXPECT_EQ (readOne (juce::String ("voiceLeading=\"") + c.value + "\"").voiceLeading, c.on);
    }
}

TEST (LibraryFileForm, aKeyNeedsItsRootAndDefaultsToMajor)
{
    const auto rootOnly = readOne ("keyRoot=\"F#\"");
    ASSERT_TRUE (rootOnly.key.has_value());
    EXPECT_EQ (rootOnly.key->tonic, "F#");
    EXPECT_EQ (rootOnly.key->mode, "major");
    // No attribute here gives a confidence, and it reads as 0.
    EXPECT_EQ (rootOnly.key->confidence, 0.0);

    // A mode without a root gives no key at all, not a key with an empty tonic.
    EXPECT_FALSE (readOne ("keyMode=\"dorian\"").key.has_value());
}

TEST (LibraryFileForm, foldersAreMatchedIgnoringCaseAndMissingOnesAppended)
{
    std::vector<SavedProgression> entries;
    std::vector<Folder> folders;
    // The tree is read in two steps. First the folders: the first Jazz is trimmed, the blank name
    // is dropped, the second Jazz stays, and Other is not a Folder element. Then the entries are
    // matched against that list, which grows whenever an entry names a folder that is not in it.
    parseLibraryTree (parseTree (R"(<Saved>
        <Folders>
          <Folder name=" Jazz " color="4"/>
          <Folder name="   "/>
          <Folder name="Jazz" color="5"/>
          <Other name="Skipped"/>
        </Folders>
        <SavedProgression id="a" name="in jazz" folder="  jAZZ "/>
        <SavedProgression id="b" name="no folder"/>
        <SavedProgression id="c" name="new folder" folder="Latin"/>
        <Unknown id="d"/>
      </Saved>)"), entries, folders);

    ASSERT_EQ (entries.size(), 3u);
    // The entry takes the spelling of the folder it matched, not its own, so later comparisons by
    // name agree.
    EXPECT_EQ (entries[0].folder, "Jazz");
    // An entry without a folder attribute goes to Default, which is appended because the text does
    // not list it.
    EXPECT_EQ (entries[1].folder, "Default");
    EXPECT_EQ (entries[2].folder, "Latin");

    ASSERT_EQ (folders.size(), 4u) << "both Jazz entries are kept, the blank one is skipped";
    EXPECT_EQ (folders[0].name, "Jazz");
    EXPECT_EQ (folders[0].color, 4);
    EXPECT_EQ (folders[1].color, 5);
    EXPECT_EQ (folders[2].name, "Default");
    // An appended folder takes the number of folders before it as its colour: two when Default is
    // added, three when Latin is. The colours given in the text play no part in this.
    EXPECT_EQ (folders[2].color, 2);
    EXPECT_EQ (folders[3].name, "Latin");
    EXPECT_EQ (folders[3].color, 3);
}

TEST (LibraryFileForm, aTreeOfAnotherTypeGivesAnEmptyLibrary)
{
    // Both lists start with something in them, so the test shows that the parser empties them for
    // a foreign root instead of leaving old contents behind.
    std::vector<SavedProgression> entries { SavedProgression() };
    std::vector<Folder> folders { Folder() };
    parseLibraryTree (parseTree ("<Library><SavedProgression id=\"a\"/></Library>"), entries, folders);
    EXPECT_TRUE (entries.empty());
    EXPECT_TRUE (folders.empty());
}

TEST (LibraryFileForm, keyChangesWithoutAnAnchorAreKeptInTheLibrary)
{
    // The first key change has no afterChordId, and the first Ev has no attributes at all. Both
    // are valid elements with parts left out, unlike Other, whose element name is wrong although
    // it does carry an anchor.
    const auto tree = parseTree (R"(<Saved><SavedProgression id="a">
        <KeyChanges><KeyChange keyRoot="D"/><Other afterChordId="x"/></KeyChanges>
        <Melody><Ev/><Ev on="0" n="62"/></Melody>
      </SavedProgression></Saved>)");
    const auto entries = parseSavedProgressions (tree);

    ASSERT_EQ (entries.size(), 1u);
    // Only the KeyChange counts. A change without an anchor stays in the list with its key, and
    // the missing mode becomes major.
    ASSERT_EQ (entries[0].keyChanges.size(), 1u);
    EXPECT_EQ (entries[0].keyChanges[0].key.tonic, "D");
    EXPECT_EQ (entries[0].keyChanges[0].key.mode, "major");
    ASSERT_EQ (entries[0].melody.size(), 2u);
    // What an event without attributes reads as: beat 0, note on, note 60, velocity 100.
    EXPECT_EQ (entries[0].melody[0], (SavedMelodyEvent { 0.0, true, 60, 100 }));
    EXPECT_FALSE (entries[0].melody[1].on);
    EXPECT_EQ (entries[0].melody[1].note, 62);
}

TEST (EnsureFolder, trimsMatchesIgnoringCaseAndAppendsWithTheNextColour)
{
    std::vector<Folder> folders { { "Jazz", 0, false } };

    struct Step { const char* given; const char* returned; size_t folderCount; };
    // The rows are steps on one growing list, so their order matters. The empty name adds Default,
    // and the two rows after it must find that same folder and not add another.
    const Step steps[] = {
        { " jazz ", "Jazz",    1 },
        { "",       "Default", 2 },
        { "   ",    "Default", 2 },
        { "DEFAULT","Default", 2 },
        { " Latin", "Latin",   3 },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.given);
        // The stored spelling is returned, not the given one. Callers have to keep the returned
        // name, or their entry would hold a text that differs from the folder's.
        EXPECT_EQ (ensureFolder (folders, step.given), step.returned);
        EXPECT_EQ (folders.size(), step.folderCount);
    }

    EXPECT_EQ (folders[1].color, 1);
    EXPECT_EQ (folders[2].color, 2);
    EXPECT_FALSE (folders[2].collapsed);
}

//==============================================================================
using LibraryFileReading = LibraryFolderTest;

TEST_F (LibraryFileReading, tellsAMissingFileFromAnUnreadableOne)
{
    EXPECT_EQ (readBack().state, LibraryFileState::missing);
    // A size of -1 stands for no file. An empty file has size 0, and the table below expects it to
    // be unreadable, not missing.
    EXPECT_EQ (readBack().stamp.size, -1);

    // A directory at the library's path is not a library file, so it counts as missing.
    ASSERT_TRUE (libraryFile().createDirectory().wasOk());
    EXPECT_EQ (readBack().state, LibraryFileState::missing) << "a folder in its place";
    // The directory has to go before the cases below can write a file under the same name.
    ASSERT_TRUE (libraryFile().deleteRecursively());

    // bytes is a std::string so that the last row can hold a NUL. Its length of 11 is eight bytes
    // for the root element, the NUL and two more; without it the constructor would stop at the NUL
    // and leave a whole, parsable library.
    struct Case { const char* what; std::string bytes; LibraryFileState state; };
    // A parsed file must be both valid UTF-8 and complete XML with the root Saved. The surrogate
    // rows test both ends of the range U+D800 to U+DFFF, which UTF-8 may not encode, together with
    // the neighbours just outside it, which must be accepted. An overlong form spends two bytes on
    // a character that fits into one.
    const Case cases[] = {
        { "a library",            "<Saved><SavedProgression id=\"a\" name=\"A\"/></Saved>", LibraryFileState::parsed },
        { "with a byte-order mark", "\xef\xbb\xbf<Saved/>",                               LibraryFileState::parsed },
        { "another root",         "<Settings><value name=\"x\"/></Settings>",              LibraryFileState::foreignRoot },
        { "cut short",            "<Saved><SavedProgression id=\"a\" na",                  LibraryFileState::unreadable },
        { "unclosed root",        "<Saved><Folders/>",                                     LibraryFileState::unreadable },
        { "empty",                "",                                                      LibraryFileState::unreadable },
        { "not UTF-8",            "<Saved><SavedProgression name=\"Caf\xe9\"/></Saved>",   LibraryFileState::unreadable },
        { "an overlong form",     "<Saved><SavedProgression name=\"\xc0\xbc\"/></Saved>",  LibraryFileState::unreadable },
        { "an encoded surrogate", "<Saved><SavedProgression name=\"\xed\xa0\x80\"/></Saved>", LibraryFileState::unreadable },
        { "the last surrogate",   "<Saved><SavedProgression name=\"\xed\xbf\xbf\"/></Saved>", LibraryFileState::unreadable },
        { "above U+10FFFF",       "<Saved><SavedProgression name=\"\xf4\x90\x80\x80\"/></Saved>", LibraryFileState::unreadable },
        { "just below the surrogates", "<Saved><SavedProgression id=\"a\" name=\"\xed\x9f\xbf\"/></Saved>", LibraryFileState::parsed },
        { "just above the surrogates", "<Saved><SavedProgression id=\"a\" name=\"\xee\x80\x80\"/></Saved>", LibraryFileState::parsed },
        { "a four-byte character", "<Saved><SavedProgression id=\"a\" name=\"\xf0\x9f\x8e\xb5\"/></Saved>", LibraryFileState::parsed },
        { "a NUL byte",           std::string ("<Saved/>\0<x", 11),                        LibraryFileState::unreadable },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        writeBytes (libraryFile(), c.bytes.data(), c.bytes.size());
        const auto read = readBack();
        EXPECT_EQ (read.state, c.state);
        // The stamp counts the raw bytes on disk, also for files that could not be parsed.
        EXPECT_EQ (read.stamp.size, (juce::int64) c.bytes.size());
    }
}

TEST_F (LibraryFileReading, aLibraryCutShortAnywhereIsNeverReadAsAShorterLibrary)
{
    // A cut inside a closing tag leaves every element before it whole: read as a library,
    // the progressions after the cut would be gone at the next save. A closing tag that
    // does not name the open element is damage of the same kind.
    auto entries = parseDefaultLibrary();
    std::vector<Folder> folders;
    // The defaults name no folder, so ensureFolder puts all of them into Default. That adds a
    // Folders element to the text, so the cuts below go through one as well.
    for (auto& entry : entries)
        entry.folder = ensureFolder (folders, entry.folder);
    const auto whole = createLibraryBytes (entries, folders);
    const auto wholeSize = whole.getSize();
    ASSERT_GT (wholeSize, 2u);

    int readAsLibrary = 0;
    // For a text of 100 bytes the cuts run from 1 to 97. A cut at 98 would lose only the line end
    // and leave a complete root, which may be read as a library.
    for (size_t cut = 1; cut + 2 < wholeSize; ++cut) // the last two bytes are the line end after the root
    {
        writeBytes (libraryFile(), whole.getData(), cut);
        if (readBack().state == LibraryFileState::parsed)
        {
            ADD_FAILURE() << "cut at " << cut << " of " << wholeSize << " reads as a library";
            // Gives up at the sixth failure, so a reader that accepts many cuts does not fill the
            // log.
            if (++readAsLibrary > 5)
                break;
        }
    }

    struct Case { const char* what; const char* text; };
    // In the third row the > stands inside the attribute's quotes, so the start tag never ends. In
    // the last row the letters decide: XML names are case-sensitive, unlike the folder names
    // above, which are matched ignoring case.
    const Case cases[] = {
        { "the root's closing tag cut",       "<Saved><SavedProgression id=\"a\" name=\"A\"/></Sav" },
        { "an entry's closing tag cut",       "<Saved><SavedProgression id=\"a\" name=\"A\"></SavedProgr" },
        { "a start tag cut",                  "<Saved><SavedProgression id=\"a\" name=\"A>\"" },
        { "a comment left open",              "<Saved><SavedProgression id=\"a\" name=\"A\"/><!-- </Saved>" },
        { "a closing tag of another element", "<Saved><SavedProgression id=\"a\" name=\"A\"></Folders></Saved>" },
        { "the root closed in other letters", "<Saved><SavedProgression id=\"a\" name=\"A\"/></saved>" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        writeText (libraryFile(), c.text);
        EXPECT_EQ (readBack().state, LibraryFileState::unreadable);
    }
}

TEST_F (LibraryFileReading, theStampChangesWithEveryWriteEvenWithinOneSecond)
{
    const std::vector<Folder> folders { { "Default", 0, false } };
    SavedProgression entry;
    entry.id = "a";
    entry.name = "Same";

    ASSERT_TRUE (writeLibraryFile (libraryFile(), { entry }, folders, {}).written);
    const auto first = readLibraryFileStamp (libraryFile());

    // Equal length and a second write right after the first mean that neither the size nor a time
    // in whole seconds need differ. The stamp must hold something finer, or a change made by
    // someone else within the same second would go unnoticed.
    entry.name = "Sama"; // same size
    ASSERT_TRUE (writeLibraryFile (libraryFile(), { entry }, folders, first).written);
    const auto second = readLibraryFileStamp (libraryFile());

    EXPECT_EQ (first.size, second.size);
    EXPECT_NE (first, second);
}

//==============================================================================
using LibraryFileWriting = LibraryFolderTest;

TEST_F (LibraryFileWriting, replacesItsOwnLibraryWithoutKeepingACopy)
{
    ASSERT_TRUE (writeLibraryFile (libraryFile(), parseDefaultLibrary(), {}, {}).written);
    const auto stamp = readLibraryFileStamp (libraryFile());

    // Replaces three progressions with none. No copy is kept because the old file reads as a
    // library; being overwritten by less is not a reason to keep it.
    const auto result = writeLibraryFile (libraryFile(), {}, {}, stamp);
    EXPECT_TRUE (result.written);
    EXPECT_EQ (result.keptAs, juce::File());
    EXPECT_TRUE (keptFiles().isEmpty());
    EXPECT_EQ (readBack().state, LibraryFileState::parsed);
    // An emptied library reads as parsed with no entries, which is a different thing from a
    // missing file.
    EXPECT_TRUE (readBack().savedProgressions.empty());

    // This count leaves hidden files out and the next one takes them in, so a leftover file whose
    // name starts with a dot would raise only the second.
    const auto hidden = folder.findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false).size();
    const auto all = folder.findChildFiles (juce::File::findFilesAndDirectories, false).size();
    EXPECT_EQ (hidden, all) << "no temporary file is left behind";
}

// A large library reaches the file in pieces; the file is still exactly its text.
TEST_F (LibraryFileWriting, aLibraryOfSeveralMegabytesIsWrittenByteForByteAsItsText)
{
    std::vector<Folder> folders;
    const auto entries = makeLargeLibrary (1200, folders);

    const auto text = createLibraryBytes (entries, folders);
    // Asserts more than 3 MiB (3 * 1,048,576 bytes), so that a smaller default library cannot
    // quietly turn this into a test of a small write.
    ASSERT_GT (text.getSize(), (size_t) 3 << 20);
    ASSERT_TRUE (writeLibraryFile (libraryFile(), entries, folders, {}).written);

    juce::MemoryBlock written;
    ASSERT_TRUE (libraryFile().loadFileAsData (written));
    EXPECT_TRUE (written == text);
    EXPECT_EQ (readBack().savedProgressions.size(), entries.size());
}

// Large libraries are written on several threads, small ones on the calling thread; the
// text is always the one JUCE writes for the library's tree.
TEST (LibraryFileText, everySizeOfLibraryIsTheTextJuceWrites)
{
    std::vector<Folder> folders;
    auto entries = makeLargeLibrary (1500, folders);
    // Three neighbouring entries of very uneven size: 700 without chords, 701 with its own 15 plus
    // the 16 of entry 3, and 702 cut down to one. They take part in the runs with 900 and 1500
    // entries.
    entries[700].chords.clear();
    entries[701].chords.insert (entries[701].chords.end(), entries[3].chords.begin(), entries[3].chords.end());
    entries[702].chords.resize (1);
    // Holds a character outside ASCII together with the ampersand, angle brackets and quotes that
    // XML has to escape, so the escaping must match JUCE's too.
    entries[702].chords[0].display = juce::String::fromUTF8 ("C\xe2\x99\xaf & <\"odd\">");

    for (const size_t count : { (size_t) 1, (size_t) 40, (size_t) 900, entries.size() })
    {
        SCOPED_TRACE (count);
        // Takes the first count entries but always the full folder list, so a small library may
        // name folders that none of its entries use.
        const std::vector<SavedProgression> some (entries.begin(), entries.begin() + (std::ptrdiff_t) count);
        // JUCE's own output is the reference. The writer may share its work out as it likes, but
        // one different space or line end fails here.
        EXPECT_TRUE (createLibraryText (some, folders) == buildLibraryTree (some, folders).createXml()->toString());
    }
}

TEST_F (LibraryFileReading, aLargeLibraryReadsAsJucesParserReadsItWhateverStandsInIt)
{
    std::vector<Folder> folders;
    const auto entries = makeLargeLibrary (1500, folders);
    const auto whole = textOf (createLibraryBytes (entries, folders));
    ASSERT_GT (whole.size(), (size_t) 3 << 20);

    // Both searches stop at the start of a progression, so text inserted at these points falls
    // between two entries and never into the middle of a tag.
    const auto middle = whole.find ("<SavedProgression", whole.size() / 3);
    const auto later = whole.find ("<SavedProgression", 2 * whole.size() / 3);
    const auto last = whole.rfind ("<SavedProgression");
    // The added 6 is the length of name=" and moves the position to the first character of the
    // value.
    const auto lastName = whole.find ("name=\"", last) + 6;
    const auto rootEnd = whole.rfind ("</Saved>");
    const auto lastEntryEnd = whole.rfind ("</SavedProgression>");
    // Works on a copy, so every case starts from the same text and the positions found above stay
    // valid. A length of 0 makes the replacement a pure insertion.
    const auto changed = [&] (size_t at, size_t length, const std::string& with)
    {
        auto text = whole;
        text.replace (at, length, with);
        return text;
    };

    // A third of the library inside a comment, or inside one more progression: the text
    // is cut for the threads somewhere in that third.
    const auto around = [&] (const std::string& before, const std::string& after)
    {
        // The later position is filled first. Inserting at the earlier one first would push the
        // later one along by the length of the inserted text.
        return changed (later, 0, after).insert (middle, before);
    };

    struct Case { const char* what; std::string text; LibraryFileState state; };
    // Damage may stand far from where a thread starts reading, yet the answer must be that of one
    // pass from start to end. An entry or a closing tag inside a comment or a text section is not
    // markup. Taking 40 bytes off the end removes more than the ten of the root's closing tag and
    // its line end. The 19 is the length of the closing tag that gets replaced.
    const Case cases[] = {
        { "as written",                      whole,                                                       LibraryFileState::parsed },
        { "a third of it in a comment",      around ("<!-- ", " -->"),                                    LibraryFileState::parsed },
        { "a third of it in one progression", around ("<SavedProgression id=\"outer\" name=\"Outer\">", "</SavedProgression>"), LibraryFileState::parsed },
        { "a third of it in an open one",    around ("<SavedProgression id=\"outer\" name=\"Outer\">", ""), LibraryFileState::unreadable },
        { "a reference in the last name",    changed (lastName, 0, "&amp;&#233;"),                        LibraryFileState::parsed },
        { "a text section near the end",     changed (lastEntryEnd, 0, "<![CDATA[ </Saved> ]]>"),         LibraryFileState::parsed },
        { "something after the root",        whole + "<Other/>\r\n",                                      LibraryFileState::parsed },
        { "cut short near the end",          whole.substr (0, whole.size() - 40),                         LibraryFileState::unreadable },
        { "the last closing tag misspelt",   changed (lastEntryEnd, 19, "</SavedProgressio>"),            LibraryFileState::unreadable },
        { "the root closed early",           changed (later, 0, "</Saved>"),                              LibraryFileState::parsed },
        { "not UTF-8 in the last name",      changed (lastName, 0, "Caf\xe9"),                            LibraryFileState::unreadable },
        { "a NUL byte near the end",         changed (rootEnd - 2, 0, std::string (1, '\0')),             LibraryFileState::unreadable },
        { "a UTF-8 character cut at the end", changed (rootEnd, 0, "\xe2\x99"),                           LibraryFileState::unreadable },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        writeBytes (libraryFile(), c.text.data(), c.text.size());
        const auto read = readBack();
        ASSERT_EQ (read.state, c.state);
        if (read.state != LibraryFileState::parsed)
        {
            // A file found unreadable near its end must not hand out the entries that were read
            // before the damage.
            EXPECT_TRUE (read.savedProgressions.empty());
            continue;
        }

        // The expected result comes from JUCE's parser at run time and not from the table. For the
        // root closed early, for instance, it decides how many entries count.
        const auto xml = juce::XmlDocument::parse (juce::String::fromUTF8 (c.text.data(), (int) c.text.size()));
        ASSERT_NE (xml, nullptr);
        std::vector<SavedProgression> expected;
        std::vector<Folder> expectedFolders;
        parseLibraryTree (juce::ValueTree::fromXml (*xml), expected, expectedFolders);

        ASSERT_EQ (read.savedProgressions.size(), expected.size());
        // Writing both results out compares every field that the text holds in one step. This
        // works because the large text carries its chord ids; a chord without one would get a new
        // id in each parse and the bytes would differ.
        EXPECT_TRUE (createLibraryBytes (read.savedProgressions, read.folders) == createLibraryBytes (expected, expectedFolders));
    }
}

// The text of a large library is made on several threads while the file refuses it.
TEST_F (LibraryFileWriting, aLargeLibraryThatTheDiskCannotHoldLeavesTheOldFile)
{
    std::vector<Folder> folders;
    const auto entries = makeLargeLibrary (1200, folders);
    // A one-entry library stands in the file first, so there is something to lose when the large
    // write fails.
    ASSERT_TRUE (writeLibraryFile (libraryFile(), { entries.front() }, folders, {}).written);
    const auto before = bytesOf (libraryFile());
    const auto stamp = readLibraryFileStamp (libraryFile());

    rlimit old {};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &old), 0);
    // A write beyond RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With the
    // signal ignored the write call fails with an error instead, much as it would on a full disk.
    const auto oldHandler = std::signal (SIGXFSZ, SIG_IGN);

    for (const rlim_t limit : { (rlim_t) 100, (rlim_t) (2 << 20) }) // in the first piece, and past several
    {
        // Only the soft limit is lowered. The hard limit keeps its old value, since an ordinary
        // process could not raise the soft limit again beyond a lowered hard one.
        rlimit limited { limit, old.rlim_max };
        ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &limited), 0);
        const auto result = writeLibraryFile (libraryFile(), entries, folders, stamp);
        // Lifted right after the call and before any check, because the limit holds for every file
        // this process writes, including the test's own output.
        setrlimit (RLIMIT_FSIZE, &old);

        SCOPED_TRACE (limit);
        EXPECT_FALSE (result.written);
        EXPECT_TRUE (result.error.isNotEmpty());
        EXPECT_EQ (bytesOf (libraryFile()), before);
        // Hidden files are counted here too, so the library itself must be the only thing left in
        // the folder.
        EXPECT_EQ (folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*").size(), 1)
            << "no temporary file is left behind";
    }

    // Put back only after the loop, as both rounds need the signal ignored.
    std::signal (SIGXFSZ, oldHandler);
}

TEST_F (LibraryFileWriting, keepsAnUnreadableOrForeignFileAsideBeforeWriting)
{
    // One library cut short and one whole file of some other kind: the two sorts of content that a
    // write must not simply replace.
    const std::string contents[] = { "<Saved><SavedProgression id=\"a\" name=\"Mine\"", "<Other><x/></Other>" };

    for (const auto& bytes : contents)
    {
        SCOPED_TRACE (bytes);
        // Removes the copy kept in the previous round, so the count of one below speaks for this
        // round alone.
        for (auto& kept : keptFiles())
            kept.deleteFile();

        writeBytes (libraryFile(), bytes.data(), bytes.size());
        const auto result = writeLibraryFile (libraryFile(), parseDefaultLibrary(), {}, {});

        ASSERT_TRUE (result.written);
        // An empty File in keptAs means that nothing was kept, so this separates a copy made from
        // a silent overwrite.
        ASSERT_NE (result.keptAs, juce::File());
        EXPECT_EQ (keptFiles().size(), 1);
        // The copy holds the old bytes exactly, damage included, and not a repaired version of
        // them.
        EXPECT_EQ (bytesOf (result.keptAs), juce::MemoryBlock (bytes.data(), bytes.size()));
        EXPECT_EQ (readBack().savedProgressions.size(), 3u);
    }
}

TEST_F (LibraryFileWriting, failsWithoutTouchingAFileWhoseFolderIsGone)
{
    // The parent folder is never created, and the writer is expected to report that instead of
    // making it.
    const auto target = folder.getChildFile ("missing").getChildFile ("saved_progressions.xml");
    const auto result = writeLibraryFile (target, parseDefaultLibrary(), {}, {});
    EXPECT_FALSE (result.written);
    EXPECT_TRUE (result.error.isNotEmpty());
    EXPECT_FALSE (target.exists());
}

TEST_F (LibraryFileWriting, keepsTheFilePermissionsOfTheFileItReplaces)
{
    ASSERT_TRUE (writeLibraryFile (libraryFile(), {}, {}, {}).written);
    // Narrows the mode to the owner alone. A file made anew would take its mode from the process's
    // umask, so the old mode has to be carried over or the library would become readable to
    // others.
    ASSERT_EQ (::chmod (libraryFile().getFullPathName().toRawUTF8(), 0600), 0);

    ASSERT_TRUE (writeLibraryFile (libraryFile(), parseDefaultLibrary(), {}, readLibraryFileStamp (libraryFile())).written);

    struct stat info {};
    ASSERT_EQ (::stat (libraryFile().getFullPathName().toRawUTF8(), &info), 0);
    // st_mode also holds the file type, which the mask removes before the comparison.
    EXPECT_EQ (info.st_mode & 0777, 0600u);
}

// A library the user made read-only stays so: it is never replaced (the folder may well be
// writable). Any other keeps its mode, its owner always able to read and write it.
TEST_F (LibraryFileWriting, aFileTheUserMadeReadOnlyIsNeverReplacedAndAnyOtherKeepsItsMode)
{
    // The mode bits are checked, not a read: root reads any file, and the test runs as root too.
    const bool root = geteuid() == 0;
    struct Case { mode_t before; bool written; mode_t after; };
    // The owner's write bit decides first: the four modes without it are refused, for root as
    // well, since the bits are looked at and not the access they give. Modes with owner read and
    // write come back unchanged. For 0200 it depends on whether the content can be read: an
    // ordinary user is refused, while root succeeds and the result gains the owner's read bit,
    // 0200 | 0400 = 0600.
    const Case cases[] = {
        { 0000, false, 0000 }, { 0044, false, 0044 }, { 0400, false, 0400 }, { 0444, false, 0444 },
        { 0640, true, 0640 }, { 0755, true, 0755 }, { 0604, true, 0604 },
        { 0200, root, root ? (mode_t) 0600 : (mode_t) 0200 }, // write-only: unreadable, but not to root
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("mode " + juce::String::toHexString ((int) c.before));
        ::chmod (libraryFile().getFullPathName().toRawUTF8(), 0644);
        // The chmod above undoes the mode of the previous row, without which this write would be
        // refused. In the first round there is no file yet, so its result is not checked.
        ASSERT_TRUE (writeLibraryFile (libraryFile(), {}, {}, {}).written);
        ASSERT_EQ (::chmod (libraryFile().getFullPathName().toRawUTF8(), c.before), 0);
        const auto before = bytesOf (libraryFile());

        const auto result = writeLibraryFile (libraryFile(), parseDefaultLibrary(), {}, readLibraryFileStamp (libraryFile()));
        EXPECT_EQ (result.written, c.written) << result.error;

        struct stat info {};
        ASSERT_EQ (::stat (libraryFile().getFullPathName().toRawUTF8(), &info), 0);
        // This mask is wider than the usual permission bits and takes in setuid, setgid and the
        // sticky bit too.
        EXPECT_EQ (info.st_mode & 07777, c.after);

        if (! c.written)
        {
            EXPECT_EQ (bytesOf (libraryFile()), before);
            EXPECT_TRUE (result.error.contains ("is read-only") || result.error.contains ("cannot be read")) << result.error;
            EXPECT_TRUE (result.error.contains (libraryFile().getFullPathName())) << "the user is told where";
        }
    }
    ::chmod (libraryFile().getFullPathName().toRawUTF8(), 0644);
}

// A library kept in a synced folder, reached through a symbolic link at the library's path.
TEST_F (LibraryFileWriting, aLibraryBehindSymbolicLinksIsWrittenThroughThemAndTheLinksStay)
{
    const auto synced = folder.getChildFile ("Synced");
    const auto real = synced.getChildFile ("library.xml");
    const auto hop = folder.getChildFile ("hop.xml");

    struct Case
    {
        const char* what;
        juce::String linkTarget;        // what the library's path points to
        juce::String hopTarget;         // what hop.xml points to, when it is part of the chain
        bool realFileExists;
    };
    // A relative target is resolved from the folder in which the link itself stands, so
    // Synced/library.xml means the file below the test folder whatever the working directory is.
    // In the third row the library's path leads to hop.xml, and that leads on to the real file.
    const Case cases[] = {
        { "an absolute link",                  real.getFullPathName(), {},                      true },
        { "a relative link",                   "Synced/library.xml",   {},                      true },
        { "a chain of two links",              "hop.xml",              "Synced/library.xml",    true },
        { "a link to a file not made yet",     real.getFullPathName(), {},                      false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Starts each round without a real file, or the last row would find the one left by the
        // round before. The two unlink calls below remove the links themselves, not what they
        // point to.
        synced.deleteRecursively();
        ASSERT_TRUE (synced.createDirectory().wasOk());
        ::unlink (libraryFile().getFullPathName().toRawUTF8());
        ::unlink (hop.getFullPathName().toRawUTF8());

        if (c.realFileExists)
        {
            // Puts an empty library behind the link, so the path leads to an existing file before
            // AppState starts.
            ASSERT_TRUE (writeLibraryFile (real, {}, {}, {}).written);
        }
        ASSERT_EQ (::symlink (c.linkTarget.toRawUTF8(), libraryFile().getFullPathName().toRawUTF8()), 0);
        if (c.hopTarget.isNotEmpty())
        {
            ASSERT_EQ (::symlink (c.hopTarget.toRawUTF8(), hop.getFullPathName().toRawUTF8()), 0);
        }

        {
            // Lives in its own scope, so the state is gone before the links and files are looked
            // at.
            AppState state;
            state.saveAsNew ("Through the link", {});
            EXPECT_FALSE (state.hasUnsavedLibraryChanges());
        }

        // lstat describes the link itself. stat would follow it and report an ordinary file even
        // where the link is intact.
        struct stat info {};
        ASSERT_EQ (::lstat (libraryFile().getFullPathName().toRawUTF8(), &info), 0);
        EXPECT_TRUE (S_ISLNK (info.st_mode)) << "the link was replaced by a file";
        if (c.hopTarget.isNotEmpty())
        {
            ASSERT_EQ (::lstat (hop.getFullPathName().toRawUTF8(), &info), 0);
            EXPECT_TRUE (S_ISLNK (info.st_mode)) << "the middle link was replaced by a file";
        }

        // Reads the real file by its own path and not through the link, which shows that the
        // content landed at the target.
        const auto back = readLibraryFile (real);
        EXPECT_EQ (countNamed (back.savedProgressions, "Through the link"), 1);
        // An existing library without entries comes to the same count as a file not made yet:
        // three defaults and one new entry.
        EXPECT_EQ (back.savedProgressions.size(), 4u) << "the defaults and the new entry";
        // The pattern matches only names that start with a dot. Both folders are searched because
        // a temporary file could lie beside the target or beside the link.
        EXPECT_TRUE (synced.findChildFiles (juce::File::findFiles, false, ".*").isEmpty()) << "no temporary file is left";
        EXPECT_TRUE (folder.findChildFiles (juce::File::findFiles, false, ".*").isEmpty()) << "no temporary file is left";
    }
}

//==============================================================================
// The machine-wide path, the old per-user file and the folders of the platform.
class LibraryPaths : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("ostinel-paths-", "", false);
        ASSERT_TRUE (root.createDirectory().wasOk());
        // Copied into a juce::String at once, since the pointer from getenv may no longer be valid
        // after the setenv calls below.
        savedData = std::getenv ("XDG_DATA_HOME");
        savedConfig = std::getenv ("XDG_CONFIG_HOME");
        // The data and config folders are only named here, not created. Some tests check that
        // asking for a path leaves the disk alone, and others create the folders they need.
        setenv ("XDG_DATA_HOME", root.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", root.getChildFile ("config").getFullPathName().toRawUTF8(), 1);
        // With an override set, getLibraryFile would return that path and pass over the platform
        // folders that these tests are about.
        getLibraryPathOverride() = juce::File();
    }

    void TearDown() override
    {
        // The environment outlives the fixture. Without this, later tests in the same process
        // would look for their library below a folder that is deleted here.
        setenv ("XDG_DATA_HOME", savedData.toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", savedConfig.toRawUTF8(), 1);
        getLibraryPathOverride() = juce::File();
        root.deleteRecursively();
    }

    juce::File sharedLibrary() const { return root.getChildFile ("data/Ostinel/saved_progressions.xml"); }
    // Where the per-user library used to lie: below the config folder, while the shared one is
    // below the data folder. Both functions only build a path.
    juce::File oldLibrary() const { return root.getChildFile ("config/Ostinel/saved_progressions.xml"); }

    // Unique to each test and holding both platform folders, so one recursive delete removes
    // whatever the test has made.
    juce::File root;
    juce::String savedData, savedConfig;
};

TEST_F (LibraryPaths, theLibraryLiesInTheSharedDataFolderWhichIsCreatedOnDemand)
{
    EXPECT_EQ (getSharedDataFolder(), root.getChildFile ("data/Ostinel"));
    // Has to be checked before getLibraryFile is called, because that call creates the folder.
    EXPECT_FALSE (getSharedDataFolder().exists()) << "asking for the folder creates nothing";

    EXPECT_EQ (getLibraryFile(), sharedLibrary());
    EXPECT_TRUE (getSharedDataFolder().isDirectory());
    EXPECT_FALSE (sharedLibrary().exists());
}

TEST_F (LibraryPaths, platformFoldersFollowTheXdgVariablesAndIgnoreRelativeOnes)
{
    EXPECT_EQ (platform::getCommonAppDataFolder(), root.getChildFile ("data"));
    EXPECT_EQ (platform::getUserAppDataFolder(), root.getChildFile ("config"));
    // The settings file lies directly in the config folder, beside the Ostinel folder and not in
    // it.
    EXPECT_EQ (platform::getSettingsFile(), root.getChildFile ("config/Ostinel.settings"));

    // The XDG rules allow only absolute paths, so a relative value counts as not set and the
    // default below the home folder applies. TearDown puts the variable right again.
    setenv ("XDG_DATA_HOME", "relative/path", 1);
    EXPECT_EQ (platform::getCommonAppDataFolder(), juce::File ("~/.local/share"));
}

TEST_F (LibraryPaths, temporaryFilesGetUniqueNamesInAPrivateFolder)
{
    const auto first = platform::createUniqueTempFile ("ostinel_captured_", ".mid");
    const auto second = platform::createUniqueTempFile ("ostinel_captured_", ".mid");

    // The files already exist when the calls return. A name that was only proposed could be handed
    // out a second time.
    ASSERT_TRUE (first.existsAsFile());
    ASSERT_TRUE (second.existsAsFile());
    EXPECT_NE (first, second);
    EXPECT_TRUE (first.getFileName().startsWith ("ostinel_captured_"));
    EXPECT_TRUE (first.hasFileExtension ("mid"));

    struct stat info {};
    ASSERT_EQ (::stat (first.getParentDirectory().getFullPathName().toRawUTF8(), &info), 0);
    // The mask keeps the bits of group and others: 0700 gives 0, while 0755 would give 0055 and
    // fail.
    EXPECT_EQ (info.st_mode & 0077, 0u) << "nobody else may read or plant files there";
    // The owner may change a folder's mode at any time, so the right bits mean little if the
    // folder belongs to somebody else.
    EXPECT_EQ (info.st_uid, getuid());
}

TEST_F (LibraryPaths, theOldPerUserLibraryIsTakenOverWhileNoSharedFileExists)
{
    const juce::String oldText = "<Saved><SavedProgression id=\"old\" name=\"From before\"/></Saved>";
    ASSERT_TRUE (oldLibrary().getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (oldLibrary().replaceWithText (oldText));

    // Asking for the path is what performs the take-over, so the shared file is there with the old
    // text by the next line.
    EXPECT_EQ (getLibraryFile(), sharedLibrary());
    // Equal text means that the old file was copied as it stands and not parsed and written anew.
    EXPECT_EQ (sharedLibrary().loadFileAsString(), oldText);
    EXPECT_TRUE (oldLibrary().existsAsFile()) << "the old file stays where it is";

    AppState state;
    // One entry and not three: a library taken over counts as the user's own, so the defaults are
    // not added to it.
    EXPECT_EQ (state.savedProgressions.size(), 1u);
    EXPECT_EQ (state.savedProgressions[0].name, "From before");

    // A shared file that exists is never replaced by the old one...
    state.saveAsNew ("Newer", {});
    EXPECT_EQ (readLibraryFile (getLibraryFile()).savedProgressions.size(), 2u);

    // ...and once it has existed, losing it never brings the stale old file back:
    // the work in memory is what the next write puts there.
    ASSERT_TRUE (sharedLibrary().deleteFile());
    EXPECT_EQ (getLibraryFile(), sharedLibrary());
    EXPECT_FALSE (sharedLibrary().existsAsFile());

    // The state now finds its file gone. That must not be taken for a library someone emptied, or
    // the two entries in memory would be dropped.
    state.checkLibraryFileChanged();
    EXPECT_EQ (state.savedProgressions.size(), 2u) << "nothing saved since the take-over is lost";

    state.saveAsNew ("Newest", {});
    const auto written = readLibraryFile (getLibraryFile()).savedProgressions;
    // The next save writes all that is in memory, in its old order: the entry taken over, then
    // Newer, then Newest.
    ASSERT_EQ (written.size(), 3u);
    EXPECT_EQ (written[1].name, "Newer");
}

TEST_F (LibraryPaths, aSharedLibraryThatOnceExistedStopsTheTakeOverForGood)
{
    ASSERT_TRUE (sharedLibrary().getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (sharedLibrary().replaceWithText ("<Saved/>"));
    // The only call made while the shared file is in place. What it learns must outlast the file,
    // which is deleted before the next call.
    EXPECT_EQ (getLibraryFile(), sharedLibrary());

    // The old library appears only now, so nothing could have been taken over earlier.
    ASSERT_TRUE (oldLibrary().getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (oldLibrary().replaceWithText ("<Saved><SavedProgression id=\"old\" name=\"Stale\"/></Saved>"));
    ASSERT_TRUE (sharedLibrary().deleteFile());

    EXPECT_EQ (getLibraryFile(), sharedLibrary());
    EXPECT_FALSE (sharedLibrary().existsAsFile());
}

TEST_F (LibraryPaths, theOverrideIsReturnedUnchangedAndCreatesNothing)
{
    const auto elsewhere = root.getChildFile ("elsewhere/library.xml");
    ASSERT_TRUE (oldLibrary().getParentDirectory().createDirectory().wasOk());
    // Gives the take-over something to copy. If the override did not bypass it, the shared data
    // folder would appear and the last check would fail.
    ASSERT_TRUE (oldLibrary().replaceWithText ("<Saved/>"));

    getLibraryPathOverride() = elsewhere;
    EXPECT_EQ (getLibraryFile(), elsewhere);
    EXPECT_FALSE (elsewhere.getParentDirectory().exists());
    EXPECT_FALSE (getSharedDataFolder().exists());
}

TEST_F (LibraryPaths, aFirstStartWritesTheDefaultLibraryIntoTheFolderDefault)
{
    // Constructing the state is enough to write the library; no save is asked for.
    AppState state;

    const auto written = readLibraryFile (sharedLibrary());
    ASSERT_EQ (written.state, LibraryFileState::parsed);
    // The built-in text names no folder, so Default is made for its entries. As the first in an
    // empty list it gets colour 0.
    ASSERT_EQ (written.folders.size(), 1u);
    EXPECT_EQ (written.folders[0].name, "Default");
    EXPECT_EQ (written.folders[0].color, 0);

    ASSERT_EQ (written.savedProgressions.size(), 3u);
    const char* names[] = { "Jazzy C Maj", "Polychord Fun", "Prelude in A" };
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (written.savedProgressions[i].name, names[i]);
        EXPECT_EQ (written.savedProgressions[i].folder, "Default");
    }

    // Looks at the raw XML because the parsed lists cannot show the order of the elements: Folders
    // stands before the first progression.
    const auto xml = juce::XmlDocument::parse (sharedLibrary());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getChildElement (0)->getTagName(), "Folders");
    EXPECT_EQ (xml->getChildElement (1)->getStringAttribute ("folder"), "Default");
    EXPECT_EQ (state.savedProgressions.size(), 3u);
    EXPECT_FALSE (state.hasUnsavedLibraryChanges());
}

//==============================================================================
class LibraryLockTest : public LibraryFolderTest
{
};

TEST_F (LibraryLockTest, isPerUserAndReentrantWithinOneThread)
{
    auto& lock = getLibraryLock();
    EXPECT_EQ (lock.getName(), "OstinelSavedLibrary");
    // The data folder is shared between users, so the user id in the name gives each user a lock
    // file of their own.
    EXPECT_TRUE (lock.getLockFile().getFileName().contains (platform::getUserIdText()));
    EXPECT_EQ (lock.getLockFile().getParentDirectory(), getSharedDataFolder());

    LibraryLockGuard outer;
    ASSERT_TRUE (outer.isLocked());
    {
        // The same thread enters again without waiting. When this inner guard ends, the lock must
        // remain with the outer one, which the next thread confirms by being kept out.
        LibraryLockGuard inner;
        EXPECT_TRUE (inner.isLocked());
    }

    // Another thread of the process waits like another process would.
    bool enteredElsewhere = true;
    // The flag starts as true, so a thread that never ran its guard could not pass for one that
    // was refused. The guard gives up after its own short time-out instead of waiting for the
    // outer one, which would never let go while this thread waits in join.
    std::thread other ([&] { LibraryLockGuard guard (50); enteredElsewhere = guard.isLocked(); });
    // Joining first makes the thread's write to the flag visible here and keeps the two from
    // touching it at once.
    other.join();
    EXPECT_FALSE (enteredElsewhere);

    // Lets go before the guard's scope ends, so that the next thread can enter while outer still
    // exists.
    outer.release();
    std::thread after ([&] { LibraryLockGuard guard (50); enteredElsewhere = guard.isLocked(); });
    after.join();
    EXPECT_TRUE (enteredElsewhere);
}

TEST_F (LibraryLockTest, anotherProcessHoldingTheLockKeepsUsOutUntilItLetsGo)
{
    LockHolder holder;
    ASSERT_TRUE (holder.take (libraryFile()));

    const auto start = juce::Time::getMillisecondCounter();
    {
        // Sets the time-out for guards that are not given one of their own, and only within this
        // scope. The guard after it waits the usual time again.
        ScopedLibraryLockTimeOut shortWait (250);
        LibraryLockGuard guard;
        EXPECT_FALSE (guard.isLocked());
    }
    // Ten milliseconds of slack allow for a coarse clock. The counter is unsigned, so the
    // difference stays right even if it wraps round to zero in between.
    EXPECT_GE (juce::Time::getMillisecondCounter() - start, 240u) << "the guard waits its whole time-out";

    ASSERT_TRUE (holder.letGo());
    LibraryLockGuard guard;
    EXPECT_TRUE (guard.isLocked());
}

TEST_F (LibraryLockTest, aLockFileThatCannotBeOpenedIsNotEntered)
{
    // Permission bits do not hold root back, so the folder made read-only below would stop
    // nothing.
    if (geteuid() == 0)
        GTEST_SKIP() << "root opens every file";

    const auto saved = juce::String (std::getenv ("XDG_DATA_HOME"));
    const auto blocked = folder.getChildFile ("blocked");
    // The folder is created before its mode is set to 0555, which allows listing and entering but
    // no new files. The lock file therefore cannot be made in it.
    ASSERT_TRUE (blocked.getChildFile ("Ostinel").createDirectory().wasOk());
    ::chmod (blocked.getChildFile ("Ostinel").getFullPathName().toRawUTF8(), 0555);
    setenv ("XDG_DATA_HOME", blocked.getFullPathName().toRawUTF8(), 1);

    {
        LibraryLockGuard guard;
        // Failure is reported through isLocked and not thrown, so code that uses a guard has to
        // ask before it touches the library.
        EXPECT_FALSE (guard.isLocked());
    }

    setenv ("XDG_DATA_HOME", saved.toRawUTF8(), 1);
    ::chmod (blocked.getChildFile ("Ostinel").getFullPathName().toRawUTF8(), 0755);
}

TEST_F (LibraryLockTest, aLockFileInAPlaceThatCannotExistIsNotEntered)
{
    // Works for root too: a path through a regular file can never be opened.
    const auto saved = juce::String (std::getenv ("XDG_DATA_HOME"));
    const auto notAFolder = folder.getChildFile ("plain-file");
    ASSERT_TRUE (notAFolder.replaceWithText ("x"));
    // Makes the plain file the parent of the Ostinel folder, so neither that folder nor a lock
    // file in it can come into being.
    setenv ("XDG_DATA_HOME", notAFolder.getFullPathName().toRawUTF8(), 1);

    {
        LibraryLockGuard guard;
        EXPECT_FALSE (guard.isLocked());
    }

    setenv ("XDG_DATA_HOME", saved.toRawUTF8(), 1);
}
