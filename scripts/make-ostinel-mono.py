#!/usr/bin/python3
"""Builds the "Ostinel Mono" font files from IBM Plex Mono and JetBrains Mono.

Ostinel Mono is IBM Plex Mono (Regular and Medium) whose "#" is JetBrains Mono's,
scaled to Plex Mono's units per em: Plex's "#" is too light beside the chord
symbols' sharps. The family is renamed because Plex's licence reserves its name.

The result is committed in resources/fonts/ostinel-mono/; run this again (Debian
package python3-fonttools) only when a source font changes:

    scripts/make-ostinel-mono.py [output-folder]

The output is byte-for-byte reproducible: no time stamp is taken from the clock.
"""

import os
import sys

from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

FAMILY = "Ostinel Mono"
POSTSCRIPT_FAMILY = "OstinelMono"

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FONTS = os.path.join(ROOT, "resources", "fonts")

# (output file, Plex Mono source, JetBrains Mono source, style, legacy family name)
# Non-RIBBI weights keep Plex's naming scheme: the weight in the legacy family
# (name 1) and "Regular" as its style (name 2), the true style in names 16 and 17.
FACES = [
    ("OstinelMono-Regular.ttf", "IBMPlexMono-Regular.ttf", "JetBrainsMono-Regular.ttf", "Regular", FAMILY),
    ("OstinelMono-Medium.ttf", "IBMPlexMono-Medium.ttf", "JetBrainsMono-Medium.ttf", "Medium", FAMILY + " Medium"),
]


def numbersign_glyph_name(font):
    return font.getBestCmap()[ord("#")]


def copy_numbersign(plex, jetbrains):
    """Replaces Plex's "#" outline by JetBrains Mono's, scaled to Plex's em."""
    plex_name = numbersign_glyph_name(plex)
    jb_name = numbersign_glyph_name(jetbrains)
    scale = plex["head"].unitsPerEm / jetbrains["head"].unitsPerEm

    recording = DecomposingRecordingPen(jetbrains.getGlyphSet())
    jetbrains.getGlyphSet()[jb_name].draw(recording)

    pen = TTGlyphPen(None)
    recording.replay(TransformPen(pen, (scale, 0, 0, scale, 0, 0)))
    glyph = pen.glyph()  # no instructions: JetBrains' hinting refers to its own tables

    plex["glyf"][plex_name] = glyph
    glyph.recalcBounds(plex["glyf"])

    # Plex's advance stays (the font is monospaced); the side bearing follows the new outline.
    advance = plex["hmtx"][plex_name][0]
    plex["hmtx"][plex_name] = (advance, glyph.xMin if glyph.numberOfContours else 0)


def rename(font, style, legacy_family):
    postscript = POSTSCRIPT_FAMILY + "-" + style
    full = FAMILY if style == "Regular" else FAMILY + " " + style
    version = font["head"].fontRevision
    names = {
        1: legacy_family,
        2: "Regular",
        3: "%.3f;OSTN;%s" % (version, postscript),
        4: full,
        6: postscript,
    }
    if style != "Regular":
        names[16] = FAMILY
        names[17] = style

    table = font["name"]
    kept = [record for record in table.names if record.nameID not in names and record.nameID not in (16, 17)]
    table.names = kept
    for name_id, text in sorted(names.items()):
        table.setName(text, name_id, 3, 1, 0x409)  # Windows, Unicode BMP, English (US)
        table.setName(text, name_id, 1, 0, 0)      # Macintosh, Roman, English
    table.names.sort(key=lambda record: (record.platformID, record.platEncID, record.langID, record.nameID))


def build(output_folder):
    os.makedirs(output_folder, exist_ok=True)
    for output, plex_file, jb_file, style, legacy_family in FACES:
        plex = TTFont(os.path.join(FONTS, "ibm-plex", plex_file), recalcTimestamp=False)
        jetbrains = TTFont(os.path.join(FONTS, "jetbrains-mono", jb_file))

        copy_numbersign(plex, jetbrains)
        rename(plex, style, legacy_family)

        # A changed font no longer matches its digital signature.
        if "DSIG" in plex:
            del plex["DSIG"]

        plex.save(os.path.join(output_folder, output))
        print("wrote", os.path.join(output_folder, output))


if __name__ == "__main__":
    build(sys.argv[1] if len(sys.argv) > 1 else os.path.join(FONTS, "ostinel-mono"))
