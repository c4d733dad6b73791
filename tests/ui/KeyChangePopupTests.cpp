// The key-change popup on screen: driven with the mouse and Escape, shown in a real
// call-out box that closes after a choice and when a search still runs, its preview
// clock, and pictures of both modes, the scale list, the custom scale editor and the
// pathway browser in both themes (PNG files keypopup-*.png under tests/output).

#include "UiTestSupport.h"

#include "ui/dialogs/ComponentSearches.h"
#include "ui/keychange/KeyChangePalette.h"
#include "ui/keychange/KeyChangePopup.h"
#include "ui/look/CallOut.h"

#include <thread>

namespace
{

using namespace ostinel;
using namespace ostinel::testing;

// The popup with its state open to the test.
struct PopupOnScreen : public KeyChangePopup
{
    using KeyChangePopup::KeyChangePopup;
    using KeyChangeModel::chosenIndex;
    using KeyChangeModel::view;
    using KeyChangeModel::searching;
    using KeyChangeModel::showSearchingText;
    using KeyChangeModel::shownPathways;
    using KeyChangeModel::runningSearches;
    using KeyChangeModel::previewIndex;
    using KeyChangeModel::customEditorOpen;
    using KeyChangeModel::scaleListOpen;
};

// A starter as the strip's pool behaves: the full search on a thread of the test's own,
// the result posted to the message thread and handed over only while its flag is clear.
// While held, searches wait before they start.
class ThreadedStarter
{
public:
    // The shared state has its own owner count because a posted message can still be waiting when
    // this object is gone. The prefix and the source are kept only to be copied into each search.
    ThreadedStarter (std::vector<Chord> prefixToSearch, KeyInfo sourceKey)
        : state (std::make_shared<Shared>()), prefix (std::move (prefixToSearch)), source (std::move (sourceKey)) {}

    // Releases before joining: a held search that nobody cancelled would otherwise sleep for ever
    // and the join with it. Each thread has to be joined, since destroying a joinable std::thread
    // ends the program.
    ~ThreadedStarter()
    {
        release();
        for (auto& thread : threads)
            thread.join();
    }

    PathwaySearchStarter starter()
    {
        // The function returned captures this object, so it may be called only while the starter
        // lives.
        return [this] (const KeyInfo& target, PathwaysCallback callback) -> PathwayCancelFlag
        {
            // One flag is shared by the popup, the worker and the posted message. Setting it stops
            // the search at whichever of the three stages it has reached, and the list lets a test
            // see whether it was set.
            auto flag = std::make_shared<std::atomic<bool>> (false);
            flags.push_back (flag);
            // All that the worker needs is captured by value, so it reads no member of the starter
            // or the popup from its own thread.
            threads.emplace_back ([shared = state, prefixCopy = prefix, sourceCopy = source, target, callback, flag]
            {
                // Ends on release or on cancellation, so a cancelled search does not wait for
                // release().
                while (shared->held.load() && ! flag->load())
                    std::this_thread::sleep_for (std::chrono::milliseconds (2));
                if (flag->load())
                    return;

                // The flag goes into the search too, so it can be told to stop midway. What it
                // returns then may be incomplete and is dropped by the check below.
                auto result = MusicTheory::findModulationPathways (prefixCopy, sourceCopy, target, false, flag.get());
                if (flag->load())
                    return;
                // A negative number keeps everything. With 23, a result of 60 pathways is cut to
                // its first 23, and one of 10 is left as it is.
                if (const int keep = shared->keep.load(); keep >= 0 && (int) result.pathways.size() > keep)
                    result.pathways.resize ((size_t) keep);

                // The lambda is mutable because the result is moved out of its capture into the
                // callback.
                juce::MessageManager::callAsync ([shared, flag, callback, result = std::move (result)]() mutable
                {
                    // Checked once more on the message thread: the popup may have cancelled
                    // between the posting and the handling, and its callback must not be called
                    // then. Only results really handed over are counted.
                    if (flag->load())
                        return;
                    ++shared->delivered;
                    callback (std::move (result));
                });
            });
            return flag;
        };
    }

    void hold() { state->held = true; }
    void release() { state->held = false; }
    // Read when a search has its result, so it has to be set before the search that it should
    // limit is started.
    void keepOnly (int count) { state->keep = count; }
    int delivered() const { return state->delivered.load(); }

    // Runs the message loop until every search has ended and its message is handled.
    void finish()
    {
        // Held searches have to be let go first, or the joins would never return.
        release();
        for (auto& thread : threads)
            thread.join();
        // A joined thread must not be joined again: without this the destructor would try to and
        // std::thread would throw.
        threads.clear();
        // The threads have ended, so their results are already in the message queue, and this
        // hands them over.
        runPendingMessages (30);
    }

    std::vector<PathwayCancelFlag> flags;

private:
    // Atomic because the test's thread writes the first two while workers read them.
    struct Shared
    {
        std::atomic<bool> held { false };
        std::atomic<int> keep { -1 };
        std::atomic<int> delivered { 0 };
    };

    std::shared_ptr<Shared> state;
    std::vector<Chord> prefix;
    KeyInfo source;
    std::vector<std::thread> threads;
};

std::vector<Chord> cadenceInC()
{
    return { { "C", "maj" }, { "A", "min" }, { "F", "maj" }, { "D", "min7" } };
}

// Shows one popup at a time inside an editor on the desktop and drives it by calling its mouse
// handlers with points in the popup's own coordinates. The callbacks store what the popup hands
// out in handed, auditioned and resets, which the tests read afterwards.
struct KeyChangePopupOnScreen : public ::testing::Test
{
    KeyChangePopupOnScreen()
    {
        editor.setTopLeftPosition (0, 0);
        editor.addToDesktop (0);
        editor.setVisible (true);
    }

    // Deletes the popup while the editor still exists, then runs the messages left over from the
    // test before the editor goes too.
    ~KeyChangePopupOnScreen() override
    {
        popup.reset();
        runPendingMessages (10);
    }

    PopupOnScreen& toolbarPopup (const KeyInfo& key)
    {
        popup = std::make_unique<PopupOnScreen> (key, true, nullptr, true);
        popup->onKeyChosen = [this] (const KeyInfo& chosen) { handed.push_back (chosen); };
        popup->onReset = [this] { ++resets; };
        return show();
    }

    // Unlike the toolbar's popup, this one is given the last chord of the progression by address,
    // so the vector must not change while the popup exists. The progression and the starter are
    // set before refreshPathways(), which starts a search at once.
    PopupOnScreen& connectorPopup (ThreadedStarter& starter)
    {
        popup = std::make_unique<PopupOnScreen> (KeyInfo ("C", "major", 1.0), false, &chords.back(), true);
        popup->onKeyChosen = [this] (const KeyInfo& chosen) { handed.push_back (chosen); };
        popup->progression = chords;
        popup->startSearch = starter.starter();
        popup->auditionChord = [this] (const Chord& chord) { auditioned.push_back (chord); };
        popup->pathwaysEnabled = true;
        popup->refreshPathways();
        return show();
    }

    PopupOnScreen& show()
    {
        editor.addAndMakeVisible (*popup);
        popup->setTopLeftPosition (40, 40);
        return *popup;
    }

    // Moves and then releases at the same point, with no press in between: the popup acts on the
    // release.
    void click (juce::Point<int> at)
    {
        popup->mouseMove (mouseEventOn (*popup, at.toFloat()));
        popup->mouseUp (mouseEventOn (*popup, at.toFloat()));
    }

    // The keys go round the circle of fifths from C at index 0, so 9 is Eb, 10 is Bb and 11 is F.
    void clickKey (int index)
    {
        const auto centre = circleKeyCentre (index);
        click ({ (int) centre.x, (int) centre.y });
    }

    void snapshot (const juce::String& name)
    {
        const auto image = popup->createComponentSnapshot (popup->getLocalBounds(), true, 1.0f);
        expectPicture (image, "keypopup-" + name + "-" + (theme::isDark (editor.lookAndFeel.getMode()) ? "dark" : "light") + ".png");
    }

    // Renders the whole popup anew for each pixel, at scale 1, so the arguments are popup
    // coordinates.
    juce::Colour pixel (int x, int y)
    {
        return popup->createComponentSnapshot (popup->getLocalBounds(), true, 1.0f).getPixelAt (x, y);
    }

    TestEditor editor;
    // Declared before the popup, so it is destroyed after it: a connector popup points at the last
    // chord in here.
    std::vector<Chord> chords = cadenceInC();
    std::unique_ptr<PopupOnScreen> popup;
    std::vector<KeyInfo> handed;
    std::vector<Chord> auditioned;
    int resets = 0;
};

TEST_F (KeyChangePopupOnScreen, ClicksChooseAKeyAndAScaleAndTheActionHandsItOver)
{
    auto& p = toolbarPopup ({ "C", "major", 0.4 });
    EXPECT_EQ (p.getHeight(), 564);
    EXPECT_TRUE (p.getWantsKeyboardFocus());

    clickKey (9);                      // Eb
    click ({ 100, 438 });              // the scale box opens the list
    EXPECT_TRUE (p.scaleListOpen);
    // The row is found by its scale id in the same layout the popup uses, so the test does not
    // depend on where Dorian stands in the list.
    for (const auto& item : buildScaleGroups())
        if (item.scaleId == "dorian")
            click ({ item.bounds.x + 10, item.bounds.y + 10 });
    EXPECT_FALSE (p.scaleListOpen);
    click ({ 170, 490 });              // "Set key to Eb Dorian"
    // One entry after three earlier clicks: choosing the key and the scale hands nothing over,
    // only the action does.
    ASSERT_EQ (handed.size(), 1u);
    EXPECT_EQ (handed[0].getDisplayName(), "Eb Dorian");

    click ({ 170, 534 });
    EXPECT_EQ (resets, 1);
}

TEST_F (KeyChangePopupOnScreen, EscapeClosesTheListAndThenIsLeftToTheCallOutBox)
{
    auto& p = toolbarPopup ({ "C", "major" });
    click ({ 100, 438 });
    // The return value tells whether the popup used the key. The first Escape closes the list and
    // is used up; the second returns false, which leaves it to the box around the popup.
    EXPECT_TRUE (p.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (p.scaleListOpen);
    EXPECT_FALSE (p.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    click ({ 100, 438 });
    // The list is open again here, yet Escape with Shift is not taken.
    EXPECT_FALSE (p.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
}

TEST_F (KeyChangePopupOnScreen, AChoiceClosesTheCallOutBoxThatHoldsThePopup)
{
    auto content = std::make_unique<KeyChangePopup> (KeyInfo ("C", "major"), true, nullptr, false);
    int chosen = 0;
    content->onKeyChosen = [&chosen] (const KeyInfo&) { ++chosen; };
    // Taken before the popup is moved away. From then on the box owns it, and this pointer turns
    // null when the box deletes it.
    juce::Component::SafePointer<KeyChangePopup> shown (content.get());
    launchCallOut (std::make_shared<std::unique_ptr<KeyChangePopup>> (std::move (content)),
                   editor.localAreaToGlobal (juce::Rectangle<int> (600, 20, 40, 20)), &editor);
    runPendingMessages (30);
    ASSERT_NE (shown, nullptr);
    ASSERT_NE (findEnclosingCallOutBox (shown.getComponent()), nullptr);

    // Presses the action with the opening key still chosen. The callback has run when mouseUp
    // returns, while the box closes only as messages run.
    shown->mouseUp (mouseEventOn (*shown, { 170.0f, 490.0f }));
    EXPECT_EQ (chosen, 1);
    runPendingMessages (50);
    EXPECT_EQ (shown, nullptr);
}

TEST_F (KeyChangePopupOnScreen, ClosingTheCallOutMidSearchCancelsTheSearchAndDropsItsResult)
{
    ThreadedStarter starter (chords, { "C", "major", 1.0 });
    // Keeps the search from ending before the box is closed, whatever the speed of the machine.
    starter.hold();

    auto content = std::make_unique<PopupOnScreen> (KeyInfo ("C", "major", 1.0), false, &chords.back(), true);
    content->progression = chords;
    content->startSearch = starter.starter();
    content->pathwaysEnabled = true;
    content->refreshPathways();
    ASSERT_EQ (starter.flags.size(), 1u);

    juce::Component::SafePointer<PopupOnScreen> shown (content.get());
    launchCallOut (std::make_shared<std::unique_ptr<PopupOnScreen>> (std::move (content)),
                   editor.localAreaToGlobal (juce::Rectangle<int> (600, 20, 40, 20)), &editor);
    runPendingMessages (30);
    ASSERT_NE (shown, nullptr);
    // The box closes through a posted message, so the popup is still there until the loop below
    // has run.
    findEnclosingCallOutBox (shown.getComponent())->dismiss();
    runPendingMessages (50);
    ASSERT_EQ (shown, nullptr);

    // Closing the popup set the flag, although the worker was still held.
    EXPECT_TRUE (starter.flags[0]->load());
    // Lets the worker see the flag and end, and runs whatever it may have posted, so the zero
    // below is a final count and not one read too early.
    starter.finish();
    EXPECT_EQ (starter.delivered(), 0);
}

TEST_F (KeyChangePopupOnScreen, TheBrowserWaitsForItsSearchShowsTheTextAfter150MsAndPreviewsEvery900Ms)
{
    ThreadedStarter starter (chords, { "C", "major", 1.0 });
    starter.hold();
    auto& p = connectorPopup (starter);
    EXPECT_EQ (p.getHeight(), 572);

    click ({ 170, 538 });
    EXPECT_EQ (p.view, 1);
    EXPECT_EQ (p.getHeight(), 104);
    EXPECT_FALSE (p.showSearchingText);
    // Waits in steps of 20 ms and gives up after 2 seconds. It shows that the text comes after a
    // delay, and does not measure that delay exactly.
    for (int waited = 0; waited < 2000 && ! p.showSearchingText; waited += 20)
        runPendingMessages (20);
    EXPECT_TRUE (p.showSearchingText);
    EXPECT_TRUE (p.searching);

    starter.finish();
    ASSERT_EQ (starter.delivered(), 1);
    EXPECT_FALSE (p.searching);
    ASSERT_FALSE (p.shownPathways.pathways.empty());
    EXPECT_EQ (p.getHeight(), pathwayViewHeight ((int) p.shownPathways.pathways.size()));

    // The rows start at y = 58 and are 32 high, so 74 is the middle of the first and 106 that of
    // the second.
    click ({ 26, 58 + 16 }); // play, first row
    EXPECT_EQ (p.previewIndex, 0);
    EXPECT_TRUE (p.isTimerRunning());
    EXPECT_EQ (p.getTimerInterval(), 900);
    // The first chord sounds with the click itself; the timer is there for the chords that follow.
    EXPECT_EQ (auditioned.size(), 1u);
    // In the browser Escape is used up by the popup: it stops the preview and goes back to the
    // circle, with the height from before.
    EXPECT_TRUE (p.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (p.view, 0);
    EXPECT_FALSE (p.isTimerRunning());
    EXPECT_EQ (p.getHeight(), 572);
}

TEST_F (KeyChangePopupOnScreen, CustomScaleBarsAnimateOnTheirOwnTimerAndStop)
{
    auto& p = toolbarPopup ({ "C", "major" });
    click ({ 100, 438 });
    // Almost the same spot as the click before it, but the open list now lies over the scale box
    // and takes the click.
    click ({ 100, 430 }); // the custom row
    ASSERT_TRUE (p.customEditorOpen);

    // Built from the same list bounds as the popup's editor, so the computed bar positions match
    // those on screen. barX() takes the step in semitones above the root.
    const CustomScaleEditorLayout layout (listPanelBounds (buildScaleGroups()));
    click ({ layout.barX (6) + 3, layout.baseline - 10 });
    EXPECT_TRUE (p.isBarAnimationRunning());
    for (int waited = 0; waited < 2000 && p.isBarAnimationRunning(); waited += 20)
        runPendingMessages (20);
    EXPECT_FALSE (p.isBarAnimationRunning());
}

//==============================================================================
struct KeyChangePopupPictures : public KeyChangePopupOnScreen,
                                public ::testing::WithParamInterface<theme::Mode>
{
    // The editor exists by now, as the base is built first, and no popup does yet: each is created
    // with the theme already set.
    KeyChangePopupPictures() { editor.setMode (GetParam()); }
};

TEST_P (KeyChangePopupPictures, KeyModeWithTheResetLinkAndWithTheScaleListOpen)
{
    auto& p = toolbarPopup ({ "Bb", "minor", 0.8 });
    snapshot ("key-mode");

    // The chosen key is filled with the blue, another with the background.
    const auto chosen = circleKeyCentre (10), other = circleKeyCentre (1);
    EXPECT_TRUE (coloursNear (pixel ((int) chosen.x + 12, (int) chosen.y + 12), theme::accentBlue (GetParam())));
    EXPECT_TRUE (coloursNear (pixel ((int) other.x + 12, (int) other.y + 12), theme::background (GetParam())));

    click ({ 100, 438 });
    ASSERT_TRUE (p.scaleListOpen);
    // Only hovers over the row, since a click would choose the scale and close the list before the
    // picture.
    for (const auto& item : buildScaleGroups())
        if (item.scaleId == "harmonic_major")
            p.mouseMove (mouseEventOn (p, { (float) item.bounds.x + 20, (float) item.bounds.y + 10 }));
    snapshot ("scale-list");
}

TEST_P (KeyChangePopupPictures, ModulationModeWithMarksAndThePathwayLink)
{
    ThreadedStarter starter (chords, { "C", "major", 1.0 });
    auto& p = connectorPopup (starter);
    // The search ends before the picture is taken, so the picture does not depend on how fast the
    // thread ran.
    starter.finish();
    snapshot ("modulation");

    // D minor is a pivot into F and Bb: their rings are the opaque green.
    const auto f = circleKeyCentre (11);
    // The ring passes above the key's centre, and rounding picks the pixel row: a centre at y =
    // 100 gives 73.4, so row 73.
    EXPECT_TRUE (coloursNear (pixel ((int) f.x, (int) std::round (f.y - 26.6)), theme::accentGreen (GetParam()), 40));

    clickKey (0); // back to the current key: the action and the link dim
    snapshot ("modulation-current-key");
    EXPECT_EQ (p.getHeight(), 572);
}

TEST_P (KeyChangePopupPictures, TheCustomScaleEditorWithNearScales)
{
    auto& p = toolbarPopup ({ "A", "minor" });
    click ({ 100, 438 });
    click ({ 100, 430 });
    ASSERT_TRUE (p.customEditorOpen);
    const CustomScaleEditorLayout layout (listPanelBounds (buildScaleGroups()));
    click ({ layout.barX (6) + 3, layout.baseline - 10 });   // add the raised fourth
    for (int waited = 0; waited < 2000 && p.isBarAnimationRunning(); waited += 20)
        runPendingMessages (20);
    p.mouseMove (mouseEventOn (p, { (float) layout.barX (1) + 3, (float) layout.baseline - 10 }));
    snapshot ("custom-scale");

    // A minor has the steps 0, 2, 3, 5, 7, 8 and 10, and step 6 was added above. Each click turns
    // a step off, so these seven clicks leave only the root.
    for (int step : { 2, 3, 5, 6, 7, 8, 10 })
        click ({ layout.barX (step) + 3, layout.baseline - 10 }); // every step but the root off
    for (int waited = 0; waited < 2000 && p.isBarAnimationRunning(); waited += 20)
        runPendingMessages (20);
    snapshot ("custom-scale-sparse");
}

TEST_P (KeyChangePopupPictures, ThePathwayBrowserWith23PathwaysOnItsFirstAndLastPages)
{
    ThreadedStarter starter (chords, { "C", "major", 1.0 });
    // Set before connectorPopup(), which already starts a search.
    starter.keepOnly (23);
    auto& p = connectorPopup (starter);
    // Comes before finish(), so a search started for F is waited for as well.
    clickKey (11); // F major
    starter.finish();
    click ({ 170, 538 });
    ASSERT_EQ (p.shownPathways.pathways.size(), 23u);
    EXPECT_EQ (p.getHeight(), 426);
    click ({ 26, 58 + 32 + 16 }); // previewing the second row
    p.mouseMove (mouseEventOn (p, { 200.0f, 58.0f + 64.0f + 16.0f }));
    snapshot ("pathways-page1");

    // Computes where the link is from the same font and label as the popup, as its place depends
    // on the width of the text. The height stays at 426 on later pages, so the same point serves
    // for both clicks, which lead from the first page to the third.
    const auto more = layoutPathwayFooter (23, 0, 0, theme::textAdvanceWidth (theme::sansFont (p, 13.0f, juce::Font::bold), showMoreLabel)).more;
    click ({ more.x + 5, more.y + 5 });
    click ({ more.x + 5, more.y + 5 });
    EXPECT_EQ (p.getHeight(), 426);
    snapshot ("pathways-page3");
}

TEST_P (KeyChangePopupPictures, ThePathwayBrowserWhileItsSearchRuns)
{
    ThreadedStarter starter (chords, { "C", "major", 1.0 });
    starter.hold();
    auto& p = connectorPopup (starter);
    click ({ 170, 538 });
    for (int waited = 0; waited < 2000 && ! p.showSearchingText; waited += 20)
        runPendingMessages (20);
    ASSERT_TRUE (p.showSearchingText);
    snapshot ("pathways-waiting");

    // "Finding pathways…" in the muted text colour, centred under the title.
    const auto image = popup->createComponentSnapshot (popup->getLocalBounds(), true, 1.0f);
    // Counts the pixels near the muted colour in rows 58 to 89, from x0 up to but not including
    // x1.
    const auto mutedInk = [&] (int x0, int x1)
    {
        int count = 0;
        for (int y = 58; y < 90; ++y)
            for (int x = x0; x < x1; ++x)
                count += coloursNear (image.getPixelAt (x, y), theme::textMuted (GetParam()), 40) ? 1 : 0;
        return count;
    };
    // The ranges mirror each other about x = 170: 110 to 230 spans the middle, and 10 to 60
    // matches 280 to 330. Text off centre would leave ink in one of the sides.
    EXPECT_GT (mutedInk (110, 230), 40) << "the waiting text";
    EXPECT_EQ (mutedInk (10, 60) + mutedInk (280, 330), 0) << "centred, clear of the sides";

    starter.finish();
    // finish() has already run the loop for a short while; this allows up to 5 seconds more for
    // the popup to take its result.
    for (int waited = 0; waited < 5000 && p.searching; waited += 20)
        runPendingMessages (20);
    EXPECT_FALSE (p.showSearchingText);
    EXPECT_FALSE (p.shownPathways.pathways.empty());
}

// Runs each picture test once per theme, with "Light" or "Dark" at the end of its name.
INSTANTIATE_TEST_SUITE_P (BothThemes, KeyChangePopupPictures, ::testing::Values (theme::Mode::light, theme::Mode::dark),
                          [] (const auto& info) { return theme::isDark (info.param) ? std::string ("Dark") : std::string ("Light"); });

} // namespace
