#pragma once

namespace ostinel
{

// Where the processor's output goes: the "outputMode" parameter. Its choice index
// (0, 1, 2) is what the plug-in state stores and the parameter tree holds.
enum class OutputMode { midiOnly, audioOnly, both };

// The choices' names, in index order, as the host and the toolbar show them.
inline constexpr const char* outputModeNames[] = { "MIDI only", "Audio only", "Both" };

// A choice index outside 0..2 is clamped.
constexpr OutputMode outputModeFromChoice (int choice) noexcept
{
    return choice <= 0 ? OutputMode::midiOnly : choice == 1 ? OutputMode::audioOnly : OutputMode::both;
}

constexpr int outputModeChoice (OutputMode mode) noexcept
{
    return static_cast<int> (mode);
}

constexpr bool outputsAudio (OutputMode mode) noexcept { return mode != OutputMode::midiOnly; }
constexpr bool outputsMidi (OutputMode mode) noexcept  { return mode != OutputMode::audioOnly; }

} // namespace ostinel
