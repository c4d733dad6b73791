#!/usr/bin/python3
"""The committed Ostinel Mono files: their names, their "#" and how they were made."""

import filecmp
import os
import subprocess
import sys
import tempfile
import unittest

from fontTools.ttLib import TTFont

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FONTS = os.path.join(ROOT, "resources", "fonts")
SCRIPT = os.path.join(ROOT, "scripts", "make-ostinel-mono.py")

# (committed file, Plex Mono source, JetBrains Mono source, typographic style)
FACES = [
    ("OstinelMono-Regular.ttf", "IBMPlexMono-Regular.ttf", "JetBrainsMono-Regular.ttf", "Regular"),
    ("OstinelMono-Medium.ttf", "IBMPlexMono-Medium.ttf", "JetBrainsMono-Medium.ttf", "Medium"),
]


def load(folder, name):
    return TTFont(os.path.join(FONTS, folder, name))


def typographic_name(font, preferred_id, legacy_id):
    """The name a font system shows: the typographic name when present, else the legacy one."""
    table = font["name"]
    record = table.getName(preferred_id, 3, 1, 0x409) or table.getName(legacy_id, 3, 1, 0x409)
    return record.toUnicode()


def outline(font, char):
    glyph_set = font.getGlyphSet()
    name = font.getBestCmap()[ord(char)]
    glyph = font["glyf"][name]
    coordinates = list(glyph.getCoordinates(font["glyf"])[0]) if glyph.numberOfContours else []
    ends = list(glyph.endPtsOfContours) if glyph.numberOfContours > 0 else []
    return coordinates, ends, glyph_set[name].width


class OstinelMonoFiles(unittest.TestCase):
    def test_every_face_is_named_ostinel_mono_and_no_longer_carries_the_reserved_name(self):
        for output, _, _, style in FACES:
            with self.subTest(face=output):
                font = load("ostinel-mono", output)
                self.assertEqual(typographic_name(font, 16, 1), "Ostinel Mono")
                self.assertEqual(typographic_name(font, 17, 2), style)
                self.assertEqual(font["name"].getName(6, 3, 1, 0x409).toUnicode(), "OstinelMono-" + style)
                for record in font["name"].names:
                    if record.nameID in (1, 3, 4, 6, 16, 17):
                        self.assertNotIn("Plex", record.toUnicode(), record.nameID)

    def test_the_number_sign_is_jetbrains_monos_scaled_to_plex_units_per_em(self):
        for output, plex_file, jb_file, _ in FACES:
            with self.subTest(face=output):
                font = load("ostinel-mono", output)
                plex = load("ibm-plex", plex_file)
                jetbrains = load("jetbrains-mono", jb_file)
                scale = plex["head"].unitsPerEm / jetbrains["head"].unitsPerEm

                jb_points, jb_ends, _ = outline(jetbrains, "#")
                points, ends, advance = outline(font, "#")
                self.assertEqual(ends, jb_ends)
                self.assertEqual(points, [(round(x * scale), round(y * scale)) for x, y in jb_points])
                self.assertEqual(advance, outline(plex, "#")[2])
                self.assertNotEqual(points, outline(plex, "#")[0])

    def test_every_other_glyph_keeps_plex_monos_outline_and_advance(self):
        for output, plex_file, _, _ in FACES:
            with self.subTest(face=output):
                font = load("ostinel-mono", output)
                plex = load("ibm-plex", plex_file)
                self.assertEqual(font.getGlyphOrder(), plex.getGlyphOrder())
                self.assertEqual(font.getBestCmap(), plex.getBestCmap())
                number_sign = plex.getBestCmap()[ord("#")]
                for name in plex.getGlyphOrder():
                    if name != number_sign:
                        self.assertEqual(font["glyf"][name], plex["glyf"][name], name)
                        self.assertEqual(font["hmtx"][name], plex["hmtx"][name], name)

    def test_the_script_reproduces_the_committed_files(self):
        with tempfile.TemporaryDirectory() as folder:
            subprocess.run([sys.executable, SCRIPT, folder], check=True, stdout=subprocess.DEVNULL)
            for output, _, _, _ in FACES:
                with self.subTest(face=output):
                    self.assertTrue(filecmp.cmp(os.path.join(folder, output),
                                                os.path.join(FONTS, "ostinel-mono", output), shallow=False),
                                    "resources/fonts/ostinel-mono is stale: run scripts/make-ostinel-mono.py")


if __name__ == "__main__":
    unittest.main()
