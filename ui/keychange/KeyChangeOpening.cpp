/*
 * Builds the popup from a request in two stages: the constructor takes the key and the chord
 * before it, then the remaining fields are filled in and the pathways refreshed.
 */
#include "KeyChangeOpening.h"

#include "ui/keychange/KeyChangePopup.h"

namespace ostinel
{

std::unique_ptr<juce::Component> createKeyChangePopup (KeyChangePopupRequest request)
{
    // Modulation mode, for the key after the connector's chord.
    const Chord* chordBefore = request.chordBefore.has_value() ? &*request.chordBefore : nullptr;
    // chordBefore points into request, a by-value parameter, so the pointer is good only until
    // this function returns.
    auto popup = std::make_unique<KeyChangePopup> (request.keyInForce, false, chordBefore, true);

    popup->onKeyChosen = std::move (request.onKeyChosen);
    popup->progression = std::move (request.progression);
    popup->voiceLeading = request.voiceLeading;
    popup->openVoicing = request.openVoicing;
    popup->startSearch = std::move (request.startSearch);
    popup->auditionChord = std::move (request.auditionChord);
    popup->onInsertPathway = std::move (request.onInsertPathway);
    popup->pathwaysEnabled = true;
    // Comes last, once the progression, the voicing flags and startSearch are in place.
    popup->refreshPathways();
    return popup;
}

} // namespace ostinel
