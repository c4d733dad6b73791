#pragma once

#include "ProgressionComponent.h"
#include "logic/CardRules.h"
#include "logic/GuitarShapes.h"
#include "logic/StaffLayout.h"

#include "core/model/AppState.h"
#include "core/theory/RomanNumerals.h"
#include "core/voicing/ChordVoicing.h"
#include "ui/look/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

// One chord of the progression in the strip: a rounded tile with the chord's symbol and
// numeral and, by the view chosen in the header, the symbol alone, a small staff or a
// guitar diagram. Its play button auditions the chord, its remove button deletes it,
// its pills change inversion and octave or step through guitar shapes; a click elsewhere
// makes it the insert position of the next suggestion, a right click asks for its menu
// and a drag reports where it is being moved. It copies its chord when the strip builds
// it and lives until the next rebuild; the edits it makes itself find the chord by id in
// the model, so a card left over from before an undo or a host restore edits nothing.
// Message thread only.
namespace ostinel
{

class ProgressionComponent::Card : public juce::Component,
                                   public juce::TooltipClient
{
public:
    Card (AppState& state, int index, Chord chord, ChordAnalysis analysis, KeyInfo key,
          std::function<void (const Chord&)> onAudition,
          std::function<void (int index, juce::Point<int> centre, bool dropped)> onDrag,
          std::function<void (const Chord&)> onSelect);
    ~Card() override;

    // Set by the strip after construction.
    std::function<void (int index)> onContextMenu;
    std::function<void (bool hovered)> onHoverChanged;
    std::function<void (juce::Point<int> screenPosition)> onDragMove;
    std::function<void (int candidateIndex)> onPickShape;
    std::function<VoicingLayers (const Chord&)> voicingLayersProvider;

    void setPlaying (bool isPlaying);
    void markInsertPosition();
    void setNotationView (bool showsNotation);
    void setGuitarShape (bool guitarView, std::optional<GuitarShape> shape, int rootPitchClass, int candidateCount,
                         int chosenIndex, bool userPicked);

    int getIndex() const noexcept { return index; }
    const Chord& getChord() const noexcept { return chord; }
    bool isPlaying() const noexcept { return playing; }
    bool isInsertTarget() const noexcept { return insertTarget; }
    bool isDragging() const noexcept { return dragging; }
    bool isSymbolTruncated() const noexcept { return symbolTruncated; }
    CardZone getHoveredZone() const noexcept { return hoveredZone; }
    const CardZones& getZones() const noexcept { return zones; }
    const std::optional<GuitarShape>& getGuitarShape() const noexcept { return shape; }
    int getChosenShapeIndex() const noexcept { return chosenIndex; }
    const StaffLayout* getStaffLayout() const noexcept { return staffLayoutValid ? &staffLayout : nullptr; }

    // For a polychord the upper symbol, "|" and the lower; else the display symbol, with
    // the inversion's bass when slash inversions are shown.
    juce::String fullSymbolText() const;

    // The small rounded button of the card and the guitar arrows.
    static void paintPillButton (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, bool active,
                                 bool hovered, theme::Mode mode);

    void paint (juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    juce::String getTooltip() override;

private:
    bool isCompact() const noexcept { return notationView || guitarMode; }
    juce::Colour symbolColour (theme::Mode) const;
    juce::Font numeralFont (theme::Mode) const;
    std::vector<ShapeDotBounds> shapeDots() const;

    void updateZones();
    void updateHoveredZone (juce::Point<int> position);
    void fitCompactSymbol();
    void ensureNotationLayout();
    void auditionEditedChord();
    void clickAt (juce::Point<int> position);
    int currentIndex() const;   // where the card's chord is in the model now, -1 when gone

    void paintTile (juce::Graphics&, theme::Mode);
    void paintPlayButton (juce::Graphics&, theme::Mode);
    void paintRest (juce::Graphics&, theme::Mode);
    void paintNumeral (juce::Graphics&, theme::Mode);
    void paintSymbolView (juce::Graphics&, theme::Mode);
    void paintCompactSymbol (juce::Graphics&, theme::Mode);
    void paintNotation (juce::Graphics&, theme::Mode);
    void paintGuitar (juce::Graphics&, theme::Mode);
    void paintButtons (juce::Graphics&, theme::Mode);

    AppState* state;
    int index;
    Chord chord;
    ChordAnalysis analysis;
    KeyInfo key;
    std::function<void (const Chord&)> onAudition;
    std::function<void (int, juce::Point<int>, bool)> onDrag;
    std::function<void (const Chord&)> onSelect;

    bool hovered = false, playing = false, insertTarget = false, dragging = false, rightButtonDown = false;
    juce::Point<int> positionAtPress, pressPoint;
    CardZones zones;
    CardZone hoveredZone = CardZone::none;
    juce::Point<int> mousePosition;

    bool notationView = false;
    StaffLayout staffLayout;
    bool staffLayoutValid = false;

    FittedSymbol compactSymbol;
    bool symbolTruncated = false;

    bool guitarMode = false;
    std::optional<GuitarShape> shape;
    int rootPitchClass = 0;
    int candidateCount = 0;
    int chosenIndex = -1;
    bool userPicked = false;

    JUCE_DECLARE_NON_COPYABLE (Card)
};

} // namespace ostinel
