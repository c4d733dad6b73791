#!/usr/bin/env python3
"""Prints, one a line, the chords the app saved, so a session script checks saved state
rather than pixels.

  saved_chords.py session <settings file>        the open progression in the standalone's
                                                 saved processor state ("filterState")
  saved_chords.py library <library file> <name>  the library's progression of that name
"""
import sys
import xml.etree.ElementTree as ElementTree

BASE64 = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"


def decode_memory_block(text):
    """The bytes of a juce::MemoryBlock written with toBase64Encoding ("size.digits")."""
    size, _, digits = text.partition(".")
    value = 0
    for position, character in enumerate(digits):
        value |= BASE64.index(character) << (6 * position)
    return (value & ((1 << (8 * int(size))) - 1)).to_bytes(int(size), "little")


class TreeReader:
    """Reads juce::ValueTree::writeToStream's binary form."""

    def __init__(self, data):
        self.data = data
        self.at = 0

    def string(self):
        end = self.data.index(b"\0", self.at)
        text = self.data[self.at:end].decode("utf-8")
        self.at = end + 1
        return text

    def compressed_int(self):
        head = self.data[self.at]
        count = head & 0x7F
        value = int.from_bytes(self.data[self.at + 1:self.at + 1 + count], "little")
        self.at += 1 + count
        return -value if head & 0x80 else value

    def tree(self):
        node = {"type": self.string(), "properties": {}, "children": []}
        for _ in range(self.compressed_int()):
            name = self.string()
            size = self.compressed_int()
            raw = self.data[self.at:self.at + size]
            self.at += size
            # A string value is marker 5, its UTF-8 bytes and a terminating zero.
            node["properties"][name] = raw[1:-1].decode("utf-8") if raw[:1] == b"\x05" else raw
        for _ in range(self.compressed_int()):
            node["children"].append(self.tree())
        return node


def find(node, type_name):
    if node["type"] == type_name:
        return node
    for child in node["children"]:
        found = find(child, type_name)
        if found is not None:
            return found
    return None


def session_chords(settings_path):
    settings = ElementTree.parse(settings_path).getroot()
    state = next((value.get("val") for value in settings.iter("VALUE") if value.get("name") == "filterState"), None)
    if not state:
        sys.exit(f"saved_chords.py: {settings_path} holds no processor state")
    progression = find(TreeReader(decode_memory_block(state)).tree(), "Progression")
    if progression is None:
        sys.exit("saved_chords.py: the processor state holds no progression")
    return [chord["properties"].get("display", "") for chord in progression["children"] if chord["type"] == "Chord"]


def library_chords(library_path, name):
    library = ElementTree.parse(library_path).getroot()
    for saved in library.iter("SavedProgression"):
        if saved.get("name") == name:
            return [chord.get("display", "") for chord in saved.findall("Chord")]
    sys.exit(f"saved_chords.py: no progression named {name} in {library_path}")


def main(argv):
    if len(argv) == 3 and argv[1] == "session":
        chords = session_chords(argv[2])
    elif len(argv) == 4 and argv[1] == "library":
        chords = library_chords(argv[2], argv[3])
    else:
        sys.exit(__doc__)
    for chord in chords:
        print(chord)


if __name__ == "__main__":
    main(sys.argv)
