#pragma once

#include "SuggestionsComponent.h"

#include "AddCursor.h"
#include "ui/suggestions/logic/SuggestionRowRules.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace ostinel
{

// One suggested chord of the panel: its symbol and Roman numeral on a rounded row coloured
// by the suggestion's strength, with a drop-down of its alternative forms when it has any.
// On each line a click on the left end auditions the chord, on the right end loads it into
// the chord picker, anywhere else adds it to the progression (the rules are
// ui/suggestions/logic/SuggestionRowRules.h). A press that moves 10 px or more drags the chord
// instead, onto any drop target of an enclosing juce::DragAndDropContainer, with the payload
// of makeSuggestionDragPayload.
//
// Made by the row builders (SuggestionRows.h) with copies of the panel's callbacks; any of
// them may be empty, and an action whose callback is empty does nothing. Message thread only.
class SuggestionsComponent::Item : public juce::Component
{
public:
    // addHandler, when set, takes the chord of every plain click that has no insert position
    // to go to (the pivot view appends with it).
    Item (AppState& state, ChordSuggestion suggestion,
          std::function<void (const Chord&)> onPreview,
          std::function<void (const ChordSuggestion&)> onEdit,
          std::function<void (const Chord&)> addHandler);
    ~Item() override;

    // Neutral colours instead of the strength colours; set by the builder in a custom scale.
    bool neutralColours = false;
    // Called after the row opened or closed its alternative forms (set by the list).
    std::function<void()> onExpansionChanged;
    // Called at every mouse press on the row (set by the list).
    std::function<void()> onPressed;
    // The alternative forms are shown. The list closes a row from outside by clearing it.
    bool expanded = false;

    const ChordSuggestion& getSuggestion() const noexcept { return suggestion; }
    // The suggestion with alternative form index applied (see suggestionVariantAt).
    ChordSuggestion variantAt (int index) const;
    // Adds a suggestion to the progression, asking first where the rules say so.
    void addSuggestion (const ChordSuggestion& chosen);

    int distinctVariantCount() const noexcept { return (int) distinctVariants.size(); }
    bool hasVariants() const noexcept { return ! distinctVariants.empty(); }

    // The row's width, measured from its texts on first use and kept.
    int getPreferredWidth();
    // The height it wants: one line, or one per line while open.
    int getPreferredHeight() const noexcept;

    juce::Colour borderColour() const;
    juce::Colour tintColour() const;

    // What a drag started at mouseDownY would carry, and the picture dragged along.
    juce::var dragPayloadFor (int mouseDownY) const;
    juce::Image createDragImage (int mouseDownY);

    // The shared add-chord cursor this row shows over its add zone.
    const std::shared_ptr<AddCursor>& getAddCursor() const noexcept { return addCursor; }
    int getHoverLine() const noexcept { return hoverRow; }
    bool isDragging() const noexcept { return dragging; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    SuggestionRowGeometry geometry() const noexcept;
    void updateHover (juce::Point<int> position);
    void closeAfterChoice();
    juce::Image createSingleLineImage (const ChordSuggestion& shown) const;
    juce::Font numeralFont() const;

    AppState& appState;
    ChordSuggestion suggestion;
    std::vector<int> distinctVariants;
    std::function<void (const Chord&)> onPreview;
    std::function<void (const ChordSuggestion&)> onEdit;
    std::function<void (const Chord&)> addHandler;
    bool hovered = false;
    bool dragging = false;
    int hoverRow = -1;
    int preferredWidth = -1;
    std::shared_ptr<AddCursor> addCursor;
    juce::Rectangle<int> playArea, editArea, chevronArea;

    JUCE_DECLARE_NON_COPYABLE (Item)
};

// The pencil of a row's edit zone, in colour, fitted in area reduced by 4 on every side.
void drawEditIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);

} // namespace ostinel
