#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The rules of the strip's small widgets: the note-value row above each card and its
// popup, the insert-choice popup of a connector and the pattern badge under a card.
// Plain arithmetic and tables; the components in ui/progression call them. Any thread.
namespace ostinel
{

//==============================================================================
// The note-value popup: eight rows of 40 pixels from y 8, 170 x 336 in all.

struct NoteValueRow
{
    const char* name;
    float beats;
    juce::String beatsText;
};

// Double whole, whole, dotted whole, dotted half, half, dotted quarter, quarter, eighth.
const std::vector<NoteValueRow>& noteValueRows();

constexpr int noteValuePopupWidth = 170;
constexpr int noteValuePopupHeight = 336;

// The row under y: row i spans 8 + 40 i to 47 + 40 i; -1 between and outside the rows.
int noteValueRowAt (int y) noexcept;

// The row that shows the chord's length, or -1 when no row has it (5 beats, say).
int noteValueRowOf (float beats) noexcept;

//==============================================================================
// The insert-choice popup: "Insert Rest" and "Duplicate …", two rows of 36 pixels.

constexpr int insertChoicePopupHeight = 88;

// 0 for y 8..43, 1 for y 44..79, -1 elsewhere.
int insertChoiceRowAt (int y) noexcept;

// The popup's width for its two labels' widths: the wider plus 36, within 150..260.
int insertChoicePopupWidth (int restLabelWidth, int duplicateLabelWidth) noexcept;

//==============================================================================
// The note-value row above a card.

// The centre button that opens the popup, in a row width x height.
struct IndicatorBox
{
    float x = 0, y = 0, width = 0, height = 0;

    bool contains (float px, float py) const noexcept { return px >= x && py >= y && px < x + width && py < y + height; }
};

IndicatorBox indicatorButton (int width, int height) noexcept;

// Status icon box k (0 the first) at the lower left: the anchor first, then precision capture.
IndicatorBox indicatorIconBox (int height, int k) noexcept;

// The melody note's pill at the lower right, for a text width in the pill's font.
IndicatorBox indicatorMelodyPill (int width, int height, float textWidth) noexcept;

struct IndicatorTooltipInput
{
    int width = 0, height = 0;
    bool showAnchor = false, showPrecision = false;
    bool hasMelody = false;
    float melodyTextWidth = 0.0f;
};

// "Voice leading anchor point", "Using precision capture", "Melody note" or nothing, by
// what lies under the point.
juce::String indicatorTooltipAt (const IndicatorTooltipInput& input, float x, float y);

//==============================================================================
// The pattern badge.

// "Block chord (no pattern)" for slot -1, else "Pattern A" to "Pattern D".
juce::String patternBadgeTooltip (int slot);

// "A" to "D", or "–" for no pattern.
juce::String patternBadgeLetter (int slot);

// How strongly a badge is drawn: 1 when it starts a run or the mouse is on it, 0.55 while
// only its card is hovered, else 0 (not drawn): later badges of a run stay out of the way.
float patternBadgeOpacity (bool alwaysShown, bool cardHovered, bool hovered) noexcept;

} // namespace ostinel
