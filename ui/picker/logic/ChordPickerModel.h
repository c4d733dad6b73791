#pragma once

#include "ChordKeyboardLayout.h"
#include "LayeredChords.h"

#include "core/model/AppState.h"
#include "core/theory/Chord.h"
#include "core/theory/ChordIdentification.h"
#include "core/theory/ChordSuggestion.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <vector>

namespace ostinel
{

// What the "Build a chord" panel holds: the chord being built from its buttons, the
// chord of the progression it edits (if any), the layered chord made over a lower
// structure, and the readings and captured notes of chords played on the MIDI input.
struct ChordPickerState
{
    juce::String root { "C" };                 // as chosen or loaded, sharp or flat
    juce::String quality { "maj" };            // empty after a slash chord was loaded
    juce::StringArray extensions;
    bool preferFlats = false;                  // spelling of root buttons and keyboard clicks
    juce::String modeName;                     // "Dorian" and the like, shown after the symbol
    juce::String chordType;                    // written into the built chord's type
    juce::String numeral;
    juce::String slashBass;
    std::optional<juce::Uuid> editingChordId;  // engaged: edit mode
    int lastSeenInversion = 0;                 // of the edited chord, as last taken from or written to the model
    int lastSeenOctave = 0;
    std::optional<Chord> layeredChord;         // while engaged, the chord the picker builds
    LayeredChords::RootField layeredRootField = LayeredChords::RootField::root; // the note `root` names in it
    int inversion = 0;
    int octaveShift = 0;                       // -2..2
    juce::StringArray lowerStructureNotes;     // sharp names: the lower-structure popup's first selection
    bool keyboardShown = false;
    int lastKeyboardOffset = 0;
    juce::String lastChordSignature;
    juce::String lastInputSignature;
    std::vector<ChordMatch> alternatives;      // readings of the held notes
    int alternativeIndex = 0;
    std::vector<int> capturedNotes;            // MIDI notes kept by precision capture
    bool captureDropped = false;               // an edit let the captured notes go
};

// The keyboard's markers for the chord being built (or the notes being played) and the
// captions of its legend.
struct ChordKeyboardLayers
{
    juce::String toneCaption;
    juce::String extensionCaption;
    std::vector<ChordKeyboardLayout::KeyMarker> markers;
};

// The rules of the "Build a chord" panel: every gesture of its buttons and keyboard,
// loading a progression chord (edit mode) or a suggestion (add mode), the chord it
// builds, adding or saving it, layering it over a lower structure, naming the chords
// played on the MIDI input and keeping their exact notes. The panel component calls
// these and then redraws itself from the state; it reaches the audio side only through
// the two functions its owner passes. Message thread only, as AppState.
class ChordPickerModel
{
public:
    using PreviewFunction = std::function<void (const Chord&)>;
    using VoicedNotesProvider = std::function<std::vector<int> (const Chord&, bool applyOptions)>;

    ChordPickerModel (AppState& state, PreviewFunction onPreviewChord, VoicedNotesProvider voicedNotesProvider);

    // A newly recognised chord on the MIDI input: the panel flashes its chord box.
    std::function<void()> onChordRecognised;

    const ChordPickerState& getState() const noexcept { return state; }
    bool isEditing() const noexcept { return state.editingChordId.has_value(); }

    //==============================================================================
    // Gestures.
    void setRoot (const juce::String& name);
    void selectQuality (const juce::String& qualityId);
    void toggleExtension (const juce::String& extension);
    void cycleInversion();
    void shiftOctave (int delta);
    void toggleRootSpelling();
    void handleKeyboardKey (int midiNote);
    // The keyboard scrolled: the offset is kept as an option (the editor keeps it as a setting).
    void keyboardOffsetChanged (int offset);
    void playChord();
    // "+  Add to progression" appends; in edit mode "Save Chord in Progression" replaces.
    void addOrSaveChord();
    void setLowerStructureNotes (const juce::StringArray& notes);
    // "Cycle spelling": the next reading of the held notes, auditioned.
    void cycleAlternative();
    void togglePrecisionCapture();

    //==============================================================================
    // Loading.
    void loadChord (const Chord& chord);
    void loadSuggestion (const ChordSuggestion& suggestion);

    //==============================================================================
    // Following AppState, on each of its broadcasts: first the keyboard settings, then
    // the edited chord's inversion and octave changed elsewhere, then the held notes.
    struct KeyboardSettingsChange
    {
        bool offsetChanged = false;
        bool shownChanged = false;
    };
    KeyboardSettingsChange syncKeyboardSettings();
    void followModelChange();

    //==============================================================================
    // What the panel shows.
    Chord buildChord() const;
    juce::String chordSymbolText() const;
    // The chord box: the symbol, the inversion's bass as a slash when asked for, the mode.
    juce::String chordTitleText() const;
    // The chord's note names, highest first, one per line.
    juce::String chordNoteNamesText() const;
    // 1 available, 2 altered, 0 not offered, for the chord's root and quality in the key.
    int extensionTensionClass (const juce::String& extension) const;
    bool isLowerStructureActive() const;
    bool isCycleButtonVisible() const noexcept { return state.alternatives.size() > 1; }
    bool isCaptureActive() const noexcept { return appState.precisionCaptureEnabled; }
    bool isCaptureDropped() const noexcept { return appState.precisionCaptureEnabled && state.captureDropped; }
    ChordKeyboardLayers keyboardLayers() const;

private:
    enum class Gesture
    {
        root,
        quality,
        extension
    };

    void clearForGesture (Gesture gesture);
    void updateSpellingPreference();
    void updateBassNoteNames();
    void clearAlternatives();
    void dropCapturedNotes();
    void resetCapturedNotes();
    void resetPicker();
    void previewCurrentChord();
    void pushInversionOctaveToEditedChord();
    // A chord without an upper structure, field by field.
    void loadFields (const Chord& chord, const juce::String& mode);
    void loadLayeredChord (const Chord& chord);
    void applyMatch (const ChordMatch& match);
    void followHeldNotes();
    const Chord* findEditedChord (int* index = nullptr) const;
    // The key in force where the chord will stand: at the chord being edited, else after the last.
    KeyInfo keyWhereTheChordGoes() const;

    AppState& appState;
    PreviewFunction onPreviewChord;
    VoicedNotesProvider voicedNotesProvider;
    ChordPickerState state;
};

} // namespace ostinel
