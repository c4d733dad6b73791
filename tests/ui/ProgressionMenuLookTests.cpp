// The progression view's menus (a card's right-click menu, the melody chip's menu) drawn
// by the editor's look-and-feel in both themes, as every other menu of the window is.
// Pictures in tests/output/progression-menu-*.png.

#include "ProgressionViewTestSupport.h"
#include "SidebarTestSupport.h"

#include "ui/look/Theme.h"

namespace
{

using namespace ostinel;
using namespace ostinel::testing;
using theme::Mode;

struct ProgressionMenuLook : ::testing::TestWithParam<Mode>
{
    juce::String file (const char* what) const
    {
        return "progression-menu-" + juce::String (what) + (GetParam() == Mode::dark ? "-dark.png" : "-light.png");
    }

    // The menu window open in the editor drawn by the editor's look-and-feel, and its picture.
    void expectEditorsLook (ViewHarness& harness, const char* what)
    {
        auto* menu = openMenuWindow (harness.editor);
        ASSERT_NE (menu, nullptr);
        EXPECT_EQ (&menu->getLookAndFeel(), &harness.editor.lookAndFeel);

        const auto picture = menu->createComponentSnapshot (menu->getLocalBounds());
        expectPicture (picture, file (what));
        EXPECT_TRUE (coloursNear (picture.getPixelAt (picture.getWidth() - 4, 3), theme::background (GetParam()), 6))
            << "the theme's menu background";
        juce::PopupMenu::dismissAllActiveMenus();
    }
};

TEST_P (ProgressionMenuLook, TheCardMenuAndTheMelodyMenuUseTheEditorsLook)
{
    ViewHarness harness (GetParam());
    harness.show();
    auto melodic = testsupport::chordOf ("C", "maj");
    melodic.melodyNote = "E4";
    // The whole menu: pattern slots, and the anchor item with its icon.
    PatternBank bank;
    bank.slots[0] = recordedPattern();
    harness.view->getPatternBank = [&bank] { return &bank; };
    harness.state.voiceLeading = true;
    harness.setChords ({ melodic, testsupport::chordOf ("Bb", "maj") });

    // Looked for inside the click: the menu timer closes a menu whose window has no focus.
    auto& card = *harness.strip().getCards()[1];
    card.mouseDown (mouseEventOn (card, { 50.0f, 50.0f }, false, juce::ModifierKeys::rightButtonModifier));
    expectEditorsLook (harness, "card");

    harness.view->showMelodyMenu();
    expectEditorsLook (harness, "melody");
}

INSTANTIATE_TEST_SUITE_P (BothThemes, ProgressionMenuLook, ::testing::Values (Mode::light, Mode::dark),
                          [] (const auto& info) { return info.param == Mode::dark ? "Dark" : "Light"; });

} // namespace
