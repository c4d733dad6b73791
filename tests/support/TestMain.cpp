#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

// Every test runs with HOME and the XDG folders in a fresh temporary folder, so
// nothing a test does can reach the real home of the user running it.
int main (int argc, char** argv)
{
    char pattern[] = "/tmp/ostinel-test-home-XXXXXX";
    if (const char* made = mkdtemp (pattern))
    {
        const juce::String home (made);
        setenv ("HOME", home.toRawUTF8(), 1);
        setenv ("XDG_DATA_HOME", (home + "/.local/share").toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", (home + "/.config").toRawUTF8(), 1);
        setenv ("XDG_CACHE_HOME", (home + "/.cache").toRawUTF8(), 1);
        setenv ("TMPDIR", (home + "/tmp").toRawUTF8(), 1);
        juce::File (home + "/tmp").createDirectory();
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    ::testing::InitGoogleTest (&argc, argv);
    const int result = RUN_ALL_TESTS();
    juce::File (pattern).deleteRecursively();
    return result;
}
