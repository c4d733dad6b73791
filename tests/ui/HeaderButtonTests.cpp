/*
 * Checks the progression header's buttons, label switch, MIDI drag handle and icons by painting
 * them off screen and by handing them made-up mouse events. Painting tests take a snapshot of one
 * button or of a whole TestEditor, then compare single pixels or counts of pixels with theme
 * colours. Behaviour tests set callbacks such as isActive, isShowingTones, onChange and onDrag to
 * lambdas over local variables, so changing the local is enough for the control to see it at its
 * next paint or event. A control needs its size before it is painted or clicked, because the
 * sampled pixels and the mouse positions are given in its own coordinates.
 */
#include "UiTestSupport.h"

#include "ui/look/NoteValueIcons.h"
#include "ui/progression/HeaderButtons.h"
#include "ui/progression/logic/NoteValueGlyphs.h"
#include "ui/progression/ProgressionIcons.h"
#include "ui/progression/ProgressionPalette.h"

namespace
{

using namespace ostinel;
using ostinel::testing::coloursNear;
using ostinel::testing::mouseEventOn;
using ostinel::testing::TestEditor;
using ostinel::testing::expectPicture;

using PC = ProgressionComponent;

// Paints the button without a real mouse by forcing its state first. Down wins over highlighted,
// and JUCE also reports a pressed button as hovered, so a down picture carries both effects. Areas
// the button leaves unpainted stay transparent for a button that isn't opaque, which the alpha
// checks below depend on.
juce::Image paintedButton (juce::Button& button, bool highlighted, bool down)
{
    button.setState (down ? juce::Button::buttonDown : highlighted ? juce::Button::buttonOver : juce::Button::buttonNormal);
    return button.createComponentSnapshot (button.getLocalBounds(), false);
}

TEST (HeaderButtons, EachControlIsNamedAndExplainsItself)
{
    PC::SaveIconButton save;
    PC::ReanalyzeIconButton reanalyze;
    PC::NotationViewButton notation (0), guitar (1);
    PC::VoicingOptionsIconButton options;
    PC::FitPositionsButton reset;
    PC::MelodyChip melody;

    struct Row { juce::Button* button; const char* name; const char* tooltip; };
    const Row rows[] = {
        { &save, "save", "Save Progression" },
        { &reanalyze, "reanalyze", "Re-analyze MIDI" },
        { &notation, "notationView", "Show chords as notation" },
        { &guitar, "guitarView", "Show guitar chord shapes" },
        { &options, "voicingOptions", "Voicing Options" },
        { &reset, "resetPositions", "Clear your guitar position picks and re-fit the whole progression" },
        { &melody, "melodyChip", "Melody" },
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ (row.button->getName(), row.name);
        EXPECT_EQ (row.button->getTooltip(), row.tooltip) << row.name;
    }

    // The tooltip has to follow the mute state, so it is read again after the change rather than
    // only once at construction.
    melody.setMuted (true);
    EXPECT_EQ (melody.getTooltip(), "Melody (muted)");

    PC::MidiDragHandle handle;
    EXPECT_EQ (handle.getTooltip(), "MIDI Drag Export");
}

TEST (HeaderButtons, ViewAndOptionButtonsTurnPurpleWhileActive)
{
    TestEditor editor (theme::Mode::dark);
    PC::NotationViewButton notation (0);
    PC::VoicingOptionsIconButton options;
    for (juce::Button* button : { (juce::Button*) &notation, (juce::Button*) &options })
    {
        // The buttons sit inside the dark editor because their idle fill is compared with that
        // editor's panel colour.
        editor.addAndMakeVisible (*button);
        button->setSize (30, 22);
    }

    // One flag drives both buttons: the lambdas capture it by reference and are asked again at the
    // next paint, so no setter or repaint call is needed between the snapshots.
    bool active = false;
    notation.isActive = [&] { return active; };
    options.isActive = [&] { return active; };
    const auto purple = progressionColour (ProgressionColour::voicingPurple, theme::Mode::dark);

    for (juce::Button* button : { (juce::Button*) &notation, (juce::Button*) &options })
    {
        // The previous button leaves the flag true, so it is cleared before the idle look is
        // checked.
        active = false;
        // The sample point is 3 px from the left edge and halfway down the 22 px height, where the
        // fill is expected rather than the icon.
        EXPECT_TRUE (coloursNear (paintedButton (*button, false, false).getPixelAt (3, 11), theme::panel (editor))) << button->getName();
        active = true;
        EXPECT_TRUE (coloursNear (paintedButton (*button, false, false).getPixelAt (3, 11), purple)) << button->getName();
        // A pressed button is hovered as well, so the expected colour is darkened twice, first for
        // the hover and then for the press.
        EXPECT_TRUE (coloursNear (paintedButton (*button, true, true).getPixelAt (3, 11),
                                  pressDarkened (hoverDarkened (purple)))) << button->getName();
    }

    // Hover and press darkening truncate each channel: #B682ED / 1.05 is #AD7BE1.
    EXPECT_EQ (hoverDarkened (purple), juce::Colour (0xffad7be1));
    // Truncation shows here too: #B6 is 182, and 182 * 0.8 = 145.6 becomes 145 (#91); #ED is 237,
    // and 189.6 becomes 189 (#BD). Rounding would give #92 and #BE.
    EXPECT_EQ (scaledChannels (purple, 0.8f), juce::Colour (0xff9168bd));
}

TEST (HeaderButtons, ADisabledSaveButtonShowsItsIconFadedAndNoHover)
{
    TestEditor editor;
    PC::SaveIconButton save;
    editor.addAndMakeVisible (save);
    save.setSize (26, 26);

    // Returns the highest alpha in the picture, which stands for the icon's opacity: antialiased
    // edge pixels are weaker and don't affect a maximum.
    const auto strongestAlpha = [] (const juce::Image& image) {
        int strongest = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                strongest = std::max (strongest, (int) image.getPixelAt (x, y).getAlpha());
        return strongest;
    };

    EXPECT_TRUE (coloursNear (paintedButton (save, true, false).getPixelAt (1, 13), theme::hover (editor)));
    // Measured without hover, since a hover fill would add its own alpha to the pixels under the
    // icon.
    const int normal = strongestAlpha (paintedButton (save, false, false));

    save.setEnabled (false);
    // The hover state is forced on the disabled button, so a missing fill has to come from the way
    // it paints and not from the mouse being elsewhere.
    const auto disabled = paintedButton (save, true, false);
    EXPECT_EQ (disabled.getPixelAt (1, 13).getAlpha(), 0) << "no hover fill";
    // The expected value is scaled from the measured one instead of being fixed: a normal maximum
    // of 217 gives about 102, and anything within 4 of that passes.
    EXPECT_NEAR (strongestAlpha (disabled), normal * 0.4 / 0.85, 4.0);
}

TEST (HeaderButtons, ResetPositionsIsOnlyClickableWithPicksToReset)
{
    PC::FitPositionsButton reset;
    // The pick count alone decides both the enabled state and the cursor. Going from 0 to 2 on the
    // same button shows that a later count undoes the disabled state.
    reset.setPickCount (0);
    EXPECT_FALSE (reset.isEnabled());
    EXPECT_EQ (reset.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    reset.setPickCount (2);
    EXPECT_TRUE (reset.isEnabled());
    EXPECT_EQ (reset.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}

TEST (GuitarLabelSwitch, AClickOnTheSegmentAlreadyShownDoesNothing)
{
    PC::GuitarLabelSwitch labelSwitch;
    labelSwitch.setSize (52, 22);
    bool tones = false;
    std::vector<bool> changes;
    // The switch asks isShowingTones what is shown and reports a choice through onChange. The
    // handler therefore has to store the new value, or the next click would be judged against the
    // old one.
    labelSwitch.isShowingTones = [&] { return tones; };
    labelSwitch.onChange = [&] (bool t) { changes.push_back (t); tones = t; };

    // In the 52 px wide switch, x = 10 hits the finger-number segment and x = 40 the tones
    // segment.
    labelSwitch.mouseUp (mouseEventOn (labelSwitch, { 10.0f, 11.0f }));
    EXPECT_TRUE (changes.empty()) << "finger numbers are already shown";
    labelSwitch.mouseUp (mouseEventOn (labelSwitch, { 40.0f, 11.0f }));
    EXPECT_EQ (changes, std::vector<bool> { true });
    labelSwitch.mouseUp (mouseEventOn (labelSwitch, { 40.0f, 30.0f }));
    EXPECT_EQ (changes.size(), 1u) << "released outside";

    labelSwitch.mouseMove (mouseEventOn (labelSwitch, { 40.0f, 11.0f }));
    EXPECT_EQ (labelSwitch.getHoveredSegment(), 1);
    // Leaving resets the hovered segment to -1, which means none; otherwise the last segment would
    // keep its hover look.
    labelSwitch.mouseExit (mouseEventOn (labelSwitch, { 70.0f, 11.0f }));
    EXPECT_EQ (labelSwitch.getHoveredSegment(), -1);
}

TEST (MidiDragHandle, ASecondDragWhileOneIsUnderWayStartsNothing)
{
    PC::MidiDragHandle handle;
    handle.setSize (62, 22);
    int drags = 0;
    // Calls mouseDrag again from inside onDrag, as happens when a drag runs its own message loop.
    // Without a guard in the handle this would recurse without end; with it the count goes up by
    // one per gesture.
    handle.onDrag = [&] {
        ++drags;
        // The drop is not over yet: the user drags again.
        handle.mouseDrag (mouseEventOn (handle, { 30.0f, 11.0f }, true));
    };

    handle.mouseDrag (mouseEventOn (handle, { 30.0f, 11.0f }, false));
    EXPECT_EQ (drags, 0) << "the mouse has not moved since the press";
    handle.mouseDrag (mouseEventOn (handle, { 30.0f, 11.0f }, true));
    EXPECT_EQ (drags, 1);
    // The guard has to be released once onDrag returns, or the handle would accept a single drag
    // in its whole life.
    EXPECT_FALSE (handle.isDragging());
    handle.mouseDrag (mouseEventOn (handle, { 30.0f, 11.0f }, true));
    EXPECT_EQ (drags, 2) << "the next gesture drags again";

    handle.setDragEnabled (false);
    handle.mouseDrag (mouseEventOn (handle, { 30.0f, 11.0f }, true));
    EXPECT_EQ (drags, 2);
}

TEST (ProgressionIcons, EveryIconReadsAndTakesTheColourAskedFor)
{
    for (const auto* name : { "cycle.svg", "guitar.svg", "cog.svg", "hand.svg", "notes.svg", "anchor.svg" })
    {
        // The second argument is the colour in the SVG that gets replaced. The anchor is drawn in
        // #010002 instead of pure black, so it has to be named for that file.
        RecolouredIcon icon (name, juce::String (name) == "anchor.svg" ? "#010002" : "#000000");
        const auto* red = icon.get (juce::Colours::red);
        ASSERT_NE (red, nullptr) << name;
        EXPECT_FALSE (red->getDrawableBounds().isEmpty()) << name;
        // The same address means the drawable was reused and not parsed again. This is checked
        // before blue is requested, since another colour may replace the kept drawable.
        EXPECT_EQ (icon.get (juce::Colours::red), red) << "kept while the colour stays";

        // The image starts cleared, so a pixel with alpha was drawn by the icon.
        juce::Image image (juce::Image::ARGB, 40, 40, true);
        juce::Graphics g (image);
        drawFittedDrawable (g, *icon.get (juce::Colours::blue), { 2.0f, 2.0f, 36.0f, 36.0f });
        int blue = 0, other = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
            {
                const auto pixel = image.getPixelAt (x, y);
                // Only nearly opaque pixels are counted, which leaves out antialiased edges. A
                // shape still in its source colour has too little blue and lands in other.
                if (pixel.getAlpha() > 200)
                    (pixel.getBlue() > 200 && pixel.getRed() < 40 ? blue : other) += 1;
            }
        EXPECT_GT (blue, 40) << name;
        EXPECT_EQ (other, 0) << name << " has parts left black";
    }

    // Addresses are compared: one colour must keep giving the same drawable, and a second colour
    // must give a different one.
    EXPECT_EQ (getCycleIcon (juce::Colours::red), getCycleIcon (juce::Colours::red));
    EXPECT_NE (getCycleIcon (juce::Colours::red), getCycleIcon (juce::Colours::green));
}

TEST (ProgressionIcons, TheNoteOfEachLengthAChordCanHave)
{
    struct Row { float beats; NoteValueImage image; };
    // A length between two note values takes the shorter one: 5 beats gives the whole note of 4,
    // and 2.5 the half note of 2. At 1.75 beats the result is a plain quarter, although a dotted
    // quarter would be 1.5.
    const Row rows[] = {
        { 8.0f, NoteValueImage::doubleWhole }, { 6.0f, NoteValueImage::dottedWhole }, { 5.0f, NoteValueImage::whole },
        { 4.0f, NoteValueImage::whole }, { 3.0f, NoteValueImage::dottedHalf }, { 2.5f, NoteValueImage::half },
        { 1.75f, NoteValueImage::quarter }, { 0.75f, NoteValueImage::eighth }, { 0.5f, NoteValueImage::eighth },
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ (noteValueGlyphFor (row.beats), row.image) << row.beats;
        EXPECT_NE (getNoteValueImage (row.image, juce::Colours::black), nullptr) << row.beats;
    }
}

TEST (ProgressionIcons, HeaderControlsAndIconsInBothThemes)
{
    for (const auto mode : { theme::Mode::light, theme::Mode::dark })
    {
        TestEditor editor (mode, 900, 200);
        PC::SaveIconButton save;
        PC::ReanalyzeIconButton reanalyze;
        PC::NotationViewButton notation (0), guitar (1), notationOn (0);
        PC::VoicingOptionsIconButton options, optionsOn;
        PC::FitPositionsButton reset, resetNarrow;
        PC::MelodyChip melody, melodyMuted;
        PC::GuitarLabelSwitch labelSwitch;
        PC::MidiDragHandle handle;
        notationOn.isActive = [] { return true; };
        optionsOn.isActive = [] { return true; };
        reset.setPickCount (1);
        melodyMuted.setMuted (true);

        struct Placed { juce::Component* component; int width, height; };
        const Placed row[] = {
            { &save, 26, 26 }, { &handle, 62, 22 }, { &melody, 36, 22 }, { &melodyMuted, 36, 22 },
            { &guitar, 30, 22 }, { &notation, 30, 22 }, { &notationOn, 30, 22 }, { &reset, 120, 22 },
            { &resetNarrow, 30, 22 }, { &labelSwitch, 52, 22 }, { &reanalyze, 26, 26 }, { &options, 24, 22 },
            { &optionsOn, 24, 22 },
        };
        // Lays the controls out from left to right with 10 px gaps: the save button starts at 10,
        // the handle at 46 and the melody chip at 118. After the last control x is 666, which
        // becomes the width of the snapshot.
        int x = 10;
        for (const auto& placed : row)
        {
            editor.addAndMakeVisible (placed.component);
            placed.component->setBounds (x, 20, placed.width, placed.height);
            x += placed.width + 10;
        }

        // The snapshot starts at the editor's origin, so the bounds of a control are also its area
        // in the image. Its height of 120 leaves room below the controls for the icons drawn next.
        auto image = editor.createComponentSnapshot ({ 0, 0, x, 120 }, true);
        const auto ink = theme::text (mode);
        std::vector<juce::Rectangle<int>> iconBoxes;
        {
            // The inner block ends this Graphics before the image is read, so that all drawing has
            // reached the pixels.
            juce::Graphics g (image);
            float ix = 10.0f;
            if (const auto* cycle = getCycleIcon (ink))
                drawFittedDrawable (g, *cycle, { ix, 60.0f, 24.0f, 24.0f });
            // The box is added even if the cycle icon was null, so a missing icon fails the pixel
            // count below instead of going unnoticed.
            iconBoxes.push_back ({ (int) ix, 60, 24, 24 });
            ix += 34.0f;
            drawTrebleClefIcon (g, { ix, 56.0f, 24.0f, 32.0f }, ink, ink);
            iconBoxes.push_back ({ (int) ix, 56, 24, 32 });
            ix += 34.0f;
            for (const auto* name : { "guitar.svg", "cog.svg", "hand.svg", "notes.svg" })
            {
                RecolouredIcon icon (name);
                drawFittedDrawable (g, *icon.get (ink), { ix, 60.0f, 24.0f, 24.0f });
                iconBoxes.push_back ({ (int) ix, 60, 24, 24 });
                ix += 34.0f;
            }
            RecolouredIcon anchor ("anchor.svg", "#010002");
            drawFittedDrawable (g, *anchor.get (ink), { ix, 60.0f, 24.0f, 24.0f });
            iconBoxes.push_back ({ (int) ix, 60, 24, 24 });
            ix += 44.0f;
            for (const float beats : { 8.0f, 6.0f, 4.0f, 3.0f, 2.0f, 1.5f, 1.0f, 0.5f })
            {
                drawNoteValueGlyph (g, ix, 78.0f, beats, ink, 8.0f, 5.5f, 17.0f);
                // The box reaches 6 px to the left of ix and is 30 px wide. With a step of 34 px
                // neighbouring boxes stay 4 px apart, so one note's pixels can't count for the
                // next.
                iconBoxes.push_back ({ (int) ix - 6, 50, 30, 36 });
                ix += 34.0f;
            }
        }
        expectPicture (image, juce::String ("header-controls-") + (theme::isDark (mode) ? "dark" : "light") + ".png");

        // Counts the pixels in an area that satisfy a condition. The checks below ask for a
        // minimum count, so small differences in antialiasing don't fail them.
        const auto pixelsIn = [&] (juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& counts)
        {
            int count = 0;
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int px = area.getX(); px < area.getRight(); ++px)
                    count += counts (image.getPixelAt (px, y)) ? 1 : 0;
            return count;
        };

        // Every control draws itself in the theme: something other than the background.
        const auto background = theme::background (mode);
        for (const auto& placed : row)
            EXPECT_GT (pixelsIn (placed.component->getBounds(), [&] (juce::Colour c) { return ! coloursNear (c, background, 24); }), 20)
                << placed.component->getName() << " at " << placed.component->getX() << (theme::isDark (mode) ? " dark" : " light");

        // The muted melody chip shows that it is muted: it differs from the other one.
        const auto chipOf = [&] (const juce::Component& chip) { return image.getClippedImage (chip.getBounds()); };
        // Both chips are 36 by 22 and each is cut out to its own origin, so equal coordinates show
        // the same spot. The search stops at the first pixel that differs by more than the
        // tolerance.
        bool chipsDiffer = false;
        for (int cy = 0; cy < melody.getHeight() && ! chipsDiffer; ++cy)
            for (int cx = 0; cx < melody.getWidth() && ! chipsDiffer; ++cx)
                chipsDiffer = ! coloursNear (chipOf (melody).getPixelAt (cx, cy), chipOf (melodyMuted).getPixelAt (cx, cy), 24);
        EXPECT_TRUE (chipsDiffer) << "muted and playing melody chips look alike";

        // Each icon and note value is drawn, recoloured to the theme's text colour.
        for (size_t i = 0; i < iconBoxes.size(); ++i)
            EXPECT_GT (pixelsIn (iconBoxes[i], [&] (juce::Colour c) { return coloursNear (c, ink, 30); }), 12)
                << "icon " << i << (theme::isDark (mode) ? " dark" : " light");
    }
}

} // namespace
