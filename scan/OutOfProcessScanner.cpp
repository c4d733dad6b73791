/*
 * Hands each plug-in file to a worker process and turns its answer into descriptions. The first
 * request launches the worker through ScanCoordinator, later ones reuse it, and a failed request
 * drops it so that the next file gets a new one. The wait for an answer runs in short slices, with
 * the stop request checked before each.
 */
#include "scan/OutOfProcessScanner.h"

#include "scan/ScanProtocol.h"
#include "scan/ScanReply.h"

namespace ostinel
{

namespace
{
    // Bounds how long a stop request goes unnoticed during a wait; with the default limit of 90000
    // ms a file gets 1800 empty slices before it fails.
    constexpr int waitSliceMs = 50;
}

OutOfProcessScanner::OutOfProcessScanner (juce::String path, int timeoutMs)
    : workerPath (std::move (path)), replyTimeoutMs (timeoutMs)
{
}

OutOfProcessScanner::~OutOfProcessScanner() = default;

bool OutOfProcessScanner::stopRequested() const
{
    // The service scans on a juce::Thread, not in a pool job, so the base class's
    // shouldExit() alone would never see its stop request.
    return juce::Thread::currentThreadShouldExit() || shouldExit();
}

bool OutOfProcessScanner::findPluginTypesFor (juce::AudioPluginFormat& format,
                                              juce::OwnedArray<juce::PluginDescription>& result,
                                              const juce::String& fileOrIdentifier)
{
    if (coordinator == nullptr)
    {
        coordinator = std::make_unique<ScanCoordinator>();
        if (! coordinator->launchWorkerProcess (juce::File (workerPath), scanprotocol::workerId, 0))
        {
            coordinator.reset();
            return false;
        }
    }

    if (! coordinator->sendMessageToWorker (scanprotocol::makeRequest (format.getName(), fileOrIdentifier)))
    {
        coordinator.reset();
        return false;
    }

    for (int elapsed = 0;;)
    {
        // Stopping leaves the file unlisted but not blacklisted; the next scan tries it again.
        if (stopRequested())
            return true;

        const auto outcome = coordinator->waitForResult (waitSliceMs);
        if (outcome == ScanCoordinator::WaitResult::nothing)
        {
            elapsed += waitSliceMs;
            if (elapsed >= replyTimeoutMs)
            {
                coordinator.reset();
                return false;
            }
            continue;
        }

        // Taken even after a lost connection, since a reply may have come just before. Its
        // descriptions then still reach result, but the file counts as failed.
        const auto reply = coordinator->takeReply();
        const bool replied = ! reply.isEmpty();
        const bool believed = replied && readScanReply (reply, format.getName(), fileOrIdentifier, result);

        if (outcome == ScanCoordinator::WaitResult::reply && believed)
            return true;

        coordinator.reset();
        return false;
    }
}

void OutOfProcessScanner::scanFinished()
{
    coordinator.reset();
}

} // namespace ostinel
