// The interface tour over a real processor's editor: started by itself once per machine,
// the marker written as it starts, walked through its nine steps with the buttons (each
// rendered in both themes: tests/output/tour-<theme>-<step>.png), skipped, restarted,
// following its target when the window is resized, and taking every click while it shows.

#include "EditorTestSupport.h"

#include "settings/ShownOnce.h"
#include "ui/toolbar/ToolbarComponent.h"
#include "ui/editor/TourOverlay.h"
#include "ui/look/Theme.h"
#include "ui/progression/ProgressionComponent.h"

namespace
{

using namespace ostinel;
using namespace ostinel::testing;
using theme::Mode;

// Gives every test a machine on which the tour has not been shown, by deleting the marker file
// before and after it. A marker left behind would stop the tour from starting by itself in a later
// test. The helpers reach the overlay through the editor's tour object and press its buttons
// through the message loop.
class InterfaceTour : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        tourMarker().deleteFile();
    }

    // Undoes SetUp in reverse: the marker goes while the base fixture is still set up.
    void TearDown() override
    {
        tourMarker().deleteFile();
        EditorTest::TearDown();
    }

    static juce::File tourMarker() { return getSharedDataFile (".tour"); }

    // Gives null when no tour is showing, so tests assert on the result before they use it. The
    // overlay is not owned by the caller and is deleted when the tour ends.
    static TourOverlay* tourOf (OstinelAudioProcessorEditor& editor)
    {
        return dynamic_cast<TourOverlay*> (editor.getTour().getTourOverlay());
    }

    // A button of the overlay pressed as the user presses it, and the messages it posts run.
    static void click (juce::Button& button)
    {
        // A failed assertion leaves only this helper, not the test that called it: a hidden button
        // is not pressed and the test goes on.
        ASSERT_TRUE (button.isVisible()) << button.getButtonText();
        // triggerClick only posts the click, so the button acts while the messages below run. That
        // click may delete the overlay and the button with it, so nothing here touches the button
        // afterwards.
        button.triggerClick();
        runPendingMessages (10);
    }
};

// Converts through every parent and transform between the two components, so the result is in the
// ancestor's own pixels. A position read from the component's getBounds() would be relative to its
// direct parent only.
juce::Rectangle<int> boundsIn (const juce::Component& component, const juce::Component& ancestor)
{
    return ancestor.getLocalArea (&component, component.getLocalBounds());
}

TEST_F (InterfaceTour, StartsByItselfOnceAndIsMarkedShownAsSoonAsItStarts)
{
    ProcessorRig rig;
    {
        // The inner block destroys this editor with the tour still on its first step, while the
        // rig lives on for the second editor.
        auto editor = openEditor (*rig);
        auto* tour = tourOf (*editor);
        ASSERT_NE (tour, nullptr) << "the first editor on this machine shows the tour";
        EXPECT_EQ (tour->getParentComponent(), editor.get());
        EXPECT_EQ (tour->getBounds(), editor->getLocalBounds());
        EXPECT_EQ (editor->getTour().getTourStep(), 0);
        // No button has been pressed yet, so the marker can only come from the start of the tour.
        // Both records are checked, the file and the setting.
        EXPECT_TRUE (tourMarker().existsAsFile()) << "marked before it ends";
        EXPECT_EQ (tourMarker().loadFileAsString(), "1");
        EXPECT_EQ (settingOnDisk ("interfaceTourShown"), "1");
    }   // the window closed during the tour

    auto editor = openEditor (*rig);
    EXPECT_EQ (editor->getTour().getTourOverlay(), nullptr) << "closing the window during the tour does not bring it back";

    // Started by hand, the tour shows although the marker and the setting are still there: they
    // hold back only the start by itself.
    editor->getTour().startInterfaceTour();   // "Watch Tour"
    ASSERT_NE (tourOf (*editor), nullptr);
    EXPECT_EQ (editor->getTour().getTourStep(), 0);
}

TEST_F (InterfaceTour, TheSettingAloneAlsoCountsAsShown)
{
    // SetUp has deleted the marker file, so the setting is the only thing that can keep the tour
    // away here.
    writeSettings ({ { "interfaceTourShown", true } });
    ProcessorRig rig;
    auto editor = openEditor (*rig);
    EXPECT_EQ (editor->getTour().getTourOverlay(), nullptr);
}

// Every step rings its part of the window and places its card beside it; Next walks to
// "Finish", which ends the tour. Both themes, each step a picture.
TEST_F (InterfaceTour, NineStepsRingTheirPartsAndFinishEndsTheTour)
{
    // In step order, as are the targets below: the same index names one step in both arrays.
    const char* titles[] = { "Welcome to Ostinel!", "Your Progression", "Chord Suggestions", "Build A Chord", "MIDI Input",
                             "Capture MIDI", "Pattern Mode", "Key Trigger Mode", "Options" };

    for (const auto mode : { Mode::light, Mode::dark })
    {
        const juce::String themeName (mode == Mode::dark ? "dark" : "light");
        SCOPED_TRACE (themeName.toStdString());
        // The pass before this one leaves the tour marked as shown. Clearing both records gives
        // each theme the same start and makes the marker check at the end of the pass prove
        // something about this pass.
        tourMarker().deleteFile();
        deleteSettingsFile();

        ProcessorRig rig;
        auto editor = openEditor (*rig);
        editor->setDarkTheme (mode == Mode::dark);
        auto* toolbar = &editor->getToolbar();
        auto* progression = &editor->getProgressionView();

        // The const_cast only lets a const label into the array; the loop reads its bounds and
        // changes nothing.
        juce::Component* targets[] = {
            &editor->getSidebar().getNewButton(),
            &progression->getTitleLabel(),
            const_cast<juce::Label*> (&editor->getSuggestionsPanel().getTitleLabel()),
            nullptr,   // the picker's title, found by its text below
            toolbar->findControl<juce::Component> ("midiListen"),
            toolbar->findControl<juce::Component> ("capture"),
            toolbar->findControl<juce::Component> ("pattern"),
            toolbar->findControl<juce::Component> ("keyboardTrigger"),
            toolbar->findControl<juce::Component> ("menu"),
        };
        // If no label has this text, the entry stays null and the assertion at step 3 ends the
        // test.
        for (auto* child : editor->getChordPicker().getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->getText() == "Build a chord")
                targets[3] = label;

        // The editor may already show the tour it started by itself; this call puts it at step 0
        // in either case.
        editor->getTour().startInterfaceTour();
        auto* tour = tourOf (*editor);
        ASSERT_NE (tour, nullptr);
        // The last click deletes the overlay and leaves the raw pointer dangling. The safe pointer
        // turns null instead, which is what the check after the loop reads.
        const juce::Component::SafePointer<TourOverlay> safeTour (tour);

        // Nine passes press the next button once each: eight times as "Next", and at step 8 as
        // "Finish".
        for (int step = 0; step < 9; ++step)
        {
            SCOPED_TRACE (step);
            ASSERT_NE (targets[step], nullptr);
            EXPECT_EQ (editor->getTour().getTourStep(), step);
            EXPECT_EQ (tour->title, titles[step]);
            EXPECT_EQ (tour->stepIndex, step);
            EXPECT_EQ (tour->stepCount, 9);
            // The overlay covers the whole editor from its top left corner, so its coordinates are
            // the editor's. That is why the target can be compared with boundsIn() and used to
            // pick pixels from the editor's picture.
            EXPECT_EQ (tour->target, boundsIn (*targets[step], *editor)) << "the ring is round the step's part";
            EXPECT_FALSE (tour->target.isEmpty());
            EXPECT_NE (tour->pointerSide, TourPointerSide::none);
            EXPECT_FALSE (tour->card.intersects (tour->target)) << "the card leaves its target visible";
            // At least 14 pixels stay free between the card and each edge of the window.
            EXPECT_TRUE (tour->getLocalBounds().reduced (14).contains (tour->card));
            // "Previous" and "Skip" are never shown together: the first step offers only "Skip",
            // the later ones only "Previous".
            EXPECT_EQ (tour->previousButton.isVisible(), step > 0);
            EXPECT_EQ (tour->skipButton.isVisible(), step == 0);
            EXPECT_EQ (tour->nextButton.getButtonText(), step == 8 ? "Finish" : "Next");
            EXPECT_TRUE (tour->card.contains (tour->nextButton.getBounds()));

            // A clicked button shows itself pressed until it has been drawn and a tenth of a
            // second has passed: the picture waits for both.
            for (juce::Button* button : { &tour->nextButton, &tour->previousButton })
                button->createComponentSnapshot (button->getLocalBounds());
            EXPECT_TRUE (pumpMessagesUntil ([&tour]
            {
                return tour->nextButton.getState() == juce::Button::buttonNormal
                    && tour->previousButton.getState() == juce::Button::buttonNormal;
            }, 2000));
            const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
            expectPicture (image, "tour-" + themeName + "-" + juce::String (step) + ".png");

            // The ring in the accent colour, at the middle of its top edge.
            const auto ring = tour->target.expanded (5);
            // For a target at (100, 50) of 40 by 20 pixels, the expanded ring starts at (95, 45)
            // and is 50 wide, so the pixel read is (120, 45).
            EXPECT_TRUE (coloursNear (image.getPixelAt (ring.getCentreX(), ring.getY()), theme::accent (mode), 40));
            // The card in the window's background colour, under the darkened window.
            EXPECT_TRUE (coloursNear (image.getPixelAt (tour->card.getX() + 10, tour->card.getCentreY()), theme::background (mode)));

            // Goes from step 3 to 2 and back to 3, so the click after this block still leads to
            // step 4. Without the second click the tour would lag one step behind the loop
            // counter.
            if (step == 3)
            {
                click (tour->previousButton);
                EXPECT_EQ (editor->getTour().getTourStep(), 2) << "Previous goes back one step";
                click (tour->nextButton);
            }

            click (tour->nextButton);
        }

        EXPECT_EQ (editor->getTour().getTourOverlay(), nullptr) << "Finish ends the tour";
        EXPECT_EQ (safeTour.getComponent(), nullptr) << "and deletes the overlay";
        EXPECT_TRUE (tourMarker().existsAsFile());
    }
}

TEST_F (InterfaceTour, SkipEndsTheTourAndWatchTourRestartsItAtTheFirstStepWithTheSameOverlay)
{
    // Keeps the editor from starting the tour itself, so the tour below comes from the explicit
    // call alone.
    markShownOnce (".tour", "interfaceTourShown");
    ProcessorRig rig;
    auto editor = openEditor (*rig);
    ASSERT_EQ (editor->getTour().getTourOverlay(), nullptr);

    editor->getTour().startInterfaceTour();
    auto* tour = tourOf (*editor);
    ASSERT_NE (tour, nullptr);
    click (tour->nextButton);
    click (tour->nextButton);
    EXPECT_EQ (editor->getTour().getTourStep(), 2);
    EXPECT_FALSE (tour->skipButton.isVisible());

    // Called in the middle of a tour, at step 2: the step goes back to 0 and the overlay is kept,
    // so the pointer taken earlier stays valid.
    editor->getTour().startInterfaceTour();
    EXPECT_EQ (tourOf (*editor), tour) << "the same overlay";
    EXPECT_EQ (editor->getTour().getTourStep(), 0);
    EXPECT_TRUE (tour->skipButton.isVisible());

    // The marker is removed while the tour runs, so finding it again afterwards can only be the
    // work of "Skip".
    tourMarker().deleteFile();
    click (tour->skipButton);
    EXPECT_EQ (editor->getTour().getTourOverlay(), nullptr);
    EXPECT_TRUE (tourMarker().existsAsFile()) << "skipping marks it as shown too";
}

TEST_F (InterfaceTour, TheRingFollowsItsPanelWhenTheWindowIsResized)
{
    ProcessorRig rig;
    auto editor = openEditor (*rig);
    editor->getTour().startInterfaceTour();
    auto* tour = tourOf (*editor);
    ASSERT_NE (tour, nullptr);
    click (tour->nextButton);
    click (tour->nextButton);   // "Chord Suggestions"
    const auto& title = editor->getSuggestionsPanel().getTitleLabel();
    // A copy, so it keeps the old place, while the title is a reference whose bounds are read
    // afresh in each comparison.
    const auto before = tour->target;
    ASSERT_EQ (before, boundsIn (title, *editor));

    // No messages are run before the checks: the overlay and its target have to follow within the
    // resize itself.
    editor->setSize (1280, 1100);
    EXPECT_EQ (tour->getBounds(), editor->getLocalBounds());
    EXPECT_EQ (editor->getTour().getTourStep(), 2);
    EXPECT_NE (tour->target, before) << "the panels moved down";
    EXPECT_EQ (tour->target, boundsIn (title, *editor));

    editor->setEditorScale (1.5f);
    EXPECT_EQ (tour->target, boundsIn (title, *editor)) << "in the window's pixels, not the content's";
}

TEST_F (InterfaceTour, AHiddenTargetGivesACentredCardWithoutRingOrPointer)
{
    ProcessorRig rig;
    auto editor = openEditor (*rig);
    // The first step points at the sidebar's "New" button, which a collapsed sidebar hides. The
    // explicit resized() lays the editor out again before the tour looks for its target.
    editor->getSidebar().setCollapsed (true);
    editor->resized();
    ASSERT_FALSE (editor->getSidebar().getNewButton().isVisible());

    editor->getTour().startInterfaceTour();
    auto* tour = tourOf (*editor);
    ASSERT_NE (tour, nullptr);
    EXPECT_TRUE (tour->target.isEmpty());
    EXPECT_EQ (tour->pointerSide, TourPointerSide::none);
    EXPECT_TRUE (tour->pointer.isEmpty());
    EXPECT_EQ (tour->card.getCentre().x, editor->getWidth() / 2);
    // Halving whole numbers can shift the centre by a pixel: a card 151 high in a window 900 high
    // would start at 374 and have its centre at 449, not 450.
    EXPECT_NEAR (tour->card.getCentreY(), editor->getHeight() / 2, 1);
}

TEST_F (InterfaceTour, TheWindowBeneathTakesNoClicksWhileTheTourShows)
{
    ProcessorRig rig;
    auto editor = openEditor (*rig);
    // This tour started by itself, as SetUp removed the marker.
    ASSERT_NE (editor->getTour().getTourOverlay(), nullptr);
    auto* tour = tourOf (*editor);
    editor->setVisible (true);   // hit tests only find what is visible

    for (const auto point : { boundsIn (editor->getSidebar().getNewButton(), *editor).getCentre(),
                              boundsIn (editor->getChordPicker(), *editor).getCentre(), juce::Point<int> (3, 3) })
    {
        auto* hit = editor->getComponentAt (point);
        // The point may fall on the overlay or on one of its own children, such as a button. A hit
        // on nothing, or on a part of the window beneath, fails.
        EXPECT_TRUE (hit == tour || (hit != nullptr && tour->isParentOf (hit))) << point.toString();
    }

    EXPECT_FALSE (tour->getWantsKeyboardFocus());
}

} // namespace
