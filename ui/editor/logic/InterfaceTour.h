#pragma once

#include "ui/look/logic/OverlayGeometry.h"

#include <array>
#include <vector>

// The interface tour's rules: its nine steps (title, text, the part of the window each
// rings), what "Next", "Previous" and "Skip tour" do, and where the card and its pointer go
// beside the ringed part. Plain arithmetic and tables, tested without a display; the
// overlay measures the body text and hands its height in. Any thread.
namespace ostinel
{

// The parts of the window a step can ring.
enum class TourTarget
{
    newProgressionButton,    // the sidebar's "+  New progression"
    progressionTitle,        // the progression view's title label
    suggestionsTitle,        // "What could come next"
    pickerTitle,             // "Build a chord"
    midiListenButton,        // the toolbar's controls from here on
    captureButton,
    patternButton,
    keyboardTriggerButton,
    menuButton
};

struct TourStepRow
{
    const char* title;
    const char* body;
    TourTarget target;
    const char* toolbarControlId;   // the toolbar's component id of the target; nullptr off the toolbar
};

inline constexpr int interfaceTourStepCount = 9;

// The step table, in the order the tour shows it.
const std::array<TourStepRow, interfaceTourStepCount>& interfaceTourStepTable();

// The tour's steps as indices into the table: 0, 1, ..., 8.
std::vector<int> allInterfaceTourSteps();

// What a step shows besides its texts: the requested step limited to 0..count - 1, the
// counter, which buttons are visible and what the last button says ("Next" / "Finish").
struct TourStepView
{
    int index = 0;
    int count = 0;
    bool showPrevious = false;   // every step but the first
    bool showSkip = false;       // only the first
    const char* nextText = "Next";
};
TourStepView tourStepView (int requestedStep, int count);

enum class TourButton { next, previous, skip };

// What a press of a button does on step (of count).
struct TourAction
{
    enum class Kind { nothing, showStep, endTour };
    Kind kind = Kind::nothing;
    int step = 0;                // the step to show for showStep
};
TourAction tourActionFor (TourButton button, int step, int count);

//==============================================================================
struct FloatBox
{
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    bool operator== (const FloatBox& other) const noexcept
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
};

struct IntPoint
{
    int x = 0, y = 0;
    bool operator== (const IntPoint& other) const noexcept { return x == other.x && y == other.y; }
};

// Where the pointer sits on the card.
enum class TourPointerSide
{
    none = 0,
    top = 1,       // card below the target
    bottom = 2,    // card above it
    left = 3,      // card right of it
    right = 4      // card left of it
};

struct TourCardLayout
{
    IntBox card;                 // empty when the overlay has no size
    TourPointerSide pointerSide = TourPointerSide::none;
    IntPoint a, tip, c;          // the pointer's triangle, a and c on the card's edge
    FloatBox seam;               // hides the card's outline under the pointer's base
    IntBox counter, title, body; // the texts, inside the card less 18 on every side
    IntBox nextButton, previousButton, skipButton;   // empty when hidden
};

// overlayWidth x overlayHeight: the overlay; target: the ringed area in its coordinates
// (empty: no target, a centred card without pointer); bodyHeight: the body text laid out
// 284 pixels wide, rounded up. The card is 320 wide and bodyHeight + 130 high, below the
// target when there is room, else above it, else beside it, and 14 pixels inside the
// overlay.
TourCardLayout layoutTourCard (int overlayWidth, int overlayHeight, const IntBox& target, int bodyHeight,
                               bool previousVisible, bool skipVisible);

} // namespace ostinel
