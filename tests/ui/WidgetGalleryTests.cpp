// Every widget of the window's look in both themes, rendered to PNG files under the build
// tree (tests/output/gallery-*.png) so that a person can look at them, with checks that
// the embedded typefaces draw, that texts fit their widgets and that the colours at
// chosen points are the palette's.

#include "UiTestSupport.h"

#include "ui/look/BpmChip.h"
#include "ui/look/CallOut.h"
#include "ui/look/Chips.h"
#include "ui/look/DialogOptionMenus.h"
#include "ui/look/NoteValueIcons.h"
#include "ui/look/OstinelDialogOverlay.h"
#include "ui/look/PrecisionCaptureButton.h"
#include "ui/look/Theme.h"
#include "ui/look/ToastOverlay.h"
#include "ui/look/ToolbarButtons.h"

namespace
{

using namespace ostinel;
using ostinel::testing::coloursNear;
using ostinel::testing::mouseEventOn;
using ostinel::testing::TestEditor;
using ostinel::testing::expectPicture;
using theme::Mode;

// Returned as a float so that the typeface test can compare widths exactly and expectFits can
// compare them with a widget's width.
float textWidth (const juce::Font& font, const juce::String& text)
{
    return (float) theme::textGlyphWidth (font, text);
}

// The result goes into picture file names, failure messages and the names of the test instances,
// so it has to stay plain letters: GoogleTest rejects other punctuation in a parameter's name.
juce::String modeName (Mode mode)
{
    return theme::isDark (mode) ? "dark" : "light";
}

//==============================================================================
// Paints a list of popup-menu items through the look-and-feel, as a menu window would.
struct MenuSample : public juce::Component
{
    void paint (juce::Graphics& g) override
    {
        // Resolved through the parents, so the sample is drawn with the editor's look-and-feel
        // once the gallery is inside it.
        auto& lookAndFeel = getLookAndFeel();
        lookAndFeel.drawPopupMenuBackground (g, getWidth(), getHeight());

        struct Row { const char* text; bool separator, active, highlighted, ticked, subMenu; };
        // Each row shows a different state: ticked, highlighted, separator, with a submenu, and
        // last an inactive item that is highlighted all the same, to show that the pointer over a
        // disabled entry looks different from the one over "Export MIDI...".
        const Row rows[] = {
            { "4/4",            false, true,  false, true,  false },
            { "Export MIDI...", false, true,  true,  false, false },
            { "",               true,  true,  false, false, false },
            { "Theme",          false, true,  false, false, true },
            { "Scan for VST3",  false, false, true,  false, false },
        };

        // Starts below a 4-pixel margin. Each row then moves y down by the height it asked for, so
        // separators can be lower than text rows.
        int y = 4;
        for (const auto& row : rows)
        {
            int width = 0, height = 0;
            // Only the height is used; the row's width comes from the component, less one pixel at
            // each side for the menu's edge.
            lookAndFeel.getIdealPopupMenuItemSize (row.text, row.separator, 24, width, height);
            lookAndFeel.drawPopupMenuItem (g, { 1, y, getWidth() - 2, height }, row.separator, row.active, row.highlighted,
                                           row.ticked, row.subMenu, row.text, {}, nullptr, nullptr);
            y += height;
        }
    }
};

// A tooltip as its window draws it.
struct TooltipSample : public juce::Component
{
    // Static, because the gallery's resized() measures this same text to size the sample. A
    // different text in paint() would not match those bounds.
    static inline const juce::String tip { "Click BPM to match the host tempo\nDrag to change by 1" };

    void paint (juce::Graphics& g) override
    {
        getLookAndFeel().drawTooltip (g, tip, getWidth(), getHeight());
    }
};

// The note-value icons in the text colour, as the detection dialog shows its options.
struct NoteValueSample : public juce::Component
{
    static constexpr float values[] = { 4.0f, 3.0f, 2.0f, 1.5f, 1.0f, 0.5f };

    void paint (juce::Graphics& g) override
    {
        g.setColour (theme::panel (*this));
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 8.0f);

        // The width is shared evenly: at the gallery's 300 pixels each of the six icons gets 50,
        // with centres at 25, 75 and so on up to 275.
        const float cell = (float) getWidth() / (float) std::size (values);
        for (size_t i = 0; i < std::size (values); ++i)
        {
            const float x = cell * ((float) i + 0.5f);
            // The value 4 is placed at half the height and the others 8 pixels above the bottom
            // edge. In the gallery's 44-pixel sample that gives y = 22 for the first icon and 36
            // for the rest.
            const float y = values[i] >= 4.0f ? (float) getHeight() / 2.0f : (float) getHeight() - 8.0f;
            drawNoteValueIcon (g, x, y, values[i], theme::text (*this), 5.5f, 4.0f, 13.0f);
        }
    }
};

// Palette swatches with their names, and the three strength colours.
struct PaletteSample : public juce::Component
{
    // Seven columns hold the 18 palette colours and the three strength colours in exactly three
    // rows; the gallery's bounds for this sample count on that.
    static constexpr int columns = 7;
    static constexpr int swatchWidth = 170, swatchHeight = 40;

    // The order must be that of theme::PaletteColour, because paint() and the pixel test turn an
    // index into the enum by a cast. A name in the wrong place would label another colour without
    // any compile error.
    static inline const char* names[] = { "background", "surface", "panel", "text", "textSecondary", "textMuted",
                                          "border", "borderStrong", "hover", "accent", "accentHover", "onAccent",
                                          "accentBlue", "accentAmber", "accentOrange", "accentGreen", "accentCoral",
                                          "accentGreenSoft" };

    // Gives bounds relative to this component, with 8 pixels between swatches. Index 18 is column
    // 4, row 2, so its corner is (4 * 178, 2 * 48) = (712, 96). The pixel test uses the same
    // function, so painting and checking cannot drift apart.
    static juce::Rectangle<int> swatch (int index)
    {
        return { (index % columns) * (swatchWidth + 8), (index / columns) * (swatchHeight + 8), swatchWidth, swatchHeight };
    }

    void paint (juce::Graphics& g) override
    {
        const auto mode = theme::modeOf (*this);
        const auto labelFont = theme::monoFont (mode, 11.0f);
        g.setFont (labelFont);

        for (int i = 0; i < (int) std::size (names); ++i)
        {
            const auto colour = theme::colour ((theme::PaletteColour) i, mode);
            const auto box = swatch (i);
            g.setColour (colour);
            g.fillRoundedRectangle (box.toFloat(), 6.0f);
            g.setColour (theme::border (mode));
            g.drawRoundedRectangle (box.toFloat().reduced (0.5f), 6.0f, 1.0f);
            // The label is drawn on the swatch itself, so it turns black on bright colours and
            // white on dark ones to stay readable in both themes.
            g.setColour (colour.getPerceivedBrightness() > 0.5f ? juce::Colours::black : juce::Colours::white);
            g.drawText (names[i], box.withTrimmedLeft (8), juce::Justification::centredLeft, true);
        }

        // One score for each strength colour, placed in swatches 18 to 20 right after the palette.
        // A nineteenth palette name would be painted over by the first of them.
        const double scores[] = { 0.9, 0.6, 0.3 };
        for (int i = 0; i < 3; ++i)
        {
            const auto box = swatch (18 + i);
            g.setColour (theme::strengthColour (mode, scores[i]));
            g.fillRoundedRectangle (box.toFloat(), 6.0f);
            g.setColour (juce::Colours::black);
            g.drawText ("fit " + juce::String (scores[i]), box.withTrimmedLeft (8), juce::Justification::centredLeft, true);
        }
    }
};

// One line of every font the theme gives, drawn in text colours.
struct FontSample : public juce::Component
{
    void paint (juce::Graphics& g) override
    {
        const auto mode = theme::modeOf (*this);
        int y = 0;
        // Captures y by reference, so each call draws below the one before. The five calls use 40
        // + 4 * 22 = 128 pixels, which just fits the 130 the gallery gives this sample.
        const auto line = [&] (const juce::Font& font, const juce::String& text, juce::Colour colour, int height)
        {
            g.setFont (font);
            g.setColour (colour);
            g.drawText (text, 0, y, getWidth(), height, juce::Justification::centredLeft, true);
            y += height;
        };

        line (theme::displayFont (mode, 30.0f), "Ostinel, " + modeName (mode) + " theme", theme::text (mode), 40);
        line (theme::sansMedium15 (mode), "Build a chord - suggestions - pathways (sans, Medium 15)", theme::text (mode), 22);
        line (theme::sansRegular15 (mode), "Secondary dominants, modal interchange, chromatic colours (sans 15)", theme::textSecondary (mode), 22);
        line (theme::monoFont (mode, 14.0f, juce::Font::bold), "C#m7  F#7(b9)  Bbmaj7#11  120 BPM  #4 (mono, Medium 14)", theme::text (mode), 22);
        line (theme::monoFont (mode, 14.0f), "ii7 - V7 - Imaj7 in D major  3+2+2  (mono 14)", theme::textMuted (mode), 22);
    }
};

//==============================================================================
// Every widget, laid out as the window would use them.
struct WidgetGallery : public juce::Component
{
    // Sets only what does not depend on the theme: texts, states and properties. The mode is read
    // from the component itself, so colours and fonts wait for applyTheme(), once the gallery has
    // its editor.
    WidgetGallery()
    {
        for (auto* c : std::initializer_list<juce::Component*> { &fonts, &palette, &title, &undo, &redo, &redoDisabled,
                                                                 &keyChip, &bpm, &meterChip, &trigger, &play, &outputChip,
                                                                 &kebab, &neutralButton, &accentButton, &disabledButton,
                                                                 &hoveredButton, &toggleOn, &toggleOff, &textEditor, &combo,
                                                                 &captureOff, &captureActive, &captureDimmed, &menu, &tooltip,
                                                                 &notes })
            addAndMakeVisible (c);

        title.setText ("Ostinel", juce::dontSendNotification);
        // Undo and redo share one button class; this flag is what makes a button the redo one.
        redo.mirrored = true;
        redoDisabled.mirrored = true;
        // This is the toolbar button's own field, not the setEnabled() that disabledButton gets
        // below.
        redoDisabled.enabled = false;

        keyChip.caption = "KEY";
        keyChip.hint = "(auto)";
        keyChip.setText ("C major");
        bpm.editor.setText ("120");
        meterChip.caption = "METER";
        meterChip.setText ("4/4");
        trigger.editor.setText ("C3");
        outputChip.caption = "OUTPUT";
        outputChip.setText ("Audio only");

        neutralButton.setButtonText ("Cancel");
        accentButton.setButtonText ("Detect");
        accentButton.getProperties().set ("useMediumFont", true);
        disabledButton.setButtonText ("Export");
        disabledButton.setEnabled (false);
        hoveredButton.setButtonText ("Hovered");
        // These properties travel in the component's named value set, so the compiler does not
        // check the spelling of their names. The pixel test expects this button to be filled with
        // the hover colour instead of the panel colour.
        hoveredButton.getProperties().set ("hoverHighlight", true);
        hoveredButton.getProperties().set ("borderWidth", 1.5);

        toggleOn.setButtonText ("Voice leading");
        // No notification is sent, so setting up the sample triggers no listeners.
        toggleOn.setToggleState (true, juce::dontSendNotification);
        toggleOff.setButtonText ("Hold common tones");
        textEditor.setText ("My progression");
        // Item ids start at 1 because a ComboBox keeps 0 for "nothing selected".
        combo.addItem ("Harmonic minor", 1);
        combo.addItem ("Dorian", 2);
        combo.setSelectedId (1, juce::dontSendNotification);

        // The three capture buttons show off, active, and active but dimmed, so the last one needs
        // both flags.
        captureActive.active = true;
        captureDimmed.active = true;
        captureDimmed.dimmed = true;

        // Comes last because it calls resized() at once, which lays out all the children. The
        // gallery has no parent at this point, so the tooltip is measured again from applyTheme().
        setSize (1280, 800);
    }

    // Colours that only exist once the gallery sits in its editor.
    void applyTheme()
    {
        // Has to run after the gallery is added to its editor, since the mode is looked up from
        // there. The fixture does it in that order.
        const auto mode = theme::modeOf (*this);
        title.setFont (theme::displayFont (mode, 28.0f));
        title.setColour (juce::Label::textColourId, theme::text (mode));

        for (auto* button : { &neutralButton, &disabledButton, &hoveredButton })
        {
            button->setColour (juce::TextButton::buttonColourId, theme::panel (mode));
            button->setColour (juce::TextButton::textColourOffId, theme::text (mode));
        }
        accentButton.setColour (juce::TextButton::buttonColourId, theme::accent (mode));
        // The same colour for the on and off states, so the button keeps its accent fill whichever
        // of the two it is drawn with.
        accentButton.setColour (juce::TextButton::buttonOnColourId, theme::accent (mode));
        accentButton.setColour (juce::TextButton::textColourOffId, theme::onAccent (mode));
        // Forces the hovered state, as no real pointer is over the button when the snapshot is
        // taken.
        hoveredButton.setState (juce::Button::buttonOver);

        play.setColour (juce::TextButton::buttonColourId, theme::accent (mode));
        play.setColour (juce::TextButton::buttonOnColourId, theme::accent (mode));
        play.setColour (juce::TextButton::textColourOffId, theme::onAccent (mode));

        for (auto* toggle : { &toggleOn, &toggleOff })
        {
            toggle->setColour (juce::ToggleButton::textColourId, theme::text (mode));
            toggle->setColour (juce::ToggleButton::tickColourId, theme::accent (mode));
            toggle->setColour (juce::ToggleButton::tickDisabledColourId, theme::border (mode));
        }

        textEditor.setColour (juce::TextEditor::backgroundColourId, theme::surface (mode));
        textEditor.setColour (juce::TextEditor::outlineColourId, theme::border (mode));
        textEditor.setColour (juce::TextEditor::focusedOutlineColourId, theme::accent (mode));
        textEditor.setColour (juce::TextEditor::textColourId, theme::text (mode));
        // A TextEditor keeps font and colour with the text already inserted, so setting
        // textColourId alone would leave "My progression" from the constructor as it was. These
        // two calls restyle the existing text.
        textEditor.applyFontToAllText (theme::sansFont (mode, 15.0f));
        textEditor.applyColourToAllText (theme::text (mode));

        combo.setColour (juce::ComboBox::backgroundColourId, theme::surface (mode));
        combo.setColour (juce::ComboBox::outlineColourId, theme::border (mode));
        combo.setColour (juce::ComboBox::arrowColourId, theme::textSecondary (mode));
        combo.setColour (juce::ComboBox::textColourId, theme::text (mode));

        textEditor.setJustification (juce::Justification::centredLeft);
        undo.mouseEnter (mouseEventOn (undo, { 14.0f, 14.0f }));   // the hovered look
        resized();   // the tooltip sample is sized by this editor's look-and-feel
    }

    // Uses fixed coordinates, which the pixel test then reads back from the widgets' bounds.
    // Moving a widget is fine as long as it stays inside 1280 by 800 and nothing covers its
    // sampled point.
    void resized() override
    {
        fonts.setBounds (24, 16, 760, 130);
        // Seven columns of 170 + 8 and three rows of 40 + 8, the same steps as in
        // PaletteSample::swatch(). It ends at x = 1270 and y = 304, above the toolbar row.
        palette.setBounds (24, 160, 7 * 178, 3 * 48);

        // The toolbar row, with the toolbar's widths.
        int x = 24;
        const int y = 330, h = 36;
        // Each line places a widget and then moves x past it and its gap, so the order of the
        // lines is the order on screen. The y offsets centre every height on 348: the title is 326
        // + 22, a chip 330 + 18, an icon 334 + 14.
        title.setBounds (x, y - 4, 120, 44);                    x += 124;
        undo.setBounds (x, y + 4, 28, 28);                      x += 30;
        redo.setBounds (x, y + 4, 28, 28);                      x += 30;
        redoDisabled.setBounds (x, y + 4, 28, 28);              x += 40;
        keyChip.setBounds (x, y, 176, h);                       x += 184;
        bpm.setBounds (x, y, 102, h);                           x += 110;
        meterChip.setBounds (x, y, 112, h);                     x += 120;
        // The toolbar's 100 leaves the field 16 pixels, too few for "C3"; 130 holds five characters.
        trigger.setBounds (x, y, 130, h);                       x += 138;
        play.setBounds (x, y, 44, h);                           x += 52;
        outputChip.setBounds (x, y, 160, h);                    x += 168;
        kebab.setBounds (x, y + 2, 24, 32);

        // Standard widgets.
        x = 24;
        const int y2 = 396;
        // The same running x for the second row; it brings the combo box to 1084, so it ends at
        // 1254, still inside the window.
        neutralButton.setBounds (x, y2, 110, 34);               x += 118;
        accentButton.setBounds (x, y2, 110, 34);                x += 118;
        hoveredButton.setBounds (x, y2, 110, 34);               x += 118;
        disabledButton.setBounds (x, y2, 110, 34);              x += 126;
        toggleOn.setBounds (x, y2, 170, 34);                    x += 176;
        toggleOff.setBounds (x, y2, 210, 34);                   x += 216;
        textEditor.setBounds (x, y2, 180, 34);                  x += 188;
        combo.setBounds (x, y2, 170, 34);

        x = 24;
        const int y3 = 450;
        captureOff.setBounds (x, y3, 40, 40);                   x += 48;
        captureActive.setBounds (x, y3, 40, 40);                x += 48;
        captureDimmed.setBounds (x, y3, 40, 40);                x += 60;
        notes.setBounds (x, y3, 300, 44);

        // Room for four text rows of 28, a separator of 12 and margins of 4 above and below, 132
        // in all. MenuSample asks the look-and-feel for the real row heights, so taller rows there
        // need a larger sum here or the last row is cut off.
        menu.setBounds (24, 520, 220, 4 * 28 + 12 + 8);
        // Only the size of the result is used, since the sample has its own place in the gallery.
        // The large area keeps the screen edge from mattering.
        const auto tipBounds = getLookAndFeel().getTooltipBounds (TooltipSample::tip, { 0, 0 }, { 0, 0, 2000, 2000 });
        tooltip.setBounds (270, 520, tipBounds.getWidth(), tipBounds.getHeight());
    }

    void paint (juce::Graphics& g) override
    {
        // Fills the whole component first, so the gaps between widgets are the plain window
        // background that one of the pixel checks expects.
        g.fillAll (theme::background (*this));
    }

    // The children are plain members. addAndMakeVisible() does not take ownership of them, and
    // they are destroyed together with the gallery.
    FontSample fonts;
    PaletteSample palette;
    ToolbarTitleLabel title;
    ToolbarIconButton undo, redo, redoDisabled;
    ChipButton keyChip, meterChip, outputChip;
    BpmChip bpm;
    LabeledFieldChip trigger { "TRIGGER" };
    PlayIconButton play;
    ToolbarKebabButton kebab;
    juce::TextButton neutralButton, accentButton, disabledButton, hoveredButton;
    juce::ToggleButton toggleOn, toggleOff;
    juce::TextEditor textEditor;
    juce::ComboBox combo;
    PrecisionCaptureButton captureOff, captureActive, captureDimmed;
    MenuSample menu;
    TooltipSample tooltip;
    NoteValueSample notes;
};

// A content component for the content dialog, with a text field and toggles.
struct DetectContent : public juce::Component
{
    DetectContent()
    {
        addAndMakeVisible (name);
        addAndMakeVisible (option);
        option.setButtonText ("Trim silence at the start");
        option.setToggleState (true, juce::dontSendNotification);
        setSize (420, 110);
    }

    // The theme is known only once the dialog has taken the content in, so the colours are set
    // here and not in the constructor. JUCE calls this again whenever a parent changes, so
    // everything in it must bear being repeated.
    void parentHierarchyChanged() override
    {
        const auto mode = theme::modeOf (*this);
        option.setColour (juce::ToggleButton::textColourId, theme::text (mode));
        option.setColour (juce::ToggleButton::tickColourId, theme::accent (mode));
        option.setColour (juce::ToggleButton::tickDisabledColourId, theme::border (mode));
        name.setColour (juce::TextEditor::backgroundColourId, theme::surface (mode));
        name.setColour (juce::TextEditor::outlineColourId, theme::border (mode));
        name.setColour (juce::TextEditor::textColourId, theme::text (mode));
        name.setJustification (juce::Justification::centredLeft);
        name.applyFontToAllText (theme::sansFont (mode, 15.0f));
        name.applyColourToAllText (theme::text (mode));
        // The text goes in after the font and colour, which the calls above also make current for
        // new text. The check for an empty field keeps a later call from overwriting what is
        // already there.
        if (name.isEmpty())
            name.setText ("Imported clip");
    }

    void resized() override
    {
        name.setBounds (0, 0, getWidth(), 36);
        option.setBounds (0, 56, getWidth(), 30);
    }

    juce::TextEditor name;
    juce::ToggleButton option;
};

//==============================================================================
class WidgetGalleryTest : public ::testing::TestWithParam<Mode>
{
protected:
    // The order matters: the gallery joins the editor first, so that applyTheme() can find the
    // mode and the look-and-feel, and the call-out is made only when the gallery has its final
    // bounds.
    WidgetGalleryTest() : editor (GetParam(), 1280, 800)
    {
        editor.addAndMakeVisible (gallery);
        gallery.setBounds (editor.getLocalBounds());
        gallery.applyTheme();
        editor.setVisible (true);

        // Given the gallery as parent, the call-out becomes a child component instead of a desktop
        // window, and so it appears in the snapshot.
        box = std::make_unique<juce::CallOutBox> (callOutContent, juce::Rectangle<int> (560, 540, 100, 1), &gallery);
        callOutContent.setSize (200, 70);
        callOutContent.setFont (theme::sansRegular15 (GetParam()));
        callOutContent.setColour (juce::Label::textColourId, theme::text (GetParam()));
        // The content got its size only after the box was built around it, so the box is placed
        // again for the final 200 by 70 content, pointing at the same area.
        box->updatePosition ({ 560, 540, 100, 1 }, gallery.getLocalBounds());
    }

    ~WidgetGalleryTest() override
    {
        // The box refers to callOutContent and sits inside the gallery, so it has to go before
        // either of them.
        box.reset();
    }

    Mode mode() const { return GetParam(); }
    juce::String suffix() const { return modeName (mode()); }

    // The editor's whole area at normal scale. The gallery fills the editor from (0, 0), so
    // positions in the gallery are also pixel positions in the image.
    juce::Image snapshot() { return editor.createComponentSnapshot (editor.getLocalBounds(), false); }

    // A text exactly as wide as its space passes. This uses EXPECT, so one run reports every label
    // that is too wide and not just the first.
    void expectFits (const juce::Font& font, const juce::String& text, int width, const juce::String& what)
    {
        EXPECT_LE (textWidth (font, text), (float) width) << what << " \"" << text << "\" in the " << suffix() << " theme";
    }

    // Members are destroyed from the last to the first, so the gallery goes before the editor and
    // its look-and-feel.
    TestEditor editor;
    WidgetGallery gallery;
    juce::Label callOutContent { {}, "Call-out content" };
    std::unique_ptr<juce::CallOutBox> box;
};

TEST_P (WidgetGalleryTest, EveryWidgetIsDrawnWithTheEmbeddedTypefaces)
{
    // Each role's font is the embedded face, and it draws other glyphs than its fallback would.
    const theme::FontRole roles[] = { theme::FontRole::display, theme::FontRole::sans, theme::FontRole::mono };
    for (const auto role : roles)
    {
        for (const int flags : { (int) juce::Font::plain, (int) juce::Font::bold })
        {
            const auto choice = theme::chooseFont (role, mode(), flags);
            // ASSERT ends the test here, because without a face the comparisons below would say
            // nothing.
            ASSERT_NE (choice.face, nullptr) << (int) role;
            auto font = theme::makeFont (choice, 20.0f);
            // Compares addresses, so it holds only if the font keeps the very typeface object that
            // was chosen, not one that merely has the same name.
            EXPECT_EQ (font.getTypefacePtr().get(), choice.face.get());

            // A copy of the choice without its face makes makeFont() fall back. If the embedded
            // face drew nothing of its own, both widths would be equal; the sample mixes letters,
            // a sharp sign and digits, as chord names do.
            auto fallbackChoice = choice;
            fallbackChoice.face = nullptr;
            const juce::String sample ("Ag#3/7");
            EXPECT_NE (textWidth (font, sample), textWidth (theme::makeFont (fallbackChoice, 20.0f), sample))
                << "role " << (int) role << " draws like its fallback";
        }
    }

    // The widgets use them.
    EXPECT_EQ (gallery.trigger.editor.getFont().getTypefacePtr().get(),
               (theme::isDark (mode()) ? theme::ostinelMonoRegularTypeface() : theme::jetBrainsMonoRegularTypeface()).get());
    // Again a comparison by address, which needs each typeface function to return the same shared
    // object on every call.
    EXPECT_EQ (gallery.title.getFont().getTypefacePtr().get(),
               (theme::isDark (mode()) ? theme::spaceGroteskMediumTypeface() : theme::instrumentSerifItalicTypeface()).get());
}

TEST_P (WidgetGalleryTest, EveryLabelFitsItsWidget)
{
    // These fonts are built here and not read from the widgets, so a change to a chip's font has
    // to be repeated here or the test measures the wrong text.
    const auto captionFont = theme::sansFont (mode(), 12.0f, juce::Font::bold);
    const auto valueFont = theme::monoFont (mode(), 14.0f, juce::Font::bold);

    // Checks the texts the gallery set, against the rectangles the chip itself computes for its
    // caption and value.
    for (auto* chip : { &gallery.keyChip, &gallery.meterChip, &gallery.outputChip })
    {
        const auto layout = chip->getLayout();
        expectFits (captionFont, chip->caption, layout.caption.getWidth(), "chip caption");
        expectFits (valueFont, chip->value, layout.value.getWidth(), "chip value");
    }
    // The hint shares the chip with the value, so its rectangle must not be empty; the KEY values
    // below are then measured in the space left beside it.
    EXPECT_FALSE (gallery.keyChip.getLayout().hint.isEmpty()) << "the KEY chip shows its hint";
    // The chip keeps showing "Audio only"; the other values are only measured against the room
    // that layout gives. The KEY values below are handled the same way.
    for (const auto* output : { "MIDI only", "Audio only", "Both" })
        expectFits (valueFont, output, gallery.outputChip.getLayout().value.getWidth(), "OUTPUT value");
    for (const auto* key : { "C major", "F# minor", "Bb dorian" })
        expectFits (valueFont, key, gallery.keyChip.getLayout().value.getWidth(), "KEY value");

    // The 32 is written out, while the trigger chip's caption width is read from the chip, so this
    // number must follow any change to the tempo chip.
    expectFits (captionFont, "BPM", 32, "tempo caption");
    expectFits (theme::monoFont (mode(), 14.0f), "240", gallery.bpm.editor.getWidth(), "tempo field");
    expectFits (captionFont, gallery.trigger.caption, gallery.trigger.captionWidth, "field chip caption");
    // Four characters, with a sharp and a negative octave, against the "C3" the field shows; this
    // is what the wider bounds in resized() leave room for.
    expectFits (theme::monoFont (mode(), 14.0f), "C#-1", gallery.trigger.editor.getWidth(), "trigger field");

    // The space for text is the button's width less 0.6 of the font's height on each side,
    // rounded. With a font 15 high that is 9 pixels a side, so a 110-pixel button leaves 92.
    for (auto* button : { &gallery.neutralButton, &gallery.accentButton, &gallery.disabledButton })
        expectFits (editor.lookAndFeel.getTextButtonFont (*button, button->getHeight()), button->getButtonText(),
                    button->getWidth() - 2 * juce::roundToInt (editor.lookAndFeel.getTextButtonFont (*button, button->getHeight()).getHeight() * 0.6f),
                    "text button");

    const auto toggleFont = theme::monoFont (mode(), 15.0f, juce::Font::bold);
    // In all 29 pixels of the toggle are not open to text, which leaves 181 of this one's 210 and
    // 141 of the other's 170.
    expectFits (toggleFont, gallery.toggleOff.getButtonText(), gallery.toggleOff.getWidth() - 17 - 10 - 2, "toggle");
    expectFits (toggleFont, gallery.toggleOn.getButtonText(), gallery.toggleOn.getWidth() - 17 - 10 - 2, "toggle");

    int width = 0, height = 0;
    // Asks for the width the menu would give this very text, then checks that enough is left for
    // it once 42 pixels are taken off.
    editor.lookAndFeel.getIdealPopupMenuItemSize ("Export MIDI...", false, 24, width, height);
    expectFits (theme::sansFont (mode(), 14.0f), "Export MIDI...", width - 24 - 18, "menu item");
    expectFits (theme::displayFont (mode(), 28.0f), "Ostinel", gallery.title.getWidth(), "title");
}

TEST_P (WidgetGalleryTest, ThePixelsAtChosenPointsAreThePalettes)
{
    const auto image = snapshot();
    expectPicture (image, "gallery-widgets-" + suffix() + ".png");

    // Adds the component's own position, which is relative to its parent, so this works only for
    // direct children of the gallery.
    const auto at = [&] (const juce::Component& c, int x, int y) { return image.getPixelAt (c.getX() + x, c.getY() + y); };
    // Maps the point through the component hierarchy, so it does not depend on who the parent is;
    // the call-out is read this way.
    const auto galleryPixel = [&] (const juce::Component& c, int x, int y)
    {
        const auto inGallery = gallery.getLocalPoint (&c, juce::Point<int> (x, y));
        return image.getPixelAt (inGallery.x, inGallery.y);
    };

    struct Check { const char* what; juce::Colour actual, expected; };
    // The points lie inside the rounded corners but away from text and icons. For the neutral
    // button at (24, 396), the offset (8, 4) reads pixel (32, 400). The call-out is read 20 pixels
    // above its middle to miss the line of text.
    const Check checks[] = {
        { "window background",     image.getPixelAt (1250, 780),                 theme::background (mode()) },
        { "KEY chip panel",        at (gallery.keyChip, 6, 4),                   theme::panel (mode()) },
        { "BPM chip panel",        at (gallery.bpm, 46, 4),                      theme::panel (mode()) },
        { "neutral button",        at (gallery.neutralButton, 8, 4),             theme::panel (mode()) },
        { "hovered panel button",  at (gallery.hoveredButton, 8, 4),             theme::hover (mode()) },
        { "accent button",         at (gallery.accentButton, 8, 4),              theme::accent (mode()) },
        { "play button",           at (gallery.play, 6, 4),                      theme::accent (mode()) },
        { "precision capture off", at (gallery.captureOff, 4, 20),               theme::panel (mode()) },
        { "popup menu background", at (gallery.menu, 200, 14),                   theme::background (mode()) },
        { "tooltip background",    at (gallery.tooltip, 4, 4),                   theme::background (mode()) },
        { "call-out fill",         galleryPixel (*box, box->getWidth() / 2, box->getHeight() / 2 - 20), theme::background (mode()) },
    };

    for (const auto& check : checks)
        EXPECT_TRUE (coloursNear (check.actual, check.expected, 2))
            << check.what << " in the " << suffix() << " theme: " << check.actual.toString() << " vs " << check.expected.toString();

    // Covers the 18 palette colours but not the strength swatches after them.
    for (int i = 0; i < 18; ++i)
    {
        const auto swatch = PaletteSample::swatch (i);
        // Six pixels in from the right edge, because the label starts at the left. Swatch 0 is 170
        // by 40, so its point is (164, 20), and with the palette at (24, 160) that is pixel (188,
        // 180).
        const auto pixel = at (gallery.palette, swatch.getRight() - 6, swatch.getCentreY());
        EXPECT_TRUE (coloursNear (pixel, theme::colour ((theme::PaletteColour) i, mode()), 1)) << PaletteSample::names[i];
    }
}

TEST_P (WidgetGalleryTest, DialogsAndToastsOverTheWindow)
{
    // Declared before the toast, which is constructed with it, so the state also outlives the
    // toast.
    AppState state;
    ToastOverlay toast (state);
    editor.addAndMakeVisible (toast);
    toast.setBounds (editor.getLocalBounds());

    auto* content = OstinelDialogOverlay::showContent (&gallery, "Detect chords in the imported clip", std::make_unique<DetectContent>(),
                                                       { { "Cancel" }, { "Harmonize", false, true }, { "Detect", true } }, nullptr);
    // The checks below go through this pointer, so the test stops here if no dialog was opened.
    ASSERT_NE (content, nullptr);
    // The dialog was added after the toast and could cover it. Passing false raises the toast
    // without giving it the keyboard focus.
    toast.toFront (false);
    state.postStatus ("Chords detected");
    // Delivers the status now, so that the toast has its text when the snapshot is taken.
    state.dispatchPendingMessages();

    const auto withContent = snapshot();
    expectPicture (withContent, "gallery-dialog-" + suffix() + ".png");

    // Card, pill and button positions are used directly as pixels of the image, which relies on
    // the dialog and the toast both covering the window from (0, 0).
    const auto card = content->getCardBounds();
    const auto pill = toast.getPillBounds();
    // The card, its band and the alternate button are compared with colours written out here, one
    // for each theme, so a new look for them has to be entered in this test too.
    const auto cardFill = juce::Colour (theme::isDark (mode()) ? 0xff282a34 : 0xfff5efe6);
    const auto bandFill = juce::Colour (theme::isDark (mode()) ? 0xff522814 : 0xfffde8d8);
    // Buttons are numbered in the order they were passed to showContent(): 0 is "Cancel", 1
    // "Harmonize" and 2 "Detect".
    auto* detect = content->getButton (2);
    auto* harmonize = content->getButton (1);

    struct Check { const char* what; juce::Colour actual, expected; };
    // The last entry reads a corner outside the card, where the window shows through darkened by
    // 45 percent: a channel of 240 would become 240 * 0.55 = 132.
    const Check checks[] = {
        { "card",           withContent.getPixelAt (card.getRight() - 30, card.getBottom() - 70), cardFill },
        { "title band",     withContent.getPixelAt (card.getRight() - 30, card.getY() + 8),       bandFill },
        { "badge",          withContent.getPixelAt (card.getX() + 24 + 3, card.getY() + 37),      theme::accentOrange (mode()) },
        { "primary button", withContent.getPixelAt (detect->getX() + 6, detect->getY() + 4),      theme::accent (mode()) },
        { "alternate",      withContent.getPixelAt (harmonize->getX() + 6, harmonize->getY() + 4),
                            juce::Colour (theme::isDark (mode()) ? 0xffb682ed : 0xff8559b2) },
        { "toast pill",     withContent.getPixelAt (pill.getX() + 6, pill.getCentreY()),          theme::text (mode()) },
        { "darkened",       withContent.getPixelAt (4, 4),
                            theme::background (mode()).interpolatedWith (juce::Colours::black, 0.45f) },
    };
    for (const auto& check : checks)
        EXPECT_TRUE (coloursNear (check.actual, check.expected, 3))
            << check.what << " in the " << suffix() << " theme: " << check.actual.toString() << " vs " << check.expected.toString();

    // The labels fit their buttons, the title its band.
    const auto layoutTitleWidth = card.getRight() - 24 - (card.getX() + 24 + 34 + 12);
    // The title starts 24 + 34 + 12 = 70 pixels into the card, past the badge, and stops 24 before
    // its right edge. A card 500 wide would leave 406 for the text.
    expectFits (theme::displayFont (mode(), 26.0f), "Detect chords in the imported clip", layoutTitleWidth, "dialog title");
    for (int i = 0; i < content->getNumButtons(); ++i)
    {
        // The cast is needed to reach the label, which belongs to the dialog's own button type.
        // Eight pixels on each side of it are kept free.
        auto* button = dynamic_cast<OstinelDialogOverlay::DialogButton*> (content->getButton (i));
        expectFits (theme::sansFont (mode(), 16.0f, juce::Font::bold), button->label, button->getWidth() - 16, "dialog button");
    }
    expectFits (theme::sansFont (mode(), 14.0f), toast.getText(), pill.getWidth() - 32, "toast");

    // A message dialog over the same window, with a message long enough to wrap many times.
    content->finish (-1);
    // Runs what the closing has left in the message queue before the next dialog opens. The
    // content pointer must not be used from here on, as its dialog has been finished.
    ostinel::testing::runPendingMessages();
    OstinelDialogOverlay::showMessage (&gallery, "Couldn't save MIDI",
                                       "The folder you chose cannot be written to. Choose another folder, or check that the "
                                       "disk is not full and that you may write there. Nothing was saved, and the progression "
                                       "stays as it is in the window. This sentence only makes the message long enough to "
                                       "wrap over more lines than most messages need, so the card grows taller to hold them "
                                       "all, each as wide as the card allows.",
                                       { { "Cancel" }, { "Choose folder", true } }, nullptr);
    // This dialog has no pixel checks; its picture is there to show how the card grows with the
    // wrapped message.
    expectPicture (snapshot(), "gallery-message-" + suffix() + ".png");
}

// Runs every test above once for each theme. The naming function makes the instances end in /dark
// and /light instead of /0 and /1, so a failure or a test filter names the theme.
INSTANTIATE_TEST_SUITE_P (BothThemes, WidgetGalleryTest, ::testing::Values (Mode::dark, Mode::light),
                          [] (const ::testing::TestParamInfo<Mode>& info) { return modeName (info.param).toStdString(); });

} // namespace
