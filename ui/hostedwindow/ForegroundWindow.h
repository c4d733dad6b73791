#pragma once

#include <memory>

namespace ostinel
{

// Whose window the desktop has in front.
enum class ForegroundOwner
{
    none,           // no window in front, or no way to tell
    thisProcess,
    otherProcess
};

// The window manager's side of keeping a window over others, through the X server.
// Keeps a connection of its own, opened with libxcb at run time as JUCE opens libX11, so
// that a window that vanishes between two questions is an answer, not a fatal X error.
// Without a display everything is a no-op and the foreground is none. One thread at a time.
class DesktopWindows
{
public:
    DesktopWindows();
    ~DesktopWindows();

    // Which window is active (_NET_ACTIVE_WINDOW on the root window, set by the window
    // manager), by its _NET_WM_PID against this process's id; a window that names no
    // process is another program's; none without a window manager that says.
    ForegroundOwner foregroundOwner();

    // Asks the window manager to keep a mapped top-level window above others or not
    // (_NET_WM_STATE_ABOVE). JUCE can only change that by making a new native window,
    // which would take the focus from the program in front and flicker.
    void keepAbove (unsigned long windowId, bool above);

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
};

} // namespace ostinel
