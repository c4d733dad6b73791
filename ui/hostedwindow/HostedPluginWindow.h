#pragma once

#include "ForegroundWindow.h"
#include "ui/look/Theme.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace ostinel
{

// What the hosted instrument's title bar is painted with, asked of the editor that owns
// the window whenever the bar paints.
struct HostedWindowLook
{
    juce::Colour titleBand, title;
    juce::Colour button, buttonHighlighted, buttonDown;   // the glyphs of the title-bar buttons
    juce::Font titleFont;
};

// The title bar of the hosted instrument's window in the theme of the editor that owns
// the window: look is asked whenever the bar paints.
class HostedWindowLookAndFeel : public juce::LookAndFeel_V4
{
public:
    std::function<HostedWindowLook()> look;

    static constexpr int titleBarHeight = 28;

    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int w, int h, int titleSpaceX, int titleSpaceW,
                                     const juce::Image* icon, bool drawTitleTextOnLeft) override;
    juce::Button* createDocumentWindowButton (int buttonType) override;
    void positionDocumentWindowButtons (juce::DocumentWindow&, int titleBarX, int titleBarY, int titleBarW, int titleBarH,
                                        juce::Button* minimiseButton, juce::Button* maximiseButton, juce::Button* closeButton,
                                        bool positionTitleBarButtonsOnLeft) override;

    // A title-bar button drawn as a thin cross (close) or bar (minimise).
    // Its colours follow the look-and-feel of the window it sits in.
    class GlyphButton : public juce::Button
    {
    public:
        explicit GlyphButton (bool isCloseButton);
        ~GlyphButton() override;

        const bool isClose;

        void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    };

    HostedWindowLook currentLook() const { return look != nullptr ? look() : HostedWindowLook {}; }
};

// Whether a window kept over the host should change its always-on-top state: it floats
// while nothing or a window of this process is in front, and drops behind other
// programs' windows. Nothing changes while it already is as it should be, nor while it
// is minimised and would float.
std::optional<bool> topmostChange (ForegroundOwner foreground, bool isOnTop, bool isMinimised) noexcept;

// The title bar's look in a theme mode: the band, title and glyph colours of the palette
// and the display face.
HostedWindowLook hostedWindowLook (theme::Mode mode);

// The hosted instrument's own editor (or a generic one) in a window of ours. With
// keepOnTop (the plug-in form) a 200 ms timer keeps it over the host while the host is
// in front (topmostChange, asking the desktop through DesktopWindows); the standalone
// program's window is never on top.
class HostedPluginWindow : public juce::DocumentWindow
{
public:
    HostedPluginWindow (juce::AudioProcessor& instance, bool keepOnTop, std::function<HostedWindowLook()> titleBarLook);
    ~HostedPluginWindow() override;

    // The close button calls onClose; the owner decides when the window goes.
    void closeButtonPressed() override;

    // One round of the on-top rule, as the timer runs it.
    void updateTopmost();

    // Whether the window floats over other programs' windows now. It is made floating
    // (keepOnTop) and from then on changed through the window manager, so
    // juce::Component::isAlwaysOnTop keeps the value it was made with.
    bool isKeptOnTop() const noexcept;

    std::function<void()> onClose;

private:
    class TopmostKeeper;

    HostedWindowLookAndFeel windowLookAndFeel;
    std::unique_ptr<TopmostKeeper> topmostKeeper;

    JUCE_DECLARE_NON_COPYABLE (HostedPluginWindow)
};

} // namespace ostinel
