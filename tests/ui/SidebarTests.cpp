// The saved-library sidebar driven as a user drives it, on a fixture library of its own:
// each row action and what it leaves in the library file, two instances on one library,
// and libraries that cannot be written.

#include "SidebarTestSupport.h"

#include "core/library/LibraryLock.h"
#include "ui/dialogs/SaveDialogContent.h"
#include "ui/library/SidebarComponent.h"
#include "ui/library/SidebarRows.h"
#include "ui/look/ToastOverlay.h"

#include <atomic>
#include <thread>

namespace
{

using namespace ostinel;
using namespace ostinel::testing;

using SavedItem = SidebarComponent::SavedItem;
using FolderItem = SidebarComponent::FolderItem;

// Numbered in the order in which writeSmallLibrary lists the entries.
const juce::String bluesId = fixtureId (1), rhythmId = fixtureId (2), autumnId = fixtureId (3),
                   titlesId = fixtureId (4), sketchId = fixtureId (5);

// Four kinds of folder in one small library: Default, whose two entries are first and last in the
// file; Jazz with two neighbours; Film, which starts collapsed; and Unused without entries.
void writeSmallLibrary (const ScopedLibraryFolder& library)
{
    library.write ({ { "Default", 0, false }, { "Jazz", 1, false }, { "Film", 2, true }, { "Unused", 3, false } },
                   { { bluesId.toRawUTF8(),  "Blues in F",     "Default", "F:7 Bb:7 C:7" },
                     { rhythmId.toRawUTF8(), "Rhythm",         "Jazz",    "Bb:6 G:min7 C:min7 F:7" },
                     { autumnId.toRawUTF8(), "Autumn",         "Jazz",    "C:min7 F:7 Bb:maj7" },
                     { titlesId.toRawUTF8(), "Opening titles", "Film",    "D:min Bb:maj" },
                     { sketchId.toRawUTF8(), "Sketch",         "Default", "" } });
}

// One running instance: its model, an editor window with a toast, and the sidebar in it.
struct Instance
{
    explicit Instance (bool onDesktop = false)
    {
        state.chords.clear();   // the work starts empty here, not with the default progression
        // The toast is added after the sidebar and so lies in front of it.
        sidebar = std::make_unique<SidebarComponent> (state);
        editor.addAndMakeVisible (*sidebar);
        // The height limits how many rows are in view, which the large library's test counts.
        sidebar->setBounds (0, 0, 208, 700);
        toast = std::make_unique<ToastOverlay> (state);
        editor.addAndMakeVisible (*toast);
        toast->setBounds (editor.getLocalBounds());

        // Most tests send events straight to components and do without a native window. The
        // right-click menu test asks for one.
        if (onDesktop)
        {
            editor.addToDesktop (0);
            editor.setVisible (true);
        }
    }

    ~Instance()
    {
        // The order matters. An open menu goes first, while the editor it was opened in still
        // exists, then the views, which were built on state and must not outlive it.
        juce::PopupMenu::dismissAllActiveMenus();
        toast.reset();
        sidebar.reset();
    }

    // What the message loop does after a change: the broadcast reaches the views.
    void deliver()
    {
        // The broadcast is delivered directly; the message loop then runs for whatever the
        // listeners posted in answer to it.
        state.dispatchPendingMessages();
        runPendingMessages (5);
    }

    // The processor's once-a-second look at the library file.
    void checkFile()
    {
        // Reads changes that another instance has written. Without the deliver that follows, the
        // model would know of them but the rows would not.
        state.checkLibraryFileChanged();
        deliver();
    }

    SidebarComponent::ItemList& list() { return sidebar->getItemList(); }
    // The reference is to the row component itself. A rebuild of the rows can destroy it, so ask
    // again after deliver() instead of keeping it.
    SavedItem& item (const juce::String& id)
    {
        auto* found = list().findSavedItem (id);
        EXPECT_NE (found, nullptr) << id;
        return *found;
    }
    FolderItem* folderRow (const juce::String& name) { return list().findFolderItem (name); }

    // Folders appear as "[Jazz 2]" and progressions by their bare name, so one list shows order,
    // nesting and counts. A row for which the list returns null matches neither cast and is left
    // out.
    juce::StringArray rowTexts()
    {
        juce::StringArray texts;
        for (int i = 0; i < list().getNumRows(); ++i)
        {
            if (auto* folder = dynamic_cast<FolderItem*> (list().getRow (i)))
                texts.add ("[" + folder->getName() + " " + juce::String (folder->getCount()) + "]");
            else if (auto* saved = dynamic_cast<SavedItem*> (list().getRow (i)))
                texts.add (saved->getSeen().name);
        }
        return texts;
    }

    OstinelDialogOverlay* dialog() { return openDialog (editor); }

    // Answers the open dialog with button index and lets the model's broadcast through.
    void answer (int index)
    {
        // The assertion leaves this helper but not the test that called it. The index counts the
        // buttons from the left of the label list, and -1 stands for a dismissal without a button.
        auto* overlay = dialog();
        ASSERT_NE (overlay, nullptr);
        // Finishing runs the action of the dialog, so the model's change comes first, then its
        // broadcast, then the rest of the posted messages.
        overlay->finish (index);
        deliver();
        runPendingMessages (10);
    }

    // Declared first and therefore destroyed last, after the editor and the views that use it.
    AppState state;
    TestEditor editor;
    std::unique_ptr<SidebarComponent> sidebar;
    std::unique_ptr<ToastOverlay> toast;
};

// In the component's own coordinates, as click expects.
juce::Point<float> middleOf (const juce::Component& c)
{
    return c.getLocalBounds().getCentre().toFloat();
}

// A point in a progression's row, in that row's coordinates. The case table further down places
// the icon's right edge between x 25 and 28.
const juce::Point<float> deleteIcon { 16.0f, 24.0f };

struct SidebarOnLibrary : ::testing::Test
{
    SidebarOnLibrary()
    {
        // The file has to exist before the Instance, whose AppState loads it.
        writeSmallLibrary (library);
        instance = std::make_unique<Instance>();
    }

    // The raw bytes, so that a test for an untouched library also notices a rewrite that changes
    // nothing but the form.
    juce::MemoryBlock fileBytes() const
    {
        juce::MemoryBlock bytes;
        library.file().loadFileAsData (bytes);
        return bytes;
    }

    // Declared before the instance so that the folder is still there while the instance is taken
    // down.
    ScopedLibraryFolder library;
    std::unique_ptr<Instance> instance;
};

//==============================================================================
TEST_F (SidebarOnLibrary, TheRowsShowTheFoldersInFileOrderWithTheirProgressionsAndTheCountsBelow)
{
    auto& sidebar = *instance->sidebar;
    // Sketch is last in the file but stands under Default. Film shows its count although its entry
    // is hidden, and Unused has no row because it holds no progressions.
    EXPECT_EQ (instance->rowTexts(), (juce::StringArray { "[Default 2]", "Blues in F", "Sketch", "[Jazz 2]", "Rhythm", "Autumn",
                                                          "[Film 1]" }));
    // The literal is split before the 7 because a hexadecimal escape takes in all hex digits that
    // follow; unsplit, the 7 would become part of the last byte.
    EXPECT_EQ (instance->item (bluesId).getSeen().chordSummary, juce::String::fromUTF8 ("F7 \xc2\xb7 B\xe2\x99\xad" "7 \xc2\xb7 C7"));
    // The first number is that of the open chords, which the Instance cleared, and the second that
    // of the saved progressions.
    EXPECT_EQ (sidebar.getCountsLabel().getText(), libraryCountsText (0, 5));
    EXPECT_EQ (sidebar.getHeaderLink().getText(), "Collapse all");
    EXPECT_TRUE (sidebar.getHeaderLink().isVisible());
    EXPECT_EQ (instance->list().getGroupSpans().size(), 2u) << "guide lines beside Default and Jazz, none for Film";
}

TEST_F (SidebarOnLibrary, AClickOnAFolderRowFoldsThatFolderInTheFile)
{
    click (*instance->folderRow ("Jazz"), { 40.0f, 13.0f });
    // Checked before deliver(): the click itself writes the fold to the file, while the rows wait
    // for the broadcast.
    EXPECT_TRUE (findFolder (library.readBack().folders, "Jazz")->collapsed);
    instance->deliver();
    EXPECT_EQ (instance->rowTexts(), (juce::StringArray { "[Default 2]", "Blues in F", "Sketch", "[Jazz 2]", "[Film 1]" }));

    // Film starts collapsed, so the same click opens it.
    click (*instance->folderRow ("Film"), { 40.0f, 13.0f });
    EXPECT_FALSE (findFolder (library.readBack().folders, "Film")->collapsed);
    instance->deliver();
    EXPECT_TRUE (instance->rowTexts().contains ("Opening titles"));
}

// With thousands of saved progressions, rows made anew after every edit cost the edit a
// frame or more: they follow the library only.
TEST_F (SidebarOnLibrary, TheRowsStayAsTheyAreThroughChordEditsAndStatusTextsAndFollowTheLibrary)
{
    auto& state = instance->state;
    // A SafePointer turns null when its component is deleted, so a pointer that is still set
    // proves that this row was kept and not replaced by an equal one.
    const juce::Component::SafePointer<juce::Component> firstRow (instance->list().getRow (0));

    // Both the edit and the status text below send the model's broadcast without touching the
    // library.
    state.appendChord (Chord ("C", "maj7"));
    instance->deliver();
    state.postStatus ("Couldn't save MIDI");
    instance->deliver();
    EXPECT_NE (firstRow.getComponent(), nullptr) << "the first row is still the one it was";
    EXPECT_EQ (instance->sidebar->getCountsLabel().getText(), libraryCountsText (1, 5)) << "the counts follow the chords";

    // Film is collapsed, so the save shows in its count, 1 to 2, and adds no row.
    state.saveAsNew ("Bridge", "Film");
    instance->deliver();
    EXPECT_EQ (instance->rowTexts(), (juce::StringArray { "[Default 2]", "Blues in F", "Sketch", "[Jazz 2]", "Rhythm", "Autumn",
                                                          "[Film 2]" }));
    EXPECT_EQ (instance->sidebar->getCountsLabel().getText(), libraryCountsText (1, 6));

    // Another instance's change, seen by the file check.
    Instance other;
    // This instance has its own model on the same file. The first one learns of the deletion
    // through the check in the next line.
    other.state.deleteSaved (sketchId);
    instance->checkFile();
    EXPECT_FALSE (instance->rowTexts().contains ("Sketch"));
}

TEST_F (SidebarOnLibrary, LoadingIntoAnEmptyWorkAsksNothingAndTheFileStaysAsItWas)
{
    const auto before = fileBytes();
    // x 100 is clear of the delete icon, so the click loads. With no open chords there is nothing
    // to ask about.
    click (instance->item (rhythmId), { 100.0f, 24.0f });

    EXPECT_EQ (instance->dialog(), nullptr);
    EXPECT_EQ (instance->state.activeId, rhythmId);
    EXPECT_EQ (instance->state.chords.size(), 4u);
    // Loading changes the open work and must not write the library.
    EXPECT_EQ (fileBytes(), before);
}

TEST_F (SidebarOnLibrary, LoadingOverOpenChordsAsksFirstAndOnlyOverwriteReplacesThem)
{
    auto& state = instance->state;
    // One open chord is enough to make the load ask.
    state.chords = { Chord ("E", "min") };

    click (instance->item (rhythmId), { 100.0f, 24.0f });
    ASSERT_NE (instance->dialog(), nullptr);
    EXPECT_EQ (instance->dialog()->getTitleText(), "Replace Progression");
    EXPECT_EQ (instance->dialog()->getMessageText(), "This will replace your current progression. Continue?");
    EXPECT_EQ (buttonLabels (*instance->dialog()), (juce::StringArray { "Overwrite", "Cancel" }));
    // In this dialog Cancel is button 1; the delete dialog has it at 0.
    instance->answer (1);
    EXPECT_EQ (state.chords.size(), 1u) << "Cancel keeps the open work";

    click (instance->item (rhythmId), { 100.0f, 24.0f });
    // Overwrite. The one open chord gives way to the four of Rhythm.
    instance->answer (0);
    EXPECT_EQ (state.chords.size(), 4u);
    EXPECT_EQ (state.activeId, rhythmId);
}

TEST_F (SidebarOnLibrary, DeletingAsksFirstThenRemovesOnlyThatProgressionFromTheFile)
{
    const auto before = fileBytes();
    click (instance->item (bluesId), deleteIcon);
    ASSERT_NE (instance->dialog(), nullptr);
    EXPECT_EQ (instance->dialog()->getTitleText(), "Delete Progression");
    EXPECT_EQ (instance->dialog()->getMessageText(), "Delete \"Blues in F\"? This cannot be undone.");
    EXPECT_EQ (buttonLabels (*instance->dialog()), (juce::StringArray { "Cancel", "Delete" }));
    // Cancel stands first here, so 0 keeps the entry and 1 deletes it.
    instance->answer (0);
    EXPECT_EQ (fileBytes(), before);

    click (instance->item (bluesId), deleteIcon);
    instance->answer (1);

    const auto back = library.readBack();
    // Five entries less one. The assertion also guards the access to the first entry below.
    ASSERT_EQ (back.savedProgressions.size(), 4u);
    EXPECT_EQ (findEntry (back.savedProgressions, bluesId), nullptr);
    EXPECT_EQ (back.savedProgressions[0].id, rhythmId) << "the others keep their order";
    EXPECT_EQ (instance->toast->getText(), "Blues in F deleted");
    // Row 0 is the Default folder, so row 1 is its first progression, which was Blues in F before.
    EXPECT_EQ (instance->rowTexts()[1], "Sketch");
}

TEST_F (SidebarOnLibrary, WherePressAndReleaseLieDecidesBetweenLoadDeleteAndDrag)
{
    // Open chords make a load visible as a "Replace Progression" dialog, so the title tells which
    // action a gesture led to.
    instance->state.chords = { Chord ("E", "min") };

    struct Case
    {
        const char* what;
        juce::Point<float> press, release;
        const char* dialogTitle;   // null: no dialog (a drag)
    };

    // The release point chooses between load and delete, the press point decides whether a drag
    // may start. From 29 to 25 is 4 px and ends on the icon, so it deletes; from 24 to 28 is as
    // short but ends beside it, so it loads. From 16 to 120 is far beyond the 5 px of a drag, yet
    // it began on the icon and stays a click.
    const Case cases[] = {
        { "4 px is still a click",                      { 100, 24 }, { 104, 24 }, "Replace Progression" },
        { "5 px is a drag",                             { 100, 24 }, { 105, 24 }, nullptr },
        { "a click ending on the icon deletes",         { 29, 24 },  { 25, 24 },  "Delete Progression" },
        { "a press on the icon released beside loads",  { 24, 24 },  { 28, 24 },  "Replace Progression" },
        { "a press on the icon never drags",            { 16, 24 },  { 120, 24 }, "Replace Progression" },
    };

    for (const auto& c : cases)
    {
        // The row is looked up anew for each case, as an answer may have rebuilt the rows.
        pressAndRelease (instance->item (bluesId), c.press, c.release);
        auto* overlay = instance->dialog();

        if (c.dialogTitle == nullptr)
        {
            EXPECT_EQ (overlay, nullptr) << c.what;
        }
        else
        {
            ASSERT_NE (overlay, nullptr) << c.what;
            EXPECT_EQ (overlay->getTitleText(), c.dialogTitle) << c.what;
            // Closes the dialog without choosing. Left open, it would be found by the next case in
            // place of its own.
            instance->answer (-1);
        }
    }

    EXPECT_EQ (instance->state.chords.size(), 1u) << "no dismissed dialog loaded anything";
}

TEST_F (SidebarOnLibrary, DraggingAProgressionOntoAnotherFolderMovesItThereInTheFile)
{
    auto& blues = instance->item (bluesId);
    // Events are sent to the dragged row, so a target's position in the list has to be turned into
    // a distance from that row's top.
    const auto toListY = [&] (const juce::Component& row) { return (float) (row.getBounds().getCentreY() - blues.getY()); };
    const float overJazz = toListY (*instance->folderRow ("Jazz"));
    const float overAutumn = toListY (instance->item (autumnId));

    // The Gesture is kept by name so that the highlight can be checked between its steps.
    Gesture drag (blues, { 100, 24 });
    // 16 px down is past the limit for a click and still over Default, where the entry already
    // lives. That is no target.
    drag.dragTo ({ 100, 40 });
    EXPECT_TRUE (blues.isDragging());
    EXPECT_EQ (instance->list().getDropTarget(), "") << "over its own folder";
    drag.dragTo ({ 100, overJazz });
    EXPECT_EQ (instance->list().getDropTarget(), "Jazz");
    drag.dragTo ({ 100, overAutumn });
    EXPECT_EQ (instance->list().getDropTarget(), "Jazz") << "an item of the folder counts as the folder";
    drag.releaseAt ({ 100, overAutumn });

    EXPECT_EQ (instance->list().getDropTarget(), "") << "the highlight goes with the release";
    // The release has written the move to the file; the toast and the rows below need the
    // broadcast first.
    EXPECT_EQ (findEntry (library.readBack().savedProgressions, bluesId)->folder, "Jazz");
    instance->deliver();
    EXPECT_EQ (instance->toast->getText(), "Blues in F moved to Jazz");
    // Blues in F comes before Rhythm in the file, so it heads the Jazz folder and is not put at
    // its end.
    EXPECT_EQ (instance->rowTexts(), (juce::StringArray { "[Default 1]", "Sketch", "[Jazz 3]", "Blues in F", "Rhythm",
                                                          "Autumn", "[Film 1]" }))
        << "a moved entry keeps its place in the library's order";
}

TEST_F (SidebarOnLibrary, ADropOnAGapOrOnTheOwnFolderMovesNothing)
{
    const auto before = fileBytes();
    auto& sketch = instance->item (sketchId);
    // One pixel past the row's lower edge falls into the gap, which belongs to no row.
    const float gapBelowSketch = (float) (sketch.getHeight() + 1);   // the 2 px before the Jazz row
    const float overDefault = (float) (instance->folderRow ("Default")->getBounds().getCentreY() - sketch.getY());

    for (const float y : { gapBelowSketch, overDefault })
    {
        // Looked up again in each pass because deliver() may have replaced the row; sketch above
        // serves for measuring only.
        pressAndRelease (instance->item (sketchId), { 100, 24 }, { 100, y });
        EXPECT_EQ (instance->list().getDropTarget(), "");
        instance->deliver();
    }

    EXPECT_EQ (fileBytes(), before);
    // An empty toast shows that no move was reported either.
    EXPECT_EQ (instance->toast->getText(), "");
}

TEST_F (SidebarOnLibrary, DuplicatingAsksForAFolderAndANameAndWritesACopyThere)
{
    auto& list = instance->list();
    // Opens the dialog directly with the data the row shows, without going through the menu, which
    // has its own test on a window.
    list.showDuplicateDialog (instance->item (rhythmId).getSeen());

    auto* overlay = instance->dialog();
    ASSERT_NE (overlay, nullptr);
    EXPECT_EQ (overlay->getTitleText(), "Duplicate Progression");
    EXPECT_EQ (buttonLabels (*overlay), (juce::StringArray { "Cancel", "Save" }));
    auto* content = dynamic_cast<SaveDialogContent*> (overlay->getContent());
    ASSERT_NE (content, nullptr);
    EXPECT_EQ (content->getFolderField().getText(), "Jazz");
    EXPECT_EQ (content->getNameField().getText(), "Rhythm copy");
    EXPECT_TRUE (overlay->getButton (1)->isEnabled());

    // The fields must send their change, and the messages must run, before the Save button can
    // follow the text.
    content->getNameField().setText ("   ", juce::sendNotification);
    runPendingMessages (10);
    EXPECT_FALSE (overlay->getButton (1)->isEnabled()) << "a blank name";
    content->onReturn();
    EXPECT_FALSE (overlay->isFinished()) << "Return does nothing while Save is disabled";

    content->getNameField().setText (" Rhythm in Eb ", juce::sendNotification);
    // No folder has this name yet, so saving has to create it.
    content->getFolderField().setText ("Practice", juce::sendNotification);
    runPendingMessages (10);
    EXPECT_TRUE (overlay->getButton (1)->isEnabled());
    // With Save enabled, Return does what a press on it would.
    content->onReturn();
    instance->deliver();

    const auto back = library.readBack();
    ASSERT_EQ (back.savedProgressions.size(), 6u);
    // A new entry goes to the end of the library. The result of readBack is kept in a variable
    // because this is a reference into it.
    const auto& copy = back.savedProgressions.back();
    EXPECT_EQ (copy.name, "Rhythm in Eb") << "trimmed";
    EXPECT_EQ (copy.folder, "Practice");
    EXPECT_NE (copy.id, rhythmId);
    EXPECT_EQ (copy.chords.size(), 4u);
    EXPECT_NE (findFolder (back.folders, "Practice"), nullptr) << "the typed folder is created";
    EXPECT_EQ (findEntry (back.savedProgressions, rhythmId)->folder, "Jazz") << "the original stays";
    EXPECT_EQ (instance->toast->getText(), "Rhythm in Eb saved");
    // Making a copy does not open it: no progression became the active one.
    EXPECT_TRUE (instance->state.activeId.isEmpty());
}

TEST_F (SidebarOnLibrary, EscapeInTheDuplicateDialogDismissesItAndWritesNothing)
{
    const auto before = fileBytes();
    instance->list().showDuplicateDialog (instance->item (rhythmId).getSeen());
    auto* content = dynamic_cast<SaveDialogContent*> (instance->dialog()->getContent());
    // Without its content there is nothing to send Escape to, so the test stops here.
    ASSERT_NE (content, nullptr);

    content->onEscape();
    instance->deliver();
    EXPECT_EQ (instance->dialog(), nullptr);
    // The bytes are compared and not just the number of entries, as a rewrite would count as a
    // failure too.
    EXPECT_EQ (fileBytes(), before);
}

//==============================================================================
struct SidebarOnScreen : SidebarOnLibrary
{
    SidebarOnScreen()
    {
        // The base class has already made an instance without a window. It is dropped first
        // because make_unique would build the new one while the old one still lived on the same
        // library.
        instance = nullptr;
        instance = std::make_unique<Instance> (true);
    }
};

TEST_F (SidebarOnScreen, TheRightClickMenuDuplicatesTheEntryEvenAfterItsRowWasRebuilt)
{
    {
        // The block ends the Gesture before the rows are rebuilt, since it holds a reference to a
        // row that will be gone.
        Gesture rightClick (instance->item (autumnId), { 100, 24 }, true);
        rightClick.releaseAt ({ 100, 24 });
    }
    auto* menu = openMenuWindow (instance->editor);
    ASSERT_NE (menu, nullptr) << "the menu opens inside the editor";

    // A change of the library meanwhile (here: another instance's save, seen by the file
    // check) makes every row anew; the menu's answer must still reach that entry.
    instance->state.noteLibraryChanged();
    // Queues the broadcast that deliver() then hands to the sidebar.
    instance->state.sendChangeMessage();
    instance->deliver();

    // Down highlights the first item and Return chooses it.
    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // The menu gives its result through the message loop, so the dialog is not there until this
    // has run.
    runPendingMessages (50);

    auto* overlay = instance->dialog();
    ASSERT_NE (overlay, nullptr);
    EXPECT_EQ (overlay->getTitleText(), "Duplicate Progression");
    // Button 1 is Save. The dialog's suggested values are left as they are: "Autumn copy" in Jazz.
    overlay->pressButton (1);
    instance->deliver();

    const auto back = library.readBack();
    ASSERT_EQ (back.savedProgressions.size(), 6u);
    EXPECT_EQ (back.savedProgressions.back().name, "Autumn copy");
    EXPECT_EQ (back.savedProgressions.back().folder, "Jazz");
}

//==============================================================================
TEST_F (SidebarOnLibrary, TheHeaderLinkIsShownExactlyWhileTheLibraryHoldsProgressions)
{
    auto& state = instance->state;
    auto& link = instance->sidebar->getHeaderLink();

    // Deletes through the model, without dialogs, until no progression is left.
    for (const auto& id : { bluesId, rhythmId, autumnId, titlesId, sketchId })
        state.deleteSaved (id);
    instance->deliver();
    EXPECT_FALSE (link.isVisible()) << "after the last delete";
    EXPECT_EQ (instance->sidebar->getCountsLabel().getText(), libraryCountsText (0, 0));

    state.chords = { Chord ("C", "maj") };
    // One open chord and one saved entry make both numbers of the counts text 1. No folder is
    // named for the save.
    state.saveAsNew ("First again", {});
    instance->deliver();
    EXPECT_TRUE (link.isVisible()) << "after the first save";
    EXPECT_EQ (instance->sidebar->getCountsLabel().getText(), libraryCountsText (1, 1));
}

TEST_F (SidebarOnLibrary, ExpandAllAndCollapseAllReachEveryFolderAlsoTheEmptyOne)
{
    auto& state = instance->state;
    auto& link = instance->sidebar->getHeaderLink();
    // Film is collapsed from the start, so these two calls close the last open folders that have
    // rows. Unused stays open and does not count for the link's text.
    state.setFolderCollapsed ("Default", true);
    state.setFolderCollapsed ("Jazz", true);
    instance->deliver();
    EXPECT_EQ (link.getText(), "Expand all") << "every folder with progressions is collapsed, Unused is not";

    click (link, middleOf (link));
    instance->deliver();
    // The loop keeps the whole result of readBack alive while it runs. Reading the file also
    // covers Unused, which has no row to look at.
    for (const auto& folder : library.readBack().folders)
        EXPECT_FALSE (folder.collapsed) << folder.name;
    EXPECT_EQ (link.getText(), "Collapse all");

    // The same link now does the opposite, and Unused is collapsed with the others.
    click (link, middleOf (link));
    instance->deliver();
    for (const auto& folder : library.readBack().folders)
        EXPECT_TRUE (folder.collapsed) << folder.name;
}

TEST_F (SidebarOnLibrary, NewProgressionAsksBeforeClearingAndMentionsPatternsWhenTheyGoToo)
{
    auto& state = instance->state;
    auto& sidebar = *instance->sidebar;
    int newProgressionCalls = 0;
    bool patternMode = false;
    // Both callbacks refer to local variables of this test, so the button must not be clicked once
    // the body has ended.
    sidebar.onNewProgression = [&] { ++newProgressionCalls; };
    sidebar.isPatternModeActive = [&] { return patternMode; };

    // triggerClick posts the click, so the message loop has to run before its effect can be seen.
    sidebar.getNewButton().triggerClick();
    runPendingMessages (10);
    EXPECT_EQ (instance->dialog(), nullptr) << "nothing to replace";

    state.chords = { Chord ("C", "maj"), Chord ("G", "maj") };
    // The same question with and without patterns. Both rounds are cancelled, so the two chords
    // are still there for the second and for the check after the loop.
    for (const bool withPatterns : { false, true })
    {
        patternMode = withPatterns;
        sidebar.getNewButton().triggerClick();
        runPendingMessages (10);
        ASSERT_NE (instance->dialog(), nullptr);
        EXPECT_EQ (instance->dialog()->getMessageText(),
                   withPatterns ? "This will replace your current progression and clear its patterns. Continue?"
                                : "This will replace your current progression. Continue?");
        EXPECT_EQ (buttonLabels (*instance->dialog()), (juce::StringArray { "Overwrite", "Cancel" }));
        instance->answer (1);
    }
    EXPECT_EQ (state.chords.size(), 2u);
    // The callback belongs to a confirmed start, not to the question.
    EXPECT_EQ (newProgressionCalls, 0);

    sidebar.getNewButton().triggerClick();
    runPendingMessages (10);
    // Overwrite clears the chords and calls back once.
    instance->answer (0);
    EXPECT_TRUE (state.chords.empty());
    EXPECT_EQ (newProgressionCalls, 1);
}

TEST_F (SidebarOnLibrary, ANewProgressionConfirmedAfterTheSidebarWentStillClearsButCallsNoOne)
{
    auto& state = instance->state;
    state.chords = { Chord ("C", "maj") };
    // Fails the test if the answer still reaches the sidebar's callback.
    instance->sidebar->onNewProgression = [] { FAIL() << "the sidebar is gone"; };
    instance->sidebar->getNewButton().triggerClick();
    runPendingMessages (10);

    auto* overlay = instance->dialog();
    ASSERT_NE (overlay, nullptr);
    // The dialog belongs to the editor's window and outlives the sidebar. Its answer can therefore
    // rely on the model but has to check whether the sidebar still exists.
    instance->sidebar.reset();
    overlay->finish (0);
    EXPECT_TRUE (state.chords.empty());
}

TEST_F (SidebarOnLibrary, TheSplitterResizesWithinItsBoundsAndTogglesOnlyFromItsGrip)
{
    auto& sidebar = *instance->sidebar;
    auto& splitter = sidebar.getSplitter();
    int layoutCalls = 0;
    sidebar.onLayoutChanged = [&] { ++layoutCalls; };

    // Widths are held between 140 and 400: 100 is raised to the one and 500 lowered to the other.
    sidebar.setSidebarWidth (100);
    EXPECT_EQ (sidebar.getSidebarWidth(), 140);
    sidebar.setSidebarWidth (500);
    EXPECT_EQ (sidebar.getSidebarWidth(), 400);
    EXPECT_EQ (layoutCalls, 0) << "the editor lays out after setting the stored width";

    const float middle = (float) splitter.getHeight() / 2.0f;
    // y 100 is well above the grip, so this is a resize. The width is already at its upper bound,
    // and the two drag steps, half-way and end, account for the two layout calls.
    pressAndRelease (splitter, { 4, 100 }, { 60, 100 });
    EXPECT_EQ (sidebar.getSidebarWidth(), 400) << "stops at the bound";
    EXPECT_EQ (layoutCalls, 2) << "and still reports each step of the drag";
    // From x 4 to -40 is 44 px, and 400 - 44 gives 356.
    pressAndRelease (splitter, { 4, 100 }, { -40, 100 });
    EXPECT_EQ (sidebar.getSidebarWidth(), 356) << "44 px to the left";

    struct Case { const char* what; juce::Point<float> press, release; bool toggles; };
    // A press on the grip toggles if it is also released at the grip's height: moving 56 px
    // sideways still does, moving 40 px down does not. 17 px above the middle is already off the
    // grip.
    const Case cases[] = {
        { "a click on the grip",                  { 4, middle },      { 4, middle },       true },
        { "a click above the grip",               { 4, middle - 17 }, { 4, middle - 17 },  false },
        { "a press on the grip released outside", { 4, middle },      { 4, middle + 40 },  false },
        { "a drag from the grip",                 { 4, middle },      { 60, middle },      true },
    };

    for (const auto& c : cases)
    {
        // Noted for each case so that the check is on the change, whatever state the case began
        // in.
        const bool before = sidebar.isCollapsed();
        const int width = sidebar.getSidebarWidth();
        pressAndRelease (splitter, c.press, c.release);
        EXPECT_EQ (sidebar.isCollapsed() != before, c.toggles) << c.what;
        EXPECT_EQ (sidebar.getSidebarWidth(), width) << c.what << ": a press on the grip never resizes";
        // Opens the sidebar again so that the next case starts from the same layout.
        if (sidebar.isCollapsed())
            pressAndRelease (splitter, { 4, middle }, { 4, middle });
    }

    pressAndRelease (splitter, { 4, middle }, { 4, middle });
    EXPECT_TRUE (sidebar.isCollapsed());
    // What remains of a collapsed sidebar is the strip of the splitter, where it can be opened
    // again.
    EXPECT_EQ (sidebar.getLayoutWidth(), 8);
    EXPECT_TRUE (splitter.collapsed) << "the arrow points right";
    // The list's type is spelled out because the four addresses have different types and share
    // just the base class.
    for (auto* part : std::initializer_list<juce::Component*> { &sidebar.getNewButton(), &sidebar.getViewport(),
                                                                &sidebar.getHeaderLink(), &sidebar.getCountsLabel() })
        EXPECT_FALSE (part->isVisible());

    sidebar.setCollapsed (false);
    EXPECT_TRUE (sidebar.getHeaderLink().isVisible());
}

//==============================================================================
// Two instances (two AppStates, two windows) on one library folder.
struct TwoInstances : ::testing::Test
{
    TwoInstances()
    {
        // Written once, before either instance loads it, so both start from the same library.
        writeSmallLibrary (library);
        first = std::make_unique<Instance>();
        second = std::make_unique<Instance>();
    }

    // Outlives both instances, as members are destroyed in reverse order.
    ScopedLibraryFolder library;
    std::unique_ptr<Instance> first, second;
};

TEST_F (TwoInstances, EachSeesTheOthersChangesOnceItsFileCheckRuns)
{
    // Open chords belong to one instance. The second one's counts below still start with 0, while
    // the saved total rises to 6 for both.
    first->state.chords = { Chord ("D", "min7"), Chord ("G", "7") };
    first->state.saveAsNew ("New idea", "Jazz");
    first->deliver();

    second->checkFile();
    EXPECT_EQ (second->rowTexts(), (juce::StringArray { "[Default 2]", "Blues in F", "Sketch", "[Jazz 3]", "Rhythm", "Autumn",
                                                        "New idea", "[Film 1]" }));
    EXPECT_EQ (second->sidebar->getCountsLabel().getText(), libraryCountsText (0, 6));

    // The same again in the other direction, this time through the second instance's own dialog.
    click (second->item (autumnId), deleteIcon);
    second->answer (1);
    first->checkFile();
    EXPECT_FALSE (first->rowTexts().contains ("Autumn"));
}

TEST_F (TwoInstances, ADeleteAnsweredAfterTheOtherReorderedTheLibraryDeletesTheEntryTheUserSaw)
{
    // Opens the question while Rhythm still stands in its old place. The dialog stays open during
    // all that follows.
    click (second->item (rhythmId), deleteIcon);
    ASSERT_NE (second->dialog(), nullptr);

    // Meanwhile the first instance moves that entry and deletes the one above it; the
    // second instance's watch reloads and its rows are rebuilt under the open dialog.
    first->state.moveSavedToFolder (rhythmId, "Film");
    first->state.deleteSaved (bluesId);
    second->checkFile();
    // Default has lost Blues in F, so its first progression is now Sketch: the positions of the
    // rows have shifted under the dialog.
    EXPECT_EQ (second->rowTexts()[1], "Sketch");

    // Confirms. The dialog has to hold on to the entry's id, since a row number taken earlier
    // would now hit another progression.
    second->answer (1);

    const auto back = library.readBack();
    EXPECT_EQ (findEntry (back.savedProgressions, rhythmId), nullptr);
    for (const auto& id : { autumnId, titlesId, sketchId })
        EXPECT_NE (findEntry (back.savedProgressions, id), nullptr) << id;
    EXPECT_EQ (second->toast->getText(), "Rhythm deleted");
}

TEST_F (TwoInstances, ACopyOfAnEntryTheOtherDeletedWritesNothingAndClaimsNothing)
{
    second->list().showDuplicateDialog (second->item (autumnId).getSeen());
    // The source of the copy goes while the dialog is open, and the check in the next line makes
    // the second instance aware of it.
    first->state.deleteSaved (autumnId);
    second->checkFile();
    // Taken after the deletion, so the comparison is with the four entries that remain.
    const auto before = library.readBack().savedProgressions.size();

    // Save. With the source gone there must be neither a copy nor a toast that reports one.
    second->dialog()->pressButton (1);
    second->deliver();

    EXPECT_EQ (library.readBack().savedProgressions.size(), before);
    EXPECT_EQ (second->toast->getText(), "");
}

TEST_F (TwoInstances, ALoadConfirmedAfterTheOtherDeletedTheEntryLeavesTheWorkAlone)
{
    // Without open chords the click would load at once and there would be no answer to delay.
    second->state.chords = { Chord ("E", "min") };
    click (second->item (sketchId), { 100, 24 });
    first->state.deleteSaved (sketchId);
    second->checkFile();

    // The user agrees to overwrite, but there is nothing to load any more, so the one open chord
    // must stay.
    second->answer (0);
    EXPECT_EQ (second->state.chords.size(), 1u);
    EXPECT_TRUE (second->state.activeId.isEmpty());
}

//==============================================================================
// Libraries that cannot be written: the toast shows the model's own text, never a success.

// Another instance of this process holding the library lock on a thread of its own.
struct LockHeldElsewhere
{
    LockHeldElsewhere()
        : holder ([this]
                  {
                      // Entered and left on the same thread. held is a plain bool: it is written
                      // before entered is set and read after entered was seen, which orders the
                      // two threads.
                      held = getLibraryLock().enter (5000);
                      entered = true;
                      while (! release)
                          std::this_thread::sleep_for (std::chrono::milliseconds (2));
                      // A lock that was not obtained must not be released.
                      if (held)
                          getLibraryLock().exit();
                  })
    {
        // The constructor returns once the attempt is over, so the test can rely on held and on
        // the lock being taken.
        while (! entered)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    ~LockHeldElsewhere()
    {
        // The flag has to be set before the join, as the thread loops until it sees it.
        release = true;
        holder.join();
    }

    std::atomic<bool> entered { false }, release { false };
    bool held = false;
    // Declared last, so the flags the thread uses have their values before it starts.
    std::thread holder;
};

TEST_F (SidebarOnLibrary, ALibraryThatIsBusyShowsTheModelsTextAndKeepsTheFile)
{
    const auto before = fileBytes();
    {
        // Shortens the wait for the lock, so that the delete gives up soon. It lasts for this
        // block.
        ScopedLibraryLockTimeOut shortWait (100);
        LockHeldElsewhere otherInstance;
        // If the lock was not held, a refused write would prove nothing.
        ASSERT_TRUE (otherInstance.held);
        click (instance->item (bluesId), deleteIcon);
        instance->answer (1);
    }

    EXPECT_EQ (instance->toast->getText(), LibraryTexts::busy());
    EXPECT_EQ (fileBytes(), before) << "nothing was written past the other instance";
    // The deletion stays in the model as a change still to be saved.
    EXPECT_TRUE (instance->state.hasUnsavedLibraryChanges());
}

TEST_F (SidebarOnLibrary, ALibraryThatCannotBeWrittenShowsTheModelsTextAndClaimsNoSuccess)
{
    // The folder that holds the file is gone and a plain file lies in its place.
    ASSERT_TRUE (library.folder.deleteRecursively());
    // create() makes an empty file under the folder's name, so no path below it can be written.
    ASSERT_TRUE (library.folder.create().wasOk());

    // A drop 10 px below the top of the Jazz row, turned into the dragged row's coordinates. It is
    // a move that would succeed on a writable library.
    pressAndRelease (instance->item (bluesId), { 100, 24 }, { 100, (float) (instance->folderRow ("Jazz")->getY() + 10
                                                                            - instance->item (bluesId).getY()) });
    instance->deliver();

    const auto text = instance->toast->getText();
    // Only the opening is fixed here. What stands in the brackets is left open and is shown if the
    // check fails.
    EXPECT_TRUE (text.startsWith ("Couldn't save the library (")) << text;
    EXPECT_FALSE (text.contains ("moved to"));
    EXPECT_TRUE (instance->state.hasUnsavedLibraryChanges());
}

TEST_F (SidebarOnLibrary, ADamagedLibraryIsKeptAsideAndTheToastSaysWhere)
{
    // The text breaks off inside an attribute, so it cannot be parsed. The instance loaded the
    // intact library earlier and still has its five entries in memory.
    library.file().replaceWithText ("<Saved><SavedProgression name=\"half");
    instance->list().showDuplicateDialog (instance->item (rhythmId).getSeen());
    instance->dialog()->pressButton (1);
    instance->deliver();

    // Part of the name varies, hence the pattern. There must be exactly one such file after one
    // save.
    const auto kept = library.folder.findChildFiles (juce::File::findFiles, false, "saved_progressions.unreadable-*");
    ASSERT_EQ (kept.size(), 1);
    // The damaged text is kept as it was, byte for byte.
    EXPECT_EQ (kept[0].loadFileAsString(), "<Saved><SavedProgression name=\"half");
    EXPECT_EQ (instance->toast->getText(), LibraryTexts::withKeptFile ("Rhythm copy saved", kept[0]));
    // The five entries from the instance's memory and the new copy, written as a readable library
    // again.
    EXPECT_EQ (library.readBack().savedProgressions.size(), 6u);
}

//==============================================================================
// Six hundred saved progressions in three folders: the sidebar holds a screenful of rows
// and a few screens more, and a change of the library costs what is in view.
struct SidebarOnALargeLibrary : ::testing::Test
{
    SidebarOnALargeLibrary()
    {
        std::vector<Folder> folders;
        std::vector<SavedProgression> entries;
        for (int i = 0; i < 600; ++i)
        {
            // The chords are the same throughout, so one row serves as a pattern. The other fields
            // are set afterwards from computed strings, to which a fixture row could only hold
            // pointers.
            auto entry = makeSaved ({ "", "", "", "C:maj7 A:min7 D:min7 G:7" });
            entry.id = fixtureId (i + 1);
            entry.name = "Progression " + juce::String (i);
            // 300 entries go to Sketches, 200 to Songs and 100 to Film. With their three folder
            // rows that makes the 603 rows the test expects.
            entry.folder = ensureFolder (folders, i < 300 ? "Sketches" : i < 500 ? "Songs" : "Film");
            entries.push_back (entry);
        }
        EXPECT_TRUE (writeLibraryFile (library.file(), entries, folders, {}).written);
        instance = std::make_unique<Instance>();
    }

    // Every row held shows what the library says of its place, summary and all.
    void expectRowsShowTheLibrary()
    {
        // The expected rows are worked out anew from the model on each call, so this can follow
        // any change.
        const auto rows = buildLibraryRows (instance->state.savedProgressions, instance->state.folders);
        auto& list = instance->list();
        ASSERT_EQ (list.getNumRows(), (int) rows.size());
        std::vector<bool> rowIsFolder;
        for (const auto& row : rows)
            rowIsFolder.push_back (row.isFolder);
        // Positions depend on the kind of each row and on the list's width, so they can be
        // computed without making a component.
        const auto layout = layoutLibraryRows (rowIsFolder, list.getWidth());

        for (int i = 0; i < list.getNumRows(); ++i)
        {
            // Rows out of view have no component and return null; their place in the list still
            // counts.
            if (auto* row = list.getRow (i))
            {
                EXPECT_EQ (row->getY(), layout.rows[(size_t) i].y) << i;
            }

            if (auto* folder = dynamic_cast<FolderItem*> (list.getRow (i)))
            {
                EXPECT_EQ (folder->getName(), rows[(size_t) i].folder) << i;
                EXPECT_EQ (folder->getCount(), rows[(size_t) i].count) << i;
                EXPECT_EQ (folder->isShownCollapsed(), rows[(size_t) i].collapsed) << i;
            }
            else if (auto* saved = dynamic_cast<SavedItem*> (list.getRow (i)))
            {
                // Besides the position, the contents are compared, which catches a row that was
                // reused but still shows another entry.
                EXPECT_EQ (saved->getSeen().savedId, rows[(size_t) i].savedId) << i;
                EXPECT_EQ (saved->getSeen().name, rows[(size_t) i].name) << i;
                EXPECT_EQ (saved->getSeen().chordSummary, rows[(size_t) i].chordSummary) << i;
            }
        }
    }

    ScopedLibraryFolder library;
    std::unique_ptr<Instance> instance;
};

TEST_F (SidebarOnALargeLibrary, AChangeOrAScrollMakesOnlyTheRowsInViewThatItChanged)
{
    auto& state = instance->state;
    auto& list = instance->list();
    ASSERT_EQ (list.getNumRows(), 603);
    // The number of rows in view at the start is the yardstick for all limits below.
    const int held = list.getRowsHeld();
    EXPECT_LT (held, 603 / 4) << "a screenful and a few more";
    // As many made as held: opening the library made no row that it then threw away.
    EXPECT_EQ (list.getRowsMade(), held);
    expectRowsShowTheLibrary();

    // Makes the third entry active and then overwrites it. Its row can stay and just needs its
    // contents renewed.
    const auto renamed = [&] { state.activeId = fixtureId (3); state.updateActiveSaved ("Third, renamed"); };
    // The list's height lies beyond the last possible position, so the viewport stops at the end.
    // The height is asked for when the case runs, after the folder above has been folded.
    const auto scrolled = [&] { instance->sidebar->getViewport().setViewPosition (0, list.getHeight()); };

    struct Case { const char* what; std::function<void()> change; int mostRowsMade, mostSummaries; };
    // The cases run in this order on one library, each on the result of the last. A deletion pulls
    // one row into view from below, hence one row and one summary. A chord edit leaves the library
    // alone and may cost nothing. Folding Sketches hides its 299 remaining entries, so 603 rows
    // become 304 and the whole view may be made anew.
    const Case cases[] = {
        { "a deletion in view",            [&] { state.deleteSaved (fixtureId (2)); },                  1, 1 },
        { "a save into the folder in view", [&] { state.saveAsNew ("New idea", "Sketches"); },           1, 1 },
        { "an entry written over in view", renamed,                                                     0, 1 },
        { "a move out of view",            [&] { state.moveSavedToFolder (fixtureId (5), "Film"); },    1, 1 },
        { "a chord edit",                  [&] { state.appendChord (Chord ("E", "7")); },               0, 0 },
        { "the folder in view folded",     [&] { state.setFolderCollapsed ("Sketches", true); },        held, held },
        { "a scroll to the end",           scrolled,                                                    held, held },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The counters run on from the start, so each case is measured by the difference.
        const int rowsBefore = list.getRowsMade(), summariesBefore = list.getSummariesMade();
        c.change();
        instance->deliver();
        EXPECT_LE (list.getRowsMade() - rowsBefore, c.mostRowsMade);
        EXPECT_LE (list.getSummariesMade() - summariesBefore, c.mostSummaries);
        // Rows that left the view have to be given up, or the number held would grow with each
        // step.
        EXPECT_LE (list.getRowsHeld(), held + 1);
        // Few rows made is worth nothing if they show old contents, so the full comparison follows
        // each change.
        expectRowsShowTheLibrary();
    }
}

} // namespace
