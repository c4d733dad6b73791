// The custom scale editor of KeyChangeModel: a root, twelve steps as bars, the closest
// selectable scales, and the key that confirming hands out.

#include "KeyChangeModel.h"

namespace ostinel
{

// The editor occupies the same panel as the scale list, so its bounds follow from the scale
// groups. Drawing, hover and clicks must all use this rectangle to agree.
IntBox KeyChangeModel::editorPanel() const
{
    return listPanelBounds (buildScaleGroups());
}

// Spelling and scale are worked out together because the right name for a root depends on the
// scale. The result also depends on chosenIndex and chosenUsesAlternate, so it must be read before
// those are overwritten.
KeyChangeModel::CustomChoice KeyChangeModel::customChoice() const
{
    CustomChoice choice;
    choice.scaleId = MusicTheory::getScaleIdForMask (customMask);

    const int index = circleIndexOfPitchClass (customRoot);
    // The spelling the user gave this tonic on the circle stays, unless it would make a
    // theoretical key of the new scale.
    const bool keep = index == chosenIndex && chosenUsesAlternate;
    choice.spelling.index = index;
    choice.spelling.alternate = usualAlternateFlag (index, keep || prefersAlternateName (index, choice.scaleId), choice.scaleId);
    return choice;
}

juce::String KeyChangeModel::customTonicName() const
{
    return customKey().tonic;
}

KeyInfo KeyChangeModel::customKey() const
{
    // The very key confirming hands out, so the action button never names another tonic
    // (a whole-tone scale on G# is offered as G#, not as Ab).
    const auto choice = customChoice();
    return { ostinel::displayTonicName (choice.spelling.index, choice.spelling.alternate, choice.scaleId), choice.scaleId, 1.0 };
}

bool KeyChangeModel::isCustomTargetUnusable() const
{
    return ostinel::isCustomTargetUnusable (customMask, customRoot, keyMode, initialKey);
}

// The editor starts from the key and scale now chosen. Any running bar animation is stopped, as
// barHeightOf would otherwise go on using the old target heights instead of the new mask.
void KeyChangeModel::openCustomEditor()
{
    customRoot = circleKeyPitchClass (chosenIndex);
    customMask = MusicTheory::getScaleInfo (chosenScaleId).getPitchClassMask();
    stopBarAnimation();
    scaleListOpen = false;
    customEditorOpen = true;
    hoveredScaleId.clear();
    hoveredRoot = hoveredBar = hoveredChip = -1;
    backHovered = false;
    grabFocus();
}

void KeyChangeModel::stopBarAnimation()
{
    barAnimating = false;
    stopBarClock();
}

// At rest the height follows from customMask; during an animation the mask already holds the new
// scale, so the height has to come from the stored start and target.
float KeyChangeModel::barHeightOf (int step) const
{
    if (barAnimating)
        return animatedBarHeight (barFrom[(size_t) step], barTo[(size_t) step], nowMs() - barAnimStartMs);
    return customBarHeight (customMask, step);
}

void KeyChangeModel::animateBarsTo (int newMask)
{
    // This loop has to finish before customMask and barAnimStartMs change, because barHeightOf
    // reads both. For the same reason barFrom is filled before barTo for each step: in mid-flight
    // the current height still depends on the old target.
    for (int i = 0; i < 12; ++i)
    {
        barFrom[(size_t) i] = barHeightOf (i); // a change in mid-flight starts where the bar is
        barTo[(size_t) i] = customBarHeight (newMask, i);
    }
    customMask = newMask;
    barAnimStartMs = nowMs();
    barAnimating = true;
    startBarClock (16);
}

void KeyChangeModel::barAnimationTick()
{
    // Stopping before the redraw makes the last frame use the resting heights from the mask.
    if (nowMs() - barAnimStartMs >= customBarAnimationMs)
        stopBarAnimation();
    contentChanged();
}

std::vector<ClosestScaleChip> KeyChangeModel::closestScaleChips() const
{
    return ostinel::closestScaleChips (customMask, editorPanel(),
                                       [this] (const juce::String& text) { return measureText (TextRole::chipLabel, text); });
}

void KeyChangeModel::updateCustomHover (int x, int y)
{
    const CustomScaleEditorLayout layout (editorPanel());
    const auto chips = closestScaleChips();

    const int bar = layout.stepBarAt (x, y);
    const int root = layout.rootButtonAt (x, y);
    int chip = -1;
    for (int i = 0; i < (int) chips.size() && chip < 0; ++i)
        if (chips[(size_t) i].bounds.contains (x, y))
            chip = i;
    const bool back = layout.backLink.contains (x, y);

    // Pointer moves within the same element change nothing, so they cause neither a cursor change
    // nor a repaint.
    if (bar == hoveredBar && root == hoveredRoot && chip == hoveredChip && back == backHovered)
        return;

    hoveredBar = bar;
    hoveredRoot = root;
    hoveredChip = chip;
    backHovered = back;
    // A chip for the exact scale gets no hand, since clicking it has no effect.
    showPointingHand (bar >= 0 || root >= 0 || back || (chip >= 0 && ! chips[(size_t) chip].exact));
    contentChanged();
}

void KeyChangeModel::handleCustomEditorClick (int x, int y)
{
    const CustomScaleEditorLayout layout (editorPanel());

    if (layout.backLink.contains (x, y))
    {
        stopBarAnimation();
        customEditorOpen = false;
        // The back link leads to the main view, not to the scale list the editor was opened from.
        scaleListOpen = false;
        contentChanged();
        return;
    }

    if (const int root = layout.rootButtonAt (x, y); root >= 0)
    {
        customRoot = root;
        contentChanged();
        return;
    }

    if (const int step = layout.stepBarAt (x, y); step >= 1)
    {
        // The XOR flips the clicked step and the OR keeps the root step on. From the major scale's
        // mask 2741, a click on step 3 gives 2741 + 8 = 2749, and a second click gives 2741 again.
        animateBarsTo ((customMask ^ (1 << step)) | 1);
        // The chips depend on the mask, so others may now lie under a pointer that has not moved.
        updateCustomHover (x, y);
        contentChanged();
        return;
    }

    // The loop runs over a list built for the old mask; changing customMask inside it does not
    // disturb that list, and the return ends the loop straight after.
    for (const auto& chip : closestScaleChips())
    {
        if (! chip.bounds.contains (x, y))
            continue;
        if (! chip.exact)
        {
            animateBarsTo (chip.mask);
            updateCustomHover (x, y);
            contentChanged();
        }
        return;
    }

    if (keyPopupActionButton.contains (x, y) && ! isCustomTargetUnusable())
        confirmCustomScale();
}

// Takes the choice first and then makes it the main view's choice, so chosenKey returns the key
// customKey was offering. All state is settled before the opener is called, because the popup may
// be gone when that call returns; only a true result permits close.
void KeyChangeModel::confirmCustomScale()
{
    const auto choice = customChoice();
    chosenIndex = choice.spelling.index;
    chosenUsesAlternate = choice.spelling.alternate;
    chosenScaleId = choice.scaleId;
    customEditorOpen = false;

    if (callOpener (onKeyChosen, chosenKey()))
        close();
}

} // namespace ostinel
