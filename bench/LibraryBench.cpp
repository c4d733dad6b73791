#include "SavedLibraries.h"

#include "core/library/LibraryFile.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

// The saved library is read and written whole on every change, on the message thread:
// a large library of 10,000 progressions of 16 chords each (about 43 MB). Goal: save
// under 60 ms and load under 120 ms, so that neither freezes the window. "text" is the
// writer's own share of a save, without the file system, made whole in fresh memory
// (a save streams it in chunks instead); "save into tmpfs" is the same save into memory
// (/dev/shm), so that the disk's share (its write-back and the fsync before the rename)
// is the difference from "save".

namespace
{
    using namespace ostinel;

    constexpr int progressionCount = 10000;
    constexpr int chordsPerProgression = 16;

    struct LargeLibrary
    {
        std::vector<SavedProgression> entries;
        std::vector<Folder> folders;
        juce::File folder, memoryFolder;
        juce::File file, memoryFile;
        juce::int64 bytes = 0;

        LargeLibrary()
        {
            entries = bench::savedLibraryOf (progressionCount, folders);
            for (auto& entry : entries)
            {
                entry.bpm = 96.0f;
                entry.meterNum = 4;
                entry.meterDen = 4;
                entry.voiceLeading = true;
            }

            folder = makeFolder (std::getenv ("TMPDIR") != nullptr ? std::getenv ("TMPDIR") : "/tmp");
            file = folder.getChildFile ("saved_progressions.xml");
            writeLibraryFile (file, entries, folders, {});
            bytes = file.getSize();

            if (juce::File ("/dev/shm").isDirectory())
            {
                memoryFolder = makeFolder ("/dev/shm");
                memoryFile = memoryFolder.getChildFile ("saved_progressions.xml");
                writeLibraryFile (memoryFile, entries, folders, {});
            }
        }

        static juce::File makeFolder (const std::string& base)
        {
            std::string pattern = base + "/ostinel-library-bench-XXXXXX";
            if (mkdtemp (pattern.data()) == nullptr)
                return {};
            return juce::File (juce::String::fromUTF8 (pattern.c_str()));
        }

        ~LargeLibrary()
        {
            folder.deleteRecursively();
            memoryFolder.deleteRecursively();
        }
    };

    LargeLibrary& largeLibrary()
    {
        static LargeLibrary library;
        return library;
    }

    void loadLargeLibrary (benchmark::State& state)
    {
        auto& library = largeLibrary();
        size_t loaded = 0;

        for (auto _ : state)
        {
            auto read = readLibraryFile (library.file);
            loaded = read.savedProgressions.size();
            benchmark::DoNotOptimize (read);
        }

        if (loaded != (size_t) progressionCount)
            state.SkipWithError ("the library did not read back whole");

        state.counters["progressions"] = (double) loaded;
        state.counters["fileBytes"] = (double) library.bytes;
    }

    void saveInto (benchmark::State& state, const juce::File& file)
    {
        auto& library = largeLibrary();
        if (file == juce::File())
        {
            state.SkipWithError ("no folder for the file");
            return;
        }

        auto stamp = readLibraryFileStamp (file);

        for (auto _ : state)
        {
            const auto result = writeLibraryFile (file, library.entries, library.folders, stamp);
            if (! result.written)
            {
                state.SkipWithError (result.error.toRawUTF8());
                break;
            }
            stamp = result.stamp;
        }

        state.counters["fileBytes"] = (double) file.getSize();
    }

    void saveLargeLibrary (benchmark::State& state) { saveInto (state, largeLibrary().file); }
    void saveLargeLibraryIntoMemory (benchmark::State& state) { saveInto (state, largeLibrary().memoryFile); }

    void buildLargeLibraryText (benchmark::State& state)
    {
        auto& library = largeLibrary();
        size_t bytes = 0;

        for (auto _ : state)
        {
            const auto text = createLibraryBytes (library.entries, library.folders);
            bytes = text.getSize();
            benchmark::DoNotOptimize (text.getData());
        }

        state.counters["fileBytes"] = (double) bytes;
    }
}

BENCHMARK (loadLargeLibrary)->Name ("Library/load 10000 x 16 chords")->Unit (benchmark::kMillisecond)->Repetitions (5);
BENCHMARK (saveLargeLibrary)->Name ("Library/save 10000 x 16 chords")->Unit (benchmark::kMillisecond)->Repetitions (5);
BENCHMARK (saveLargeLibraryIntoMemory)->Name ("Library/save 10000 x 16 chords into tmpfs")->Unit (benchmark::kMillisecond)->Repetitions (5);
BENCHMARK (buildLargeLibraryText)->Name ("Library/text of 10000 x 16 chords")->Unit (benchmark::kMillisecond)->Repetitions (5);
