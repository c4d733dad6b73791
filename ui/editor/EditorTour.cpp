/*
 * Runs the interface tour over the window and opens the instrument chooser. TourController keeps
 * the list of steps, the current step and the overlay; the buttons and the window's layout all
 * lead back to showTourStep(), which fills the overlay anew. Ending the tour detaches the overlay
 * at once but deletes it later. The chooser is a dialog whose answer arrives in a callback, so it
 * holds guarded pointers to the editor and the content.
 */
#include "OstinelAudioProcessorEditor.h"

#include "TourOverlay.h"
#include "logic/InterfaceTour.h"

#include "hosting/InstrumentChooser.h"
#include "settings/ShownOnce.h"
#include "ui/editor/TourController.h"
#include "ui/editor/FlowHosts.h"
#include "ui/dialogs/Vst3ChooserContent.h"

// The interface tour and the instrument chooser.
namespace ostinel
{

namespace
{
    // Shown on screen within the editor: it and every parent up to the editor are visible.
    bool visibleWithin (const juce::Component& component, const juce::Component& editor)
    {
        // The walk stops before the editor, whose own visibility is not tested. A button in a
        // collapsed, hidden panel fails here although its own flag still says visible.
        for (auto* c = &component; c != nullptr && c != &editor; c = c->getParentComponent())
            if (! c->isVisible())
                return false;
        return true;
    }
}

TourController::TourController (TourHost& window)
    : host (window)
{
}

TourController::~TourController() = default;

void TourController::maybeStartInterfaceTour()
{
    if (wasShownOnce (SettingKey::interfaceTourShown))
        return;

    startInterfaceTour();
    markShownOnce (SettingKey::interfaceTourShown);
}

void TourController::startInterfaceTour()
{
    // Set before the overlay is made or reused, since the button callbacks and showTourStep()
    // count the steps from it.
    tourSteps = allInterfaceTourSteps();

    // A start while the tour is open reuses its overlay and goes back to step 0.
    if (tourOverlay == nullptr)
    {
        auto tour = std::make_unique<TourOverlay>();
        tour->onNext = [this]
        {
            // tourStep is read at the click, so the same callback serves whichever step is
            // showing.
            const auto action = tourActionFor (TourButton::next, tourStep, (int) tourSteps.size());
            if (action.kind == TourAction::Kind::showStep)
                showTourStep (action.step);
            else if (action.kind == TourAction::Kind::endTour)
                endInterfaceTour();
        };
        tour->onPrevious = [this]
        {
            const auto action = tourActionFor (TourButton::previous, tourStep, (int) tourSteps.size());
            if (action.kind == TourAction::Kind::showStep)
                showTourStep (action.step);
        };
        // The overlay goes away inside its own button's click: deleted after the click
        // has returned.
        tour->onSkip = [this] { endInterfaceTour(); };

        host.getWindow().addAndMakeVisible (*tour);
        tourOverlay = std::move (tour);
    }

    tourOverlay->setBounds (host.getWindow().getLocalBounds());
    tourOverlay->toFront (false);
    showTourStep (0);
}

void TourController::showTourStep (int stepToShow)
{
    auto* tour = dynamic_cast<TourOverlay*> (tourOverlay.get());
    if (tour == nullptr || tourSteps.empty())
        return;

    const auto view = tourStepView (stepToShow, (int) tourSteps.size());
    // The index from the view is kept, not the one asked for, so the buttons and a later layout
    // start from the step really shown.
    tourStep = view.index;
    // Two lookups: the position in the tour gives the step, and the step gives its row in the
    // table.
    const auto& row = interfaceTourStepTable()[(size_t) tourSteps[(size_t) view.index]];

    // Stays empty when the component is missing, hidden or smaller than one pixel; the step's text
    // is shown even so.
    juce::Rectangle<int> target;
    if (auto* component = host.findTourTarget (row))
        if (component->getWidth() >= 1 && component->getHeight() >= 1 && visibleWithin (*component, host.getWindow()))
            target = tour->getLocalArea (component, component->getLocalBounds());

    tour->title = row.title;
    tour->body = row.body;
    tour->target = target;
    tour->stepIndex = view.index;
    tour->stepCount = view.count;
    tour->previousButton.setVisible (view.showPrevious);
    tour->skipButton.setVisible (view.showSkip);
    tour->nextButton.setButtonText (view.nextText);

    tour->styleNextButton();
    tour->layoutCard();
    tour->repaint();
}

void TourController::endInterfaceTour()
{
    if (tourOverlay != nullptr)
    {
        host.getWindow().removeChildComponent (tourOverlay.get());
        // A button of the overlay may be calling this: the overlay is deleted once that
        // click has returned.
        std::shared_ptr<juce::Component> leaving (tourOverlay.release());
        // The shared pointer makes the lambda copyable, which the callback's std::function
        // requires; a captured unique_ptr would not compile.
        juce::MessageManager::callAsync ([leaving]() mutable { leaving.reset(); });
    }

    // Also covers a tour that was started directly, without maybeStartInterfaceTour().
    markShownOnce (SettingKey::interfaceTourShown);
}

void TourController::layOut()
{
    if (tourOverlay == nullptr)
        return;

    tourOverlay->setBounds (host.getWindow().getLocalBounds());
    // Shows the same step again so that its target is measured at the new position.
    showTourStep (tourStep);
}

//==============================================================================
void OstinelAudioProcessorEditor::showInstrumentChooser()
{
    // Shared with the callback so that the chosen row is matched against the list on display, even
    // if another scan changes the processor's list meanwhile.
    auto choices = std::make_shared<InstrumentChoices> (processorRef.getInstrumentChoices());
    auto content = std::make_unique<Vst3ChooserContent> (choices->names, choices->selectedRow);
    // Taken before the content is moved into the dialog, when this unique_ptr still points at it.
    const juce::Component::SafePointer<Vst3ChooserContent> safeContent (content.get());
    auto* contentPointer = content.get();

    const juce::Component::SafePointer<OstinelAudioProcessorEditor> safeThis (this);
    auto* dialog = OstinelDialogOverlay::showContent (this, "Choose VST3 Plugin", std::move (content),
                                                      { { "Cancel" }, { "Select", true } },
                                                      [safeThis, safeContent, choices] (int result)
    {
        if (result != 1 || safeThis == nullptr || safeContent == nullptr)
            return;

        // Row 0 is "No Instrument"; row i shows the instrument i - 1 as the user saw it.
        safeThis->processorRef.applyInstrumentChoice (*choices, safeContent->selectedIndex - 1);
    });

    if (dialog == nullptr)
        return;

    const juce::Component::SafePointer<OstinelDialogOverlay> safeDialog (dialog);
    contentPointer->onConfirm = [safeDialog]
    {
        // Button 1 is "Select", so a confirmation inside the content takes the same path as a
        // click and gives result 1.
        if (safeDialog != nullptr)
            safeDialog->pressButton (1);   // only while "Select" is enabled
    };
}

} // namespace ostinel
