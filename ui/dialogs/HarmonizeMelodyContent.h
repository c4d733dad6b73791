#pragma once

#include "core/theory/KeyInfo.h"
#include "ui/dialogs/logic/HarmonizeMelodyRules.h"
#include "ui/look/BpmChip.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ostinel
{

// The content of the "Harmonize Melody" dialog: the key, the tempo, the harmonic rhythm,
// the start offset, "Trim overlapping notes" and the preview with click. It cuts the
// file's melody into chord cells (HarmonizeMelodyRules' prepareMelody) and reports their
// count; the preview's playback and the harmonization are its opener's. Message thread only.
class HarmonizeMelodyContent : public juce::Component,
                               private juce::Timer
{
public:
    // A file as the import read it; the key is the fallback when it has no key signature.
    HarmonizeMelodyContent (MelodyClip clip, const KeyInfo& key, int meterNumerator, int meterDenominator,
                            bool silenceTrimmed);
    HarmonizeMelodyContent (const juce::File& midiFile, const KeyInfo& key, int meterNumerator, int meterDenominator,
                            bool silenceTrimmed);
    // Stops a running preview through onPreviewToggled, which must then leave this
    // content alone: isClosing() is already true.
    ~HarmonizeMelodyContent() override;

    std::function<void (bool)> onPreviewToggled;   // true: start (or restart) the preview, false: stop it
    std::function<bool()> isPreviewPlaying;         // polled while previewing
    std::function<void (int)> onChordCountChanged;

    PreparedMelody prepareMelody() const;
    void refresh();
    float getTempoBpm() const;
    // The preview runs (the opener started it) or stopped; the 50 ms poll runs meanwhile.
    void setPreviewing (bool on);
    bool isClosing() const noexcept { return closing; }
    bool canPreview() const noexcept { return isHarmonizable (chordCount, overlapFound); }

    bool previewing = false;
    KeyInfo key, openingKey;
    float harmonicRhythmBeats = 4.0f;
    int hoveredNoteValue = -1;
    bool keyHovered = false;
    bool overlapFound = false;
    bool trimOverlaps = false;
    BpmChip tempoChip;
    juce::TextEditor offsetEditor;
    std::vector<MelodyNote> melodyNotes;
    int meterNumerator = 4, meterDenominator = 4;
    bool silenceTrimmed = true;
    int ticksPerQuarterNote = 0;
    int chordCount = 0;
    bool tooLarge = false;
    std::vector<MidiMeterChange> fileMeters;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;

private:
    void timerCallback() override;
    IntBox keyFieldBox() const;
    IntBox trimRowArea() const;
    void openKeyPopup();
    // The chord count and overlap of the melody under the settings shown.
    void countChords();

    bool closing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HarmonizeMelodyContent)
};

} // namespace ostinel
