/*
 * Copies or moves a saved progression field by field, with the meter and voicing values handled by
 * one shared helper, so a field added to SavedProgression has to be listed here too or the target
 * keeps its old value.
 */
#include "LibraryRecords.h"

namespace ostinel
{

namespace
{
    void copyMeterAndVoicing (SavedProgression& target, const SavedProgression& source)
    {
        target.meterNum = source.meterNum;
        target.meterDen = source.meterDen;
        target.equalVoices = source.equalVoices;
        target.dupBass = source.dupBass;
        target.dupBassOct = source.dupBassOct;
        target.lowRoot = source.lowRoot;
        target.lowRootOct = source.lowRootOct;
        target.openVoicingEnabled = source.openVoicingEnabled;
        target.voiceLeading = source.voiceLeading;
        target.holdCommon = source.holdCommon;
        target.maxHoldBars = source.maxHoldBars;
    }
}

void copySavedProgression (SavedProgression& target, const SavedProgression& source)
{
    if (&target == &source)
        return;

    target.id = source.id;
    target.name = source.name;
    target.folder = source.folder;
    target.chords = source.chords;
    target.bpm = source.bpm;
    target.patterns.copyAssign (source.patterns);
    target.melody = source.melody;
    target.key = source.key;
    target.keyChanges = source.keyChanges;
    copyMeterAndVoicing (target, source);
}

// The source ends up with empty strings and lists and no key, but keeps its bpm, meter and voicing
// values, which are copied.
void moveSavedProgression (SavedProgression& target, SavedProgression& source)
{
    // Without this, an object moved onto itself would be emptied by the resets below.
    if (&target == &source)
        return;

    target.id = std::move (source.id);
    source.id = {};
    target.name = std::move (source.name);
    source.name = {};
    target.folder = std::move (source.folder);
    source.folder = {};
    target.chords = std::move (source.chords);
    source.chords.clear();
    target.bpm = source.bpm;
    target.patterns.moveAssign (source.patterns);
    target.melody = std::move (source.melody);
    source.melody.clear();
    target.key = std::move (source.key);
    // A moved-from optional still counts as engaged, so it has to be reset by itself.
    source.key.reset();
    target.keyChanges = std::move (source.keyChanges);
    source.keyChanges.clear();
    copyMeterAndVoicing (target, source);
}

} // namespace ostinel
