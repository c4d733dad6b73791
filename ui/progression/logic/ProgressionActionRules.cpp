/*
 * Turns the model's state and the save dialog's texts into plain decisions the caller can act on.
 * Only applyMelodyMenuResult changes the model; the other functions read their arguments and
 * return a value. The dialog functions share one pair of facts, whether a saved progression is
 * active and whether its folder is unchanged, so buttons and outcome agree.
 */
#include "ProgressionActionRules.h"

namespace ostinel
{

ProgressionExportArguments progressionExportArguments (const AppState& state, std::optional<float> tempo)
{
    ProgressionExportArguments arguments;
    auto& options = arguments.options;
    options.bpm = tempo.value_or (96.0f);
    options.openVoicing = state.openVoicingEnabled;
    options.chordVelocity = state.chordVelocity;
    // The meter counts only as a pair: 3 over 0 falls back to 4/4 as a whole, not to 3/4.
    const bool hasMeter = state.meterNum >= 1 && state.meterDen >= 1;
    options.meterNumerator = hasMeter ? state.meterNum : 4;
    options.meterDenominator = hasMeter ? state.meterDen : 4;
    options.splitVoiceTracks = state.getOptions().splitVoiceTracksOnExport;
    options.equalVoices = state.equalVoices;
    // A switched-off doubling is passed on as zero octaves, whatever number the state still holds;
    // the low root below works the same way.
    options.bassDoublingOctaves = state.dupBass ? state.dupBassOct : 0;
    options.holdCommonTones = state.holdCommon;
    options.maxHoldBars = state.maxHoldBars;
    options.lowRootOctaves = state.lowRoot ? state.lowRootOct : 0;
    options.melodyChannel = state.getOptions().sendMelodyOnChannel2 ? 2 : 1;

    if (state.getOptions().includeMelodyOnExport && state.getMelodyHook != nullptr)
    {
        arguments.melody = state.getMelodyHook();
        // The hook may return no events, and then the export goes without a melody even though the
        // option is on.
        arguments.withMelody = ! arguments.melody.empty();
    }
    return arguments;
}

SaveDialogPlan planSaveDialog (const AppState& state)
{
    SaveDialogPlan plan;
    plan.isExisting = state.hasActiveSaved();
    if (plan.isExisting)
    {
        plan.initialFolder = state.getActiveFolder();
        plan.initialName = state.getActiveName();
    }
    return plan;
}

bool isSaveFolderUnchanged (const juce::String& folderText, const juce::String& initialFolder)
{
    return folderText.trim().equalsIgnoreCase (initialFolder.trim());
}

bool isSaveExistingEnabled (const juce::String& nameText, bool folderUnchanged)
{
    return nameText.trim().isNotEmpty() && folderUnchanged;
}

int saveDialogReturnButton (bool isExisting, bool folderUnchanged) noexcept
{
    return isExisting && folderUnchanged ? 2 : 1;
}

SaveDialogOutcome saveDialogOutcome (int result, const juce::String& nameText, const juce::String& folderText,
                                     bool isExisting, bool folderUnchanged)
{
    // The name is checked before the button, so a blank one saves nothing whichever button was
    // pressed.
    if (nameText.trim().isEmpty())
        return SaveDialogOutcome::nothing;
    // Only a new save needs a folder text; an update may have an empty one if the dialog also
    // started with it empty.
    if (result == 1 && folderText.trim().isNotEmpty())
        return SaveDialogOutcome::saveAsNew;
    if (result == 2 && isExisting && folderUnchanged)
        return SaveDialogOutcome::updateExisting;
    return SaveDialogOutcome::nothing;
}

void applyMelodyMenuResult (AppState& state, int result)
{
    // Results other than these two ids, such as 0 from a dismissed JUCE menu, change nothing.
    if (result == melodyMenuIds::mute)
        state.setMelodyMuted (! state.melodyMuted);
    else if (result == melodyMenuIds::remove)
        state.removeMelody();
}

} // namespace ostinel
