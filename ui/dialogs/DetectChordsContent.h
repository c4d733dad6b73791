#pragma once

#include "ui/dialogs/logic/DetectChordsRules.h"
#include "ui/look/BpmChip.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ostinel
{

// The content of the "Detect Chords" and "Re-analyze MIDI" dialogs: every setting of one
// detection (key, tempo, mode, meter and grouping, note value, precision, offset, "Ignore
// extensions") and the number of chords a fixed rhythm will create. It detects nothing
// itself; its opener reads choices() on confirm. The rules are DetectChordsRules'.
// Message thread only.
class DetectChordsContent : public juce::Component
{
public:
    // A file as the import read it; the key and the meter are the fallbacks when it has no
    // key or time signature.
    DetectChordsContent (DetectionClip clip, const KeyInfo& key, int meterNumerator, int meterDenominator);
    DetectChordsContent (const juce::File& midiFile, const KeyInfo& key, int meterNumerator, int meterDenominator);
    // The stored clip of the last detection, with the settings of that run.
    DetectChordsContent (const ImportedMidi& record, float tempoBpm);
    ~DetectChordsContent() override;

    // The estimate each time it is computed; the opener installs it, then calls
    // updateChordEstimate once.
    std::function<void (int)> onChordEstimateChanged;

    void updateChordEstimate();
    bool hasNotes() const noexcept { return ! notes.empty(); }
    float getOffsetBeats() const;
    // The tempo chip's value: its whole number, 120 below 1, held to 20..300.
    float getTempoBpm() const;
    // The dialog's answer (the tempo included).
    DetectionChoices choices() const;

    KeyInfo key, openingKey;
    bool autoMode = true;
    float harmonicRhythmBeats = 4.0f;
    float minimumNoteBeats = 0.5f;
    int hoveredNoteValue = -1;
    int hoveredPrecision = -1;
    int hoveredMode = -1;
    bool keyHovered = false;
    bool ignoreExtensions = false;
    bool silenceTrimmed = true;     // the opener sets the work's auto-trim option
    int precision = 1;
    int meterNumerator = 4, meterDenominator = 4;
    bool meterHovered = false;
    TimeSigGrouping grouping;
    bool groupingHovered = false;
    BpmChip tempoChip;
    juce::TextEditor offsetEditor;
    int ticksPerQuarterNote = 0;
    double clipEndTicks = 0.0;
    int chordEstimate = 0;
    std::optional<DetectionStop> stoppedAtLimit; // where "Auto" stops at the chord limit
    bool monophonic = true;
    bool tooLarge = false;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;

private:
    void setupTempoAndOffset (float tempoBpm, float offsetBeats);
    bool hasGroupingChoices() const;
    IntBox keyFieldBox() const;
    void openKeyPopup();

    std::vector<ImportedNote> notes;   // what the detection will read, for the estimate
    std::vector<MidiMeterChange> fileMeters; // the file's meter map
    MidiMeter fileMeter;                     // the meter it gives the work
    juce::String offsetTextBefore;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DetectChordsContent)
};

} // namespace ostinel
