#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>

namespace ostinel
{

// How a flow's asynchronous callbacks (dialog answers, posted steps) reach a flow the
// editor owns: the flow lives exactly as long as its editor, so the editor's safe
// pointer tells whether the flow is still there.
template <typename Flow>
class FlowPointer
{
public:
    FlowPointer (Flow& owner, juce::Component& window) : editor (&window), flow (&owner) {}

    bool operator== (std::nullptr_t) const noexcept { return editor == nullptr; }
    bool operator!= (std::nullptr_t) const noexcept { return editor != nullptr; }
    Flow* operator->() const noexcept { return flow; }
    Flow& operator*() const noexcept { return *flow; }

private:
    juce::Component::SafePointer<juce::Component> editor;
    Flow* flow;
};

} // namespace ostinel
