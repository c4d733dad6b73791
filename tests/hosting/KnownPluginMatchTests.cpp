// A saved instrument is found among the scanned ones by its class, never by its path.

#include "hosting/HostedInstrument.h"

#include <gtest/gtest.h>

namespace
{
using namespace ostinel;

// Format and unique id decide the match. The deprecated id counts when the unique id is 0, and the
// file merely chooses between entries that already match.
TEST (KnownPluginMatch, ASavedDescriptionPicksTheScannedPluginOfTheSameClassNeverItsOwnPath)
{
    const auto make = [] (const char* format, int uid, int deprecatedUid, const char* file)
    {
        juce::PluginDescription d;
        d.pluginFormatName = format;
        d.uniqueId = uid;
        d.deprecatedUid = deprecatedUid;
        d.fileOrIdentifier = file;
        return d;
    };

    // Order matters, as the cases expect indices: entries 1 and 2 are two copies of one class, and
    // entry 3 has no unique id.
    const juce::Array<juce::PluginDescription> known {
        make ("VST3", 11, 91, "/usr/lib/vst3/A.vst3"),
        make ("VST3", 22, 92, "/home/u/.vst3/B.vst3"),
        make ("VST3", 22, 92, "/usr/lib/vst3/B.vst3"),
        make ("VST3", 0, 93, "/usr/lib/vst3/Old.vst3"),
    };

    struct Case
    {
        juce::PluginDescription saved;
        int expected;   // index into known, -1 for none
        const char* why;
    };

    // With uid 33, the deprecated id 91 and the file both point at entry 0, yet the result is -1:
    // a unique id that is set must match by itself.
    const Case cases[] = {
        { make ("VST3", 11, 91, "/usr/lib/vst3/A.vst3"), 0, "the very entry" },
        { make ("VST3", 11, 0, "/tmp/anything.vst3"), 0, "another path names the same class: the scanned file is used" },
        { make ("VST3", 22, 92, "/usr/lib/vst3/B.vst3"), 2, "of two copies, the one in the saved file" },
        { make ("VST3", 22, 92, "/opt/B.vst3"), 1, "of two copies elsewhere, the first" },
        { make ("VST3", 33, 91, "/usr/lib/vst3/A.vst3"), -1, "a class no scan found, even in a known file" },
        { make ("AudioUnit", 11, 91, "/usr/lib/vst3/A.vst3"), -1, "another format" },
        { make ("VST3", 0, 93, "/x/Old.vst3"), 3, "no unique id: the deprecated one decides" },
        { make ("VST3", 0, 0, "/usr/lib/vst3/Old.vst3"), -1, "no identity at all" },
    };

    for (const auto& c : cases)
    {
        const auto* found = findKnownPlugin (c.saved, known);
        // The subtraction gives an index because the result points into known itself; a pointer to
        // a copy would make it meaningless.
        EXPECT_EQ (found == nullptr ? -1 : (int) (found - known.begin()), c.expected) << c.why;
    }
}

} // namespace
