/*
 * Brings the notes of a MIDI file into the project, either as detected chords or as a melody over
 * placeholder chords. A chord import runs detection, puts the chords into the app state and keeps
 * the notes, settings and an anchor chord id, from which a later reanalysis works without reading
 * the file again. A melody import takes an already prepared melody and either layers it or creates
 * one placeholder per slot and hands timed events to the engine. The preview builds similar events
 * in samples and changes no project state.
 */
#include "MidiImport.h"

#include "core/theory/Notes.h"
#include "core/midi/ChordDetection.h"
#include "core/midi/MidiFileReading.h"

#include <algorithm>
#include <cmath>

namespace ostinel
{

// A file without notes or without a positive resolution is not a melody line; the overlap test
// needs the resolution to judge tick lengths.
bool isMelodyLine (const MidiFileNotes& read)
{
    if (read.ticksPerQuarterNote <= 0 || read.notes.empty())
        return false;

    std::vector<NoteSpan> spans;
    spans.reserve (read.notes.size());
    for (const auto& note : read.notes)
        spans.push_back ({ note.startTick, note.endTick });
    return ! hasOverlappingNotes (spans, read.ticksPerQuarterNote);
}

bool importDetectedChords (MidiImportTarget& target, const juce::File& file, const DetectionChoices& choices, bool append)
{
    return importDetectedChords (target, readMidiFileNotes (file), file.getFileName(), choices, append);
}

// Chords, key, tempo, meter and the kept clip are touched only after detection has found
// something; both early exits just post a status and return false.
bool importDetectedChords (MidiImportTarget& target, const MidiFileNotes& read, const juce::String& sourceName,
                           const DetectionChoices& choices, bool append)
{
    auto& state = target.appState;
    if (read.ticksPerQuarterNote <= 0 || read.notes.empty())
    {
        state.postStatus (noNotesStatusLine (read.tooLarge).text);
        return false;
    }

    std::vector<ImportedNote> notes;
    notes.reserve (read.notes.size());
    for (const auto& note : read.notes)
        notes.push_back (note);

    const auto settings = makeDetectionSettings (choices, read.ticksPerQuarterNote, read.endTick, state.getOptions().autoTrimImportSilence);
    auto detected = runChordDetection (notes, settings);
    auto& chords = detected.chords;
    if (chords.empty())
    {
        state.postStatus ("No chords detected");
        return false;
    }

    // The chords go in first: their undo step keeps the key override the work had, so
    // undoing the import takes its key back too.
    const size_t first = append ? state.chords.size() : 0;
    if (append)
    {
        state.appendChords (chords);
    }
    else
    {
        state.replaceProgression (chords);
        // Replacing the progression also drops the engine's melody, which went with the old
        // chords; appending leaves it playing.
        target.engine.setMelodyEvents ({});
    }

    // The limit notice is joined to the status text already there, so this has to follow the chord
    // change or the earlier message would be missing from it.
    if (detected.stoppedAtLimit)
        state.postStatus (state.statusText + ". " + chordLimitText (*detected.stoppedAtLimit));

    state.setKeyOverrideNoUndo (choices.key);
    // The callback is optional; without it the tempo stays as it was.
    if (target.setTempo)
        target.setTempo (choices.tempoBpm);
    state.setMeter (choices.meterNumerator, choices.meterDenominator);

    // Detection is done with the notes by now, so they can be moved into the clip instead of
    // copied.
    target.importedMidi.notes = std::move (notes);
    target.importedMidi.settings = settings;
    target.importedMidi.sourceName = sourceName;
    // first was taken before the chords went in: appending to 4 chords gives index 4, the first
    // imported one, and replacing gives 0.
    target.importedMidi.anchorChordId = first < state.chords.size() ? state.chords[first].id : newRandomId();
    return true;
}

// Runs detection again on the kept notes with new choices. Resolution and end tick come from the
// stored settings, because they belong to the file and not to the choices. The tempo is not
// changed here, and when no chords are found the progression and the clip stay as they were.
bool reanalyseImportedMidi (MidiImportTarget& target, const DetectionChoices& choices)
{
    auto& state = target.appState;
    auto& clip = target.importedMidi;
    if (! clip.isAvailable (state.chords))
        return false;

    const auto settings = makeDetectionSettings (choices, clip.settings.ticksPerQuarterNote, clip.settings.endTick,
                                                 state.getOptions().autoTrimImportSilence);
    auto detected = runChordDetection (clip.notes, settings);
    auto& chords = detected.chords;
    if (chords.empty())
    {
        state.postStatus ("No chords detected");
        return false;
    }

    const auto newAnchor = state.replaceChordsFrom (clip.anchorChordId, chords);
    if (detected.stoppedAtLimit)
        state.postStatus ((state.statusText.isNotEmpty() ? state.statusText + ". " : juce::String()) + chordLimitText (*detected.stoppedAtLimit));
    state.setKeyOverrideNoUndo (settings.key);
    state.setMeter (settings.meterNumerator, settings.meterDenominator);
    clip.settings = settings;
    // Kept for the next reanalysis, which replaces chords from this id on.
    clip.anchorChordId = newAnchor;
    return true;
}

//==============================================================================
std::vector<Chord> makeMelodyPlaceholders (const PreparedMelody& prepared, float harmonicRhythm, const KeyInfo& key)
{
    std::vector<Chord> placeholders;
    placeholders.reserve (prepared.slotNotes.size());
    for (const int note : prepared.slotNotes)
    {
        Chord rest;
        rest.duration = harmonicRhythm;
        // A negative slot note marks a slot without a melody note, which stays a plain rest.
        // Otherwise only the pitch class counts: 61 gives 1, spelled with a flat or a sharp as the
        // key prefers.
        if (note >= 0)
            rest.melodyNote = MusicTheory::pitchClassToNoteName (note % 12, key.prefersFlats());
        placeholders.push_back (std::move (rest));
    }
    return placeholders;
}

namespace
{
    // The floor is 1 because MIDI reads a note-on with velocity 0 as a note-off.
    juce::uint8 velocityOf (int velocity) { return (juce::uint8) juce::jlimit (1, 127, velocity); }
}

std::vector<MelodyMidiEvent> makeMelodyEvents (const PreparedMelody& prepared, double offsetBeats)
{
    std::vector<MelodyMidiEvent> events;
    events.reserve (prepared.notes.size() * 2);
    for (const auto& note : prepared.notes)
    {
        const int number = note.note & 0x7f;
        events.push_back ({ offsetBeats + note.startBeat, juce::MidiMessage::noteOn (2, number, velocityOf (note.velocity)) });
        events.push_back ({ offsetBeats + note.endBeat, juce::MidiMessage::noteOff (2, number, (juce::uint8) 0) });
    }
    // Events were added in pairs, note by note, so times can run backwards: notes at beats 0 to 4
    // and 1 to 2 give 0, 4, 1, 2.
    orderForPlayback (events);
    return events;
}

// Beats count from the melody's own start, and the pairs stay in note order without sorting.
std::vector<SavedMelodyEvent> makeLayeredMelodyEvents (const PreparedMelody& prepared)
{
    std::vector<SavedMelodyEvent> events;
    events.reserve (prepared.notes.size() * 2);
    for (const auto& note : prepared.notes)
    {
        events.push_back ({ note.startBeat, true, note.note, (int) velocityOf (note.velocity) });
        events.push_back ({ note.endBeat, false, note.note, 0 });
    }
    return events;
}

// The slot count must match the cell count, checked before anything changes. Layering returns
// early, leaving tempo, key and the mute switch alone here.
bool applyImportedMelody (MidiImportTarget& target, const MelodyImportOptions& options, MelodyImportMode mode)
{
    const auto& prepared = options.prepared;
    if (! isConfirmableChordCount (prepared.cellCount) || prepared.slotNotes.size() != (size_t) prepared.cellCount)
        return false;

    auto& state = target.appState;
    if (mode == MelodyImportMode::layer)
    {
        state.layerMelody (makeLayeredMelodyEvents (prepared), options.harmonicRhythm);
        return true;
    }

    if (target.setTempo)
        target.setTempo (options.bpm);
    state.setKeyOverrideNoUndo (options.key);

    auto placeholders = makeMelodyPlaceholders (prepared, options.harmonicRhythm, options.key);
    if (mode == MelodyImportMode::overwrite)
    {
        state.replaceProgression (placeholders);
        state.postStatus ("Melody imported");
        target.engine.setMelodyEvents (makeMelodyEvents (prepared, 0.0));
    }
    else
    {
        // Summed before the placeholders are appended, or the melody would start after its own
        // slots. Four chords of 4 beats put it at beat 16.
        double end = 0.0;
        for (const auto& chord : state.chords)
            end += chord.duration;

        state.appendChords (placeholders);
        // setMelodyEvents is given the complete melody, so the existing events are fetched, joined
        // with the new ones and ordered again.
        auto melody = target.engine.getMelodyEvents();
        const auto added = makeMelodyEvents (prepared, end);
        melody.insert (melody.end(), added.begin(), added.end());
        orderForPlayback (melody);
        target.engine.setMelodyEvents (std::move (melody));
    }

    if (state.melodyMuted)
        state.setMelodyMuted (false);
    return true;
}

MelodyPreview makeMelodyPreview (const PreparedMelody& prepared, float harmonicRhythm, float bpm, double sampleRate)
{
    // The fallback rate and the tempo limits keep the division valid. At 48000 Hz and 120 bpm a
    // beat is 24000 samples.
    const double rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    const double samplesPerBeat = rate * 60.0 / (double) juce::jlimit (20.0f, 300.0f, bpm);

    MelodyPreview preview;
    preview.events.reserve (prepared.notes.size() * 2);
    for (const auto& note : prepared.notes)
    {
        const auto number = (juce::uint8) juce::jlimit (0, 127, note.note);
        // 0x91 and 0x81 are note-on and note-off on channel 2, the channel makeMelodyEvents uses.
        preview.events.push_back ({ (juce::int64) std::llround (samplesPerBeat * note.startBeat), 0x91, number, velocityOf (note.velocity) });
        preview.events.push_back ({ (juce::int64) std::llround (samplesPerBeat * note.endBeat), 0x81, number, 0 });
    }
    // A note that ends where the same key is struck again is let go first.
    std::stable_sort (preview.events.begin(), preview.events.end(), [] (const MelodyPreviewEvent& a, const MelodyPreviewEvent& b)
    {
        if (a.sampleTime != b.sampleTime)
            return a.sampleTime < b.sampleTime;
        return a.status == 0x81 && b.status != 0x81;
    });
    // The length follows the cells, not the last note, so trailing rests count: 8 cells of 2 beats
    // at 24000 samples a beat make 384000.
    preview.lengthSamples = (juce::int64) std::llround ((double) prepared.cellCount * harmonicRhythm * samplesPerBeat);
    return preview;
}

} // namespace ostinel
