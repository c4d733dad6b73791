#include "LibraryFile.h"

#include "core/model/ChordTree.h"
#include "LibraryXml.h"
#include "core/model/Patterns.h"
#include "core/model/StateIds.h"

#include "platform/PlatformPaths.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <string_view>
#include <system_error>
#include <thread>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ostinel
{
namespace
{
    const char* const libraryFileName = "saved_progressions.xml";

    juce::String errnoText (int error)
    {
        return juce::String::fromUTF8 (std::strerror (error));
    }

    LibraryFileStamp stampFromStat (const struct stat& info)
    {
        LibraryFileStamp stamp;
        stamp.modifiedMs = (juce::int64) info.st_mtim.tv_sec * 1000 + (juce::int64) info.st_mtim.tv_nsec / 1000000;
        stamp.size = S_ISREG (info.st_mode) ? (juce::int64) info.st_size : -1;
        stamp.inode = (juce::uint64) info.st_ino;
        stamp.changedNs = (juce::int64) info.st_ctim.tv_sec * 1000000000 + (juce::int64) info.st_ctim.tv_nsec;
        return stamp;
    }

    // Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no NUL
    // (which would cut the text short and could make a damaged file look whole).
    bool isStrictUtf8 (const juce::uint8* data, size_t size)
    {
        size_t i = 0;
        while (i < size)
        {
            const auto lead = data[i];

            if (lead == 0)
                return false;

            if (lead < 0x80)
            {
                ++i;

                // Runs of ASCII without NUL, eight bytes at a time.
                while (i + 8 <= size)
                {
                    juce::uint64 word;
                    std::memcpy (&word, data + i, sizeof (word));
                    constexpr juce::uint64 ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
                    if (((word | ((word - ones) & ~word)) & highs) != 0)
                        break; // a byte above 0x7f or a NUL: look at it byte by byte
                    i += 8;
                }
                continue;
            }

            int extra = 0;
            juce::uint32 codePoint = 0, minimum = 0;

            if      ((lead & 0xe0) == 0xc0) { extra = 1; codePoint = lead & 0x1fu; minimum = 0x80; }
            else if ((lead & 0xf0) == 0xe0) { extra = 2; codePoint = lead & 0x0fu; minimum = 0x800; }
            else if ((lead & 0xf8) == 0xf0) { extra = 3; codePoint = lead & 0x07u; minimum = 0x10000; }
            else return false;

            if (i + (size_t) extra >= size)
                return false;

            for (int k = 1; k <= extra; ++k)
            {
                const auto next = data[i + (size_t) k];
                if ((next & 0xc0) != 0x80)
                    return false;
                codePoint = (codePoint << 6) | (next & 0x3fu);
            }

            if (codePoint < minimum || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
                return false;

            i += (size_t) extra + 1;
        }

        return true;
    }

    bool hasInstructionInsideElements (const char* text, size_t size)
    {
        const std::string_view content (text, size);
        for (size_t i = content.find ('<'); i != std::string_view::npos; i = content.find ('<', i + 1))
        {
            if (i + 1 < size && content[i + 1] != '?' && content[i + 1] != '!')
                return content.find ("<?", i) != std::string_view::npos;
        }
        return false;
    }

    // XmlDocument takes any closing tag, even one that the end of the text cuts short or that
    // names another element, as the end of the open element, so a file cut inside
    // "</SavedProgression>" would read as a whole library without the entries after the cut.
    // Every element must be closed by its own name before the text ends.
    bool hasEveryElementClosed (const char* text, size_t size)
    {
        const std::string_view content (text, size);
        std::vector<std::string_view> openNames;
        size_t i = 0;

        const auto nameAt = [&] (size_t from)
        {
            size_t end = from;
            while (end < size && content[end] != '>' && content[end] != '/' && content[end] != ' '
                   && content[end] != '\t' && content[end] != '\r' && content[end] != '\n')
                ++end;
            return content.substr (from, end - from);
        };

        const auto skipPast = [&] (std::string_view end, size_t from)
        {
            const auto at = content.find (end, from);
            return at == std::string_view::npos ? at : at + end.size();
        };

        while ((i = content.find ('<', i)) != std::string_view::npos)
        {
            const auto rest = content.substr (i);

            if (rest.substr (0, 4) == "<!--")
                i = skipPast ("-->", i + 4);
            else if (rest.substr (0, 9) == "<![CDATA[")
                i = skipPast ("]]>", i + 9);
            else if (rest.substr (0, 2) == "<?")
                i = skipPast ("?>", i + 2);
            else if (rest.substr (0, 2) == "<!")
            {
                // A document type, perhaps with an internal subset in brackets.
                int depth = 0;
                size_t j = i + 2;
                for (; j < size; ++j)
                {
                    if (content[j] == '[') ++depth;
                    else if (content[j] == ']') --depth;
                    else if (content[j] == '>' && depth <= 0) break;
                }
                i = j < size ? j + 1 : std::string_view::npos;
            }
            else if (rest.substr (0, 2) == "</")
            {
                const auto close = content.find ('>', i + 2);
                if (close == std::string_view::npos || openNames.empty() || openNames.back() != nameAt (i + 2))
                    return false;

                openNames.pop_back();
                if (openNames.empty())
                    return true; // the root is closed; what follows it is not ours to judge
                i = close + 1;
            }
            else
            {
                // The rest of the start tag; a quoted value may hold '>'.
                char quote = 0;
                size_t j = i + 1;
                for (; j < size; ++j)
                {
                    const char c = content[j];
                    if (quote != 0) { if (c == quote) quote = 0; }
                    else if (c == '"' || c == '\'') quote = c;
                    else if (c == '>') break;
                }

                if (j >= size)
                    return false;

                if (content[j - 1] != '/')
                    openNames.push_back (nameAt (i + 1));
                else if (openNames.empty())
                    return true; // an empty root

                i = j + 1;
            }

            if (i == std::string_view::npos)
                return false;
        }

        return false; // no root, or one left open
    }

    // chordsReadAlready: the entry's "Chord" children when the reader took them straight
    // from the text; the tree then holds no others.
    SavedProgression savedProgressionFromTree (const juce::ValueTree& element, std::vector<Chord> chordsReadAlready = {})
    {
        SavedProgression entry;
        entry.chords = std::move (chordsReadAlready);
        entry.id = readText (element, StateIds::id);
        entry.name = readText (element, StateIds::name);
        entry.folder = readText (element, StateIds::folder);

        if (const auto* bpm = element.getPropertyPointer (StateIds::savedBpm))
            entry.bpm = (float) (double) *bpm;

        entry.meterNum = readInt (element, StateIds::meterNum, 0);
        entry.meterDen = readInt (element, StateIds::meterDen, 0);
        if (entry.meterNum < 1 || entry.meterDen < 1)
            entry.meterNum = entry.meterDen = 0;

        entry.equalVoices = readFlag (element, StateIds::equalVoices);
        entry.dupBass = readFlag (element, StateIds::dupBass);
        entry.dupBassOct = readInt (element, StateIds::dupBassOct, 1);
        entry.lowRoot = readFlag (element, StateIds::lowRoot);
        entry.lowRootOct = readInt (element, StateIds::lowRootOct, 1);
        entry.openVoicingEnabled = readFlag (element, StateIds::openVoicingEnabled);
        entry.voiceLeading = readFlag (element, StateIds::voiceLeading);
        entry.holdCommon = readFlag (element, StateIds::holdCommon);
        entry.maxHoldBars = readInt (element, StateIds::maxHoldBars, 0);
        entry.keepVoicingInRange();

        if (element.hasProperty (StateIds::keyRoot))
            entry.key = KeyInfo (readText (element, StateIds::keyRoot, "C"), readText (element, StateIds::keyMode, "major"), 0.0);

        for (const auto& child : element)
            if (child.hasType (StateIds::chordElement))
                entry.chords.push_back (chordFromTree (child));

        entry.keyChanges = keyChangesFromTree (element, KeyChangeReading::library);
        entry.patterns = patternBankFromTree (element);

        const auto melody = element.getChildWithName (StateIds::melodyElement);
        if (melody.isValid())
            entry.melody = melodyFromTree (melody);

        return entry;
    }

    // The attributes of a "SavedProgression" element in the order written; the same for
    // the tree and for the text written straight from the record.
    void writeSavedProgressionAttributes (const SavedProgression& entry, ChordAttributeWriter& writer)
    {
        writer.text (StateIds::id, entry.id);
        writer.text (StateIds::name, entry.name);

        if (entry.folder.isNotEmpty())
            writer.text (StateIds::folder, entry.folder);

        if (entry.bpm > 0.0f)
            writer.number (StateIds::savedBpm, (double) entry.bpm);

        if (entry.meterNum >= 1 && entry.meterDen >= 1)
        {
            writer.integer (StateIds::meterNum, entry.meterNum);
            writer.integer (StateIds::meterDen, entry.meterDen);
        }

        if (entry.equalVoices)
            writer.flag (StateIds::equalVoices, true);

        if (entry.dupBass)
        {
            writer.flag (StateIds::dupBass, true);
            writer.integer (StateIds::dupBassOct, entry.dupBassOct);
        }

        if (entry.lowRoot)
        {
            writer.flag (StateIds::lowRoot, true);
            writer.integer (StateIds::lowRootOct, entry.lowRootOct);
        }

        if (entry.openVoicingEnabled)
            writer.flag (StateIds::openVoicingEnabled, true);

        if (entry.voiceLeading)
            writer.flag (StateIds::voiceLeading, true);

        if (entry.holdCommon)
        {
            writer.flag (StateIds::holdCommon, true);

            if (entry.maxHoldBars > 0)
                writer.integer (StateIds::maxHoldBars, entry.maxHoldBars);
        }

        if (entry.key.has_value())
        {
            writer.text (StateIds::keyRoot, entry.key->tonic);
            writer.text (StateIds::keyMode, entry.key->mode);
        }
    }

    // The children after the chords: the pattern slots, the melody, the key changes.
    void appendChildrenAfterChords (juce::ValueTree& element, const SavedProgression& entry)
    {
        patternBankToTree (element, entry.patterns);

        if (! entry.melody.empty())
            element.appendChild (melodyToTree (entry.melody), nullptr);

        if (! entry.keyChanges.empty())
            element.appendChild (keyChangesToTree (entry.keyChanges), nullptr);
    }

    juce::ValueTree savedProgressionToTree (const SavedProgression& entry)
    {
        juce::ValueTree element (StateIds::savedProgressionElement);
        TreeAttributeWriter writer (element);
        writeSavedProgressionAttributes (entry, writer);

        for (const auto& chord : entry.chords)
            element.appendChild (chordToTree (chord, ChordTreeForm::library), nullptr);

        appendChildrenAfterChords (element, entry);
        return element;
    }

    class XmlAttributeWriter final : public ChordAttributeWriter
    {
    public:
        explicit XmlAttributeWriter (LibraryXml::ElementWriter& w) : element (w) {}

        void text (const juce::Identifier& name, const juce::String& value) override { element.text (name, value); }
        void integer (const juce::Identifier& name, int value) override { element.integer (name, value); }
        void number (const juce::Identifier& name, double value) override { element.number (name, value); }
        void flag (const juce::Identifier& name, bool value) override { element.flag (name, value); }
        void id (const juce::Identifier& name, const juce::Uuid& value) override { element.hex (name, value.getRawData(), 16); }

    private:
        LibraryXml::ElementWriter& element;
    };

    class XmlChordReader final : public ChordAttributeReader
    {
    public:
        explicit XmlChordReader (const LibraryXml::RawAttributes& a) : attributes (a) {}

        juce::String text (const juce::Identifier& name, const juce::String& fallback) const override { return attributes.text (name, fallback); }
        int integer (const juce::Identifier& name, int fallback) const override { return attributes.integer (name, fallback); }
        double number (const juce::Identifier& name, double fallback) const override { return attributes.number (name, fallback); }
        bool flag (const juce::Identifier& name, bool fallback) const override { return attributes.flag (name, fallback); }

        bool id (const juce::Identifier& name, juce::Uuid& result) const override
        {
            const auto* attribute = attributes.find (name);
            if (attribute == nullptr || attribute->value.empty())
                return false;

            result = chordIdFromText (attribute->value.data(), attribute->value.size());
            return true;
        }

    private:
        const LibraryXml::RawAttributes& attributes;
    };

    void writeChordElement (LibraryXml::TextBuffer& out, const Chord& chord, ChordTreeForm form, int indentation)
    {
        LibraryXml::ElementWriter element (out, StateIds::chordElement, indentation);
        XmlAttributeWriter writer (element);
        writeChordAttributes (chord, form, writer);
        element.finish();
    }

    // The element savedProgressionToTree makes, written straight from the record: only
    // the few children after the chords become trees on the way.
    void writeSavedProgression (LibraryXml::TextBuffer& out, const SavedProgression& entry, int indentation)
    {
        LibraryXml::ElementWriter element (out, StateIds::savedProgressionElement, indentation);
        XmlAttributeWriter writer (element);
        writeSavedProgressionAttributes (entry, writer);

        for (const auto& chord : entry.chords)
        {
            element.startChild();
            writeChordElement (out, chord, ChordTreeForm::library, element.childIndentation());
        }

        juce::ValueTree afterChords (StateIds::savedProgressionElement);
        appendChildrenAfterChords (afterChords, entry);

        for (const auto& child : afterChords)
        {
            element.startChild();
            LibraryXml::writeElement (out, child, element.childIndentation());
        }

        element.finish();
    }

    // Where a save's text goes as it is made: a file, a chunk at a time.
    using TextSink = std::function<bool (const char* bytes, size_t size)>;

    // A save hands the file this much text at a time, so the text never exists whole:
    // a chunk stays in the processor's cache and no fresh memory as large as the library
    // has to be found and touched.
    constexpr size_t saveChunkBytes = (size_t) 1 << 20;

    // At most this many threads make or read a large library's text.
    size_t libraryThreadCount()
    {
        return (size_t) juce::jlimit (1, 8, (int) std::thread::hardware_concurrency());
    }

    // Joins its threads when it goes, however the function that started them ends; made
    // after everything the threads use, so that it goes first.
    struct JoinedThreads
    {
        std::vector<std::thread> threads;

        ~JoinedThreads() { joinAll(); }

        void joinAll()
        {
            for (auto& thread : threads)
                thread.join();
            threads.clear();
        }
    };

    // Below this many progressions and chords together (about 1 MB of text) the text is
    // made on the calling thread: starting threads would cost more than they save.
    constexpr size_t smallestParallelText = 4096;

    size_t textWeightOf (const SavedProgression& entry) { return 1 + entry.chords.size(); }

    void writeSavedProgressions (LibraryXml::TextBuffer& out, const std::vector<SavedProgression>& entries,
                                 size_t first, size_t last)
    {
        for (size_t i = first; i < last; ++i)
        {
            const auto before = out.size();
            out.appendLiteral ("\r\n");
            writeSavedProgression (out, entries[i], 2);

            if (i == first) // guess the whole size from the first entry
                out.reserve (out.size() + (out.size() - before) * ((last - first) + (last - first) / 8) + 4096);
        }
    }

    // The progressions' text made in pieces on several threads, each piece in its own
    // buffer, and handed on in order: to the sink when there is one, else onto out. The
    // bytes are those of the serial loop. False once the sink refuses a piece.
    bool writeSavedProgressionsInParallel (LibraryXml::TextBuffer& out, const std::vector<SavedProgression>& entries,
                                           const std::function<bool (const char*, size_t)>& sink)
    {
        struct Piece
        {
            size_t first = 0, last = 0;
            LibraryXml::TextBuffer text;
            bool done = false;
        };

        const auto threads = libraryThreadCount();
        size_t totalWeight = 0;
        for (const auto& entry : entries)
            totalWeight += textWeightOf (entry);

        // Several pieces a thread, so that one slow piece does not hold up the rest.
        const auto pieceWeight = totalWeight / (threads * 4) + 1;
        std::vector<Piece> pieces;
        for (size_t i = 0, weight = 0; i < entries.size(); ++i)
        {
            if (pieces.empty() || weight >= pieceWeight)
            {
                pieces.emplace_back();
                pieces.back().first = i;
                weight = 0;
            }
            weight += textWeightOf (entries[i]);
            pieces.back().last = i + 1;
        }

        std::mutex lock;
        std::condition_variable pieceDone;
        std::atomic<size_t> nextPiece { 0 };
        std::atomic<bool> stop { false };
        std::exception_ptr failure;

        const auto work = [&]
        {
            for (;;)
            {
                const auto index = nextPiece++;
                if (index >= pieces.size() || stop)
                    return;

                auto& piece = pieces[index];
                try
                {
                    writeSavedProgressions (piece.text, entries, piece.first, piece.last);
                }
                catch (...)
                {
                    const std::lock_guard<std::mutex> held (lock);
                    if (failure == nullptr)
                        failure = std::current_exception();
                    stop = true;
                }

                {
                    const std::lock_guard<std::mutex> held (lock);
                    piece.done = true;
                }
                pieceDone.notify_all();
            }
        };

        JoinedThreads workers;
        try
        {
            for (size_t t = 0; t < threads; ++t)
                workers.threads.emplace_back (work);
        }
        catch (const std::system_error&)
        {
            // Fewer threads, or none: the pieces are still all made.
        }

        if (workers.threads.empty())
            work();

        bool ok = sink == nullptr || sink (out.data(), out.size());
        if (sink != nullptr)
            out.clear();

        for (size_t i = 0; ok && i < pieces.size(); ++i)
        {
            {
                std::unique_lock<std::mutex> held (lock);
                pieceDone.wait (held, [&] { return pieces[i].done || failure != nullptr; });
                if (failure != nullptr)
                    break;
            }

            auto& text = pieces[i].text;
            if (sink != nullptr)
            {
                ok = sink (text.data(), text.size());
            }
            else
            {
                if (i == 0) // guess the whole size from the first piece, so the text is not moved again and again
                    out.reserve (out.size() + text.size() * (pieces.size() + pieces.size() / 8) + 4096);
                out.append (text.data(), text.size());
            }
            text = {}; // freed as soon as written
        }

        stop = true;
        workers.joinAll();

        if (failure != nullptr)
            std::rethrow_exception (failure);

        return ok;
    }

    // Element by element, so that a large library never exists as a tree. With a sink the
    // text goes to it in chunks (false once the sink refuses one); without, it all stays in out.
    bool writeLibraryText (LibraryXml::TextBuffer& out,
                           const std::vector<SavedProgression>& savedProgressions,
                           const std::vector<Folder>& folders,
                           const TextSink& sink = {})
    {
        LibraryXml::writeDeclaration (out);

        if (savedProgressions.empty() && folders.empty())
        {
            out.appendLiteral ("<Saved/>\r\n");
            return sink == nullptr || sink (out.data(), out.size());
        }

        out.appendLiteral ("<Saved>");

        if (! folders.empty())
        {
            out.appendLiteral ("\r\n");
            LibraryXml::writeElement (out, buildLibraryTree ({}, folders).getChild (0), 2);
        }

        size_t weight = 0;
        for (const auto& entry : savedProgressions)
            weight += textWeightOf (entry);

        if (weight >= smallestParallelText && libraryThreadCount() > 1)
        {
            if (! writeSavedProgressionsInParallel (out, savedProgressions, sink))
                return false;
        }
        else
        {
            for (size_t i = 0; i < savedProgressions.size(); ++i)
            {
                const auto before = out.size();
                out.appendLiteral ("\r\n");
                writeSavedProgression (out, savedProgressions[i], 2);

                if (sink != nullptr)
                {
                    if (out.size() >= saveChunkBytes)
                    {
                        if (! sink (out.data(), out.size()))
                            return false;
                        out.clear();
                    }

                    if (i == 0)
                        out.reserve (saveChunkBytes + 4 * (out.size() - before) + 4096);
                }
                else if (i == 0)
                {
                    // Guess the whole size from the first entry, so the text is not moved again and again.
                    out.reserve (out.size() + (out.size() - before) * (savedProgressions.size() + savedProgressions.size() / 8) + 4096);
                }
            }
        }

        out.appendLiteral ("\r\n</Saved>\r\n");
        return sink == nullptr || sink (out.data(), out.size());
    }

    struct WriteOutcome
    {
        bool ok = false;
        juce::String error;
    };

    // Writes to an open file and counts what reached it; the first failure is kept and
    // stops every later write.
    class FileWriter
    {
    public:
        explicit FileWriter (int descriptor) : fd (descriptor) {}

        bool write (const void* data, size_t size)
        {
            const auto* bytes = static_cast<const char*> (data);
            while (size > 0 && error == 0)
            {
                const auto wrote = ::write (fd, bytes, size);
                if (wrote < 0 && errno == EINTR)
                    continue;
                if (wrote <= 0)
                {
                    error = wrote < 0 ? errno : ENOSPC;
                    break;
                }
                bytes += wrote;
                size -= (size_t) wrote;
                total += (size_t) wrote;
            }
            return error == 0;
        }

        int fd;
        int error = 0;
        size_t total = 0;
    };

    juce::String writeErrorText (int error)
    {
        return error == ENOSPC || error == EFBIG || error == EDQUOT ? juce::String ("the disk is full or the file is too large")
                                                                   : errnoText (error);
    }

    // Writes the content to a new hidden file beside target and checks that every byte
    // reached it. The file keeps the permissions of the file it will replace, except that
    // its owner can always read and write it: a library left at mode 000 would otherwise
    // be unreadable again at every start.
    WriteOutcome writeTemporaryCopy (const juce::TemporaryFile& temp, const juce::File& target,
                                     const std::function<void (FileWriter&)>& writeContent)
    {
        if (! target.getParentDirectory().isDirectory())
            return { false, "the folder " + target.getParentDirectory().getFullPathName() + " does not exist" };

        const auto tempPath = temp.getFile().getFullPathName();
        const int fd = ::open (tempPath.toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return { false, errnoText (errno) };

        FileWriter out (fd);
        writeContent (out);

        // Synced before the rename, so a crash cannot leave an empty file behind it.
        if (out.error == 0 && ::fsync (fd) != 0)
            out.error = errno;
        if (::close (fd) != 0 && out.error == 0 && errno != EINTR)
            out.error = errno;

        if (out.error != 0)
            return { false, writeErrorText (out.error) };

        if (temp.getFile().getSize() != (juce::int64) out.total)
            return { false, "the file was not written completely" };

        struct stat existing {};
        if (::stat (target.getFullPathName().toRawUTF8(), &existing) == 0 && S_ISREG (existing.st_mode))
            ::chmod (tempPath.toRawUTF8(), (existing.st_mode & 07777) | S_IRUSR | S_IWUSR);

        return { true, {} };
    }

    // A file's bytes in memory of their own, in huge pages where the system lends them
    // on request: a library of tens of megabytes read into ordinary pages costs a page
    // fault every 4 KB, a good part of the whole read.
    class FileBytes
    {
    public:
        FileBytes() = default;
        FileBytes (const FileBytes&) = delete;
        FileBytes& operator= (const FileBytes&) = delete;
        ~FileBytes() { release(); }

        // Keeps what is there; throws std::bad_alloc as an allocation would.
        void resize (size_t bytes)
        {
            if (bytes > capacity)
            {
                // Huge pages only for a large file; a small one takes whole ordinary pages.
                constexpr size_t page = 4096, hugePage = (size_t) 2 << 20;
                const bool large = bytes >= 2 * hugePage;
                const auto unit = large ? hugePage : page;
                const auto room = (bytes + unit - 1) / unit * unit;
                void* memory = ::mmap (nullptr, room, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
                if (memory == MAP_FAILED)
                    throw std::bad_alloc();
                if (large)
                    ::madvise (memory, room, MADV_HUGEPAGE); // a hint; without it the pages are ordinary

                if (used > 0)
                    std::memcpy (memory, base, used);
                release();
                base = static_cast<char*> (memory);
                capacity = room;
            }
            used = bytes;
        }

        char* data() noexcept { return base; }
        size_t size() const noexcept { return used; }

    private:
        void release() noexcept
        {
            if (base != nullptr)
                ::munmap (base, capacity);
            base = nullptr;
            capacity = 0;
        }

        char* base = nullptr;
        size_t used = 0, capacity = 0;
    };

    void syncFolder (const juce::File& folder)
    {
        const int fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0)
        {
            ::fsync (fd);
            ::close (fd);
        }
    }

    thread_local int writesOnThisThread = 0;

    // Why the file at target must not be replaced, for the user; empty when it may be (or
    // when nothing is there). Read-only is the owner's write bit on a file of ours (root
    // may write anything, but a file its user made read-only stays so), else what the
    // system allows us.
    juce::String refusalToReplace (const juce::File& target)
    {
        const auto targetPath = target.getFullPathName();
        struct stat info {};
        if (::stat (targetPath.toRawUTF8(), &info) != 0 || ! S_ISREG (info.st_mode))
            return {};

        const bool readOnly = info.st_uid == ::geteuid() ? (info.st_mode & S_IWUSR) == 0
                                                         : ::access (targetPath.toRawUTF8(), W_OK) != 0;
        if (readOnly)
            return LibraryTexts::readOnly (target);

        const int fd = ::open (targetPath.toRawUTF8(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return errno == ENOENT ? juce::String() : LibraryTexts::cannotRead (target, errno);

        ::close (fd);
        return {};
    }

    juce::File makeKeptName (const juce::File& target)
    {
        const auto stampText = juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S");
        return target.getSiblingFile (target.getFileNameWithoutExtension() + ".unreadable-" + stampText
                                      + target.getFileExtension())
                     .getNonexistentSibling (false);
    }

    // Puts a copy of the old per-user library at path, unless something appears there
    // first: the copy is made aside and linked in, which never replaces a file.
    void takeOverOldLibrary (const juce::File& oldFile, const juce::File& path)
    {
        if (oldFile == path)
            return;

        juce::MemoryBlock bytes;
        if (! oldFile.loadFileAsData (bytes))
            return;

        if (path.isDirectory())
            path.deleteFile(); // only an empty folder goes, as a copy over it would

        juce::TemporaryFile temp (path, juce::TemporaryFile::useHiddenFile);
        if (! writeTemporaryCopy (temp, path, [&bytes] (FileWriter& out) { out.write (bytes.getData(), bytes.getSize()); }).ok)
            return;

        const auto tempPath = temp.getFile().getFullPathName();
        if (::link (tempPath.toRawUTF8(), path.getFullPathName().toRawUTF8()) != 0 && errno != EEXIST
            && ! path.exists())
            ::rename (tempPath.toRawUTF8(), path.getFullPathName().toRawUTF8()); // no hard links here

        syncFolder (path.getParentDirectory());
    }
}

//==============================================================================
juce::File getSharedDataFolder()
{
    return platform::getCommonAppDataFolder().getChildFile ("Ostinel");
}

juce::File& getLibraryPathOverride()
{
    static juce::File pathOverride;
    return pathOverride;
}

juce::File getOldUserLibraryFile()
{
    return platform::getUserAppDataFolder().getChildFile ("Ostinel").getChildFile (libraryFileName);
}

juce::File getLibraryFile()
{
    if (const auto& pathOverride = getLibraryPathOverride(); pathOverride != juce::File())
        return pathOverride;

    const auto folder = getSharedDataFolder();
    if (folder.getFullPathName().isEmpty() || ! folder.exists())
        platform::makeFolder (folder);

    // The old per-user file is taken over only while no shared library has ever
    // existed here. Copied in again after the shared file went away, the stale copy
    // would be read over everything saved since, in this instance and every other.
    const auto path = folder.getChildFile (libraryFileName);
    const auto marker = getLibraryTakenOverMarker();
    if (path.existsAsFile())
    {
        if (! marker.exists())
            marker.create();
        return path;
    }

    const auto oldFile = getOldUserLibraryFile();
    if (oldFile.existsAsFile() && ! marker.exists())
    {
        takeOverOldLibrary (oldFile, path);
        if (path.existsAsFile())
            marker.create();
    }

    return path;
}

juce::File getLibraryTakenOverMarker()
{
    return getSharedDataFolder().getChildFile (".saved_progressions_taken_over");
}

//==============================================================================
juce::String ensureFolder (std::vector<Folder>& folders, const juce::String& folderName)
{
    auto name = folderName.trim();
    if (name.isEmpty())
        name = "Default";

    for (const auto& folder : folders)
        if (folder.name.compareIgnoreCase (name) == 0)
            return folder.name;

    folders.push_back ({ name, (int) folders.size(), false });
    return name;
}

juce::ValueTree buildLibraryTree (const std::vector<SavedProgression>& savedProgressions,
                                  const std::vector<Folder>& folders)
{
    juce::ValueTree root (StateIds::savedElement);

    if (! folders.empty())
    {
        juce::ValueTree folderList (StateIds::foldersElement);

        for (const auto& folder : folders)
        {
            juce::ValueTree element (StateIds::folderElement);
            element.setProperty (StateIds::name, folder.name, nullptr);
            element.setProperty (StateIds::color, folder.color, nullptr);

            if (folder.collapsed)
                element.setProperty (StateIds::collapsed, true, nullptr);

            folderList.appendChild (element, nullptr);
        }

        root.appendChild (folderList, nullptr);
    }

    for (const auto& entry : savedProgressions)
        root.appendChild (savedProgressionToTree (entry), nullptr);

    return root;
}

std::vector<SavedProgression> parseSavedProgressions (const juce::ValueTree& tree)
{
    std::vector<SavedProgression> entries;

    for (const auto& child : tree)
        if (child.hasType (StateIds::savedProgressionElement))
            entries.push_back (savedProgressionFromTree (child));

    return entries;
}

namespace
{
    void readFolderList (const juce::ValueTree& folderList, std::vector<Folder>& folders)
    {
        for (const auto& child : folderList)
        {
            if (! child.hasType (StateIds::folderElement))
                continue;

            const auto name = readText (child, StateIds::name).trim();
            if (name.isEmpty())
                continue;

            folders.push_back ({ name, readInt (child, StateIds::color, 0), readFlag (child, StateIds::collapsed) });
        }
    }

    void placeInFolders (std::vector<SavedProgression>& savedProgressions, std::vector<Folder>& folders)
    {
        for (auto& entry : savedProgressions)
            entry.folder = ensureFolder (folders, entry.folder);
    }
}

void parseLibraryTree (const juce::ValueTree& tree,
                       std::vector<SavedProgression>& savedProgressions,
                       std::vector<Folder>& folders)
{
    savedProgressions.clear();
    folders.clear();

    if (! tree.hasType (StateIds::savedElement))
        return;

    savedProgressions = parseSavedProgressions (tree);
    readFolderList (tree.getChildWithName (StateIds::foldersElement), folders);
    placeInFolders (savedProgressions, folders);
}

juce::MemoryBlock createLibraryBytes (const std::vector<SavedProgression>& savedProgressions,
                                     const std::vector<Folder>& folders)
{
    LibraryXml::TextBuffer text;
    writeLibraryText (text, savedProgressions, folders);
    return text.takeBytes();
}

void writeChordXml (std::string& out, const Chord& chord, ChordTreeForm form, int indentation)
{
    LibraryXml::TextBuffer element;
    writeChordElement (element, chord, form, indentation);
    out.append (element.data(), element.size());
}

Chord chordFromXmlAttributes (const LibraryXml::RawAttributes& attributes)
{
    return readChordAttributes (XmlChordReader (attributes));
}

juce::String createLibraryText (const std::vector<SavedProgression>& savedProgressions,
                                const std::vector<Folder>& folders)
{
    const auto bytes = createLibraryBytes (savedProgressions, folders);
    return juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize());
}

//==============================================================================
namespace
{
    // Each progression is read as soon as its element is complete, so the library never
    // exists as one big tree; the same steps as parseLibraryTree.
    // Chords go straight from their attributes into the records, without trees.
    struct RootChildReader
    {
        std::vector<SavedProgression> entries;
        std::vector<Chord> chords;
        juce::ValueTree folderList; // the first one
        LibraryXml::PlainHandlers handlers;

        RootChildReader()
        {
            handlers.rawType = StateIds::chordElement;
            handlers.rawElement = [this] (const LibraryXml::RawAttributes& attributes)
            {
                chords.push_back (chordFromXmlAttributes (attributes));
            };
            handlers.rootChild = [this] (const juce::ValueTree& child)
            {
                if (child.hasType (StateIds::savedProgressionElement))
                    entries.push_back (savedProgressionFromTree (child, std::move (chords)));
                else if (child.hasType (StateIds::foldersElement) && ! folderList.isValid())
                    folderList = child;

                const auto usual = entries.empty() ? (size_t) 0 : entries.back().chords.size();
                chords.clear(); // those of any other element are not read
                chords.reserve (usual);
            };
        }

        RootChildReader (const RootChildReader&) = delete; // the handlers point at this one
        RootChildReader& operator= (const RootChildReader&) = delete;
    };

    // Smaller libraries are read on the calling thread.
    constexpr size_t smallestParallelRead = (size_t) 1 << 20;

    bool isXmlSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    // The root's children cut into about parts runs, each starting at a progression's start
    // tag; nothing unless the text is laid out as we write it: our declaration, "<Saved>",
    // and "</Saved>" at the end. A cut that lands inside something else (a comment, a value,
    // a deeper element) leaves the run before it unfinished, which its reader refuses.
    std::vector<std::string_view> cutRootChildren (const char* text, size_t size, size_t parts)
    {
        static constexpr std::string_view declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
        static constexpr std::string_view rootStart = "<Saved>", rootEnd = "</Saved>", childStart = "<SavedProgression";

        const std::string_view all (text, size);
        if (all.substr (0, declaration.size()) != declaration)
            return {};

        auto start = declaration.size();
        while (start < size && isXmlSpace (all[start]))
            ++start;
        if (all.substr (start, rootStart.size()) != rootStart)
            return {};
        start += rootStart.size();

        auto finish = size;
        while (finish > start && isXmlSpace (all[finish - 1]))
            --finish;
        if (finish - start < rootEnd.size() || all.substr (finish - rootEnd.size(), rootEnd.size()) != rootEnd)
            return {};
        finish -= rootEnd.size();

        const auto content = all.substr (start, finish - start);
        std::vector<std::string_view> runs;
        size_t runStart = 0;
        for (size_t k = 1; k < parts; ++k)
        {
            auto cut = content.find (childStart, juce::jmax (runStart + 1, k * content.size() / parts));
            if (cut == std::string_view::npos)
                break;
            runs.push_back (content.substr (runStart, cut - runStart));
            runStart = cut;
        }
        runs.push_back (content.substr (runStart));
        return runs;
    }

    // The root's children read on several threads, each run by its own reader, and put
    // together in file order. False, with nothing of it kept, unless every run is strict
    // UTF-8 and reads as plain XML: then the serial reader decides what the text means.
    // The text around the runs is ASCII, checked letter by letter.
    bool readRootChildrenInParallel (const char* text, size_t size, RootChildReader& whole)
    {
        const auto threads = libraryThreadCount();
        if (size < smallestParallelRead || threads < 2)
            return false;

        const auto runs = cutRootChildren (text, size, threads);
        if (runs.size() < 2)
            return false;

        std::vector<std::unique_ptr<RootChildReader>> readers;
        for (size_t i = 0; i < runs.size(); ++i)
            readers.push_back (std::make_unique<RootChildReader>());

        std::vector<char> readWell (runs.size(), 0);
        const auto readRun = [&] (size_t i)
        {
            try
            {
                const auto& run = runs[i];
                readWell[i] = isStrictUtf8 (reinterpret_cast<const juce::uint8*> (run.data()), run.size())
                              && LibraryXml::parsePlainRootChildren (run.data(), run.size(), readers[i]->handlers) ? 1 : 0;
            }
            catch (...)
            {
                readWell[i] = 0; // the serial reader meets the same and decides
            }
        };

        JoinedThreads workers;
        size_t firstOnThisThread = 1;
        try
        {
            for (; firstOnThisThread < runs.size(); ++firstOnThisThread)
                workers.threads.emplace_back (readRun, firstOnThisThread);
        }
        catch (const std::system_error&)
        {
            // The runs without a thread are read here.
        }

        readRun (0);
        for (auto i = firstOnThisThread; i < runs.size(); ++i)
            readRun (i);
        workers.joinAll();

        if (std::find (readWell.begin(), readWell.end(), 0) != readWell.end())
            return false;

        size_t count = 0;
        for (const auto& reader : readers)
            count += reader->entries.size();
        whole.entries.reserve (count);

        for (auto& reader : readers)
        {
            std::move (reader->entries.begin(), reader->entries.end(), std::back_inserter (whole.entries));
            if (! whole.folderList.isValid())
                whole.folderList = reader->folderList;
        }

        return true;
    }
}

LibraryFileStamp readLibraryFileStamp (const juce::File& file)
{
    struct stat info {};
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return {};

    return stampFromStat (info);
}

LibraryReadResult readLibraryFile (const juce::File& file)
{
    LibraryReadResult result;

    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        // Something that exists but cannot be opened is neither missing nor damaged.
        result.error = errno;
        result.state = file.existsAsFile() ? LibraryFileState::inaccessible : LibraryFileState::missing;
        result.stamp = readLibraryFileStamp (file);
        return result;
    }

    struct stat info {};
    if (::fstat (fd, &info) != 0)
    {
        result.error = errno;
        ::close (fd);
        result.state = LibraryFileState::inaccessible;
        return result;
    }

    result.stamp = stampFromStat (info);

    if (! S_ISREG (info.st_mode))
    {
        ::close (fd);
        result.state = LibraryFileState::missing;
        return result;
    }

    // The stamp belongs to these very bytes: both come from one open file.
    FileBytes bytes;
    bytes.resize ((size_t) info.st_size + 1); // room to see the end without growing
    size_t total = 0;
    bool readFailed = false;

    for (;;)
    {
        if (total == bytes.size())
            bytes.resize (bytes.size() + 65536);

        const auto got = ::read (fd, bytes.data() + total, bytes.size() - total);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            readFailed = true;
            result.error = errno;
            break;
        }
        if (got == 0)
            break;

        total += (size_t) got;
    }

    ::close (fd);

    if (readFailed)
    {
        result.state = LibraryFileState::inaccessible;
        return result;
    }

    result.state = LibraryFileState::unreadable;

    auto* data = reinterpret_cast<const juce::uint8*> (bytes.data());
    size_t offset = 0;
    if (total >= 3 && data[0] == 0xef && data[1] == 0xbb && data[2] == 0xbf)
        offset = 3;

    const auto* text = reinterpret_cast<const char*> (data + offset);

    RootChildReader parallel;
    if (readRootChildrenInParallel (text, total - offset, parallel))
    {
        result.savedProgressions = std::move (parallel.entries);
        readFolderList (parallel.folderList, result.folders);
        placeInFolders (result.savedProgressions, result.folders);
        result.state = LibraryFileState::parsed;
        return result;
    }

    if (! isStrictUtf8 (data + offset, total - offset))
        return result;

    RootChildReader reader;
    auto tree = LibraryXml::parsePlain (text, total - offset, reader.handlers);

    if (tree.isValid())
    {
        if (! tree.hasType (StateIds::savedElement))
        {
            result.state = LibraryFileState::foreignRoot;
            return result;
        }

        result.savedProgressions = std::move (reader.entries);
        readFolderList (reader.folderList, result.folders);
        placeInFolders (result.savedProgressions, result.folders);
        result.state = LibraryFileState::parsed;
        return result;
    }

    // Not plain XML as we write it: JUCE's parser decides what it means, except for a
    // processing instruction inside the elements followed by text, on which XmlDocument
    // never returns. We never write one, so such a file is damaged.
    if (hasInstructionInsideElements (text, total - offset))
        return result;

    if (! hasEveryElementClosed (text, total - offset))
        return result;

    juce::XmlDocument document (juce::String::fromUTF8 (text, (int) (total - offset)));
    document.setEmptyTextElementsIgnored (true);
    const auto xml = document.getDocumentElement();

    if (xml == nullptr)
        return result;

    tree = juce::ValueTree::fromXml (*xml);
    if (! tree.hasType (StateIds::savedElement))
    {
        result.state = LibraryFileState::foreignRoot;
        return result;
    }

    parseLibraryTree (tree, result.savedProgressions, result.folders);
    result.state = LibraryFileState::parsed;
    return result;
}

LibraryWriteResult writeLibraryFile (const juce::File& path,
                                     const std::vector<SavedProgression>& savedProgressions,
                                     const std::vector<Folder>& folders,
                                     const LibraryFileStamp& knownGood)
{
    LibraryWriteResult result;

    // A link stays a link: its target gets the new file.
    const auto target = platform::resolveSymbolicLinks (path);

    // The user's own say over the file: read-only stays unwritten, and what we may not
    // read is never taken for damage.
    if (const auto refusal = refusalToReplace (target); refusal.isNotEmpty())
    {
        result.error = refusal;
        return result;
    }

    // Everything is written and checked before the old file is touched.
    juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);
    const auto written = writeTemporaryCopy (temp, target, [&] (FileWriter& out)
    {
        LibraryXml::TextBuffer text;
        writeLibraryText (text, savedProgressions, folders,
                          [&out] (const char* bytes, size_t size) { return out.write (bytes, size); });
    });
    if (! written.ok)
    {
        result.error = written.error;
        return result;
    }

    const auto targetPath = target.getFullPathName();
    const auto current = readLibraryFileStamp (target);

    if (current.exists() && current != knownGood)
    {
        const auto read = readLibraryFile (target);
        const auto state = read.state;
        if (state == LibraryFileState::inaccessible)
        {
            result.error = LibraryTexts::cannotRead (target, read.error);
            return result;
        }

        if (state == LibraryFileState::unreadable || state == LibraryFileState::foreignRoot)
        {
            const auto kept = makeKeptName (target);
            if (::rename (targetPath.toRawUTF8(), kept.getFullPathName().toRawUTF8()) != 0)
            {
                result.error = "the unreadable library file could not be kept aside (" + errnoText (errno) + ")";
                return result;
            }
            result.keptAs = kept;
        }
    }

    if (::rename (temp.getFile().getFullPathName().toRawUTF8(), targetPath.toRawUTF8()) != 0)
    {
        result.error = errnoText (errno);

        if (result.keptAs != juce::File())
        {
            ::rename (result.keptAs.getFullPathName().toRawUTF8(), targetPath.toRawUTF8());
            result.keptAs = juce::File();
        }

        return result;
    }

    syncFolder (target.getParentDirectory());
    ++writesOnThisThread;
    result.written = true;
    result.stamp = readLibraryFileStamp (target);
    return result;
}

bool writeFileCompletely (const juce::File& target, const void* data, size_t size, juce::String& error)
{
    juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);
    const auto written = writeTemporaryCopy (temp, target, [data, size] (FileWriter& out) { out.write (data, size); });
    if (! written.ok)
    {
        error = written.error;
        return false;
    }

    if (::rename (temp.getFile().getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
    {
        error = errnoText (errno);
        return false;
    }

    syncFolder (target.getParentDirectory());
    return true;
}

int libraryFileWritesOnThisThread() noexcept
{
    return writesOnThisThread;
}

int removeLeftOverTemporaryFiles (const juce::File& libraryPath)
{
    // juce::TemporaryFile's hidden name: "." + the name without extension + "_temp" +
    // a random number in hex (with more digits when that name was taken) + the extension.
    const auto isLeftOver = [] (const juce::String& name, const juce::File& library)
    {
        const auto prefix = "." + library.getFileNameWithoutExtension() + "_temp";
        const auto suffix = library.getFileExtension();
        if (! name.startsWith (prefix) || ! name.endsWith (suffix) || name.length() <= prefix.length() + suffix.length())
            return false;

        return name.substring (prefix.length(), name.length() - suffix.length()).containsOnly ("0123456789abcdef");
    };

    // Saves write beside the file a link leads to; before they did, beside the link.
    std::vector<juce::File> libraries { libraryPath };
    if (const auto target = platform::resolveSymbolicLinks (libraryPath); target != libraryPath)
        libraries.push_back (target);

    int removed = 0;

    for (const auto& library : libraries)
    {
        for (const auto& entry : juce::RangedDirectoryIterator (library.getParentDirectory(), false, "*", juce::File::findFiles))
        {
            const auto& file = entry.getFile();
            if (! isLeftOver (file.getFileName(), library))
                continue;

            struct stat info {};
            if (::lstat (file.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISREG (info.st_mode)
                || info.st_uid != ::getuid())
                continue;

            if (::unlink (file.getFullPathName().toRawUTF8()) == 0)
                ++removed;
        }
    }

    return removed;
}

//==============================================================================
namespace LibraryTexts
{
    juce::String busy()
    {
        return "Couldn't save the library: another instance is using it. The change is kept and will be saved later";
    }

    juce::String folderNotWritable (const juce::File& folder, int systemError)
    {
        return "Couldn't save the library: Ostinel cannot write to the folder " + folder.getFullPathName() + " ("
               + errnoText (systemError) + "). The change is kept and will be saved later";
    }

    juce::String unreadableAtStart (const juce::File& library)
    {
        return "Couldn't read the saved library (" + library.getFileName()
               + "). It is kept, and will be put aside under a new name at the next save";
    }

    juce::String inaccessibleAtStart (const juce::File& library, int systemError)
    {
        return "Couldn't read the saved library " + library.getFullPathName() + " (" + errnoText (systemError)
               + "). It is left as it is; changes are kept until it can be read";
    }

    juce::String readOnly (const juce::File& library)
    {
        return library.getFullPathName() + " is read-only";
    }

    juce::String cannotRead (const juce::File& library, int systemError)
    {
        return library.getFullPathName() + " cannot be read: " + errnoText (systemError);
    }

    juce::String recovered (int changeCount)
    {
        return "Recovered " + juce::String (changeCount) + (changeCount == 1 ? " library change" : " library changes")
               + " that could not be saved when Ostinel last closed";
    }

    juce::String writeFailed (const juce::String& reason)
    {
        return "Couldn't save the library (" + (reason.isNotEmpty() ? reason : juce::String ("the file could not be written"))
               + "). The change is kept and will be saved later";
    }

    juce::String keptFile (const juce::File& keptAs)
    {
        return "The unreadable library file was kept as " + keptAs.getFileName();
    }

    juce::String withKeptFile (const juce::String& statusText, const juce::File& keptAs)
    {
        return statusText.isEmpty() ? keptFile (keptAs) : statusText + ". " + keptFile (keptAs);
    }

    juce::String notKeptAtQuit (const juce::String& reason)
    {
        return "Your latest library changes could not be saved ("
               + (reason.isNotEmpty() ? reason : juce::String ("the file could not be written"))
               + "), nor kept for the next start. Free some space and try again, or quit without them.";
    }
}

} // namespace ostinel
