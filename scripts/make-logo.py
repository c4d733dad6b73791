#!/usr/bin/env python3
"""Draws resources/images/ostinel-logo.png, the 512 x 512 logo of the about panel.

A dark rounded tile with a staff and a green three-note chord. Plain Python (zlib
only), 4 x 4 samples per pixel. The build does not run it; run it again after
changing the drawing and commit the PNG.
"""
import math
import os
import struct
import zlib

SIZE = 512
SUB = 4
TILE = (0x32, 0x35, 0x42)
STAFF = (0x5C, 0x5F, 0x70)
GREEN = (0x92, 0xF2, 0x71)


def in_rounded_square(x, y, left, top, size, radius):
    cx = min(max(x, left + radius), left + size - radius)
    cy = min(max(y, top + radius), top + size - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2 and left <= x <= left + size and top <= y <= top + size


def in_rect(x, y, left, top, width, height):
    return left <= x <= left + width and top <= y <= top + height


def in_ellipse(x, y, cx, cy, rx, ry, angle):
    c, s = math.cos(angle), math.sin(angle)
    dx, dy = x - cx, y - cy
    u, v = dx * c + dy * s, -dx * s + dy * c
    return (u / rx) ** 2 + (v / ry) ** 2 <= 1.0


HEADS = [(222, 336), (222, 296), (222, 256)]   # a triad in thirds, one head on each of three lines
LINES = [176, 216, 256, 296, 336]


def shapes():
    """(colour, box, test) in painting order."""
    yield TILE, (24, 24, 488, 488), lambda x, y: in_rounded_square(x, y, 24, 24, 464, 104)
    for line in LINES:
        yield STAFF, (88, line - 4, 424, line + 4), lambda x, y, line=line: in_rect(x, y, 88, line - 4, 336, 8)
    yield GREEN, (248, 110, 262, 340), lambda x, y: in_rect(x, y, 243, 112, 8, 222)
    for cx, cy in HEADS:
        yield GREEN, (cx - 40, cy - 32, cx + 40, cy + 32), \
            lambda x, y, cx=cx, cy=cy: in_ellipse(x, y, cx, cy, 28, 18, -0.35)


def render():
    pixels = [[(0, 0, 0, 0) for _ in range(SIZE)] for _ in range(SIZE)]
    for colour, (x0, y0, x1, y1), test in shapes():
        for py in range(max(0, y0 - 1), min(SIZE, y1 + 2)):
            row = pixels[py]
            for px in range(max(0, x0 - 1), min(SIZE, x1 + 2)):
                hits = sum(test(px + (i + 0.5) / SUB, py + (j + 0.5) / SUB) for i in range(SUB) for j in range(SUB))
                if hits == 0:
                    continue
                a = hits / (SUB * SUB)
                r, g, b, old = row[px]
                oa = old / 255.0
                na = a + oa * (1 - a)
                mix = lambda c, o: round((c * a + o * oa * (1 - a)) / na)
                row[px] = (mix(colour[0], r), mix(colour[1], g), mix(colour[2], b), round(na * 255))
    return pixels


def write_png(path, pixels):
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in pixels)
    chunk = lambda kind, data: struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)) \
        + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    write_png(os.path.join(here, "..", "resources", "images", "ostinel-logo.png"), render())
