#pragma once

#include "ui/progression/logic/PathwayJobTypes.h"

#include "core/theory/Chord.h"
#include "core/theory/KeyInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Where the strip's arrow connectors meet the key-change popup: everything a connector
// hands the popup (in modulation mode) and the one function that builds the popup from
// it. The strip shows what comes back in a call-out box pointing at the connector.
// Message thread only.
namespace ostinel
{

struct KeyChangePopupRequest
{
    KeyInfo keyInForce;                   // at the connector: the key being left
    std::optional<Chord> chordBefore;     // the connector's chord; none once it was removed
    std::vector<Chord> progression;       // the chords with a root, up to that chord
    bool voiceLeading = false;
    bool openVoicing = false;

    std::function<void (const Chord&)> auditionChord;   // the pathway preview
    std::function<void (const KeyInfo&)> onKeyChosen;   // sets the key change after the chord
    std::function<void (std::vector<Chord> pathway, int pivotIndex, const KeyInfo& target)> onInsertPathway;
    PathwaySearchStarter startSearch;                   // background searches from keyInForce
};

// The KeyChangePopup (ui/keychange) for a request, in modulation mode, with its searches
// enabled and the first one started.
std::unique_ptr<juce::Component> createKeyChangePopup (KeyChangePopupRequest request);

} // namespace ostinel
