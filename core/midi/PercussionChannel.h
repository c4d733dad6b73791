#pragma once

namespace ostinel
{

// General MIDI keeps channel 10 for percussion: its note numbers choose drums, not
// pitches, so its notes are never read as harmony, melody or a chord's rhythm.
constexpr int percussionChannel = 10;

// Whether a channel message's status byte (any kind) is on the percussion channel.
constexpr bool isPercussionChannelStatus (int statusByte) noexcept
{
    return statusByte >= 0x80 && statusByte < 0xf0 && (statusByte & 0x0f) == percussionChannel - 1;
}

} // namespace ostinel
