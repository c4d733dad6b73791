#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// Call-out popups: small pickers shown in a bubble that points at the clicked control.
// A caller wraps its content in a ScaledPopupWrapper at popupScaleFor (itself), puts it
// in a shared holder and posts the launch, so that the popup never sees the end of the
// click that opened it:
//
//     auto holder = std::make_shared<std::unique_ptr<ScaledPopupWrapper>> (
//         std::make_unique<ScaledPopupWrapper> (std::move (picker), popupScaleFor (*this)));
//     runWhenMouseUp ([holder, area = getScreenBounds(), editor = juce::Component::SafePointer (editorComponent)]
//                     { if (editor != nullptr) launchCallOut (holder, area, editor); });
//
// The bubble draws with the parent's look-and-feel (OstinelLookAndFeel::drawCallOutBoxBackground),
// so pass the editor as parent; a box on the desktop (parent null) uses JUCE's default
// look. Message thread only.
namespace ostinel
{

// Shows content in a call-out box pointing at the bottom edge of targetArea (screen
// coordinates), below it or above it, whichever fits inside parent (the editor), or on
// the desktop when parent is null. The box owns the content from then on and deletes it
// when it is dismissed (a click outside, Escape, or the content asking it to close).
// Takes the content out of the holder; an empty holder does nothing.
void launchCallOut (std::shared_ptr<std::unique_ptr<juce::Component>> content,
                    juce::Rectangle<int> targetArea, juce::Component* parent);

// The same for a holder of a component type of its own (a ScaledPopupWrapper, say).
template <typename ContentType>
void launchCallOut (std::shared_ptr<std::unique_ptr<ContentType>> content,
                    juce::Rectangle<int> targetArea, juce::Component* parent)
{
    if (content != nullptr)
        launchCallOut (std::make_shared<std::unique_ptr<juce::Component>> (std::move (*content)), targetArea, parent);
}

// Runs action on a later turn of the message loop, the first one at which no mouse
// button is held.
void runWhenMouseUp (std::function<void()> action);

// The scale of a popup opened from caller: the width / 1280 of the nearest
// juce::AudioProcessorEditor among caller and its parents, else of its top-level component.
float popupScaleFor (const juce::Component& caller);

// Shows its content scaled, and sizes itself to the scaled content. It owns the content.
class ScaledPopupWrapper : public juce::Component
{
public:
    ScaledPopupWrapper (std::unique_ptr<juce::Component> content, float scale);

    juce::Component* getContent() const noexcept { return content.get(); }

private:
    std::unique_ptr<juce::Component> content;
};

namespace detail
{
    // Owns a shown call-out box and its content: the modal manager deletes it when the box
    // is dismissed, which deletes the box first and then the content.
    class CallOutBoxOwner : public juce::ModalComponentManager::Callback
    {
    public:
        CallOutBoxOwner (std::unique_ptr<juce::Component> content, juce::Rectangle<int> area, juce::Component* parent);

        void modalStateFinished (int) override {}

        juce::CallOutBox& getBox() noexcept { return box; }

    private:
        std::unique_ptr<juce::Component> content;
        juce::CallOutBox box;
    };
}

} // namespace ostinel
