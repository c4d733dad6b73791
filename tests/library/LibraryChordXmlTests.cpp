/*
 * Holds two routes between chord records and library XML against each other. For writing, the
 * bytes of writeChordXml are compared with those of a value tree from chordToTree, first for
 * single chords and then for a whole library text. For reading, parsePlain hands attributes to
 * chordFromXmlAttributes, while JUCE's parser and chordFromTree read the same text, and sameChord
 * compares the results field by field. Text that the plain parser does not take must be reported
 * as not parsed, and a last test goes through readLibraryFile with a file on disk.
 */
#include "core/model/ChordTree.h"
#include "core/library/LibraryFile.h"
#include "core/library/LibraryXml.h"
#include "core/model/StateIds.h"
#include "core/theory/TheorySymbols.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

// The library writes and reads its chords straight between the records and the XML text;
// the state goes through value trees. Both must give the same bytes and the same chords.

using namespace ostinel;

namespace
{
    // The base for the harder rows below, which copy it and change a few fields. voicingNotes and
    // detectedPitchClasses stay at their defaults.
    Chord everyField()
    {
        Chord chord ("F#", "min7", { "9", "#11", " 13" }, juce::String ("F#m7(9,#11)") + TheorySymbols::flat);
        chord.id = juce::Uuid ("0123456789abcdef0123456789abcdef");
        chord.type = "secondary_dominant";
        chord.numeral = TheorySymbols::flat + juce::String ("VII7/ii");
        chord.inversion = 3;
        chord.octave = -2;
        chord.bass = "C#";
        chord.upperRoot = "A";
        chord.upperQuality = "maj";
        chord.melodyNote = "G#5";
        // 1.1 has no exact binary form, so the digits written depend on how the float is turned
        // into text, and both routes must choose the same ones.
        chord.duration = 1.1f;
        chord.tied = true;
        chord.capturedMidi = { 54, 57, 61, 64 };
        chord.vlAnchor = true;
        chord.patternSlot = 3;
        chord.guitarShape = "x-4-4-2-2-x";
        return chord;
    }

    // Every field set, at the edges of its range or with text that needs escaping.
    std::vector<Chord> chordTable()
    {
        // Rows may be added at the end, but the third must stay everyField: the key change in the
        // whole-library test refers to the chord at index 2.
        std::vector<Chord> chords;

        chords.push_back (Chord());                               // a rest with nothing set
        chords.push_back (Chord ("C", "maj"));                    // the constructor's defaults
        chords.push_back (everyField());

        auto extremes = everyField();
        // INT_MIN has no positive counterpart in an int, so a number writer that simply negates it
        // would overflow.
        extremes.inversion = INT_MIN;
        extremes.octave = INT_MAX;
        // Very small here and close to the float's upper limit in the next row, to take the number
        // formatting to both ends.
        extremes.duration = 1.0e-7f;
        extremes.capturedMidi = { INT_MIN, -1, 0, INT_MAX };
        extremes.patternSlot = -1;
        chords.push_back (extremes);

        auto awkwardText = everyField();
        // Quotes, ampersand, angle brackets, a tab and a line end each need the same escape from
        // both writers; the characters beyond ASCII check the encoding as well.
        awkwardText.display = juce::String::fromUTF8 ("\"quoted\" & <tagged> 'single'\ttab\r\nline ") + TheorySymbols::flat
                              + juce::String::fromUTF8 (" \xf0\x9d\x84\x9e");
        // JUCE's writer breaks a long tag over several lines, by default past 60 characters. This
        // value exceeds that alone, so the direct writer must break and indent at the same
        // attribute.
        awkwardText.melodyNote = "A very long melody note text that pushes the line well past sixty characters";
        awkwardText.guitarShape = juce::String::fromUTF8 ("caf\xc3\xa9");
        awkwardText.duration = 3.0e38f;
        awkwardText.patternSlot = 0;
        chords.push_back (awkwardText);

        auto odd = Chord ("Bb", "7", { "b9" }, {});
        odd.duration = -2.5f;          // stored as it is; bounded when read
        odd.patternSlot = 7;           // out of range: written, clamped when read
        odd.tied = true;
        odd.melodyNote = " ";
        chords.push_back (odd);

        auto zeroSlot = Chord ("E", "dim7");
        // Below the range, as 7 above is beyond it: written as -5 and read back as -2, while 7
        // comes back as 3.
        zeroSlot.patternSlot = -5;
        zeroSlot.duration = 8.0f;
        chords.push_back (zeroSlot);

        return chords;
    }

    std::string treeBytes (const Chord& chord, ChordTreeForm form)
    {
        std::string out;
        // The indent of 4 has to equal the one in directBytes, or the two texts would differ in
        // white space alone.
        LibraryXml::writeElement (out, chordToTree (chord, form), 4);
        return out;
    }

    std::string directBytes (const Chord& chord, ChordTreeForm form)
    {
        std::string out;
        writeChordXml (out, chord, form, 4);
        return out;
    }

    ::testing::AssertionResult sameChord (const Chord& a, const Chord& b, bool compareIds)
    {
        // Names the first field that differs, so a failure tells where to look. A field added to
        // Chord needs a line here, or both read tests pass without looking at it.
        auto differs = [] (const char* field) { return ::testing::AssertionFailure() << field << " differs"; };

        // Left out where the text gives no id, since the two chords then have no common source for
        // one.
        if (compareIds && a.id != b.id) return differs ("id");
        if (a.root != b.root) return differs ("root");
        if (a.quality != b.quality) return differs ("quality");
        if (a.extensions != b.extensions) return differs ("extensions");
        if (a.display != b.display) return differs ("display");
        if (a.type != b.type) return differs ("type");
        if (a.numeral != b.numeral) return differs ("numeral");
        if (a.inversion != b.inversion) return differs ("inversion");
        if (a.octave != b.octave) return differs ("octave");
        if (a.bass != b.bass) return differs ("bass");
        if (a.upperRoot != b.upperRoot) return differs ("upperRoot");
        if (a.upperQuality != b.upperQuality) return differs ("upperQuality");
        if (a.melodyNote != b.melodyNote) return differs ("melodyNote");
        // Compares the bits, not the values: with == a NaN would differ from itself, and 0.0 and
        // -0.0 would count as equal.
        if (std::memcmp (&a.duration, &b.duration, sizeof (float)) != 0) return differs ("duration");
        if (a.tied != b.tied) return differs ("tied");
        if (a.voicingNotes != b.voicingNotes) return differs ("voicingNotes");
        if (a.capturedMidi != b.capturedMidi) return differs ("capturedMidi");
        if (a.vlAnchor != b.vlAnchor) return differs ("vlAnchor");
        if (a.patternSlot != b.patternSlot) return differs ("patternSlot");
        if (a.guitarShape != b.guitarShape) return differs ("guitarShape");
        if (a.detectedPitchClasses != b.detectedPitchClasses) return differs ("detectedPitchClasses");
        return ::testing::AssertionSuccess();
    }

    // Wraps the elements in one progression. They are put in as they stand, so the caller supplies
    // their indent and the line ends between them, while the last line end is added here.
    std::string libraryOf (const std::string& chordElements)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Saved>\r\n  <SavedProgression id=\"p\" name=\"Odd chords\">\r\n"
               + chordElements + "\r\n  </SavedProgression>\r\n</Saved>\r\n";
    }

    // The chords of the first progression, read straight from the text.
    std::vector<Chord> directChords (const std::string& text, bool& parsed)
    {
        std::vector<Chord> chords;
        LibraryXml::PlainHandlers handlers;
        // Elements of this type reach rawElement as bare attributes, without a value tree in
        // between; that is the route under test.
        handlers.rawType = StateIds::chordElement;
        handlers.rawElement = [&] (const LibraryXml::RawAttributes& attributes) { chords.push_back (chordFromXmlAttributes (attributes)); };
        // When the text is refused, the list may still hold chords read before that point, so
        // parsed has to be checked before the chords are used.
        parsed = LibraryXml::parsePlain (text.data(), text.size(), handlers).isValid();
        return chords;
    }

    // The same chords as the value-tree path reads them from JUCE's parse of the text.
    std::vector<Chord> treeChords (const std::string& text)
    {
        std::vector<Chord> chords;
        const auto xml = juce::XmlDocument::parse (juce::String::fromUTF8 (text.data(), (int) text.size()));
        // An empty list stands for text that JUCE cannot parse; the size checks in the tests then
        // fail instead of a null pointer being followed.
        if (xml == nullptr)
            return chords;

        // The first child is the progression that libraryOf writes. Just its direct children are
        // looked at, so a chord nested in another chord is not counted.
        for (const auto& child : juce::ValueTree::fromXml (*xml).getChild (0))
            if (child.hasType (StateIds::chordElement))
                chords.push_back (chordFromTree (child));
        return chords;
    }
}

TEST (LibraryChordXml, everyChordIsWrittenByteForByteAsItsValueTree)
{
    // Each form is checked over the whole table, because what a form leaves out must be left out
    // by both writers.
    for (const auto form : { ChordTreeForm::state, ChordTreeForm::library, ChordTreeForm::brief })
    {
        int index = 0;
        for (const auto& chord : chordTable())
        {
            SCOPED_TRACE ("chord " + std::to_string (index++) + ", form " + std::to_string ((int) form));
            EXPECT_EQ (directBytes (chord, form), treeBytes (chord, form));
        }
    }
}

TEST (LibraryChordXml, aLibraryOfOddChordsIsTheTextJuceWrites)
{
    SavedProgression entry;
    entry.id = "odd";
    entry.name = "Every chord field";
    entry.chords = chordTable();
    entry.melody = { { 0.5, true, 64, 90 } };
    // Index 2 is the everyField row, whose id is fixed, so the key change names a chord that is
    // really in the entry.
    entry.keyChanges = { { entry.chords[2].id.toString(), KeyInfo ("A", "major", 0.0) } };

    const std::vector<Folder> folders { { "Default", 0, false } };
    // Compares the complete text, so the XML header, the line ends and the order of elements have
    // to match JUCE's output too, not just the chords.
    EXPECT_EQ (createLibraryText ({ entry }, folders),
               buildLibraryTree ({ entry }, folders).createXml()->toString());
}

TEST (LibraryChordXml, writtenChordsReadBackTheSameByEitherPath)
{
    const auto table = chordTable();
    std::string elements;
    for (const auto& chord : table)
    {
        // The chord writer ends without a line break, so one goes between elements: seven chords
        // take six, and libraryOf adds the one after the last.
        if (! elements.empty())
            elements += "\r\n";
        writeChordXml (elements, chord, ChordTreeForm::library, 4);
    }

    const auto text = libraryOf (elements);
    bool parsed = false;
    const auto direct = directChords (text, parsed);
    const auto viaTrees = treeChords (text);

    ASSERT_TRUE (parsed);
    ASSERT_EQ (direct.size(), table.size());
    ASSERT_EQ (direct.size(), viaTrees.size());

    for (size_t i = 0; i < direct.size(); ++i)
    {
        SCOPED_TRACE ("chord " + std::to_string (i));
        EXPECT_TRUE (sameChord (direct[i], viaTrees[i], true));
        // Against the table itself just the id is compared. Other fields may rightly come back
        // changed, such as a slot of 7 read as 3 or a negative duration brought into range.
        EXPECT_EQ (direct[i].id, table[i].id);
    }
}

TEST (LibraryChordXml, oddAndMissingAttributesReadTheSameByEitherPath)
{
    // The readings spelled out at the end of the test use positions in this list, counted from 0,
    // so a new element belongs at the end; one put in earlier shifts direct[8] and those after it.
    const char* const elements[] = {
        "<Chord/>",
        "<Chord root=\"D\"/>",
        "<Chord quality=\"min\"/>",
        "<Chord chordId=\"\" root=\"\" quality=\"\" extensions=\"\" display=\"\"/>",
        "<Chord chordId=\"0123456789ABCDEF0123456789ABCDEF\"/>",             // upper case
        "<Chord chordId=\"0123456789abcdefghijklmnopqrstuv\"/>",             // 32 characters, not all hex
        "<Chord chordId=\"abc\"/>",
        "<Chord chordId=\"01234567-89ab-cdef-0123-456789abcdef\"/>",
        "<Chord patternSlot=\"7\"/>",
        "<Chord patternSlot=\"-5\"/>",
        "<Chord patternSlot=\"abc\"/>",
        "<Chord patternSlot=\" 2\" inversion=\"12abc\" octave=\"-0\"/>",
        "<Chord patternSlot=\"99999999999999999999\" inversion=\"-99999999999999999999\"/>",
        "<Chord duration=\"2.5\"/>",
        "<Chord duration=\"x\"/>",
        "<Chord duration=\"\"/>",
        "<Chord duration=\" 3\"/>",
        "<Chord duration=\"1e3\"/>",
        "<Chord duration=\"0.1\"/>",
        "<Chord duration=\"-4\"/>",
        "<Chord duration=\"nan\"/>",
        "<Chord tied=\"true\" vlAnchor=\" yes \"/>",
        "<Chord tied=\"TRUE\" vlAnchor=\"no\"/>",
        "<Chord tied=\"0\" vlAnchor=\"2\"/>",
        "<Chord tied=\"\" vlAnchor=\"0.9\"/>",
        "<Chord tied=\"-1\" vlAnchor=\"1abc\"/>",
        "<Chord capturedMidi=\",60,,64\"/>",
        "<Chord capturedMidi=\" 1, 2 ,x, ,\"/>",
        "<Chord extensions=\"9, ,#11\"/>",
        "<Chord extensions=\" 13,,b9 \"/>",
        "<Chord display=\"&amp;&#9837;&lt;&#x266D;&quot;&apos;&gt;\" type=\"&#176;\" numeral=\"&#119070;\"/>",
        "<Chord root='E' quality = 'min' numeral='single &amp; quoted'/>",
        "<Chord root=\"G\" somethingNew=\"42\" guitarShape=\"320003\" melodyNote=\"B4\" bass=\"F\" upperRoot=\"D\" upperQuality=\"min\"/>",
        "<Chord root=\"A\"><Extra x=\"1\"/><Chord root=\"B\"/></Chord>",  // children are not read
        "<Chord\r\n       root=\"C\"\r\n       quality=\"maj7\" ></Chord>",
    };

    std::string all;
    for (const auto* element : elements)
        all += std::string ("    ") + element + "\r\n";

    const auto text = libraryOf (all);
    bool parsed = false;
    const auto direct = directChords (text, parsed);
    const auto viaTrees = treeChords (text);

    ASSERT_TRUE (parsed);
    // Also shows that the chord nested inside another one was skipped: had it been read, there
    // would be one chord more than elements.
    ASSERT_EQ (direct.size(), std::size (elements));
    ASSERT_EQ (viaTrees.size(), std::size (elements));

    for (size_t i = 0; i < direct.size(); ++i)
    {
        SCOPED_TRACE (elements[i]);
        // True when chordId is there with some text. Even a malformed id such as "abc" must then
        // read the same by both routes; a missing or empty one gives nothing to compare.
        const bool hasId = juce::String (elements[i]).contains ("chordId=\"") && ! juce::String (elements[i]).contains ("chordId=\"\"");
        EXPECT_TRUE (sameChord (direct[i], viaTrees[i], hasId));
    }

    // A few of the readings spelled out, so that a shared mistake cannot hide.
    EXPECT_EQ (direct[1].quality, "maj");
    // A missing root reads as C, just as a missing quality reads as maj in the line before.
    EXPECT_EQ (direct[2].root, "C");
    // The slot is clamped at both ends: 7 becomes 3 here, and -5 becomes -2 in the next line.
    EXPECT_EQ (direct[8].patternSlot, 3);
    EXPECT_EQ (direct[9].patternSlot, -2);
    EXPECT_EQ (direct[13].duration, 2.5f);
    // "true" and " yes " both count as set, the second in spite of the spaces around it.
    EXPECT_TRUE (direct[21].tied && direct[21].vlAnchor);
    // Empty places between commas are dropped and not read as 0, so ",60,,64" gives two notes.
    EXPECT_EQ (direct[26].capturedMidi, (std::vector<int> { 60, 64 }));
    // An entry of blanks alone is dropped as well: "9, ,#11" keeps two extensions.
    EXPECT_EQ (direct[28].extensions, juce::StringArray ({ "9", "#11" }));
    // The decimal 9837 and the hexadecimal 266D name the same character, so the flat sign appears
    // twice in the result.
    EXPECT_EQ (direct[30].display, juce::String::fromUTF8 ("&\xe2\x99\xad<\xe2\x99\xad\"'>"));
}

TEST (LibraryChordXml, aChordThatIsNotPlainXmlIsLeftToJucesParser)
{
    // Some of these are broken and others go beyond what the plain parser takes, such as a chord
    // with text inside. Either way it must report failure and not return a chord it has half
    // understood.
    const char* const elements[] = {
        "<Chord root=\"A\" root=\"B\"/>",       // duplicate attribute
        "<Chord base64:root=\"AAAA\"/>",
        "<Chord root=\"&unknown;\"/>",
        "<Chord root=\"&#0;\"/>",
        "<Chord root=\"A\"",                    // cut inside the tag
        "<Chord root=\"A/>",                    // unclosed quote
        "<Chord root=A/>",
        "<Chord root=\"A\">text &amp; more</Chord>",
        "<Chord root=\"A\"></Other>",
    };

    for (const auto* element : elements)
    {
        SCOPED_TRACE (element);
        // Starts as true, unlike in the reading tests, so the check fails if directChords does not
        // set it. The chords it returns are ignored.
        bool parsed = true;
        // The element runs straight into the closing tags that libraryOf adds, so a cut tag or an
        // open quote is met in the middle of a text and not at its end.
        directChords (libraryOf (std::string ("    ") + element), parsed);
        EXPECT_FALSE (parsed);
    }
}

// The reader compares each name with the one at its place in the chord before; a chord
// that names an attribute twice is still refused wherever the repeat stands.
TEST (LibraryChordXml, aRepeatedAttributeIsRefusedAfterChordsThatNameTheSameOnes)
{
    // Two chords with root, quality and display in the same order, so the reader has three names
    // to compare the next chord with when the repeat comes.
    const std::string before = "    <Chord root=\"A\" quality=\"maj\" display=\"A\"/>\r\n"
                               "    <Chord root=\"B\" quality=\"min\" display=\"Bm\"/>\r\n";
    // Each row puts the repeat at another place relative to those names. In the first, root
    // returns as a fourth attribute, where the chord before had three; in the second, quality
    // stands where display was expected.
    const char* const repeats[] = {
        "<Chord root=\"C\" quality=\"maj\" display=\"C\" root=\"D\"/>",   // past the names known
        "<Chord root=\"C\" quality=\"maj\" quality=\"min\"/>",             // in place of a known one
        "<Chord root=\"C\" root=\"D\"/>",
        "<Chord display=\"C\" root=\"C\" display=\"D\"/>",               // known names out of order
    };

    for (const auto* repeat : repeats)
    {
        SCOPED_TRACE (repeat);
        bool parsed = true;
        directChords (libraryOf (before + "    " + repeat), parsed);
        EXPECT_FALSE (parsed);
    }

    // And names in another order, fewer or more than the chord before read as JUCE reads them.
    const std::string others = before
        + "    <Chord display=\"Cm\" quality=\"min\" root=\"C\"/>\r\n"
          "    <Chord root=\"D\"/>\r\n"
          "    <Chord root=\"E\" quality=\"7\" display=\"E7\" octave=\"1\"/>\r\n"
          "    <Chord root = \"F\" quality=\"maj\" display=\"F\"/>\r\n";
    bool parsed = false;
    const auto direct = directChords (libraryOf (others), parsed);
    const auto viaTrees = treeChords (libraryOf (others));
    // The two chords of before and the four added here make the six expected below, so index 2 is
    // the first with its names in another order.
    ASSERT_TRUE (parsed);
    ASSERT_EQ (direct.size(), 6u);
    ASSERT_EQ (viaTrees.size(), 6u);
    // None of these chords has a chordId, so the ids are left out of the comparison.
    for (size_t i = 0; i < direct.size(); ++i)
        EXPECT_TRUE (sameChord (direct[i], viaTrees[i], false)) << "chord " << i;
    EXPECT_EQ (direct[2].display, "Cm");
    // This chord names just its root. The quality must be the default maj and not the "min" of the
    // chord before it, which would show that values are carried over along with the names.
    EXPECT_EQ (direct[3].quality, "maj");
    EXPECT_EQ (direct[4].octave, 1);
    // The spaces around the equals sign must not keep root from being recognised.
    EXPECT_EQ (direct[5].root, "F");
}

TEST (LibraryChordXml, aWholeLibraryFileReadsAsTheValueTreesOfJucesParser)
{
    // Chords in other elements than a saved progression are not the library's.
    const std::string text =
        "<Saved>\r\n"
        "  <Folders><Folder name=\"Jazz\" color=\"2\"/><Chord root=\"X\"/></Folders>\r\n"
        "  <SavedProgression id=\"a\" name=\"First\" folder=\"jazz\">\r\n"
        "    <Chord chordId=\"00112233445566778899aabbccddeeff\" root=\"D\" quality=\"min7\" duration=\"2.0\"/>\r\n"
        "    <Pattern slot=\"0\"><Chord root=\"Y\"/></Pattern>\r\n"
        "    <Chord root=\"G\" quality=\"7\" patternSlot=\"1\" tied=\"1\"/>\r\n"
        "    <KeyChanges><KeyChange afterChordId=\"00112233445566778899aabbccddeeff\" keyRoot=\"F\" keyMode=\"major\"/></KeyChanges>\r\n"
        "  </SavedProgression>\r\n"
        "  <Other><Chord root=\"Z\"/></Other>\r\n"
        "  <SavedProgression id=\"b\" name=\"Empty\"/>\r\n"
        "  <SavedProgression id=\"c\" name=\"Third\"><Chord root=\"E\" quality=\"maj\"/></SavedProgression>\r\n"
        "</Saved>\r\n";

    // A new folder for each run, so the test touches neither the user's library nor what another
    // run left behind.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("ostinel-chords-", "", false);
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const auto file = folder.getChildFile ("saved_progressions.xml");
    // The null line ending keeps the text's own line breaks, and no Unicode header is written, so
    // the file holds the same characters that JUCE parses below.
    ASSERT_TRUE (file.replaceWithText (juce::String::fromUTF8 (text.data(), (int) text.size()), false, false, nullptr));

    const auto read = readLibraryFile (file);
    // Removed right after the read, so the assertions that follow can end the test without leaving
    // the folder behind.
    folder.deleteRecursively();

    std::vector<SavedProgression> expected;
    std::vector<Folder> expectedFolders;
    const auto xml = juce::XmlDocument::parse (juce::String::fromUTF8 (text.data(), (int) text.size()));
    ASSERT_NE (xml, nullptr);
    // The expected lists come from JUCE's parse and the value trees, so any difference below lies
    // in the way readLibraryFile reads the text.
    parseLibraryTree (juce::ValueTree::fromXml (*xml), expected, expectedFolders);

    ASSERT_EQ (read.state, LibraryFileState::parsed);
    ASSERT_EQ (read.savedProgressions.size(), 3u);
    ASSERT_EQ (read.savedProgressions.size(), expected.size());
    ASSERT_EQ (read.folders.size(), expectedFolders.size());
    for (size_t i = 0; i < expectedFolders.size(); ++i)
    {
        EXPECT_EQ (read.folders[i].name, expectedFolders[i].name);
        EXPECT_EQ (read.folders[i].color, expectedFolders[i].color);
        EXPECT_EQ (read.folders[i].collapsed, expectedFolders[i].collapsed);
    }

    // Written out by hand, so that both readers making the same mistake would still show. "First"
    // has 2 chords, as the one inside Pattern is not its own; "Empty" has 0 and "Third" has 1. The
    // chords in Folders and Other belong to no entry.
    const size_t chordCounts[] = { 2, 0, 1 };
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE (expected[i].name);
        const auto& entry = read.savedProgressions[i];
        EXPECT_EQ (entry.folder, expected[i].folder);
        ASSERT_EQ (entry.chords.size(), chordCounts[i]);
        ASSERT_EQ (entry.chords.size(), expected[i].chords.size());
        // Just the first chord of the first entry has a chordId, so that is the one place where
        // ids can be compared.
        for (size_t k = 0; k < entry.chords.size(); ++k)
            EXPECT_TRUE (sameChord (entry.chords[k], expected[i].chords[k], k == 0 && i == 0));
        EXPECT_EQ (entry.keyChanges.size(), expected[i].keyChanges.size());
    }

    EXPECT_EQ (read.savedProgressions[0].chords[0].id.toString(), "00112233445566778899aabbccddeeff");
    EXPECT_EQ (read.savedProgressions[0].chords[1].patternSlot, 1);
    // The entry says "jazz" and the folder list "Jazz": the name is matched without regard to case
    // and takes the folder's spelling.
    EXPECT_EQ (read.savedProgressions[0].folder, "Jazz");
}
