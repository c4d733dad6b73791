/*
 * Pins which dropped paths count as MIDI files and which path of a drop is taken. Both functions
 * work on the path text alone, so the literal paths here need no files on disk.
 */
#include "ui/editor/logic/MidiFileDrop.h"

#include <gtest/gtest.h>

namespace
{

using namespace ostinel;

TEST (MidiFileDrop, OnlyMidAndMidiInAnyCaseAreMidiFiles)
{
    // Only the last extension of the last path part decides: song.mid.txt and folder.mid/readme
    // both fail.
    const std::pair<const char*, bool> cases[] = {
        { "/home/u/song.mid", true }, { "/home/u/SONG.MID", true }, { "/home/u/take.Midi", true },
        { "/home/u/notes.txt", false }, { "/home/u/song.mid.txt", false }, { "/home/u/mid", false },
        { "/home/u/song.midi2", false }, { "/home/u/folder.mid/readme", false }, { "", false },
    };

    for (const auto& [path, midi] : cases)
        EXPECT_EQ (isMidiFilePath (path), midi) << path;
}

TEST (MidiFileDrop, TheFirstMidiFileInTheDropsOrderIsImported)
{
    EXPECT_EQ (firstMidiFilePath ({ "/a/notes.txt", "/a/B.MID" }), "/a/B.MID");
    EXPECT_EQ (firstMidiFilePath ({ "/a/one.mid", "/a/two.mid" }), "/a/one.mid");
    EXPECT_EQ (firstMidiFilePath ({ "/a/two.midi", "/a/one.mid" }), "/a/two.midi");
    EXPECT_EQ (firstMidiFilePath ({ "/a/notes.txt", "/a/cover.png" }), "");
    EXPECT_EQ (firstMidiFilePath ({}), "");
}

} // namespace
