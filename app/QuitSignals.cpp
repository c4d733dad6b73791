#include "QuitSignals.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace ostinel
{

namespace
{
    constexpr std::array<int, 3> quitSignals { SIGTERM, SIGHUP, SIGINT };

    // The pipe's write end for the handler: a lock-free atomic, as a handler may read no
    // other shared state.
    std::atomic<int> signalPipe { -1 };
    static_assert (std::atomic<int>::is_always_lock_free);

    std::array<struct sigaction, quitSignals.size()> handlersBefore {};

    extern "C" void forwardQuitSignal (int signal)
    {
        const int savedErrno = errno;
        const int fd = signalPipe.load();
        if (fd >= 0)
        {
            const auto number = (unsigned char) signal;
            [[maybe_unused]] const auto written = ::write (fd, &number, 1);
        }
        errno = savedErrno;
    }
}

QuitSignals::QuitSignals (std::function<void()> quit) : onQuit (std::move (quit))
{
    jassert (signalPipe.load() < 0); // one at a time

    int fds[2] = { -1, -1 };
    // Non-blocking: a handler never waits on a full pipe (one byte per signal is plenty).
    if (::pipe2 (fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;

    readEnd = fds[0];
    writeEnd = fds[1];
    signalPipe.store (writeEnd);

    juce::LinuxEventLoop::registerFdCallback (readEnd, [this] (int fd) { takeSignals (fd); });

    struct sigaction action {};
    action.sa_handler = forwardQuitSignal;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < quitSignals.size(); ++i)
        ::sigaction (quitSignals[i], &action, &handlersBefore[i]);
}

QuitSignals::~QuitSignals()
{
    if (readEnd < 0)
        return;

    for (size_t i = 0; i < quitSignals.size(); ++i)
        ::sigaction (quitSignals[i], &handlersBefore[i], nullptr);

    signalPipe.store (-1);
    juce::LinuxEventLoop::unregisterFdCallback (readEnd);
    ::close (readEnd);
    ::close (writeEnd);
}

void QuitSignals::takeSignals (int fd)
{
    unsigned char numbers[64];
    bool any = false;
    while (::read (fd, numbers, sizeof (numbers)) > 0)
        any = true;

    if (any && onQuit != nullptr)
        onQuit();
}

} // namespace ostinel
