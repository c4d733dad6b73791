#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <deque>
#include <mutex>

namespace ostinel
{
    // The worker's end of the scan connection: takes one plug-in file per request and
    // answers with a "LIST" of the descriptions found in it. VST3 files are scanned on
    // the message thread, so requests pass through a queue to it.
    class ScannerSubprocess final : public juce::ChildProcessWorker,
                                    private juce::AsyncUpdater
    {
    public:
        ScannerSubprocess();
        ~ScannerSubprocess() override;

        void handleMessageFromCoordinator (const juce::MemoryBlock& message) override;
        void handleConnectionMade() override;

        // Quits. A plug-in may be blocking the message thread, where a quit is carried
        // out, so the process also ends itself shortly after whatever that thread does.
        void handleConnectionLost() override;

        // The descriptions in the requested file; empty unless this thread may scan it.
        juce::OwnedArray<juce::PluginDescription> doScan (const juce::MemoryBlock& message);
        void sendResults (const juce::OwnedArray<juce::PluginDescription>& results);

    private:
        void handleAsyncUpdate() override;

        std::mutex mutex;
        std::deque<juce::MemoryBlock> pendingRequests;
        juce::AudioPluginFormatManager formatManager;
    };
}
