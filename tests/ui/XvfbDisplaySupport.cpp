// What the view tests need of the X server they share, done before JUCE opens its own
// connection. libX11 is opened the way JUCE opens it, at run time, so the tests need no
// X headers or link flags.
//
// Window-manager atoms. A bare virtual display (xvfb-run, no window manager) lacks them,
// and JUCE 7 sets and reads some of them (WM_PROTOCOLS, WM_STATE) on every window without
// checking that they exist: the X server answers BadAtom. They are created here, on a
// connection that stays open for the whole run, since an X server that loses its last
// client resets and forgets its atoms.
//
// The pointer. It starts in the middle of the screen, over the windows the tests open,
// which then take hover states as soon as JUCE gets round to it: pictures would show
// them or not. It is moved to the screen's last pixel, where no window of a test lies.
//
// Errors. JUCE installs an X error handler only in a standalone application, and Xlib's
// default one ends the process. Test processes run side by side on one display, and a
// window of one that is gone when another asks about it (JUCE walks the whole window tree
// to find the front window) is an error: it is ignored, as JUCE's own handler does.

#include <dlfcn.h>

#include <initializer_list>

namespace
{

int ignoreXError (void*, void*)
{
    return 0;
}

bool prepareDisplay()
{
    void* xlib = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (xlib == nullptr)
        return false;

    using OpenDisplay = void* (*) (const char*);
    using InternAtom = unsigned long (*) (void*, const char*, int);
    using ErrorHandler = int (*) (void*, void*);
    using SetErrorHandler = ErrorHandler (*) (ErrorHandler);
    using DefaultRootWindow = unsigned long (*) (void*);
    using WarpPointer = int (*) (void*, unsigned long, unsigned long, int, int, unsigned int, unsigned int, int, int);
    using DisplaySize = int (*) (void*, int);
    using Flush = int (*) (void*);

    auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (xlib, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<InternAtom> (dlsym (xlib, "XInternAtom"));
    auto setErrorHandler = reinterpret_cast<SetErrorHandler> (dlsym (xlib, "XSetErrorHandler"));
    auto rootWindow = reinterpret_cast<DefaultRootWindow> (dlsym (xlib, "XDefaultRootWindow"));
    auto warpPointer = reinterpret_cast<WarpPointer> (dlsym (xlib, "XWarpPointer"));
    auto displayWidth = reinterpret_cast<DisplaySize> (dlsym (xlib, "XDisplayWidth"));
    auto displayHeight = reinterpret_cast<DisplaySize> (dlsym (xlib, "XDisplayHeight"));
    auto flush = reinterpret_cast<Flush> (dlsym (xlib, "XFlush"));
    if (openDisplay == nullptr || internAtom == nullptr || setErrorHandler == nullptr || rootWindow == nullptr
        || warpPointer == nullptr || displayWidth == nullptr || displayHeight == nullptr || flush == nullptr)
        return false;

    setErrorHandler (ignoreXError);

    void* display = openDisplay (nullptr);
    if (display == nullptr)
        return false;

    // The atoms JUCE looks up once, without creating them, when it opens the display.
    for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                              "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
        internAtom (display, name, 0 /* create it */);

    const auto root = rootWindow (display);
    warpPointer (display, 0, root, 0, 0, 0, 0, displayWidth (display, 0) - 1, displayHeight (display, 0) - 1);
    flush (display);
    return true;
}

[[maybe_unused]] const bool displayPrepared = prepareDisplay();

} // namespace
