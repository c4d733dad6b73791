// The toolbar and everything it opens, in both themes, rendered to PNG files under the
// build tree (tests/output/toolbar-*.png) for a person to look at, with checks on the
// colours that the pictures are about.

#include "ToolbarTestSupport.h"

#include "ui/keychange/KeyChangePopup.h"
#include "ui/look/Theme.h"

namespace
{

using namespace ostinel;
using namespace ostinel::testing;
using theme::Mode;

// Ends the file names and names the test instances, so it has to stay a plain word: GoogleTest
// accepts no spaces or dashes there.
juce::String modeName (Mode mode)
{
    return theme::isDark (mode) ? "dark" : "light";
}

// The area is clipped to the component's bounds. The image measures the area times the scale, so
// logical coordinates match its pixels only at scale 1.
juce::Image snapshot (juce::Component& component, juce::Rectangle<int> area, float scale = 1.0f)
{
    return component.createComponentSnapshot (area, true, scale);
}

// Every control in the state that is not its default: listening off, pattern mode, keyboard
// trigger and host sync on, a trigger note that cannot play, the volume muted, playing.
void showEveryState (ToolbarOnScreen& s)
{
    auto& state = s.state();
    state.setMidiListenEnabled (false);
    state.setKeyboardTriggerEnabled (true);
    state.setTriggerRootNote ("C#");
    state.setChordVelocity (0);
    state.setKeyOverride (KeyInfo ("F#", "dorian"));
    state.setMeter (6, 8);
    s.rig.setParameter ("hostSync", 1.0f);
    s.rig.setParameter ("outputMode", 1.0f);
    s.toolbar->setPatternModeActive (true);
    // Changes the button's look alone: the engine is not started, so no playback has to be stopped
    // afterwards.
    s.toolbar->setPlaying (true);
    // The model's broadcasts arrive asynchronously; a picture taken before this would still show
    // the old state of the controls.
    runPendingMessages (30);
}

// Each test runs once per theme. The theme ends the file name, as in "toolbar-about-dark.png", so
// the second run does not overwrite the first one's pictures.
struct ToolbarGallery : ProcessorTest, ::testing::WithParamInterface<Mode>
{
    Mode mode() const { return GetParam(); }
    juce::String file (const char* what) const { return "toolbar-" + juce::String (what) + "-" + modeName (mode()) + ".png"; }
};

TEST_P (ToolbarGallery, TheBarAtTheDefaultWidthInBothFormsAndNarrowAndInEveryState)
{
    {
        // The block ends this bar and its processor before the settings file is deleted and the
        // standalone bar is made.
        ToolbarOnScreen plugin (mode());
        expectPicture (snapshot (*plugin.toolbar, plugin.toolbar->getLocalBounds()), file ("plugin-1280"));
        expectPicture (snapshot (*plugin.toolbar, { 820, 0, 460, 52 }, 3.0f), file ("plugin-1280-right-x3"));

        // Rows 3 and 48 of the 52 lie close to the ends of the bar's shading, not on them, hence
        // the tolerance of 4. Column 400 has to be bare bar at both rows.
        const auto top = snapshot (*plugin.toolbar, plugin.toolbar->getLocalBounds()).getPixelAt (400, 3);
        const auto bottom = snapshot (*plugin.toolbar, plugin.toolbar->getLocalBounds()).getPixelAt (400, 48);
        EXPECT_TRUE (coloursNear (top, toolbarColours::barTop (mode()), 4));
        EXPECT_TRUE (coloursNear (bottom, toolbarColours::barBottom (mode()), 4));

        showEveryState (plugin);
        const auto picture = snapshot (*plugin.toolbar, plugin.toolbar->getLocalBounds());
        expectPicture (picture, file ("plugin-1280-states"));
        expectPicture (snapshot (*plugin.toolbar, { 180, 0, 1100, 52 }, 2.0f), file ("plugin-1280-states-x2"));

        // The picture was taken at scale 1 from the toolbar's own origin, so a control's bounds in
        // the toolbar index its pixels directly.
        const auto& layoutOf = [&plugin] (const char* id) { return plugin.control (id).getBounds(); };
        const auto syncCentre = layoutOf ("hostSync").getCentre();
        EXPECT_TRUE (coloursNear (picture.getPixelAt (syncCentre.x - 12, syncCentre.y), toolbarColours::toggleOn (mode()), 4))
            << "host sync on";
        const auto listen = layoutOf ("midiListen");
        EXPECT_TRUE (coloursNear (picture.getPixelAt (listen.getX() + 4, listen.getCentreY()), theme::panel (mode()), 4))
            << "not listening";
    }

    deleteSettingsFile();   // the processor kept "hostSync" on there

    {
        ToolbarOnScreen standalone (mode(), 1280, juce::AudioProcessor::wrapperType_Standalone);
        expectPicture (snapshot (*standalone.toolbar, standalone.toolbar->getLocalBounds()), file ("standalone-1280"));
    }

}

TEST_P (ToolbarGallery, TheBarAtTheWindowsSizesWithWhatItFoldsInTheMenu)
{
    // Logical widths: the window's minimum, 900, 1366 and 1920 at scale 1.
    for (const auto wrapper : { juce::AudioProcessor::wrapperType_Undefined, juce::AudioProcessor::wrapperType_Standalone })
    {
        const juce::String form (wrapper == juce::AudioProcessor::wrapperType_Standalone ? "standalone" : "plugin");
        for (const int width : { 640, 900, 1366, 1920 })
        {
            // A new bar and processor for each of the eight combinations. Whatever the one before
            // left in the settings for host sync is set again by showEveryState.
            ToolbarOnScreen bar (mode(), width, wrapper);
            showEveryState (bar);
            expectPicture (snapshot (*bar.toolbar, bar.toolbar->getLocalBounds()),
                          file ((form + "-" + juce::String (width)).toRawUTF8()));

            if (width == 640)
            {
                // The capture command is listed only when its hook is set, so the hook has to be
                // there before the menu is built.
                bar.toolbar->onCaptureMidi = [] {};
                expectPicture (drawMenu (bar.toolbar->makeMainMenu(), bar.editor.lookAndFeel, 1),
                              file ((form + "-640-menu").toRawUTF8()));
            }
        }
    }

    // A bar folded at the window's scale 1, in an editor whose popups are drawn at 1.
    ToolbarOnScreen narrow (mode());
    narrow.toolbar->setSize (640, 52);
    // Runs the command by its id, as the menu's callback would, so no menu window has to open. The
    // call-out appears once messages have run.
    narrow.toolbar->handleMainMenuResult (MainMenuIds::triggerNote);
    runPendingMessages (50);
    ASSERT_NE (narrow.openCallOut(), nullptr);
    const auto menu = narrow.control ("menu").getBounds();
    expectPicture (snapshot (narrow.editor, { menu.getRight() - 260, 0, 400, 140 }), file ("trigger-note-popup"));
}

TEST_P (ToolbarGallery, ThePopupsOverTheEditor)
{
    ToolbarOnScreen s (mode());
    const auto editorArea = [&s] (juce::Rectangle<int> area) { return snapshot (s.editor, area); };

    // Volume: one slider, then two with a melody.
    s.state().setChordVelocity (80);
    s.clickButton ("volume");
    runPendingMessages (50);
    auto volume = s.control ("volume").getBounds();
    expectPicture (editorArea ({ volume.getX() - 150, 0, 400, 300 }), file ("volume-one"));
    // The call-out is modal and goes away through the message loop: without the pump it could
    // still be open when the next one is looked for.
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    runPendingMessages (20);

    // Assigned straight to the model, without a broadcast: the popup counts its sliders when it is
    // opened, so it is opened again below. front() relies on the progression a new model starts
    // with.
    auto melodic = s.state().chords;
    melodic.front().melodyNote = "E4";
    s.state().chords = melodic;
    s.state().setMelodyVelocity (50);
    s.clickButton ("volume");
    runPendingMessages (50);
    expectPicture (editorArea ({ volume.getX() - 150, 0, 400, 320 }), file ("volume-two"));
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    runPendingMessages (20);

    // The key chooser.
    s.clickButton ("key");
    runPendingMessages (80);
    ASSERT_NE (dynamic_cast<KeyChangePopup*> (s.openPopupContent()), nullptr);
    const auto key = s.control ("key").getBounds();
    expectPicture (editorArea ({ key.getX() - 120, 0, 600, 640 }), file ("key-popup"));
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    runPendingMessages (20);

    // The question after another key.
    s.toolbar->chooseKey (KeyInfo ("Eb", "major"));
    runPendingMessages (50);
    expectPicture (editorArea (s.editor.getLocalBounds()), file ("set-key-or-transpose"));
    // -1 is the answer of a click outside, so the dialog closes without changing the key or the
    // chords.
    if (auto* dialog = openDialog (s.editor))
        dialog->finish (-1);
    runPendingMessages (30);
}

TEST_P (ToolbarGallery, TheMenus)
{
    ToolbarOnScreen s (mode());
    auto& look = s.editor.lookAndFeel;

    s.state().setMeter (6, 8);
    s.rig.setParameter ("outputMode", 2.0f);
    expectPicture (sideBySide ({ drawMenu (s.toolbar->makeMeterMenu(), look), drawMenu (s.toolbar->makeOutputMenu(), look, 1) },
                              theme::background (mode())),
                  file ("chip-menus"));

    // A scan caught at 12 of 40 files, so that the Sound menu is drawn with its counting item.
    Vst3MenuState vst3;
    vst3.scanning = true;
    vst3.filesScanned = 12;
    vst3.filesTotal = 40;
    vst3.instrumentCount = 3;
    s.toolbar->getVst3MenuState = [&vst3] { return vst3; };
    s.toolbar->onCaptureMidi = [] {};
    // Set directly, so no hook runs. They must be in place before makeMainMenu, since a menu that
    // is already built does not follow them.
    s.toolbar->chordSoundIndex = 2;
    s.toolbar->uiScale = 1.3f;
    s.toolbar->darkTheme = theme::isDark (mode());

    // Owns the sub-menus that findSubMenu points into, so it has to live until the last of them is
    // drawn.
    const auto main = s.toolbar->makeMainMenu();
    std::vector<juce::Image> pictures { drawMenu (main, look, 3) };
    for (const char* subMenu : { "Scale UI", "Theme", "Sound", "Chords", "Settings" })
    {
        const auto* menu = findSubMenu (main, subMenu);
        ASSERT_NE (menu, nullptr) << subMenu;
        pictures.push_back (drawMenu (*menu, look));
    }
    expectPicture (sideBySide (pictures, theme::background (mode())), file ("main-menu"));
}

TEST_P (ToolbarGallery, TheAboutPanelAndTheAcknowledgements)
{
    ToolbarOnScreen s (mode());
    s.toolbar->showAboutWindow();
    runPendingMessages (30);

    // The newest child is the frontmost one, last in the list; the id check below catches anything
    // else having been added after it.
    auto* about = s.editor.getChildComponent (s.editor.getNumChildComponents() - 1);
    ASSERT_EQ (about->getComponentID(), "aboutOverlay");
    // Also needed for the click below: the panel knows where its link lies only after it was
    // painted.
    const auto picture = snapshot (s.editor, s.editor.getLocalBounds());
    expectPicture (picture, file ("about"));

    const auto cardColour = theme::background (mode());
    EXPECT_TRUE (coloursNear (picture.getPixelAt (640, 320), cardColour, 3)) << "the card";
    EXPECT_FALSE (coloursNear (picture.getPixelAt (20, 500), theme::background (mode()), 3)) << "the veil dims the window";

    // Lands on the acknowledgements link, which opens the second panel over this one.
    about->mouseDown (mouseEventOn (*about, { 594.0f, 492.0f }));
    runPendingMessages (30);
    expectPicture (snapshot (s.editor, s.editor.getLocalBounds()), file ("licences"));
}

// Gives names such as BothThemes/ToolbarGallery.TheMenus/dark, so one theme can be run by filter.
INSTANTIATE_TEST_SUITE_P (BothThemes, ToolbarGallery, ::testing::Values (Mode::light, Mode::dark),
                          [] (const ::testing::TestParamInfo<Mode>& info) { return modeName (info.param).toStdString(); });

} // namespace
