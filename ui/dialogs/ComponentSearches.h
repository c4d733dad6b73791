#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace ostinel
{

// Walks up from a component's parent (the component itself is not tested) to the
// first editor window, the parent that popup menus and call-out boxes open over; null
// when there is none. Message thread only.
juce::AudioProcessorEditor* findParentEditor (juce::Component* component);

// The same walk to the call-out box that holds a popup's content, so the content can
// dismiss it after a choice; null when there is none.
juce::CallOutBox* findEnclosingCallOutBox (juce::Component* component);

} // namespace ostinel
