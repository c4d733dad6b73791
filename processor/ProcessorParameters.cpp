/*
 * Describes the host's parameters in one constant table, builds the JUCE parameters from it and
 * reads their current values back. makeParameterLayout turns the rows into the layout a parameter
 * tree is made with; ParameterValues then binds to that tree's atomics, so the tree must exist
 * first and outlive it. Lookups by ParameterId index the table directly, while lookups by text
 * search it.
 */
#include "ProcessorParameters.h"

#include "core/model/OutputMode.h"
#include "core/model/TempoAndVelocityLimits.h"

#include <cmath>

namespace ostinel
{

namespace
{
    using Kind = ParameterRow::Kind;
    using Thread = ListenerThread;

    // A default is the same on every machine and at every moment: a host compares
    // states and resets parameters against it.
    constexpr std::array<ParameterRow, numParameters> table { {
        // which                id            name            kind          lowest             highest             step  default choices        n  label  listener
        { ParameterId::tempo,      "tempo",      "Tempo",        Kind::number, tempoRange.lowest, tempoRange.highest, 1.0f, 96.0f,  nullptr,       0, "BPM", Thread::anyThreadAtomicsOnly },
        { ParameterId::outputMode, "outputMode", "Output",       Kind::choice, 0.0f,              2.0f,               1.0f, 2.0f,   outputModeNames, (int) std::size (outputModeNames), "", Thread::anyThreadAtomicsOnly },
        { ParameterId::hostSync,   "hostSync",   "Sync to host", Kind::toggle, 0.0f,              1.0f,               1.0f, 0.0f,   nullptr,       0, "",    Thread::anyThreadThenMessageThread },
    } };

    // parameterRow indexes by the enum's value, so a row out of place would give one parameter
    // another's id and range. Checked at compile time, it stops the build instead.
    constexpr bool tableIsInIdOrder()
    {
        for (size_t i = 0; i < table.size(); ++i)
            if ((size_t) table[i].which != i)
                return false;
        return true;
    }
    static_assert (tableIsInIdOrder(), "one row per ParameterId, in its order");

    // A number with a step moves in whole steps: a discrete parameter, so that hosts draw
    // it stepped (JUCE 7 reports steps to a VST3 host only for discrete parameters, and
    // its float parameter counts none of its range's).
    class SteppedNumber final : public juce::AudioParameterFloat
    {
    public:
        using juce::AudioParameterFloat::AudioParameterFloat;
        bool isDiscrete() const override { return true; }
        // Goes past AudioParameterFloat's own answer to the one worked out from the range: 0 to 2
        // in steps of 1 would count 3.
        int getNumSteps() const override { return juce::RangedAudioParameter::getNumSteps(); }
    };

    std::unique_ptr<juce::RangedAudioParameter> makeParameter (const ParameterRow& row)
    {
        // The 1 is JUCE's version hint, which Audio Units use to order parameters.
        const juce::ParameterID id { row.id, 1 };
        switch (row.kind)
        {
            case Kind::number:
            {
                const juce::NormalisableRange<float> range (row.lowest, row.highest, row.step, 1.0f);
                const auto attributes = juce::AudioParameterFloatAttributes().withLabel (row.label);
                // Tempo, with its step of 1, comes out stepped; a step of 0 would give a
                // continuous parameter.
                if (row.step > 0.0f)
                    return std::make_unique<SteppedNumber> (id, row.name, range, row.defaultValue, attributes);
                return std::make_unique<juce::AudioParameterFloat> (id, row.name, range, row.defaultValue, attributes);
            }
            case Kind::choice:
            {
                juce::StringArray choices;
                for (int i = 0; i < row.numChoices; ++i)
                    choices.add (row.choices[i]);
                // For a choice the default is an index: the output row's 2.0 selects the third
                // name.
                return std::make_unique<juce::AudioParameterChoice> (id, row.name, choices, (int) row.defaultValue);
            }
            case Kind::toggle:
                return std::make_unique<juce::AudioParameterBool> (id, row.name, row.defaultValue >= 0.5f);
        }
        jassertfalse;
        return {};
    }

    std::atomic<float>& rawValue (juce::AudioProcessorValueTreeState& parameters, ParameterId which)
    {
        // The tree returns null for an id it doesn't hold, so the layout must already contain this
        // one. The atomic belongs to the tree.
        auto* value = parameters.getRawParameterValue (parameterIdText (which));
        jassert (value != nullptr);
        return *value;
    }
}

const std::array<ParameterRow, numParameters>& parameterTable() noexcept
{
    return table;
}

const ParameterRow& parameterRow (ParameterId which) noexcept
{
    return table[(size_t) which];
}

// Returns null for an unknown id, which callers must check; a found row lives as long as the
// program.
const ParameterRow* findParameterRow (const juce::String& id) noexcept
{
    for (const auto& row : table)
        if (id == row.id)
            return &row;
    return nullptr;
}

juce::String parameterIdText (ParameterId which)
{
    return parameterRow (which).id;
}

juce::AudioProcessorValueTreeState::ParameterLayout makeParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const auto& row : table)
        layout.add (makeParameter (row));
    return layout;
}

// The ids are looked up once here, so later reads need no string search.
ParameterValues::ParameterValues (juce::AudioProcessorValueTreeState& parameters)
    : tempoValue (rawValue (parameters, ParameterId::tempo)),
      outputModeValue (rawValue (parameters, ParameterId::outputMode)),
      hostSyncValue (rawValue (parameters, ParameterId::hostSync))
{
}

OutputMode ParameterValues::outputMode() const noexcept
{
    // The raw value is the choice's index, not a 0 to 1 position. Casting NaN or infinity to int
    // is undefined, hence the check before it.
    const float choice = outputModeValue.load();
    return std::isfinite (choice) ? outputModeFromChoice ((int) choice) : OutputMode::both;
}

} // namespace ostinel
