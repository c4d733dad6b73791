#pragma once

#include "scan/ScanCoordinator.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace ostinel
{
    // Scans each plug-in file in the scanner worker, so that a plug-in that crashes or
    // hangs costs only its own entry. One worker serves the whole scan; a failure ends
    // it and the next file starts a fresh one. Called on the scanning thread.
    class OutOfProcessScanner final : public juce::KnownPluginList::CustomScanner
    {
    public:
        static constexpr int defaultReplyTimeoutMs = 90000;

        explicit OutOfProcessScanner (juce::String workerPath, int replyTimeoutMs = defaultReplyTimeoutMs);
        ~OutOfProcessScanner() override;

        // True when the file was scanned, whatever it held; false when the worker could
        // not be reached, crashed, timed out or gave a reply that cannot be believed.
        bool findPluginTypesFor (juce::AudioPluginFormat& format,
                                 juce::OwnedArray<juce::PluginDescription>& result,
                                 const juce::String& fileOrIdentifier) override;

        // Ends the worker.
        void scanFinished() override;

    private:
        bool stopRequested() const;

        juce::String workerPath;
        int replyTimeoutMs;
        std::unique_ptr<ScanCoordinator> coordinator;
    };
}
