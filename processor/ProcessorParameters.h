#pragma once

#include "core/model/OutputMode.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

namespace ostinel
{

// The host's parameters, in the order hosts see them (a host keys automation and
// projects by it: never reorder, only append).
enum class ParameterId { tempo, outputMode, hostSync };

// Where a change's effects run. A host sets parameters on any thread, the audio
// thread included: what may not run there (a file, a lock) waits for the timer.
enum class ListenerThread { anyThreadAtomicsOnly, anyThreadThenMessageThread };

// One host parameter, defined once: what the host sees, what a state stores and how
// its listener's work is split between threads. The audio thread reads the parameter
// tree's own value (ParameterValues).
struct ParameterRow
{
    enum class Kind { number, choice, toggle };

    ParameterId which;
    const char* id;                 // the text in the state and the host
    const char* name;
    Kind kind;
    float lowest, highest, step;    // number: the range; a step makes it discrete
    float defaultValue;             // number: the value; choice: the index; toggle: 0 or 1
    const char* const* choices;     // choice only
    int numChoices;
    const char* label;
    ListenerThread listener;
};

inline constexpr int numParameters = 3;

const std::array<ParameterRow, numParameters>& parameterTable() noexcept;
const ParameterRow& parameterRow (ParameterId which) noexcept;

// The row of a parameter's id text, or null for one that is none of ours.
const ParameterRow* findParameterRow (const juce::String& id) noexcept;

// The id as the state and the host know it ("tempo").
juce::String parameterIdText (ParameterId which);

juce::AudioProcessorValueTreeState::ParameterLayout makeParameterLayout();

// The values the audio block plays by, typed: the parameter tree's own atomics, found
// once at construction, so any thread reads them without a lock or an allocation.
class ParameterValues
{
public:
    explicit ParameterValues (juce::AudioProcessorValueTreeState& parameters);

    float tempo() const noexcept { return tempoValue.load(); }
    // A value that is no number plays both sides.
    OutputMode outputMode() const noexcept;
    bool hostSync() const noexcept { return hostSyncValue.load() >= 0.5f; }

private:
    std::atomic<float>& tempoValue;
    std::atomic<float>& outputModeValue;
    std::atomic<float>& hostSyncValue;
};

} // namespace ostinel
