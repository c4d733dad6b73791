// The "Choose VST3 Plugin" dialog of a real editor over the fixture instrument: what it
// lists and selects, "Select" and a double-click applying the tile chosen, "Cancel", a
// dismissal and a closed window changing nothing. Picture in
// tests/output/instrument-chooser-<theme>.png.

#include "EditorTestSupport.h"
#include "../processor/HostingTestSupport.h"

#include "settings/ShownOnce.h"
#include "ui/dialogs/Vst3ChooserContent.h"

namespace
{

using namespace ostinel;
using namespace ostinel::testing;

// Runs each test on a machine state in which the tour counts as shown and one described plug-in is
// known. Both must be on disk before a test builds its rig and editor. The static helpers then
// open the dialog, take its content and send mouse events straight to the grid's handlers, so no
// real pointer is needed.
class InstrumentChooserDialog : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        markShownOnce (".tour", "interfaceTourShown");   // no tour over the dialog
        writeKnownPlugins ({ describePlugin() });
    }

    // Finds the dialog by type among the editor's direct children once the posted messages have
    // run. It returns null when none appeared, so callers assert before using it. The pointer is
    // only borrowed and must not be used after the dialog or the editor has gone.
    static OstinelDialogOverlay* openChooser (OstinelAudioProcessorEditor& editor)
    {
        editor.showInstrumentChooser();
        runPendingMessages (10);
        for (auto* child : editor.getChildren())
            if (auto* dialog = dynamic_cast<OstinelDialogOverlay*> (child))
                return dialog;
        return nullptr;
    }

    // The dialog must hold a Vst3ChooserContent: the result of the cast is dereferenced at once.
    static Vst3ChooserContent& contentOf (OstinelDialogOverlay& dialog)
    {
        return *dynamic_cast<Vst3ChooserContent*> (dialog.getContent());
    }

    // The index is not checked against the number of tiles, which lets a test aim at a cell past
    // the last one.
    static juce::Point<float> tileCentre (int index)
    {
        return Vst3ChooserContent::cellBounds (index).getCentre().toFloat();
    }

    // Presses a tile without confirming it. The press changes only the selection until a button or
    // a double-click ends the dialog.
    static void clickTile (Vst3ChooserContent& content, int index)
    {
        content.grid.mouseDown (mouseEventOn (content.grid, tileCentre (index)));
    }
};

TEST_F (InstrumentChooserDialog, ListsTheScannedInstrumentsAndSelectAppliesTheTileChosen)
{
    ProcessorRig rig (juce::AudioProcessor::wrapperType_VST3);
    auto editor = openEditor (*rig);
    auto& hosted = rig->getHostedInstrument();

    auto* dialog = openChooser (*editor);
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getTitleText(), "Choose VST3 Plugin");
    ASSERT_EQ (dialog->getNumButtons(), 2);
    auto& content = contentOf (*dialog);
    // "No Instrument" takes index 0, so the one scanned plug-in is at index 1. The indices used in
    // all three tests rest on this order.
    EXPECT_EQ (content.names, (juce::StringArray { "No Instrument", "FixtureSynth" }));
    EXPECT_EQ (content.selectedIndex, 0) << "nothing hosted: No Instrument";

    for (const auto dark : { false, true })
    {
        editor->setDarkTheme (dark);
        expectPicture (editor->createComponentSnapshot (editor->getLocalBounds()),
                      juce::String ("instrument-chooser-") + (dark ? "dark" : "light") + ".png");
    }

    clickTile (content, 1);
    EXPECT_EQ (content.selectedIndex, 1);
    dialog->pressButton (1);   // "Select"
    // The test runs no messages between the button and these two checks, so they see the load
    // under way: the instrument already counts as in use while the status text still says it is
    // loading. Its readiness and identifier are checked only after waitForLoad.
    EXPECT_TRUE (rig->isHostedInstrumentInUse());
    // The escaped bytes are the UTF-8 form of the ellipsis, so the text has to go through fromUTF8
    // to compare equal.
    EXPECT_EQ (rig->getAppState().statusText, juce::String::fromUTF8 ("Loading FixtureSynth\xe2\x80\xa6"));
    ASSERT_TRUE (waitForLoad (*rig));
    EXPECT_TRUE (hosted.ready.load());
    EXPECT_EQ (hosted.getPluginIdentifier(), describePlugin().createIdentifierString());

    // Opened again, the instrument in use is selected.
    dialog = openChooser (*editor);
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (contentOf (*dialog).selectedIndex, 1);
    dialog->pressButton (0);   // "Cancel"
    runPendingMessages (10);

    hosted.closeEditorWindow();
    editor.reset();
}

TEST_F (InstrumentChooserDialog, CancelADismissalOrAClosedWindowChangeNothing)
{
    ProcessorRig rig (juce::AudioProcessor::wrapperType_VST3);
    ASSERT_TRUE (chooseAndWait (*rig));
    // With this window closed beforehand, a null getHostedWindow() after each ending shows that
    // none was opened.
    rig->getHostedInstrument().closeEditorWindow();
    auto editor = openEditor (*rig);
    // Taken before any dialog opens. hasInstance() alone would also hold if the instance had been
    // replaced by another; the unchanged version is the stricter check.
    const auto version = rig->getHostedInstrument().instanceVersion.load();

    const std::function<void (OstinelDialogOverlay&)> endings[] = {
        [] (OstinelDialogOverlay& dialog) { dialog.pressButton (0); },   // "Cancel"
        [] (OstinelDialogOverlay& dialog) { dialog.finish (-1); },       // Escape, a click outside the card
    };

    for (const auto& end : endings)
    {
        auto* dialog = openChooser (*editor);
        ASSERT_NE (dialog, nullptr);
        // The instrument in use is at index 1, so an ending that applied this pending selection
        // would switch it off and fail the checks below.
        clickTile (contentOf (*dialog), 0);   // "No Instrument", not confirmed
        end (*dialog);
        runPendingMessages (10);

        EXPECT_TRUE (rig->isHostedInstrumentInUse());
        EXPECT_TRUE (rig->getHostedInstrument().hasInstance());
        EXPECT_EQ (rig->getHostedInstrument().instanceVersion.load(), version);
        EXPECT_EQ (editor->getHostedWindow(), nullptr);
    }

    // The window closed with the dialog open: the dialog goes with it, unanswered.
    auto* dialog = openChooser (*editor);
    ASSERT_NE (dialog, nullptr);
    clickTile (contentOf (*dialog), 0);
    // The dialog pointer is not used from here on. Only the processor, which outlives its editor,
    // is checked, after the messages posted by the closing have run.
    editor.reset();
    runPendingMessages (10);
    EXPECT_TRUE (rig->isHostedInstrumentInUse());
    EXPECT_TRUE (rig->getHostedInstrument().hasInstance());
}

TEST_F (InstrumentChooserDialog, ADoubleClickOnNoInstrumentConfirmsAndSwitchesTheInstrumentOff)
{
    ProcessorRig rig (juce::AudioProcessor::wrapperType_VST3);
    ASSERT_TRUE (chooseAndWait (*rig));
    rig->getHostedInstrument().closeEditorWindow();
    auto editor = openEditor (*rig);

    auto* dialog = openChooser (*editor);
    ASSERT_NE (dialog, nullptr);
    auto& content = contentOf (*dialog);
    ASSERT_EQ (content.selectedIndex, 1);

    // The tiles are 0 and 1, so cell 3 is an empty place in the grid.
    content.grid.mouseDoubleClick (mouseEventOn (content.grid, tileCentre (3)));
    runPendingMessages (10);
    EXPECT_TRUE (rig->isHostedInstrumentInUse()) << "a double-click past the last tile confirms nothing";

    // Sent without a press before it, while the dialog opened with index 1 selected: the
    // double-click itself has to pick tile 0 from its position and confirm it.
    content.grid.mouseDoubleClick (mouseEventOn (content.grid, tileCentre (0)));
    runPendingMessages (10);
    EXPECT_FALSE (rig->isHostedInstrumentInUse());
    EXPECT_FALSE (rig->getHostedInstrument().hasInstance());

    dialog = openChooser (*editor);
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (contentOf (*dialog).selectedIndex, 0) << "opened again on No Instrument";
}

} // namespace
