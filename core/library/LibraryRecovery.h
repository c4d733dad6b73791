#pragma once

#include "core/model/LibraryRecords.h"

#include <juce_core/juce_core.h>

#include <vector>

// Library changes that an instance could not write before it went (the library's folder
// read-only, the disk full, the lock held by another instance): they are kept in a
// recovery file in the per-user folder, which the next start merges into the library.
namespace ostinel
{

// What a set of edits did to a library, in a form that can be applied to another one.
struct LibraryChanges
{
    std::vector<SavedProgression> entries; // new or changed, whole; in list order
    juce::StringArray deletedIds;
    std::vector<Folder> folders;           // folders folded otherwise (or new and folded)

    bool isEmpty() const noexcept { return entries.empty() && deletedIds.isEmpty() && folders.empty(); }
    int count() const noexcept { return (int) entries.size() + deletedIds.size() + (int) folders.size(); }
};

// The difference from one library to another.
LibraryChanges findLibraryChanges (const std::vector<SavedProgression>& fromEntries, const std::vector<Folder>& fromFolders,
                                   const std::vector<SavedProgression>& toEntries, const std::vector<Folder>& toFolders);

// Puts every changed entry in (replacing the one with its id, its folder placed with
// ensureFolder), removes the deleted ones and folds the folders as recorded. Returns
// whether the lists changed.
bool applyLibraryChanges (const LibraryChanges& changes, std::vector<SavedProgression>& entries, std::vector<Folder>& folders);

// The per-user folder that holds recovery files ($XDG_CONFIG_HOME/Ostinel); empty when
// the system has no such folder.
juce::File getLibraryRecoveryFolder();

// Writes changes to a new recovery file (temporary file, then renamed into place, so a
// crash never leaves half a file under the name). Returns the file, or an empty File
// when it could not be written.
juce::File writeLibraryRecoveryFile (const LibraryChanges& changes);

struct RecoveredLibraryChanges
{
    juce::File file;
    LibraryChanges changes;
};

// The recovery files there are, oldest first (not the temporary files of one being written).
juce::Array<juce::File> findLibraryRecoveryFiles();

// Every recovery file that reads, oldest first. A file that does not read is left alone.
std::vector<RecoveredLibraryChanges> readLibraryRecoveryFiles();

} // namespace ostinel
