#pragma once

#include "Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostinel
{

// The look of JUCE's standard widgets in Ostinel: text and toggle buttons, text editors,
// combo boxes, popup menus, scroll bars, tooltips and call-out boxes, drawn from the theme
// at paint time.
//
// One per editor, and it carries that editor's theme mode (see Theme.h). The editor owns it
// and sets it on itself, never as JUCE's process-wide default, which another instance's
// editor in the same host would then draw with (and lose when this editor closes):
//
//     OstinelLookAndFeel lookAndFeel;                 // member, declared before every view
//     setLookAndFeel (&lookAndFeel);                  // constructor
//     lookAndFeel.setMode (dark ? theme::Mode::dark : theme::Mode::light);
//     ...
//     lookAndFeel.setMode (...); sendLookAndFeelChange(); repaint();    // theme switch
//     ...
//     OstinelDialogOverlay::closeAll (*this);         // destructor, then
//     setLookAndFeel (nullptr);
//
// What is not inside the editor must be given it explicitly: popup menus through
// `juce::PopupMenu::setLookAndFeel` or a parent component (combo boxes do both), a tooltip
// window by being the editor's child, a call-out box by having the editor as its parent.
//
// A button can tune its look through component properties:
//   "borderWidth"    double, 0.5   outline width, also the inset of the shape
//   "hoverHighlight" bool, false   a hovered button turns theme::hover (on panel) or darker
//   "symbolFontSize" double, 0     explicit font height of the text when above 0 (Regular face)
//   "useMediumFont"  bool, false   the text in the Medium face
//
// Message thread only.
class OstinelLookAndFeel : public juce::LookAndFeel_V4
{
public:
    OstinelLookAndFeel() = default;

    theme::Mode getMode() const noexcept { return mode; }
    bool isDark() const noexcept { return theme::isDark (mode); }
    // Only stores the mode: the owner sends the look-and-feel change and repaints.
    void setMode (theme::Mode newMode) noexcept { mode = newMode; }

    // Gives JUCE's standard colour ids (windows, labels, combo boxes, list boxes, buttons,
    // tick boxes) the current mode's theme colours, for a look-and-feel that draws widgets
    // no view colours itself (JUCE's audio device selector). The editor's own look-and-feel
    // leaves them alone: its views colour their widgets.
    void colourStandardWidgetsFromTheme();

    // juce::Button::LookAndFeelMethods
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    // juce::TextEditor::LookAndFeelMethods
    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    // juce::ComboBox::LookAndFeelMethods
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    // The menu opens inside the box's editor (and so at its scale), on the desktop outside one.
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;
    // JUCE's size for the box's text, in the theme's user-interface face instead of the
    // platform's default one.
    juce::Font getComboBoxFont (juce::ComboBox&) override;

    // juce::PopupMenu::LookAndFeelMethods
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    // juce::TooltipWindow::LookAndFeelMethods
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    // juce::ScrollBar::LookAndFeelMethods: LookAndFeel_V4's rounded thumb in the theme's
    // strong border colour, its muted text colour while hovered, unless the bar has a thumb
    // colour of its own.
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical,
                        int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;

    // juce::CallOutBox::LookAndFeelMethods
    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&, juce::Image& cachedImage) override;

private:
    theme::Mode mode = theme::Mode::light;
};

} // namespace ostinel
