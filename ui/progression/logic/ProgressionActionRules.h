#pragma once

#include "core/model/AppState.h"
#include "core/midi/ProgressionMidiExport.h"

#include <optional>
#include <vector>

// What the progression view's whole-progression actions decide, without a window: the
// arguments of a MIDI export or drag-out, the save dialog's buttons and outcome, and the
// melody chip's menu. The view (ProgressionActions.cpp) shows the dialogs and menus and
// calls these. Message thread only, like AppState.
namespace ostinel
{

//==============================================================================
// The MIDI file of the open work: the model's chords, voicing options, meter (4/4 when
// none is set) and velocity; the tempo the editor reports (96 without one); the melody
// when it is to be exported and there is one.
struct ProgressionExportArguments
{
    MidiExportOptions options;
    std::vector<SavedMelodyEvent> melody;
    bool withMelody = false;

    const std::vector<SavedMelodyEvent>* melodyOrNull() const noexcept { return withMelody ? &melody : nullptr; }
};

ProgressionExportArguments progressionExportArguments (const AppState& state, std::optional<float> tempo);

//==============================================================================
// The "Save Progression" dialog. For the active saved progression: "Cancel", "Save New",
// "Save Existing", starting from its folder and name; else "Cancel", "Save", empty.
struct SaveDialogPlan
{
    bool isExisting = false;
    juce::String initialFolder;
    juce::String initialName;
};

SaveDialogPlan planSaveDialog (const AppState& state);

// The folder field still names the folder the dialog started with (trimmed, any case).
bool isSaveFolderUnchanged (const juce::String& folderText, const juce::String& initialFolder);

// "Save Existing" (button 2) keeps the folder and needs a name.
bool isSaveExistingEnabled (const juce::String& nameText, bool folderUnchanged);

// The button Return presses: "Save" (1) or "Save Existing" (2), or "Save New" (1) once
// the folder of an existing progression was changed.
int saveDialogReturnButton (bool isExisting, bool folderUnchanged) noexcept;

enum class SaveDialogOutcome
{
    nothing,
    saveAsNew,        // AppState::saveAsNew (name, folder)
    updateExisting    // AppState::updateActiveSaved (name)
};

// What a result (button index, -1 dismissed) does with the two fields' texts.
SaveDialogOutcome saveDialogOutcome (int result, const juce::String& nameText, const juce::String& folderText,
                                     bool isExisting, bool folderUnchanged);

//==============================================================================
// The melody chip's menu: 1 "Mute melody" (ticked while muted), 2 "Remove melody".
namespace melodyMenuIds
{
    constexpr int mute = 1;
    constexpr int remove = 2;
}

void applyMelodyMenuResult (AppState& state, int result);

} // namespace ostinel
