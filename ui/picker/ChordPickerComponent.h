#pragma once

#include "ChordKeyboardComponent.h"

#include "ui/look/PrecisionCaptureButton.h"
#include "ui/look/ToolbarButtons.h"
#include "ui/picker/logic/ChordPickerModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace ostinel
{

// "Build a chord": the panel in which the user puts one chord together from a root (the
// note buttons, or the keyboard in their place), a quality, extensions, an inversion, an
// octave and a lower structure, hears it and adds it to the progression, or saves it
// back over the card it was loaded from. It also names the chords played on the MIDI
// input and, with "Precision Capture", keeps their exact notes. The rules are
// ChordPickerModel's; this component lays out its children, paints, and after every
// gesture and every AppState broadcast shows the model's state again. It reaches the
// audio side only through the two functions the editor passes. Message thread only.
class ChordPickerComponent : public juce::Component,
                             public juce::ChangeListener,
                             private juce::Timer
{
public:
    ChordPickerComponent (AppState& state, ChordPickerModel::PreviewFunction onPreviewChord,
                          ChordPickerModel::VoicedNotesProvider voicedNotesProvider);
    ~ChordPickerComponent() override;

    // A card of the progression selected for editing: "Save Chord in Progression".
    void loadChord (const Chord& chord);
    // A suggestion to change before adding it.
    void loadSuggestion (const ChordSuggestion& suggestion);
    // What "Done" in the lower-structure popup hands over.
    void setLowerStructureNotes (const juce::StringArray& notes);
    void openLowerStructurePopup();

    // Called by the editor after it has read "showChordKeyboard" and "chordKeyboardOffset"
    // into AppState, and on every broadcast that moved the work or the options on.
    void syncKeyboardSettings();
    void applyThemeColours();

    Chord buildChord() const { return model.buildChord(); }
    const ChordPickerModel& getModel() const noexcept { return model; }

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // The note, quality and extension buttons: self-drawn, acting on release.
    class RootButton : public juce::Component
    {
    public:
        RootButton (ChordPickerComponent& owner, juce::String sharpName);
        juce::String getDisplayName() const;
        void mouseUp (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

    private:
        ChordPickerComponent& picker;
        juce::String sharpName;
    };

    class QualityButton : public juce::Component
    {
    public:
        QualityButton (ChordPickerComponent& owner, juce::String qualityId, juce::String label);
        void mouseUp (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

    private:
        ChordPickerComponent& picker;
        juce::String qualityId, label;
    };

    class ExtensionButton : public juce::Component
    {
    public:
        ExtensionButton (ChordPickerComponent& owner, juce::String extensionId, juce::String label);
        void mouseUp (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

    private:
        ChordPickerComponent& picker;
        juce::String extensionId, label;
    };

    // The children, for the editor's tours and for tests.
    juce::Label& getChordBox() noexcept { return chordBox; }
    juce::TextButton& getAddButton() noexcept { return addButton; }
    juce::TextButton& getSpellingButton() noexcept { return spellingButton; }
    juce::TextButton& getInversionButton() noexcept { return inversionButton; }
    juce::TextButton& getDropButton() noexcept { return dropButton; }
    juce::TextButton& getRaiseButton() noexcept { return raiseButton; }
    juce::TextButton& getLowerStructureButton() noexcept { return lowerStructureButton; }
    juce::Button& getPlayButton() noexcept { return playButton; }
    PrecisionCaptureButton& getCaptureButton() noexcept { return captureButton; }
    juce::Button& getCycleButton() noexcept { return *cycleButton; }
    ChordKeyboardComponent& getKeyboard() noexcept { return keyboard; }
    RootButton& getRootButton (int index) noexcept { return *rootButtons[index]; }
    QualityButton& getQualityButton (int index) noexcept { return *qualityButtons[index]; }
    ExtensionButton& getExtensionButton (int index) noexcept { return *extensionButtons[index]; }
    float getFlashLevel() const noexcept { return flashLevel; }

private:
    // Runs a gesture of the model, then shows the result.
    template <typename Gesture>
    void act (Gesture&& gesture)
    {
        gesture (model);
        refresh();
    }

    void refresh();
    void updateChordTitle();
    void updateInversionButton();
    void updateOctaveLabel();
    void updateAddButtonText();
    juce::String addButtonLabel() const;
    void updateLowerStructureButtonStyle();
    void updateCaptureButtonState();
    void updateCycleButtonVisibility();
    void updateLayerCaptions();
    void repaintButtonRows();
    void setToggleButtonStyle (juce::TextButton& button, bool on);
    void startFlash();
    juce::Rectangle<int> flashArea() const;

    void timerCallback() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

    AppState& appState;
    RevisionSeen modelShown, liveInputShown, optionsShown;
    ChordPickerModel model;
    float flashLevel = 0.0f;
    bool addButtonShowsLabel = true;
    juce::uint32 flashStartMs = 0;

    juce::Label title;
    PlayIconButton playButton;
    PrecisionCaptureButton captureButton;
    juce::Label chordBox;
    juce::TextButton spellingButton;
    juce::TextButton inversionButton;
    juce::TextButton dropButton;
    juce::TextButton raiseButton;
    juce::TextButton addButton;
    std::unique_ptr<juce::Button> cycleButton;
    juce::OwnedArray<RootButton> rootButtons;
    juce::OwnedArray<QualityButton> qualityButtons;
    juce::OwnedArray<ExtensionButton> extensionButtons;
    ChordKeyboardComponent keyboard;
    juce::TextButton lowerStructureButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordPickerComponent)
};

} // namespace ostinel
