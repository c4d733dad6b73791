#pragma once

#include "core/theory/KeyInfo.h"

#include <juce_core/juce_core.h>

#include <optional>

// What the toolbar's controls show and what their input means, as plain functions of
// the model's values. Any thread.
namespace ostinel
{

// The METER chip: "Free" when either part is below 1, else "7/8".
juce::String meterChipText (int numerator, int denominator);

// A value of the "outputMode" parameter, rounded and kept in 0..2, and its name for the
// OUTPUT chip.
int outputModeIndex (float parameterValue) noexcept;
juce::String outputModeName (float parameterValue);

// The tempo a committed tempo field sets: its text as a whole number (0 without digits),
// kept in 40..240.
int committedTempo (const juce::String& fieldText);

// The volume button looks muted when the chords are silent and so is the melody, or
// there is none.
bool volumeLooksMuted (int chordVelocity, int melodyVelocity, bool progressionHasMelody) noexcept;

// What choosing a key in the KEY chip's chooser does. Two keys are the same when their
// tonic texts and scale ids are (Db major is not C# major).
enum class KeyChoiceStep
{
    setKeyNow,          // the chosen key becomes the key override
    askSetOrTranspose   // the "Set Key or Transpose" dialog decides
};

KeyChoiceStep keyChoiceStep (const KeyInfo& chosen, const KeyInfo& effective, bool progressionHasChords);

enum class SetOrTransposeAnswer
{
    nothing,
    transpose,
    setKey
};

// The dialog's buttons are "Cancel", "Transpose", "Set Key"; -1 is a dismissed dialog.
SetOrTransposeAnswer setOrTransposeAnswer (int dialogResult) noexcept;

// A value edited by a gesture (a slider drag) that is applied on every step but stored
// once: when the gesture ends, or at once for a change made outside a gesture (a key
// press). take() answers the value to store, at most once per change.
class GestureCommit
{
public:
    explicit GestureCommit (int initialValue) noexcept : stored (initialValue), latest (initialValue) {}

    void gestureStarted() noexcept { inGesture = true; }
    void valueChanged (int value) noexcept { latest = value; }
    void gestureEnded() noexcept { inGesture = false; }

    // The value to store now, if any.
    std::optional<int> take() noexcept;

private:
    int stored;
    int latest;
    bool inGesture = false;
};

} // namespace ostinel
