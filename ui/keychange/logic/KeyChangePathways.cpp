// The pathway link and browser of KeyChangeModel: background searches through the
// opener's starter, their caches, pages, previews and inserts.

#include "KeyChangeModel.h"

namespace ostinel
{

// The returned callback shares ownership of the flag, so it may run after its maker has gone: a
// null or cleared flag, or an empty deliver, drops the result and nothing else is touched.
PathwaysCallback makeGuardedPathwaysCallback (std::shared_ptr<std::atomic<bool>> alive,
                                              std::function<void (MusicTheory::ModulationPathwaysResult)> deliver)
{
    return [alive = std::move (alive), deliver = std::move (deliver)] (MusicTheory::ModulationPathwaysResult result)
    {
        if (alive != nullptr && alive->load() && deliver)
            deliver (std::move (result));
    };
}

PathwaysCallback KeyChangeModel::makeResultCallback (const juce::String& key)
{
    // The lambda holds a bare this pointer, which only the alive flag guards. The key is captured
    // by value, so a result is filed under the key it was searched for even if another target has
    // been chosen since.
    return makeGuardedPathwaysCallback (aliveFlag, [this, key] (MusicTheory::ModulationPathwaysResult result)
    {
        onPathwaysResult (key, std::move (result));
    });
}

// An empty wantedKey cancels every search, because a key from pathwayKey holds at least its "|"
// and so is never empty.
void KeyChangeModel::cancelSearchesExcept (const juce::String& wantedKey)
{
    for (auto it = runningSearches.begin(); it != runningSearches.end();)
    {
        if (it->first == wantedKey)
        {
            ++it;
            continue;
        }
        // Setting the flag tells the search to stop. Its entry goes at once without waiting for
        // that, so the same key can be started again.
        if (it->second != nullptr)
            it->second->store (true);
        it = runningSearches.erase (it);
    }
}

// Decides whether the pathway link shows, asking the cheapest source first, then leaves at most
// the search for the chosen key running, so its result may be ready before the browser opens.
void KeyChangeModel::refreshPathways()
{
    if (! pathwaysEnabled)
        return;

    const auto target = chosenKey();
    const auto key = pathwayKey (target);
    const int kind = MusicTheory::getScaleInfo (target.mode).kind;

    bool available = false;
    // Kinds 2 and 3 never offer pathways, so neither cache is asked and no search is run for them.
    if (kind == 2 || kind == 3)
        available = false;
    else if (isTargetCurrentKey())
        available = true;
    else if (const auto found = pathwayResults.find (key); found != pathwayResults.end())
        available = ! found->second.pathways.empty();
    else if (const auto known = hasPathwayCache.find (key); known != hasPathwayCache.end())
        available = known->second;
    else
        // The one search on the message thread: it stops at the first accepted pathway
        // (about a millisecond or two) and runs once per target key.
        available = hasPathwayCache[key] = MusicTheory::hasModulationPathway (progression, initialKey, target);

    // The popup is resized only in the main view. While the browser is open the height follows its
    // rows, and closePathways works out the main height again on the way back.
    if (available != pathwayLinkVisible)
    {
        pathwayLinkVisible = available;
        if (view == 0)
            setPopupHeight (mainViewHeight());
    }

    // For the current key the link stays visible but there is nothing to search, so wanted is
    // empty and the next call cancels whatever still runs.
    const auto wanted = available && ! isTargetCurrentKey() ? key : juce::String();
    cancelSearchesExcept (wanted);
    if (wanted.isNotEmpty())
        startPathwaySearch (target);
}

// True means the result is stored or on its way. False means no background search could be
// started, which openPathways answers with a direct quick search.
bool KeyChangeModel::startPathwaySearch (const KeyInfo& target)
{
    if (! startSearch)
        return false;

    const auto key = pathwayKey (target);
    if (pathwayResults.count (key) > 0 || runningSearches.count (key) > 0)
        return true;

    // The flag is filed only once startSearch has returned, so the starter must deliver later than
    // this call. A delivery from inside it would find no entry to erase, and the key would then
    // count as running.
    auto flag = startSearch (target, makeResultCallback (key));
    if (flag == nullptr)
        return false;

    runningSearches[key] = std::move (flag);
    return true;
}

// Stores each result, empty ones included, so that startPathwaySearch does not search the same key
// twice.
void KeyChangeModel::onPathwaysResult (const juce::String& key, MusicTheory::ModulationPathwaysResult result)
{
    runningSearches.erase (key);
    // Replaces the quick check's answer with that of the full search. It must come before the next
    // line, which moves the pathways out of result.
    hasPathwayCache[key] = ! result.pathways.empty();
    auto& stored = pathwayResults[key] = std::move (result);

    // The browser takes the result only while it waits for this very key. A result for another
    // target, or one arriving after closePathways, goes to the caches alone.
    if (view == 1 && searching && pathwayKey (pathwaysTarget) == key)
    {
        shownPathways = stored;
        searching = showSearchingText = false;
        page = 0;
        hoveredRow = -1;
        hoveredPart = 0;
        setPopupHeight (pathwayViewHeight (pathwayCount()));
        contentChanged();
    }
}

void KeyChangeModel::openPathways()
{
    if (isTargetCurrentKey())
        return;

    pathwaysTarget = chosenKey();
    const auto key = pathwayKey (pathwaysTarget);

    // The cache is asked first. A search that refreshPathways already started makes
    // startPathwaySearch return true, so the browser simply waits for that one.
    if (pathwayResults.count (key) > 0 || ! startPathwaySearch (pathwaysTarget))
    {
        searching = false;
        if (const auto found = pathwayResults.find (key); found != pathwayResults.end())
            shownPathways = found->second;
        else
            // No one to search in the background (the strip is gone): rather than block
            // the window for a full search, show the first pathway the quick check finds.
            shownPathways = MusicTheory::findModulationPathways (progression, initialKey, pathwaysTarget, true, nullptr);
    }
    else
    {
        shownPathways = {};
        searching = true;
        showSearchingText = false;
        // Each wait gets its own number, so a delayed call from an earlier opening has no effect:
        // if that one carried 4 and this one 5, the call with 4 is ignored.
        scheduleSearchingText (++searchGeneration, pathwayWaitTextDelayMs);
    }

    view = 1;
    scaleListOpen = false;
    page = 0;
    hoveredRow = -1;
    hoveredPart = 0;
    setPopupHeight (pathwayViewHeight (pathwayCount()));
    contentChanged();
}

void KeyChangeModel::showSearchingTextIfStillWaiting (int generation)
{
    if (! searching || generation != searchGeneration)
        return;
    showSearchingText = true;
    contentChanged();
}

void KeyChangeModel::closePathways()
{
    stopPathwayPreview();
    // Clearing searching also disarms a pending waiting text. The search itself runs on, so
    // opening the browser again can use its result.
    searching = showSearchingText = false;
    view = 0;
    hoveredRow = -1;
    hoveredPart = 0;
    showPointingHand (false);
    setPopupHeight (mainViewHeight());
    contentChanged();
}

void KeyChangeModel::setPathwayPage (int newPage)
{
    const int clamped = clampPathwayPage (pathwayCount(), newPage);
    if (clamped == page)
        return;

    // Reached only when the page really changes, so pressing past either end leaves a preview
    // playing.
    stopPathwayPreview();
    page = clamped;
    hoveredRow = -1;
    hoveredPart = 0;
    showPointingHand (false);
    contentChanged();
}

PathwayFooter KeyChangeModel::pathwayFooter() const
{
    return layoutPathwayFooter (pathwayCount(), page, measureText (TextRole::footerLink, showPreviousLabel),
                                measureText (TextRole::footerLink, showMoreLabel));
}

void KeyChangeModel::handlePathwayMove (int x, int y)
{
    const auto hover = pathwayHoverAt (x, y, pathwayRowsOnPage (pathwayCount(), page), pathwayFooter());
    if (hover.row == hoveredRow && (int) hover.part == hoveredPart)
        return;

    hoveredRow = hover.row;
    hoveredPart = (int) hover.part;
    // A plain row is highlighted but does nothing when clicked, so it gets no pointing hand.
    showPointingHand (hover.part != PathwayPart::none && hover.part != PathwayPart::row);
    contentChanged();
}

void KeyChangeModel::clearPathwayHover()
{
    if (hoveredRow == -1 && hoveredPart == 0)
        return;
    hoveredRow = -1;
    hoveredPart = 0;
    showPointingHand (false);
    contentChanged();
}

void KeyChangeModel::handlePathwayClick (int x, int y)
{
    const auto hit = pathwayClickAt (x, y, pathwayRowsOnPage (pathwayCount(), page), pathwayFooter());
    // Row 2 of page 1 is pathway pathwayPageSize + 2. For the back button and the page links row
    // is -1, and index is not used.
    const int index = pathwayPageSize * page + hit.row;

    switch (hit.part)
    {
        case PathwayPart::back:     closePathways(); break;
        case PathwayPart::previous: setPathwayPage (page - 1); break;
        case PathwayPart::more:     setPathwayPage (page + 1); break;
        case PathwayPart::play:     previewPathway (index); break;
        case PathwayPart::insert:   insertPathway (index); break;
        case PathwayPart::none:
        case PathwayPart::row:      break;
    }
}

void KeyChangeModel::previewPathway (int index)
{
    // Comes before the checks, so even an index out of range ends the running preview, and
    // pressing play on the same pathway starts it again from its first chord.
    stopPathwayPreview();
    if (! auditionChord || index < 0 || index >= pathwayCount())
        return;

    previewChords = pathwayPreviewChords (progression, shownPathways.pathways[(size_t) index], voiceLeading, openVoicing,
                                          initialKey, pathwaysTarget);
    previewIndex = index;
    previewStep = 0;

    const auto alive = aliveFlag;
    previewTick();
    if (alive->load() && previewIndex >= 0)
        startPreviewClock (pathwayPreviewIntervalMs);
    contentChanged();
}

// Plays one chord per call and stops on the call after the last: with three chords the fourth tick
// ends the preview, so the last chord keeps its full interval.
void KeyChangeModel::previewTick()
{
    if (previewStep >= previewChords.size())
        return stopPathwayPreview();

    // The chord is copied and the step advanced before the callback runs, so a callback that stops
    // the preview, and so clears previewChords, does not pull the chord away.
    const auto chord = previewChords[previewStep++];
    if (auditionChord)
        auditionChord (chord);
}

void KeyChangeModel::stopPathwayPreview()
{
    stopPreviewClock();
    previewChords.clear();
    previewStep = 0;
    // Only a preview that was marked as playing causes a repaint, so callers may stop without
    // asking first.
    if (previewIndex >= 0)
    {
        previewIndex = -1;
        contentChanged();
    }
}

void KeyChangeModel::insertPathway (int index)
{
    stopPathwayPreview();
    if (index < 0 || index >= pathwayCount())
        return;

    const auto& pathway = shownPathways.pathways[(size_t) index];
    // Everything the opener needs is copied out before the call, since pathway refers into
    // shownPathways. The popup closes only if callOpener reports success.
    auto chords = pathwayToChords (pathway, openVoicing);
    const int pivotIndex = pathway.pivotIndex;
    const auto target = pathwaysTarget;
    if (callOpener (onInsertPathway, std::move (chords), pivotIndex, target))
        close();
}

} // namespace ostinel
