#!/usr/bin/env python3
"""What a window manager does for the session scripts, through libX11 (no window manager
runs on the virtual display).

  x11_window.py intern          creates the WM_PROTOCOLS and WM_DELETE_WINDOW atoms
  x11_window.py close <window>  asks the window to close, as its close button would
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


CLIENT_MESSAGE = 33


def main(argv):
    if len(argv) < 2 or argv[1] not in ("intern", "close") or (argv[1] == "close") != (len(argv) == 3):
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

    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("x11_window.py: cannot open the display")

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
