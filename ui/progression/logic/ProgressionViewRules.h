#pragma once

#include "core/model/CardDisplay.h"
#include "core/theory/KeyInfo.h"
#include "ui/look/logic/OverlayGeometry.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>

// The progression view's rules without a window: the header's count text, the display
// mode the view buttons choose, where the header and the strip's viewport go, how far
// the viewport moves to show the playing card. ProgressionComponent calls them. Any
// thread.
namespace ostinel
{

// "empty — add a chord below", or "3 chords · C major".
juce::String progressionCountText (int chordCount, const KeyInfo& key);

// A click on a view button asks for mode 1 (notation) or 2 (guitar); asking for the mode
// that is on returns to plain symbols (0).
int nextCardDisplayMode (int currentMode, int requestedMode) noexcept;
CardDisplay nextCardDisplay (CardDisplay current, CardDisplay requested) noexcept;

// Whether the owner hears of the switch: only between plain symbols and a detailed view.
bool cardDisplayChangeIsReported (int oldMode, int newMode) noexcept;
bool cardDisplayChangeIsReported (CardDisplay oldDisplay, CardDisplay newDisplay) noexcept;

//==============================================================================
// The view's layout in a W x H view.
struct ProgressionHeaderInput
{
    int width = 0;
    int height = 0;
    int titleTextWidth = 0;          // of the title's current text in its font, rounded up
    float resetPositionsTextWidth = 0; // "Reset positions" in the button's font
    int scrollBarThickness = 0;      // the viewport's
    bool melodyChipShown = false;
    bool resetPositionsShown = false;
    bool guitarLabelSwitchShown = false;
    bool reanalyzeShown = false;
};

struct ProgressionHeaderLayout
{
    IntBox save, midiDragHandle, melodyChip, guitarView, notationView, resetPositions, guitarLabelSwitch, reanalyze;
    IntBox title, openVoicing, voiceLeading, voicingOptions, count;
    IntBox viewport;
    int stripWidth = 0;    // the room the strip is offered
    int stripHeight = 0;
};

// The header's children take slots from its right end in the order of the fields above
// (hidden ones none), each centred on its slot at its full size; the title, the voicing
// toggles and the count label fill it from the left. Below it, 12 pixels down, the
// strip's viewport, wide enough for a vertical scroll bar.
ProgressionHeaderLayout layoutProgressionView (const ProgressionHeaderInput& input);

//==============================================================================
// Where the viewport moves to show the playing card: (x, y, w, h) of the card in the
// strip, (vx, vy, vw, vh) the visible area. Room for the bar band above (with a meter)
// and for the badge below (with patterns); the view stays when the card already shows.
struct FollowPlaybackInput
{
    IntBox card;
    IntBox visible;
    bool hasMeter = false;
    bool showsPatternBadges = false;
};

std::pair<int, int> followPlaybackViewPosition (const FollowPlaybackInput& input) noexcept;

} // namespace ostinel
