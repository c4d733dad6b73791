/*
 * Opens call-out boxes, delays actions until the mouse is released and scales popup content. A
 * launch follows one of two paths: without a parent JUCE launches and owns the box, with one a
 * CallOutBoxOwner holds box and content until the modal state ends.
 */
#include "CallOut.h"

#include "ui/look/logic/OverlayGeometry.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace ostinel
{

namespace detail
{
    // box is built from the member, as contentToOwn is already moved from. This relies on content
    // being declared before box, which also makes it outlive the box on destruction.
    CallOutBoxOwner::CallOutBoxOwner (std::unique_ptr<juce::Component> contentToOwn, juce::Rectangle<int> area,
                                      juce::Component* parent)
        : content (std::move (contentToOwn)), box (*content, area, parent)
    {
    }
}

void launchCallOut (std::shared_ptr<std::unique_ptr<juce::Component>> holder,
                    juce::Rectangle<int> targetArea, juce::Component* parent)
{
    if (holder == nullptr || *holder == nullptr)
        return;

    auto area = targetArea;
    if (parent != nullptr)
        area = parent->getLocalArea (nullptr, targetArea);

    // The anchor is the target's last pixel row: a target at y 10 and 20 high gives a strip at y
    // 29.
    const juce::Rectangle<int> anchor (area.getX(), area.getBottom() - 1, area.getWidth(), 1);
    auto content = std::move (*holder);

    if (parent == nullptr)
    {
        juce::CallOutBox::launchAsynchronously (std::move (content), anchor, nullptr);
        return;
    }

    auto* owner = new detail::CallOutBoxOwner (std::move (content), anchor, parent);
    auto& box = owner->getBox();
    box.setVisible (true);
    // The modal manager takes over owner as its callback and deletes it at the end. The last
    // argument must stay false: the box is a member of owner, so JUCE must not delete it by
    // itself.
    box.enterModalState (true, owner, false);
}

namespace
{
    void runNowOrWhenMouseUp (std::function<void()> action)
    {
        if (! juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        {
            if (action != nullptr)
                action();
            return;
        }

        // Not posted straight back: JUCE's Linux message queue runs every message posted
        // while it drains, so a task that re-posts itself would never let the mouse-up
        // event it waits for through.
        juce::Timer::callAfterDelay (10, [action = std::move (action)]() mutable { runNowOrWhenMouseUp (std::move (action)); });
    }
}

void runWhenMouseUp (std::function<void()> action)
{
    // Posting comes first even when no button is held, so the action never runs inside the
    // caller's own event handler.
    juce::MessageManager::callAsync ([action = std::move (action)]() mutable { runNowOrWhenMouseUp (std::move (action)); });
}

float popupScaleFor (const juce::Component& caller)
{
    // The caller is tested itself first, since findParentComponentOfClass looks only at its
    // parents.
    const juce::Component* editor = dynamic_cast<const juce::AudioProcessorEditor*> (&caller);
    if (editor == nullptr)
        editor = caller.findParentComponentOfClass<juce::AudioProcessorEditor>();
    if (editor == nullptr)
        editor = caller.getTopLevelComponent();

    return scaleForWindowWidth (editor->getWidth());
}

ScaledPopupWrapper::ScaledPopupWrapper (std::unique_ptr<juce::Component> contentToOwn, float scale)
    : content (std::move (contentToOwn))
{
    if (content == nullptr)
        return;

    // The transform leaves the content's own size as it was, so the wrapper must multiply: content
    // of 200 x 100 at scale 1.5 makes a wrapper of 300 x 150.
    content->setTransform (juce::AffineTransform::scale (scale));
    addAndMakeVisible (*content);
    setSize (juce::roundToInt ((float) content->getWidth() * scale), juce::roundToInt ((float) content->getHeight() * scale));
}

} // namespace ostinel
