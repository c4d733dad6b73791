/*
 * Holds the library's own XML writer and plain reader to what JUCE does with the same data. The
 * writing tests compare createLibraryText with the text JUCE makes from buildLibraryTree; the
 * reading tests compare the tree from LibraryXml::parsePlain with the one from juce::XmlDocument.
 * An invalid tree is how the plain reader refuses a text. The last two tests put a damaged and an
 * unusual library on disk and go through readLibraryFile, where the state shows how the whole read
 * ended.
 */
#include "core/library/LibraryFile.h"
#include "core/library/LibraryXml.h"
#include "core/theory/TheorySymbols.h"

#include <gtest/gtest.h>

using namespace ostinel;

namespace
{
    // createXml() gives null for an invalid tree and the result is used unchecked, so pass only a
    // valid one.
    juce::String juceText (const juce::ValueTree& tree)
    {
        return tree.createXml()->toString();
    }

    // Gives an invalid tree when JUCE cannot parse the text; the caller checks for that before it
    // compares.
    juce::ValueTree juceTree (const std::string& text)
    {
        const auto xml = juce::XmlDocument::parse (juce::String::fromUTF8 (text.data(), (int) text.size()));
        return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
    }

    juce::ValueTree plainTree (const std::string& text)
    {
        return LibraryXml::parsePlain (text.data(), text.size());
    }

    SavedProgression awkwardEntry()
    {
        SavedProgression entry;
        entry.id = "abc";
        // The name mixes markup characters, control characters and characters beyond ASCII. The
        // last one, U+1D11E, takes four bytes in UTF-8 and does not fit in 16 bits, so it shows
        // whether the writer works on whole code points: it must come out as the single reference
        // &#119070;.
        entry.name = juce::String::fromUTF8 ("Caf\xc3\xa9 \"Noir\" & <friends>\ttabs\r\nnew line 'quoted' ") + TheorySymbols::flat
                     + juce::String::fromUTF8 (" \xf0\x9d\x84\x9e");
        // JUCE's default format wraps long attribute lists, so this value makes the line breaks
        // part of the comparison.
        entry.folder = "A very long folder name that pushes the attribute list past sixty characters";
        entry.bpm = 97.25f;
        entry.chords = { Chord ("F#", "min7", { "9", "#11" }, {}), Chord ("Bb", "7", {}, "Bb7(alt)") };
        entry.chords[0].capturedMidi = { 54, 57, 61 };
        // 1.1 has no exact binary form, unlike 97.25 above, so both writers must also round
        // numbers alike.
        entry.chords[0].duration = 1.1f;
        entry.melody = { { 0.125, true, 66, 80 }, { 0.75, false, 66, 100 } };
        entry.key = KeyInfo ("F#", "dorian");
        entry.meterNum = 7;
        entry.meterDen = 8;
        entry.holdCommon = true;
        entry.maxHoldBars = 2;
        entry.patterns.slots[0].notes.push_back ({ 0.5, 0.25, 64, 70, 1, 12 });
        entry.patterns.slots[0].totalBeats = 2.0;
        return entry;
    }
}

TEST (LibraryXmlWriting, writesTheSameBytesAsJucesXmlText)
{
    const std::vector<Folder> folders { { "Default", 0, false }, { "Jazz & Blues", 1, true } };
    const std::vector<std::vector<SavedProgression>> libraries {
        {},
        parseDefaultLibrary(),
        { awkwardEntry() },
    };

    for (const auto& entries : libraries)
    {
        // Each library is written without and with folders, which makes six comparisons.
        for (const auto& folderList : { std::vector<Folder>(), folders })
        {
            SCOPED_TRACE (std::to_string (entries.size()) + " entries, " + std::to_string (folderList.size()) + " folders");
            EXPECT_EQ (createLibraryText (entries, folderList), juceText (buildLibraryTree (entries, folderList)));
        }
    }
}

TEST (LibraryXmlWriting, escapesLikeJuceAndStaysAscii)
{
    const auto text = createLibraryText ({ awkwardEntry() }, {});
    // Tab, carriage return and line feed must be references, since an XML parser may turn raw ones
    // in an attribute into spaces. The single quotes stay as they are because the value stands in
    // double quotes.
    EXPECT_TRUE (text.contains ("Caf&#233; &quot;Noir&quot; &amp; &lt;friends&gt;&#9;tabs&#13;&#10;new line 'quoted' &#9837; &#119070;"));

    const auto bytes = createLibraryBytes ({ awkwardEntry() }, {});
    const auto* data = static_cast<const juce::uint8*> (bytes.getData());
    // A byte of 128 or more would be part of a character written raw in UTF-8.
    for (size_t i = 0; i < bytes.getSize(); ++i)
        ASSERT_LT (data[i], 128u) << "at byte " << i;
}

TEST (LibraryXmlReading, readsPlainXmlIntoTheTreeJuceWouldMake)
{
    // The fourth text gathers what may surround the elements: space before the declaration,
    // comments, ignored text and a trailing word. It also writes one flat sign in hex and in
    // decimal (0x266D is 9837). The raw < in the fifth is not well-formed XML, but JUCE takes it,
    // so the plain reader must too.
    const std::string cases[] = {
        createLibraryText (parseDefaultLibrary(), { { "Default", 0, false } }).toStdString(),
        createLibraryText ({ awkwardEntry() }, { { "Jazz & Blues", 1, true } }).toStdString(),
        "<Saved/>",
        "  <?xml version='1.0'?>\n<!-- a comment --><Saved a='single' b = \"spaced\" >\n"
        "  text that is ignored <Child x=\"&#x266D;&#9837;&AMP;&apos;\"/><!-- between --></Saved>trailing",
        "<Saved><SavedProgression name=\"raw < in value\" empty=\"\"></SavedProgression></Saved>",
    };

    for (const auto& text : cases)
    {
        SCOPED_TRACE (text.substr (0, 60));
        const auto expected = juceTree (text);
        const auto actual = plainTree (text);
        // Two invalid trees would count as equivalent, so both are checked first.
        ASSERT_TRUE (expected.isValid());
        ASSERT_TRUE (actual.isValid());
        EXPECT_TRUE (actual.isEquivalentTo (expected)) << actual.toXmlString() << "\nversus\n" << expected.toXmlString();
    }
}

TEST (LibraryXmlReading, leavesEverythingButPlainXmlToJuce)
{
    const std::string cases[] = {
        "",
        "   ",
        "<Saved>",                                                  // cut short
        "<Saved><SavedProgression id=\"a\"",                       // cut inside a tag
        "<Saved><SavedProgression id=\"a></Saved>",                // unclosed quote
        "<Saved></Other>",                                          // mismatched close tag
        "<!DOCTYPE Saved [<!ENTITY x \"y\">]><Saved a=\"&x;\"/>",  // a DTD and its entities
        "<Saved a=\"&unknown;\"/>",
        "<Saved a=\"&#0;\"/>",
        "<Saved a=\"&#xD800;\"/>",
        "<Saved a=\"&#12x;\"/>",
        "<Saved a=\"1\" a=\"2\"/>",                                 // duplicate attribute
        "<Saved base64:data=\"AAAA\"/>",
        "<Saved><![CDATA[text]]></Saved>",
        "<Saved>fish &amp; chips</Saved>",
        "< Saved/>",
        "<Saved a=1/>",
        "<Saved\xc3\xa9/>",
    };

    for (const auto& text : cases)
    {
        SCOPED_TRACE (text);
        EXPECT_FALSE (plainTree (text).isValid());
    }
}

TEST (LibraryXmlReading, anInstructionInsideTheElementsIsReadWithoutJucesParser)
{
    // XmlDocument never returns from text that follows a processing instruction inside
    // an element; the plain reader takes it, and a damaged file holding one is unreadable.
    const std::string whole = "<Saved><?note?>text<SavedProgression id=\"a\"/></Saved>";
    const auto tree = plainTree (whole);
    ASSERT_TRUE (tree.isValid());
    EXPECT_EQ (tree.getNumChildren(), 1);

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("ostinel-xml-", "", false);
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const auto file = folder.getChildFile ("saved_progressions.xml");
    // The same beginning as above, but cut off inside the child's tag.
    ASSERT_TRUE (file.replaceWithText ("<Saved><?note?>text<SavedProgression id=\"a\""));
    EXPECT_EQ (readLibraryFile (file).state, LibraryFileState::unreadable);
    folder.deleteRecursively();
}

TEST (LibraryXmlReading, aLibraryThatNeedsJucesParserStillReadsTheSame)
{
    // A document type with its own entity is left to JUCE; the library then reads as JUCE
    // reads it. (A mismatched close tag, which JUCE also accepts, marks a damaged file.)
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("ostinel-xml-", "", false);
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const auto file = folder.getChildFile ("saved_progressions.xml");
    ASSERT_TRUE (file.replaceWithText ("<!DOCTYPE Saved [<!ENTITY odd \"Odd\">]><Saved><SavedProgression id=\"a\" name=\"&odd;\"></SavedProgression></Saved>"));
    // The root is empty here, so the refusal comes from the document type alone. That shows the
    // read below cannot have been done by the plain reader.
    ASSERT_FALSE (plainTree ("<!DOCTYPE Saved [<!ENTITY odd \"Odd\">]><Saved/>").isValid());

    const auto read = readLibraryFile (file);
    EXPECT_EQ (read.state, LibraryFileState::parsed);
    ASSERT_EQ (read.savedProgressions.size(), 1u);
    EXPECT_EQ (read.savedProgressions[0].name, "Odd");
    folder.deleteRecursively();
}
