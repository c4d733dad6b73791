/*
 * Builds the library's copy inside the plug-in state as ready-made bytes, one shared block per
 * entry. update compares the library's ids with those of the last copy, takes over the blocks of
 * unchanged entries and has makeEntries build the rest. A changed library yields a new list, so a
 * list handed out earlier stays as it was while write sends it to a stream. The bytes must equal
 * what writeToStream gives for the tree from libraryCopyEntryToTree, so the two forms have to
 * change together.
 */
#include "LibraryStateCopy.h"

#include "ChordTree.h"
#include "StateIds.h"

#include <atomic>
#include <system_error>
#include <thread>
#include <unordered_set>

namespace ostinel
{
namespace
{
    std::atomic<int> entriesMade { 0 };

    // ValueTree's stream form, written straight: var's markers and sizes as juce::var writes them.
    void writeStringValue (juce::OutputStream& out, const juce::String& value)
    {
        // The extra byte is the terminating NUL, and the size written next also counts the marker:
        // "C4" gives bytes 3, size 4, then marker 5 and the three bytes.
        const auto bytes = value.getNumBytesAsUTF8() + 1;
        out.writeCompressedInt ((int) bytes + 1);
        out.writeByte (5);
        out.write (value.toRawUTF8(), bytes);
    }

    class StreamAttributeWriter final : public ChordAttributeWriter
    {
    public:
        explicit StreamAttributeWriter (juce::OutputStream& o) : out (o) {}

        void text (const juce::Identifier& name, const juce::String& value) override
        {
            out.writeString (name.toString());
            writeStringValue (out, value);
            ++count;
        }

        void integer (const juce::Identifier& name, int value) override
        {
            out.writeString (name.toString());
            // Five is the marker byte plus the four bytes of the int; number() likewise writes 9
            // for one plus eight.
            out.writeCompressedInt (5);
            out.writeByte (1);
            out.writeInt (value);
            ++count;
        }

        void number (const juce::Identifier& name, double value) override
        {
            out.writeString (name.toString());
            out.writeCompressedInt (9);
            out.writeByte (4);
            out.writeDouble (value);
            ++count;
        }

        void flag (const juce::Identifier& name, bool value) override
        {
            out.writeString (name.toString());
            // A bool has no payload: the marker itself tells true from false, so the size is 1.
            out.writeCompressedInt (1);
            out.writeByte (value ? 2 : 3);
            ++count;
        }

        void id (const juce::Identifier& name, const juce::Uuid& value) override { text (name, value.toString()); }

        // The stream form puts the number of attributes before them, so the caller needs this
        // count before it can write them out.
        int count = 0;

    private:
        juce::OutputStream& out;
    };

    // The bytes libraryCopyEntryToTree (entry).writeToStream writes.
    LibraryStateCopy::Entry makeEntryBytes (const SavedProgression& entry)
    {
        ++entriesMade;
        auto block = std::make_shared<juce::MemoryBlock>();
        {
            // The inner scope matters: the stream's destructor trims the block, which grows in
            // larger steps, to the bytes written.
            juce::MemoryOutputStream out (*block, false);
            out.writeString (StateIds::savedProgressionElement.toString());
            // Two properties follow, id and name; a third would need this number raised, or a
            // reader would take it for the child count.
            out.writeCompressedInt (2);
            out.writeString (StateIds::id.toString());
            writeStringValue (out, entry.id);
            out.writeString (StateIds::name.toString());
            writeStringValue (out, entry.name);

            // The melody counts as one more child: four chords with a melody give 5.
            out.writeCompressedInt ((int) entry.chords.size() + (entry.melody.empty() ? 0 : 1));

            juce::MemoryOutputStream attributes;
            const auto chordType = StateIds::chordElement.toString();
            for (const auto& chord : entry.chords)
            {
                attributes.reset();
                StreamAttributeWriter writer (attributes);
                writeChordAttributes (chord, ChordTreeForm::brief, writer);

                out.writeString (chordType);
                out.writeCompressedInt (writer.count);
                out.write (attributes.getData(), attributes.getDataSize());
                out.writeCompressedInt (0);
            }

            if (! entry.melody.empty())
                melodyToTree (entry.melody).writeToStream (out);
        }
        return block;
    }

    // Below this many entries the bytes are made on the calling thread.
    constexpr size_t smallestParallelCopy = 2048;

    // The entries' bytes at the given indices, into slots of the same indices; on up to
    // eight threads of this call for many, joined before it returns.
    void makeEntries (const std::vector<SavedProgression>& entries, const std::vector<size_t>& indices,
                      std::vector<LibraryStateCopy::Entry>& slots)
    {
        // Threads claim positions by raising this counter, so no two fill the same slot and no
        // lock is needed. slots must already have its full size.
        std::atomic<size_t> next { 0 };
        const auto work = [&]
        {
            for (size_t k = next++; k < indices.size(); k = next++)
                slots[indices[k]] = makeEntryBytes (entries[indices[k]]);
        };

        std::vector<std::thread> threads;
        if (indices.size() >= smallestParallelCopy)
        {
            // The calling thread works too, hence the minus one: 12 cores give 7 helpers, and an
            // unknown count, reported as 0, gives none.
            const auto count = (size_t) juce::jlimit (1, 8, (int) std::thread::hardware_concurrency()) - 1;
            try
            {
                for (size_t t = 0; t < count; ++t)
                    threads.emplace_back (work);
            }
            catch (const std::system_error&)
            {
                // Fewer threads, or none: this one makes what is left.
            }
        }

        work();
        // The helpers hold references to locals of this call, so it must not return before they
        // end.
        for (auto& thread : threads)
            thread.join();
    }
}

int libraryCopyEntriesMade() noexcept
{
    return entriesMade.load();
}

juce::ValueTree libraryCopyEntryToTree (const SavedProgression& entry)
{
    ++entriesMade;
    juce::ValueTree element (StateIds::savedProgressionElement);
    element.setProperty (StateIds::id, entry.id, nullptr);
    element.setProperty (StateIds::name, entry.name, nullptr);

    for (const auto& chord : entry.chords)
        element.appendChild (chordToTree (chord, ChordTreeForm::brief), nullptr);
    if (! entry.melody.empty())
        element.appendChild (melodyToTree (entry.melody), nullptr);

    return element;
}

// A difference in tempo or folder does not count, as the copy stores neither. A field added to the
// copy has to be compared here too.
bool sameInLibraryStateCopy (const SavedProgression& a, const SavedProgression& b)
{
    if (a.id != b.id || a.name != b.name || a.melody != b.melody || a.chords.size() != b.chords.size())
        return false;

    for (size_t i = 0; i < a.chords.size(); ++i)
    {
        const auto& x = a.chords[i];
        const auto& y = b.chords[i];
        if (x.root != y.root || x.quality != y.quality || x.extensions != y.extensions || x.display != y.display
            || x.type != y.type || x.numeral != y.numeral || x.octave != y.octave || x.bass != y.bass
            || x.upperRoot != y.upperRoot || x.upperQuality != y.upperQuality || x.melodyNote != y.melodyNote
            || x.duration != y.duration)
            return false;
    }
    return true;
}

std::shared_ptr<const LibraryStateCopy::Entries> LibraryStateCopy::update (const std::vector<SavedProgression>& entries,
                                                                            juce::uint64 libraryRevision,
                                                                            const std::optional<juce::StringArray>& changedIds)
{
    if (revision != 0 && revision == libraryRevision)
        return current;

    // Revision 0 means there is no earlier copy to build on. When this is true changedIds may be
    // absent, so the tests below check it before calling isChanged.
    const bool everything = revision == 0 || ! changedIds.has_value();
    const auto& before = *current;
    auto next = std::make_shared<Entries> (entries.size());
    std::vector<juce::String> nextIds;
    nextIds.reserve (entries.size());
    std::vector<size_t> toMake;

    // The changed ids are few: compared one by one (each compare of two ids is mostly one
    // pointer or one letter); a set for a long list.
    std::unordered_set<juce::String> manyChanged;
    if (! everything && changedIds->size() > 32)
        manyChanged.insert (changedIds->begin(), changedIds->end());
    const auto isChanged = [&] (const juce::String& id)
    {
        return manyChanged.empty() ? changedIds->contains (id) : manyChanged.count (id) > 0;
    };

    // Unchanged entries keep their order: the walk takes each one's bytes from where the
    // last copy had them, passing over the entries that went or changed. An entry found
    // elsewhere (a file reordered by hand) is made again.
    size_t from = 0;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& id = entries[i].id;
        if (! everything && ! isChanged (id))
        {
            // With A, B, C last time and B removed, C starts at B, passes it because B is among
            // the changed ids, and takes block 2. An unchanged id in the way stops the walk, and
            // from stays put for the next entry.
            auto k = from;
            while (k < ids.size() && ids[k] != id && isChanged (ids[k]))
                ++k;

            if (k < ids.size() && ids[k] == id)
            {
                (*next)[i] = before[k];
                nextIds.push_back (std::move (ids[k]));
                from = k + 1;
                continue;
            }
        }

        nextIds.push_back (id);
        toMake.push_back (i);
    }

    // The slots in toMake are still null here; write dereferences them, so they must be filled
    // before the list becomes current.
    makeEntries (entries, toMake, *next);

    ids = std::move (nextIds);
    current = std::move (next);
    revision = libraryRevision;
    return current;
}

void LibraryStateCopy::prepare (const std::vector<SavedProgression>& entries)
{
    // Zero makes update treat everything as new. The 1 passed to it is taken back at the end,
    // which leaves the copy without a revision until markCurrentAt.
    revision = 0;
    ids.clear();
    current = std::make_shared<Entries>();
    update (entries, 1, std::nullopt);
    revision = 0;
}

void LibraryStateCopy::write (juce::OutputStream& out, const Entries& entries)
{
    out.writeString (StateIds::savedElement.toString());
    out.writeCompressedInt (0);
    out.writeCompressedInt ((int) entries.size());
    for (const auto& entry : entries)
        out.write (entry->getData(), entry->getSize());
}

} // namespace ostinel
