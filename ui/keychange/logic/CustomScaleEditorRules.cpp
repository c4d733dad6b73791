/*
 * Turns the editor's panel rectangle into positions and hit tests, and a step mask into texts, a
 * usability check and a row of chips. The hit tests call the same functions that place the buttons
 * and bars, so a change to the layout moves both together. The free functions work only from their
 * arguments, which leaves the mask, the root and the animation's start time to the caller.
 */
#include "CustomScaleEditorRules.h"

#include "KeyPopupLayout.h"

#include "core/theory/MusicTheory.h"

#include <algorithm>
#include <cmath>

namespace ostinel
{

// The panel member is declared first and so is set before the others read it. 61 is 28 px of side
// margins plus eleven 3 px gaps, and 72 is 28 plus eleven 4 px gaps. A panel 340 px wide gives
// root buttons of 279 / 12 = 23 px and bars of 268 / 12 = 22 px.
CustomScaleEditorLayout::CustomScaleEditorLayout (IntBox panelBounds)
    : panel (panelBounds),
      content { panel.x + 14, panel.y + 12, std::max (0, panel.width - 28), std::max (0, panel.height - 24) },
      backLink { panel.x + 14, panel.y + 12, 72, 22 },
      rootWidth ((panel.width - 61) / 12),
      barWidth ((panel.width - 72) / 12),
      baseline (panel.y + 228)
{
}

IntBox CustomScaleEditorLayout::rootButton (int index) const noexcept
{
    // Half of what the integer division left over goes in front, which centres the row: at 340 px,
    // 3 px remain, so the first button starts 14 + 1 px into the panel.
    const int left = panel.x + (panel.width - 28 - 12 * rootWidth - 33) / 2 + 14;
    return { left + index * (rootWidth + 3), panel.y + 66, rootWidth, 28 };
}

int CustomScaleEditorLayout::barX (int index) const noexcept
{
    return panel.x + (panel.width - 28 - 12 * barWidth - 44) / 2 + 14 + index * (barWidth + 4);
}

IntBox CustomScaleEditorLayout::bar (int index, float height) const noexcept
{
    // Rounding once and using h for both top and height keeps the bar's foot exactly on the
    // baseline while it moves.
    const int h = juce::roundToInt (height);
    return { barX (index), baseline - h, barWidth, h };
}

int CustomScaleEditorLayout::rootButtonAt (int x, int y) const noexcept
{
    if (y < panel.y + 66 || y >= panel.y + 94)
        return -1;
    for (int i = 0; i < 12; ++i)
    {
        const auto button = rootButton (i);
        if (x >= button.x && x < button.right())
            return i;
    }
    return -1;
}

int CustomScaleEditorLayout::stepBarAt (int x, int y) const noexcept
{
    // The range covers the whole column, from above the tallest bar to the labels under the
    // baseline at 228, so a short bar is as easy to hit as a tall one.
    if (y < panel.y + 130 || y >= panel.y + 245)
        return -1;
    for (int k = 1; k < 12; ++k)
        if (x >= barX (k) && x < barX (k) + barWidth)
            return k;
    return -1;
}

float animatedBarHeight (float from, float to, double elapsedMs) noexcept
{
    // The clamp makes a late tick land exactly on the target height. Halfway, at 60 ms, eased is 1
    // - 0.125 = 0.875, so a bar going from 28 to 80 stands at 73.5.
    const double t = juce::jlimit (0.0, 1.0, elapsedMs / customBarAnimationMs);
    const double eased = 1.0 - std::pow (1.0 - t, 3.0);
    return (float) (from + (to - from) * eased);
}

int customStepCount (int mask) noexcept
{
    int count = 0;
    for (int i = 0; i < 12; ++i)
        count += (mask >> i) & 1;
    return count;
}

int customChordCount (int mask)
{
    return MusicTheory::countChordsInScaleMask (mask);
}

juce::String customStepCountText (int mask)
{
    const int chords = customChordCount (mask);
    return juce::String (customStepCount (mask)) + " notes" + juce::String::fromUTF8 (" \xc2\xb7 ")
         + juce::String (chords) + (chords == 1 ? " chord" : " chords");
}

juce::String prettyNoteName (const juce::String& name)
{
    return TheorySymbols::chordNameWithSigns (name);
}

bool isCustomTargetUnusable (int mask, int rootPitchClass, bool keyMode, const KeyInfo& currentKey)
{
    if ((mask & 1) == 0 || customStepCount (mask & 0xFFF) < 2)
        return true;
    // In key mode, choosing the key that is already set is allowed.
    if (keyMode)
        return false;
    return rootPitchClass == MusicTheory::noteNameToPitchClass (currentKey.tonic)
        && MusicTheory::getScaleIdForMask (mask) == currentKey.mode;
}

std::vector<ClosestScaleChip> closestScaleChips (int mask, IntBox panel,
                                                 const std::function<int (const juce::String&)>& widthOf)
{
    const auto closest = MusicTheory::findClosestScales (mask);

    std::vector<ClosestScaleChip> chips;
    if (closest.exact != nullptr)
        chips.push_back ({ "= " + popupScaleName (closest.exact->id), {}, mask, true });
    else
        for (const auto& near : closest.near)
            chips.push_back ({ popupScaleName (near.scale->id) + juce::String::fromUTF8 (" \xc2\xb7 ")
                                   + juce::String (near.distance) + " off",
                               {}, near.matchedMask, false });

    const int rowStart = panel.x + 22 + widthOf (closestScalesCaption);
    const int right = panel.width <= 28 ? panel.x + 14 : panel.right() - 14;
    int x = rowStart, y = panel.y + 259;
    for (auto& chip : chips)
    {
        const int width = widthOf (chip.label) + 20;
        // The second condition keeps a chip wider than the whole row at the row's start, where
        // wrapping would only leave an empty line. Wrapped rows begin under the first chip, not
        // under the caption.
        if (x + width > right && x > rowStart)
        {
            x = rowStart;
            y += 30;
        }
        chip.bounds = { x, y, width, 24 };
        x += width + 6;
    }
    return chips;
}

} // namespace ostinel
