#pragma once

#include "LibraryRecords.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <optional>
#include <vector>

namespace ostinel
{

// The plug-in state's write-only copy of the library: a "Saved" tree holding, per entry,
// its id, its name, its chords in brief and its melody.

// One entry's element of the copy.
juce::ValueTree libraryCopyEntryToTree (const SavedProgression& entry);

// How many entries of the copy this process has made, as trees or as bytes: the tests see
// what a change of the library costs.
int libraryCopyEntriesMade() noexcept;

// Whether two entries read the same in the copy.
bool sameInLibraryStateCopy (const SavedProgression& a, const SavedProgression& b);

// The copy kept entry by entry, each entry as the bytes ValueTree::writeToStream writes
// for its element: a change of the library makes again only the entries it changed, and
// the whole copy, handed out as a list that is never changed once made, can be written on
// any thread. Message thread (its owner's).
class LibraryStateCopy
{
public:
    using Entry = std::shared_ptr<const juce::MemoryBlock>;
    using Entries = std::vector<Entry>;

    // Brings the copy up to the entries of the library at libraryRevision. changedIds: the
    // entries changed since the revision of the last update; absent when anything may have.
    std::shared_ptr<const Entries> update (const std::vector<SavedProgression>& entries, juce::uint64 libraryRevision,
                                           const std::optional<juce::StringArray>& changedIds);

    // The entries as last brought up to date.
    std::shared_ptr<const Entries> getEntries() const noexcept { return current; }

    // The library revision the copy was last brought up to (0: never).
    juce::uint64 getRevision() const noexcept { return revision; }

    // Makes the copy of these entries, on any thread (the read at start, before the lists
    // are handed over); markCurrentAt then tells the library revision it is the copy of.
    void prepare (const std::vector<SavedProgression>& entries);
    void markCurrentAt (juce::uint64 libraryRevision) noexcept { revision = libraryRevision; }

    // The copy's "Saved" element written as ValueTree::writeToStream writes the tree.
    static void write (juce::OutputStream& out, const Entries& entries);

private:
    std::shared_ptr<const Entries> current = std::make_shared<Entries>();
    std::vector<juce::String> ids;   // of current's entries, in order
    juce::uint64 revision = 0;
};

} // namespace ostinel
