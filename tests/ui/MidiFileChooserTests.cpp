// The save and import flows' MIDI file choosers, shown as JUCE's own dialog (this machine
// has no desktop dialog for JUCE to use): their titles, where they start and which files
// their patterns let through.

#include "EditorTestSupport.h"

#include "platform/PlatformPaths.h"
#include "settings/AppSettings.h"
#include "ui/dialogs/MidiFileChoosers.h"

namespace
{

using namespace ostinel;
using namespace ostinel::testing;

juce::FileChooserDialogBox* openDialogTitled (const juce::String& title)
{
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* box = dynamic_cast<juce::FileChooserDialogBox*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            if (box->getName() == title)
                return box;
    return nullptr;
}

// What the editor's import or export dialog showed before it was answered.
struct MidiFileDialogAnswer
{
    bool dialogOpened = false;
    bool browserFound = false;
    juce::File root;   // the folder the dialog started in
};

// Opens the editor's import or export dialog, notes where it starts, then cancels it or
// picks the file `pick` in `folder`, and closes the editor's answer to an import.
MidiFileDialogAnswer openMidiFileDialogAndAnswer (OstinelAudioProcessorEditor& editor, bool import,
                                                  const juce::File& folder, const juce::String& pick)
{
    if (import)
        editor.chooseMidiFileToImport();
    else
        editor.exportMidi();
    runPendingMessages (50);

    MidiFileDialogAnswer answer;
    if (auto* box = openDialogTitled (import ? "Import MIDI file" : "Save MIDI file"))
    {
        answer.dialogOpened = true;
        if (auto* browser = findIn<juce::FileBrowserComponent> (*box))
        {
            answer.browserFound = true;
            answer.root = browser->getRoot();
            if (pick.isNotEmpty())
            {
                browser->setRoot (folder);
                browser->setFileName (pick);
            }
        }
        box->exitModalState (pick.isNotEmpty() ? 1 : 0);
    }
    runPendingMessages (50);
    OstinelDialogOverlay::closeAll (editor);
    return answer;
}

TEST (MidiFileChoosers, SaveAndImportStartOnTheDesktopAndOfferOnlyMidiFiles)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the desktop's own dialog would open";

    const auto desktop = juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
    ASSERT_TRUE (desktop.createDirectory());
    for (const char* name : { "song.mid", "take.midi", "notes.txt", "song.mid.wav" })
        ASSERT_TRUE (desktop.getChildFile (name).replaceWithText ("x"));

    struct Case
    {
        const char* title;
        std::unique_ptr<juce::FileChooser> chooser;
        int flags;
        bool saveMode;
        juce::StringArray offered;
    };

    Case cases[] {
        { "Save MIDI file", makeSaveMidiFileChooser (desktop.getChildFile ("Ostinel-progression.mid")),
          juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles, true, { "song.mid" } },
        { "Import MIDI file", makeImportMidiFileChooser (desktop),
          juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles, false, { "song.mid", "take.midi" } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        int answers = 0;
        juce::Array<juce::File> chosen;
        c.chooser->launchAsync (c.flags, [&] (const juce::FileChooser& chooser)
        {
            ++answers;
            chosen = chooser.getResults();
        });
        runPendingMessages (50);

        auto* box = openDialogTitled (c.title);
        ASSERT_NE (box, nullptr);
        auto* browser = findIn<juce::FileBrowserComponent> (*box);
        ASSERT_NE (browser, nullptr);
        EXPECT_EQ (browser->getRoot(), desktop);
        EXPECT_EQ (browser->isSaveMode(), c.saveMode);

        if (c.saveMode)
        {
            bool named = false;
            for (auto* child : browser->getChildren())
                if (auto* editor = dynamic_cast<juce::TextEditor*> (child))
                    named = named || editor->getText() == "Ostinel-progression.mid";
            EXPECT_TRUE (named) << "the file name the save flow proposes";
        }

        auto* list = findIn<juce::DirectoryContentsDisplayComponent> (*browser);
        ASSERT_NE (list, nullptr);
        auto& contents = list->directoryContentsList;
        const auto end = juce::Time::getMillisecondCounter() + 5000;
        while (contents.isStillLoading() && juce::Time::getMillisecondCounter() < end)
            runPendingMessages (10);

        juce::StringArray offered;
        for (int i = 0; i < contents.getNumFiles(); ++i)
            offered.add (contents.getFile (i).getFileName());
        offered.sort (true);
        EXPECT_EQ (offered, c.offered);

        box->exitModalState (0);   // the dialog's Cancel
        runPendingMessages (50);
        EXPECT_EQ (answers, 1);
        EXPECT_TRUE (chosen.isEmpty()) << "cancelled: no file";
        EXPECT_EQ (openDialogTitled (c.title), nullptr);
    }

    desktop.deleteRecursively();
}

// The editor's import and export: in the folder the user last chose a MIDI file in, else
// the music folder when there is one, else home; never the folder the process started in.
using EditorMidiFileDialogs = EditorTest;

TEST_F (EditorMidiFileDialogs, OpenInTheFolderLastUsedElseTheMusicFolderElseHome)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the desktop's own dialog would open";

    const auto home = platform::getUserHomeFolder();
    const auto music = home.getChildFile ("Music");
    const auto songs = home.getChildFile ("songs");
    ASSERT_TRUE (songs.createDirectory());
    ASSERT_TRUE (songs.getChildFile ("take.mid").replaceWithText ("not really MIDI"));
    ASSERT_FALSE (music.exists());

    ProcessorRig rig;
    auto editor = openEditor (*rig);

    // Opens a dialog, checks where it starts, then cancels it or picks a file.
    const auto openAndAnswer = [&] (bool import, const juce::File& expectedRoot, const juce::String& pick)
    {
        const auto answer = openMidiFileDialogAndAnswer (*editor, import, songs, pick);
        ASSERT_TRUE (answer.dialogOpened);
        ASSERT_TRUE (answer.browserFound);
        EXPECT_EQ (answer.root, expectedRoot);
    };

    openAndAnswer (true, home, {});
    EXPECT_EQ (loadAppSetting ("midiFileFolder"), "") << "a cancelled dialog remembers nothing";

    ASSERT_TRUE (music.createDirectory());
    openAndAnswer (false, music, {});

    openAndAnswer (true, music, "take.mid");
    EXPECT_EQ (loadAppSetting ("midiFileFolder"), songs.getFullPathName());
    openAndAnswer (false, songs, {});
    openAndAnswer (true, songs, {});

    ASSERT_TRUE (songs.deleteRecursively());
    openAndAnswer (true, music, {});
}

// The folder the user chose a MIDI file in is kept in the settings file under the text
// older versions read, and the next instance's dialogs open there.
TEST_F (EditorMidiFileDialogs, TheFolderLastUsedIsRememberedByTheNextInstance)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the desktop's own dialog would open";

    const auto songs = platform::getUserHomeFolder().getChildFile ("songs");
    ASSERT_TRUE (songs.createDirectory());
    ASSERT_TRUE (songs.getChildFile ("take.mid").replaceWithText ("not really MIDI"));

    {
        ProcessorRig rig;
        auto editor = openEditor (*rig);
        EXPECT_NE (openMidiFileDialogAndAnswer (*editor, true, songs, "take.mid").root, juce::File());
    }
    EXPECT_EQ (settingOnDisk ("midiFileFolder"), songs.getFullPathName());

    ProcessorRig next;
    auto editor = openEditor (*next);
    EXPECT_EQ (openMidiFileDialogAndAnswer (*editor, false, songs, {}).root, songs);
    EXPECT_EQ (openMidiFileDialogAndAnswer (*editor, true, songs, {}).root, songs);

    ASSERT_TRUE (songs.deleteRecursively());
}

} // namespace
