#pragma once

#include <functional>

namespace ostinel
{

// The signals that end a program from outside as the user's Quit would: SIGTERM (a
// desktop's log-out or shutdown, a service manager), SIGHUP (its terminal closed) and
// SIGINT (Ctrl-C). While an object of this class lives, such a signal calls onQuit on
// the message thread instead of ending the process there and then. The handler itself
// only writes the signal's number into a pipe, which is all a handler may safely do;
// the message loop reads the pipe. One object at a time per process (the standalone
// program's); message thread.
class QuitSignals
{
public:
    explicit QuitSignals (std::function<void()> onQuit);

    // Puts back the handlers that were there before.
    ~QuitSignals();

    // Whether the handlers are in place (the pipe could be made).
    bool isHandling() const noexcept { return readEnd >= 0; }

private:
    void takeSignals (int fd);

    std::function<void()> onQuit;
    int readEnd = -1, writeEnd = -1;

    QuitSignals (const QuitSignals&) = delete;
    QuitSignals& operator= (const QuitSignals&) = delete;
};

} // namespace ostinel
