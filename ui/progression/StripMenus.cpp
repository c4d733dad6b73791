// The strip's card menu and the key-change popup of its connectors.
#include "Strip.h"

#include "ArrowConnector.h"
#include "PopupHelpers.h"
#include "logic/CardMenuRules.h"

#include "ui/dialogs/ComponentSearches.h"
#include "ui/look/EmbeddedResources.h"
#include "ui/look/PopupMenuEntries.h"

namespace ostinel
{

using Strip = ProgressionComponent::Strip;

namespace
{
    // The anchor's SVG is drawn in this colour; the menu item paints it in the theme's.
    constexpr const char* anchorIconPlaceholder = "#010002";

    void addEntries (juce::PopupMenu& menu, const std::vector<CardMenuEntry>& entries, theme::Mode mode)
    {
        addPopupMenuEntries (menu, entries, &CardMenuEntry::subItems, [mode] (juce::PopupMenu& into, const CardMenuEntry& entry)
        {
            if (entry.kind == CardMenuEntry::Kind::header)
                into.addSectionHeader (entry.text);
            else if (entry.kind == CardMenuEntry::Kind::anchorItem)
                addIconMenuItem (into, entry.id, entry.text, resources::embeddedText ("anchor.svg"), anchorIconPlaceholder,
                                 entry.ticked, mode);
        });
    }

    bool offersAnItem (const std::vector<CardMenuEntry>& entries)
    {
        return std::any_of (entries.begin(), entries.end(),
                            [] (const CardMenuEntry& entry) { return entry.kind != CardMenuEntry::Kind::separator; });
    }
}

//==============================================================================
void Strip::showCardMenu (int index, juce::Component* target)
{
    const PatternBank* bank = getPatternBank != nullptr ? getPatternBank() : nullptr;
    const auto model = buildCardMenu (state->chords, index, bank, state->voiceLeading);
    if (! offersAnItem (model.entries))
        return;

    juce::PopupMenu menu;
    addEntries (menu, model.entries, theme::modeOf (*this));

    // A menu window takes JUCE's default look unless its menu names one, even inside the editor.
    menu.setLookAndFeel (&getLookAndFeel());

    auto options = juce::PopupMenu::Options().withParentComponent (findParentEditor (this));
    options = target != nullptr ? options.withTargetComponent (target) : options.withMousePosition();

    // The menu outlives the rebuilds that follow: its result finds the chord by id.
    menu.showMenuAsync (options, [weakStrip = juce::WeakReference<Strip> (this), chordId = state->chords[(size_t) index].id,
                                  recordingSlot = model.recordingSlot, record = onRecordPatternVariation] (int result)
                        {
                            if (auto* strip = weakStrip.get())
                                strip->applyCardMenuResult (chordId, result, recordingSlot, record);
                        });
}

void Strip::applyCardMenuResult (const juce::Uuid& chordId, int result, int recordingSlot,
                                 const std::function<void (int, int)>& recordVariation)
{
    const int index = indexOfChord (chordId);
    if (index < 0)
        return;

    const auto effect = cardMenuEffect (result, recordingSlot);
    switch (effect.kind)
    {
        case CardMenuEffect::Kind::toggleAnchor:
            state->toggleChordAnchor (index);
            break;
        case CardMenuEffect::Kind::duplicate:
            duplicateChord (index);
            break;
        case CardMenuEffect::Kind::setPatternSlot:
            state->setChordPatternSlot (index, effect.slot);
            break;
        case CardMenuEffect::Kind::recordVariation:
            if (recordVariation != nullptr)
                recordVariation (index, effect.slot);
            break;
        case CardMenuEffect::Kind::none:
            break;
    }
}

//==============================================================================
void Strip::showKeyChangePopup (ArrowConnector& connector)
{
    if (makeKeyChangePopup == nullptr)
        return;

    const auto& chords = state->chords;
    const int index = indexOfChord (connector.chordId);

    KeyChangePopupRequest request;
    request.keyInForce = connector.key;
    if (index >= 0)
        request.chordBefore = chords[(size_t) index];

    // The chords the pathways continue: every chord with a root up to this one.
    const int last = index >= 0 ? index : (int) chords.size() - 1;
    for (int i = 0; i <= last; ++i)
        if (! chords[(size_t) i].isRest())
            request.progression.push_back (chords[(size_t) i]);

    request.voiceLeading = state->voiceLeading;
    request.openVoicing = state->openVoicingEnabled;
    request.auditionChord = onAudition;
    request.startSearch = pathwayPool.makeStarter (request.progression, connector.key);

    // The popup may outlive this strip and any rebuild: its answers find the chord by id
    // and go to the model only while the strip (and so the model) is there.
    const juce::WeakReference<Strip> weakStrip (this);
    request.onKeyChosen = [weakStrip, chordId = connector.chordId] (const KeyInfo& key)
    {
        // A key change after a chord that has gone would change no key and still say so.
        if (auto* strip = weakStrip.get(); strip != nullptr && strip->indexOfChord (chordId) >= 0)
            strip->state->setKeyChange (chordId, key);
    };
    request.onInsertPathway = [weakStrip, chordId = connector.chordId] (std::vector<Chord> pathway, int pivotIndex,
                                                                        const KeyInfo& target)
    {
        if (auto* strip = weakStrip.get())
            strip->state->insertModulation (chordId, pathway, pivotIndex, target);
    };

    if (auto popup = makeKeyChangePopup (std::move (request)))
        showAnchoredPopup (std::move (popup), connector);
}

} // namespace ostinel
