/*
 * Turns short tables of text into a library file on disk, and mouse positions into the event calls
 * a component would receive. Fixture rows become SavedProgression values through makeSaved, are
 * stored with writeLibraryFile and can be read anew with readBack, so a test checks what reached
 * the file and not what the model remembers. Gesture calls a component's mouse handlers directly,
 * without hit testing, so positions are in that component's own coordinates. What a press opens is
 * then found by walking the children of the window or parent from the front.
 */
#pragma once

// Fixture libraries for the sidebar and save dialog tests: a library folder of the test's
// own, written before the AppStates that read it are made, and helpers that drive rows and
// dialogs the way a user does.

#include "UiTestSupport.h"
#include "model/AppStateTestSupport.h"

#include "core/model/AppState.h"
#include "core/library/LibraryFile.h"
#include "ui/look/OstinelDialogOverlay.h"

#include <initializer_list>
#include <vector>

namespace ostinel::testing
{

// One progression of a fixture: its chords as "root:quality" words ("D:min7 G:7 C:maj7").
struct FixtureProgression
{
    // The four texts are borrowed pointers: they have to stay valid until makeSaved has copied
    // them.
    const char* id;
    const char* name;
    const char* folder;
    // An empty text means a progression without chords.
    const char* chords;
};

struct FixtureFolder
{
    // Filled by position in the tests' tables: name, colour, then whether the folder is collapsed.
    const char* name;
    int colour;
    bool collapsed;
};

// Builds the entry a row describes. The name alone is read as UTF-8 and may hold other than ASCII
// characters; the remaining texts go through juce::String's plain constructor, which expects
// ASCII.
inline SavedProgression makeSaved (const FixtureProgression& row)
{
    SavedProgression entry;
    entry.id = row.id;
    entry.name = juce::String::fromUTF8 (row.name);
    entry.folder = row.folder;

    // "Bb:6 G:min7" gives root "Bb" with quality "6", then "G" with "min7". An empty text has no
    // tokens and so no chords. Use single spaces, as two in a row would make an empty word and
    // with it a chord without a root.
    for (const auto& word : juce::StringArray::fromTokens (row.chords, " ", {}))
        entry.chords.push_back (Chord (word.upToFirstOccurrenceOf (":", false, false),
                                       word.fromFirstOccurrenceOf (":", false, false)));
    return entry;
}

// Points the library at a folder of its own for its lifetime, and fills it.
struct ScopedLibraryFolder : testsupport::ScopedLibraryFile
{
    // Writes the given rows as the complete library, with folders and progressions in the order
    // listed. It is const because it changes the file and not this object.
    void write (std::initializer_list<FixtureFolder> folderRows, std::initializer_list<FixtureProgression> progressionRows) const
    {
        std::vector<Folder> folders;
        for (const auto& row : folderRows)
            folders.push_back ({ row.name, row.colour, row.collapsed });

        std::vector<SavedProgression> entries;
        for (const auto& row : progressionRows)
            entries.push_back (makeSaved (row));

        // A failed write is reported here, where its cause is, and not as a puzzling row count
        // later in the test.
        EXPECT_TRUE (writeLibraryFile (file(), entries, folders, {}).written);
    }

    // The library as another instance would read it now.
    LibraryReadResult readBack() const { return readLibraryFile (file()); }
};

// The result points into the given vector, so with a temporary such as readBack() it may be used
// within the same expression only. Null means that no entry has the id; with duplicates the first
// one is found.
inline const SavedProgression* findEntry (const std::vector<SavedProgression>& entries, const juce::String& id)
{
    for (const auto& entry : entries)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

// Compares the name exactly, case included, and has the same limit on the pointer's life as
// findEntry.
inline const Folder* findFolder (const std::vector<Folder>& folders, const juce::String& name)
{
    for (const auto& folder : folders)
        if (folder.name == name)
            return &folder;
    return nullptr;
}

// The open dialog over the window that holds component (the newest one), or null.
inline OstinelDialogOverlay* openDialog (juce::Component& anyInWindow)
{
    auto* top = anyInWindow.getTopLevelComponent();
    // Children are stored from back to front, so counting down meets the newest overlay first. One
    // that is finished may still be a child of the window, and is passed over so that an answered
    // dialog does not count as open.
    for (int i = top->getNumChildComponents(); --i >= 0;)
        if (auto* overlay = dynamic_cast<OstinelDialogOverlay*> (top->getChildComponent (i)))
            if (! overlay->isFinished())
                return overlay;
    return nullptr;
}

// JUCE's popup menu window opened inside parent (a menu shown with a parent component).
inline juce::Component* openMenuWindow (juce::Component& parent)
{
    // "menu" is the name JUCE gives its menu window. The test for visibility leaves out a menu
    // that is already on its way out.
    for (int i = parent.getNumChildComponents(); --i >= 0;)
        if (auto* child = parent.getChildComponent (i); child->getName() == "menu" && child->isVisible())
            return child;
    return nullptr;
}

// One press of the left button on a component, moved and released as a user would.
struct Gesture
{
    // Making a Gesture is the press: mouseDown is sent from the constructor, after all members
    // have their values. The target must outlive the object, as only a reference is kept.
    Gesture (juce::Component& target, juce::Point<float> at, bool rightButton = false)
        : component (target), from (at),
          buttons (rightButton ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier)
    {
        component.mouseDown (event (at, false, buttons));
    }

    // After the first drag step the release is marked as moved too, however short the way was, so
    // a component has to measure the distance itself.
    void dragTo (juce::Point<float> to) { component.mouseDrag (event (to, true, buttons)); moved = true; }
    // The release event carries no button flags.
    void releaseAt (juce::Point<float> to) { component.mouseUp (event (to, moved, {})); }

    juce::MouseEvent event (juce::Point<float> at, bool dragged, juce::ModifierKeys mods) const
    {
        const auto now = juce::Time::getCurrentTime();
        // The press position stays fixed at from, so distances count from where the button went
        // down. Event time and press time are the same, so a gesture has no duration.
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &component, &component, now, from, now, 1, dragged);
    }

    juce::Component& component;
    juce::Point<float> from;
    juce::ModifierKeys buttons;
    bool moved = false;
};

// Press at from, drag half-way and on to to (when it differs), release there.
inline void pressAndRelease (juce::Component& component, juce::Point<float> from, juce::Point<float> to)
{
    Gesture gesture (component, from);
    // Equal points send no drag event at all, which makes a pure click. Otherwise two steps are
    // sent: from x 100 to 104 the component sees 102, then 104.
    if (to != from)
    {
        gesture.dragTo ((from + to) / 2.0f);
        gesture.dragTo (to);
    }
    gesture.releaseAt (to);
}

// The labels of a dialog's buttons, in order.
inline juce::StringArray buttonLabels (const OstinelDialogOverlay& overlay)
{
    juce::StringArray labels;
    // A button of another type is left out, which would shift the labels against the button
    // indices that finish and pressButton take.
    for (int i = 0; i < overlay.getNumButtons(); ++i)
        if (auto* button = dynamic_cast<OstinelDialogOverlay::DialogButton*> (overlay.getButton (i)))
            labels.add (button->label);
    return labels;
}

inline void click (juce::Component& component, juce::Point<float> at)
{
    pressAndRelease (component, at, at);
}

// The id of fixture entry n: 32 lowercase hexadecimal digits.
inline juce::String fixtureId (int n)
{
    // The number is written in hexadecimal, so 1 ends in "1", 10 in "a" and 600 in "258", with
    // zeros in front up to 32 digits.
    return juce::String::toHexString (n).paddedLeft ('0', 32);
}

// A library as a musician's would look after a while: three folders, 40 progressions,
// some long names and long chord lists, one progression without chords.
inline void writeFortyProgressionLibrary (const ScopedLibraryFolder& library, bool foldersCollapsed)
{
    // No id column, because ids are numbered in the loop below.
    struct Row { const char* name; const char* folder; const char* chords; };
    static const Row rows[] = {
        { "ii-V-I in C",                      "Default",        "D:min7 G:7 C:maj7" },
        { "Pop four",                         "Default",        "C:maj G:maj A:min F:maj" },
        { "Minor plagal",                     "Default",        "F:maj F:min C:maj" },
        { "Andalusian cadence",               "Default",        "A:min G:maj F:maj E:maj" },
        { "Sketch",                           "Default",        "" },
        { "Doo-wop",                          "Default",        "C:maj A:min F:maj G:maj" },
        { "Lydian float",                     "Default",        "C:maj D:maj C:maj D:maj" },
        { "Backdoor",                         "Default",        "F:min7 Bb:7 C:maj7" },
        { "Rhythm changes A section, first eight bars", "Jazz standards", "Bb:6 G:min7 C:min7 F:7 Bb:6 G:min7 C:min7 F:7" },
        { "Autumn turnaround",                "Jazz standards", "C:min7 F:7 Bb:maj7 Eb:maj7 A:m7b5 D:7 G:min7" },
        { "Bird blues",                       "Jazz standards", "F:maj7 E:m7b5 A:7 D:min7 G:7 C:min7 F:7" },
        { "Coltrane cycle",                   "Jazz standards", "B:maj7 D:7 G:maj7 Bb:7 Eb:maj7 F#:7" },
        { "Minor ii-V",                       "Jazz standards", "D:m7b5 G:7 C:min7" },
        { "Tritone sub",                      "Jazz standards", "D:min7 Db:7 C:maj7" },
        { "Blue bossa",                       "Jazz standards", "C:min7 F:min7 D:m7b5 G:7" },
        { "So what voicing",                  "Jazz standards", "D:min7 Eb:min7 D:min7" },
        { "Giant steps bridge",               "Jazz standards", "G:maj7 Bb:7 Eb:maj7 A:min7 D:7" },
        { "Lady bird",                        "Jazz standards", "C:maj7 F:min7 Bb:7 C:maj7 Bb:min7 Eb:7" },
        { "Stella opening",                   "Jazz standards", "E:m7b5 A:7 C:min7 F:7" },
        { "Take the A",                       "Jazz standards", "C:maj7 D:7 D:min7 G:7" },
        { "Night and day",                    "Jazz standards", "Ab:maj7 G:7 C:maj7" },
        { "Solar",                            "Jazz standards", "C:min7 G:min7 C:7 F:maj7" },
        { "All the things",                   "Jazz standards", "F:min7 Bb:min7 Eb:7 Ab:maj7 Db:maj7" },
        { "Misty bars 1-4",                   "Jazz standards", "Eb:maj7 Bb:min7 Eb:7 Ab:maj7" },
        { "Opening titles",                   "Film cues",      "D:min Bb:maj F:maj C:maj" },
        { "Chase",                            "Film cues",      "E:min C:maj E:min D:maj" },
        { "Heroic lift",                      "Film cues",      "C:maj Ab:maj Bb:maj C:maj" },
        { "Suspense pedal",                   "Film cues",      "A:min F:maj A:min E:maj" },
        { "Chromatic mediant",                "Film cues",      "C:maj E:maj C:maj Ab:maj" },
        { "Sunrise",                          "Film cues",      "D:maj A:maj B:min G:maj" },
        { "End credits",                      "Film cues",      "F:maj C:maj D:min Bb:maj" },
        { "Dread",                            "Film cues",      "C:min Db:maj C:min" },
        { "Wonder",                           "Film cues",      "Eb:maj F:maj G:min Bb:maj" },
        { "Memory",                           "Film cues",      "A:min7 D:7 G:maj7 C:maj7" },
        { "Sad strings",                      "Film cues",      "G:min Eb:maj Bb:maj F:maj" },
        { "Triumph",                          "Film cues",      "C:maj G:maj F:maj C:maj" },
        { "Night drive",                      "Film cues",      "F:min Db:maj Ab:maj Eb:maj" },
        { "Space",                            "Film cues",      "C:maj Bb:maj F:maj" },
        { "Lullaby",                          "Film cues",      "F:maj Bb:maj C:maj F:maj" },
        { "Finale",                           "Film cues",      "D:maj G:maj A:maj D:maj" },
    };
    // Keeps the count in the function's name true when a row is added or removed.
    static_assert (std::size (rows) == 40);

    // The names must match the folder column of the rows letter for letter, since a progression
    // refers to its folder by name.
    std::vector<Folder> folders { { "Default", 0, foldersCollapsed },
                                  { "Jazz standards", 1, foldersCollapsed },
                                  { "Film cues", 2, foldersCollapsed } };
    std::vector<SavedProgression> entries;
    int n = 0;
    for (const auto& row : rows)
    {
        // The string needs a name of its own: the row handed to makeSaved holds just a pointer
        // into it. Counting starts at 1, so the first row gets fixtureId (1).
        const juce::String id = fixtureId (++n);
        entries.push_back (makeSaved ({ id.toRawUTF8(), row.name, row.folder, row.chords }));
    }

    EXPECT_TRUE (writeLibraryFile (library.file(), entries, folders, {}).written);
}

} // namespace ostinel::testing
