/*
 * Shows an instrument's editor in a window with its own title bar, and keeps that window floating
 * until another program comes to the front. Painting asks the owner's look callback afresh, so a
 * changed theme shows at the next repaint. For the floating, a timer asks DesktopWindows who is in
 * front, topmostChange compares the answer with the state held in TopmostKeeper, and only a
 * difference goes to the window manager. The keeper refers back to the window, so it is made last
 * and destroyed first.
 */
#include "HostedPluginWindow.h"

namespace ostinel
{

namespace
{
    constexpr int buttonSize = 14;
    constexpr int firstButtonFromRight = 26;
    constexpr int buttonSpacing = 24;
    constexpr int titleLeft = 14;
    constexpr int titleRightMargin = 78;
    constexpr float glyphInset = 3.5f;
    constexpr int topmostIntervalMs = 200;
}

//==============================================================================
void HostedWindowLookAndFeel::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h,
                                                          int, int, const juce::Image*, bool)
{
    const auto look = currentLook();
    g.fillAll (look.titleBand);
    g.setColour (look.title);
    g.setFont (look.titleFont);
    // The text ends at 14 + w - 78 = w - 64, which leaves 14 pixels before the minimise button at
    // w - 50. A longer name is cut with an ellipsis.
    g.drawText (window.getName(), juce::Rectangle<int> (titleLeft, 0, w - titleRightMargin, h),
                juce::Justification::centredLeft, true);
}

juce::Button* HostedWindowLookAndFeel::createDocumentWindowButton (int buttonType)
{
    // The DocumentWindow takes ownership of the button. Types other than close get the bar glyph.
    return new GlyphButton (buttonType == juce::DocumentWindow::closeButton);
}

void HostedWindowLookAndFeel::positionDocumentWindowButtons (juce::DocumentWindow&, int titleBarX, int titleBarY, int titleBarW,
                                                             int titleBarH, juce::Button* minimiseButton,
                                                             juce::Button* maximiseButton, juce::Button* closeButton, bool)
{
    // Slots are filled from right to left and an absent button takes none: in a bar 400 wide
    // starting at 0, close sits at 374 and minimise at 350.
    int x = titleBarX + titleBarW - firstButtonFromRight;
    const int y = titleBarY + (titleBarH - buttonSize) / 2;

    for (auto* button : { closeButton, minimiseButton, maximiseButton })
    {
        if (button == nullptr)
            continue;
        button->setBounds (x, y, buttonSize, buttonSize);
        x -= buttonSpacing;
    }
}

HostedWindowLookAndFeel::GlyphButton::GlyphButton (bool isCloseButton) : juce::Button ("titlebar"), isClose (isCloseButton) {}

HostedWindowLookAndFeel::GlyphButton::~GlyphButton() = default;

void HostedWindowLookAndFeel::GlyphButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // A button without a look-and-feel of its own inherits the window's. Under a different one the
    // default HostedWindowLook applies, whose colours are transparent, so no glyph shows.
    const auto* windowLook = dynamic_cast<const HostedWindowLookAndFeel*> (&getLookAndFeel());
    const auto look = windowLook != nullptr ? windowLook->currentLook() : HostedWindowLook {};

    g.setColour (down ? look.buttonDown : highlighted ? look.buttonHighlighted : look.button);

    const float w = (float) getWidth(), h = (float) getHeight();
    // At 14 pixels the strokes run from 3.5 to 7 + 3.5 = 10.5, and the bar lies at 7. jmax keeps
    // the extent from turning negative on a button under 7 pixels.
    const float right = juce::jmax (w - 7.0f, 0.0f) + glyphInset;
    const float bottom = juce::jmax (h - 7.0f, 0.0f) + glyphInset;
    constexpr float stroke = 1.4f;

    if (isClose)
    {
        g.drawLine (glyphInset, glyphInset, right, bottom, stroke);
        g.drawLine (right, glyphInset, glyphInset, bottom, stroke);
    }
    else
    {
        const float y = juce::jmax (h - 7.0f, 0.0f) / 2.0f + glyphInset;
        g.drawLine (glyphInset, y, right, y, stroke);
    }
}

//==============================================================================
std::optional<bool> topmostChange (ForegroundOwner foreground, bool isOnTop, bool isMinimised) noexcept
{
    const bool shouldBeOnTop = foreground != ForegroundOwner::otherProcess;
    // Being minimised holds back the rise but not the drop. The caller's state stays unchanged
    // then, so a later round finds the same difference and raises the window once it is restored.
    if (shouldBeOnTop == isOnTop || (shouldBeOnTop && isMinimised))
        return std::nullopt;
    return shouldBeOnTop;
}

// Holds the on-top state last decided on. Without keepOnTop there is neither a connection nor a
// timer, and floating stays false.
class HostedPluginWindow::TopmostKeeper final : private juce::Timer
{
public:
    TopmostKeeper (HostedPluginWindow& windowToKeep, bool keepOnTop) : floating (keepOnTop), window (windowToKeep)
    {
        if (keepOnTop)
        {
            desktop = std::make_unique<DesktopWindows>();
            startTimer (topmostIntervalMs);
        }
    }

    ~TopmostKeeper() override { stopTimer(); }

    void update()
    {
        if (desktop == nullptr)
            return;

        if (const auto change = topmostChange (desktop->foregroundOwner(), floating, window.isMinimised()))
        {
            // Through the window manager: juce::Component::setAlwaysOnTop would replace
            // the native window on Linux.
            if (auto* peer = window.getPeer())
                desktop->keepAbove ((unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle(), *change);
            // The next round compares against this value, so a request goes out once per change
            // and not at each tick.
            floating = *change;
        }
    }

    bool floating;

private:
    void timerCallback() override { update(); }

    HostedPluginWindow& window;
    std::unique_ptr<DesktopWindows> desktop;
};

//==============================================================================
HostedPluginWindow::HostedPluginWindow (juce::AudioProcessor& instance, bool keepOnTop, std::function<HostedWindowLook()> titleBarLook)
    : juce::DocumentWindow (instance.getName(),
                            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                            juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, true)
{
    windowLookAndFeel.look = std::move (titleBarLook);
    setLookAndFeel (&windowLookAndFeel);
    setTitleBarHeight (HostedWindowLookAndFeel::titleBarHeight);
    // Just a starting size; setContentOwned below fits the window to the editor.
    setSize (400, 300);
    // JUCE's own flag is set once, before the window is shown; later changes go through the
    // keeper.
    setAlwaysOnTop (keepOnTop);

    // createEditorIfNeeded can return null even when hasEditor is true; both cases end at the
    // generic editor, so there is content to own.
    juce::AudioProcessorEditor* editor = instance.hasEditor() ? instance.createEditorIfNeeded() : nullptr;
    if (editor == nullptr)
        editor = new juce::GenericAudioProcessorEditor (instance);

    // The window now owns the editor, and true makes it follow the editor's size. Centring comes
    // later because it needs that size.
    setContentOwned (editor, true);
    setResizable (editor->isResizable(), false);

    centreWithSize (getWidth(), getHeight());
    setVisible (true);
    toFront (true);

    topmostKeeper = std::make_unique<TopmostKeeper> (*this, keepOnTop);
}

HostedPluginWindow::~HostedPluginWindow()
{
    // The timer goes first, as its callback uses the window. The look-and-feel is detached last
    // because that member is destroyed before the DocumentWindow base that refers to it.
    topmostKeeper.reset();
    clearContentComponent();   // the plug-in's editor goes before anything else of the window
    setLookAndFeel (nullptr);
}

void HostedPluginWindow::closeButtonPressed()
{
    if (onClose)
        onClose();
}

void HostedPluginWindow::updateTopmost()
{
    // The keeper exists from the constructor's last statement to the destructor's first, so it is
    // not tested for null.
    topmostKeeper->update();
}

bool HostedPluginWindow::isKeptOnTop() const noexcept
{
    return topmostKeeper->floating;
}

} // namespace ostinel
