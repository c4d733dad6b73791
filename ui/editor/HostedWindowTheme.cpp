// The theme a hosted instrument's window is handed: the processor creates the window,
// the editor's palette and display face paint its title bar.

#include "processor/HostedPluginWindow.h"
#include "ui/look/Theme.h"

namespace ostinel
{

namespace
{
    HostedWindowLook hostedWindowLook (theme::Mode mode)
    {
        HostedWindowLook look;
        look.titleBand = theme::colour (theme::PaletteColour::titleBand, mode);
        look.title = theme::text (mode);
        look.button = theme::textSecondary (mode);
        look.buttonHighlighted = theme::text (mode);
        look.buttonDown = theme::accent (mode);
        look.titleFont = theme::displayFont (mode, 17.0f);
        return look;
    }
}

std::function<HostedWindowLook()> followEditorTheme (juce::AudioProcessor& owner)
{
    return [&owner]
    {
        const auto* editor = owner.getActiveEditor();
        return hostedWindowLook (editor != nullptr && theme::isDark (*editor) ? theme::Mode::dark : theme::Mode::light);
    };
}

} // namespace ostinel
