/*
 * Keeps the built-in sounds as a table, with a row for each field it sets and a column for each
 * sound, and turns it into a list of presets on the first request. From then on callers share that
 * one list by reference, so a lookup costs an index check and builds nothing. The column order is
 * both the index that callers pass and the order of the names.
 */
#include "SynthPreset.h"

namespace ostinel
{

namespace
{
    // This count, the value parameters of row and the columns of the table have to grow together.
    // With 5 here and four values passed, the fifth preset would get a zero or a null name from
    // each row.
    constexpr int presetCount = 4;

    // Value is deduced from the field and from all four values, which must agree: a plain 0 in a
    // row for a float field does not compile, so the table writes 0.0f there.
    template <typename Value>
    void row (std::vector<SynthPreset>& presets, Value SynthPreset::* field,
              Value ePiano, Value warmPad, Value organ, Value pluck)
    {
        const Value values[presetCount] = { ePiano, warmPad, organ, pluck };
        for (int i = 0; i < presetCount; ++i)
            presets[(std::size_t) i].*field = values[i];
    }

    std::vector<SynthPreset> buildSynthPresets()
    {
        std::vector<SynthPreset> p ((std::size_t) presetCount);
        using S = SynthPreset;

        // Every preset keeps the base note, the FM ratio, the melody gain, no delay,
        // no tremolo, no filter envelope and no third component of a new record.
        //        field                       E-Piano    Warm Pad   Organ      Pluck
        row (p, &S::name,                     "E-Piano", "Warm Pad", "Organ",  "Pluck");
        row (p, &S::waveform,                 0,         2,         0,         0);
        row (p, &S::fm,                       true,      false,     false,     false);
        row (p, &S::fmIndex,                  3.0f,      0.0f,      0.0f,      0.0f);
        row (p, &S::fmIndexDecay,             0.35f,     0.3f,      0.3f,      0.3f);
        row (p, &S::fmIndexKeyScale,          0.62f,     1.0f,      1.0f,      1.0f);
        row (p, &S::filterCutoff,             0.0f,      2600.0f,   0.0f,      0.0f);
        row (p, &S::filterQ,                  0.707f,    1.1f,      0.707f,    0.707f);
        row (p, &S::cutoffKeyScale,           1.0f,      1.15f,     1.0f,      1.0f);
        row (p, &S::ampAttack,                0.003f,    0.4f,      0.005f,    0.001f);
        row (p, &S::ampDecay,                 1.6f,      1.0f,      0.0f,      0.0f);
        row (p, &S::ampSustain,               0.4f,      0.3f,      1.0f,      1.0f);
        row (p, &S::ampRelease,               0.35f,     1.0f,      0.08f,     0.4f);
        row (p, &S::decayVelocityScale,       0.0f,      0.3f,      0.0f,      0.0f);
        row (p, &S::level,                    0.19f,     0.091f,    0.152f,    0.28f);
        row (p, &S::chorusMix,                0.25f,     0.35f,     0.15f,     0.0f);
        row (p, &S::reverbWet,                0.18f,     0.3f,      0.12f,     0.38f);
        row (p, &S::reverbRoomSize,           0.4f,      0.6f,      0.4f,      0.68f);
        // An octave is 1200 cents, so the Organ's second oscillator lies at twice the note's
        // frequency; 8 cents is a factor of about 1.0046, close enough to beat slowly.
        row (p, &S::osc2DetuneCents,          0.0f,      8.0f,      1200.0f,   0.0f);
        row (p, &S::osc2Level,                0.0f,      0.8f,      0.55f,     0.0f);
        row (p, &S::pluck,                    false,     false,     false,     true);
        row (p, &S::pluckDecay,               0.996f,    0.996f,    0.996f,    0.999f);
        row (p, &S::pluckDamping,             0.5f,      0.5f,      0.5f,      0.4f);
        row (p, &S::pluckBrightness,          0.5f,      0.5f,      0.5f,      0.6f);
        row (p, &S::pluckPosition,            0.15f,     0.15f,     0.15f,     0.3f);
        row (p, &S::bodyMix,                  0.0f,      0.0f,      0.0f,      0.45f);
        row (p, &S::body1GainDb,              0.0f,      0.0f,      0.0f,      4.0f);
        row (p, &S::body2GainDb,              0.0f,      0.0f,      0.0f,      3.0f);

        return p;
    }
}

const std::vector<SynthPreset>& getSynthPresets()
{
    static const std::vector<SynthPreset> presets = buildSynthPresets();
    return presets;
}

const SynthPreset& getSynthPreset (int index)
{
    const auto& presets = getSynthPresets();
    // The sign is tested before the cast, which would turn -1 into a huge position. Index 4 is
    // past the end and gives the first preset too.
    return index >= 0 && index < (int) presets.size() ? presets[(std::size_t) index] : presets.front();
}

juce::StringArray builtInSoundNames()
{
    juce::StringArray names;
    for (const auto& preset : getSynthPresets())
        names.add (preset.name);
    return names;
}

} // namespace ostinel
