/*
 * Pins down how chords, melody events and key changes turn into juce::ValueTree elements and back.
 * Some tests write a model object, inspect the names, order and stored types of its attributes and
 * read it again; others build an element by hand with missing, odd or out-of-range values and
 * check what the reader makes of it. What is written for a chord depends on ChordTreeForm, and
 * which key changes are accepted depends on KeyChangeReading.
 */
#include <core/model/ChordDuration.h>
#include <core/model/ChordTree.h>
#include <core/model/StateIds.h>

#include <gtest/gtest.h>

#include <limits>

using namespace ostinel;

namespace
{
    // The juce::var types told apart by hasAttributes. The match is strict: an int does not pass
    // as a boolean, nor text holding a number as an integer.
    enum class Kind { string, integer, real, boolean };

    struct Attribute
    {
        const char* name;
        Kind kind;
    };

    ::testing::AssertionResult hasAttributes (const juce::ValueTree& tree, std::initializer_list<Attribute> expected)
    {
        // Comparing the counts first catches surplus attributes and keeps the index below within
        // the tree's properties.
        if (tree.getNumProperties() != (int) expected.size())
            return ::testing::AssertionFailure() << tree.getNumProperties() << " attributes, " << expected.size() << " expected: "
                                                 << tree.toXmlString().toStdString();
        int index = 0;
        for (auto& attribute : expected)
        {
            // Attributes are looked up by position, so their order counts as well as their names.
            // The index has already moved on when a message is built, hence index - 1.
            const auto name = tree.getPropertyName (index++);
            if (name.toString() != attribute.name)
                return ::testing::AssertionFailure() << "attribute " << index - 1 << " is " << name.toString() << ", not " << attribute.name;

            const auto& value = tree.getProperty (name);
            const bool kindMatches = (attribute.kind == Kind::string && value.isString())
                                     || (attribute.kind == Kind::integer && value.isInt())
                                     || (attribute.kind == Kind::real && value.isDouble())
                                     || (attribute.kind == Kind::boolean && value.isBool());
            if (! kindMatches)
                return ::testing::AssertionFailure() << attribute.name << " has the wrong kind";
        }
        return ::testing::AssertionSuccess();
    }

    // Leaves bass, the upper chord, the melody note and the performance details at their defaults,
    // so tests can see which of them a form still writes.
    Chord plainChord()
    {
        Chord chord ("A", "min7", { "9" }, {});
        chord.type = "diatonic";
        chord.numeral = "vi7";
        chord.inversion = 1;
        chord.octave = -1;
        chord.duration = 2.0f;
        return chord;
    }

    // Fills the optional fields so that one lost on the way shows up: patternSlot 3 and tied true,
    // for instance, cannot be mistaken for the -2 and false of an empty element.
    Chord fullChord()
    {
        auto chord = plainChord();
        chord.bass = "G";
        chord.upperRoot = "E";
        chord.upperQuality = "min";
        chord.melodyNote = "Bb";
        chord.tied = true;
        chord.capturedMidi = { 45, 60, 64, 67 };
        chord.vlAnchor = true;
        chord.patternSlot = 3;
        chord.guitarShape = "x-0-2-0-1-0";
        chord.voicingNotes = { 57, 60, 64 };
        return chord;
    }

    // Values keep the type they are given, so "2" is stored as text and 9 as an int, which lets
    // tests imitate both an XML file and a live state.
    juce::ValueTree chordElement (std::initializer_list<std::pair<const char*, juce::var>> attributes)
    {
        juce::ValueTree tree (StateIds::chordElement);
        for (auto& a : attributes)
            tree.setProperty (a.first, a.second, nullptr);
        return tree;
    }

    // Uses EXPECT rather than ASSERT so that one run lists each compared field that differs.
    // voicingNotes is left out because it is not stored.
    void expectSameChord (const Chord& read, const Chord& written, const char* form)
    {
        EXPECT_EQ (read.id, written.id) << form;
        EXPECT_EQ (read.root, written.root) << form;
        EXPECT_EQ (read.quality, written.quality) << form;
        EXPECT_EQ (read.extensions, written.extensions) << form;
        EXPECT_EQ (read.display, written.display) << form;
        EXPECT_EQ (read.type, written.type) << form;
        EXPECT_EQ (read.numeral, written.numeral) << form;
        EXPECT_EQ (read.inversion, written.inversion) << form;
        EXPECT_EQ (read.octave, written.octave) << form;
        EXPECT_EQ (read.bass, written.bass) << form;
        EXPECT_EQ (read.upperRoot, written.upperRoot) << form;
        EXPECT_EQ (read.upperQuality, written.upperQuality) << form;
        EXPECT_EQ (read.melodyNote, written.melodyNote) << form;
        EXPECT_EQ (read.duration, written.duration) << form;
        EXPECT_EQ (read.tied, written.tied) << form;
        EXPECT_EQ (read.capturedMidi, written.capturedMidi) << form;
        EXPECT_EQ (read.vlAnchor, written.vlAnchor) << form;
        EXPECT_EQ (read.patternSlot, written.patternSlot) << form;
        EXPECT_EQ (read.guitarShape, written.guitarShape) << form;
    }
}

TEST (ChordElement, APlainChordInStateFormHasFourteenAttributesWithAnEmptyMelodyNote)
{
    // Details still at their defaults, such as tied and patternSlot, must not appear at all, while
    // an unset bass or upper chord is written.
    const auto tree = chordToTree (plainChord(), ChordTreeForm::state);
    EXPECT_TRUE (tree.hasType ("Chord"));
    EXPECT_TRUE (hasAttributes (tree, { { "chordId", Kind::string }, { "root", Kind::string }, { "quality", Kind::string },
                                        { "extensions", Kind::string }, { "display", Kind::string }, { "type", Kind::string },
                                        { "numeral", Kind::string }, { "inversion", Kind::integer }, { "octave", Kind::integer },
                                        { "bass", Kind::string }, { "upperRoot", Kind::string }, { "upperQuality", Kind::string },
                                        { "melodyNote", Kind::string }, { "duration", Kind::real } }));
    EXPECT_EQ (tree["melodyNote"].toString(), "");
    EXPECT_EQ (tree["chordId"].toString().length(), 32);
}

TEST (ChordElement, TheLibraryFormLeavesOutAnEmptyMelodyNote)
{
    EXPECT_TRUE (hasAttributes (chordToTree (plainChord(), ChordTreeForm::library),
                                { { "chordId", Kind::string }, { "root", Kind::string }, { "quality", Kind::string },
                                  { "extensions", Kind::string }, { "display", Kind::string }, { "type", Kind::string },
                                  { "numeral", Kind::string }, { "inversion", Kind::integer }, { "octave", Kind::integer },
                                  { "bass", Kind::string }, { "upperRoot", Kind::string }, { "upperQuality", Kind::string },
                                  { "duration", Kind::real } }));
}

TEST (ChordElement, TheBriefFormHasNoIdNoInversionAndNoPerformanceDetails)
{
    // The full chord is used so that what is absent is due to the form and not to a default: tied,
    // capturedMidi and patternSlot are set here, yet twelve attributes remain.
    const auto chord = fullChord();
    const auto tree = chordToTree (chord, ChordTreeForm::brief);
    EXPECT_TRUE (hasAttributes (tree, { { "root", Kind::string }, { "quality", Kind::string }, { "extensions", Kind::string },
                                        { "display", Kind::string }, { "type", Kind::string }, { "numeral", Kind::string },
                                        { "octave", Kind::integer }, { "bass", Kind::string }, { "upperRoot", Kind::string },
                                        { "upperQuality", Kind::string }, { "melodyNote", Kind::string }, { "duration", Kind::real } }));

    const auto read = chordFromTree (tree);
    // With no chordId to read, the reader makes up an id, so a chord that went through the brief
    // form cannot be found by its old one.
    EXPECT_NE (read.id, chord.id) << "a new random id";
    EXPECT_EQ (read.inversion, 0);
    EXPECT_FALSE (read.tied);
    EXPECT_EQ (read.patternSlot, -2);
}

TEST (ChordElement, EveryFieldSurvivesTheStateAndLibraryForms)
{
    const auto chord = fullChord();
    for (auto form : { ChordTreeForm::state, ChordTreeForm::library })
    {
        const auto tree = chordToTree (chord, form);
        EXPECT_EQ (tree["tied"], juce::var (true));
        EXPECT_EQ (tree["capturedMidi"].toString(), "45,60,64,67");
        EXPECT_EQ (tree["extensions"].toString(), "9");

        const auto read = chordFromTree (tree);
        expectSameChord (read, chord, form == ChordTreeForm::state ? "state" : "library");
        EXPECT_TRUE (read.voicingNotes.empty()) << "voice-leading voicings are never stored";
    }
}

TEST (ChordElement, TheLibraryFileFormReadsBackThroughXmlText)
{
    // In the file every attribute is text; the reader converts it back.
    const auto chord = fullChord();
    // Going through text turns tied into "1" and the numbers into digits, so the reader must
    // convert by attribute rather than rely on the stored type. Durations can still be compared
    // exactly because 2.0 survives the text unchanged.
    const auto xml = chordToTree (chord, ChordTreeForm::library).toXmlString();
    expectSameChord (chordFromTree (juce::ValueTree::fromXml (xml)), chord, "xml");
}

TEST (ChordElement, AnElementWithoutAttributesIsCMajorForFourBeats)
{
    const auto read = chordFromTree (juce::ValueTree (StateIds::chordElement));
    EXPECT_EQ (read.root, "C");
    EXPECT_EQ (read.quality, "maj");
    EXPECT_EQ (read.display, "C");
    EXPECT_FLOAT_EQ (read.duration, 4.0f);
    EXPECT_EQ (read.patternSlot, -2);
    EXPECT_TRUE (read.extensions.isEmpty());
    EXPECT_TRUE (read.capturedMidi.empty());
    EXPECT_FALSE (read.tied);
    EXPECT_NE (read.id, chordFromTree (juce::ValueTree (StateIds::chordElement)).id);
}

// A missing attribute and an empty one differ: without root the chord becomes C, with an empty
// root it stays a rest. patternSlot is clamped to -2 to 3, but octave passes through untouched.
// Without a stored display the name is built from root and quality, and major adds nothing: D
// alone, but Fmaj7.
TEST (ChordElement, OlderOrNewerElementsReadWithDefaultsAndRepairs)
{
    EXPECT_EQ (chordFromTree (chordElement ({ { "root", "D" } })).quality, "maj") << "no quality: major";
    EXPECT_EQ (chordFromTree (chordElement ({ { "root", "D" } })).display, "D");
    EXPECT_EQ (chordFromTree (chordElement ({ { "quality", "min" } })).root, "C") << "no root: C";
    EXPECT_EQ (chordFromTree (chordElement ({ { "root", "" } })).root, "") << "a stored rest stays a rest";
    EXPECT_EQ (chordFromTree (chordElement ({ { "patternSlot", 7 } })).patternSlot, 3);
    EXPECT_EQ (chordFromTree (chordElement ({ { "patternSlot", -5 } })).patternSlot, -2);
    EXPECT_EQ (chordFromTree (chordElement ({ { "patternSlot", -1 } })).patternSlot, -1);
    EXPECT_EQ (chordFromTree (chordElement ({ { "inversion", "abc" } })).inversion, 0) << "text that is no number";
    EXPECT_EQ (chordFromTree (chordElement ({ { "inversion", "2" } })).inversion, 2);
    EXPECT_EQ (chordFromTree (chordElement ({ { "octave", 9 } })).octave, 9) << "kept as read";
    EXPECT_EQ (chordFromTree (chordElement ({ { "tied", "1" } })).tied, true);

    const auto future = chordFromTree (chordElement ({ { "root", "F" }, { "quality", "maj7" }, { "sparkle", 3 }, { "colour", "teal" } }));
    EXPECT_EQ (future.display, "Fmaj7") << "unknown attributes are ignored";
}

TEST (ChordElement, ExtensionsAndCapturedNotesSkipEmptyPieces)
{
    // The text is split at commas and blank pieces are dropped, leaving two of three here. Pieces
    // that stay are not trimmed, so a blank after the comma becomes part of the extension and
    // makes it differ from plain #11.
    EXPECT_EQ (chordFromTree (chordElement ({ { "extensions", "9, ,#11" } })).extensions, juce::StringArray ("9", "#11"));
    EXPECT_EQ (chordFromTree (chordElement ({ { "extensions", "9, #11" } })).extensions, juce::StringArray ("9", " #11"))
        << "a leading blank is kept";
    EXPECT_TRUE (chordFromTree (chordElement ({ { "extensions", "" } })).extensions.isEmpty());

    EXPECT_EQ (chordFromTree (chordElement ({ { "capturedMidi", ",60,,64" } })).capturedMidi, (std::vector<int> { 60, 64 }));
    // Each piece is read as a number up to the first character that does not fit: 60x gives 60. y
    // is not blank, so it is kept and counts as 0 instead of being skipped.
    EXPECT_EQ (chordFromTree (chordElement ({ { "capturedMidi", "60x, 64 ,y" } })).capturedMidi, (std::vector<int> { 60, 64, 0 }));
}

TEST (ChordElement, IntListsAreCommaSeparatedWithoutBlanks)
{
    EXPECT_EQ (formatIntList ({ 60, 64, 67 }), "60,64,67");
    EXPECT_EQ (formatIntList ({}), "");
    EXPECT_EQ (parseIntList ("60,64,67"), (std::vector<int> { 60, 64, 67 }));
    EXPECT_EQ (parseIntList (" 60 , -3"), (std::vector<int> { 60, -3 }));
    EXPECT_TRUE (parseIntList ("").empty());
    EXPECT_TRUE (parseIntList (", ,").empty());
}

TEST (ChordElement, DurationsAreStoredAsDoublesOfTheFloat)
{
    Chord chord ("C", "maj", {}, {});
    chord.duration = 1.1f;
    const auto tree = chordToTree (chord, ChordTreeForm::state);
    // 1.1f widened to double is about 1.10000002, not 1.1. Storing that exact value makes the cast
    // back to float lossless, which is why the round trip may be compared with EXPECT_EQ.
    EXPECT_EQ ((double) tree["duration"], (double) 1.1f);
    EXPECT_NE ((double) tree["duration"], 1.1);
    EXPECT_EQ (chordFromTree (tree).duration, 1.1f);
    EXPECT_FLOAT_EQ (chordFromTree (chordElement ({ { "duration", 2.5 } })).duration, 2.5f);
}

TEST (ChordElement, AStoredLengthThatWouldStallOrFloodPlaybackIsBounded)
{
    struct Case
    {
        juce::var stored;
        float beats;
    };
    // Lengths are held between 0.5 and 8 beats, both ends included: 0.01 rises to 0.5 and 64 falls
    // to 8. NaN cannot be ordered against either bound, so it needs its own answer and becomes 4,
    // the length of an element with no duration at all.
    const Case cases[] = {
        { 0.0, 0.5f },
        { -3.0, 0.5f },
        { 0.01, 0.5f },
        { "abc", 0.5f },     // text with no number reads as 0
        { std::numeric_limits<double>::quiet_NaN(), 4.0f },
        { std::numeric_limits<double>::infinity(), 8.0f },
        { 1.0e9, 8.0f },
        { 64.0, 8.0f },
        { 0.5, 0.5f },
        { 8.0, 8.0f },
        { 6.0, 6.0f },
        { 1.5, 1.5f },
    };

    for (const auto& c : cases)
        EXPECT_EQ (chordFromTree (chordElement ({ { "duration", c.stored } })).duration, c.beats) << c.stored.toString();
}

TEST (ChordDuration, EveryLengthIsFiniteAndWithinTheNoteValues)
{
    EXPECT_EQ (ChordDuration::clamp (std::numeric_limits<float>::quiet_NaN()), 4.0f);
    EXPECT_EQ (ChordDuration::clamp (-std::numeric_limits<float>::infinity()), 0.5f);
    EXPECT_EQ (ChordDuration::clamp (std::numeric_limits<float>::infinity()), 8.0f);
    EXPECT_EQ (ChordDuration::clamp (3.0f), 3.0f);
    EXPECT_EQ (ChordDuration::clamp (0.25f), 0.5f);
}

// Key changes name their chord by this id text (afterChordId), so reading must restore the id
// rather than make a new one, and the text must keep its lowercase hex form or stored anchors no
// longer match.
TEST (ChordElement, AChordIdSurvivesSoKeyChangesStillFindTheirChord)
{
    Chord chord ("G", "7", {}, {});
    const auto read = chordFromTree (chordToTree (chord, ChordTreeForm::state));
    EXPECT_EQ (read.id, chord.id);
    EXPECT_EQ (chordIdText (read), chordIdText (chord));
    EXPECT_EQ (chordIdText (chord), chord.id.toString());
    EXPECT_TRUE (chordIdText (chord).containsOnly ("0123456789abcdef"));
}

TEST (MelodyElement, EventsRoundTripWithNoteOffsWithoutVelocity)
{
    const std::vector<SavedMelodyEvent> events { { 0.0, true, 72, 90 }, { 1.5, false, 72, 0 }, { 1.5, true, 74, 64 } };
    const auto tree = melodyToTree (events);
    ASSERT_TRUE (tree.hasType ("Melody"));
    ASSERT_EQ (tree.getNumChildren(), 3);

    const auto noteOn = tree.getChild (0);
    EXPECT_TRUE (noteOn.hasType ("Ev"));
    EXPECT_TRUE (hasAttributes (noteOn, { { "b", Kind::real }, { "on", Kind::integer }, { "n", Kind::integer }, { "v", Kind::integer } }));
    EXPECT_TRUE (hasAttributes (tree.getChild (1), { { "b", Kind::real }, { "on", Kind::integer }, { "n", Kind::integer } }));
    EXPECT_EQ ((int) tree.getChild (1)["on"], 0);

    const auto read = melodyFromTree (tree);
    EXPECT_EQ (read, events) << "a note-off's velocity is not part of the event";
    // For a note-on velocity does count: 90 and 91 must compare unequal, or the check above would
    // prove little.
    EXPECT_NE (read[0], (SavedMelodyEvent { 0.0, true, 72, 91 }));
}

TEST (MelodyElement, AnEventWithoutAttributesIsMiddleCOnTheDownbeat)
{
    // Since a missing on attribute means a note-on, a note-off has to say on = 0 explicitly. The
    // Comment child between the two events shows that the reader picks children by type and not by
    // position.
    juce::ValueTree melody (StateIds::melodyElement);
    melody.appendChild (juce::ValueTree (StateIds::evElement), nullptr);
    melody.appendChild (juce::ValueTree ("Comment"), nullptr);
    auto off = juce::ValueTree (StateIds::evElement);
    off.setProperty ("on", 0, nullptr);
    melody.appendChild (off, nullptr);

    const auto read = melodyFromTree (melody);
    ASSERT_EQ (read.size(), 2u) << "other children are skipped";
    EXPECT_EQ (read[0], (SavedMelodyEvent { 0.0, true, 60, 100 }));
    EXPECT_FALSE (read[1].on);
}

TEST (KeyChangeElement, KeyChangesRoundTripWithoutConfidence)
{
    const std::vector<KeyChange> changes { { "0123456789abcdef0123456789abcdef", KeyInfo ("Eb", "dorian", 0.8) },
                                           { "fedcba9876543210fedcba9876543210", KeyInfo ("F#", "minor", 1.0) } };
    const auto tree = keyChangesToTree (changes);
    ASSERT_TRUE (tree.hasType ("KeyChanges"));
    EXPECT_TRUE (hasAttributes (tree.getChild (0), { { "afterChordId", Kind::string }, { "keyRoot", Kind::string }, { "keyMode", Kind::string } }));

    // keyChangesFromTree takes the parent and finds the KeyChanges child itself; the parent's own
    // type does not matter.
    juce::ValueTree parent ("Anything");
    parent.appendChild (tree, nullptr);
    for (auto reading : { KeyChangeReading::state, KeyChangeReading::library })
    {
        const auto read = keyChangesFromTree (parent, reading);
        ASSERT_EQ (read.size(), 2u);
        EXPECT_EQ (read[0].afterChordId, changes[0].afterChordId);
        EXPECT_EQ (read[0].key.tonic, "Eb");
        EXPECT_EQ (read[0].key.mode, "dorian");
        // 0.8 went in, but confidence has no attribute, so it comes back as 0.
        EXPECT_EQ (read[0].key.confidence, 0.0);
        EXPECT_EQ (read[1].key.tonic, "F#");
    }
    EXPECT_EQ (keyChangesToTree ({}).getNumChildren(), 0);
}

// Two children separate the readings. The first has the right type but no afterChordId: the
// library keeps it with the defaults C and major, the state drops it. The second has an anchor but
// a foreign type: the state takes it, the library does not. One entry remains each time, yet a
// different one.
TEST (KeyChangeElement, TheStateDropsUnanchoredKeyChangesWhileTheLibraryKeepsThem)
{
    juce::ValueTree parent ("SavedProgression");
    juce::ValueTree changes (StateIds::keyChangesElement);
    changes.appendChild (juce::ValueTree (StateIds::keyChangeElement), nullptr);  // no anchor, C major
    juce::ValueTree other ("Other");
    other.setProperty ("afterChordId", "abc", nullptr);
    changes.appendChild (other, nullptr);
    parent.appendChild (changes, nullptr);

    const auto library = keyChangesFromTree (parent, KeyChangeReading::library);
    ASSERT_EQ (library.size(), 1u);
    EXPECT_EQ (library[0].afterChordId, "");
    EXPECT_EQ (library[0].key.tonic, "C");
    EXPECT_EQ (library[0].key.mode, "major");

    const auto state = keyChangesFromTree (parent, KeyChangeReading::state);
    ASSERT_EQ (state.size(), 1u) << "the state reads every child, whatever its type";
    EXPECT_EQ (state[0].afterChordId, "abc");

    EXPECT_TRUE (keyChangesFromTree (juce::ValueTree ("Empty"), KeyChangeReading::state).empty());
}
