/*
 * Lets a test drive the popup's logic with no window, timer or background pool. Clicks enter the
 * model through its own mouse handler at pixel positions, and what the model asks of its
 * surroundings ends up in plain fields. Pathway searches are held back in the same way: starting
 * one only queues a job, and runNext later runs it and calls back before returning. Time and
 * search results therefore arrive just when the test says so.
 */
#pragma once

#include "ui/keychange/logic/KeyChangeModel.h"

#include <gtest/gtest.h>

#include <deque>
#include <thread>
#include <vector>

// The key-change popup's model with hooks a test can read: its clocks are counters the
// test advances, its texts measure 7 px a character, and "closing" is remembered.
namespace ostinel::testing
{

class PopupModel : public KeyChangeModel
{
public:
    PopupModel (const KeyInfo& key, bool keyModeFlag, const Chord* contextChordOrNull = nullptr, bool reset = true)
        : KeyChangeModel (key, keyModeFlag, contextChordOrNull, reset) {}

    // shutDown is called here rather than left to the base destructor because the overrides below
    // are still reachable: once this destructor has finished, a virtual call no longer lands in
    // them.
    ~PopupModel() override { shutDown(); }

    // State, for reading.
    using KeyChangeModel::chosenIndex;
    using KeyChangeModel::chosenUsesAlternate;
    using KeyChangeModel::chosenScaleId;
    using KeyChangeModel::currentIndex;
    using KeyChangeModel::currentUsesAlternate;
    using KeyChangeModel::initialKeyName;
    using KeyChangeModel::scaleListOpen;
    using KeyChangeModel::hoveredScaleId;
    using KeyChangeModel::commonChordMarks;
    using KeyChangeModel::hasMarks;
    using KeyChangeModel::marksAreCommon;
    using KeyChangeModel::customEditorOpen;
    using KeyChangeModel::customRoot;
    using KeyChangeModel::customMask;
    using KeyChangeModel::hoveredBar;
    using KeyChangeModel::hoveredChip;
    using KeyChangeModel::barAnimating;
    using KeyChangeModel::pathwayLinkVisible;
    using KeyChangeModel::runningSearches;
    using KeyChangeModel::pathwayResults;
    using KeyChangeModel::hasPathwayCache;
    using KeyChangeModel::searching;
    using KeyChangeModel::showSearchingText;
    using KeyChangeModel::view;
    using KeyChangeModel::shownPathways;
    using KeyChangeModel::page;
    using KeyChangeModel::previewIndex;
    using KeyChangeModel::hoveredRow;
    using KeyChangeModel::hoveredPart;
    using KeyChangeModel::barHeightOf;
    using KeyChangeModel::closestScaleChips;
    using KeyChangeModel::pathwayFooter;
    using KeyChangeModel::editorPanel;

    // Hook records.
    int closeRequests = 0;
    int heightChanges = 0;
    int previewClockInterval = 0;   // 0 while stopped
    int barClockInterval = 0;
    bool pointingHand = false;
    std::vector<std::pair<int, int>> scheduledTexts; // (generation, delay)
    double clockMs = 1000.0;

    void click (int x, int y) { handleMouseUp (x, y); }
    // The casts drop the fraction, which shifts the point by less than a pixel on each axis, well
    // inside the 25 pixels within which a key is hit.
    void clickKey (int index)
    {
        const auto centre = circleKeyCentre (index);
        click ((int) centre.x, (int) centre.y);
    }
    // A fixed spot in the popup's layout, as in clickAction; if the layout moves, these numbers
    // must move with it.
    void openScaleList() { click (100, 430); }
    // Finds the row by id and clicks 5 px in from its top left corner. An unknown id fails the
    // test but does not stop it, so later checks run with the scale unchanged.
    void chooseScaleFromList (const juce::String& id)
    {
        if (! scaleListOpen)
            openScaleList();
        for (const auto& item : buildScaleGroups())
            if (item.scaleId == id)
                return click (item.bounds.x + 5, item.bounds.y + 5);
        ADD_FAILURE() << "no row " << id;
    }
    void openCustomEditor() { chooseScaleFromList (customScaleRowId); }
    void clickAction() { click (100, 490); }

protected:
    void popupHeightChanged() override { ++heightChanges; }
    void contentChanged() override {}
    void requestClose() override { ++closeRequests; }
    void grabFocus() override {}
    void showPointingHand (bool hand) override { pointingHand = hand; }
    void startPreviewClock (int intervalMs) override { previewClockInterval = intervalMs; }
    void stopPreviewClock() override { previewClockInterval = 0; }
    void startBarClock (int intervalMs) override { barClockInterval = intervalMs; }
    void stopBarClock() override { barClockInterval = 0; }
    // Only records the request: no timer runs, so the delay never elapses by itself.
    void scheduleSearchingText (int generation, int delayMs) override { scheduledTexts.push_back ({ generation, delayMs }); }
    int measureText (TextRole, const juce::String& text) const override { return 7 * text.length(); }
    double nowMs() const override { return clockMs; }
};

// A search starter for tests: each search waits in a queue until the test runs it; it
// then runs on a thread of the test's own, and its result is handed back on the test's
// thread only while its cancel flag is clear, as the strip's pool does.
class QueuedStarter
{
public:
    struct Job
    {
        KeyInfo target;
        PathwaysCallback callback;
        // Shared with whoever started the search, so a cancel set while the job waits is seen when
        // it runs.
        PathwayCancelFlag flag;
    };

    QueuedStarter (std::vector<Chord> prefixToSearch, KeyInfo sourceKey)
        : prefix (std::move (prefixToSearch)), source (std::move (sourceKey)) {}

    // The returned function keeps a pointer to this object, which must outlive it and stay where
    // it is.
    PathwaySearchStarter starter()
    {
        return [this] (const KeyInfo& target, PathwaysCallback callback) -> PathwayCancelFlag
        {
            auto flag = std::make_shared<std::atomic<bool>> (false);
            jobs.push_back ({ target, std::move (callback), flag });
            ++started;
            return flag;
        };
    }

    // Runs the oldest waiting search; false when none waits.
    bool runNext()
    {
        if (jobs.empty())
            return false;
        // Taken out of the queue before it runs, so a callback that starts another search finds
        // only waiting jobs there.
        auto job = std::move (jobs.front());
        jobs.pop_front();

        MusicTheory::ModulationPathwaysResult result;
        bool cancelled = false;
        // The worker writes result and cancelled by reference without a lock; that holds because
        // the join comes before they are read.
        std::thread worker ([&]
        {
            if (job.flag->load())
            {
                cancelled = true;
                return;
            }
            result = MusicTheory::findModulationPathways (prefix, source, job.target, false, job.flag.get());
            cancelled = job.flag->load();
        });
        worker.join();

        // Cuts after the full search: with truncateTo 2, five pathways become the first two, and 0
        // leaves none.
        if (truncateTo >= 0 && (int) result.pathways.size() > truncateTo)
            result.pathways.resize ((size_t) truncateTo);

        if (! cancelled && ! job.flag->load())
        {
            ++delivered;
            job.callback (std::move (result));
        }
        // True for a cancelled job too, since otherwise runAll would stop with jobs still waiting.
        return true;
    }

    void runAll()
    {
        while (runNext()) {}
    }

    std::vector<Chord> prefix;
    KeyInfo source;
    std::deque<Job> jobs;
    int started = 0;
    int delivered = 0;
    int truncateTo = -1; // keep only this many accepted pathways (-1: all)
};

} // namespace ostinel::testing
