#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

// The product's own benchmarks (processor, synthesisers) run with JUCE set up as the
// app and the plug-in have it: a message manager on this thread.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
