/*
 * Opens the plugin chooser over a given window and applies the picked entry through the processor.
 * The list of choices is fetched once and shared with the answer's callback, so the row is read
 * against the list on display. The content can confirm itself by pressing the dialog's own button.
 */
#include "InstrumentChooserDialog.h"

#include "processor/ProcessorForEditor.h"
#include "ui/dialogs/Vst3ChooserContent.h"
#include "ui/look/OstinelDialogOverlay.h"

#include <memory>

namespace ostinel
{

void showInstrumentChooserDialog (juce::Component& window, ProcessorForEditor& processor)
{
    auto choices = std::make_shared<InstrumentChoices> (processor.getInstrumentChoices());
    auto content = std::make_unique<Vst3ChooserContent> (choices->names, choices->selectedRow);
    const juce::Component::SafePointer<Vst3ChooserContent> safeContent (content.get());
    auto* contentPointer = content.get();

    const juce::Component::SafePointer<juce::Component> safeWindow (&window);
    auto* dialog = OstinelDialogOverlay::showContent (&window, "Choose VST3 Plugin", std::move (content),
                                                      { { "Cancel" }, { "Select", true } },
                                                      [safeWindow, safeContent, choices, &processor] (int result)
    {
        // The processor is captured by reference and outlives the window, so the window's guarded
        // pointer is tested before the processor is used.
        if (result != 1 || safeWindow == nullptr || safeContent == nullptr)
            return;

        // Row 0 is "No Instrument"; row i shows the instrument i - 1 as the user saw it.
        processor.applyInstrumentChoice (*choices, safeContent->selectedIndex - 1);
    });

    // Without a dialog there is no content to wire up, so contentPointer is not touched.
    if (dialog == nullptr)
        return;

    const juce::Component::SafePointer<OstinelDialogOverlay> safeDialog (dialog);
    contentPointer->onConfirm = [safeDialog]
    {
        if (safeDialog != nullptr)
            safeDialog->pressButton (1);   // only while "Select" is enabled
    };
}

} // namespace ostinel
