// A bare virtual display (xvfb-run, no window manager) lacks the window-manager atoms,
// and JUCE 7 sets and reads some of them (WM_PROTOCOLS, WM_STATE) on every window without
// checking that they exist: the X server answers BadAtom and the process ends. Creating those atoms before
// JUCE opens its own connection lets the view tests put windows on the virtual display.
// The connection stays open for the whole run: an X server that loses its last client
// resets and forgets its atoms. libX11 is opened the way JUCE opens it, at run time, so
// the tests need no X headers or link flags.

#include <dlfcn.h>

#include <initializer_list>

namespace
{

bool createWindowManagerAtoms()
{
    void* xlib = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (xlib == nullptr)
        return false;

    using OpenDisplay = void* (*) (const char*);
    using InternAtom = unsigned long (*) (void*, const char*, int);

    auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (xlib, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<InternAtom> (dlsym (xlib, "XInternAtom"));
    if (openDisplay == nullptr || internAtom == nullptr)
        return false;

    void* display = openDisplay (nullptr);
    if (display == nullptr)
        return false;

    // The atoms JUCE looks up once, without creating them, when it opens the display.
    for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                              "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
        internAtom (display, name, 0 /* create it */);

    return true;
}

[[maybe_unused]] const bool windowManagerAtomsCreated = createWindowManagerAtoms();

} // namespace
