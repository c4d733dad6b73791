#include "KeyChangeOpening.h"

namespace ostinel
{

std::unique_ptr<juce::Component> createKeyChangePopup (KeyChangePopupRequest)
{
    // The key-change popup is not part of the build yet; a connector's "Key Change"
    // shows nothing until it is.
    return nullptr;
}

} // namespace ostinel
