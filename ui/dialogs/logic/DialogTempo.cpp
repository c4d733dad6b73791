/*
 * Reads the tempo chip's text as a whole number in 20..300; only tempoFromChipText turns values
 * below 1 into 120.
 */
#include "DialogTempo.h"

namespace ostinel
{

int tempoFromChipText (const juce::String& text)
{
    const int value = text.getIntValue();
    return value < 1 ? 120 : juce::jlimit (20, 300, value);
}

juce::String committedChipTempoText (const juce::String& text)
{
    return juce::String (juce::jlimit (20, 300, text.getIntValue()));
}

} // namespace ostinel
