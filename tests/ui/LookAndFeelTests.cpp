/*
 * Calls the look-and-feel's drawing and measuring methods directly, with no window on screen and
 * no real mouse. The drawing tests paint into an off-screen image and compare single pixels with
 * theme colours, while the others check returned sizes, positions, fonts and menu options. Hover,
 * press and highlight are passed as plain arguments, but what belongs to a component, such as its
 * properties, colours and enabled state, is set on it before the call. Sample points are chosen
 * away from edges and text unless those are what is tested.
 */
#include "UiTestSupport.h"

#include "ui/look/Theme.h"

namespace
{

using namespace ostinel;
using ostinel::testing::coloursNear;
using ostinel::testing::TestEditor;
using theme::Mode;

// A button painted by the look-and-feel's background alone, into an image of its size.
juce::Image paintButtonBackground (OstinelLookAndFeel& lookAndFeel, juce::TextButton& button, juce::Colour colour,
                                   bool highlighted, bool down)
{
    // The image starts out transparent, so a pixel's alpha is what the look-and-feel painted
    // there.
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g (image);
    lookAndFeel.drawButtonBackground (g, button, colour, highlighted, down);
    return image;
}

TEST (LookAndFeelButtons, HoverPressAndDisabledStatesChangeTheFillAsTheThemeSays)
{
    OstinelLookAndFeel lookAndFeel;
    lookAndFeel.setMode (Mode::dark);
    const auto panel = theme::panel (Mode::dark);
    const auto red = juce::Colour (0xffc04040);

    struct Case { const char* what; juce::Colour fill; bool hoverProperty, highlighted, down, enabled; juce::Colour expected; };
    // Each row differs from another in one respect that matters. With the property, a hovered
    // panel takes the theme's hover colour and another fill is darkened by 0.05. A press darkens
    // by 0.08 and wins over hover, with or without the property.
    const Case cases[] = {
        { "idle panel",                     panel, true,  false, false, true,  panel },
        { "hovered panel with the property", panel, true,  true,  false, true,  theme::hover (Mode::dark) },
        { "hovered colour with the property", red, true,  true,  false, true,  red.darker (0.05f) },
        { "hovered without the property",    red,  false, true,  false, true,  red },
        { "pressed, property or not",        red,  false, true,  true,  true,  red.darker (0.08f) },
        { "pressed panel",                   panel, true, true,  true,  true,  panel.darker (0.08f) },
        { "disabled at half alpha",          red,  false, false, false, false, red.withMultipliedAlpha (0.5f) },
    };

    for (const auto& c : cases)
    {
        juce::TextButton button;
        button.setSize (80, 30);
        // The property is set even when false, so its value has to be read: its mere presence must
        // not switch the hover on.
        button.getProperties().set ("hoverHighlight", c.hoverProperty);
        button.setEnabled (c.enabled);

        const auto image = paintButtonBackground (lookAndFeel, button, c.fill, c.highlighted, c.down);
        // The middle of the 80 by 30 button, far from its outline and rounded corners.
        const auto centre = image.getPixelAt (40, 15);
        EXPECT_TRUE (coloursNear (centre, c.expected, 1)) << c.what << ": " << centre.toString() << " vs " << c.expected.toString();
        // The disabled fill is the same red at half alpha, so alpha gets a check of its own.
        EXPECT_NEAR (centre.getFloatAlpha(), c.expected.getFloatAlpha(), 0.01f) << c.what;
    }
}

TEST (LookAndFeelButtons, BorderWidthIsTheOutlineAndTheInset)
{
    OstinelLookAndFeel lookAndFeel;
    const auto fill = juce::Colour (0xff3060c0);
    const auto outline = juce::Colour (0xffff0000);

    juce::TextButton thick;
    thick.setSize (60, 30);
    thick.getProperties().set ("borderWidth", 4.0);
    // The outline's colour is taken from buttonOnColourId. Red on a blue fill keeps the two easy
    // to tell apart.
    thick.setColour (juce::TextButton::buttonOnColourId, outline);
    const auto thickImage = paintButtonBackground (lookAndFeel, thick, fill, false, false);

    // A 4-pixel outline centred on an edge inset by 2: the outline covers x 0..4 at mid height.
    EXPECT_TRUE (coloursNear (thickImage.getPixelAt (1, 15), outline, 8));
    // This pixel spans x 3 to 4, the last one wholly under the outline. Without the inset, a
    // 4-pixel line centred on x 0 would end at x 2 and the fill would show here.
    EXPECT_TRUE (coloursNear (thickImage.getPixelAt (3, 15), outline, 8));
    EXPECT_TRUE (coloursNear (thickImage.getPixelAt (6, 15), fill, 2));

    juce::TextButton plain;
    plain.setSize (60, 30);
    const auto plainImage = paintButtonBackground (lookAndFeel, plain, fill, false, false);
    // Without the property the outline is half a pixel: the fill already shows at x 1.
    EXPECT_TRUE (coloursNear (plainImage.getPixelAt (1, 15), fill, 2));
}

TEST (LookAndFeelButtons, ConnectedEdgesHaveSquareCorners)
{
    OstinelLookAndFeel lookAndFeel;
    juce::TextButton button;
    button.setSize (60, 30);
    // Only the left side is connected, so one image shows both kinds of corner. In a width of 60,
    // x 58 is the mirror image of x 1.
    button.setConnectedEdges (juce::Button::ConnectedOnLeft);
    const auto image = paintButtonBackground (lookAndFeel, button, juce::Colours::black, false, false);

    // The limits are wide because a smoothed corner leaves partly covered pixels.
    EXPECT_GT (image.getPixelAt (1, 1).getAlpha(), 200);   // square top left
    EXPECT_LT (image.getPixelAt (58, 1).getAlpha(), 100);  // rounded top right
}

TEST (LookAndFeelButtons, TextButtonFontFollowsHeightAndProperties)
{
    OstinelLookAndFeel lookAndFeel;
    // The height is handed to getTextButtonFont as an argument, and the button itself is never
    // given a size.
    struct Case { int height; double symbolSize; bool medium; float expectedHeight; juce::Typeface::Ptr face; };
    const Case cases[] = {
        { 30, 0.0,  false, 14.4f, theme::geistRegularTypeface() },
        { 20, 0.0,  false, 14.0f, theme::geistRegularTypeface() },
        { 30, 0.0,  true,  14.4f, theme::geistMediumTypeface() },
        { 30, 22.0, true,  22.0f, theme::geistRegularTypeface() },   // the symbol size wins over the Medium face
    };

    for (const auto& c : cases)
    {
        juce::TextButton button;
        // A size of 0 in the table stands for a button without the property. useMediumFont, in
        // contrast, is set in every case, false included.
        if (c.symbolSize > 0.0)
            button.getProperties().set ("symbolFontSize", c.symbolSize);
        button.getProperties().set ("useMediumFont", c.medium);

        auto font = lookAndFeel.getTextButtonFont (button, c.height);
        EXPECT_FLOAT_EQ (font.getHeight(), c.expectedHeight) << c.height;
        // The pointers are compared, so the font must use the very typeface object that the theme
        // returns, not an equal copy.
        EXPECT_EQ (font.getTypefacePtr().get(), c.face.get()) << c.height;
    }
}

//==============================================================================
TEST (LookAndFeelMenus, ItemsAreSizedByTheirTextAndSeparatorsByTheStandardHeight)
{
    OstinelLookAndFeel lookAndFeel;
    int width = 0, height = 0;

    // A separator takes half the standard height, 24 giving 12. A standard height of 0 gives 10,
    // so the line doesn't vanish.
    lookAndFeel.getIdealPopupMenuItemSize ({}, true, 24, width, height);
    EXPECT_EQ (width, 50);
    EXPECT_EQ (height, 12);
    lookAndFeel.getIdealPopupMenuItemSize ({}, true, 0, width, height);
    EXPECT_EQ (height, 10);

    lookAndFeel.getIdealPopupMenuItemSize ("Export MIDI...", false, 24, width, height);
    // The text's width is rounded up before the 52 pixels are added, so a fraction of a pixel
    // can't cut the text short. The font is measured in light mode because setMode isn't called
    // here.
    EXPECT_EQ (width, (int) std::ceil (theme::sansFont (Mode::light, 14.0f).getStringWidthFloat ("Export MIDI...")) + 52);
    EXPECT_EQ (height, 28);
}

TEST (LookAndFeelMenus, ADisabledHighlightedItemIsMutedWithoutTheHighlight)
{
    OstinelLookAndFeel lookAndFeel;
    lookAndFeel.setMode (Mode::dark);

    const auto paintItem = [&] (bool active, bool highlighted)
    {
        juce::Image image (juce::Image::ARGB, 200, 28, true);
        juce::Graphics g (image);
        // The opaque background lets an item without a highlight be recognised by the theme's own
        // colour instead of by transparency.
        g.fillAll (theme::background (Mode::dark));
        // The first false says that this is no separator, and the two after highlighted mean no
        // tick and no submenu. The row of upright letters spreads strokes across the area searched
        // for text below.
        lookAndFeel.drawPopupMenuItem (g, { 0, 0, 200, 28 }, false, active, highlighted, false, false,
                                       "IIIIIIIIIIII", {}, nullptr, nullptr);
        return image;
    };

    const auto highlightFill = juce::Colour (0xff1e2e20);
    // The point lies near the right end, beyond the columns searched for text, so it shows the
    // item's fill alone. The active item proves that the highlight would be seen here if it were
    // drawn.
    EXPECT_TRUE (coloursNear (paintItem (true, true).getPixelAt (190, 4), highlightFill, 1));
    EXPECT_TRUE (coloursNear (paintItem (false, true).getPixelAt (190, 4), theme::background (Mode::dark), 1));

    // Its text is muted: no pixel brighter than theme::textMuted, far from theme::text.
    const auto disabled = paintItem (false, true);
    // In the dark theme text is brighter than what lies behind it, so the brightest pixel belongs
    // to the text.
    float brightest = 0.0f;
    for (int x = 30; x < 150; ++x)
        for (int y = 0; y < 28; ++y)
            brightest = juce::jmax (brightest, disabled.getPixelAt (x, y).getBrightness());
    // The tolerance allows for smoothed strokes that don't reach the full text colour. The next
    // check keeps that leeway from letting normal text pass.
    EXPECT_NEAR (brightest, theme::textMuted (Mode::dark).getBrightness(), 0.1f);
    EXPECT_LT (brightest, theme::text (Mode::dark).getBrightness() - 0.3f);
}

TEST (LookAndFeelMenus, AComboBoxInsideAnEditorOpensItsMenuInTheEditor)
{
    TestEditor editor;
    juce::Component panel;
    juce::ComboBox inside;
    juce::Label label;
    editor.addAndMakeVisible (panel);
    panel.addAndMakeVisible (inside);
    // The box is a child of the panel, not of the editor, so the editor has to be found further up
    // the chain of parents.
    EXPECT_EQ (editor.lookAndFeel.getOptionsForComboBoxPopupMenu (inside, label).getParentComponent(), &editor);

    juce::ComboBox loose;   // in a window of its own
    EXPECT_EQ (editor.lookAndFeel.getOptionsForComboBoxPopupMenu (loose, label).getParentComponent(), nullptr);
}

//==============================================================================
TEST (LookAndFeelScrollBars, TheThumbIsDrawnInTheThemeNotInJucesBlue)
{
    for (const auto mode : { Mode::light, Mode::dark })
    {
        OstinelLookAndFeel lookAndFeel;
        lookAndFeel.setMode (mode);
        juce::ScrollBar bar (true);
        bar.setSize (10, 100);

        const auto thumbCentre = [&] (bool hovered)
        {
            juce::Image image (juce::Image::ARGB, 10, 100, true);
            juce::Graphics g (image);
            // The thumb starts at 20 and is 40 long, so it covers y 20 to 60, and the sampled
            // point (5, 40) is its centre. The last two arguments are the mouse being over the bar
            // and being pressed.
            lookAndFeel.drawScrollbar (g, bar, 0, 0, 10, 100, true, 20, 40, hovered, false);
            return image.getPixelAt (5, 40);
        };

        EXPECT_TRUE (coloursNear (thumbCentre (false), theme::borderStrong (mode), 1)) << thumbCentre (false).toString();
        EXPECT_TRUE (coloursNear (thumbCentre (true), theme::textMuted (mode), 1));

        // This comes last because the colour stays on the bar, and the checks above need a bar
        // without one of its own.
        bar.setColour (juce::ScrollBar::thumbColourId, juce::Colours::red);
        EXPECT_TRUE (coloursNear (thumbCentre (false), juce::Colours::red, 1)) << "a bar's own colour wins";
    }
}

TEST (LookAndFeelTooltips, ATipNearTheRightOrBottomEdgeOpensOnTheOtherSide)
{
    OstinelLookAndFeel lookAndFeel;
    const juce::Rectangle<int> screen (0, 0, 1000, 700);
    const juce::String tip ("Precision Capture");
    // A line is the font's height rounded up, plus 2. The font is the light mode's, as setMode
    // isn't called here.
    const auto lineHeight = (int) std::ceil (theme::monoFont (Mode::light, 13.0f).getHeight()) + 2;

    const auto middle = lookAndFeel.getTooltipBounds (tip, { 400, 300 }, screen);
    // With room on both sides the tip opens 14 to the right of the pointer and 22 below it: 400 +
    // 14 and 300 + 22.
    EXPECT_EQ (middle.getPosition(), juce::Point<int> (414, 322));
    EXPECT_EQ (middle.getHeight(), lineHeight + 16);

    const auto right = lookAndFeel.getTooltipBounds (tip, { 990, 300 }, screen);
    // Opening to the right would start at 990 + 14 = 1004, outside the 1000-wide screen. The tip
    // ends 6 before the pointer instead, at 984.
    EXPECT_EQ (right.getRight(), 990 - 6);

    const auto bottom = lookAndFeel.getTooltipBounds (tip, { 400, 690 }, screen);
    // Likewise 690 + 22 = 712 lies below the screen's 700, so the tip ends above the pointer, at
    // 684.
    EXPECT_EQ (bottom.getBottom(), 690 - 6);

    const auto threeLines = lookAndFeel.getTooltipBounds ("one\ntwo\nthree", { 400, 300 }, screen);
    // Every line break adds a line, while the 16 is added once for the whole tip.
    EXPECT_EQ (threeLines.getHeight(), 3 * lineHeight + 16);
}

} // namespace
