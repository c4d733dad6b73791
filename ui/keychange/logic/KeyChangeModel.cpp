/*
 * Holds the chosen circle position, its spelling and the scale, and sends each click, move and
 * Escape to the view or panel that is in front. Choosing a key or scale updates these fields first
 * and then re-evaluates what depends on them, such as the common-chord marks and the pathway link.
 * Redraws are requested through contentChanged, and results leave through the opener's function
 * objects. Those may destroy the popup, so close follows only when callOpener reports that it is
 * still alive.
 */
#include "KeyChangeModel.h"

namespace ostinel
{

namespace
{
    // Accepts the catalogue's scales as well as ids that parse as a custom scale.
    bool isKnownScaleId (const juce::String& scaleId)
    {
        for (const auto& entry : MusicTheory::getScaleCatalogue())
            if (entry.id == scaleId)
                return true;
        return MusicTheory::parseCustomScaleId (scaleId).has_value();
    }
}

KeyChangeModel::KeyChangeModel (const KeyInfo& key, bool isKeyMode, const Chord* chordBefore, bool showsReset)
    : keyMode (isKeyMode),
      offersReset (showsReset),
      initialKeyName (key.getDisplayName()),
      initialKey (key)
{
    // An unknown mode leaves the default "major" in place. This comes before the spelling below,
    // which depends on the scale.
    if (isKnownScaleId (key.mode))
        chosenScaleId = key.mode;

    const auto spelling = circleSpellingOfTonic (key.tonic);
    if (keyMode)
    {
        chosenIndex = spelling.index;
        // A stored key may be spelled as no musician writes it (D# major): offer Eb.
        chosenUsesAlternate = usualAlternateFlag (spelling.index, spelling.alternate, chosenScaleId);
    }
    else
    {
        currentIndex = spelling.index;
        currentUsesAlternate = spelling.alternate;
        // The modulo wraps the last circle position round to 0.
        chosenIndex = (spelling.index + 1) % circleKeyCount; // a fifth above
        chosenUsesAlternate = prefersAlternateName (chosenIndex, chosenScaleId);

        if (chordBefore != nullptr && chordBefore->root.isNotEmpty())
        {
            contextChord = *chordBefore;
            hasContextChord = true;
            markCommonChords();
        }
    }

    // Set directly and not through setPopupHeight, which would call popupHeightChanged, a pure
    // virtual hook, while the derived class is not yet constructed.
    popupHeight = mainViewHeight();
}

// Covers an owner that did not call shutDown, but cannot stop the clocks: by now the derived class
// that implements those hooks has been destroyed.
KeyChangeModel::~KeyChangeModel()
{
    aliveFlag->store (false);
    cancelSearchesExcept ({});
}

void KeyChangeModel::shutDown()
{
    // The flag is cleared before anything is cancelled, so a result that arrives during the
    // shutdown is already refused.
    aliveFlag->store (false);
    cancelSearchesExcept ({});
    stopPreviewClock();
    stopBarClock();
}

//==============================================================================
juce::String KeyChangeModel::chosenTonicName() const
{
    return circleKeyName (chosenIndex, chosenUsesAlternate);
}

juce::String KeyChangeModel::displayTonicName() const
{
    return ostinel::displayTonicName (chosenIndex, chosenUsesAlternate, chosenScaleId);
}

KeyInfo KeyChangeModel::chosenKey() const
{
    return { displayTonicName(), chosenScaleId, 1.0 };
}

bool KeyChangeModel::isTargetCurrentKey() const
{
    if (keyMode)
        return false;
    // Tonics are compared by pitch class, so D# and Eb count as the same key; the scale ids must
    // match exactly.
    return circleKeyPitchClass (chosenIndex) == MusicTheory::noteNameToPitchClass (initialKey.tonic)
        && chosenScaleId == initialKey.mode;
}

void KeyChangeModel::close()
{
    requestClose();
}

int KeyChangeModel::mainViewHeight() const noexcept
{
    return keyPopupMainHeight (keyMode, offersReset, pathwayLinkVisible);
}

void KeyChangeModel::setPopupHeight (int height)
{
    if (height == popupHeight)
        return;
    popupHeight = height;
    popupHeightChanged();
}

void KeyChangeModel::markCommonChords()
{
    // The candidate keys all use the chosen scale, so the marks must be computed again whenever
    // that scale changes.
    const auto marks = computeCommonChordMarks (contextChord, initialKey, chosenScaleId);
    commonChordMarks = marks.marks;
    hasMarks = marks.hasMarks;
    marksAreCommon = marks.marksAreCommon;
}

//==============================================================================
void KeyChangeModel::chooseCircleKey (int index)
{
    // A different key starts with its preferred spelling for the current scale; only a repeated
    // click can switch to the other name.
    if (index != chosenIndex)
    {
        chosenIndex = index;
        chosenUsesAlternate = prefersAlternateName (index, chosenScaleId);
    }
    else if (circleKeyHasAlternateName (index))
    {
        // A second click on a key with two names switches the spelling, unless the other
        // one is a key no musician writes (Eb major stays Eb, never D# major).
        chosenUsesAlternate = usualAlternateFlag (index, ! chosenUsesAlternate, chosenScaleId);
    }
    else
    {
        chosenUsesAlternate = prefersAlternateName (index, chosenScaleId);
    }

    refreshPathways();
    contentChanged();
}

// Does not ask for a redraw itself; handleScaleListClick does so after every outcome.
void KeyChangeModel::chooseScale (const juce::String& scaleId)
{
    chosenScaleId = scaleId;
    chosenUsesAlternate = prefersAlternateName (chosenIndex, scaleId);
    scaleListOpen = false;
    hoveredScaleId.clear();
    if (hasContextChord)
        markCommonChords();
    refreshPathways();
}

void KeyChangeModel::handleScaleListClick (int x, int y)
{
    // A click that hits no row just closes the list. The custom row needs no such step here, since
    // openCustomEditor closes the list itself.
    const auto id = scaleListRowAt (buildScaleGroups(), x, y);
    if (id == customScaleRowId)
        openCustomEditor();
    else if (id.isNotEmpty())
        chooseScale (id);
    else
        scaleListOpen = false;

    contentChanged();
}

// The tests run from the front layer to the back, and each open layer takes the click whole, so
// nothing beneath it can react to the same point. The circle comes last, after the boxes and links
// of the main view.
void KeyChangeModel::handleMouseUp (int x, int y)
{
    if (view == 1)
        return handlePathwayClick (x, y);
    if (customEditorOpen)
        return handleCustomEditorClick (x, y);
    if (scaleListOpen)
        return handleScaleListClick (x, y);

    if (keyPopupScaleBox.contains (x, y))
    {
        scaleListOpen = true;
        grabFocus();
        contentChanged();
        return;
    }

    if (keyPopupActionButton.contains (x, y))
    {
        // The order of the conditions matters: the opener is not called for the key being left,
        // and close runs only if the popup survived the call.
        if (! isTargetCurrentKey() && callOpener (onKeyChosen, chosenKey()))
            close();
        return;
    }

    if (pathwayLinkVisible && keyPopupPathwayLink.contains (x, y))
        return openPathways();

    if (keyMode && offersReset && keyPopupResetLink.contains (x, y))
    {
        if (callOpener (onReset))
            close();
        return;
    }

    const int key = circleKeyAt (x, y);
    if (key >= 0)
        chooseCircleKey (key);
}

void KeyChangeModel::handleMouseMove (int x, int y)
{
    if (view == 1)
        return handlePathwayMove (x, y);
    if (customEditorOpen)
        return updateCustomHover (x, y);

    // With the list closed the id is empty, which also clears a hover left over from when it was
    // open.
    const auto id = scaleListOpen ? scaleListRowAt (buildScaleGroups(), x, y) : juce::String();
    if (id != hoveredScaleId)
    {
        hoveredScaleId = id;
        contentChanged();
    }
}

void KeyChangeModel::handleMouseExit()
{
    if (hoveredScaleId.isNotEmpty())
    {
        hoveredScaleId.clear();
        contentChanged();
    }
    // The point (-1, -1) stands for a pointer that is nowhere, so the editor's hover is cleared
    // through the same path that sets it.
    if (customEditorOpen)
        updateCustomHover (-1, -1);
    clearPathwayHover();
}

// Steps back one layer at most per call. With the custom editor open in the main view it returns
// false, leaving the key to the caller.
bool KeyChangeModel::handleEscape()
{
    if (view == 1)
    {
        closePathways();
        return true;
    }
    if (scaleListOpen && ! customEditorOpen)
    {
        scaleListOpen = false;
        contentChanged();
        return true;
    }
    return false;
}

} // namespace ostinel
