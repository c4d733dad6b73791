/*
 * Keeps the row of chord cards in step with the model. rebuild() discards all children and makes
 * an indicator, a card and a connector per chord, plus pattern badges when the bank calls for
 * them; resized() then places them from the result of layoutStrip and sizes the strip itself. The
 * lists run parallel, entry i standing for chord i as of the last rebuild. Edits go back through
 * the children's callbacks, and since the model may have changed meanwhile, popups, ties and shape
 * picks find their chord again by id, doing nothing when it has gone.
 */
#include "Strip.h"

#include "ArrowConnector.h"
#include "Card.h"
#include "InsertChoicePopup.h"
#include "NoteValueIndicator.h"
#include "NoteValuePopup.h"
#include "PatternBadge.h"
#include "PopupHelpers.h"
#include "ProgressionPalette.h"
#include "logic/StripCellRules.h"

#include "core/theory/RomanNumerals.h"
#include "core/theory/ScaleCatalogue.h"
#include "core/theory/TheorySymbols.h"

namespace ostinel
{

using Strip = ProgressionComponent::Strip;

namespace
{
    juce::Rectangle<int> rectangleOf (const IntBox& box) { return { box.x, box.y, box.width, box.height }; }

    juce::Path dashed (const juce::Path& path, float dash, float gap, float thickness)
    {
        const float lengths[] = { dash, gap };
        juce::Path stroked;
        // The result is the outline of the dashes, not a line, so callers fill it rather than
        // stroke it.
        juce::PathStrokeType (thickness).createDashedStroke (stroked, path, lengths, 2);
        return stroked;
    }

    ChordAnalysis analysisIn (const Chord& chord, const KeyInfo& key)
    {
        // The octatonic scales name no functions.
        if (! MusicTheory::getScaleInfo (key.mode).showsNumerals)
            return {};
        return MusicTheory::analyzeChordFunction (chord, key);
    }
}

// The handlers set here are looked up when an event arrives, not when a card is built, so
// replacing one takes effect without a rebuild.
Strip::Strip (AppState& appState, std::function<void (const Chord&)> audition, std::function<void (const Chord&)> select)
    : state (&appState), onAudition (std::move (audition)), onSelect (std::move (select))
{
    // A card knows its index as of the last rebuild: the menu goes to its chord's index now.
    onCardMenu = [this] (int index, juce::Component* target) { showCardMenu (modelIndexOfCard (index), target); };
    onCardMoved = [this] (int index, juce::Point<int> centre, bool dropped) { moveCard (index, centre, dropped); };
    onCardDragMove = [this] (juce::Point<int> screenPosition) { autoScrollAt (screenPosition); };
    onKeyChange = [this] (ArrowConnector& connector) { showKeyChangePopup (connector); };
}

Strip::~Strip()
{
    // The searches first: a result delivered later would find its popup's opener gone.
    pathwayPool.cancelAllAndWait();
    autoScrollTimer.reset();

    // Then the children: their callbacks hold this strip.
    badges.clear();
    indicators.clear();
    connectors.clear();
    cards.clear();
}

std::vector<int> Strip::resolveBadgeSlots (const std::vector<Chord>& chords, const PatternBank& bank)
{
    // The qualification is needed: the member hides the free function of the same name, and
    // without it this would call itself for ever.
    return ostinel::resolveBadgeSlots (chords, bank);
}

int Strip::indexOfChord (const juce::Uuid& chordId) const
{
    const auto& chords = state->chords;
    for (size_t i = 0; i < chords.size(); ++i)
        if (chords[i].id == chordId)
            return (int) i;
    return -1;
}

// Goes through the id of the chord the card was built with. If a chord has since been inserted in
// front, card 3 gives 4; a bad card index or a removed chord gives -1.
int Strip::modelIndexOfCard (int cardIndex) const
{
    return cardIndex >= 0 && cardIndex < cards.size() ? indexOfChord (cards[cardIndex]->getChord().id) : -1;
}

// The same search for ids held as text, the form that connectors and key changes use.
int Strip::indexOfChord (const juce::String& chordIdText) const
{
    const auto& chords = state->chords;
    for (size_t i = 0; i < chords.size(); ++i)
        if (chords[i].id.toString() == chordIdText)
            return (int) i;
    return -1;
}

//==============================================================================
bool Strip::showsCardOptions() const noexcept
{
    // Compares with the options recorded by the last rebuild. False means the cards were made for
    // other options and only a rebuild will show the present ones.
    const auto& options = state->getOptions();
    return options.cardDisplay == builtDisplay && options.showSlashInversions == builtWithSlashInversions;
}

void Strip::rebuild()
{
    // Every child is one of the four lists below; taken off the strip first, they are
    // deleted without each searching the strip's children for itself.
    removeAllChildren();
    badges.clear();
    indicators.clear();
    connectors.clear();
    cards.clear();

    builtDisplay = state->getOptions().cardDisplay;
    builtWithSlashInversions = state->getOptions().showSlashInversions;

    // The key in force at every chord, in one pass: asked chord by chord, each answer
    // estimated the key and walked the chords before it again.
    const auto keys = state->keysInForceAtChords();

    // The cards must come first, because the guitar shapes and the badges' hover callbacks are put
    // onto them.
    buildCardsAndIndicators (keys);
    fitGuitarShapes();
    buildPatternBadges();
    buildConnectors (keys);

    // Reported once every child exists: the owner may lay itself out, and so the strip, in answer.
    if (onGuitarPicksChanged != nullptr)
        onGuitarPicksChanged (guitarPickCount);

    // Called directly because the new children need their bounds even when the strip's own size
    // stays the same, in which case setSize would not lead to a layout.
    resized();
    repaint();
}

// keys must hold one entry per chord; it is indexed without a check. The callbacks hold a
// SafePointer to the strip and, for the note value popup, the chord's id instead of its index,
// which later edits may shift.
void Strip::buildCardsAndIndicators (const std::vector<KeyInfo>& keys)
{
    const auto& chords = state->chords;
    const juce::Component::SafePointer<Strip> safeThis (this);

    for (int i = 0; i < (int) chords.size(); ++i)
    {
        const auto& chord = chords[(size_t) i];
        const auto chordId = chord.id;

        auto* indicator = indicators.add (new NoteValueIndicator());
        indicator->setValue (chord.duration);
        indicator->setMelodyText (chord.melodyNote);
        indicator->setMelodyMuted (state->melodyMuted);
        // With voice leading on, the first chord counts as an anchor whatever its own flag says.
        // Rests never show the mark.
        indicator->setShowAnchor (! chord.isRest() && state->voiceLeading && (i == 0 || chord.vlAnchor));
        indicator->setShowPrecision (! chord.isRest() && hasCapturedVoicingOnly (chord));
        indicator->onClick = [safeThis, chordId] (float, juce::Component* source) {
            if (safeThis != nullptr && source != nullptr)
                safeThis->showNoteValuePopup (chordId, *source);
        };
        addAndMakeVisible (indicator);

        const auto& key = keys[(size_t) i];
        auto* card = cards.add (new Card (*state, i, chord, analysisIn (chord, key), key, onAudition,
                                          [safeThis] (int cardIndex, juce::Point<int> centre, bool dropped) {
                                              if (safeThis != nullptr)
                                                  safeThis->cardMoved (cardIndex, centre, dropped);
                                          },
                                          onSelect));
        // The playing and insert marks are taken from the model again here, since a rebuild
        // deletes the cards that carried them.
        if (state->playingChordIndex == i)
            card->setPlaying (true);
        if (state->insertPosition == i)
            card->markInsertPosition();

        card->onContextMenu = [safeThis] (int cardIndex) {
            if (safeThis != nullptr && safeThis->onCardMenu != nullptr)
                safeThis->onCardMenu (cardIndex, nullptr);
        };
        card->onDragMove = [safeThis] (juce::Point<int> screenPosition) {
            if (safeThis != nullptr && safeThis->onCardDragMove != nullptr)
                safeThis->onCardDragMove (screenPosition);
        };
        // Handed over at build time, so the strip has to be rebuilt for the cards to get another
        // provider.
        card->voicingLayersProvider = voicingLayersProvider;
        card->setNotationView (state->getOptions().cardDisplay == CardDisplay::staff);
        addAndMakeVisible (card);
    }
}

// Fits the shapes for all chords in one go, after the cards exist. In the other displays each card
// is told to show no shape and loses its pick callback, and the candidate lists stay empty.
void Strip::fitGuitarShapes()
{
    guitarPickCount = 0;
    guitarCandidates.clear();

    if (state->getOptions().cardDisplay != CardDisplay::guitar)
    {
        for (auto* card : cards)
        {
            card->setGuitarShape (false, std::nullopt, 0, 0, -1, false);
            card->onPickShape = nullptr;
        }
        return;
    }

    // The cache is a member, so it carries over from one rebuild to the next.
    auto fit = fitStripGuitarShapes (state->chords, guitarCandidateCache);
    guitarPickCount = fit.pickCount;
    // Moved out of the result: from here on the candidates are read from the member, while the
    // other lists are still read from fit.
    guitarCandidates = std::move (fit.candidates);

    const juce::Component::SafePointer<Strip> safeThis (this);
    for (int i = 0; i < cards.size(); ++i)
    {
        auto* card = cards[i];
        const auto& list = guitarCandidates[(size_t) i];
        const int chosen = fit.chosen[(size_t) i];
        // A negative choice means that no candidate was chosen, and the card gets no shape. The
        // last argument is separate from that: it says whether this chord has a pick.
        card->setGuitarShape (true, chosen >= 0 ? std::optional<GuitarShape> (list[(size_t) chosen]) : std::nullopt,
                              fit.rootPitchClasses[(size_t) i], (int) list.size(), chosen, fit.picks[(size_t) i] >= 0);
        // Both the id and the index are kept: i selects the candidate list of this build, and the
        // id finds the chord in the model at the time of the pick.
        card->onPickShape = [safeThis, chordId = card->getChord().id, i] (int candidate) {
            if (safeThis != nullptr)
                safeThis->pickGuitarShape (chordId, i, candidate);
        };
    }
}

void Strip::buildPatternBadges()
{
    const PatternBank* bank = getPatternBank != nullptr ? getPatternBank() : nullptr;
    // The first slot alone decides. A bank with patterns only in later slots shows no badges, and
    // then both badges and badgeSlots stay empty.
    showPatternBadges = bank != nullptr && ! bank->slots[0].isEmpty();
    badgeSlots.clear();
    if (! showPatternBadges)
        return;

    const auto& chords = state->chords;
    badgeSlots = resolveBadgeSlots (chords, *bank);
    const juce::Component::SafePointer<Strip> safeThis (this);

    for (int i = 0; i < (int) chords.size(); ++i)
    {
        if (chords[(size_t) i].isRest())
        {
            // The null entry keeps badges[i] lined up with chord i; resized() tests for it.
            badges.add (nullptr);
            continue;
        }

        auto* badge = badges.add (new PatternBadge (badgeSlots[(size_t) i], badgeStartsRun (badgeSlots, (size_t) i)));
        // Passes the badge as the menu's target, where a card's own context menu passes null. The
        // index is the card's, which the handler set in the constructor turns into the chord's
        // present one.
        badge->onClick = [safeThis, i] (juce::Component* source) {
            if (safeThis != nullptr && safeThis->onCardMenu != nullptr)
                safeThis->onCardMenu (i, source);
        };
        // A rebuild deletes the badges before the cards, so the card must not hold a plain pointer
        // to its badge.
        cards[i]->onHoverChanged = [safeBadge = juce::Component::SafePointer<PatternBadge> (badge)] (bool hovered) {
            if (safeBadge != nullptr)
                safeBadge->setCardHovered (hovered);
        };
        addAndMakeVisible (badge);
    }
}

// Every chord gets a connector after it, the last one included, so something can be inserted at
// the end. Only the last has no tie, having no chord to tie to.
void Strip::buildConnectors (const std::vector<KeyInfo>& keys)
{
    const auto& chords = state->chords;
    const int count = (int) chords.size();
    const juce::Component::SafePointer<Strip> safeThis (this);

    for (int k = 0; k < count; ++k)
    {
        const auto& chord = chords[(size_t) k];
        const auto chordId = chord.id.toString();
        auto* connector = connectors.add (new ArrowConnector (chordId, keys[(size_t) k]));
        if (const auto* change = state->findKeyChange (chordId))
            connector->setKeyChange (change->key);

        connector->onKeyChange = [safeThis] (ArrowConnector* source) {
            if (safeThis != nullptr && source != nullptr && safeThis->onKeyChange != nullptr)
                safeThis->onKeyChange (*source);
        };
        connector->onInsert = [safeThis] (ArrowConnector* source) {
            if (safeThis != nullptr && source != nullptr)
                safeThis->showInsertPopup (*source);
        };
        connector->onRemoveKeyChange = [safeThis, chordId] {
            if (safeThis != nullptr)
                safeThis->state->removeKeyChange (chordId);
        };

        if (k + 1 < count)
        {
            const auto& next = chords[(size_t) k + 1];
            // A tie is offered only between two equal chords that are not rests: in C, C, G it
            // appears between the first two. Whether it is on is asked of the later chord.
            connector->setTie (! chord.isRest() && ! next.isRest() && chord.isSameChordAs (next), next.isTiedToPrevious (chord));
            connector->onTieToggle = [safeThis, chordId] (bool tied) {
                if (safeThis != nullptr)
                    safeThis->toggleTie (chordId, tied);
            };
        }
        addAndMakeVisible (connector);
    }
}

//==============================================================================
void Strip::duplicateChord (int index)
{
    // Also turns away the -1 of a failed lookup. Rests are not duplicated.
    const auto& chords = state->chords;
    if (index < 0 || index >= (int) chords.size() || chords[(size_t) index].isRest())
        return;

    // A copy by value, not a reference, because the insertion changes the very list it comes from.
    auto copy = chords[(size_t) index];
    // Ids must stay unique: indexOfChord returns the first match, so edits meant for the copy
    // would otherwise reach the original.
    copy.id = newRandomId();
    copy.melodyNote.clear();
    state->insertChord (index + 1, copy);
}

void Strip::showNoteValuePopup (const juce::Uuid& chordId, juce::Component& indicator)
{
    const int i = indexOfChord (chordId);
    if (i < 0)
        return;

    auto popup = std::make_unique<NoteValuePopup> (state->chords[(size_t) i].duration);
    popup->onPick = [safeThis = juce::WeakReference<Strip> (this), chordId] (float beats) {
        // The popup outlives the rebuilds that follow its opening: the chord is found again.
        if (safeThis == nullptr)
            return;
        if (const int index = safeThis->indexOfChord (chordId); index >= 0)
            safeThis->state->setChordDuration (index, beats);
    };
    showAnchoredPopup (std::move (popup), indicator);
}

void Strip::showInsertPopup (ArrowConnector& connector)
{
    const int i = indexOfChord (connector.chordId);
    // When the chord is a rest or no longer exists the popup still opens, with duplicating
    // disabled and no chord name in the label.
    const bool canDuplicate = i >= 0 && ! state->chords[(size_t) i].isRest();
    const auto label = canDuplicate ? "Duplicate " + TheorySymbols::chordNameWithSigns (state->chords[(size_t) i].display)
                                    : juce::String ("Duplicate");

    const auto font = theme::sansFont (*this, 14.0f);
    // Both texts are measured, as the chord's name makes the second one vary in length.
    const int width = insertChoicePopupWidth (theme::textAdvanceWidth (font, "Insert Rest"), theme::textAdvanceWidth (font, label));
    auto popup = std::make_unique<InsertChoicePopup> (label, canDuplicate, width);
    popup->onChoice = [safeThis = juce::WeakReference<Strip> (this), chordId = connector.chordId] (int choice) {
        if (safeThis == nullptr)
            return;
        auto& model = *safeThis->state;
        const int index = safeThis->indexOfChord (chordId);
        if (index < 0)
            return;   // the chord went while the popup was open: nothing of the new progression is touched

        // Choice 1 duplicates; any other value inserts a rest.
        if (choice == 1)
        {
            safeThis->duplicateChord (index);
            return;
        }

        // The rest is a default Chord given the length of the chord it follows: after one of 2
        // beats it lasts 2 beats.
        Chord rest;
        rest.duration = model.chords[(size_t) index].duration;
        model.insertChord (index + 1, rest);
        // Set after the insertion, since only then does index + 1 stand for the rest. The next
        // suggestion then goes to the rest's place.
        model.setInsertPosition (index + 1);
    };
    showAnchoredPopup (std::move (popup), connector);
}

void Strip::pickGuitarShape (const juce::Uuid& chordId, int cardIndex, int candidateIndex)
{
    // The lists are empty outside the guitar display, so a late pick ends here.
    if (cardIndex < 0 || cardIndex >= (int) guitarCandidates.size())
        return;
    const auto& list = guitarCandidates[(size_t) cardIndex];
    if (candidateIndex < 0 || candidateIndex >= (int) list.size())
        return;

    const int index = indexOfChord (chordId);
    if (index < 0)
        return;
    state->setChordGuitarShape (index, guitarShapeText (list[(size_t) candidateIndex]));
}

void Strip::toggleTie (const juce::String& chordIdText, bool tied)
{
    const int k = indexOfChord (chordIdText);
    // The tie is stored on the later of the two chords, hence k + 1. The last chord has none after
    // it and is left out.
    if (k >= 0 && k + 1 < (int) state->chords.size())
        state->setChordTied (k + 1, tied);
}

// Without a handler, a drop lays the strip out again, which puts the card back in its place.
void Strip::cardMoved (int cardIndex, juce::Point<int> centre, bool dropped)
{
    if (onCardMoved != nullptr)
        onCardMoved (cardIndex, centre, dropped);
    else if (dropped)
        resized();
}

void Strip::showDropMarker (DropMarker marker, juce::Rectangle<int> bar)
{
    // Repaints only on a real change. The rectangle matters only for the bar marker, so it is not
    // compared for the others.
    if (marker == dropMarker && (marker != DropMarker::bar || bar == insertionBar))
        return;

    dropMarker = marker;
    if (marker == DropMarker::bar)
        insertionBar = bar;
    else if (marker == DropMarker::hidden)
        insertionBar = {};
    repaint();
}

juce::Rectangle<int> Strip::getPlaceholderBounds() const noexcept
{
    return placeholder;
}

//==============================================================================
juce::Rectangle<int> Strip::offeredSize() const
{
    const auto* parent = getParentComponent();
    const int fallbackWidth = parent != nullptr ? parent->getWidth() : getWidth();
    const int fallbackHeight = parent != nullptr ? parent->getHeight() : getHeight();
    // A set size of at least 1 wins, for width and height separately. Otherwise the parent's size
    // counts, or the strip's own when it has no parent.
    return { availableWidth >= 1 ? availableWidth : fallbackWidth, availableHeight >= 1 ? availableHeight : fallbackHeight };
}

void Strip::updateScrollBars (bool wraps)
{
    if (scrollBarsWrap == wraps)
        return;

    // The new state is remembered only once a viewport has been found, so a strip that is not yet
    // inside one tries again at its next layout.
    if (auto* viewport = findParentComponentOfClass<juce::Viewport>())
    {
        // One row scrolls sideways, wrapped rows scroll down.
        viewport->setScrollBarsShown (wraps, ! wraps, wraps, ! wraps);
        scrollBarsWrap = wraps;
    }
}

void Strip::resized()
{
    // The setSize at the end and a change of scroll bars can both lead back here. The flag cuts
    // that short and is restored on every way out.
    if (layingOut)
        return;
    const juce::ScopedValueSetter<bool> guard (layingOut, true);

    const auto offered = offeredSize();
    const auto& chords = state->chords;

    StripLayoutInput input;
    input.card = stripCardSize (state->getOptions().cardDisplay);
    input.hasMeter = state->meterNum >= 1 && state->meterDen >= 1;
    input.showPatternBadges = showPatternBadges;
    input.availableWidth = offered.getWidth();
    input.availableHeight = offered.getHeight();
    for (auto* connector : connectors)
        input.keyChangeAfter.push_back (connector->hasKeyChange());
    // A rest's null badge counts as no badge, as does a card beyond the end of the list.
    for (int i = 0; i < cards.size(); ++i)
        input.hasBadge.push_back (showPatternBadges && i < badges.size() && badges[i] != nullptr);
    // Makes the list exactly as long as the cards, filling up with "no key change".
    input.keyChangeAfter.resize ((size_t) cards.size(), false);

    const auto layout = layoutStrip (input);
    placeholder = rectangleOf (layout.placeholder);
    visibleRowCount = layout.visibleRowCount;
    rowHeight = layout.rowHeight;
    wrapsRows = layout.wrapsRows;

    if (! cards.isEmpty())
    {
        updateScrollBars (layout.rowsFit > 1);
        for (int k = 0; k < cards.size(); ++k)
        {
            indicators[k]->setBounds (rectangleOf (layout.indicators[(size_t) k]));
            cards[k]->setBounds (rectangleOf (layout.cards[(size_t) k]));
            if (k < badges.size() && badges[k] != nullptr)
                badges[k]->setBounds (rectangleOf (layout.badges[(size_t) k]));
            connectors[k]->setBounds (rectangleOf (layout.connectors[(size_t) k]));
            connectors[k]->setVisible (layout.connectorShown[(size_t) k]);
        }
    }

    // Between a model change and the rebuild the chords can outnumber the cards, and the layout
    // has positions for the cards only. The bar band is left empty until they agree, and the
    // pattern runs follow the same rule.
    barSegments = cards.size() == (int) chords.size() ? layoutBarBand (chords, state->meterNum, state->meterDen, layout)
                                                      : std::vector<BarSegment>();
    patternRuns.clear();
    if (showPatternBadges && badgeSlots.size() == (size_t) cards.size())
        patternRuns = layoutPatternRuns (badgeSlots, layout, input.card.height);

    // Comes last, when the children's bounds and the painted lists already belong to the new
    // layout.
    setSize (layout.width, layout.height);
}

//==============================================================================
void Strip::paint (juce::Graphics& g)
{
    // The drop marker is painted last so that its thicker outline covers the placeholder's. The
    // child components are drawn over all four.
    paintBarSegments (g);
    paintPatternRuns (g);
    paintPlaceholder (g);
    paintDropMarker (g);
}

void Strip::paintBarSegments (juce::Graphics& g)
{
    const auto mode = theme::modeOf (*this);
    for (const auto& segment : barSegments)
    {
        const auto colour = segment.over ? progressionColour (ProgressionColour::barOver, mode) : theme::borderStrong (mode);
        const float lineY = (float) segment.y + 14.0f;
        g.setColour (colour);
        if (segment.mismatch)
        {
            juce::Path line;
            // The half pixel centres the one-pixel stroke, so the dashes cover the same row as the
            // solid line of the other branch.
            line.startNewSubPath ((float) segment.x, lineY + 0.5f);
            line.lineTo ((float) (segment.x + segment.width), lineY + 0.5f);
            g.fillPath (dashed (line, 4.0f, 3.0f, 1.0f));
        }
        else
        {
            g.fillRect ((float) segment.x, lineY, (float) segment.width, 1.0f);
        }

        // A bar can be made of several segments; only the one that starts it gets the tick and the
        // number.
        if (! segment.startsBar)
            continue;

        g.fillRect ((float) segment.x, lineY, 1.5f, 6.0f);
        g.setColour (segment.over ? theme::accentOrange (mode) : theme::textMuted (mode));
        g.setFont (theme::monoFont (mode, 10.0f));
        // The text may run 14 pixels past its segment, which leaves room for a number over a
        // narrow one.
        g.drawText (juce::String (segment.barNumber) + segment.label, segment.x, segment.y, segment.width + 14, 12,
                    juce::Justification::centredLeft, true);
    }
}

void Strip::paintPatternRuns (juce::Graphics& g)
{
    const auto mode = theme::modeOf (*this);
    for (const auto& run : patternRuns)
    {
        const auto colour = run.slot >= 0 && run.slot <= 3 ? patternSlotAccent (run.slot, mode) : theme::textMuted (mode);
        // The line has 55 percent of the accent's alpha, so 255 becomes 140; the end mark below
        // keeps the full colour.
        g.setColour (colour.withAlpha ((juce::uint8) std::min (255, juce::roundToInt (colour.getAlpha() * 0.55f))));
        // Stops where the end mark begins, so the two do not overlap: a run from 10 to 100 has its
        // line up to 98.5 and the mark from there to 100.
        g.fillRect (run.x, run.y - 0.75f, run.right - 1.5f - run.x, 1.5f);
        g.setColour (colour);
        g.fillRect (run.right - 1.5f, run.y - 3.5f, 1.5f, 7.0f);
    }
}

void Strip::paintPlaceholder (juce::Graphics& g)
{
    const auto mode = theme::modeOf (*this);
    const auto area = placeholder.toFloat();
    juce::Path outline;
    outline.addRoundedRectangle (area, 12.0f);
    g.setColour (theme::borderStrong (mode));
    g.fillPath (dashed (outline, 5.0f, 3.0f, 1.0f));

    g.setColour (theme::textMuted (mode));
    g.setFont (theme::displayFont (mode, 13.0f));
    g.drawFittedText ("tap a suggestion\nto add next", placeholder, juce::Justification::centred, 2);
}

void Strip::paintDropMarker (juce::Graphics& g)
{
    const auto colour = progressionColour (ProgressionColour::dropMarker, *this);
    // The end marker redraws the placeholder's outline, 2 pixels thick instead of 1. A hidden
    // marker matches neither branch and paints nothing.
    if (dropMarker == DropMarker::end)
    {
        juce::Path outline;
        outline.addRoundedRectangle (placeholder.toFloat(), 12.0f);
        g.setColour (colour);
        g.fillPath (dashed (outline, 5.0f, 3.0f, 2.0f));
    }
    else if (dropMarker == DropMarker::bar && ! insertionBar.isEmpty())
    {
        g.setColour (colour);
        g.fillRect (insertionBar);
    }
}

} // namespace ostinel
