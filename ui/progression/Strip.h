#pragma once

#include "ui/keychange/KeyChangeOpening.h"
#include "ProgressionComponent.h"
#include "logic/PathwaySearchPool.h"
#include "logic/StripGuitarFit.h"
#include "logic/StripLayout.h"

#include "core/model/AppState.h"
#include "core/voicing/ChordVoicing.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

// The scrolled content of the progression view: one card per chord with its note-value
// row above and its pattern badge below, a connector after each card, the bar band, the
// lines joining chords that play one pattern, the dashed placeholder for the next chord
// and the drop marker of a drag. It is rebuilt from the model after every change: no
// child survives a rebuild, so every action wired to a child finds its chord again by
// id when it runs, and does nothing when that chord has gone. It never edits the model
// while building. It takes suggestions dropped from the suggestions panel, moves cards
// dragged along it, opens the card menus and the key-change popup, and runs that
// popup's pathway searches on its own thread (logic/PathwaySearchPool.h), which it ends
// before anything else when it goes. Message thread only.
//
// The owner (the progression view, or a test) constructs it with the model and the two
// chord callbacks, sets availableWidth and availableHeight and then its bounds; the strip
// then takes the size its rows need, which the owner's viewport scrolls.
namespace ostinel
{

class ProgressionComponent::Strip : public juce::Component,
                                    public juce::DragAndDropTarget
{
public:
    class NoteValueIndicator;
    class NoteValuePopup;
    class InsertChoicePopup;
    class PatternBadge;
    class ArrowConnector;

    using BarSegment = StripBarSegment;
    using PatternRun = StripPatternRun;

    Strip (AppState& state, std::function<void (const Chord&)> onAudition, std::function<void (const Chord&)> onSelect);
    ~Strip() override;

    //==============================================================================
    // Set by the owner.
    std::function<const PatternBank*()> getPatternBank;                // null or unset: no patterns
    std::function<void (int chordIndex, int slot)> onRecordPatternVariation;
    std::function<VoicingLayers (const Chord&)> voicingLayersProvider; // the notes the notation view shows
    std::function<void (int pickCount)> onGuitarPicksChanged;          // after every rebuild's guitar step

    // The room the owner offers; below 1, the parent's size (or the strip's own) is used.
    int availableWidth = 0;
    int availableHeight = 0;

    //==============================================================================
    // What the strip's gestures do. The strip installs its own actions here (the member
    // functions below); an owner or a test may put others in their place. Unset, the
    // gesture does nothing (a released card goes back to its place).
    //
    // The card menu: a card's right click (target null: open at the mouse) and a click
    // on its pattern badge (target the badge). Default: showCardMenu.
    std::function<void (int chordIndex, juce::Component* target)> onCardMenu;
    // Reordering: every drag step of a card with its centre in strip coordinates, and once
    // when it is released (dropped). Default: moveCard.
    std::function<void (int cardIndex, juce::Point<int> centre, bool dropped)> onCardMoved;
    // Every drag step of a card, in screen coordinates. Default: autoScrollAt.
    std::function<void (juce::Point<int> screenPosition)> onCardDragMove;
    // "Key Change" chosen on a connector. Default: showKeyChangePopup.
    std::function<void (ArrowConnector& connector)> onKeyChange;

    // Builds the key-change popup of a connector; createKeyChangePopup unless a test
    // puts another in its place. A null result shows nothing.
    std::function<std::unique_ptr<juce::Component> (KeyChangePopupRequest)> makeKeyChangePopup = createKeyChangePopup;

    //==============================================================================
    // The card menu of the chord at index: "Duplicate", the pattern slots while a
    // pattern is recorded, and the voice-leading restart while voice leading is on. Its
    // result acts on that chord, found again by id, while the strip exists.
    void showCardMenu (int index, juce::Component* target);

    // What a result of the card menu opened for chordId does (logic/CardMenuRules.h):
    // nothing once that chord has gone.
    void applyCardMenuResult (const juce::Uuid& chordId, int result, int recordingSlot,
                              const std::function<void (int chordIndex, int slot)>& recordVariation);

    // Moves a dragged card's chord beside the card nearest to its centre when it is
    // dropped; while dragging, shows where it would go.
    void moveCard (int cardIndex, juce::Point<int> centre, bool dropped);

    // The insertion index under a point in strip coordinates, and the drop marker there.
    int insertionIndexAt (juce::Point<int> position) const;
    void updateDropIndicator (juce::Point<int> position);

    // Scrolls the enclosing viewport when the screen point nears its edge (28 pixels, at
    // most 14 per step); false without a viewport or when nothing moved.
    bool autoScrollAt (juce::Point<int> screenPosition);
    // Keeps scrolling every 40 ms while a suggestion is dragged and the mouse is held.
    void startAutoScroll();

    // The key-change popup of a connector, pointing at it, for the key after its chord.
    void showKeyChangePopup (ArrowConnector& connector);

    // The thread the popups' pathway searches run on.
    PathwaySearchPool& getPathwayPool() noexcept { return pathwayPool; }

    //==============================================================================
    // A suggestion dragged from the suggestions panel (its payload is marked
    // "ostinelSuggestion") is inserted where it is dropped.
    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    //==============================================================================
    // Recreates every child from the model and lays them out.
    void rebuild();
    // Whether the cards were built with the options the model has now (the display, slash
    // inversions): else they want a rebuild.
    bool showsCardOptions() const noexcept;

    // Copies a chord (not a rest) with a new id and no melody note to just after it.
    void duplicateChord (int index);

    // The pattern slot each chord's badge shows (logic/StripLayout.h).
    static std::vector<int> resolveBadgeSlots (const std::vector<Chord>& chords, const PatternBank& bank);

    // Where a dragged chord would land: between cards (a 2-pixel bar) or at the end (the
    // placeholder outlined). Repaints only when it changes.
    enum class DropMarker
    {
        hidden,
        bar,
        end
    };

    void showDropMarker (DropMarker marker, juce::Rectangle<int> bar = {});
    DropMarker getDropMarker() const noexcept { return dropMarker; }
    juce::Rectangle<int> getInsertionBar() const noexcept { return insertionBar; }

    //==============================================================================
    // What the last rebuild and layout made.
    const juce::OwnedArray<Card>& getCards() const noexcept { return cards; }
    const juce::OwnedArray<NoteValueIndicator>& getIndicators() const noexcept { return indicators; }
    const juce::OwnedArray<PatternBadge>& getBadges() const noexcept { return badges; }   // null entries for rests
    const juce::OwnedArray<ArrowConnector>& getConnectors() const noexcept { return connectors; }
    bool showsPatternBadges() const noexcept { return showPatternBadges; }
    const std::vector<int>& getBadgeSlots() const noexcept { return badgeSlots; }
    const std::vector<BarSegment>& getBarSegments() const noexcept { return barSegments; }
    const std::vector<PatternRun>& getPatternRuns() const noexcept { return patternRuns; }
    juce::Rectangle<int> getPlaceholderBounds() const noexcept;
    int getVisibleRowCount() const noexcept { return visibleRowCount; }
    int getRowHeight() const noexcept { return rowHeight; }
    bool getWrapsRows() const noexcept { return wrapsRows; }
    int getGuitarPickCount() const noexcept { return guitarPickCount; }
    const std::vector<std::vector<GuitarShape>>& getGuitarCandidates() const noexcept { return guitarCandidates; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    // Rebuild steps.
    // keys: the key in force at each chord (AppState::keysInForceAtChords).
    void buildCardsAndIndicators (const std::vector<KeyInfo>& keys);
    void fitGuitarShapes();
    void buildPatternBadges();
    void buildConnectors (const std::vector<KeyInfo>& keys);

    // Actions of the children; each finds its chord by id.
    int indexOfChord (const juce::Uuid& chordId) const;
    int indexOfChord (const juce::String& chordIdText) const;
    int modelIndexOfCard (int cardIndex) const;   // -1 when its chord has gone
    void showNoteValuePopup (const juce::Uuid& chordId, juce::Component& indicator);
    void showInsertPopup (ArrowConnector& connector);
    void pickGuitarShape (const juce::Uuid& chordId, int cardIndex, int candidateIndex);
    void toggleTie (const juce::String& chordIdText, bool tied);
    void cardMoved (int cardIndex, juce::Point<int> centre, bool dropped);

    std::vector<IntBox> cardBoxes() const;
    void stopAutoScroll();

    juce::Rectangle<int> offeredSize() const;
    void updateScrollBars (bool wraps);
    void paintBarSegments (juce::Graphics&);
    void paintPatternRuns (juce::Graphics&);
    void paintPlaceholder (juce::Graphics&);
    void paintDropMarker (juce::Graphics&);

    int guitarPickCount = 0;
    CardDisplay builtDisplay = CardDisplay::symbols;
    bool builtWithSlashInversions = false;
    std::vector<std::vector<GuitarShape>> guitarCandidates;
    GuitarCandidateCache guitarCandidateCache;

    AppState* state;
    std::function<void (const Chord&)> onAudition;
    std::function<void (const Chord&)> onSelect;

    juce::OwnedArray<Card> cards;
    juce::OwnedArray<ArrowConnector> connectors;
    juce::OwnedArray<NoteValueIndicator> indicators;
    juce::OwnedArray<PatternBadge> badges;

    bool showPatternBadges = false;
    std::vector<int> badgeSlots;
    std::vector<PatternRun> patternRuns;
    std::vector<BarSegment> barSegments;
    juce::Rectangle<int> placeholder;
    int visibleRowCount = 1;
    int rowHeight = 1;
    bool wrapsRows = false;
    std::optional<bool> scrollBarsWrap;   // the setting last given to the viewport
    bool layingOut = false;

    DropMarker dropMarker = DropMarker::hidden;
    juce::Rectangle<int> insertionBar;
    std::unique_ptr<juce::Timer> autoScrollTimer;   // made at the first suggestion drag

    PathwaySearchPool pathwayPool;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Strip)
    JUCE_DECLARE_NON_COPYABLE (Strip)
};

} // namespace ostinel
