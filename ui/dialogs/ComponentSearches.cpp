/*
 * Both searches use one template that climbs the parent chain and returns the nearest ancestor for
 * which a dynamic_cast succeeds, so subclasses match too; a null component gives null.
 */
#include "ui/dialogs/ComponentSearches.h"

namespace ostinel
{

namespace
{
    template <typename Wanted>
    Wanted* findEnclosing (juce::Component* component)
    {
        for (auto* c = component != nullptr ? component->getParentComponent() : nullptr; c != nullptr; c = c->getParentComponent())
            if (auto* found = dynamic_cast<Wanted*> (c))
                return found;

        return nullptr;
    }
}

juce::AudioProcessorEditor* findParentEditor (juce::Component* component)
{
    return findEnclosing<juce::AudioProcessorEditor> (component);
}

juce::CallOutBox* findEnclosingCallOutBox (juce::Component* component)
{
    return findEnclosing<juce::CallOutBox> (component);
}

} // namespace ostinel
