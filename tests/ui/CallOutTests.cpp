/*
 * Checks how popups are launched over an editor: waiting for the mouse buttons to be released,
 * placing the box, handing over its content and scaling it. The tests follow ownership through
 * CountedContent, which reports its destruction to a counter that outlives it. Box tests share a
 * fixture with an editor on the desktop and look for the box among its children. Dismissing a box
 * takes effect through the message loop, so pending messages are run before the result is checked.
 */
#include "UiTestSupport.h"

#include "ui/look/CallOut.h"

namespace
{

using namespace ostinel;
using ostinel::testing::runPendingMessages;
using ostinel::testing::TestEditor;

// Restores the mouse buttons the tests pretend to hold.
struct HeldMouseButton
{
    HeldMouseButton() { juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier); }
    // The current modifiers are global to the process, so a button left held would reach later
    // tests. Releasing twice does no harm.
    ~HeldMouseButton() { release(); }
    void release() { juce::ModifierKeys::currentModifiers = juce::ModifierKeys(); }
};

TEST (RunWhenMouseUp, WaitsWhileAButtonIsHeldThenRunsOnce)
{
    int runs = 0;
    HeldMouseButton held;
    runWhenMouseUp ([&] { ++runs; });

    runPendingMessages (100);
    EXPECT_EQ (runs, 0) << "still held";

    held.release();
    runPendingMessages (100);
    EXPECT_EQ (runs, 1);
    // A second round of messages would show a callback that was still queued or repeating.
    runPendingMessages (50);
    EXPECT_EQ (runs, 1);
}

// A content that counts its own destruction.
struct CountedContent : public juce::Component
{
    // The counter is held by reference and must outlive the content.
    explicit CountedContent (int& destroyedCount) : destroyed (destroyedCount) { setSize (120, 80); }
    ~CountedContent() override { ++destroyed; }
    int& destroyed;
};

struct ShownEditor : public ::testing::Test
{
    ShownEditor()
    {
        editor.setTopLeftPosition (0, 0);
        editor.addToDesktop (0);
        editor.setVisible (true);
    }

    // Looks at direct children only; null means that no box is attached to the editor.
    juce::CallOutBox* findBox()
    {
        for (auto* child : editor.getChildren())
            if (auto* box = dynamic_cast<juce::CallOutBox*> (child))
                return box;
        return nullptr;
    }

    TestEditor editor { theme::Mode::light, 800, 600 };
};

TEST_F (ShownEditor, ABoxWithAParentIsItsChildOwnsTheContentAndDeletesItWhenDismissed)
{
    int destroyed = 0;
    // Launching moves the content out of the shared holder, so every copy of the holder then sees
    // it empty.
    auto holder = std::make_shared<std::unique_ptr<juce::Component>> (std::make_unique<CountedContent> (destroyed));
    const auto target = editor.localAreaToGlobal (juce::Rectangle<int> (100, 100, 60, 30));

    launchCallOut (holder, target, &editor);
    EXPECT_EQ (*holder, nullptr) << "taken out of the holder";

    auto* box = findBox();
    ASSERT_NE (box, nullptr);
    // The target spans 100 to 130 in the editor's own coordinates, which are also those of its
    // child's bounds.
    EXPECT_GT (box->getBounds().getCentreY(), 130) << "below a target with room beneath it";
    EXPECT_TRUE (box->isCurrentlyModal());

    box->dismiss();
    runPendingMessages();
    EXPECT_EQ (findBox(), nullptr);
    EXPECT_EQ (destroyed, 1);
}

TEST_F (ShownEditor, ATargetNearTheBottomGetsItsBoxAbove)
{
    int destroyed = 0;
    auto holder = std::make_shared<std::unique_ptr<juce::Component>> (std::make_unique<CountedContent> (destroyed));
    // The target ends at 590 in an editor 600 high, leaving 10 pixels for content that is 80 high.
    launchCallOut (holder, editor.localAreaToGlobal (juce::Rectangle<int> (300, 560, 60, 30)), &editor);

    auto* box = findBox();
    ASSERT_NE (box, nullptr);
    EXPECT_LT (box->getBounds().getCentreY(), 560) << "above: no room beneath";
    box->dismiss();
    runPendingMessages();
    EXPECT_EQ (destroyed, 1);
}

TEST_F (ShownEditor, AWrappedPopupTravelsInAHolderOfItsOwnType)
{
    int destroyed = 0;
    // A shared pointer to this holder does not convert to one holding a juce::Component, so
    // launchCallOut has to accept the type as it is.
    auto holder = std::make_shared<std::unique_ptr<ScaledPopupWrapper>> (
        std::make_unique<ScaledPopupWrapper> (std::make_unique<CountedContent> (destroyed), popupScaleFor (editor)));
    launchCallOut (holder, editor.localAreaToGlobal (juce::Rectangle<int> (100, 100, 60, 30)), &editor);

    auto* box = findBox();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (*holder, nullptr);
    box->dismiss();
    runPendingMessages();
    EXPECT_EQ (destroyed, 1);
}

TEST_F (ShownEditor, AnEmptyHolderShowsNothing)
{
    auto holder = std::make_shared<std::unique_ptr<juce::Component>>();
    // Two kinds of nothing: a holder whose content is null, then no holder at all.
    launchCallOut (holder, { 0, 0, 10, 10 }, &editor);
    launchCallOut (nullptr, { 0, 0, 10, 10 }, &editor);
    EXPECT_EQ (findBox(), nullptr);
}

TEST (ScaledPopupWrapper, ShowsItsContentAtTheScaleAndSizesItself)
{
    int destroyed = 0;
    {
        auto content = std::make_unique<CountedContent> (destroyed);
        // Kept before the move, which leaves the unique pointer null.
        auto* raw = content.get();
        ScaledPopupWrapper wrapper (std::move (content), 0.75f);
        // 120 by 80 at 0.75 gives 90 by 60.
        EXPECT_EQ (wrapper.getWidth(), 90);
        EXPECT_EQ (wrapper.getHeight(), 60);
        EXPECT_EQ (wrapper.getContent(), raw);
        EXPECT_EQ (raw->getTransform(), juce::AffineTransform::scale (0.75f));
    }
    EXPECT_EQ (destroyed, 1);
}

TEST (PopupScale, FollowsTheNearestEditorElseTheTopLevelComponent)
{
    TestEditor editor (theme::Mode::light, 640, 400);
    juce::Component inner;
    editor.addAndMakeVisible (inner);
    inner.setSize (100, 100);
    // The inner component's width of 100 plays no part. The expected scales follow the outer
    // width, 640 giving 0.5 and 1920 giving 1.5; the heights, 400 and 1000, do not share that
    // ratio.
    EXPECT_FLOAT_EQ (popupScaleFor (inner), 0.5f);
    EXPECT_FLOAT_EQ (popupScaleFor (editor), 0.5f);

    juce::Component window, loose;
    window.setSize (1920, 1000);
    window.addAndMakeVisible (loose);
    EXPECT_FLOAT_EQ (popupScaleFor (loose), 1.5f);
}

} // namespace
