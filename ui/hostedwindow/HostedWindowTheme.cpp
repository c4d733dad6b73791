// The palette and display face that paint the hosted instrument's title bar.

#include "HostedPluginWindow.h"

namespace ostinel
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

} // namespace ostinel
