/*
 * Turns model values into chip texts and control input into decisions; the free functions keep no
 * state, while GestureCommit remembers values between calls, so take() must follow each
 * valueChanged() or gestureEnded() to get what needs storing.
 */
#include "ToolbarRules.h"

#include "core/model/OutputMode.h"
#include "core/model/TempoAndVelocityLimits.h"

#include <cmath>

namespace ostinel
{

juce::String meterChipText (int numerator, int denominator)
{
    if (numerator < 1 || denominator < 1)
        return "Free";

    return juce::String (numerator) + "/" + juce::String (denominator);
}

int outputModeIndex (float parameterValue) noexcept
{
    // NaN and infinity have no integer to round to, so they become 0; 1.6 gives 2 and 7.0 is cut
    // to 2.
    return std::isfinite (parameterValue) ? juce::jlimit (0, 2, juce::roundToInt (parameterValue)) : 0;
}

juce::String outputModeName (float parameterValue)
{
    return outputModeNames[outputModeIndex (parameterValue)];
}

int committedTempo (const juce::String& fieldText)
{
    return boundedTempo (fieldText.getIntValue());
}

bool volumeLooksMuted (int chordVelocity, int melodyVelocity, bool progressionHasMelody) noexcept
{
    return chordVelocity == 0 && (! progressionHasMelody || melodyVelocity == 0);
}

KeyChoiceStep keyChoiceStep (const KeyInfo& chosen, const KeyInfo& effective, bool progressionHasChords)
{
    const bool sameKey = chosen.tonic == effective.tonic && chosen.mode == effective.mode;
    // Without chords there is nothing to transpose, so even a different key needs no question.
    return sameKey || ! progressionHasChords ? KeyChoiceStep::setKeyNow : KeyChoiceStep::askSetOrTranspose;
}

SetOrTransposeAnswer setOrTransposeAnswer (int dialogResult) noexcept
{
    switch (dialogResult)
    {
        case 1:  return SetOrTransposeAnswer::transpose;
        case 2:  return SetOrTransposeAnswer::setKey;
        default: return SetOrTransposeAnswer::nothing;
    }
}

std::optional<int> GestureCommit::take() noexcept
{
    // A drag from 80 to 95 and back to 80 stores nothing.
    if (inGesture || latest == stored)
        return std::nullopt;

    stored = latest;
    return stored;
}

} // namespace ostinel
