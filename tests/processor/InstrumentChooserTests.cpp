#include "HostingTestSupport.h"

namespace
{
using namespace ostinel;
using namespace ostinel::testing;

using InstrumentChooser = ProcessorTest;

TEST_F (InstrumentChooser, TheInstrumentInUseIsSelectedAndChoosingItAgainOnlyReopensItsWindow)
{
    writeKnownPlugins ({ describePlugin() });
    ProcessorRig rig (juce::AudioProcessor::wrapperType_VST3);
    auto& hosted = rig->getHostedInstrument();
    std::unique_ptr<juce::AudioProcessorEditor> editor (rig->createEditorIfNeeded());

    ASSERT_TRUE (chooseAndWait (*rig));
    EXPECT_NE (hosted.getEditorWindow(), nullptr) << "a chosen instrument shows its window once it is in";
    EXPECT_FALSE (rig->opensHostedEditorOnLoad());

    auto choices = makeInstrumentChoices (*rig);
    EXPECT_EQ (choices.selectedRow, 1);

    hosted.closeEditorWindow();
    applyInstrumentChoice (*rig, choices, 0);
    EXPECT_FALSE (hosted.isLoading()) << "nothing is reloaded";
    EXPECT_NE (hosted.getEditorWindow(), nullptr);
    EXPECT_EQ (hosted.instanceVersion.load(), 1);

    // Loaded but not in use: the chooser shows "No Instrument", and the instrument
    // chosen again is loaded again.
    rig->setHostedInstrumentInUse (false);
    choices = makeInstrumentChoices (*rig);
    EXPECT_EQ (choices.selectedRow, 0);
    applyInstrumentChoice (*rig, choices, 0);
    EXPECT_TRUE (hosted.isLoading());
    ASSERT_TRUE (waitForLoad (*rig));
    EXPECT_EQ (hosted.instanceVersion.load(), 2);
    EXPECT_TRUE (rig->isHostedInstrumentInUse());

    applyInstrumentChoice (*rig, choices, 7);
    EXPECT_FALSE (hosted.isLoading()) << "a row past the list changes nothing";
    EXPECT_TRUE (hosted.hasInstance());

    applyInstrumentChoice (*rig, choices, -1);
    EXPECT_FALSE (rig->isHostedInstrumentInUse());
    EXPECT_FALSE (hosted.hasInstance());
    EXPECT_EQ (hosted.getEditorWindow(), nullptr);
    EXPECT_FALSE (treeOfState (stateOf (*rig)).getChildWithName ("HostedVst3").isValid());
    EXPECT_EQ (makeInstrumentChoices (*rig).selectedRow, 0);

    hosted.closeEditorWindow();
    editor.reset();
}

// Two copies of one instrument, in two folders. While the dialog is open a rescan finds
// only the second: the first, as the user saw it, is not replaced by whatever now sits
// in its row.
TEST_F (InstrumentChooser, TheChoiceAppliedIsTheEntryTheUserSawEvenAfterARescanChangedTheList)
{
    const auto folder = userVst3Folder();
    folder.deleteRecursively();
    for (const char* copy : { "a", "b" })
        ASSERT_TRUE (fixtureSynthBundle.copyDirectoryTo (folder.getChildFile (copy).getChildFile (fixtureSynthBundle.getFileName())));

    ProcessorRig rig (juce::AudioProcessor::wrapperType_VST3);
    auto& service = rig->getScannerService();
    ASSERT_EQ (scanAndWait (service), 2);

    const auto shown = makeInstrumentChoices (*rig);
    ASSERT_EQ (shown.names, (juce::StringArray { "No Instrument", "FixtureSynth", "FixtureSynth" }));

    juce::File (shown.instruments[0].fileOrIdentifier).getParentDirectory().deleteRecursively();
    ASSERT_EQ (scanAndWait (service), 1);

    applyInstrumentChoice (*rig, shown, 0);
    EXPECT_FALSE (rig->getHostedInstrument().isLoading()) << "the entry the user saw is gone";
    EXPECT_FALSE (rig->isHostedInstrumentInUse());

    applyInstrumentChoice (*rig, shown, 1);
    ASSERT_TRUE (waitForLoad (*rig));
    ASSERT_TRUE (rig->getHostedInstrument().ready.load());
    EXPECT_EQ (rig->getHostedInstrument().getPluginIdentifier(), shown.instruments[1].createIdentifierString())
        << "now first in the list, still the entry the user saw";

    folder.deleteRecursively();
}

TEST (InstrumentChooserStatus, TheEndOfAScanCountsTheInstrumentsFound)
{
    const std::pair<int, const char*> cases[] = {
        { 0, "Scan complete \xe2\x80\x94 0 VST3 instruments found" },
        { 1, "Scan complete \xe2\x80\x94 1 VST3 instrument found" },
        { 12, "Scan complete \xe2\x80\x94 12 VST3 instruments found" },
    };

    for (const auto& [count, text] : cases)
        EXPECT_EQ (scanCompleteStatus (count), juce::String::fromUTF8 (text));
}

} // namespace
