#!/usr/bin/env python3
"""What a window manager does for the session scripts, through libX11 (no window manager
runs on the virtual display).

  x11_window.py intern              creates the WM_PROTOCOLS and WM_DELETE_WINDOW atoms
  x11_window.py close <window>      asks the window to close, as its close button would
  x11_window.py find <pid> <title>  prints the shown top-level window of that process with
                                    that title, if there is one
"""
import ctypes
import ctypes.util
import sys


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int),
                ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class Event(ctypes.Union):
    _fields_ = [("client", ClientMessage), ("pad", ctypes.c_long * 24)]


class WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int),
                ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
                ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong),
                ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int),
                ("all_event_masks", ctypes.c_long), ("your_event_mask", ctypes.c_long),
                ("do_not_propagate_mask", ctypes.c_long), ("override_redirect", ctypes.c_int),
                ("screen", ctypes.c_void_p)]


CLIENT_MESSAGE = 33
IS_VIEWABLE = 2
ANY_PROPERTY_TYPE = 0

# An app makes and drops windows of its own while it starts (a window is remade when
# it changes its kind): one gone between the listing and the question about it is an
# error that Xlib's default handler would end the program with, so errors are ignored
# and such a window reads as having no title.
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
ignore_errors = ERROR_HANDLER(lambda display, error: 0)


def property_bytes(x11, display, window, name):
    atom = x11.XInternAtom(display, name, 1)
    if not atom:
        return None
    actual_type = ctypes.c_ulong()
    actual_format = ctypes.c_int()
    count = ctypes.c_ulong()
    remaining = ctypes.c_ulong()
    data = ctypes.POINTER(ctypes.c_ubyte)()
    if x11.XGetWindowProperty(display, window, atom, 0, 1024, 0, ANY_PROPERTY_TYPE,
                              ctypes.byref(actual_type), ctypes.byref(actual_format),
                              ctypes.byref(count), ctypes.byref(remaining), ctypes.byref(data)) != 0:
        return None
    if not data:
        return None
    try:
        if actual_type.value == 0:
            return None
        # Xlib hands 32-bit items back as longs.
        size = count.value * {8: 1, 16: ctypes.sizeof(ctypes.c_short), 32: ctypes.sizeof(ctypes.c_long)}[actual_format.value]
        return bytes(data[:size]), actual_format.value
    finally:
        x11.XFree(data)


def window_pid(x11, display, window):
    value = property_bytes(x11, display, window, b"_NET_WM_PID")
    if value is None or value[1] != 32 or len(value[0]) < ctypes.sizeof(ctypes.c_long):
        return None
    return int.from_bytes(value[0][:ctypes.sizeof(ctypes.c_long)], sys.byteorder)


def window_title(x11, display, window):
    for name in (b"_NET_WM_NAME", b"WM_NAME"):
        value = property_bytes(x11, display, window, name)
        if value is not None and value[1] == 8:
            return value[0].decode("utf-8", "replace")
    return None


def find_window(x11, display, pid, title):
    """The first shown child of the root (no window manager reparents) of that process
    with that title, or None."""
    root = x11.XDefaultRootWindow(display)
    root_return = ctypes.c_ulong()
    parent_return = ctypes.c_ulong()
    children = ctypes.POINTER(ctypes.c_ulong)()
    count = ctypes.c_uint()
    if not x11.XQueryTree(display, root, ctypes.byref(root_return), ctypes.byref(parent_return),
                          ctypes.byref(children), ctypes.byref(count)):
        return None
    try:
        windows = [children[i] for i in range(count.value)]
    finally:
        if children:
            x11.XFree(children)
    for window in windows:
        attributes = WindowAttributes()
        if not x11.XGetWindowAttributes(display, window, ctypes.byref(attributes)):
            continue
        if attributes.map_state != IS_VIEWABLE:
            continue
        if window_pid(x11, display, window) == pid and window_title(x11, display, window) == title:
            return window
    return None


def main(argv):
    arguments = {"intern": 2, "close": 3, "find": 4}
    if len(argv) < 2 or arguments.get(argv[1]) != len(argv):
        sys.exit(__doc__)

    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(Event)]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XSetErrorHandler.argtypes = [ERROR_HANDLER]
    x11.XSetErrorHandler.restype = ctypes.c_void_p
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                               ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                               ctypes.POINTER(ctypes.c_uint)]
    x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(WindowAttributes)]
    x11.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long,
                                       ctypes.c_long, ctypes.c_int, ctypes.c_ulong,
                                       ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
                                       ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                       ctypes.POINTER(ctypes.POINTER(ctypes.c_ubyte))]
    x11.XFree.argtypes = [ctypes.c_void_p]

    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("x11_window.py: cannot open the display")

    if argv[1] == "find":
        x11.XSetErrorHandler(ignore_errors)
        window = find_window(x11, display, int(argv[2]), argv[3])
        x11.XCloseDisplay(display)
        if window is not None:
            print(window)
        return

    protocols = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    delete_window = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)

    if argv[1] == "close":
        event = Event()
        event.client.type = CLIENT_MESSAGE
        event.client.window = int(argv[2], 0)
        event.client.message_type = protocols
        event.client.format = 32
        event.client.data[0] = delete_window
        if not x11.XSendEvent(display, event.client.window, 0, 0, ctypes.byref(event)):
            sys.exit("x11_window.py: the close request was not sent")

    x11.XSync(display, 0)
    x11.XCloseDisplay(display)


if __name__ == "__main__":
    main(sys.argv)
