#pragma once

#include "PreviewEvent.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <vector>

namespace ostinel
{

// Plays a list of MIDI events once, in time order, into the block's generated MIDI: the
// editor's preview of a pattern or an import. Starting or stopping a preview first
// releases every note and pedal the last one left on, and so does its end.
//
// Threads: setPreviewEvents and stopPreview run on the message thread, which also frees
// the lists let go; play and releaseNotes run in the audio block. The list, its position
// and the two flags change under a spin lock, so a block sees a start or a stop whole;
// the held notes belong to the audio block.
class PreviewPlayer
{
public:
    // A block's generated MIDI needs room for this many preview events beside a release
    // of every held note and pedal; a burst beyond it goes out in the following blocks
    // instead of growing the buffer.
    static constexpr int eventsPerBlock = 256;

    void setPreviewEvents (std::vector<PreviewEvent>&& events, juce::int64 lengthSamples);
    void stopPreview();
    bool isPreviewPlaying() const noexcept { return previewActive.load(); }

    // Audio thread: the block's events, at their sample offsets.
    void play (juce::MidiBuffer& midi, int numSamples) noexcept;
    // Audio thread: a note-off for every held note and a pedal-up for every held pedal,
    // at the block's start.
    void releaseNotes (juce::MidiBuffer& midi) noexcept;

private:
    std::atomic<bool> previewActive { false };
    std::vector<PreviewEvent> previewEvents;
    juce::SpinLock previewLock;
    juce::int64 previewPosition = 0;
    juce::int64 previewLength = 0;
    juce::int64 previewNextIndex = 0;
    std::array<std::array<bool, 128>, 16> heldPreviewNotes {};   // channel, note
    std::array<bool, 16> previewPedalDown {};
    std::atomic<bool> previewNoteOffRequest { false };
};

} // namespace ostinel
