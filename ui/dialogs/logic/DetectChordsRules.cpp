/*
 * Turns MIDI notes and the dialog's choices into detection input, predicts how many chords will
 * come out, and words the status lines. detectionClipOf reduces a file or a stored import to a
 * DetectionClip, makeDetectionSettings gathers the choices, and estimateDetectedChords returns a
 * count or a special value, which canConfirmDetection and detectionStatusLine then interpret. The
 * detectLayout part computes boxes from the content width, and its segment and box hit tests loop
 * over those same functions, so both stay in step.
 */
#include "DetectChordsRules.h"

#include "core/midi/ChordDetection.h"
#include "core/midi/MeterMap.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ostinel
{

// Sorts a copy by start and compares each start with the latest end so far. An overlap of up to an
// eighth of a quarter note is allowed, so slightly late releases do not count: at 480 ticks the
// tolerance is 60, and after an end at 500 a start at 450 passes while one at 430 returns true.
bool hasOverlappingNotes (const std::vector<NoteSpan>& spans, int ticksPerQuarterNote)
{
    if (spans.size() < 2)
        return false;

    auto sorted = spans;
    std::stable_sort (sorted.begin(), sorted.end(), [] (const NoteSpan& a, const NoteSpan& b) { return a.start < b.start; });

    const double tolerance = ticksPerQuarterNote > 0 ? ticksPerQuarterNote / 8.0 : 0.0;
    double runningEnd = sorted.front().end;
    for (size_t i = 1; i < sorted.size(); ++i)
    {
        if (runningEnd - tolerance > sorted[i].start)
            return true;
        // The maximum matters when a short note lies inside a long one: the next start must still
        // be compared with the long note's end.
        runningEnd = std::max (runningEnd, sorted[i].end);
    }
    return false;
}

namespace
{
    std::vector<NoteSpan> spansOf (const std::vector<ImportedNote>& notes)
    {
        std::vector<NoteSpan> spans;
        spans.reserve (notes.size());
        for (const auto& note : notes)
            spans.push_back ({ note.startTick, note.endTick });
        return spans;
    }

}

DetectionClip detectionClipOf (const MidiFileNotes& read)
{
    DetectionClip clip;
    clip.tooLarge = read.tooLarge;
    // Without a positive resolution ticks have no length in beats, so only tooLarge is filled and
    // the rest keeps its defaults.
    if (read.ticksPerQuarterNote <= 0)
        return clip;

    clip.ticksPerQuarterNote = read.ticksPerQuarterNote;
    clip.endTick = read.endTick;
    clip.tempoBpm = read.trackTempoBpm;
    clip.meters = meterMapOf (read);
    clip.meter = mainMeterOf (clip.meters, read.ticksPerQuarterNote);
    clip.key = read.keySignature;
    clip.notes.reserve (read.notes.size());
    for (const auto& note : read.notes)
        clip.notes.push_back (note);
    clip.monophonic = ! hasOverlappingNotes (spansOf (clip.notes), clip.ticksPerQuarterNote);
    return clip;
}

DetectionClip readDetectionClip (const juce::File& file)
{
    return detectionClipOf (readMidiFileNotes (file));
}

DetectionClip readDetectionClip (juce::InputStream& stream)
{
    return detectionClipOf (readMidiFileNotes (stream));
}

// The stored record fills no tempo, key or tooLarge here, so those fields keep the defaults of
// DetectionClip.
DetectionClip detectionClipOf (const ImportedMidi& record)
{
    DetectionClip clip;
    clip.ticksPerQuarterNote = record.settings.ticksPerQuarterNote;
    clip.endTick = record.settings.endTick;
    clip.meter = MidiMeter { record.settings.meterNumerator, record.settings.meterDenominator };
    clip.meters = record.settings.meterMap;
    clip.notes = record.notes;
    clip.monophonic = ! hasOverlappingNotes (spansOf (clip.notes), clip.ticksPerQuarterNote);
    return clip;
}

// Counts in half-beat cells with at least one: 1.5 beats give 3, while 0.1 beats round to 0 and
// are raised to 1.
int minimumNoteCellsFor (float minimumNoteBeats) noexcept
{
    return std::max (1, juce::roundToInt (minimumNoteBeats * 2.0f));
}

ChordDetectionSettings makeDetectionSettings (const DetectionChoices& choices, int ticksPerQuarterNote,
                                              double endTick, bool trimLeadingSilence)
{
    ChordDetectionSettings settings;
    settings.key = choices.key;
    settings.ticksPerQuarterNote = ticksPerQuarterNote;
    settings.endTick = endTick;
    settings.harmonicRhythmBeats = choices.harmonicRhythmBeats;
    settings.minimumNoteCells = choices.minimumNoteCells;
    settings.offsetBeats = choices.offsetBeats;
    settings.meterNumerator = choices.meterNumerator;
    settings.meterDenominator = choices.meterDenominator;
    settings.grouping = choices.grouping;
    settings.ignoreExtensions = choices.ignoreExtensions;
    // Precision values other than 0 and 2 become 1, which precisionName calls Balanced.
    settings.precision = choices.precision == 0 || choices.precision == 2 ? choices.precision : 1;
    settings.trimLeadingSilence = trimLeadingSilence;
    settings.tempoBpm = choices.tempoBpm;
    settings.meterMap = choices.meterMap;
    return settings;
}

int estimateDetectedChords (bool autoMode, const std::vector<ImportedNote>& notes, const ChordDetectionSettings& settings)
{
    if (autoMode)
        return chordEstimateAuto;
    // The negated comparison rejects a NaN end as well as zero and negative ones.
    if (settings.ticksPerQuarterNote <= 0 || ! (settings.endTick > 0.0))
        return chordEstimateUnusable;

    const auto windows = harmonicRhythmWindowCount (notes, settings);
    // Above the limit the window count itself is returned, capped to int, without running the
    // detection.
    if (windows > maxDetectedChords)
        return (int) std::min<std::int64_t> (windows, std::numeric_limits<int>::max());
    if (windows <= 0)
        return 0;

    // At most 60 windows: cheap enough to run, and only the run knows which of them,
    // at either end, stay silent and are dropped.
    return (int) detectChords (notes, settings).size();
}

bool canConfirmDetection (int estimate, bool hasNotes) noexcept
{
    return hasNotes && (estimate == chordEstimateAuto || isConfirmableChordCount (estimate));
}

juce::String chordLimitText (const DetectionStop& stop)
{
    // A stop in bar 12 of 40 reads "in bar 12 of 40"; the total is left out when ofBars is not
    // greater than the bar.
    return "The " + juce::String (maxDetectedChords) + "-chord limit ends the detection in bar " + juce::String (stop.bar)
         + (stop.ofBars > stop.bar ? " of " + juce::String (stop.ofBars) : juce::String()) + ".";
}

DialogStatusLine detectionStatusLine (bool notesRead, bool tooLarge, int estimate, std::optional<DetectionStop> stoppedAtLimit)
{
    // The order matters: missing notes come before everything else, and the limit message before
    // the plain automatic line, which would otherwise hide it.
    if (! notesRead)
        return noNotesStatusLine (tooLarge);
    if (estimate == chordEstimateAuto && stoppedAtLimit)
        return { chordLimitText (*stoppedAtLimit), true };
    if (estimate == chordEstimateAuto)
        return { juce::String::fromUTF8 ("Auto \xe2\x80\x94 chord count determined by detection."), false };
    return chordCountStatusLine (estimate);
}

juce::String silenceLineText (bool silenceTrimmed)
{
    return silenceTrimmed ? "(Silence has been trimmed from start of MIDI)"
                          : "(Auto-trim silence from start of MIDI is disabled)";
}

juce::String precisionName (int precision)
{
    switch (precision)
    {
        case 0:  return "Broad";
        case 2:  return "Detailed";
        default: return "Balanced";
    }
}

namespace detectLayout
{
    IntBox keyField (int nameWidth) noexcept
    {
        return { 78, 0, std::max (nameWidth + 32, 80), 36 };
    }

    IntBox modeSegment (int index, int contentWidth) noexcept
    {
        // The two halves share at most 220 pixels; an odd width gives the spare pixel to the
        // second, so 151 splits into 75 and 76 with no gap.
        const int b = std::min (contentWidth, 220);
        return index == 0 ? IntBox { 0, 124, b / 2, 32 } : IntBox { b / 2, 124, b - b / 2, 32 };
    }

    IntBox noteValueBox (int index, int contentWidth) noexcept
    {
        // The 30 is five gaps of 6: at a width of 372 each box is 57 wide, and box 2 starts at 2 *
        // 63 = 126.
        const int n = (contentWidth - 30) / 6;
        return { index * (n + 6), 244, n, 36 };
    }

    IntBox precisionSegment (int index, int contentWidth) noexcept
    {
        const int p = (contentWidth - 12) / 3;
        return { index * (p + 6), 342, p, 36 };
    }

    int modeSegmentAt (int x, int y, int contentWidth) noexcept
    {
        for (int i = 0; i < 2; ++i)
            if (modeSegment (i, contentWidth).contains (x, y))
                return i;
        return -1;
    }

    int noteValueBoxAt (int x, int y, int contentWidth) noexcept
    {
        for (int i = 0; i < noteValueCount; ++i)
            if (noteValueBox (i, contentWidth).contains (x, y))
                return i;
        return -1;
    }

    int precisionSegmentAt (int x, int y, int contentWidth) noexcept
    {
        for (int i = 0; i < 3; ++i)
            if (precisionSegment (i, contentWidth).contains (x, y))
                return i;
        return -1;
    }

    bool isOnCheckRow (int y) noexcept
    {
        // Both edges count, and x is not tested, so the row responds at every horizontal position.
        return y >= checkRowTop && y <= checkRowBottom;
    }
}

} // namespace ostinel
