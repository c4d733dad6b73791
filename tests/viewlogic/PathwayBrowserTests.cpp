// The pathway link and browser of the key-change popup without a window: searches run
// by a starter on a thread of the test's own, their caches and cancel flags, pages,
// previews 900 ms apart, inserts into the work with undo, and a popup that goes while
// a search runs.

#include "KeyChangeTestSupport.h"

#include "../model/AppStateTestSupport.h"

#include "core/model/AppState.h"
#include "core/model/ChordTree.h"
#include "core/voicing/VoiceLeading.h"

namespace
{

using namespace ostinel;
using namespace ostinel::testing;

// Ends on the dominant seventh, the chord that the popup's connector follows and that previews
// start from.
std::vector<Chord> cadenceInC()
{
    return { { "C", "maj" }, { "A", "min" }, { "F", "maj" }, { "G", "7" } };
}

// The connector after G7 in C: a modulation popup as the strip opens it.
struct ConnectorPopup
{
    // The popup gets a pointer to the last chord, so the chord list has to be declared before it
    // and must not grow afterwards. The audition callback holds this object's address, so the
    // object must stay where it is.
    explicit ConnectorPopup (bool withStarter = true)
        : chords (cadenceInC()), starter (chords, { "C", "major", 1.0 }),
          popup (std::make_unique<PopupModel> (KeyInfo ("C", "major", 1.0), false, &chords.back()))
    {
        popup->progression = chords;
        if (withStarter)
            popup->startSearch = starter.starter();
        popup->auditionChord = [this] (const Chord& chord) { auditioned.push_back (chord); };
        popup->pathwaysEnabled = true;
        // Comes last because it starts the search for the suggested key at once; a starter set
        // after it would be too late for that search.
        popup->refreshPathways();
    }

    // Shows the browser for the chosen key with its search finished.
    void openFinished()
    {
        // The queued search runs before the click, so the browser opens on a finished result. The
        // point 170, 538 lies on the pathway link of the main view. A failed ASSERT leaves only
        // this helper, and the calling test goes on.
        starter.runAll();
        popup->click (170, 538);
        ASSERT_EQ (popup->view, 1);
        ASSERT_FALSE (popup->searching);
    }

    std::vector<Chord> chords;
    QueuedStarter starter;
    std::unique_ptr<PopupModel> popup;
    std::vector<Chord> auditioned;
};

TEST (PathwayPages, TheBrowserShowsTenPathwaysAPageWithAFooterBeyondTen)
{
    struct Case { int count; int page; int height; int rows; const char* footer; bool previous; bool more; };
    // The height is 72 and 32 for each row, with one row counted even for an empty list: 10 rows
    // give 392. Beyond ten pathways a footer adds 34, and the last page keeps the height of a full
    // one, so 23 pathways take 426 on all three pages.
    const Case cases[] = {
        { 0,  0, 104, 0,  "",            false, false },
        { 1,  0, 104, 1,  "",            false, false },
        { 10, 0, 392, 10, "",            false, false },
        { 23, 0, 426, 10, "1–10 of 23",  false, true },
        { 23, 1, 426, 10, "11–20 of 23", true,  true },
        { 23, 2, 426, 3,  "21–23 of 23", true,  false },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (pathwayViewHeight (c.count), c.height) << c.count;
        EXPECT_EQ (pathwayRowsOnPage (c.count, c.page), c.rows) << c.count << " page " << c.page;
        EXPECT_EQ (pathwayFooterText (c.count, c.page), juce::String::fromUTF8 (c.footer));
        const auto footer = layoutPathwayFooter (c.count, c.page, 80, 60);
        // A link that does not apply has a box of width 0, which no pointer position can hit.
        EXPECT_EQ (footer.previous.width > 0, c.previous);
        EXPECT_EQ (footer.more.width > 0, c.more);
        if (c.more)
        {
            EXPECT_EQ (footer.more, (IntBox { 250, 382, 80, 30 }));
        }
    }
    // 23 pathways fill pages 0 to 2, so page 7 becomes 2. An empty list still has page 0.
    EXPECT_EQ (clampPathwayPage (23, 7), 2);
    EXPECT_EQ (clampPathwayPage (23, -1), 0);
    EXPECT_EQ (clampPathwayPage (0, 3), 0);
}

TEST (PathwayPages, ThePointerFindsTheBackButtonARowsButtonsAndTheFooterLinks)
{
    const auto footer = layoutPathwayFooter (23, 1, 80, 60);
    struct Case { int x, y; PathwayHover hover; PathwayHover click; };
    // Hover and click differ only on the body of a row: it lights up under the pointer, but a
    // click there does nothing. The back button's far edges are exclusive, as 41, 43 hits it and
    // 42, 44 misses. Rows start at 58 and are 32 high, so y 358 lies in the tenth, which begins at
    // 346.
    const Case cases[] = {
        { 12,  14,  { -1, PathwayPart::back },     { -1, PathwayPart::back } },
        { 41,  43,  { -1, PathwayPart::back },     { -1, PathwayPart::back } },
        { 42,  44,  { -1, PathwayPart::none },     { -1, PathwayPart::none } },
        { 20,  70,  { 0,  PathwayPart::play },     { 0,  PathwayPart::play } },
        { 50,  70,  { 0,  PathwayPart::insert },   { 0,  PathwayPart::insert } },
        { 200, 70,  { 0,  PathwayPart::row },      { -1, PathwayPart::none } },
        { 20,  58,  { 0,  PathwayPart::row },      { -1, PathwayPart::none } }, // above the buttons' band
        { 20,  358, { 9,  PathwayPart::play },     { 9,  PathwayPart::play } },
        { 15,  390, { -1, PathwayPart::previous }, { -1, PathwayPart::previous } },
        { 300, 390, { -1, PathwayPart::more },     { -1, PathwayPart::more } },
        { 200, 395, { -1, PathwayPart::none },     { -1, PathwayPart::none } }, // the footer's text
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (pathwayHoverAt (c.x, c.y, 10, footer), c.hover) << c.x << "," << c.y;
        EXPECT_EQ (pathwayClickAt (c.x, c.y, 10, footer), c.click) << c.x << "," << c.y;
    }
}

TEST (PathwayPages, ACadentialSixFourShowsItsBassAfterASlash)
{
    auto sixFour = MusicTheory::makeSuggestion ("C", "maj", "I(6-4)", "cadential", "diatonic", 0.8, true, {}, {}, {}, {}, {});
    sixFour.inversion = 2;
    EXPECT_EQ (pathwayChordText (sixFour), "C/G");

    // The inversion stays at 2 and only the numeral changes, which shows that the slash depends on
    // the numeral and not on the inversion alone.
    auto plain = sixFour;
    plain.numeral = "I";
    EXPECT_EQ (pathwayChordText (plain), "C");
}

TEST (PathwayPages, AStepIsNamedWithTheSameSignsAsItsQuality)
{
    // "Bb" beside "Cm7♭5" read as two notations in one list.
    const auto flat = juce::String::fromUTF8 ("\xe2\x99\xad");
    const auto sharp = juce::String::fromUTF8 ("\xe2\x99\xaf");
    struct Case { const char* root; const char* quality; juce::String shown; };
    // Roots and qualities come with a plain b or #, and both parts have to be converted. A major
    // quality adds nothing to the root.
    for (const auto& c : { Case { "Bb", "maj", "B" + flat }, Case { "C", "m7b5", "Cm7" + flat + "5" },
                           Case { "F#", "m7b5", "F" + sharp + "m7" + flat + "5" }, Case { "Eb", "7", "E" + flat + "7" } })
    {
        const auto step = MusicTheory::makeSuggestion (c.root, c.quality, "V", "dominant", "diatonic", 0.8, true, {}, {}, {}, {}, {});
        EXPECT_EQ (pathwayChordText (step), c.shown) << c.root << c.quality;
    }
}

TEST (PathwayBrowser, TheLinkShowsForAKeyWithPathwaysAndItsSearchStartsAtOnce)
{
    ConnectorPopup connector;
    auto& popup = *connector.popup;

    EXPECT_TRUE (popup.pathwayLinkVisible);
    // The link takes 44 of this height: without it the main view is 528 high.
    EXPECT_EQ (popup.getPopupHeight(), 572);
    EXPECT_EQ (connector.starter.started, 1);
    EXPECT_EQ (connector.starter.jobs.front().target.getDisplayName(), "G major");
    // Running searches, the quick check's answers and the finished results are all filed under the
    // same text, the root and the scale with a bar between them.
    EXPECT_EQ (popup.runningSearches.count ("G|major"), 1u);
    EXPECT_EQ (popup.hasPathwayCache.at ("G|major"), true); // the quick check on this thread

    connector.starter.runAll();
    // Delivery moves the key from the running searches to the results, which is what lets a later
    // opening skip the wait.
    EXPECT_TRUE (popup.runningSearches.empty());
    ASSERT_EQ (popup.pathwayResults.count ("G|major"), 1u);
    EXPECT_GT (popup.pathwayResults.at ("G|major").pathways.size(), 1u);

    popup.click (170, 538);
    EXPECT_EQ (popup.view, 1);
    EXPECT_EQ (popup.getPopupHeight(), pathwayViewHeight ((int) popup.shownPathways.pathways.size()));
    // The result was there before the click, so no delayed "searching" text was asked for.
    EXPECT_TRUE (popup.scheduledTexts.empty());
}

TEST (PathwayBrowser, AScaleWithoutPathwaysHidesTheLinkAndCancelsTheSearch)
{
    ConnectorPopup connector;
    auto& popup = *connector.popup;
    // Taken before the scale changes, as the popup then drops its own entry for the search. The
    // flag is shared with the queued job, so the cancellation can be read here.
    const auto flag = connector.starter.jobs.front().flag;

    popup.chooseScaleFromList ("whole_tone");
    EXPECT_FALSE (popup.pathwayLinkVisible);
    EXPECT_EQ (popup.getPopupHeight(), 528);
    EXPECT_TRUE (flag->load());
    EXPECT_TRUE (popup.runningSearches.empty());

    // The job is still in the queue and is run, but with its flag set it hands over nothing.
    connector.starter.runAll();
    EXPECT_EQ (connector.starter.delivered, 0);
}

TEST (PathwayBrowser, TheCurrentKeysLinkIsShownButOpensNothing)
{
    ConnectorPopup connector;
    auto& popup = *connector.popup;
    // The keys are counted in semitones from C, so 0 is C, the key the progression is already in.
    popup.clickKey (0);
    EXPECT_TRUE (popup.pathwayLinkVisible);
    EXPECT_TRUE (popup.runningSearches.empty()); // G's search was cancelled, C's never starts
    popup.click (170, 538);
    EXPECT_EQ (popup.view, 0);
}

TEST (PathwayBrowser, OpenedWhileItsSearchRunsTheViewWaitsThenFillsWhenTheResultArrives)
{
    ConnectorPopup connector;
    auto& popup = *connector.popup;

    popup.click (170, 538);
    EXPECT_EQ (popup.view, 1);
    EXPECT_TRUE (popup.searching);
    // While it waits, the browser has the height of an empty list; it grows when the result comes.
    EXPECT_EQ (popup.getPopupHeight(), 104);
    // Opening asks for the text after a delay of 150 ms and notes which opening it was for. The
    // test fires the delay by hand, so no real time passes.
    ASSERT_EQ (popup.scheduledTexts.size(), 1u);
    EXPECT_EQ (popup.scheduledTexts[0].second, 150);

    EXPECT_FALSE (popup.showSearchingText);
    popup.showSearchingTextIfStillWaiting (popup.scheduledTexts[0].first);
    EXPECT_TRUE (popup.showSearchingText);

    // The result has to clear both the waiting state and its text, or the list would come up
    // beneath a leftover message.
    connector.starter.runAll();
    EXPECT_FALSE (popup.searching);
    EXPECT_FALSE (popup.showSearchingText);
    ASSERT_FALSE (popup.shownPathways.pathways.empty());
    EXPECT_EQ (popup.getPopupHeight(), pathwayViewHeight ((int) popup.shownPathways.pathways.size()));

    // A late delay of an earlier opening changes nothing.
    popup.showSearchingTextIfStillWaiting (popup.scheduledTexts[0].first);
    EXPECT_FALSE (popup.showSearchingText);
}

TEST (PathwayBrowser, AResultForAKeyChosenEarlierOnlyFillsTheCacheAndIsThereWhenThatKeyReturns)
{
    ConnectorPopup connector;
    auto& popup = *connector.popup;

    // G's search is queued; the user goes to D and opens D's view while both wait.
    // G's search was cancelled by the choice of D, so only D's result arrives.
    popup.clickKey (2);
    // The queue now holds G's cancelled job and behind it D's, which is why two runs are needed
    // before anything arrives.
    popup.click (170, 538);
    ASSERT_TRUE (popup.searching);
    connector.starter.runNext(); // G's search, cancelled
    EXPECT_TRUE (popup.searching);
    connector.starter.runNext();
    EXPECT_FALSE (popup.searching);

    // Now a result for a key that is not shown: E minor's search finishes while D shows.
    connector.popup->startPathwaySearch ({ "E", "minor", 1.0 });
    // The size of D's list, taken before E minor's result comes in, shows whether that result
    // leaked into the open view.
    const auto shownBefore = popup.shownPathways.pathways.size();
    connector.starter.runAll();
    EXPECT_EQ (popup.shownPathways.pathways.size(), shownBefore);
    EXPECT_EQ (popup.view, 1);
    EXPECT_EQ (popup.pathwayResults.count ("E|minor"), 1u);

    // Leaves D's browser, so that the clicks below act on the main view again.
    popup.handleEscape();
    popup.clickKey (4);
    // Counted only after E is chosen, because that choice may start a search for E in another
    // scale. Choosing minor must then find the result already stored under "E|minor".
    const int startedBefore = connector.starter.started;
    popup.chooseScaleFromList ("minor");
    EXPECT_TRUE (popup.pathwayLinkVisible);
    popup.click (170, 538);
    EXPECT_FALSE (popup.searching);
    EXPECT_EQ (popup.shownPathways.pathways.size(), popup.pathwayResults.at ("E|minor").pathways.size());
    EXPECT_EQ (connector.starter.started, startedBefore); // no second search
}

TEST (PathwayBrowser, TwentyThreePathwaysTakeThreePagesOfOneHeight)
{
    ConnectorPopup connector;
    // Has to be set before the search runs, as the starter cuts its result to this many pathways.
    connector.starter.truncateTo = 23;
    connector.openFinished();
    auto& popup = *connector.popup;
    ASSERT_EQ (popup.shownPathways.pathways.size(), 23u);
    EXPECT_EQ (popup.getPopupHeight(), 426);

    const auto footer = popup.pathwayFooter();
    EXPECT_EQ (footer.previous.width, 0);
    // A point 3 pixels inside the link's box. The same box is clicked again on the second page, so
    // the link must not move from page to page.
    popup.click (footer.more.x + 3, footer.more.y + 3);
    EXPECT_EQ (popup.page, 1);
    popup.click (footer.more.x + 3, footer.more.y + 3);
    EXPECT_EQ (popup.page, 2);
    EXPECT_EQ (popup.pathwayFooter().more.width, 0);
    EXPECT_EQ (popup.getPopupHeight(), 426);

    // There is no page 9; the request ends on the last one, page 2, instead of showing an empty
    // list.
    popup.setPathwayPage (9);
    EXPECT_EQ (popup.page, 2);
    const auto previous = popup.pathwayFooter().previous;
    popup.click (previous.x + 3, previous.y + 3);
    EXPECT_EQ (popup.page, 1);

    // Hovering the play button of the second row of a page.
    popup.handleMouseMove (20, 58 + 32 + 10);
    // The pointer was at 58 for the top of the rows, 32 for the row above and 10 more to reach the
    // band of the buttons. Rows are counted from 0 within the page.
    EXPECT_EQ (popup.hoveredRow, 1);
    EXPECT_EQ (popup.hoveredPart, 2);
    EXPECT_TRUE (popup.pointingHand);
    // Leaving the popup has to reset the row and the cursor, since no further move event would do
    // it.
    popup.handleMouseExit();
    EXPECT_EQ (popup.hoveredRow, -1);
    EXPECT_FALSE (popup.pointingHand);
}

TEST (PathwayBrowser, APreviewPlaysTheChordBeforeTheConnectorThenThePathway900MsApart)
{
    ConnectorPopup connector;
    connector.openFinished();
    auto& popup = *connector.popup;
    const auto& pathway = popup.shownPathways.pathways[1];
    const auto expected = pathwayToChords (pathway, false);

    // The click sounds the chord before the connector straight away; the clock only brings the
    // chords after it.
    popup.click (20, 58 + 32 + 10); // play, second row
    EXPECT_EQ (popup.previewIndex, 1);
    EXPECT_EQ (popup.previewClockInterval, 900);
    ASSERT_EQ (connector.auditioned.size(), 1u);
    EXPECT_TRUE (connector.auditioned[0].isSameChordAs (connector.chords.back()));

    // One tick for each chord of the pathway. A pathway of 3 chords so has 4 auditions after 3
    // ticks.
    for (size_t i = 0; i < expected.size(); ++i)
        popup.previewTick();
    ASSERT_EQ (connector.auditioned.size(), expected.size() + 1);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE (connector.auditioned[i + 1].isSameChordAs (expected[i])) << i;
    EXPECT_EQ (popup.previewIndex, 1); // the row stays lit for the last chord's 900 ms

    // The tick after the last chord sounds nothing; it puts out the row and stops the clock by
    // setting its interval to 0.
    popup.previewTick();
    EXPECT_EQ (popup.previewIndex, -1);
    EXPECT_EQ (popup.previewClockInterval, 0);
    EXPECT_EQ (connector.auditioned.size(), expected.size() + 1);
}

TEST (PathwayBrowser, PlayOnAnotherRowStopsThePreviewAndStartsTheOtherFromItsFirstChord)
{
    ConnectorPopup connector;
    connector.openFinished();
    auto& popup = *connector.popup;

    popup.click (20, 58 + 10);
    popup.previewTick();
    // Drops what the first preview played, so that index 0 below is the first chord of the second
    // one.
    connector.auditioned.clear();

    popup.click (20, 58 + 64 + 10); // third row
    EXPECT_EQ (popup.previewIndex, 2);
    ASSERT_EQ (connector.auditioned.size(), 1u);
    EXPECT_TRUE (connector.auditioned[0].isSameChordAs (connector.chords.back()));
    // The next chord must be the first of the third row's pathway. A position carried over from
    // the stopped preview would bring its second chord instead.
    popup.previewTick();
    EXPECT_TRUE (connector.auditioned[1].isSameChordAs (pathwayToChords (popup.shownPathways.pathways[2], false).front()));
}

TEST (PathwayBrowser, WithVoiceLeadingThePreviewIsLedInTheOldKeyUpToThePivotAndInTheNewOneAfter)
{
    ConnectorPopup connector;
    connector.popup->voiceLeading = true;
    connector.openFinished();
    auto& popup = *connector.popup;

    const auto& pathway = popup.shownPathways.pathways[0];
    // The chord before the connector leads the list so that the first pathway chord is voiced from
    // it, although it is itself played as it was.
    auto expected = std::vector<Chord> { connector.chords.back() };
    for (auto& chord : pathwayToChords (pathway, false))
        expected.push_back (chord);
    // One key for each chord of the list, so the keys run one place ahead of the pathway's own
    // indices. With a pivot at 1, pathway chords 0 and 1 are led in C and those from 2 on in G.
    std::vector<KeyInfo> keys { { "C", "major", 1.0 } };
    for (int j = 0; j < (int) pathway.chords.size(); ++j)
        keys.push_back (j > pathway.pivotIndex ? KeyInfo ("G", "major", 1.0) : KeyInfo ("C", "major", 1.0));
    const auto voicings = voiceLeadChords (expected, keys, false, 0);

    popup.click (20, 58 + 10);
    // As many ticks as the list has chords: the first sounds on the click, so the last tick only
    // ends the preview and adds nothing.
    for (size_t i = 0; i < expected.size(); ++i)
        popup.previewTick();
    ASSERT_EQ (connector.auditioned.size(), expected.size());
    EXPECT_TRUE (connector.auditioned[0].voicingNotes.empty()); // the chord before keeps its own
    for (size_t i = 1; i < expected.size(); ++i)
        EXPECT_EQ (connector.auditioned[i].voicingNotes, voicings[i]) << i;
}

TEST (PathwayBrowser, InsertingAPathwayAddsItsChordsAndKeyChangeInOneUndoStep)
{
    testsupport::ScopedLibraryFile library;
    AppState state;
    state.chords = cadenceInC();
    state.keyChanges.clear();
    // Taken from the model's own chords. The popup works on the connector's separate cadence, so
    // the callback has to supply the place in the model.
    const auto anchorId = chordIdText (state.chords.back());

    ConnectorPopup connector;
    connector.popup->onInsertPathway = [&state, anchorId] (std::vector<Chord> pathway, int pivotIndex, const KeyInfo& target)
    {
        state.insertModulation (anchorId, pathway, pivotIndex, target);
    };
    connector.openFinished();
    auto& popup = *connector.popup;
    // A copy made before the click, as inserting asks for the popup to be closed and the checks
    // below still need the pathway.
    const auto pathway = popup.shownPathways.pathways[0];

    popup.click (50, 58 + 10); // insert, first row
    EXPECT_EQ (popup.closeRequests, 1);
    ASSERT_EQ (state.chords.size(), 4 + pathway.chords.size());
    // The cadence's four chords come first, so the pivot lies at 4 plus its index in the pathway.
    // The key change hangs on that chord's id, and the new key begins after it.
    const auto pivotChord = chordIdText (state.chords[4 + (size_t) pathway.pivotIndex]);
    ASSERT_EQ (state.keyChanges.size(), 1u);
    EXPECT_EQ (state.keyChanges[0].afterChordId, pivotChord);
    EXPECT_EQ (state.keyChanges[0].key.getDisplayName(), "G major");

    // Chords and key change have to go together; a key change left over would name a chord that no
    // longer exists.
    state.undo();
    EXPECT_EQ (state.chords.size(), 4u);
    EXPECT_TRUE (state.keyChanges.empty());
}

TEST (PathwayBrowser, ClosingThePopupMidSearchCancelsItAndNoResultReachesIt)
{
    ConnectorPopup connector;
    // Flag, callback and alive flag are copied out first, because the popup they came from is gone
    // when they are checked.
    const auto flag = connector.starter.jobs.front().flag;
    const auto callback = connector.starter.jobs.front().callback;
    const auto alive = connector.popup->getAliveFlag();

    // Destroying the popup cancels its running search and marks it as no longer alive. The first
    // keeps the starter from delivering, the second guards against a delivery that comes all the
    // same.
    connector.popup.reset();
    EXPECT_TRUE (flag->load());
    EXPECT_FALSE (alive->load());
    connector.starter.runAll();
    EXPECT_EQ (connector.starter.delivered, 0);

    // A starter that delivered regardless of the flag would still reach nothing.
    callback (MusicTheory::findModulationPathways (connector.chords, { "C", "major" }, { "G", "major" }, true, nullptr));
}

TEST (PathwayBrowser, AGuardedCallbackDeliversOnlyWhileItsReceiverLives)
{
    // The flag is shared with the callback and read at each call, so clearing it after the
    // callback was made still holds the second delivery back.
    auto alive = std::make_shared<std::atomic<bool>> (true);
    int delivered = 0;
    const auto callback = makeGuardedPathwaysCallback (alive, [&delivered] (MusicTheory::ModulationPathwaysResult) { ++delivered; });
    callback ({});
    alive->store (false);
    callback ({});
    EXPECT_EQ (delivered, 1);
}

TEST (PathwayBrowser, WithoutAStarterTheViewShowsTheFirstPathwayFoundInsteadOfSearchingHere)
{
    ConnectorPopup connector (false);
    auto& popup = *connector.popup;
    EXPECT_TRUE (popup.pathwayLinkVisible);
    popup.click (170, 538);
    EXPECT_EQ (popup.view, 1);
    EXPECT_FALSE (popup.searching);
    // Without a starter the opening click settles for one pathway, so the view is filled at once
    // and never waits for a result that cannot come.
    EXPECT_EQ (popup.shownPathways.pathways.size(), 1u);

    // A strip that is gone returns no flag: the same.
    ConnectorPopup orphan;
    orphan.popup->handleEscape();
    // An empty cancel flag tells the popup that no search has begun, so it must not wait for one.
    orphan.popup->startSearch = [] (const KeyInfo&, PathwaysCallback) { return PathwayCancelFlag(); };
    // A key not asked for before: the search for G was already queued by the working starter when
    // the popup was made.
    orphan.popup->clickKey (3);
    orphan.popup->click (170, 538);
    EXPECT_FALSE (orphan.popup->searching);
    EXPECT_EQ (orphan.popup->shownPathways.pathways.size(), 1u);
}

TEST (PathwayBrowser, EscapeAndTheBackButtonReturnToTheMainViewAndKeepTheSearchRunning)
{
    ConnectorPopup connector;
    auto& popup = *connector.popup;
    popup.click (170, 538);
    // In the browser Escape is used up by going back, which the returned true reports; the popup
    // itself stays open.
    EXPECT_TRUE (popup.handleEscape());
    EXPECT_EQ (popup.view, 0);
    EXPECT_EQ (popup.getPopupHeight(), 572);
    // The search for G is still the chosen key's, so going back must not cancel it.
    EXPECT_EQ (popup.runningSearches.size(), 1u);

    // Its result arrives with the main view showing, goes into the cache and is there for the next
    // opening.
    connector.starter.runAll();
    popup.click (170, 538);
    // The point lies within the back button, which covers the top left corner of the browser.
    popup.click (20, 20);
    EXPECT_EQ (popup.view, 0);
}

} // namespace
