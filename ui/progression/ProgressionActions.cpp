// The progression view's actions on the whole progression: saving it into the library,
// dragging it out of the window or writing it as a MIDI file, and the melody menu.
#include "ProgressionComponent.h"

#include "HeaderButtons.h"
#include "logic/DragOutFiles.h"
#include "logic/ProgressionActionRules.h"

#include "ui/dialogs/ComponentSearches.h"
#include "ui/dialogs/SaveDialogContent.h"
#include "ui/look/OstinelDialogOverlay.h"

namespace ostinel
{

namespace
{
    // A getter that was never set gives an empty optional, so the export can tell an unknown tempo
    // from a real number.
    std::optional<float> tempoFrom (const std::function<float()>& getTempo)
    {
        return getTempo != nullptr ? std::optional<float> (getTempo()) : std::nullopt;
    }

    // A null result stands both for a getter that was not set and for one that has no bank to
    // offer.
    const PatternBank* bankFrom (const std::function<const PatternBank*()>& getPatternBank)
    {
        return getPatternBank != nullptr ? getPatternBank() : nullptr;
    }
}

//==============================================================================
void ProgressionComponent::showSaveDialog()
{
    const auto plan = planSaveDialog (appState);

    auto owned = std::make_unique<SaveDialogContent> (appState);
    owned->setInitialText (plan.initialFolder, plan.initialName);
    // Taken before the content is moved into the overlay. The callbacks handed to the overlay use
    // the safe pointer, since the content can be deleted independently of them.
    auto* content = owned.get();
    const juce::Component::SafePointer<SaveDialogContent> safeContent (content);

    // The order fixes the button indices used below: 0 is Cancel, and for an existing progression
    // 1 is Save New and 2 is Save Existing. A progression not saved before has just Save, at index
    // 1.
    std::vector<DialogButtonSpec> buttons { { "Cancel" } };
    if (plan.isExisting)
        buttons.insert (buttons.end(), { { "Save New" }, { "Save Existing", true } });
    else
        buttons.push_back ({ "Save", true });

    // The fields are read while the content still exists: the overlay reports before
    // it deletes it.
    const auto folderUnchanged = [safeContent, initialFolder = plan.initialFolder]
    {
        return safeContent != nullptr && isSaveFolderUnchanged (safeContent->getFolderField().getText(), initialFolder);
    };

    auto* shown = OstinelDialogOverlay::showContent (
        this, "Save Progression", std::move (owned), std::move (buttons),
        [&model = appState, safeContent, folderUnchanged, isExisting = plan.isExisting] (int result)
        {
            if (safeContent == nullptr)
                return;
            const auto name = safeContent->getNameField().getText().trim();
            const auto folder = safeContent->getFolderField().getText().trim();
            // The folder is compared again at this moment, so the outcome follows what the fields
            // hold when the dialog ends. Updating hands over just the name, while saving as new
            // also hands over the folder.
            switch (saveDialogOutcome (result, name, folder, isExisting, folderUnchanged()))
            {
                case SaveDialogOutcome::saveAsNew:      model.saveAsNew (name, folder); break;
                case SaveDialogOutcome::updateExisting: model.updateActiveSaved (name); break;
                case SaveDialogOutcome::nothing:        break;
            }
        });
    // Without an overlay the content, already moved away, may no longer exist, so the raw pointer
    // must not be touched from here on.
    if (shown == nullptr)
        return;

    const juce::Component::SafePointer<OstinelDialogOverlay> overlay (shown);
    // The callbacks below are members of the content, so the raw content pointer captured here
    // lives as long as they do. The overlay is a separate object and is checked each time.
    content->onChange = [content, overlay, folderUnchanged, isExisting = plan.isExisting]
    {
        if (overlay == nullptr)
            return;
        content->updateSaveNewEnabled (*overlay);
        // Index 2 exists only in the three-button form of the dialog, hence both tests.
        if (isExisting && overlay->getNumButtons() >= 3)
            overlay->setButtonEnabled (2, isSaveExistingEnabled (content->getNameField().getText(), folderUnchanged()));
    };
    content->onReturn = [overlay, folderUnchanged, isExisting = plan.isExisting]
    {
        // The button is chosen when Return is pressed, so editing the folder can change which one
        // it triggers.
        if (overlay != nullptr)
            overlay->pressButton (saveDialogReturnButton (isExisting, folderUnchanged()));
    };
    content->onEscape = [overlay]
    {
        // The value -1 lies outside the button indices 0 to 2, so leaving with Escape cannot be
        // mistaken for a button.
        if (overlay != nullptr)
            overlay->finish (-1);
    };
    // Run once by hand so that the buttons match the initial texts before anything is typed.
    content->onChange();
}

//==============================================================================
void ProgressionComponent::dragOutMidi()
{
    const auto& chords = appState.chords;
    if (chords.empty())
        return;

    // A file of its own for every drag (an X11 drop reads it after this returns); files
    // of earlier drags go once no drop can still be reading them.
    const auto file = createDragOutFile();
    // An empty File means that none could be created, and the drag ends without a message.
    if (file == juce::File())
        return;

    // Built the same way as in writeMidiFile, so a dragged file and a written one take their
    // options, patterns and melody from the same sources.
    const auto arguments = progressionExportArguments (appState, tempoFrom (getTempo));
    if (! writeProgressionMidiFile (file, chords, arguments.options, bankFrom (getPatternBank), arguments.melodyOrNull()))
    {
        // Whatever a failed write left behind is removed, and no drag starts with it.
        file.deleteFile();
        return;
    }

    // The drag starts only when the handle has a drag container among its parents. The true allows
    // the receiver to move the file instead of copying it.
    if (juce::DragAndDropContainer::findParentDragContainerFor (midiDragHandle.get()) != nullptr)
        juce::DragAndDropContainer::performExternalDragDropOfFiles ({ file.getFullPathName() }, true, midiDragHandle.get());
}

bool ProgressionComponent::writeMidiFile (const juce::File& file)
{
    // With no chords the file is not touched, and the caller gets the same false as for a failed
    // write.
    if (appState.chords.empty())
        return false;
    const auto arguments = progressionExportArguments (appState, tempoFrom (getTempo));
    return writeProgressionMidiFile (file, appState.chords, arguments.options, bankFrom (getPatternBank),
                                     arguments.melodyOrNull());
}

//==============================================================================
void ProgressionComponent::showMelodyMenu()
{
    juce::PopupMenu menu;
    // The last argument is the tick, which shows the present mute state.
    menu.addItem (melodyMenuIds::mute, "Mute melody", true, appState.melodyMuted);
    menu.addItem (melodyMenuIds::remove, "Remove melody", true, false);

    // A menu window takes JUCE's default look unless its menu names one, even inside the editor.
    menu.setLookAndFeel (&getLookAndFeel());

    menu.showMenuAsync (juce::PopupMenu::Options().withParentComponent (findParentEditor (this))
                            .withTargetComponent (melodyChip.get()),
                        [weakThis = juce::WeakReference<ProgressionComponent> (this)] (int result)
                        {
                            // The menu returns at once and answers later, by which time the view
                            // may be gone. Closing the menu without a choice arrives here as 0.
                            if (auto* view = weakThis.get())
                                applyMelodyMenuResult (view->appState, result);
                        });
}

} // namespace ostinel
