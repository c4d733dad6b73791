/*
 * Checks the toolbar's small controls one by one: layout boxes, text fields, cursors, clicks and
 * painted colours. Mouse handlers are called directly with events from mouseEventOn, whose last
 * argument marks a release as the end of a drag. Where theme, focus or hit testing matters, the
 * control is placed in a TestEditor, since it finds its theme through its parent. Colours are read
 * from snapshots taken after each change of state.
 */
#include "UiTestSupport.h"

#include "ui/look/BpmChip.h"
#include "ui/look/Chips.h"
#include "ui/look/PrecisionCaptureButton.h"
#include "ui/look/Theme.h"
#include "ui/look/ToolbarButtons.h"

namespace
{

using namespace ostinel;
using ostinel::testing::mouseEventOn;
using ostinel::testing::TestEditor;

TEST (ChipButton, TheHintFollowsTheValueOnlyWhileThereIsRoom)
{
    TestEditor editor;
    ChipButton chip;
    editor.addAndMakeVisible (chip);
    chip.caption = "KEY";
    chip.hint = "(auto)";
    chip.setText ("C major");

    chip.setSize (176, 36);
    const auto wide = chip.getLayout();
    ASSERT_FALSE (wide.hint.isEmpty());
    // Measured with the bold 14 point mono font and rounded up to whole pixels. The hint then
    // starts 6 pixels after the text and ends 6 before the chevron.
    const int valueWidth = (int) std::ceil (theme::monoFont (chip, 14.0f, juce::Font::bold).getStringWidthFloat ("C major"));
    EXPECT_EQ (wide.hint.getX(), wide.value.getX() + valueWidth + 6);
    EXPECT_EQ (wide.hint.getRight(), wide.chevronX - 6);

    chip.setText ("F# harmonic minor");   // fills the value area
    EXPECT_TRUE (chip.getLayout().hint.isEmpty());
}

// Takes the two widths on either side of the limit. At 21 the chevron is at x = 0 and the value
// has no room; at 22 it moves to x = 1.
TEST (ChipButton, AChipNarrowerThan22PixelsDrawsItsChevronAtTheLeft)
{
    ChipButton chip;
    chip.setSize (21, 30);
    EXPECT_EQ (chip.getLayout().chevronX, 0);
    EXPECT_EQ (chip.getLayout().value.getWidth(), 0);
    chip.setSize (22, 30);
    EXPECT_EQ (chip.getLayout().chevronX, 1);
}

TEST (LabeledFieldChip, TheFieldStartsAfterTheCaptionColumnAndTakesTheEditorsTheme)
{
    TestEditor editor (theme::Mode::dark);
    LabeledFieldChip chip ("TRIGGER");
    chip.setSize (100, 36);
    // The caption column takes 72 pixels and 12 stay free at the right: 100 - 72 - 12 = 16.
    EXPECT_EQ (chip.editor.getBounds(), juce::Rectangle<int> (72, 0, 16, 36));

    // Built outside the editor, the field re-reads the theme once it is inside.
    EXPECT_EQ (chip.editor.findColour (juce::TextEditor::textColourId), theme::text (theme::Mode::light));
    editor.addAndMakeVisible (chip);
    EXPECT_EQ (chip.editor.findColour (juce::TextEditor::textColourId), theme::text (theme::Mode::dark));
    // Compares typeface objects, so a different font of the same name would not pass.
    EXPECT_EQ (chip.editor.getFont().getTypefacePtr().get(), theme::ostinelMonoRegularTypeface().get());
}

//==============================================================================
TEST (BpmChip, TheFieldTakesAtMostThreeDigits)
{
    BpmChip chip;
    chip.setSize (102, 36);
    // Ends at 52 + 38 = 90, which leaves 12 of the chip's 102 pixels free.
    EXPECT_EQ (chip.editor.getBounds(), juce::Rectangle<int> (52, 0, 38, 36));

    // Letters are dropped before the limit of three applies. The digits are 1, 2, 0, 3, 4 and the
    // first three are kept; cutting the raw text to "1a2" would have left only "12".
    chip.editor.insertTextAtCaret ("1a2b03x4");
    EXPECT_EQ (chip.editor.getText(), "120");
}

// Puts the chip in an editor that is really on the desktop and visible. JUCE gives keyboard focus
// only to components that are showing, and one of the tests depends on focus.
struct ShownBpmChip : public ::testing::Test
{
    ShownBpmChip()
    {
        editor.addAndMakeVisible (chip);
        chip.setBounds (10, 10, 102, 36);
        editor.addToDesktop (0);
        editor.setVisible (true);
    }

    TestEditor editor;
    BpmChip chip;
};

TEST_F (ShownBpmChip, WithoutACallbackTheCaptionIsNoButton)
{
    chip.mouseMove (mouseEventOn (chip, { 20.0f, 18.0f }));
    EXPECT_EQ (chip.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    chip.mouseDown (mouseEventOn (chip, { 20.0f, 18.0f }));   // nothing to call, nothing happens

    int clicks = 0;
    chip.onCaptionClicked = [&] { ++clicks; };
    // The cursor is worked out on mouse moves, so setting the callback shows its effect only after
    // another one.
    chip.mouseMove (mouseEventOn (chip, { 20.0f, 18.0f }));
    EXPECT_EQ (chip.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    chip.mouseMove (mouseEventOn (chip, { 60.0f, 18.0f }));
    EXPECT_EQ (chip.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    chip.mouseDown (mouseEventOn (chip, { 60.0f, 18.0f }));   // outside the caption
    EXPECT_EQ (clicks, 0);
    // The field starts at x = 52, which makes 51 the caption's last pixel.
    chip.mouseDown (mouseEventOn (chip, { 51.0f, 18.0f }));
    EXPECT_EQ (clicks, 1);
}

TEST_F (ShownBpmChip, ClickingTheCaptionWhileEditingEndsTheEditingFirst)
{
    chip.editor.grabKeyboardFocus();
    ASSERT_TRUE (chip.editor.hasKeyboardFocus (true));

    // Starts as true, so the test also fails if the callback never runs.
    bool focusedDuringCallback = true;
    chip.onCaptionClicked = [&] { focusedDuringCallback = chip.editor.hasKeyboardFocus (true); };
    chip.mouseDown (mouseEventOn (chip, { 20.0f, 18.0f }));
    EXPECT_FALSE (focusedDuringCallback);
}

//==============================================================================
TEST (ToolbarIconButton, ADisabledButtonIgnoresHoverAndClicksAndShowsTheArrow)
{
    TestEditor editor;
    ToolbarIconButton button;
    editor.addAndMakeVisible (button);
    button.setSize (28, 28);
    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    // Returns the most opaque pixel of the painted button. Edges are blended and the snapshot is
    // transparent around the arrow, so the strongest pixel is the closest to the colour used for
    // drawing. The search starts from a transparent colour, which is also the result if nothing is
    // painted.
    const auto paintedColour = [&]
    {
        const auto image = button.createComponentSnapshot (button.getLocalBounds(), false);
        juce::Colour strongest;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > strongest.getAlpha())
                    strongest = image.getPixelAt (x, y);
        return strongest;
    };

    button.mouseEnter (mouseEventOn (button, { 14.0f, 14.0f }));
    EXPECT_TRUE (ostinel::testing::coloursNear (paintedColour(), theme::text (button), 6));
    button.mouseUp (mouseEventOn (button, { 14.0f, 14.0f }));
    EXPECT_EQ (clicks, 1);
    button.mouseUp (mouseEventOn (button, { 14.0f, 14.0f }, true));   // the end of a drag
    EXPECT_EQ (clicks, 1);

    // The mouse has not left, so the muted colour below also shows that a disabled button ignores
    // the hover.
    button.enabled = false;   // a quarter of the alpha (twice that where the arrowhead meets the arc)
    EXPECT_LE (paintedColour().getAlpha(), 0x80);
    EXPECT_TRUE (ostinel::testing::coloursNear (paintedColour(), theme::textMuted (button), 40));
    button.mouseUp (mouseEventOn (button, { 14.0f, 14.0f }));
    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (button.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}

TEST (ToolbarButtons, ReleasingAfterADragIsNoClick)
{
    ToolbarKebabButton kebab;
    ToolbarTitleLabel title;
    int clicks = 0;
    kebab.onClick = [&] { ++clicks; };
    title.onClick = [&] { ++clicks; };

    kebab.mouseUp (mouseEventOn (kebab, { 5.0f, 5.0f }, true));
    title.mouseUp (mouseEventOn (title, { 5.0f, 5.0f }, true));
    EXPECT_EQ (clicks, 0);

    kebab.mouseUp (mouseEventOn (kebab, { 5.0f, 5.0f }));
    title.mouseUp (mouseEventOn (title, { 5.0f, 5.0f }));
    EXPECT_EQ (clicks, 2);
}

TEST (ToolbarTitleLabel, OnlyItsTextTakesClicks)
{
    TestEditor editor;
    // getComponentAt finds nothing in an invisible component, so the editor has to be visible for
    // the last check.
    editor.setVisible (true);
    ToolbarTitleLabel title;
    editor.addAndMakeVisible (title);
    title.setBounds (0, 0, 300, 40);
    title.setFont (theme::displayFont (title, 24.0f));
    title.setText ("Ostinel", juce::dontSendNotification);

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (title.getFont(), "Ostinel", 0.0f, 0.0f);
    // The text's right edge: the label's left border plus the width of all glyphs, -1 meaning up
    // to the last one.
    const int textRight = title.getBorderSize().getLeft() + juce::roundToInt (glyphs.getBoundingBox (0, -1, true).getWidth());

    // Clicks count over the label's full height, rows 0 to 39, but only as far across as the text.
    EXPECT_TRUE (title.hitTest (title.getBorderSize().getLeft() + 2, 39));
    EXPECT_TRUE (title.hitTest (textRight - 1, 0));
    EXPECT_FALSE (title.hitTest (textRight + 1, 20));
    EXPECT_EQ (editor.getComponentAt (textRight + 20, 20), &editor);   // reaches what lies beneath
}

//==============================================================================
TEST (PrecisionCaptureButton, TheIconIsRebuiltOncePerColourChange)
{
    TestEditor editor;
    PrecisionCaptureButton button;
    editor.addAndMakeVisible (button);
    button.setSize (36, 36);

    // Taken only for the painting it causes; the picture is thrown away. Each state is painted
    // before the icon is read.
    const auto paint = [&] { (void) button.createComponentSnapshot (button.getLocalBounds(), false); };

    paint();
    const auto* neutral = button.getIcon();
    ASSERT_NE (neutral, nullptr);
    paint();
    // Compares pointers, so an equal icon built anew would fail.
    EXPECT_EQ (button.getIcon(), neutral) << "same colour, same icon";

    button.active = true;
    paint();
    const auto* white = button.getIcon();
    EXPECT_NE (white, nullptr);
    button.dimmed = true;   // dimmed keeps the white icon, only fainter
    paint();
    EXPECT_EQ (button.getIcon(), white);
}

TEST (PrecisionCaptureButton, ActiveIsPurpleAndDimmedFadesItTowardsThePanel)
{
    TestEditor editor (theme::Mode::dark);
    PrecisionCaptureButton button;
    editor.addAndMakeVisible (button);
    button.setSize (40, 40);

    // A point near the left edge, halfway down, to read the button's fill and not its icon.
    const auto fillAt = [&] { return button.createComponentSnapshot (button.getLocalBounds(), false).getPixelAt (3, 20); };
    const auto purple = juce::Colour (0xffb682ed);

    EXPECT_TRUE (ostinel::testing::coloursNear (fillAt(), theme::panel (button), 2));
    button.active = true;
    EXPECT_TRUE (ostinel::testing::coloursNear (fillAt(), purple, 2));
    button.dimmed = true;
    // 0.62 is the panel's share, so 38 per cent of the purple remains.
    EXPECT_TRUE (ostinel::testing::coloursNear (fillAt(), purple.interpolatedWith (theme::panel (button), 0.62f), 2));
}

} // namespace
