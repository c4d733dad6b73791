/*
 * Times one full round of suggestion queries, for a major, a minor and a custom scale, at eight
 * and at 32 chords. Hand-labelled progressions are built by the small helpers and handed, with a
 * key, to one shared benchmark body through the capture registrations at the end. Those arguments
 * are evaluated before the body starts, so building the chords is outside the timed loop. Each
 * timed iteration covers the whole round of tabs, not a single query.
 */
#include "AllocationCounter.h"

#include "core/theory/suggestions/SuggestionDriver.h"
#include "core/theory/suggestions/SuggestionTabs.h"

#include <vector>

namespace
{
    using namespace ostinel;

    // Type and numeral are stored as given; nothing here checks them against the root, quality or
    // key, so a new row must carry labels that agree with its chord.
    Chord chord (const char* root, const char* quality, const char* type = "diatonic", const char* numeral = "")
    {
        Chord c (root, quality);
        c.type = type;
        // Numerals such as "♭VI" and "iiø7" hold non-ASCII characters, so the bytes must be read
        // as UTF-8 rather than through the plain char constructor.
        c.numeral = juce::String::fromUTF8 (numeral);
        return c;
    }

    // Eight bars with a secondary dominant, a borrowed chord and a cadence, so the
    // follow-up passes and rules have something to do; the long form repeats them.
    std::vector<Chord> cMajorEight()
    {
        return {
            chord ("C", "maj7", "diatonic", "Imaj7"), chord ("A", "min7", "diatonic", "vi7"),
            chord ("D", "min7", "diatonic", "ii7"),   chord ("G", "7", "diatonic", "V7"),
            chord ("E", "7", "secondary_dominant", "V7/vi"), chord ("A", "min", "diatonic", "vi"),
            chord ("F", "min7", "modal", "iv7"),      chord ("G", "7", "diatonic", "V7"),
        };
    }

    std::vector<Chord> aMinorEight()
    {
        return {
            chord ("A", "min", "diatonic", "i"),      chord ("F", "maj", "diatonic", "♭VI"),
            chord ("D", "min7", "diatonic", "iv7"),   chord ("B", "m7b5", "diatonic", "iiø7"),
            chord ("E", "7", "diatonic", "V7"),       chord ("A", "min", "diatonic", "i"),
            chord ("G", "maj", "diatonic", "♭VII"),   chord ("E", "7", "diatonic", "V7"),
        };
    }

    std::vector<Chord> customEight()
    {
        return {
            chord ("C", "maj", "diatonic", "I"),  chord ("F", "maj", "diatonic", "IV"),
            chord ("A", "min", "diatonic", "vi"), chord ("D", "min", "diatonic", "ii"),
            chord ("C", "maj", "diatonic", "I"),  chord ("D", "7", "secondary_dominant", "V7/V"),
            chord ("F", "maj", "diatonic", "IV"), chord ("C", "maj", "diatonic", "I"),
        };
    }

    std::vector<Chord> timesFour (const std::vector<Chord>& eight)
    {
        std::vector<Chord> chords;
        // Whole copies are appended in order, so eight chords become 32 and each copy's last chord
        // is followed by the first chord of the next.
        for (int i = 0; i < 4; ++i)
            chords.insert (chords.end(), eight.begin(), eight.end());
        return chords;
    }

    // What the suggestions panel asks after each edit: every tab in turn.
    void allSevenTabs (benchmark::State& state, const std::vector<Chord>& progression, const KeyInfo& key)
    {
        const auto& tabs = MusicTheory::getSuggestionTabs();
        // Opened after the tab list is fetched, so that lookup stays outside the scope.
        bench::AllocationScope allocations;
        size_t suggestions = 0;

        for (auto _ : state)
        {
            for (const auto& tab : tabs)
            {
                auto list = MusicTheory::getSuggestions (progression, key, tab.id);
                // Summed over all iterations and averaged at the end: 70 suggestions a round over
                // 100 iterations add up to 7000 and are reported as 70.
                suggestions += list.size();
                benchmark::DoNotOptimize (list);
            }
        }

        state.counters["suggestions_per_iter"] = benchmark::Counter ((double) suggestions, benchmark::Counter::kAvgIterations);
        bench::reportAllocations (state, allocations, false);
    }

    const KeyInfo cMajor { "C", "major" };
    const KeyInfo aMinor { "A", "minor" };
    const KeyInfo cCustom { "C", "custom:101011010100" };
}

BENCHMARK_CAPTURE (allSevenTabs, cMajor8, cMajorEight(), cMajor)->Name ("MusicTheory::getSuggestions/all tabs/C major/8 chords");
BENCHMARK_CAPTURE (allSevenTabs, cMajor32, timesFour (cMajorEight()), cMajor)->Name ("MusicTheory::getSuggestions/all tabs/C major/32 chords");
BENCHMARK_CAPTURE (allSevenTabs, aMinor8, aMinorEight(), aMinor)->Name ("MusicTheory::getSuggestions/all tabs/A minor/8 chords");
BENCHMARK_CAPTURE (allSevenTabs, aMinor32, timesFour (aMinorEight()), aMinor)->Name ("MusicTheory::getSuggestions/all tabs/A minor/32 chords");
BENCHMARK_CAPTURE (allSevenTabs, custom8, customEight(), cCustom)->Name ("MusicTheory::getSuggestions/all tabs/custom scale/8 chords");
BENCHMARK_CAPTURE (allSevenTabs, custom32, timesFour (customEight()), cCustom)->Name ("MusicTheory::getSuggestions/all tabs/custom scale/32 chords");
