#pragma once

#include "ChordQualities.h"
#include "KeyInfo.h"
#include "Notes.h"
#include "PatternSlot.h"
#include "RandomId.h"

#include <juce_core/juce_core.h>
#include <vector>

namespace ostinel
{

// One chord of a progression, copied as a value everywhere (model, undo,
// playback copies, library). An empty root is a rest.
struct Chord
{
    juce::Uuid id = newRandomId();
    juce::String root;
    juce::String quality;
    juce::StringArray extensions;
    juce::String display;
    juce::String type;
    juce::String numeral;
    int inversion = 0;
    int octave = 0;
    juce::String bass;
    juce::String upperRoot;
    juce::String upperQuality;
    juce::String melodyNote;
    float duration = 4.0f;
    bool tied = false;
    std::vector<int> voicingNotes;
    std::vector<int> capturedMidi;
    bool vlAnchor = false;
    PatternSlot patternSlot;
    juce::String guitarShape;
    std::vector<int> detectedPitchClasses;

    Chord() = default;
    Chord (juce::String rootName, juce::String qualityId, juce::StringArray extensionIds = {}, juce::String displayText = {});

    bool isRest() const noexcept { return root.isEmpty(); }
    ChordQualityId qualityId() const noexcept { return qualityIdOf (quality); }

    // Musical identity: ignores id, display, type, numeral, melody note, duration,
    // tie, pattern slot, guitar shape and detected pitch classes.
    bool isSameChordAs (const Chord& other) const;
    bool isTiedToPrevious (const Chord& previous) const;
};

// A chord whose notes are those captured from MIDI, with no explicit voicing.
bool hasCapturedVoicingOnly (const Chord& chord) noexcept;

namespace MusicTheory
{
    juce::String buildChordSymbol (const juce::String& root, const juce::String& quality, const juce::StringArray& extensions);
    juce::String spellChordToneName (const juce::String& rootName, int semitones, int degree);
    juce::StringArray getChordNoteNames (const Chord& chord);
    juce::String getInversionBassSuffix (const Chord& chord);
    Chord respellChordForKey (const Chord& chord, const KeyInfo& key);
}

} // namespace ostinel
