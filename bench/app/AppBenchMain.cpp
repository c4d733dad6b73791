#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <string>

static int runBenchmarks (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The product's own benchmarks (processor, synthesisers) run with JUCE set up as the
// app and the plug-in have it: a message manager on this thread. The processor reads
// settings and writes the library, so HOME and the XDG folders point at a temporary
// folder, never at the real home of whoever runs them.
int main (int argc, char** argv)
{
    char pattern[] = "/tmp/ostinel-bench-home-XXXXXX";
    const char* home = mkdtemp (pattern);
    if (home != nullptr)
    {
        const std::string base (home);
        setenv ("HOME", base.c_str(), 1);
        setenv ("XDG_DATA_HOME", (base + "/.local/share").c_str(), 1);
        setenv ("XDG_CONFIG_HOME", (base + "/.config").c_str(), 1);
        setenv ("XDG_CACHE_HOME", (base + "/.cache").c_str(), 1);
    }

    const int result = runBenchmarks (argc, argv);

    if (home != nullptr)
        juce::File (juce::String::fromUTF8 (home)).deleteRecursively();
    return result;
}


