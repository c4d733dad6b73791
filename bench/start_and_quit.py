#!/usr/bin/env python3
"""How long the standalone app takes to show its first window and to quit, with a saved
library of each size, for one or more builds side by side, run in turns.

  bench/start_and_quit.py [--runs N] [--sizes 0,10000] [--library-maker PATH] NAME=APP ...

Each run starts APP in a home of its own (the tour seen, today's update check done, no
sound card needed, the library of that size written by ostinel_make_library), times it
from its start to the mapping of its window and to its first paint (more than one
colour in its top left part), lets it settle for two seconds, closes the window as a
window manager would and times that to the end of the process. Prints every
run and the medians. Needs a display without a window manager, e.g.
  xvfb-run -a -s "-screen 0 1400x1000x24 -noreset" bench/start_and_quit.py ...
"""
import argparse
import ctypes
import ctypes.util
import os
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
MAP_NOTIFY = 19
CLIENT_MESSAGE = 33


class MapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("override_redirect", ctypes.c_int)]


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("map", MapEvent), ("client", ClientMessage), ("pad", ctypes.c_long * 24)]


class WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("pad", ctypes.c_long * 32)]


class Display:
    def __init__(self):
        self.x11 = x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XPending.argtypes = [ctypes.c_void_p]
        x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(Event)]
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
        x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(WindowAttributes)]
        x11.XGetImage.restype = ctypes.c_void_p
        x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                  ctypes.c_ulong, ctypes.c_int]
        x11.XGetPixel.restype = ctypes.c_ulong
        x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        x11.XDestroyImage.argtypes = [ctypes.c_void_p]

        self.display = x11.XOpenDisplay(None)
        if not self.display:
            sys.exit("start_and_quit: no display")
        self.root = x11.XDefaultRootWindow(self.display)
        # JUCE offers a window the close protocol only when these atoms exist.
        self.protocols = x11.XInternAtom(self.display, b"WM_PROTOCOLS", 0)
        self.delete_window = x11.XInternAtom(self.display, b"WM_DELETE_WINDOW", 0)
        x11.XSelectInput(self.display, self.root, SUBSTRUCTURE_NOTIFY_MASK)
        x11.XSync(self.display, 0)
        self.fd = x11.XConnectionNumber(self.display)

    def drain(self):
        event = Event()
        while self.x11.XPending(self.display):
            self.x11.XNextEvent(self.display, ctypes.byref(event))

    # The first top-level window of at least 400 x 300 mapped before the deadline.
    def wait_for_window(self, deadline):
        event = Event()
        while time.monotonic() < deadline:
            while self.x11.XPending(self.display):
                self.x11.XNextEvent(self.display, ctypes.byref(event))
                if event.type == MAP_NOTIFY and not event.map.override_redirect:
                    attributes = WindowAttributes()
                    if self.x11.XGetWindowAttributes(self.display, event.map.window, ctypes.byref(attributes)) \
                            and attributes.width >= 400 and attributes.height >= 300:
                        return event.map.window
            select.select([self.fd], [], [], 0.005)
        return None

    # Whether the window shows more than one colour along a line through its top left
    # part (the toolbar's text and chips): it has been painted.
    def is_painted(self, window):
        width, height = 400, 40
        image = self.x11.XGetImage(self.display, window, 0, 0, width, height, 0xffffffff, 2)  # ZPixmap
        if not image:
            return False
        try:
            first = self.x11.XGetPixel(image, 0, 0)
            return any(self.x11.XGetPixel(image, x, y) != first for y in range(0, height, 4) for x in range(0, width, 2))
        finally:
            self.x11.XDestroyImage(image)

    def wait_for_paint(self, window, deadline):
        while time.monotonic() < deadline:
            if self.is_painted(window):
                return True
            time.sleep(0.002)
        return False

    def close(self, window):
        event = Event()
        event.client.type = CLIENT_MESSAGE
        event.client.window = window
        event.client.message_type = self.protocols
        event.client.format = 32
        event.client.data[0] = self.delete_window
        self.x11.XSendEvent(self.display, window, 0, 0, ctypes.byref(event))
        self.x11.XFlush(self.display)


def make_home(library):
    home = tempfile.mkdtemp(prefix="ostinel-start-")
    config, data = os.path.join(home, ".config"), os.path.join(home, ".local", "share")
    os.makedirs(config)
    os.makedirs(os.path.join(data, "Ostinel"))
    for marker in (".tour", ".patternintro"):
        with open(os.path.join(data, "Ostinel", marker), "w") as f:
            f.write("1")
    with open(os.path.join(config, "Ostinel.settings"), "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n'
                '  <VALUE name="interfaceTourShown" val="1"/>\n  <VALUE name="patternIntroShown" val="1"/>\n'
                '  <VALUE name="updateCheckLastDay" val="%s"/>\n</PROPERTIES>\n' % time.strftime("%Y%m%d"))
    with open(os.path.join(home, ".asoundrc"), "w") as f:
        f.write("pcm.!default {\n    type null\n}\n")
    if library:
        shutil.copy(library, os.path.join(data, "Ostinel", "saved_progressions.xml"))
    environment = dict(os.environ, HOME=home, XDG_CONFIG_HOME=config, XDG_DATA_HOME=data,
                       XDG_CACHE_HOME=os.path.join(home, ".cache"))
    return home, environment


def run_once(display, app, library):
    home, environment = make_home(library)
    try:
        display.drain()
        started = time.monotonic()
        process = subprocess.Popen([app], env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        window = display.wait_for_window(started + 30)
        shown = time.monotonic()
        if window is None or not display.wait_for_paint(window, started + 30):
            process.kill()
            process.wait()
            return None
        painted = time.monotonic()
        time.sleep(2)
        closing = time.monotonic()
        display.close(window)
        try:
            process.wait(timeout=60)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            return None
        ended = time.monotonic()
        return (shown - started) * 1000.0, (painted - started) * 1000.0, (ended - closing) * 1000.0
    finally:
        shutil.rmtree(home, ignore_errors=True)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--sizes", default="0,10000")
    parser.add_argument("--library-maker", default=os.path.join(here, "..", "build", "bench", "ostinel_make_library"))
    parser.add_argument("apps", nargs="+", metavar="NAME=APP")
    arguments = parser.parse_args()

    apps = [tuple(a.split("=", 1)) for a in arguments.apps]
    sizes = [int(s) for s in arguments.sizes.split(",")]
    libraries = tempfile.mkdtemp(prefix="ostinel-start-libraries-")
    display = Display()

    try:
        files = {}
        for size in sizes:
            files[size] = None
            if size > 0:
                files[size] = os.path.join(libraries, "library-%d.xml" % size)
                subprocess.run([arguments.library_maker, files[size], str(size)], check=True)

        results = {(name, size): [] for name, _ in apps for size in sizes}
        for name, app in apps:            # once each, untimed: caches warm for all alike
            run_once(display, app, files[sizes[-1]])

        for run in range(arguments.runs):
            for size in sizes:
                for name, app in apps:
                    timing = run_once(display, app, files[size])
                    if timing is None:
                        print("%-10s %6d saved: no window, or no end" % (name, size), flush=True)
                        continue
                    results[(name, size)].append(timing)
                    print("%-10s %6d saved: window %7.1f ms, painted %7.1f ms, quit %7.1f ms" % (name, size, *timing), flush=True)

        print("\nmedians over %d runs" % arguments.runs)
        for size in sizes:
            for name, _ in apps:
                timings = results[(name, size)]
                if timings:
                    print("%-10s %6d saved: window %7.1f ms, painted %7.1f ms, quit %7.1f ms"
                          % (name, size, *(statistics.median(t[i] for t in timings) for i in range(3))))
    finally:
        shutil.rmtree(libraries, ignore_errors=True)


if __name__ == "__main__":
    main()
