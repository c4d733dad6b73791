/*
 * Small pure helpers: two build text keys that a caller can compare with the previous ones, one
 * compares note sets and one maps elapsed time to a brightness.
 */
#include "LiveChordInput.h"

#include <algorithm>

namespace ostinel::LiveChordInput
{

juce::String inputSignature (const std::vector<int>& pitchClasses, int bassPitchClass)
{
    // The sorted copy makes playing order irrelevant: {7,0,4} and {0,4,7} give the same key.
    auto sorted = pitchClasses;
    std::sort (sorted.begin(), sorted.end());

    juce::String signature;
    for (const int pitchClass : sorted)
        signature << pitchClass << ",";
    signature << "|" << bassPitchClass;
    return signature;
}

juce::String chordSignature (const Chord& reading, int inversion)
{
    return reading.root + "|" + reading.quality + "|" + reading.extensions.joinIntoString (",") + "|" + reading.bass
         + "|" + juce::String (inversion);
}

bool captureGrows (const std::vector<int>& capturedNotes, const std::vector<int>& heldNotes)
{
    auto captured = capturedNotes;
    auto held = heldNotes;
    std::sort (captured.begin(), captured.end());
    std::sort (held.begin(), held.end());
    // std::includes needs both ranges sorted and counts duplicates. Equal sizes fail the first
    // test, so an unchanged chord never grows.
    return held.size() > captured.size() && std::includes (held.begin(), held.end(), captured.begin(), captured.end());
}

float recognitionFlashLevel (juce::uint32 elapsedMs)
{
    const auto t = (float) elapsedMs;
    // At 1220 ms the last branch gives 1 - 600/1200 = 0.5; from 1820 ms no branch applies and 0
    // remains.
    float level = 0.0f;
    if (elapsedMs < 120)
        level = t / 120.0f;
    else if (elapsedMs < 620)
        level = 1.0f;
    else if (elapsedMs < (juce::uint32) flashDurationMs)
        level = 1.0f - (t - 620.0f) / 1200.0f;
    return juce::jlimit (0.0f, 1.0f, level);
}

} // namespace ostinel::LiveChordInput
