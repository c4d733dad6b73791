#pragma once

#include <juce_core/juce_core.h>

// What the scanner service and the scanner worker agree on. The framing, pings and the
// start and kill messages underneath are juce::ChildProcessWorker's.
namespace ostinel::scanprotocol
{
    // The worker's command-line argument is "--" + this id + ":" + the pipe's path.
    inline constexpr const char* workerId = "ostinelscanworker";

    // The worker program, beside the standalone executable and beside the VST3 module.
    inline constexpr const char* workerFileName = "OstinelScanWorker";

    // The root element of every reply.
    inline constexpr const char* replyRootName = "LIST";

    // One request per plug-in file: the format's name and the file, each zero-terminated UTF-8.
    inline juce::MemoryBlock makeRequest (const juce::String& formatName, const juce::String& fileOrIdentifier)
    {
        juce::MemoryOutputStream out;
        out.writeString (formatName);
        out.writeString (fileOrIdentifier);
        return out.getMemoryBlock();
    }

    struct Request
    {
        juce::String formatName;
        juce::String fileOrIdentifier;
    };

    inline Request readRequest (const juce::MemoryBlock& message)
    {
        juce::MemoryInputStream in (message, false);
        Request request;
        request.formatName = in.readString();
        request.fileOrIdentifier = in.readString();
        return request;
    }
}
