#pragma once

#include "core/theory/KeyInfo.h"
#include "ui/look/logic/OverlayGeometry.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

// The custom scale editor of the key-change popup: where its root buttons, step bars,
// back link and "Closest:" chips lie on the panel, what its texts say and how its bars
// move. A mask has bit i set when the step i semitones above the root is in the scale.
// Any thread.
namespace ostinel
{

struct CustomScaleEditorLayout
{
    explicit CustomScaleEditorLayout (IntBox panel);

    IntBox panel;
    IntBox content;      // the panel less 14 px left and right, 12 px top and bottom
    IntBox backLink;
    int rootWidth = 0;   // twelve root buttons, 3 px apart, 28 px high
    int barWidth = 0;    // twelve bars, 4 px apart, standing on the baseline
    int baseline = 0;

    IntBox rootButton (int index) const noexcept;
    int barX (int index) const noexcept;
    IntBox bar (int index, float height) const noexcept;

    // The root button or step bar (1 to 11: the root's bar takes no clicks) under a
    // point, with the bar's labels; -1 for none.
    int rootButtonAt (int x, int y) const noexcept;
    int stepBarAt (int x, int y) const noexcept;
};

inline constexpr float customBarOnHeight = 80.0f;
inline constexpr float customBarOffHeight = 28.0f;
inline constexpr double customBarAnimationMs = 120.0;

inline float customBarHeight (int mask, int step) noexcept
{
    return (mask >> step) & 1 ? customBarOnHeight : customBarOffHeight;
}

// A bar elapsedMs into its 120-ms move from one height to another, with cubic ease-out.
float animatedBarHeight (float from, float to, double elapsedMs) noexcept;

// The steps in the low twelve bits, and the chords (triads and sevenths) they hold.
int customStepCount (int mask) noexcept;
int customChordCount (int mask);

// "7 notes · 14 chords", "1 notes · 0 chords", "3 notes · 1 chord".
juce::String customStepCountText (int mask);

// A note name with "♭" and "♯" for the accidentals after its letter ("Bb" reads B♭).
juce::String prettyNoteName (const juce::String& name);

// True when the root step is off or fewer than two steps are on; in modulation mode
// also when the scale on that root is the key being left.
bool isCustomTargetUnusable (int mask, int rootPitchClass, bool keyMode, const KeyInfo& currentKey);

// One chip of the "Closest:" row: the selectable scale equal to the mask ("= Major",
// not clickable) or up to three near ones ("Dorian · 1 off"), each loading its mask.
struct ClosestScaleChip
{
    juce::String label;
    IntBox bounds;
    int mask = 0;
    bool exact = false;
};

// The chips, wrapped at the panel's right edge; widthOf measures a text in the chip font
// (rounded up). Empty when no selectable scale lies within two steps of the mask.
std::vector<ClosestScaleChip> closestScaleChips (int mask, IntBox panel,
                                                 const std::function<int (const juce::String&)>& widthOf);

inline constexpr const char* closestScalesCaption = "Closest:";

} // namespace ostinel
