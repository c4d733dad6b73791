/*
 * Checks the MIDI files made for dragging out of the program: each drag gets a new name, and old
 * files are cleared away later. The tests work on real files in the private temporary folder,
 * which the fixture empties of drag files before and after each test, so the numbering starts
 * afresh.
 */
#include <ui/progression/logic/DragOutFiles.h>

#include "DragOutFolderTestSupport.h"

using namespace ostinel;
using ostinel::testing::DragOutFolder;

TEST_F (DragOutFolder, EachDragGetsAFileOfItsOwnAndEarlierOnesAreNeverRewritten)
{
    ASSERT_NE (folder, juce::File());
    const auto first = createDragOutFile();
    ASSERT_EQ (first.getFileName(), "Ostinel_drag.mid");
    EXPECT_TRUE (first.getParentDirectory() == folder);
    ASSERT_TRUE (first.replaceWithText ("first drag"));

    const auto second = createDragOutFile();
    const auto third = createDragOutFile();
    EXPECT_EQ (second.getFileName(), "Ostinel_drag2.mid");
    // The second file was never written to, yet its name is already taken.
    EXPECT_EQ (third.getFileName(), "Ostinel_drag3.mid");
    EXPECT_EQ (first.loadFileAsString(), "first drag") << "a drop may still be reading it";
    EXPECT_EQ (second.getSize(), 0);
}

TEST_F (DragOutFolder, OnlyDragFilesOlderThanTheirLifetimeAreRemoved)
{
    const auto now = juce::Time::getCurrentTime();
    const auto old = now - juce::RelativeTime::minutes (dragOutFileLifetimeMinutes + 1);

    const auto expired = folder.getChildFile ("Ostinel_drag4.mid");
    const auto recent = folder.getChildFile ("Ostinel_drag5.mid");
    const auto foreign = folder.getChildFile ("Ostinel_dragon.mid");
    for (const auto& file : { expired, recent, foreign })
        ASSERT_TRUE (file.replaceWithText ("x"));
    // The time is set back after the write, because writing would make the file recent again.
    expired.setLastModificationTime (old);
    foreign.setLastModificationTime (old);

    EXPECT_EQ (removeExpiredDragOutFiles (folder, now), 1);
    EXPECT_FALSE (expired.exists());
    EXPECT_TRUE (recent.exists());
    EXPECT_TRUE (foreign.exists()) << "not a drag file";
    foreign.deleteFile();

    // A name freed by an expired file is taken again by the next drag.
    EXPECT_EQ (createDragOutFile().getFileName(), "Ostinel_drag.mid");
}
