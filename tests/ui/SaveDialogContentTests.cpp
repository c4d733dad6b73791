// The save dialog's folder-and-name content inside a real dialog overlay: its fields, the
// enabling of "Save", the folder menu and its look in both themes (PNG files under
// tests/output/save-dialog-*.png).

#include "SidebarTestSupport.h"

#include "ui/dialogs/SaveDialogContent.h"
#include "ui/look/Theme.h"

namespace
{

using namespace ostinel;
using namespace ostinel::testing;

// Shows the content over a test editor whose library has three folders and two progressions, then
// types, clicks and sends keys to it. show() connects the content's onChange both to the overlay's
// Save button and to a counter, so a test can check the enabling as well as the number of notices.
// Text notices, menus and closing go through the message loop, hence runPendingMessages() before
// most checks. The picture tests reuse the fixture with the theme as their parameter.
struct SaveDialogOnScreen : ::testing::Test
{
    explicit SaveDialogOnScreen (theme::Mode mode = theme::Mode::light) : editor (mode)
    {
        library.write ({ { "Default", 0, false }, { "Left empty", 1, false }, { "Jazz", 2, false } },
                       { { "0000000000000000000000000000000a", "Blues", "Default", "F:7 Bb:7" },
                         { "0000000000000000000000000000000b", "Rhythm", "Jazz", "Bb:6 G:min7" } });
        // Created after the library is written, so that the model starts with these folders and
        // progressions.
        state = std::make_unique<AppState>();
        editor.addToDesktop (0);
        editor.setVisible (true);
    }

    // Closes a menu left open by a failed test while the editor it belongs to is still there.
    ~SaveDialogOnScreen() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        runPendingMessages (10);
    }

    // Shows a content with the given texts the way the openers do, counting onChange.
    SaveDialogContent& show (const juce::String& folder, const juce::String& name)
    {
        auto content = std::make_unique<SaveDialogContent> (*state);
        content->setInitialText (folder, name);
        // The overlay takes over the content with the move below, so this plain pointer is kept to
        // reach it afterwards.
        auto* fields = content.get();
        overlay = OstinelDialogOverlay::showContent (&editor, "Save Progression", std::move (content),
                                                     { { "Cancel" }, { "Save", true } }, [] (int) {});
        fields->onChange = [this, fields]
        {
            ++changes;
            // The pointer is null once the dialog has been deleted; a late notice is then counted
            // but touches no button.
            if (overlay != nullptr)
                fields->updateSaveNewEnabled (*overlay);
        };
        // Setting the initial texts calls no one, so Save is brought up to date once by hand. The
        // counter is cleared before the messages run, so a notice still caused by those texts
        // would be counted and noticed.
        fields->onChange();
        changes = 0;
        runPendingMessages (30);
        return *fields;
    }

    bool saveEnabled() const { return overlay->getButton (1)->isEnabled(); }

    ScopedLibraryFolder library;
    // Declared before editor, so it is destroyed after it and outlives the components that refer
    // to it.
    std::unique_ptr<AppState> state;
    TestEditor editor;
    juce::Component::SafePointer<OstinelDialogOverlay> overlay;
    int changes = 0;
};

TEST_F (SaveDialogOnScreen, InitialTextsLeaveBothCaretsAtTheEndCallNoOneAndTheNameFieldGetsTheFocus)
{
    auto& content = show ("Jazz", "Rhythm copy");

    EXPECT_EQ (content.getWidth(), 412);
    EXPECT_EQ (content.getHeight(), 102);
    // The caret stands behind the last letter: 4 for "Jazz", and 11 for "Rhythm copy" with its
    // blank.
    EXPECT_EQ (content.getFolderField().getCaretPosition(), 4);
    EXPECT_EQ (content.getNameField().getCaretPosition(), 11);
    EXPECT_EQ (changes, 0);
    EXPECT_TRUE (content.getNameField().hasKeyboardFocus (false));
}

TEST_F (SaveDialogOnScreen, SaveIsEnabledExactlyWhileBothFieldsHoldMoreThanBlanks)
{
    struct Case { const char* folder; const char* name; bool enabled; };
    const Case cases[] = {
        { "Jazz", "Rhythm", true },
        { "Jazz", "   ",    false },
        { "  ",   "Rhythm", false },
        { "",     "",       false },
        { " Jazz ", " a ",  true },
    };

    // All cases run on one dialog, so Save also has to switch off after the first case and on
    // again with the last.
    auto& content = show ({}, {});
    for (const auto& c : cases)
    {
        content.getFolderField().setText (c.folder, juce::sendNotification);
        content.getNameField().setText (c.name, juce::sendNotification);
        runPendingMessages (10);
        EXPECT_EQ (saveEnabled(), c.enabled) << "'" << c.folder << "' '" << c.name << "'";
    }

    content.getNameField().setText ("   ", juce::sendNotification);
    runPendingMessages (10);
    // Setting the text is not typing, so a letter is also inserted at the caret, behind the three
    // blanks.
    content.getNameField().moveCaretToEnd();
    content.getNameField().insertTextAtCaret ("x");
    runPendingMessages (10);
    EXPECT_TRUE (saveEnabled()) << "typing a letter";
    // The field holds "   x" and the folder is still " Jazz " from the last case; both getters
    // leave out the outer blanks.
    EXPECT_EQ (content.getProgressionName(), "x");
    EXPECT_EQ (content.getFolderName(), "Jazz");
}

TEST_F (SaveDialogOnScreen, TheFolderMenuOffersOnlyFoldersHoldingProgressionsAndAChoiceCountsAsAChange)
{
    auto& content = show ("Somewhere new", "Idea");
    click (content.getArrowPad(), { 13.0f, 13.0f });
    auto* menu = openMenuWindow (editor);
    ASSERT_NE (menu, nullptr);

    // The second entry is Jazz: "Left empty" holds nothing and is not offered.
    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    // The first key press reaches Default, this one Jazz. Were the empty folder offered, it would
    // be chosen here.
    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    runPendingMessages (50);

    EXPECT_EQ (content.getFolderField().getText(), "Jazz");
    EXPECT_EQ (content.getFolderField().getCaretPosition(), 4);
    // At least one, as replacing the text may give more than one notice.
    EXPECT_GE (changes, 1);
    EXPECT_TRUE (saveEnabled());

    changes = 0;
    click (content.getArrowPad(), { 13.0f, 13.0f });
    menu = openMenuWindow (editor);
    ASSERT_NE (menu, nullptr);
    menu->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    runPendingMessages (50);
    EXPECT_EQ (content.getFolderField().getText(), "Jazz") << "a dismissed menu changes nothing";
    EXPECT_EQ (changes, 0);
}

TEST_F (SaveDialogOnScreen, WithNoFolderHoldingAProgressionTheArrowDoesNothing)
{
    // The folders stay in the library, but none holds a progression any more, so the menu would
    // have no entries.
    for (const auto& id : { "0000000000000000000000000000000a", "0000000000000000000000000000000b" })
        state->deleteSaved (id);

    auto& content = show ({}, {});
    click (content.getArrowPad(), { 13.0f, 13.0f });
    runPendingMessages (20);
    EXPECT_EQ (openMenuWindow (editor), nullptr);
}

TEST_F (SaveDialogOnScreen, TheFieldsTakeTheirEditorsThemeAlsoAfterASwitch)
{
    auto& content = show ("Jazz", "Rhythm");
    auto& field = content.getNameField();
    EXPECT_EQ (field.findColour (juce::TextEditor::backgroundColourId), theme::panel (theme::Mode::light));

    // The dialog stays open, so the fields have to take the new colours without being built again.
    editor.setMode (theme::Mode::dark);
    EXPECT_EQ (field.findColour (juce::TextEditor::backgroundColourId), theme::panel (theme::Mode::dark));
    EXPECT_EQ (field.findColour (juce::TextEditor::textColourId), theme::text (theme::Mode::dark));
    EXPECT_EQ (field.findColour (juce::TextEditor::focusedOutlineColourId), theme::accentGreenSoft (theme::Mode::dark));
}

//==============================================================================
struct SaveDialogPictures : SaveDialogOnScreen, ::testing::WithParamInterface<theme::Mode>
{
    // The theme goes to the editor as it is built; googletest sets the parameter before the
    // constructor runs, so GetParam() works here.
    SaveDialogPictures() : SaveDialogOnScreen (GetParam()) {}
};

TEST_P (SaveDialogPictures, FilledAndEmpty)
{
    const auto modeName = theme::isDark (GetParam()) ? juce::String ("dark") : juce::String ("light");

    for (const bool filled : { true, false })
    {
        auto& content = show (filled ? "Jazz standards for the Thursday rehearsal band" : "", filled ? "Rhythm copy" : "");
        // The mouse is only reported to the pad, so the filled picture shows the arrow as it looks
        // under the pointer.
        if (filled)
            content.getArrowPad().mouseEnter (mouseEventOn (content.getArrowPad(), { 13.0f, 13.0f }));

        const auto card = overlay->getCardBounds().expanded (24);
        // A scale of 1 keeps one picture pixel to one editor pixel, which the position worked out
        // below relies on.
        const auto image = editor.createComponentSnapshot (card, true, 1.0f);
        expectPicture (image, "save-dialog-" + modeName + (filled ? "-filled" : "-empty") + ".png");

        // The field's fill is the theme's panel colour, inside the card.
        const auto inField = content.getNameField().getBounds().getCentre().withX (content.getNameField().getRight() - 20);
        // Goes from the content to the editor and then to the picture, whose corner is that of
        // card: an editor point (500, 300) with the corner at (400, 200) is pixel (100, 100).
        const auto atPixel = editor.getLocalPoint (&content, inField) - card.getPosition();
        EXPECT_TRUE (coloursNear (image.getPixelAt (atPixel.x, atPixel.y), theme::panel (GetParam())))
            << modeName << " " << image.getPixelAt (atPixel.x, atPixel.y).toDisplayString (false);

        // Closes the dialog with a result that is no button's index, so the next round does not
        // open on top of it.
        overlay->finish (-1);
        runPendingMessages (20);
    }
}

// Without a name function googletest numbers the cases: 0 is light and 1 is dark.
INSTANTIATE_TEST_SUITE_P (BothThemes, SaveDialogPictures, ::testing::Values (theme::Mode::light, theme::Mode::dark));

} // namespace
