#pragma once

namespace ostinel
{

// The progression's voicing options as the user sets them, each switch with the
// octave or bar count it keeps while off. AppState, every saved entry, the undo step
// before a load and a state being restored hold them by deriving from this record,
// so the fields are written once and copied in one assignment. The playback
// engine's VoicingOptions (core/voicing) is what these come to when applied:
// an octave of 0 for a switch that is off, the equal-voice count of the progression.
struct VoicingSettings
{
    bool openVoicingEnabled = false;
    bool equalVoices = false;
    bool dupBass = false;
    int dupBassOct = 1;     // -1, 1 or 2
    bool lowRoot = false;
    int lowRootOct = 1;     // 1 or 2
    bool holdCommon = false;
    int maxHoldBars = 0;    // 0 to 4
    bool voiceLeading = false;

    VoicingSettings& voicingSettings() noexcept { return *this; }
    const VoicingSettings& voicingSettings() const noexcept { return *this; }

    // Values from a file, a host state or a caller, brought into range: a bass octave
    // other than -1, 1 or 2 becomes 1; the others are clamped.
    static int bassOctaveInRange (int octaves) noexcept;
    static int lowRootOctaveInRange (int octaves) noexcept;
    static int holdBarsInRange (int bars) noexcept;
    void keepVoicingInRange() noexcept;
};

} // namespace ostinel
