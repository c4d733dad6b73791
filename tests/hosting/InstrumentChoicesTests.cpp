// The chooser's rules alone, over plug-in descriptions a scan could have made: what the
// dialog lists and selects, and what a chosen row asks of the processor.

#include "hosting/InstrumentChooser.h"

#include <gtest/gtest.h>

namespace
{
using namespace ostinel;

// Fills just the fields the chooser tests need. JUCE builds createIdentifierString from the
// format, name, file and unique id, so two descriptions that differ in file alone still have
// different identifiers.
juce::PluginDescription instrument (const char* name, const char* file, int uid)
{
    juce::PluginDescription d;
    d.name = name;
    d.pluginFormatName = "VST3";
    d.fileOrIdentifier = file;
    d.uniqueId = uid;
    d.isInstrument = true;
    return d;
}

// The entries are shared by the tests below and stay const: cases refer to them by identifier, so
// a changed name, file or uid changes what counts as the instrument in use.
const auto pads = instrument ("Pads", "/usr/lib/vst3/Pads.vst3", 11);
const auto keys = instrument ("Keys", "/usr/lib/vst3/Keys.vst3", 22);
// The same instrument again, installed in another folder.
const auto keysCopy = instrument ("Keys", "/home/u/.vst3/Keys.vst3", 22);

TEST (InstrumentChoices, TheDialogListsNoInstrumentAndEveryScannedInstrumentWithTheOneInUseSelected)
{
    struct Case
    {
        juce::Array<juce::PluginDescription> known;
        juce::String inUse;
        juce::StringArray names;
        // Counts the "No Instrument" row, so it is the index in known plus one: Keys at index 1
        // gives row 2. Row 0 stands both for no instrument in use and for one that known does not
        // hold.
        int selectedRow;
        const char* why;
    };

    const Case cases[] = {
        { {}, {}, { "No Instrument" }, 0, "nothing scanned" },
        { { pads, keys }, {}, { "No Instrument", "Pads", "Keys" }, 0, "none in use" },
        { { pads, keys }, keys.createIdentifierString(), { "No Instrument", "Pads", "Keys" }, 2, "Keys in use" },
        { { keys, keysCopy }, keysCopy.createIdentifierString(), { "No Instrument", "Keys", "Keys" }, 2, "of two copies, the one in use" },
        { { pads }, keys.createIdentifierString(), { "No Instrument", "Pads" }, 0, "the instrument in use is no longer scanned" },
    };

    for (const auto& c : cases)
    {
        const auto choices = makeInstrumentChoices (c.known, c.inUse);
        EXPECT_EQ (choices.names, c.names) << c.why;
        EXPECT_EQ (choices.selectedRow, c.selectedRow) << c.why;
        // The instruments carry no entry for "No Instrument", so they are one shorter than the
        // names; with nothing scanned the sizes are 0 and 1.
        EXPECT_EQ (choices.instruments.size(), c.known.size()) << c.why;
    }
}

TEST (InstrumentChoices, AChosenRowAsksForTheBuiltInSoundsTheWindowOrALoadOfTheEntryTheUserSaw)
{
    using Kind = InstrumentChoiceAction::Kind;
    // The list as the dialog opened with it. It stays the same for all cases while knownNow
    // varies, as a rescan behind an open dialog would have it.
    const auto shown = makeInstrumentChoices ({ pads, keys, keysCopy }, {});

    struct Case
    {
        // An index into the shown instruments, not a dialog row: -1 is "No Instrument" and 0 is
        // Pads.
        int index;
        juce::Array<juce::PluginDescription> knownNow;
        juce::String inUse;
        Kind kind;
        juce::String loads;   // the identifier of the instrument loaded
        const char* why;
    };

    // The index is resolved in the shown list first, and that entry is then looked up in knownNow
    // by identifier. Index 2 means keysCopy, which loads though it now stands at position 0. Index
    // 1 means keys, so with pads and keysCopy known the answer is none, although position 1 is
    // filled by a plug-in of the same name and uid.
    const Case cases[] = {
        { -1, { pads, keys, keysCopy }, {}, Kind::builtInSounds, {}, "No Instrument" },
        { -1, { pads, keys, keysCopy }, keys.createIdentifierString(), Kind::builtInSounds, {}, "No Instrument while one plays" },
        { 0, { pads, keys, keysCopy }, {}, Kind::load, pads.createIdentifierString(), "a new choice loads" },
        { 1, { pads, keys, keysCopy }, pads.createIdentifierString(), Kind::load, keys.createIdentifierString(), "another one than in use loads" },
        { 1, { pads, keys, keysCopy }, keys.createIdentifierString(), Kind::showWindow, {}, "the one in use only shows its window" },
        { 2, { pads, keys, keysCopy }, keys.createIdentifierString(), Kind::load, keysCopy.createIdentifierString(), "the other copy is another instrument" },
        { 3, { pads, keys, keysCopy }, {}, Kind::none, {}, "a row past the list" },
        { 1, { pads, keysCopy }, {}, Kind::none, {}, "a rescan lost the entry the user saw" },
        { 2, { keysCopy }, {}, Kind::load, keysCopy.createIdentifierString(), "a rescan moved the entry the user saw: still that one" },
        { 0, {}, {}, Kind::none, {}, "nothing is known any more" },
    };

    for (const auto& c : cases)
    {
        const auto action = instrumentChoiceAction (shown, c.index, c.knownNow, c.inUse);
        EXPECT_EQ (action.kind, c.kind) << c.why;
        // The instrument counts for a load alone; for the other kinds an empty string is compared,
        // so what the action holds there is left open.
        EXPECT_EQ (action.kind == Kind::load ? action.instrument.createIdentifierString() : juce::String(), c.loads) << c.why;
    }
}

TEST (InstrumentChooserStatus, TheEndOfAScanCountsTheInstrumentsFound)
{
    // The singular belongs to 1 alone; 0 takes the plural. The expected texts hold UTF-8 bytes,
    // hence fromUTF8 in the comparison.
    const std::pair<int, const char*> cases[] = {
        { 0, "Scan complete \xe2\x80\x94 0 VST3 instruments found" },
        { 1, "Scan complete \xe2\x80\x94 1 VST3 instrument found" },
        { 12, "Scan complete \xe2\x80\x94 12 VST3 instruments found" },
    };

    for (const auto& [count, text] : cases)
        EXPECT_EQ (scanCompleteStatus (count), juce::String::fromUTF8 (text));
}

} // namespace
