#pragma once

// The chord picker's rules with a plain AppState, an audition that records what it is
// asked to play and the product's own voicing, as the editor installs them.

#include "model/AppStateTestSupport.h"
#include "support/TestChords.h"

#include <core/voicing/ChordVoicing.h>
#include <ui/picker/logic/ChordPickerModel.h>

#include <gtest/gtest.h>

namespace ostinel::testing
{

// "F#m9: F# min7 (9) inv 0 oct 0", with " bass X", " upper R q", " type t" and
// " captured 60,64,67" when the chord has them.
inline juce::String describe (const Chord& chord)
{
    auto text = chord.display + ": " + chord.root + " " + chord.quality + " (" + chord.extensions.joinIntoString (",")
              + ") inv " + juce::String (chord.inversion) + " oct " + juce::String (chord.octave);
    if (chord.bass.isNotEmpty())
        text << " bass " << chord.bass;
    if (chord.upperRoot.isNotEmpty())
        text << " upper " << chord.upperRoot << " " << chord.upperQuality;
    if (chord.type.isNotEmpty())
        text << " type " << chord.type;
    if (! chord.capturedMidi.empty())
    {
        juce::StringArray notes;
        for (const int note : chord.capturedMidi)
            notes.add (juce::String (note));
        text << " captured " << notes.joinIntoString (",");
    }
    return text;
}

// Runs a script of gestures separated by ";": "root F#", "quality min", "ext 9", "inv",
// "up", "down", "spell", "key 62" (a keyboard click), "lower C E G" (a lower structure
// chosen in the popup; "lower" alone clears it), "cycle" (the next reading).
inline void perform (ChordPickerModel& picker, const juce::String& script)
{
    for (const auto& token : juce::StringArray::fromTokens (script, ";", {}))
    {
        const auto step = token.trim();
        const auto word = step.upToFirstOccurrenceOf (" ", false, false);
        const auto argument = step.fromFirstOccurrenceOf (" ", false, false).trim();

        if (word == "root")         picker.setRoot (argument);
        else if (word == "quality") picker.selectQuality (argument);
        else if (word == "ext")     picker.toggleExtension (argument);
        else if (word == "inv")     picker.cycleInversion();
        else if (word == "up")      picker.shiftOctave (1);
        else if (word == "down")    picker.shiftOctave (-1);
        else if (word == "spell")   picker.toggleRootSpelling();
        else if (word == "key")     picker.handleKeyboardKey (argument.getIntValue());
        else if (word == "lower")   picker.setLowerStructureNotes (juce::StringArray::fromTokens (argument, " ", {}));
        else if (word == "cycle")   picker.cycleAlternative();
        else if (step.isNotEmpty()) ADD_FAILURE() << "unknown gesture " << step;
    }
}

class ChordPickerTest : public ::testing::Test
{
protected:
    // What AppState's broadcast makes the panel do, without a message loop.
    void afterBroadcast()
    {
        state.dispatchPendingMessages();
        picker.syncKeyboardSettings();
        picker.followModelChange();
    }

    // Notes held on the MIDI input, as the processor's timer publishes them.
    void hold (std::vector<int> notes)
    {
        std::sort (notes.begin(), notes.end());
        std::vector<int> pitchClasses;
        for (const int note : notes)
            if (std::find (pitchClasses.begin(), pitchClasses.end(), note % 12) == pitchClasses.end())
                pitchClasses.push_back (note % 12);
        std::sort (pitchClasses.begin(), pitchClasses.end());

        state.setHeldPitchClasses (pitchClasses);
        state.setHeldNotes (notes);
        state.setLowestHeldPitchClass (notes.empty() ? -1 : notes.front() % 12);
        afterBroadcast();
    }

    juce::String built() const { return describe (picker.buildChord()); }

    testsupport::ScopedLibraryFile library;
    AppState state;
    std::vector<Chord> auditioned;
    int flashes = 0;
    ChordPickerModel picker { state,
                              [this] (const Chord& chord) { auditioned.push_back (chord); },
                              [] (const Chord& chord, bool) { return voiceChord (chord, false); } };

    void SetUp() override
    {
        picker.onChordRecognised = [this] { ++flashes; };
    }
};

} // namespace ostinel::testing
