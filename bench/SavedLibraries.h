#pragma once

#include "core/library/LibraryFile.h"

#include <vector>

namespace ostinel::bench
{

// count saved progressions, each a copy of the default library's first one (16 chords)
// with ids of its own, spread over 20 folders that are added to folders.
inline std::vector<SavedProgression> savedLibraryOf (int count, std::vector<Folder>& folders)
{
    std::vector<SavedProgression> entries;
    if (count <= 0)
        return entries;

    const auto defaults = parseDefaultLibrary();
    const auto& jazzy = defaults.at (0);
    entries.reserve ((size_t) count);

    for (int i = 0; i < count; ++i)
    {
        SavedProgression entry;
        entry.id = juce::Uuid().toString();
        entry.name = "Progression " + juce::String (i);
        entry.folder = ensureFolder (folders, "Folder " + juce::String (i % 20));
        entry.chords = jazzy.chords;
        for (auto& chord : entry.chords)
            chord.id = juce::Uuid();
        entry.key = jazzy.key;
        entries.push_back (std::move (entry));
    }
    return entries;
}

} // namespace ostinel::bench
