// Where the MIDI file dialogs open: the folder last used, else the music folder, else home.
// The test main gives every test a home of its own.

#include "ui/dialogs/logic/MidiFileFolder.h"

#include "platform/PlatformPaths.h"

#include <gtest/gtest.h>

namespace
{

using namespace ostinel;

TEST (MidiFileFolder, TheDialogsOpenInTheFolderLastUsedElseTheMusicFolderElseHome)
{
    // All paths below hang off this home, so the expected folders can be built without knowing
    // where it lies.
    const auto home = platform::getUserHomeFolder();
    ASSERT_TRUE (home.isDirectory());
    const auto songs = home.getChildFile ("songs");
    ASSERT_TRUE (songs.createDirectory());
    const auto aFile = songs.getChildFile ("take.mid");
    // The file has to exist, or its case would repeat the one for a path that is gone instead of
    // testing that a file is refused.
    ASSERT_TRUE (aFile.replaceWithText ("x"));
    const auto music = home.getChildFile ("Music");

    struct Case
    {
        juce::String stored;
        bool musicExists;
        juce::File expected;
        const char* what;
    };

    const Case cases[] = {
        { songs.getFullPathName(), true, songs, "the folder last used" },
        { songs.getFullPathName(), false, songs, "the folder last used, without a music folder" },
        { home.getChildFile ("gone").getFullPathName(), true, music, "a folder since removed" },
        { aFile.getFullPathName(), true, music, "a file, not a folder" },
        { "songs", true, music, "a relative path" },
        { {}, true, music, "nothing used yet" },
        { {}, false, home, "nothing used yet, no music folder" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case sets up the music folder itself, in whichever state the case before left it.
        if (c.musicExists)
            ASSERT_TRUE (music.createDirectory());
        else
            ASSERT_TRUE (music.deleteRecursively());

        EXPECT_EQ (midiFileDialogFolder (c.stored), c.expected);
    }

    // What is remembered is the folder holding the chosen file, in the same full-path form that
    // the stored values above have.
    EXPECT_EQ (midiFileFolderToRemember (aFile), songs.getFullPathName());
}

TEST (MidiFileFolder, TheMusicFolderIsTheOneTheUsersDirectoriesFileNames)
{
    const auto home = platform::getUserHomeFolder();
    const auto dirs = platform::getUserAppDataFolder().getChildFile ("user-dirs.dirs");
    ASSERT_TRUE (dirs.getParentDirectory().createDirectory());

    const auto musik = home.getChildFile ("Musik");
    ASSERT_TRUE (musik.createDirectory());
    // The comment line and the desktop entry must be passed over, and $HOME in the value stands
    // for the home folder.
    ASSERT_TRUE (dirs.replaceWithText ("# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                       "XDG_MUSIC_DIR=\"$HOME/Musik\"\n"));
    EXPECT_EQ (platform::getUserMusicFolder(), musik);
    EXPECT_EQ (midiFileDialogFolder ({}), musik);

    const auto elsewhere = home.getChildFile ("elsewhere/audio");
    ASSERT_TRUE (elsewhere.createDirectory());
    // An absolute path without $HOME is taken as it stands. The file is read afresh, since
    // rewriting it changes the next answer.
    ASSERT_TRUE (dirs.replaceWithText ("XDG_MUSIC_DIR=\"" + elsewhere.getFullPathName() + "\"\n"));
    EXPECT_EQ (platform::getUserMusicFolder(), elsewhere);

    // Without the file the answer is Music under home, though this test never creates that folder.
    ASSERT_TRUE (dirs.deleteFile());
    EXPECT_EQ (platform::getUserMusicFolder(), home.getChildFile ("Music"));
}

} // namespace
