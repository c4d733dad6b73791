#pragma once

#include "core/model/AppState.h"
#include "core/voicing/ChordVoicing.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The progression view: the top of the window's right column. A header row (title, chord
// count and key, the voicing toggles, the view buttons and the save, MIDI drag and melody
// controls) above the strip of chord cards in a viewport. It reads the model, rebuilds
// the strip after every broadcast, follows the playing chord when the model says it changed and edits the
// model itself for the header's toggles. What needs the processor or the editor (tempo,
// patterns, voicings, the voicing options dialog, re-analysis) reaches it through the
// function objects the editor installs, each skipped while unset, so a plain AppState
// is all it needs. The strip, the cards and the header controls are declared in their
// own headers (Strip.h, Card.h, HeaderButtons.h). Message thread only.
namespace ostinel
{

class ProgressionComponent : public juce::Component,
                             public juce::ChangeListener
{
public:
    class Card;
    class Strip;

    class SaveIconButton;
    class ReanalyzeIconButton;
    class NotationViewButton;
    class FitPositionsButton;
    class VoicingOptionsIconButton;
    class MelodyChip;
    class GuitarLabelSwitch;
    class MidiDragHandle;

    // onAuditionChord plays one chord, onChordSelected loads one into the chord picker;
    // both go to the strip.
    ProgressionComponent (AppState& state, std::function<void (const Chord&)> onAuditionChord,
                          std::function<void (const Chord&)> onChordSelected);
    ~ProgressionComponent() override;

    //==============================================================================
    // Installed by the editor.
    std::function<void (int chordIndex, int slot)> onRecordPatternVariation;
    std::function<void (bool detailed, int rowCount)> onCardDisplayModeChanged;   // plain symbols <-> a detailed view
    std::function<void()> onBarBandShownChanged;   // a meter was set or made free: the strip needs more or less height
    std::function<void (bool)> onOpenVoicingChanged;
    std::function<void()> onShowVoicingOptions;
    std::function<bool()> isReanalyzeAvailable;
    std::function<void()> onReanalyzeMidi;
    std::function<float()> getTempo;
    std::function<const PatternBank*()> getPatternBank;   // null: no bank

    // The notes the notation view shows; rebuilds the strip with it.
    void setVoicingProvider (std::function<VoicingLayers (const Chord&)> provider);

    //==============================================================================
    void applyThemeColours();
    void updateReanalyzeButton();   // shown while isReanalyzeAvailable says so
    void refreshStrip();
    bool arePatternBadgesShown() const;
    bool isBarBandShown() const;   // the strip shows bar numbers above its cards: a meter is set

    void toggleVoiceLeading();
    void setCardDisplayMode (CardDisplay requested);   // the display that is on returns to symbols
    void updateOpenVoicingToggle();
    void updateVoiceLeadingToggle();
    void refreshMelodyChip();
    void syncSavedVoicings();

    //==============================================================================
    // Whole-progression actions (ProgressionActions.cpp).
    void showSaveDialog();            // "Save Progression" into the library
    void dragOutMidi();               // the progression dragged out of the window as a MIDI file
    bool writeMidiFile (const juce::File& file);   // false without chords or when it fails
    void showMelodyMenu();            // "Mute melody", "Remove melody"

    //==============================================================================
    juce::Label& getTitleLabel() noexcept { return titleLabel; }   // the interface tour points at it
    juce::Label& getCountLabel() noexcept { return countLabel; }
    juce::TextButton& getOpenVoicingButton() noexcept { return openVoicingButton; }
    juce::TextButton& getVoiceLeadingButton() noexcept { return voiceLeadingButton; }
    VoicingOptionsIconButton& getVoicingOptionsButton() noexcept { return *voicingOptionsButton; }
    SaveIconButton& getSaveButton() noexcept { return *saveButton; }
    MidiDragHandle& getMidiDragHandle() noexcept { return *midiDragHandle; }
    MelodyChip& getMelodyChip() noexcept { return *melodyChip; }
    ReanalyzeIconButton& getReanalyzeButton() noexcept { return *reanalyzeButton; }
    NotationViewButton& getViewButton (int kind) noexcept { return *viewButtons[(size_t) kind]; }
    FitPositionsButton& getFitPositionsButton() noexcept { return *fitPositionsButton; }
    GuitarLabelSwitch& getGuitarLabelSwitch() noexcept { return *guitarLabelSwitch; }
    juce::Viewport& getViewport() noexcept { return *viewport; }
    Strip& getStrip() noexcept { return *strip; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

private:
    void showPlayingChord();
    void showOptions();
    void toggleOpenVoicing();
    void guitarPicksChanged (int pickCount);
    void scrollToPlayingCard (int index);
    void applyToggleColours (juce::TextButton& button, bool on);

    AppState& appState;
    std::function<void (const Chord&)> onAuditionChord;
    std::function<void (const Chord&)> onChordSelected;

    juce::Label titleLabel;
    juce::Label countLabel;
    juce::TextButton openVoicingButton { "Open Voicing" };
    juce::TextButton voiceLeadingButton { "Voice Leading" };
    std::unique_ptr<VoicingOptionsIconButton> voicingOptionsButton;
    std::unique_ptr<SaveIconButton> saveButton;
    std::unique_ptr<MidiDragHandle> midiDragHandle;
    std::unique_ptr<MelodyChip> melodyChip;
    std::unique_ptr<ReanalyzeIconButton> reanalyzeButton;
    std::array<std::unique_ptr<NotationViewButton>, 2> viewButtons;
    std::unique_ptr<FitPositionsButton> fitPositionsButton;
    std::unique_ptr<GuitarLabelSwitch> guitarLabelSwitch;

    std::function<VoicingLayers (const Chord&)> voicingProvider;

    std::unique_ptr<juce::Viewport> viewport;
    std::unique_ptr<Strip> strip;
    std::vector<std::pair<int, int>> savedVoicings;   // (inversion, octave) per chord while voice leading is on
    std::optional<int> lastPlayingIndex;
    bool barBandShownAtLastBroadcast = false;
    RevisionSeen modelShown, optionsShown;
    bool guitarTonesShown = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ProgressionComponent)
    JUCE_DECLARE_NON_COPYABLE (ProgressionComponent)
};

} // namespace ostinel
