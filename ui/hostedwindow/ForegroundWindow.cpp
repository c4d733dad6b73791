/*
 * Asks the X server which window is active, and asks the window manager to keep a window above
 * others, over a private xcb connection. The constructor loads the library, connects and finds the
 * root window; a step that fails leaves root at 0, and usable() then turns later questions into
 * none and later requests into nothing. Questions wait for the server's reply, while the
 * keep-above request is sent without waiting for an outcome.
 */
#include "ForegroundWindow.h"

#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace ostinel
{

struct DesktopWindows::Connection
{
    void* library = nullptr;
    xcb_connection_t* x = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t activeWindowAtom = 0;
    xcb_atom_t pidAtom = 0;

    // The xcb headers supply just the types here; the addresses come from dlsym, so calls through
    // these pointers need no linking against libxcb.
    decltype (&::xcb_connect) connect = nullptr;
    decltype (&::xcb_disconnect) disconnect = nullptr;
    decltype (&::xcb_connection_has_error) hasError = nullptr;
    decltype (&::xcb_get_setup) getSetup = nullptr;
    decltype (&::xcb_setup_roots_iterator) rootsIterator = nullptr;
    decltype (&::xcb_screen_next) nextScreen = nullptr;
    decltype (&::xcb_intern_atom) internAtom = nullptr;
    decltype (&::xcb_intern_atom_reply) internAtomReply = nullptr;
    decltype (&::xcb_get_property) getProperty = nullptr;
    decltype (&::xcb_get_property_reply) getPropertyReply = nullptr;
    decltype (&::xcb_get_property_value) propertyValue = nullptr;
    decltype (&::xcb_get_property_value_length) propertyValueLength = nullptr;
    decltype (&::xcb_send_event) sendEvent = nullptr;
    decltype (&::xcb_flush) flush = nullptr;

    Connection()
    {
        library = dlopen ("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
        if (library == nullptr || ! findFunctions())
            return;

        int screenNumber = 0;
        x = connect (nullptr, &screenNumber);
        // xcb_connect reports failure as an error state on a non-null connection, so x can be set
        // and still be unusable; the destructor disconnects it all the same.
        if (x == nullptr || hasError (x) != 0)
            return;

        auto screens = rootsIterator (getSetup (x));
        // rem counts the screens left, including the current one: screen 0 takes no step, and rem
        // at 0 means the number lies past the last screen.
        for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
            nextScreen (&screens);
        if (screens.rem <= 0)
            return;

        root = screens.data->root;
        activeWindowAtom = existingAtom ("_NET_ACTIVE_WINDOW");
        pidAtom = existingAtom ("_NET_WM_PID");
    }

    ~Connection()
    {
        // The connection closes before the library is unloaded, because disconnect points into it.
        // x is set only after all the functions were found, so disconnect is not null here.
        if (x != nullptr)
            disconnect (x);
        if (library != nullptr)
            dlclose (library);
    }

    template <typename Function>
    bool find (Function& function, const char* name)
    {
        function = reinterpret_cast<Function> (dlsym (library, name));
        return function != nullptr;
    }

    bool findFunctions()
    {
        // The chain stops at the first missing name and leaves the later pointers null; the
        // constructor then never connects, so they are not called.
        return find (connect, "xcb_connect") && find (disconnect, "xcb_disconnect")
            && find (hasError, "xcb_connection_has_error") && find (getSetup, "xcb_get_setup")
            && find (rootsIterator, "xcb_setup_roots_iterator") && find (nextScreen, "xcb_screen_next")
            && find (internAtom, "xcb_intern_atom") && find (internAtomReply, "xcb_intern_atom_reply")
            && find (getProperty, "xcb_get_property") && find (getPropertyReply, "xcb_get_property_reply")
            && find (propertyValue, "xcb_get_property_value") && find (propertyValueLength, "xcb_get_property_value_length")
            && find (sendEvent, "xcb_send_event") && find (flush, "xcb_flush");
    }

    // An atom the window manager or a client made; none when nobody has.
    xcb_atom_t existingAtom (const char* name)
    {
        // An unknown name gives 0 instead of making a new atom. A failed request gives a null
        // reply, which also becomes 0 and which free accepts.
        auto cookie = internAtom (x, 1 /* only if it exists */, (uint16_t) std::strlen (name), name);
        auto* reply = internAtomReply (x, cookie, nullptr);
        const xcb_atom_t atom = reply != nullptr ? reply->atom : 0;
        std::free (reply);
        return atom;
    }

    // The first 32-bit value of a property; false when the window or the value is missing.
    bool cardinalProperty (xcb_window_t window, xcb_atom_t property, xcb_atom_t type, uint32_t& value)
    {
        xcb_generic_error_t* error = nullptr;
        // Reads one 32-bit unit from offset 0 without deleting the property. A window that has
        // gone gives a null reply and an error, which is the caller's to free.
        auto* reply = getPropertyReply (x, getProperty (x, 0, window, property, type, 0, 1), &error);
        std::free (error);

        // A property that is absent or of another type comes back without value bytes, so the
        // length check, counted in bytes, refuses it and value stays as it was.
        const bool found = reply != nullptr && reply->format == 32 && propertyValueLength (reply) >= 4;
        if (found)
            std::memcpy (&value, propertyValue (reply), sizeof (value));
        std::free (reply);
        return found;
    }

    bool usable() const
    {
        // The null test comes first, since hasError may not have been loaded when x is null. The
        // error state is asked again on each call because a connection can break after it was
        // opened.
        return x != nullptr && root != 0 && hasError (x) == 0;
    }

    ForegroundOwner foregroundOwner()
    {
        if (! usable())
            return ForegroundOwner::none;

        // An atom that did not exist at construction can be made later, for instance when a window
        // manager starts, so a 0 is looked up again.
        if (activeWindowAtom == 0)
            activeWindowAtom = existingAtom ("_NET_ACTIVE_WINDOW");
        if (pidAtom == 0)
            pidAtom = existingAtom ("_NET_WM_PID");

        uint32_t active = 0;
        // The property can also exist and hold 0, which means that no window is active.
        if (activeWindowAtom == 0 || ! cardinalProperty (root, activeWindowAtom, XCB_ATOM_WINDOW, active) || active == 0)
            return ForegroundOwner::none;

        uint32_t pid = 0;
        if (pidAtom != 0 && cardinalProperty (active, pidAtom, XCB_ATOM_CARDINAL, pid) && pid == (uint32_t) getpid())
            return ForegroundOwner::thisProcess;

        return ForegroundOwner::otherProcess;
    }

    // The window manager's request form of _NET_WM_STATE (EWMH): a client message to the
    // root window naming the window, add (1) or remove (0), and the state.
    void keepAbove (xcb_window_t window, bool above)
    {
        if (! usable() || window == 0)
            return;

        const auto stateAtom = existingAtom ("_NET_WM_STATE");
        const auto aboveAtom = existingAtom ("_NET_WM_STATE_ABOVE");
        if (stateAtom == 0 || aboveAtom == 0)
            return;

        xcb_client_message_event_t event {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = stateAtom;
        event.data.data32[0] = above ? 1 : 0;
        event.data.data32[1] = aboveAtom;
        event.data.data32[2] = 0;
        event.data.data32[3] = 1;   // from an ordinary application

        // The two substructure masks on the root window are how the message reaches the window
        // manager. No reply is awaited that would push the request out, so it needs the flush.
        sendEvent (x, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*> (&event));
        flush (x);
    }
};

DesktopWindows::DesktopWindows() : connection (std::make_unique<Connection>()) {}

// Defined here, where Connection is a complete type, because the unique_ptr has to be able to
// delete it.
DesktopWindows::~DesktopWindows() = default;

ForegroundOwner DesktopWindows::foregroundOwner()
{
    return connection->foregroundOwner();
}

void DesktopWindows::keepAbove (unsigned long windowId, bool above)
{
    connection->keepAbove ((xcb_window_t) windowId, above);
}

} // namespace ostinel
