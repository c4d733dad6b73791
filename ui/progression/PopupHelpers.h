#pragma once

#include "ui/look/Theme.h"

#include <memory>

// The progression view's popups: a menu item with a tick column, an icon and a label,
// and the call-out in which the strip's note-value and insert popups open. The call-out
// keeps pointing at what opened it while its popup changes size (the classes doing this
// are local to PopupHelpers.cpp; the shell's ScaledPopupWrapper does not re-anchor).
// Message thread only.
namespace ostinel
{

// A popup-menu item showing a tick when ticked, the icon and the label; the menu returns
// the item's id when it is chosen. The icon is svgTemplate with every placeholder
// replaced by the theme's secondary text colour; an icon that does not parse is left out.
std::unique_ptr<juce::PopupMenu::CustomComponent> makeIconMenuItem (juce::String label, const juce::String& svgTemplate,
                                                                   const juce::String& placeholder, bool ticked,
                                                                   theme::Mode mode);

void addIconMenuItem (juce::PopupMenu& menu, int itemId, juce::String label, const juce::String& svgTemplate,
                      const juce::String& placeholder, bool ticked, theme::Mode mode);

// Shows content in a call-out box pointing at target, once no mouse button is held: at
// the window's scale (editor width / 1280), over the nearest editor (else the top-level
// window). The box owns the content and deletes it when it closes; target may be gone by
// then, the box points where it was.
void showAnchoredPopup (std::unique_ptr<juce::Component> content, juce::Component& target);

} // namespace ostinel
