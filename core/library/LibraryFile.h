#pragma once

#include "core/model/ChordTree.h"
#include "core/model/LibraryRecords.h"
#include "LibraryXml.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <string>
#include <vector>

namespace ostinel
{

class AppState;

//==============================================================================
// Where the library lies.

// The machine-wide application-data folder's child "Ostinel" (on Linux
// $XDG_DATA_HOME/Ostinel, shared by every instance of the user). Creates nothing.
juce::File getSharedDataFolder();

// Process-wide; empty unless a caller (the tests) points the library elsewhere.
juce::File& getLibraryPathOverride();

// The library file's path, worked out anew on every call. May create the shared
// folder, and takes over the old per-user file when no library lies at the new path.
juce::File getLibraryFile();

// The old per-user library: the user's application-data folder, "Ostinel", "saved_progressions.xml".
juce::File getOldUserLibraryFile();

// One-time marker in the shared folder: a shared library has existed, so the old
// per-user file is never taken over again.
juce::File getLibraryTakenOverMarker();

//==============================================================================
// File form.

// A library folder name for an entry: trimmed, "Default" when empty, the stored
// spelling of a folder that matches ignoring case, else a new folder appended.
juce::String ensureFolder (std::vector<Folder>& folders, const juce::String& folderName);

juce::ValueTree buildLibraryTree (const std::vector<SavedProgression>& savedProgressions,
                                  const std::vector<Folder>& folders);

// Clears both outputs, then fills them from a "Saved" tree (a tree of another type
// leaves them empty).
void parseLibraryTree (const juce::ValueTree& tree,
                       std::vector<SavedProgression>& savedProgressions,
                       std::vector<Folder>& folders);

std::vector<SavedProgression> parseSavedProgressions (const juce::ValueTree& tree);

// The built-in library of a new user, and its text.
std::vector<SavedProgression> parseDefaultLibrary();
const char* getDefaultLibraryText() noexcept;

// The XML text of the file: what XmlElement::toString writes for buildLibraryTree's
// tree (declaration, two-space indent, "\r\n" line ends, ASCII only), as bytes and as text.
juce::MemoryBlock createLibraryBytes (const std::vector<SavedProgression>& savedProgressions,
                                     const std::vector<Folder>& folders);
// One "Chord" element of the file, written and read straight between the record and the
// XML text: the same bytes and the same chord as chordToTree and chordFromTree give.
void writeChordXml (std::string& out, const Chord& chord, ChordTreeForm form, int indentation);
Chord chordFromXmlAttributes (const LibraryXml::RawAttributes& attributes);

juce::String createLibraryText (const std::vector<SavedProgression>& savedProgressions,
                                const std::vector<Folder>& folders);

//==============================================================================
// Reading and writing.

LibraryFileStamp readLibraryFileStamp (const juce::File& file);

enum class LibraryFileState
{
    missing,      // nothing at the path, or a folder
    parsed,       // a "Saved" tree
    foreignRoot,  // well-formed XML with another root
    unreadable,   // read, but not UTF-8 or does not parse: damaged
    inaccessible  // the system refused to read it (its mode, a read error): not damaged, never replaced
};

struct LibraryReadResult
{
    LibraryFileState state = LibraryFileState::missing;
    LibraryFileStamp stamp;       // of the very bytes that were read
    int error = 0;                // the system's reason (errno) when inaccessible
    std::vector<SavedProgression> savedProgressions;
    std::vector<Folder> folders;

    bool isUsable() const noexcept { return state == LibraryFileState::parsed; }
};

LibraryReadResult readLibraryFile (const juce::File& file);

struct LibraryWriteResult
{
    bool written = false;
    juce::String error;           // why not, for the user
    juce::File keptAs;            // where an unreadable file at the path was moved to
    LibraryFileStamp stamp;       // of the new file
};

// Writes the lists to a temporary file beside target, checks every step, then
// replaces target in one rename. A file at target that is not known to be ours
// (its stamp differs from knownGood) and is not a readable library is first moved
// aside under a name that keeps it. A target the user made read-only (no write
// permission for us), or one the system will not let us read, is never replaced: the
// error says so. On failure target is left exactly as it was.
// When path is a symbolic link, target is the file it leads to (the link stays).
LibraryWriteResult writeLibraryFile (const juce::File& path,
                                     const std::vector<SavedProgression>& savedProgressions,
                                     const std::vector<Folder>& folders,
                                     const LibraryFileStamp& knownGood);

// Writes bytes to a new file at target the way the library is written: a hidden temporary
// file beside it, every byte checked (a full disk may take only part of a write), synced,
// then renamed into place. On failure nothing at target changed and error says why.
bool writeFileCompletely (const juce::File& target, const void* data, size_t size, juce::String& error);

// How many libraries writeLibraryFile has written on the calling thread: the tests see
// which thread does the writing.
int libraryFileWritesOnThisThread() noexcept;

// Removes the temporary files that saves cut short (a crash, a kill) left beside the
// library: this user's hidden regular files named as a save names them, e.g.
// ".saved_progressions_temp1f3a9c.xml", beside libraryPath and beside the file a link
// there leads to; nothing else. Call it only while holding the library lock: every save
// holds it, so no live process is writing one of them then. Returns how many went.
int removeLeftOverTemporaryFiles (const juce::File& libraryPath);

// Status texts of the library.
namespace LibraryTexts
{
    juce::String busy();
    juce::String folderNotWritable (const juce::File& folder, int systemError);
    juce::String writeFailed (const juce::String& reason);
    juce::String unreadableAtStart (const juce::File& library);
    juce::String inaccessibleAtStart (const juce::File& library, int systemError);
    // The reasons writeLibraryFile gives for a target it will not replace.
    juce::String readOnly (const juce::File& library);
    juce::String cannotRead (const juce::File& library, int systemError);
    juce::String recovered (int changeCount);
    juce::String keptFile (const juce::File& keptAs);
    juce::String withKeptFile (const juce::String& statusText, const juce::File& keptAs);
    // At quit, when the library changes could be neither written nor kept for the next start.
    juce::String notKeptAtQuit (const juce::String& reason);
}

} // namespace ostinel
