#include "scan/ScanCoordinator.h"

#include "platform/PlatformPaths.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

namespace ostinel
{

namespace
{
    // juce::ChildProcessWorker's wire format (juce_ConnectedChildProcess.cpp).
    constexpr juce::uint32 connectionMagic = 0x712baf04;
    constexpr int specialMessageSize = 8;
    constexpr const char* startMessage = "__ipc_st";
    constexpr const char* killMessage = "__ipc_k_";
    constexpr const char* pingMessage = "__ipc_p_";
    constexpr int defaultTimeoutMs = 8000;

    // How long a worker asked to quit may take before it is killed.
    constexpr int quitGraceMs = 500;

    bool isSpecialMessage (const juce::MemoryBlock& message, const char* type)
    {
        return message.getSize() == (size_t) specialMessageSize && message.matches (type, (size_t) specialMessageSize);
    }

    // 128 bits from the kernel's generator: nobody can guess the name and open the pipe first.
    juce::String makeUnguessableName()
    {
        std::random_device device;
        juce::String name ("scan-");
        for (int i = 0; i < 4; ++i)
            name << juce::String::toHexString ((int) device()).paddedLeft ('0', 8);
        return name;
    }

    // The worker finds the pipe's path on its command line, which JUCE cuts at the first
    // blank, so a private folder whose path holds one cannot be used as it is.
    bool canCarryOnCommandLine (const juce::File& folder)
    {
        return folder != juce::File() && ! folder.getFullPathName().containsAnyOf (" \t\n\r\"'");
    }
}

//==============================================================================
class ScanCoordinator::WorkerProcess
{
public:
    ~WorkerProcess() { end(); }

    bool start (const juce::StringArray& arguments)
    {
        std::vector<std::string> storage;
        for (auto& argument : arguments)
            storage.emplace_back (argument.toStdString());

        std::vector<char*> argv;
        for (auto& argument : storage)
            argv.push_back (argument.data());
        argv.push_back (nullptr);

        const long maxDescriptors = sysconf (_SC_OPEN_MAX);

        // Closed by a successful exec; a failed one writes its errno here, so a worker
        // that cannot run is known at once instead of after the pipe's time-out.
        int execStatus[2];
        if (pipe2 (execStatus, O_CLOEXEC) != 0)
            return false;

        const pid_t child = fork();
        if (child < 0)
        {
            close (execStatus[0]);
            close (execStatus[1]);
            return false;
        }

        if (child == 0)
        {
            // Only async-signal-safe calls between fork and exec.
            setpgid (0, 0);

            sigset_t none;
            sigemptyset (&none);
            sigprocmask (SIG_SETMASK, &none, nullptr);

            const int devNull = open ("/dev/null", O_RDWR);
            if (devNull >= 0)
            {
                dup2 (devNull, STDIN_FILENO);
                dup2 (devNull, STDOUT_FILENO);
                dup2 (devNull, STDERR_FILENO);
            }

            // The host's descriptors (other workers' pipes among them) stay out of the worker.
            const int keep = execStatus[1];
            for (long fd = 3; fd < maxDescriptors; ++fd)
            {
                if (fd == keep)
                    continue;
                if (fd > keep && syscall (SYS_close_range, (unsigned) fd, ~0u, 0u) == 0)
                    break;
                close ((int) fd);
            }

            execv (argv[0], argv.data());
            const int error = errno;
            [[maybe_unused]] const auto written = write (keep, &error, sizeof (error));
            _exit (127);
        }

        close (execStatus[1]);
        setpgid (child, child);
        pid = child;

        int error = 0;
        ssize_t got = 0;
        while ((got = read (execStatus[0], &error, sizeof (error))) < 0 && errno == EINTR) {}
        close (execStatus[0]);

        if (got != 0)
        {
            end();
            return false;
        }

        return true;
    }

    bool hasExited()
    {
        if (pid <= 0)
            return true;

        int status = 0;
        const pid_t result = waitpid (pid, &status, WNOHANG);
        if (result == pid || (result < 0 && errno == ECHILD))
        {
            pid = 0;
            return true;
        }

        return false;
    }

    // Waits up to graceMs for the worker to leave by itself, then kills its process group.
    void end (int graceMs = 0)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, graceMs);
        while (! hasExited() && juce::Time::getMillisecondCounter() < deadline)
            juce::Thread::sleep (5);

        if (hasExited())
            return;

        kill (-pid, SIGKILL);
        kill (pid, SIGKILL);

        int status = 0;
        while (waitpid (pid, &status, 0) < 0 && errno == EINTR) {}
        pid = 0;
    }

    int getId() const noexcept { return (int) pid; }

private:
    pid_t pid = 0;
};

//==============================================================================
class ScanCoordinator::Connection final : public juce::InterprocessConnection,
                                          private juce::Thread
{
public:
    explicit Connection (ScanCoordinator& coordinatorToNotify)
        : juce::InterprocessConnection (false, connectionMagic),
          juce::Thread ("Ostinel scan ping"),
          owner (coordinatorToNotify)
    {
    }

    ~Connection() override
    {
        stopThread (10000);
        disconnect();
    }

    bool open (const juce::String& pipePath, int timeoutMs)
    {
        return createPipe (pipePath, timeoutMs, true);
    }

    void startPinging() { startThread (Priority::low); }

    // The ping thread and the scan thread both write; one message must not split another.
    bool send (const juce::MemoryBlock& message)
    {
        const juce::ScopedLock lock (sendLock);
        return sendMessage (message);
    }

private:
    void connectionMade() override {}
    void connectionLost() override { owner.handleConnectionLost(); }

    void messageReceived (const juce::MemoryBlock& message) override
    {
        if (! isSpecialMessage (message, pingMessage))
            owner.handleMessageFromWorker (message);
    }

    // The worker counts the coordinator as gone when it hears nothing for its time-out.
    void run() override
    {
        while (! threadShouldExit())
        {
            if (! send ({ pingMessage, (size_t) specialMessageSize }))
            {
                owner.handleConnectionLost();
                return;
            }

            wait (1000);
        }
    }

    ScanCoordinator& owner;
    juce::CriticalSection sendLock;
};

//==============================================================================
ScanCoordinator::ScanCoordinator() = default;

ScanCoordinator::~ScanCoordinator()
{
    if (connection != nullptr)
    {
        connection->send ({ killMessage, (size_t) specialMessageSize });
        connection.reset();
    }

    if (process != nullptr)
    {
        process->end (quitGraceMs);
        process.reset();
    }

    if (ownPipeFolder != juce::File())
        ownPipeFolder.deleteRecursively();
}

bool ScanCoordinator::launchWorkerProcess (const juce::File& executable, const juce::String& commandLineUniqueId, int timeoutMs)
{
    if (process != nullptr || ! executable.existsAsFile())
        return false;

    auto folder = platform::getTempFolder();
    if (! canCarryOnCommandLine (folder))
    {
        // mkdtemp makes a fresh 0700 folder under an unguessable name.
        char pattern[] = "/tmp/ostinel-scan-XXXXXX";
        if (mkdtemp (pattern) == nullptr)
            return false;
        ownPipeFolder = juce::File (juce::String (pattern));
        folder = ownPipeFolder;
    }

    const auto pipePath = folder.getChildFile (makeUnguessableName()).getFullPathName();
    const int timeout = timeoutMs > 0 ? timeoutMs : defaultTimeoutMs;

    // The pipe exists before the worker starts, so the worker never waits for it.
    connection = std::make_unique<Connection> (*this);
    if (! connection->open (pipePath, timeout))
    {
        connection.reset();
        return false;
    }

    process = std::make_unique<WorkerProcess>();
    if (! process->start ({ executable.getFullPathName(), "--" + commandLineUniqueId + ":" + pipePath }))
    {
        connection.reset();
        process.reset();
        return false;
    }

    if (! connection->send ({ startMessage, (size_t) specialMessageSize }))
    {
        connection.reset();
        process->end();
        return false;
    }

    connection->startPinging();
    return true;
}

bool ScanCoordinator::sendMessageToWorker (const juce::MemoryBlock& message)
{
    return connection != nullptr && connection->isConnected() && connection->send (message);
}

ScanCoordinator::WaitResult ScanCoordinator::waitForResult (int milliseconds)
{
    {
        std::unique_lock<std::mutex> lock (mutex);
        if (condition.wait_for (lock, std::chrono::milliseconds (milliseconds), [this] { return gotResult || connectionLost; }))
            return connectionLost ? WaitResult::connectionLost : WaitResult::reply;
    }

    // A crashed worker's pipe stays open on this side, so its death is seen here at once
    // rather than after the read time-out. A reply sent just before is still taken.
    if (process == nullptr || process->hasExited())
    {
        std::unique_lock<std::mutex> lock (mutex);
        condition.wait_for (lock, std::chrono::milliseconds (50), [this] { return gotResult; });
        connectionLost = true;
        return WaitResult::connectionLost;
    }

    return WaitResult::nothing;
}

juce::MemoryBlock ScanCoordinator::takeReply()
{
    const std::lock_guard<std::mutex> lock (mutex);
    gotResult = false;
    connectionLost = false;
    auto taken = std::move (reply);
    reply = {};
    return taken;
}

int ScanCoordinator::getWorkerProcessId() const noexcept
{
    return process != nullptr ? process->getId() : 0;
}

void ScanCoordinator::handleMessageFromWorker (const juce::MemoryBlock& message)
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        reply = message;
        gotResult = true;
    }
    condition.notify_all();
}

void ScanCoordinator::handleConnectionLost()
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        connectionLost = true;
    }
    condition.notify_all();
}

} // namespace ostinel
