#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

namespace ostinel
{

// Element types and attribute names of every tree the model writes: the plug-in
// state, the library file and the pattern bank. Element types end in "Element";
// the rest are attribute names. JUCE pools identifier texts, so two objects with
// the same text ("bpm", "duration") compare equal and either reads the other.
namespace StateIds
{
    // Model state
    extern const juce::Identifier ostinelStateElement;   // "OstinelState"
    extern const juce::Identifier progressionElement;    // "Progression"
    extern const juce::Identifier savedElement;          // "Saved"
    extern const juce::Identifier keyChangesElement;     // "KeyChanges"
    extern const juce::Identifier filter;
    extern const juce::Identifier viewMode;
    extern const juce::Identifier activeId;
    extern const juce::Identifier openVoicingEnabled;
    extern const juce::Identifier voiceLeading;
    extern const juce::Identifier equalVoices;
    extern const juce::Identifier dupBass;
    extern const juce::Identifier dupBassOct;
    extern const juce::Identifier lowRoot;
    extern const juce::Identifier lowRootOct;
    extern const juce::Identifier holdCommon;
    extern const juce::Identifier maxHoldBars;
    extern const juce::Identifier keyboardTriggerEnabled;
    extern const juce::Identifier triggerRootNote;
    extern const juce::Identifier chordVelocity;
    extern const juce::Identifier melodyVelocity;
    extern const juce::Identifier keyOverride;
    extern const juce::Identifier keyRoot;
    extern const juce::Identifier keyMode;
    extern const juce::Identifier meterNum;
    extern const juce::Identifier meterDen;

    // Chord
    extern const juce::Identifier chordElement;          // "Chord"
    extern const juce::Identifier chordId;
    extern const juce::Identifier root;
    extern const juce::Identifier quality;
    extern const juce::Identifier extensions;
    extern const juce::Identifier display;
    extern const juce::Identifier type;
    extern const juce::Identifier numeral;
    extern const juce::Identifier inversion;
    extern const juce::Identifier octave;
    extern const juce::Identifier bass;
    extern const juce::Identifier upperRoot;
    extern const juce::Identifier upperQuality;
    extern const juce::Identifier melodyNote;
    extern const juce::Identifier duration;              // "duration" of a chord
    extern const juce::Identifier tied;
    extern const juce::Identifier capturedMidi;
    extern const juce::Identifier vlAnchor;
    extern const juce::Identifier patternSlot;
    extern const juce::Identifier guitarShape;

    // Key change
    extern const juce::Identifier keyChangeElement;      // "KeyChange"
    extern const juce::Identifier afterChordId;

    // Melody
    extern const juce::Identifier melodyElement;         // "Melody"
    extern const juce::Identifier evElement;             // "Ev"
    extern const juce::Identifier evBeat;                // "b"
    extern const juce::Identifier evOn;                  // "on"
    extern const juce::Identifier evNote;                // "n"
    extern const juce::Identifier evVelocity;            // "v"

    // Saved library
    extern const juce::Identifier foldersElement;        // "Folders"
    extern const juce::Identifier folderElement;         // "Folder"
    extern const juce::Identifier savedProgressionElement; // "SavedProgression"
    extern const juce::Identifier name;
    extern const juce::Identifier color;
    extern const juce::Identifier collapsed;
    extern const juce::Identifier id;
    extern const juce::Identifier folder;
    extern const juce::Identifier savedBpm;              // "bpm" of a saved progression

    // Pattern bank
    extern const juce::Identifier patternElement;        // "Pattern"
    extern const juce::Identifier patternSlotsElement;   // "PatternSlots"
    extern const juce::Identifier notesElement;          // "Notes"
    extern const juce::Identifier noteElement;           // "Note"
    extern const juce::Identifier ccsElement;            // "CCs"
    extern const juce::Identifier ccElement;             // "CC"
    extern const juce::Identifier slot;
    extern const juce::Identifier totalBeats;
    extern const juce::Identifier patternBpm;            // "bpm" of a pattern
    extern const juce::Identifier tsNum;
    extern const juce::Identifier tsDen;
    extern const juce::Identifier metronome;
    extern const juce::Identifier preCount;
    extern const juce::Identifier recordFromDaw;
    extern const juce::Identifier bars;
    extern const juce::Identifier grouping;
    extern const juce::Identifier strict;
    extern const juce::Identifier ref;
    extern const juce::Identifier refId;
    extern const juce::Identifier start;
    extern const juce::Identifier noteDuration;          // "duration" of a pattern note
    extern const juce::Identifier midi;
    extern const juce::Identifier velocity;
    extern const juce::Identifier voiceIndex;
    extern const juce::Identifier octaveShift;
    extern const juce::Identifier beat;
    extern const juce::Identifier num;
    extern const juce::Identifier value;
}

} // namespace ostinel
