/*
 * Drives the choice of a hosted instrument from the processor's side, without the dialog itself. A
 * test takes a snapshot from getInstrumentChoices and hands it back to applyInstrumentChoice with
 * an index, so the choice is settled against what was shown, not against the list as it stands by
 * then. Loading runs on after the call returns, which is why the tests wait for it before they
 * look at the instance. Known instruments come from a written list, a scan of the user's VST3
 * folder or the settings file.
 */
#include "HostingTestSupport.h"

#include "ui/editor/OstinelAudioProcessorEditor.h"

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
    auto& ours = dynamic_cast<OstinelAudioProcessorEditor&> (*editor);

    ASSERT_TRUE (chooseAndWait (*rig));
    EXPECT_NE (ours.getHostedWindow(), nullptr) << "a chosen instrument shows its window once it is in";
    EXPECT_FALSE (rig->opensHostedEditorOnLoad());

    auto choices = rig->getInstrumentChoices();
    // Rows count "No Instrument" as row 0, while applyInstrumentChoice counts instruments alone:
    // the first instrument is row 1 here and index 0 there, and -1 stands for "No Instrument".
    EXPECT_EQ (choices.selectedRow, 1);

    // Closed first, so that the window found after the choice can only have been opened by it.
    hosted.closeEditorWindow();
    rig->applyInstrumentChoice (choices, 0);
    EXPECT_FALSE (hosted.isLoading()) << "nothing is reloaded";
    EXPECT_NE (ours.getHostedWindow(), nullptr);
    // Still the first instance; the real reload further down brings the version to 2.
    EXPECT_EQ (hosted.instanceVersion.load(), 1);

    // Loaded but not in use: the chooser shows "No Instrument", and the instrument
    // chosen again is loaded again.
    rig->setHostedInstrumentInUse (false);
    choices = rig->getInstrumentChoices();
    EXPECT_EQ (choices.selectedRow, 0);
    rig->applyInstrumentChoice (choices, 0);
    EXPECT_TRUE (hosted.isLoading());
    ASSERT_TRUE (waitForLoad (*rig));
    EXPECT_EQ (hosted.instanceVersion.load(), 2);
    EXPECT_TRUE (rig->isHostedInstrumentInUse());

    rig->applyInstrumentChoice (choices, 7);
    EXPECT_FALSE (hosted.isLoading()) << "a row past the list changes nothing";
    EXPECT_TRUE (hosted.hasInstance());

    rig->applyInstrumentChoice (choices, -1);
    EXPECT_FALSE (rig->isHostedInstrumentInUse());
    EXPECT_FALSE (hosted.hasInstance());
    EXPECT_EQ (ours.getHostedWindow(), nullptr);
    EXPECT_FALSE (treeOfState (stateOf (*rig)).getChildWithName ("HostedVst3").isValid());
    EXPECT_EQ (rig->getInstrumentChoices().selectedRow, 0);

    hosted.closeEditorWindow();
    // The editor has to go before the processor that made it. Being declared after the rig, it
    // also does so when an assertion leaves the test early.
    editor.reset();
}

// Two copies of one instrument, in two folders. While the dialog is open a rescan finds
// only the second: the first, as the user saw it, is not replaced by whatever now sits
// in its row.
TEST_F (InstrumentChooser, TheChoiceAppliedIsTheEntryTheUserSawEvenAfterARescanChangedTheList)
{
    const auto folder = userVst3Folder();
    folder.deleteRecursively();
    // Both copies keep the bundle's file name, so they are listed under one name and only their
    // paths tell them apart.
    for (const char* copy : { "a", "b" })
        ASSERT_TRUE (fixtureSynthBundle.copyDirectoryTo (folder.getChildFile (copy).getChildFile (fixtureSynthBundle.getFileName())));

    ProcessorRig rig (juce::AudioProcessor::wrapperType_VST3);
    auto& service = rig->getScannerService();
    ASSERT_EQ (scanAndWait (service), 2);

    const auto shown = rig->getInstrumentChoices();
    ASSERT_EQ (shown.names, (juce::StringArray { "No Instrument", "FixtureSynth", "FixtureSynth" }));

    // Deletes the folder of whichever copy was listed first, so the test does not depend on the
    // order in which the scan finds "a" and "b".
    juce::File (shown.instruments[0].fileOrIdentifier).getParentDirectory().deleteRecursively();
    ASSERT_EQ (scanAndWait (service), 1);

    rig->applyInstrumentChoice (shown, 0);
    EXPECT_FALSE (rig->getHostedInstrument().isLoading()) << "the entry the user saw is gone";
    EXPECT_FALSE (rig->isHostedInstrumentInUse());

    // Index 1 lies past the end of the rescanned list, which has one entry, but is valid in the
    // snapshot.
    rig->applyInstrumentChoice (shown, 1);
    ASSERT_TRUE (waitForLoad (*rig));
    ASSERT_TRUE (rig->getHostedInstrument().ready.load());
    EXPECT_EQ (rig->getHostedInstrument().getPluginIdentifier(), shown.instruments[1].createIdentifierString())
        << "now first in the list, still the entry the user saw";

    folder.deleteRecursively();
}

// What a scan found and that it finished are stored in the settings file, in the texts
// older versions read, and a new instance knows both from it without scanning again.
TEST_F (InstrumentChooser, AScansInstrumentsAndItsFinishedMarkAreKnownToTheNextInstanceFromTheSettingsFile)
{
    installPlugins ({ fixtureSynthBundle });
    {
        // The inner scope destroys the first instance before the file is read and the next one is
        // made.
        ProcessorRig first (juce::AudioProcessor::wrapperType_VST3);
        EXPECT_FALSE (first->getScannerService().hasScanned()) << "never scanned on this machine";
        ASSERT_EQ (scanAndWait (first->getScannerService()), 1);
    }

    const auto stored = juce::parseXML (settingOnDisk ("knownPluginsXml"));
    ASSERT_NE (stored, nullptr);
    EXPECT_TRUE (stored->hasTagName ("KNOWNPLUGINS"));
    EXPECT_FALSE (settingOnDisk ("knownPluginsXml").containsChar ('\n')) << "one line";
    EXPECT_EQ (settingOnDisk ("hasScannedVst3"), "1");

    ProcessorRig next (juce::AudioProcessor::wrapperType_VST3);
    EXPECT_TRUE (next->getScannerService().hasScanned());
    EXPECT_FALSE (next->getScannerService().isScanning());
    EXPECT_EQ (next->getInstrumentChoices().names, (juce::StringArray { "No Instrument", "FixtureSynth" }));

    userVst3Folder().deleteRecursively();
}

} // namespace
