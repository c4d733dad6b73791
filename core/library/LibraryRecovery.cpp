/*
 * Turns the difference between two states of the library into a record that can outlive the
 * process and be merged into another state later. findLibraryChanges compares two states by id and
 * folder name, writeLibraryRecoveryFile stores the result as XML through toTree, and
 * readLibraryRecoveryFiles brings it back through fromTree for applyLibraryChanges to merge into a
 * caller's lists. The functions share no mutable state. Files are returned oldest first, so
 * applying them in that order lets the newest edit of an id win. The code here never deletes a
 * recovery file after reading it.
 */
#include "LibraryRecovery.h"

#include "core/model/ChordTree.h"
#include "LibraryFile.h"
#include "core/model/StateIds.h"

#include "platform/PlatformPaths.h"

#include <algorithm>

namespace ostinel
{
namespace
{
    // The recovery file: the changed entries in the library's own tree form ("Saved"), the
    // folders as "Folders" and the deleted entries as "Deleted" with one id each.
    const juce::Identifier recoveryRoot ("UnsavedLibraryChanges");
    const juce::Identifier deletedElement ("Deleted");
    // Both the file name made on writing and the wildcard used for finding start with this, so
    // files written under another prefix would no longer be found.
    const char* const recoveryPrefix = "unsaved-library-changes-";

    // Compares the trees the two entries would be saved as, so a difference counts only if
    // buildLibraryTree writes it out.
    bool sameEntry (const SavedProgression& a, const SavedProgression& b)
    {
        return buildLibraryTree ({ a }, {}).isEquivalentTo (buildLibraryTree ({ b }, {}));
    }

    // The pointer leads into the vector and is valid only until that vector grows or shrinks; null
    // means no record has the id.
    template <typename Record>
    const Record* findById (const std::vector<Record>& records, const juce::String& id)
    {
        const auto found = std::find_if (records.begin(), records.end(), [&] (const Record& r) { return r.id == id; });
        return found != records.end() ? &*found : nullptr;
    }

    // Folder names match without regard to case, so "Jazz" finds "jazz". A const list gives a
    // const pointer, a mutable one a pointer applyLibraryChanges can write through.
    template <typename Folders>
    auto* findFolder (Folders& folders, const juce::String& name)
    {
        const auto found = std::find_if (folders.begin(), folders.end(),
                                         [&] (const Folder& f) { return f.name.compareIgnoreCase (name) == 0; });
        return found != folders.end() ? &*found : nullptr;
    }

    juce::ValueTree toTree (const LibraryChanges& changes)
    {
        juce::ValueTree root (recoveryRoot);
        root.appendChild (buildLibraryTree (changes.entries, {}), nullptr);

        juce::ValueTree folders (StateIds::foldersElement);
        for (const auto& folder : changes.folders)
        {
            juce::ValueTree element (StateIds::folderElement);
            element.setProperty (StateIds::name, folder.name, nullptr);
            element.setProperty (StateIds::color, folder.color, nullptr);
            element.setProperty (StateIds::collapsed, folder.collapsed, nullptr);
            folders.appendChild (element, nullptr);
        }
        root.appendChild (folders, nullptr);

        juce::ValueTree deleted (deletedElement);
        for (const auto& id : changes.deletedIds)
        {
            juce::ValueTree element (StateIds::savedProgressionElement);
            element.setProperty (StateIds::id, id, nullptr);
            deleted.appendChild (element, nullptr);
        }
        root.appendChild (deleted, nullptr);
        return root;
    }

    // Reverses toTree. A missing section is an invalid tree with no children, so it simply adds
    // nothing.
    LibraryChanges fromTree (const juce::ValueTree& root)
    {
        LibraryChanges changes;
        changes.entries = parseSavedProgressions (root.getChildWithName (StateIds::savedElement));

        for (const auto& element : root.getChildWithName (StateIds::foldersElement))
        {
            // Trimmed before the test, so a name made only of spaces is dropped like an empty one.
            const auto name = readText (element, StateIds::name).trim();
            if (element.hasType (StateIds::folderElement) && name.isNotEmpty())
                changes.folders.push_back ({ name, readInt (element, StateIds::color, 0), readFlag (element, StateIds::collapsed) });
        }

        for (const auto& element : root.getChildWithName (deletedElement))
            if (const auto id = readText (element, StateIds::id); id.isNotEmpty())
                changes.deletedIds.add (id);

        return changes;
    }
}

// Going from entries A, B to a changed A and a new C gives A and C as entries and B as a deleted
// id. Order is not compared, so moving an entry within the list records nothing.
LibraryChanges findLibraryChanges (const std::vector<SavedProgression>& fromEntries, const std::vector<Folder>& fromFolders,
                                   const std::vector<SavedProgression>& toEntries, const std::vector<Folder>& toFolders)
{
    LibraryChanges changes;

    for (const auto& entry : toEntries)
        if (const auto* before = findById (fromEntries, entry.id); before == nullptr || ! sameEntry (*before, entry))
            changes.entries.push_back (entry);

    for (const auto& entry : fromEntries)
        if (findById (toEntries, entry.id) == nullptr)
            changes.deletedIds.addIfNotAlreadyThere (entry.id);

    // A new folder that is not folded comes back with its entries (ensureFolder).
    for (const auto& folder : toFolders)
    {
        const auto* before = findFolder (fromFolders, folder.name);
        // A folder known before is recorded only when its collapsed flag differs; a new one only
        // when it is collapsed.
        if (before != nullptr ? before->collapsed != folder.collapsed : folder.collapsed)
            changes.folders.push_back (folder);
    }

    return changes;
}

bool applyLibraryChanges (const LibraryChanges& changes, std::vector<SavedProgression>& entries, std::vector<Folder>& folders)
{
    // ensureFolder can lengthen the list without setting the changed flag, so the size is compared
    // at the end.
    const auto foldersBefore = folders.size();
    bool changed = false;

    for (const auto& folder : changes.folders)
    {
        // ensureFolder runs before the search, so the pointer is taken after any growth of the
        // vector.
        auto* existing = findFolder (folders, ensureFolder (folders, folder.name));
        if (existing != nullptr && existing->collapsed != folder.collapsed)
        {
            existing->collapsed = folder.collapsed;
            changed = true;
        }
    }

    // Copied because its folder is rewritten and it is then moved into the list, while the
    // caller's changes stay intact.
    for (auto entry : changes.entries)
    {
        entry.folder = ensureFolder (folders, entry.folder);
        const auto found = std::find_if (entries.begin(), entries.end(), [&] (const SavedProgression& e) { return e.id == entry.id; });

        if (found == entries.end())
        {
            entries.push_back (std::move (entry));
            changed = true;
        }
        else if (! sameEntry (*found, entry))
        {
            *found = std::move (entry);
            changed = true;
        }
    }

    // Deletions come last, so an id that is both changed and deleted ends up removed. An id not in
    // the list is skipped.
    for (const auto& id : changes.deletedIds)
    {
        const auto found = std::find_if (entries.begin(), entries.end(), [&] (const SavedProgression& e) { return e.id == id; });
        if (found != entries.end())
        {
            entries.erase (found);
            changed = true;
        }
    }

    return changed || folders.size() != foldersBefore;
}

juce::File getLibraryRecoveryFolder()
{
    const auto userFolder = platform::getUserAppDataFolder();
    return userFolder == juce::File() ? juce::File() : userFolder.getChildFile ("Ostinel");
}

juce::File writeLibraryRecoveryFile (const LibraryChanges& changes)
{
    const auto folder = getLibraryRecoveryFolder();
    if (folder == juce::File() || ! platform::makeFolder (folder))
        return {};

    // Named by time first, so that the files sort oldest first.
    const auto name = recoveryPrefix + juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S") + "-" + juce::Uuid().toString();
    const auto file = folder.getNonexistentChildFile (name, ".xml", false);

    // XmlElement::writeTo takes a write the disk cut short for a whole one.
    const auto xml = toTree (changes).createXml();
    if (xml == nullptr)
        return {};

    // The text needs a name of its own because toRawUTF8 points into it during the write. The
    // length is in bytes, not characters: "é" counts as 2.
    const auto text = xml->toString();
    juce::String error;
    if (! writeFileCompletely (file, text.toRawUTF8(), text.getNumBytesAsUTF8(), error))
        return {};

    return file;
}

juce::Array<juce::File> findLibraryRecoveryFiles()
{
    const auto folder = getLibraryRecoveryFolder();
    if (folder == juce::File() || ! folder.isDirectory())
        return {};

    auto files = folder.findChildFiles (juce::File::findFiles, false, juce::String (recoveryPrefix) + "*.xml");
    files.removeIf ([] (const juce::File& file) { return file.getFileName().contains ("_temp"); }); // XmlElement::writeTo's
    // All paths share one folder, so the order is that of the names: by time, then by the random
    // id within one second.
    files.sort();
    return files;
}

std::vector<RecoveredLibraryChanges> readLibraryRecoveryFiles()
{
    std::vector<RecoveredLibraryChanges> recovered;

    for (const auto& file : findLibraryRecoveryFiles())
    {
        const auto xml = juce::XmlDocument::parse (file);
        // A file that does not parse or has another root is passed over, and the ones after it are
        // still read.
        if (xml == nullptr || ! xml->hasTagName (recoveryRoot.toString()))
            continue;

        // The file travels with its changes, so the caller can tell which file each set came from.
        recovered.push_back ({ file, fromTree (juce::ValueTree::fromXml (*xml)) });
    }

    return recovered;
}

} // namespace ostinel
