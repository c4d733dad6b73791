#include "AllocationCounter.h"

#include "core/theory/ChordQualities.h"
#include "core/voicing/ChordVoicing.h"
#include "ui/progression/logic/GuitarPositions.h"
#include "ui/progression/logic/StaffLayout.h"

#include <vector>

namespace
{
    using namespace ostinel;
    using CandidateLists = std::vector<std::vector<GuitarShape>>;

    const char* const twelveRoots[] = { "C", "Db", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B" };

    // Every quality on every root: 276 chords, each searched afresh (the strip caches
    // per chord description, so this is the cost of a progression that only has new chords).
    void candidatesForEveryChord (benchmark::State& state)
    {
        std::vector<Chord> chords;
        for (const char* quality : chordQualityTexts)
            for (const char* root : twelveRoots)
                chords.emplace_back (root, quality);

        bench::AllocationScope allocations;
        for (auto _ : state)
            for (const auto& chord : chords)
                benchmark::DoNotOptimize (selectGuitarCandidates (buildGuitarChordSpec (chord), standardGuitarTuning));

        state.SetItemsProcessed ((int64_t) state.iterations() * (int64_t) chords.size());
        bench::reportAllocations (state, allocations, false);
    }

    // A sixteen-bar song form, repeated: the shape of a long real progression, with
    // repeated chords that the fitting brings onto one shape.
    std::vector<Chord> songProgression (int count)
    {
        struct Row
        {
            const char* root;
            const char* quality;
        };
        static const Row form[] = {
            { "C", "maj" }, { "A", "min" }, { "F", "maj" }, { "G", "7" },
            { "E", "min" }, { "A", "min" }, { "D", "min" }, { "G", "7" },
            { "C", "maj7" }, { "E", "7" }, { "A", "min7" }, { "D", "7" },
            { "F", "maj" }, { "G", "sus4" }, { "G", "7" }, { "C", "maj" },
        };

        std::vector<Chord> chords;
        for (int i = 0; i < count; ++i)
            chords.emplace_back (form[i % 16].root, form[i % 16].quality);
        return chords;
    }

    // Every chord distinct in the first half and repeated once in the second: the most
    // groups of repeated chords a progression of this length can have.
    std::vector<Chord> everyChordTwice (int count)
    {
        std::vector<Chord> chords;
        for (int i = 0; i < count / 2; ++i)
            chords.emplace_back (twelveRoots[i % 12], chordQualityTexts[(i / 12) % std::size (chordQualityTexts)]);
        for (int i = 0; i < count / 2; ++i)
            chords.push_back (chords[(size_t) ((i * 7) % (count / 2))]);
        return chords;
    }

    CandidateLists candidatesOf (const std::vector<Chord>& chords)
    {
        CandidateLists lists;
        for (const auto& chord : chords)
            lists.push_back (selectGuitarCandidates (buildGuitarChordSpec (chord), standardGuitarTuning));
        return lists;
    }

    void fit (benchmark::State& state, const CandidateLists& lists, const std::vector<int>& picks)
    {
        bench::AllocationScope allocations;
        for (auto _ : state)
            benchmark::DoNotOptimize (fitGuitarPositions (lists, picks));
        bench::reportAllocations (state, allocations, false);
    }

    void fitSong (benchmark::State& state)
    {
        const auto lists = candidatesOf (songProgression ((int) state.range (0)));
        fit (state, lists, std::vector<int> (lists.size(), -1));
    }

    // The user picked the last candidate on every eighth chord.
    void fitSongWithPicks (benchmark::State& state)
    {
        const auto lists = candidatesOf (songProgression ((int) state.range (0)));
        std::vector<int> picks (lists.size(), -1);
        for (size_t i = 0; i < lists.size(); i += 8)
            picks[i] = (int) lists[i].size() - 1;
        fit (state, lists, picks);
    }

    // A pick on every chord: each one starts its own search.
    void fitSongPickedThroughout (benchmark::State& state)
    {
        const auto lists = candidatesOf (songProgression ((int) state.range (0)));
        std::vector<int> picks (lists.size(), -1);
        for (size_t i = 0; i < lists.size(); ++i)
            picks[i] = (int) (i % lists[i].size());
        fit (state, lists, picks);
    }

    void fitEveryChordTwice (benchmark::State& state)
    {
        const auto lists = candidatesOf (everyChordTwice ((int) state.range (0)));
        fit (state, lists, std::vector<int> (lists.size(), -1));
    }

    // What every card of a notation view computes: its notes spelled and labelled,
    // then engraved. Open voicing with a low doubling spreads them over grand staves.
    void layOutStaves (benchmark::State& state)
    {
        const auto chords = songProgression ((int) state.range (0));
        const KeyInfo key ("C", "major");
        std::vector<VoicingLayers> voicings;
        VoicingOptions options;
        options.openVoicing = true;
        options.bassDoublingOctave = 1;
        for (const auto& chord : chords)
            voicings.push_back (getVoicingLayers (chord, true, options));

        NotationLayoutParams params;
        params.availableWidth = 117.0f;
        params.availableHeight = 93.0f;

        bench::AllocationScope allocations;
        for (auto _ : state)
            for (size_t i = 0; i < chords.size(); ++i)
                benchmark::DoNotOptimize (layoutStaffNotation (
                    collectVoicedNotes (chords[i], voicings[i].base, voicings[i].added, key, true), params));

        state.SetItemsProcessed ((int64_t) state.iterations() * (int64_t) chords.size());
        bench::reportAllocations (state, allocations, false);
    }
}

BENCHMARK (candidatesForEveryChord)->Name ("selectGuitarCandidates/23 qualities x 12 roots")->Unit (benchmark::kMillisecond);
BENCHMARK (fitSong)->Name ("fitGuitarPositions/song form")->Arg (64)->Arg (256)->Unit (benchmark::kMicrosecond);
BENCHMARK (fitSongWithPicks)->Name ("fitGuitarPositions/song form, a pick every 8 chords")->Arg (256)->Unit (benchmark::kMicrosecond);
BENCHMARK (fitSongPickedThroughout)->Name ("fitGuitarPositions/song form, every chord picked")->Arg (64)->Arg (256)->Arg (1024)->Unit (benchmark::kMicrosecond);
BENCHMARK (fitEveryChordTwice)->Name ("fitGuitarPositions/every chord twice")->Arg (64)->Arg (256)->Arg (1024)->Unit (benchmark::kMicrosecond);
BENCHMARK (layOutStaves)->Name ("layoutStaffNotation/song form, open voicing with bass doubling")->Arg (256)->Unit (benchmark::kMicrosecond);
