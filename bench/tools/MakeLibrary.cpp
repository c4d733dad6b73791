// Writes a saved library of the benchmarks' kind for the scripts that time the app:
//
//   ostinel_make_library <file> <count>
//
// <count> progressions of 16 chords each (bench/SavedLibraries.h), in 20 folders, written
// as the app writes its library.

#include "bench/SavedLibraries.h"

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: ostinel_make_library <file> <count>" << std::endl;
        return 2;
    }

    const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1])));
    std::vector<ostinel::Folder> folders;
    const auto entries = ostinel::bench::savedLibraryOf (juce::String (argv[2]).getIntValue(), folders);

    file.getParentDirectory().createDirectory();
    const auto result = ostinel::writeLibraryFile (file, entries, folders, {});
    if (! result.written)
    {
        std::cerr << result.error << std::endl;
        return 1;
    }
    return 0;
}
