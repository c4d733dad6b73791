// The three pattern dialog contents on screen: what their clicks change, what they report
// to their opener, and how they look in both themes.

#include "UiTestSupport.h"

#include "ui/dialogs/ConfirmPatternContent.h"
#include "ui/dialogs/CreatePatternContent.h"
#include "ui/dialogs/PatternManagerContent.h"

namespace
{

using namespace ostinel;
using namespace ostinel::testing;

// Sends a mouse-up alone, with no mouse-down before it, at a point in the component's own
// coordinates. The tests use it as their click, so it reaches only what the contents do on
// release.
void release (juce::Component& component, float x, float y)
{
    component.mouseUp (mouseEventOn (component, { x, y }));
}

// A popup menu opened by the last click (and closes it). Menus open inside the click, and
// are looked for before the message loop runs: its menu timer closes a menu whose process
// holds no keyboard focus, as a test window on a bare X server may not.
bool aMenuOpened()
{
    return juce::PopupMenu::dismissAllActiveMenus();
}

// The menu window that is open on the desktop, if one is.
juce::Component* openDesktopMenu()
{
    // JUCE names its popup menu windows "menu", which is what the search goes by. It runs from the
    // end of the desktop's list, where the frontmost components are, and skips windows that are
    // already hidden.
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* window = desktop.getComponent (i); window->getName() == "menu" && window->isVisible())
            return window;
    return nullptr;
}

// Its look-and-feel.
const juce::LookAndFeel* openMenusLookAndFeel()
{
    auto* window = openDesktopMenu();
    return window != nullptr ? &window->getLookAndFeel() : nullptr;
}

// Picks the item of the open desktop menu that is downPresses steps down, as the keys do.
bool pickFromOpenMenu (int downPresses)
{
    // The first down press lands on the first item, so 1 picks the first and 2 the second. Returns
    // false when no menu is open, which callers assert on, since their later checks would
    // otherwise read unchanged choices.
    auto* window = openDesktopMenu();
    if (window == nullptr)
        return false;
    for (int i = 0; i < downPresses; ++i)
        window->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    window->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // The menu hands over its result through the message loop, so the choice is not in the content
    // until messages have run.
    runPendingMessages (50);
    return true;
}

// A test editor on the desktop with one dialog over it. Call show before picture, which reads the
// overlay that show sets. Each test or block makes its own, so no dialog state carries over.
struct OnScreen
{
    explicit OnScreen (theme::Mode mode = theme::Mode::dark) : editor (mode)
    {
        editor.addToDesktop (0);
        editor.setVisible (true);
    }

    template <typename Content>
    Content& show (std::unique_ptr<Content> content, const juce::String& title, std::vector<DialogButtonSpec> buttons)
    {
        // Taken before the pointer is moved away. The move changes the owner, not the object's
        // address, so the reference stays good for as long as the dialog keeps its content.
        auto& shown = *content;
        overlay = OstinelDialogOverlay::showContent (&editor, title, std::move (content), std::move (buttons), nullptr);
        runPendingMessages (20);
        return shown;
    }

    // Takes in 16 pixels around the card on each side, at scale 1. A point in the editor therefore
    // has to be shifted by the expanded card's top left corner before it can be looked up in the
    // picture.
    juce::Image picture() { return editor.createComponentSnapshot (overlay->getCardBounds().expanded (16), true, 1.0f); }

    TestEditor editor;
    // Does not own the overlay, and turns null by itself if the overlay is deleted.
    juce::Component::SafePointer<OstinelDialogOverlay> overlay;
};

//==============================================================================
TEST (CreatePatternContentView, RecordingFromTheDawLeavesOnlyHelpLengthAndItsOwnRow)
{
    OnScreen screen;
    // Tempo 97 in 5/4, with the meter unlocked and the DAW row present; the meter comes back in
    // the choices at the end.
    auto& content = screen.show (std::make_unique<CreatePatternContent> (97, 5, 4, false, true, "Cmaj7"),
                                 "Create Pattern", { { "Cancel" }, { "Clear" }, { "Record", true } });
    EXPECT_EQ (content.getBounds().getWidth(), 412);
    EXPECT_EQ (content.getHeight(), 400);
    EXPECT_EQ (content.tempoChip.editor.getText(), "97");

    release (content, 300, 160);   // "Record from DAW"
    ASSERT_TRUE (content.recordFromDaw);
    EXPECT_FALSE (content.hasGroupingChoices());

    // Each of these points is released on once, so a hidden row that still answered would flip its
    // flag and fail the checks below.
    release (content, 300, 190);   // where "Soft Quantize" was
    release (content, 300, 225);
    release (content, 300, 255);
    release (content, 100, 110);   // the meter chip
    EXPECT_FALSE (aMenuOpened());
    EXPECT_TRUE (content.softQuantize);
    EXPECT_TRUE (content.metronomeOn);
    EXPECT_TRUE (content.preCountOn);

    release (content, 100, 60);    // the length chip still answers
    // Must come before aMenuOpened, which closes the menu and leaves no window to ask.
    EXPECT_EQ (openMenusLookAndFeel(), &content.getLookAndFeel()) << "its menu in the dialog's theme";
    EXPECT_TRUE (aMenuOpened());

    int helps = 0;
    content.onHelp = [&helps] { ++helps; };
    content.mouseMove (mouseEventOn (content, { 405.0f, 8.0f }));
    EXPECT_TRUE (content.isHelpHovered());
    release (content, 405, 8);
    EXPECT_EQ (helps, 1);
    EXPECT_TRUE (content.recordFromDaw) << "\"?\" does nothing else";
    // x 420 lies outside the 412 wide content, as a pointer that has left it would.
    content.mouseExit (mouseEventOn (content, { 420.0f, 8.0f }));
    EXPECT_FALSE (content.isHelpHovered());

    // A second release on the same row switches DAW recording off again. The 5 read back shows
    // that the meter survived being hidden.
    release (content, 300, 160);
    const auto choices = content.getChoices();
    EXPECT_FALSE (choices.recordFromDaw);
    EXPECT_EQ (choices.tsNum, 5);
}

TEST (CreatePatternContentView, ALockedMeterIgnoresClicksWhileItsGroupingStillOpens)
{
    OnScreen screen;
    auto& content = screen.show (std::make_unique<CreatePatternContent> (120, 7, 8, true, false, ""),
                                 "Record Pattern C", { { "Cancel" }, { "Clear" }, { "Record", true } });
    EXPECT_EQ (content.getHeight(), 314) << "the standalone form has no DAW row";

    release (content, 100, 110);
    EXPECT_FALSE (aMenuOpened());
    // The same row as the meter chip but further right: the lock holds the meter, not how its
    // beats are grouped.
    release (content, 200, 110);
    EXPECT_EQ (openMenusLookAndFeel(), &content.getLookAndFeel());
    EXPECT_TRUE (aMenuOpened());

    // Standalone rows: soft quantize, metronome, pre-count at 150, 182, 214.
    struct Row { float y; bool CreatePatternContent::* flag; };
    // Pointers to members let one loop pair each row with the flag it toggles.
    for (const auto row : { Row { 155, &CreatePatternContent::softQuantize }, Row { 190, &CreatePatternContent::metronomeOn },
                            Row { 220, &CreatePatternContent::preCountOn } })
    {
        // Compared with the value before the click, so the check holds whichever way the flag
        // starts.
        const bool before = content.*(row.flag);
        release (content, 300, row.y);
        EXPECT_NE (content.*(row.flag), before) << row.y;
    }
}

TEST (CreatePatternContentView, AChosenGroupingIsKeptUntilAChosenMeterPutsItBackToTheMetersDefault)
{
    OnScreen screen;
    auto& content = screen.show (std::make_unique<CreatePatternContent> (120, 5, 8, false, false, ""),
                                 "Record Pattern A", { { "Cancel" }, { "Record", true } });

    // 5/8 offers two groupings, and two down presses reach the second, 3+2.
    release (content, 200, 110);   // the grouping chip: 2+3, 3+2
    ASSERT_TRUE (pickFromOpenMenu (2));
    TimeSigGrouping threeTwo;
    // Only the first count entries are in use; the rest are zero, so that the comparison with the
    // content's own grouping matches.
    threeTwo.groups = { 3, 2, 0, 0 };
    threeTwo.count = 2;
    EXPECT_EQ (content.getChoices().grouping, threeTwo);

    release (content, 100, 110);   // the meter chip: 2/2 first
    // One press takes 2/2, which differs from 5/8 in both numbers, so neither can pass by being
    // left as it was.
    ASSERT_TRUE (pickFromOpenMenu (1));
    const auto choices = content.getChoices();
    EXPECT_EQ (choices.tsNum, 2);
    EXPECT_EQ (choices.tsDen, 2);
    // An empty grouping stands for the meter's default. Were the old 3+2 kept, it would add up to
    // 5 beats in a meter of 2.
    EXPECT_EQ (choices.grouping, TimeSigGrouping {});
}

TEST (ConfirmPatternContentView, TheStrictRowFollowsTheLinesAndThePreviewIsTheOpenersToStart)
{
    ConfirmPatternContent bare;
    // The height depends on which lines have text, so updateSize has to run after the texts are
    // set and before the height or row positions are used.
    bare.updateSize();
    EXPECT_EQ (bare.getHeight(), 132);
    release (bare, 300, 60);
    EXPECT_TRUE (bare.strictMode) << "the strict row at 52";

    ConfirmPatternContent full;
    full.warningText = "Some notes excluded. Pattern must contain only notes from G7.";
    full.noteText = "Some notes from G7 were not played.";
    full.updateSize();
    // The two lines add 64 pixels, from 132 to 196, and push the strict row down by as much, from
    // 52 to 116. That is why y 60 hits it in the bare form and misses it here.
    EXPECT_EQ (full.getHeight(), 196);
    release (full, 300, 60);
    EXPECT_FALSE (full.strictMode);
    release (full, 300, 120);
    EXPECT_TRUE (full.strictMode) << "the strict row at 116";

    std::vector<bool> asked;
    full.onPreviewToggled = [&asked] (bool on) { asked.push_back (on); };
    release (full, 20, 20);
    // One release makes one request, with the state being asked for rather than the current one.
    EXPECT_EQ (asked, std::vector<bool> { true });
    EXPECT_FALSE (full.previewing) << "only the opener's answer switches it";

    // The processor stops the preview by itself: the content notices within a poll.
    bool playing = true;
    // Captures the local by reference, so changing playing below changes what the content hears at
    // its next poll.
    full.isPreviewPlaying = [&playing] { return playing; };
    full.setPreviewing (true);
    // Long enough for a poll to happen while the preview still plays; it must not switch the
    // button off.
    runPendingMessages (120);
    EXPECT_TRUE (full.previewing);
    playing = false;
    runPendingMessages (120);
    EXPECT_FALSE (full.previewing);
}

TEST (PatternManagerContentView, SwitchingTabsStopsThePreviewFirstAndAnEmptySlotIgnoresTheRest)
{
    PatternManagerContent content;
    // Only slot 0 is filled, with strict off. The others keep their defaults, which count as
    // empty.
    content.slots[0] = { true, false, "Recorded on G7", "" };
    std::vector<juce::String> calls;
    // Writes the answer back into previewing, as an opener does. Without that, the content would
    // not know a preview is running, and the tab switch would have nothing to stop.
    content.onPreviewToggled = [&] (bool on) { calls.push_back (on ? "preview on" : "preview off"); content.previewing = on; };
    content.onSlotSelected = [&] (int slot) { calls.push_back ("slot " + juce::String (slot)); };
    content.onStrictChanged = [&] (int slot, bool on) { calls.push_back ("strict " + juce::String (slot) + (on ? " on" : " off")); };

    release (content, 20, 118);
    release (content, 300, 160);
    release (content, 20, 10);       // the selected tab
    // Tabs repeat every 66 pixels, so x 142 is 10 pixels into the third one, slot 2. The last
    // release, at 256, is 58 pixels past the fourth tab's start and falls in the gap after it.
    release (content, 66 * 2 + 10, 10);
    release (content, 20, 118);      // C is empty: no preview button, no strict row
    release (content, 300, 160);
    release (content, 66 * 3 + 58, 10);   // between tabs

    // Three of the seven releases account for these four calls, as the tab switch makes two: the
    // preview stops before the new slot is announced. The selected tab, the empty slot's two
    // controls and the gap add nothing.
    const std::vector<juce::String> expected { "preview on", "strict 0 on", "preview off", "slot 2" };
    EXPECT_EQ (calls, expected);
    EXPECT_EQ (content.selectedSlot, 2);
    EXPECT_TRUE (content.slots[0].strict);
}

//==============================================================================
struct PatternDialogPictures : ::testing::TestWithParam<theme::Mode> {};

// Runs once per theme. The mode name goes into each file name, so the two runs do not share
// pictures, and each block closes its dialog before the next one opens.
TEST_P (PatternDialogPictures, EachDialogInItsTheme)
{
    const auto mode = GetParam();
    const juce::String modeName = theme::isDark (mode) ? "dark" : "light";

    {
        OnScreen screen (mode);
        auto& content = screen.show (std::make_unique<CreatePatternContent> (120, 7, 8, true, true, "Cmaj7"),
                                     "Create Pattern", { { "Cancel" }, { "Clear" }, { "Record", true } });
        content.mouseMove (mouseEventOn (content, { 120.0f, 60.0f }));
        const auto image = screen.picture();
        expectPicture (image, "pattern-create-" + modeName + ".png");

        // The length chip is hovered: the theme's hover fill inside it.
        const auto at = screen.editor.getLocalPoint (&content, juce::Point<int> (95, 54))
                      - screen.overlay->getCardBounds().expanded (16).getPosition();
        // The point starts in the content's coordinates, is moved to the editor's and then to the
        // picture's by taking off the expanded card's corner. It lies apart from the pointer at
        // 120, 60, so it shows that the fill spreads over the chip.
        EXPECT_TRUE (coloursNear (image.getPixelAt (at.x, at.y), theme::hover (mode))) << modeName;

        // Turns the same dialog to its DAW form, so the second picture shows the rows gone after a
        // click rather than at construction.
        release (content, 300, 160);
        expectPicture (screen.picture(), "pattern-create-daw-" + modeName + ".png");
    }
    {
        OnScreen screen (mode);
        auto confirm = std::make_unique<ConfirmPatternContent>();
        confirm->warningText = "Some notes excluded. Pattern must contain only notes from Cmaj7.";
        confirm->noteText = "Some notes from Cmaj7 were not played.";
        confirm->strictMode = true;
        // Sized before it is shown, since the two texts set the height that the dialog is built
        // around.
        confirm->updateSize();
        screen.show (std::move (confirm), "Confirm Pattern B", { { "Discard" }, { "Re-Record" }, { "Confirm", true } });
        expectPicture (screen.picture(), "pattern-confirm-" + modeName + ".png");
    }
    {
        OnScreen screen (mode);
        auto manager = std::make_unique<PatternManagerContent>();
        // The separators are UTF-8 bytes outside ASCII, which need fromUTF8; the plain char
        // constructor of juce::String expects ASCII only.
        manager->slots[0] = { true, false, juce::String::fromUTF8 ("Recorded on G7 \xc2\xb7 2 bars \xc2\xb7 used by 3 chords"),
                              "Clearing A clears all patterns." };
        manager->slots[1] = { true, true, juce::String::fromUTF8 ("Recorded on Cmaj7 \xc2\xb7 1 bar \xc2\xb7 used by 1 chord"), "" };
        manager->previewing = true;
        auto& shown = screen.show (std::move (manager), "Patterns", { { "Clear" }, { "Re-Record" }, { "Done", true } });
        expectPicture (screen.picture(), "pattern-manager-" + modeName + ".png");

        // Set directly instead of through clicks, so no callbacks are involved. Plain field writes
        // do not mark the component for painting, hence the repaint. Slot 3 was never filled,
        // which gives the empty look.
        shown.previewing = false;
        shown.selectedSlot = 3;
        shown.repaint();
        expectPicture (screen.picture(), "pattern-manager-empty-" + modeName + ".png");
    }
}

// Without this line the parameterised test above would have no themes to run with.
INSTANTIATE_TEST_SUITE_P (BothThemes, PatternDialogPictures, ::testing::Values (theme::Mode::dark, theme::Mode::light));

} // namespace
