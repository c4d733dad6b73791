#pragma once

#include "core/model/CardDisplay.h"
#include "core/model/Patterns.h"
#include "core/theory/Chord.h"
#include "ui/look/logic/OverlayGeometry.h"

#include <vector>

// Where the progression strip puts its children and what it paints between them: rows
// of cards with their note-value rows, badges and connectors, the dashed placeholder,
// the bar band and the lines joining chords that play one pattern. Integer arithmetic
// on the card size and the room offered, so the rules are tested without a window.
// Any thread.
namespace ostinel
{

// The card size of a display mode: 113 x 90 for chord symbols (0), 131 x 142 for the
// notation (1) and guitar (2) views.
struct StripCardSize
{
    int width = 113;
    int height = 90;
};

StripCardSize stripCardSize (int displayMode) noexcept;
StripCardSize stripCardSize (CardDisplay display) noexcept;

struct StripLayoutInput
{
    StripCardSize card;
    bool hasMeter = false;             // both meter values at least 1: room for the bar band
    bool showPatternBadges = false;
    int availableWidth = 0;
    int availableHeight = 0;
    std::vector<bool> keyChangeAfter;  // per chord: a key change follows it (its connector is wide)
    std::vector<bool> hasBadge;        // per chord: a badge sits under it (empty without badges)
};

struct StripLayout
{
    // Per chord.
    std::vector<IntBox> indicators;
    std::vector<IntBox> cards;
    std::vector<IntBox> badges;        // empty box for a chord without a badge
    std::vector<IntBox> connectors;
    std::vector<bool> connectorShown;
    std::vector<int> rowOfCard;

    IntBox placeholder;
    int rowsFit = 1;                   // rows the offered height holds
    int rowsUsed = 1;                  // rows the cards take
    int visibleRowCount = 1;           // min (rowsFit, rowsUsed)
    int rowHeight = 1;
    bool wrapsRows = false;            // more than one row fits: cards wrap, the strip scrolls vertically
    bool placeholderOnExtraRow = false;
    int width = 0;                     // the strip's own size
    int height = 0;
};

// The gap after a card: 99 pixels before a key change's wide connector, else 18.
int stripGapAfter (bool keyChangeFollows) noexcept;

StripLayout layoutStrip (const StripLayoutInput& input);

// One piece, within one row, of one bar of the bar band.
struct StripBarSegment
{
    int barNumber = 1;
    juce::String label;     // empty for an exact bar, else " (1 beat missing)" and the like
    bool mismatch = false;
    bool over = false;
    bool startsBar = false; // the piece begins at the bar's first chord
    int x = 0, y = 0, width = 0, height = 24;
};

// The label of a bar whose chords sum to beats against beatsPerBar: empty when they
// match within 0.0001, else the difference with " beat(s) over)" or " missing)".
juce::String barMismatchLabel (double beats, double beatsPerBar);

// Bars cut greedily over the chord durations, each split into row pieces over the laid
// out cards. Empty without a meter or when beats per bar are not positive.
std::vector<StripBarSegment> layoutBarBand (const std::vector<Chord>& chords, int meterNumerator, int meterDenominator,
                                            const StripLayout& layout);

// One piece, within one row, of a run of chords that show the same pattern slot.
struct StripPatternRun
{
    int slot = 0;
    float x = 0.0f, right = 0.0f, y = 0.0f;
};

std::vector<StripPatternRun> layoutPatternRuns (const std::vector<int>& badgeSlots, const StripLayout& layout,
                                                int cardHeight);

// The slot each chord's badge shows: the slot in force at the chord (ties follow the
// chord they continue, inherit looks back, slot A at the start) as the bank plays it:
// -1 for no pattern (also while slot A is empty), an empty slot B to D falls back to A.
std::vector<int> resolveBadgeSlots (const std::vector<Chord>& chords, const PatternBank& bank);

// Whether the badge of chord i starts a run (its slot differs from the chord before).
bool badgeStartsRun (const std::vector<int>& badgeSlots, size_t index);

} // namespace ostinel
