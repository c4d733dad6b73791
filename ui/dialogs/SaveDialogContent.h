#pragma once

#include "core/model/AppState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ostinel
{

class OstinelDialogOverlay;

// The folder-and-name content of every dialog that saves a progression into the library
// ("Save Progression", "Duplicate Progression"). The folder field's arrow lists the
// library's folders that hold progressions; a typed name that is no folder yet becomes a
// new folder when the opener saves. The content never writes the library and never
// confirms or closes its dialog: the opener shows it, wires its callbacks, and reads the
// two names in its result callback.
//
//     auto content = std::make_unique<SaveDialogContent> (appState);
//     content->setInitialText (appState.getActiveFolder(), appState.getActiveName());
//     auto* contentPtr = content.get();
//     const juce::Component::SafePointer<OstinelDialogOverlay> overlay (OstinelDialogOverlay::showContent (
//         this, "Save Progression", std::move (content), { { "Cancel" }, { "Save", true } },
//         [&appState, field = juce::Component::SafePointer<SaveDialogContent> (contentPtr)] (int result)
//         {
//             if (result == 1 && field != nullptr && field->hasBothNames())
//                 appState.saveAsNew (field->getProgressionName(), field->getFolderName());
//         }));
//     if (overlay != nullptr)
//     {
//         contentPtr->onChange = [contentPtr, overlay] { if (overlay != nullptr) contentPtr->updateSaveNewEnabled (*overlay); };
//         contentPtr->onReturn = [overlay] { if (overlay != nullptr) overlay->pressButton (1); };
//         contentPtr->onEscape = [overlay] { if (overlay != nullptr) overlay->finish (-1); };
//         contentPtr->onChange();
//     }
//
// The callbacks live in the content, which its overlay owns, so they may hold the overlay.
// The content follows its editor's theme (its fields re-read it when the look-and-feel or
// the parents change). Message thread only.
class SaveDialogContent : public juce::Component
{
public:
    // 412 x 102: the caption, the folder field with its arrow, the name field.
    explicit SaveDialogContent (AppState& appState);
    ~SaveDialogContent() override;

    // Each called on the message thread after the event; unset ones are skipped.
    std::function<void()> onChange;    // the text of either field changed (typed or chosen)
    std::function<void()> onReturn;    // Return in either field
    std::function<void()> onEscape;    // Escape in either field

    // Fills both fields without calling onChange, each caret after its last character.
    void setInitialText (const juce::String& folder, const juce::String& name);

    // Enables the overlay's second button exactly while both fields hold more than blanks;
    // an overlay with fewer than two buttons is left alone.
    void updateSaveNewEnabled (OstinelDialogOverlay& overlay) const;

    // The fields' texts, trimmed, as the opener saves them.
    juce::String getFolderName() const;
    juce::String getProgressionName() const;
    bool hasBothNames() const;

    // What the folder arrow does: a menu of the folders that hold progressions, below the
    // folder field; a choice replaces the field's text and calls onChange. Nothing when no
    // folder holds a progression.
    void showFolderMenu();

    juce::TextEditor& getFolderField() noexcept { return folderField; }
    juce::TextEditor& getNameField() noexcept { return nameField; }

    // The small arrow button over the right end of the folder field.
    class ArrowPad : public juce::Component
    {
    public:
        ArrowPad();

        std::function<void()> onClick;

        bool isHovered() const noexcept { return hovered; }

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

    private:
        bool hovered = false;
    };

    ArrowPad& getArrowPad() noexcept { return pad; }

    void parentHierarchyChanged() override;
    void resized() override;

private:
    void lookAndFeelChanged() override;
    void applyTheme();

    AppState& appState;
    juce::Label label;
    juce::TextEditor folderField;
    juce::TextEditor nameField;
    ArrowPad pad;

    JUCE_DECLARE_NON_COPYABLE (SaveDialogContent)
};

// The common look of a dialog's single-line text field: theme colours and font, text at
// the left, the placeholder in the muted colour while empty, Return not starting a new
// line. Call again after a theme change (the field's colours are set, not read at paint).
void styleDialogTextEditor (juce::TextEditor& field, const juce::String& placeholder);

} // namespace ostinel
