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
        int mask = 0;
        juce::int64 position = 0;
        for (int i = 0; i < juce::jlimit (0, (int) grouping.groups.size(), grouping.count); ++i)
        {
            if (position >= 0 && position < 31)
                mask |= 1 << position;
            position += grouping.groups[(size_t) i];
        }
        return mask != 0 ? mask : 1;
    }
}

//==============================================================================
// Message thread

void MetronomeClick::start (float tempo, int barBeats, int beatUnit, const TimeSigGrouping& grouping, double sampleRate)
{
    // Slow tempos are taken as 20 BPM, but nothing that is not a positive number makes a
    // beat, and neither does a beat shorter than a sample.
    const bool usable = std::isfinite (tempo) && tempo > 0.0f && beatUnit > 0;
    const double beatSamples = usable ? 60.0 / (beatUnit * 0.25 * juce::jmax ((double) tempo, 20.0)) * sampleRate : 0.0;
    if (beatSamples < 1.0)
    {
        stop();
        return;
    }

    samplesPerBeat.store (beatSamples);
    beatsPerBar.store (juce::jmax (barBeats, 1));
    accentMask.store (accentMaskOf (grouping));
    restart.store (true);
    active.store (true);
}

void MetronomeClick::stop()
{
    active.store (false);
}

//==============================================================================
// Audio thread

void MetronomeClick::add (juce::AudioBuffer<float>& audio, int numSamples, double sampleRate) noexcept
{
    if (! active.load())
    {
        sounding = false;
        return;
    }

    if (restart.exchange (false))
    {
        countdown = 0.0;
        beatIndex = 0;
        timeSinceTick = 0.0;
        sounding = false;
    }

    const double beatSamples = samplesPerBeat.load();
    const int barBeats = juce::jmax (beatsPerBar.load(), 1);
    const int accents = accentMask.load();
    const double secondsPerSample = 1.0 / sampleRate;
    const int channels = audio.getNumChannels();
    auto* const* outputs = audio.getArrayOfWritePointers();

    for (int i = 0; i < numSamples; ++i)
    {
        if (countdown <= 0.0)
        {
            countdown += beatSamples;
            const bool accented = (accents >> juce::jlimit (0, 30, beatIndex)) & 1;
            frequency = accented ? accentFrequency : beatFrequency;
            timeSinceTick = 0.0;
            sounding = true;
            beatIndex = (beatIndex + 1) % barBeats;
        }

        if (sounding)
        {
            const double envelope = std::exp (-clickDecayPerSecond * timeSinceTick);
            const auto sample = (float) (std::sin (juce::MathConstants<double>::twoPi * frequency * timeSinceTick)
                                         * envelope * clickGain);
            for (int c = 0; c < channels; ++c)
                outputs[c][i] += sample;

            timeSinceTick += secondsPerSample;
            if (envelope < silentEnvelope)
                sounding = false;
        }

        countdown -= 1.0;
    }
}

} // namespace ostinel
