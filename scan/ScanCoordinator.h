#pragma once

#include <juce_events/juce_events.h>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace ostinel
{
    // The service's end of the connection to one scanner worker process.
    //
    // It speaks juce::ChildProcessWorker's protocol, so the worker is a plain JUCE worker,
    // but it starts the process itself instead of through juce::ChildProcessCoordinator:
    // that class names its pipe in /tmp with a time-seeded random name and cannot end a
    // worker that no longer reads its messages. Here the pipe lies in this user's private
    // folder under an unguessable name, and destroying the coordinator kills the worker
    // process (and anything it started) for certain.
    class ScanCoordinator
    {
    public:
        ScanCoordinator();

        // Asks the worker to quit, then kills it if it has not gone within a moment, and
        // reaps it. Never leaves the process running.
        ~ScanCoordinator();

        // Starts the worker with "--" + commandLineUniqueId + ":" + the pipe, opens the pipe
        // and sends the start message. A time-out of 0 or less means the default of 8000 ms,
        // after which a silent peer counts as lost. False when any step fails.
        bool launchWorkerProcess (const juce::File& executable, const juce::String& commandLineUniqueId, int timeoutMs);

        bool sendMessageToWorker (const juce::MemoryBlock& message);

        enum class WaitResult { nothing, reply, connectionLost };

        // Waits up to the given time for a reply or a lost connection. A worker that
        // exited counts as a lost connection, after any reply it sent before.
        WaitResult waitForResult (int milliseconds);

        // The reply that arrived (empty when none did); clears the reply and both flags.
        juce::MemoryBlock takeReply();

        // The worker's process id, or 0 when none was started.
        int getWorkerProcessId() const noexcept;

        // Called on the connection's threads.
        void handleMessageFromWorker (const juce::MemoryBlock& message);
        void handleConnectionLost();

    private:
        class Connection;
        class WorkerProcess;

        std::mutex mutex;
        std::condition_variable condition;
        juce::MemoryBlock reply;
        bool connectionLost = false;
        bool gotResult = false;

        std::unique_ptr<WorkerProcess> process;
        std::unique_ptr<Connection> connection;
        juce::File ownPipeFolder;

        JUCE_DECLARE_NON_COPYABLE (ScanCoordinator)
    };
}
