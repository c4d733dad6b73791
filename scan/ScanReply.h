#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ostinel
{
    // The largest reply the service reads. A module with hundreds of classes stays far
    // below it; anything larger did not come from an honest scan.
    inline constexpr size_t maxScanReplyBytes = 4 * 1024 * 1024;

    // Reads one worker reply to the request for fileOrIdentifier in formatName. The worker
    // has run the plug-in's code, so the reply is believed only when it is at most
    // maxScanReplyBytes of XML whose root is "LIST" and every child is a plug-in
    // description of that format for exactly that file. Adds the descriptions to result
    // and returns true; returns false and adds nothing otherwise. An empty "LIST" is a
    // file that holds no plug-in.
    bool readScanReply (const juce::MemoryBlock& reply,
                        const juce::String& formatName,
                        const juce::String& fileOrIdentifier,
                        juce::OwnedArray<juce::PluginDescription>& result);
}
