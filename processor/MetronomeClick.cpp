/*
 * Mixes a decaying sine tick into the audio on each beat. The message thread works out the beat
 * length, bar length and accents and publishes them as atomics; the audio block reads them once at
 * its start and counts down samples from tick to tick. The countdown, beat index and tick time
 * belong to the audio thread alone, which is why a new start only raises a flag for it.
 */
#include "MetronomeClick.h"

#include <cmath>

namespace ostinel
{

namespace
{
    constexpr double accentFrequency = 1500.0;
    constexpr double beatFrequency = 900.0;
    constexpr double clickGain = 0.32;
    constexpr double clickDecayPerSecond = 45.0;
    constexpr double silentEnvelope = 0.001;   // about 0.154 s after the tick

    // Bit p for the first beat of each group, for the beats a mask can hold.
    int accentMaskOf (const TimeSigGrouping& grouping) noexcept
    {
        // Groups of 2, 2 and 3 start at beats 0, 2 and 4, giving 1 + 4 + 16 = 21.
        int mask = 0;
        juce::int64 position = 0;
        for (int i = 0; i < juce::jlimit (0, (int) grouping.groups.size(), grouping.count); ++i)
        {
            // Bit 30 is the highest used, which keeps the shift clear of the int's sign bit.
            if (position >= 0 && position < 31)
                mask |= 1 << position;
            position += grouping.groups[(size_t) i];
        }
        // Without any group the first beat alone is accented.
        return mask != 0 ? mask : 1;
    }
}

//==============================================================================
// Message thread

void MetronomeClick::startClick (float tempo, int barBeats, int beatUnit, const TimeSigGrouping& grouping, double sampleRate)
{
    // Slow tempos are taken as 20 BPM, but nothing that is not a positive number makes a
    // beat, and neither does a beat shorter than a sample.
    const bool usable = std::isfinite (tempo) && tempo > 0.0f && beatUnit > 0;
    // At 120 BPM and 44100 Hz a quarter beat lasts 22050 samples and an eighth 11025. Unusable
    // input gives 0 and so takes the stop path below.
    const double beatSamples = usable ? 60.0 / (beatUnit * 0.25 * juce::jmax ((double) tempo, 20.0)) * sampleRate : 0.0;
    if (beatSamples < 1.0)
    {
        stopClick();
        return;
    }

    clickSamplesPerBeat.store (beatSamples);
    clickBeatsPerBar.store (juce::jmax (barBeats, 1));
    clickAccentMask.store (accentMaskOf (grouping));
    // Raised after the values and before clickActive, so a block that finds the click newly active
    // also finds the restart and the new grid.
    restart.store (true);
    clickActive.store (true);
}

void MetronomeClick::stopClick()
{
    clickActive.store (false);
}

//==============================================================================
// Audio thread

void MetronomeClick::add (juce::AudioBuffer<float>& audio, int numSamples, double sampleRate) noexcept
{
    if (! clickActive.load())
    {
        clickSounding = false;
        return;
    }

    if (restart.exchange (false))
    {
        // A countdown of zero makes the first sample of this block tick as beat 0.
        clickCountdown = 0.0;
        clickBeatIndex = 0;
        clickTimeSinceTick = 0.0;
        clickSounding = false;
    }

    const double beatSamples = clickSamplesPerBeat.load();
    const int barBeats = juce::jmax (clickBeatsPerBar.load(), 1);
    const int accents = clickAccentMask.load();
    const double secondsPerSample = 1.0 / sampleRate;
    const int channels = audio.getNumChannels();
    auto* const* outputs = audio.getArrayOfWritePointers();

    for (int i = 0; i < numSamples; ++i)
    {
        if (clickCountdown <= 0.0)
        {
            // Adding to the remainder instead of overwriting it keeps fractions from drifting: a
            // beat of 22050.5 samples ticks at samples 0, 22051 and 44101.
            clickCountdown += beatSamples;
            // Beats past 30 share bit 30.
            const bool accented = (accents >> juce::jlimit (0, 30, clickBeatIndex)) & 1;
            clickFrequency = accented ? accentFrequency : beatFrequency;
            clickTimeSinceTick = 0.0;
            clickSounding = true;
            clickBeatIndex = (clickBeatIndex + 1) % barBeats;
        }

        if (clickSounding)
        {
            const double envelope = std::exp (-clickDecayPerSecond * clickTimeSinceTick);
            const auto sample = (float) (std::sin (juce::MathConstants<double>::twoPi * clickFrequency * clickTimeSinceTick)
                                         * envelope * clickGain);
            for (int c = 0; c < channels; ++c)
                outputs[c][i] += sample;

            clickTimeSinceTick += secondsPerSample;
            if (envelope < silentEnvelope)
                clickSounding = false;
        }

        clickCountdown -= 1.0;
    }
}

} // namespace ostinel
