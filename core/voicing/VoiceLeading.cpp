/*
 * Leads a chord progression from left to right, choosing for each chord the bass and octave
 * placements that cost least against the notes sounding before. voiceLeadChords carries those
 * notes along in prev and decides which chords are searched at all; the others keep their own
 * voicing but, rests apart, still become the reference for what follows. A search first collects
 * the key and the neighbouring chords in a SearchContext. It then tries every combination of
 * octave placements for up to three bass choices, scoring each with CandidateCost and bassReward.
 * Notes are MIDI numbers, pitch classes run from 0 to 11, and a lower cost is better.
 */
#include "VoiceLeading.h"

#include "ChordVoicing.h"

#include "core/theory/ChordQualities.h"
#include "core/theory/Notes.h"
#include "core/theory/TheorySymbols.h"

#include <algorithm>
#include <array>
#include <climits>

namespace ostinel
{

namespace
{
    // Cost constants of the search.
    constexpr int bassMovementWeight = 3;
    // Indexed by bass choice, so the search must stop at the fifth. One semitone of bass movement
    // costs 3, more than the third's penalty of 2, so an inversion wins as soon as it saves a
    // semitone and all else is equal.
    constexpr int inversionPenalty[] = { 0, 2, 1 };   // root, third, fifth in the bass
    constexpr int parallelFifthPenalty = 8;
    constexpr int narrowOpenSpacingPenalty = 8;       // open voicing spanning an octave or less
    constexpr int lowBassGapPenalty = 4;              // open voicing with the bass too near the voices
    // A new voice without an old one to match costs its distance in semitones from this note.
    constexpr int extraVoiceAnchor = 65;
    constexpr int leadingToneReward = 3;
    // Set far above ordinary movement costs, so that a classical resolution decides the search
    // wherever a candidate offers it. Costs can therefore be negative.
    constexpr int resolutionReward = 1000;
    // The range spans more than an octave, so each pitch class has a place in it and the two
    // correcting loops of placeBass cannot undo each other.
    constexpr int lowestBass = 36;
    constexpr int highestBass = 72;
    constexpr int maxVoices = 16;                     // upper voices; no quality with its extensions has more

    int pitchClassOf (const juce::String& name)
    {
        return MusicTheory::noteNameToPitchClass (name);
    }

    // Goes by the quality alone. Whether the numeral carries the mark is asked separately, since
    // that decides which notes are expected in the bass and on top.
    bool isAugmentedSixth (const Chord& chord)
    {
        return MusicTheory::isAugmentedSixthQuality (chord.quality);
    }

    bool hasAugmentedSixthMark (const Chord& chord)
    {
        return chord.numeral.contains (TheorySymbols::augmentedSixth);
    }

    bool hasBassOrUpper (const Chord& chord)
    {
        return chord.bass.isNotEmpty() || chord.upperRoot.isNotEmpty();
    }

    bool isRest (const Chord& chord)
    {
        return chord.root.isEmpty() && ! hasBassOrUpper (chord);
    }

    // The neighbours and the key as the rewards of one chord's search see them.
    struct SearchContext
    {
        int tonic = 0;
        int root = 0;
        bool neapolitan = false;
        bool augmentedSixth = false;
        bool marked = false;             // this chord's numeral carries the augmented-sixth mark
        bool resolving = false;          // the chord before is a Neapolitan or an augmented sixth
        bool previousAugmented = false;
        bool nextAugmented = false;
        bool nextMarked = false;
        int target = 0;
        int leadingTone = 0;
        int dominant = 0;
    };

    // Needs i of at least 1, as it reads the chord before. Both callers see to that: the loop of
    // voiceLeadChords starts at 1, and voiceLeadingBassChoices turns index 0 away.
    SearchContext makeContext (const std::vector<Chord>& chords, size_t i, int tonic)
    {
        const auto& chord = chords[i];
        const auto& previous = chords[i - 1];

        SearchContext ctx;
        ctx.tonic = tonic;
        ctx.root = pitchClassOf (chord.root);
        // A major chord a semitone above the tonic, or a major chord with the numeral N: in C,
        // root 1. The quality is required in both cases.
        ctx.neapolitan = (ctx.root == (tonic + 1) % 12 || chord.numeral == "N") && chord.qualityId() == ChordQualityId::maj;
        ctx.augmentedSixth = isAugmentedSixth (chord);
        ctx.marked = hasAugmentedSixthMark (chord);

        const bool previousNeapolitan = (pitchClassOf (previous.root) == (tonic + 1) % 12 || previous.numeral == "N")
                                        && previous.qualityId() == ChordQualityId::maj;
        ctx.previousAugmented = isAugmentedSixth (previous);
        ctx.resolving = previousNeapolitan || ctx.previousAugmented;

        // The bass the next chord is expected to take, so that this chord can already stand on it:
        // in C pitch class 8, or the next chord's root where its numeral is marked. Read only when
        // nextAugmented is set.
        ctx.target = (tonic + 8) % 12;
        if (i + 1 < chords.size() && isAugmentedSixth (chords[i + 1]))
        {
            ctx.nextAugmented = true;
            if (hasAugmentedSixthMark (chords[i + 1]))
            {
                ctx.target = pitchClassOf (chords[i + 1].root);
                ctx.nextMarked = true;
            }
        }

        ctx.leadingTone = (tonic + 11) % 12;
        ctx.dominant = (tonic + 7) % 12;
        return ctx;
    }

    // Depends on the bass pitch class alone, so the search works it out once per bass choice
    // instead of once per candidate. The rewards add up when several cases apply.
    int bassReward (const SearchContext& ctx, int bassPitchClass)
    {
        int reward = 0;
        // The Neapolitan is wanted with its third in the bass: in C, root 1 gives 5.
        if (ctx.neapolitan && bassPitchClass == (ctx.root + 4) % 12)
            reward += resolutionReward;
        if (ctx.augmentedSixth && bassPitchClass == (ctx.marked ? ctx.root : (ctx.tonic + 8) % 12))
            reward += resolutionReward;
        // After either chord the dominant is wanted in the bass, whatever this chord is. In C, a C
        // major chord is drawn to its fifth, 7, and so becomes a six-four.
        if (ctx.resolving && bassPitchClass == ctx.dominant)
            reward += resolutionReward;
        if (ctx.nextAugmented && bassPitchClass == ctx.target)
        {
            // Holding the target in the bass early is rewarded only for two roots. With target 8
            // in C they are 5, whose minor chord has 8 as its third, and 8 itself.
            const int approach = ctx.nextMarked ? (ctx.target + 9) % 12 : (ctx.tonic + 5) % 12;
            if (ctx.root == approach || ctx.root == ctx.target)
                reward += resolutionReward;
        }
        return reward;
    }

    // The bass note with the pitch class nearest the previous bass, within the bass
    // range. It is brought into the range by octaves, never clamped: a clamped bass
    // would be another note, often none of the chord's.
    int placeBass (int previousBass, int pitchClass)
    {
        // Starts in the octave of the previous bass, then tries one octave either way. From 47 to
        // pitch class 0 it starts at 36, 11 away, and moves up to 48, 1 away. At a tritone both
        // distances are 6, and the strict comparisons keep the starting note.
        int b = previousBass / 12 * 12 + pitchClass;
        if (std::abs (b - 12 - previousBass) < std::abs (b - previousBass))
            b -= 12;
        if (std::abs (b + 12 - previousBass) < std::abs (b - previousBass))
            b += 12;
        // The range goes before nearness: from 36 to pitch class 11 the nearest note is 35, which
        // is raised to 47.
        while (b < lowestBass)
            b += 12;
        while (b > highestBass)
            b -= 12;
        return b;
    }

    // Everything about the chord before that the cost of a candidate reads.
    struct Reference
    {
        // Borrowed, so prev must outlive the Reference. The order matters to parallelFifths, which
        // pairs voices by index.
        const std::vector<int>* voices = nullptr;  // prev, in stored order
        std::vector<int> upper;                    // prev[1..], ascending
        int bass = 0;
        int leadingToneNote = -1;                  // first note of prev on the leading tone
    };

    // Built once per search and called for each candidate. It keeps references to ref and ctx,
    // which must outlive it, and reuses one scratch table so that a call allocates nothing. The
    // table has one entry more than there are old upper voices, enough for both matchings in
    // movement.
    class CandidateCost
    {
    public:
        CandidateCost (const Reference& ref, const SearchContext& ctx, bool open, bool hasTonic)
            : ref (ref), ctx (ctx), open (open), hasTonic (hasTonic),
              scratch (ref.upper.size() + 1)
        {
        }

        // Expects cand ascending and bassChoice from 0 to 2. The bass reward is not in here; the
        // caller subtracts it.
        int operator() (int bass, int bassChoice, const int* cand, int u)
        {
            int cost = bassMovementWeight * std::abs (bass - ref.bass);
            cost += movement (cand, u);
            cost += inversionPenalty[bassChoice];
            cost -= leadingTone (bass, cand, u);
            cost += parallelFifths (bass, cand, u);
            cost -= augmentedSixthTop (cand, u);
            cost += spacing (bass, cand, u);
            return cost;
        }

    private:
        // The least total movement of the upper voices: with more new voices than
        // old, the extras are drawn to the middle of the keyboard; with fewer, they
        // follow the nearest old voices. Order-preserving matching, as a table.
        int movement (const int* cand, int u)
        {
            const auto& prevUpper = ref.upper;
            const int v = (int) prevUpper.size();

            // Both lists are ascending, and for sorted lists of equal length pairing them in order
            // gives the least total movement.
            if (u == v)
            {
                int sum = 0;
                for (int j = 0; j < u; ++j)
                    sum += std::abs (cand[j] - prevUpper[(size_t) j]);
                return sum;
            }

            // A quarter of the largest int, so that adding distances to an unreachable entry
            // cannot overflow.
            constexpr int unreachable = INT_MAX / 4;
            auto& best = scratch;

            if (u > v)
            {
                // best[j]: cheapest way to match the first j old voices so far.
                std::fill (best.begin(), best.end(), unreachable);
                best[0] = 0;
                for (int i = 0; i < u; ++i)
                {
                    const int note = cand[i];
                    // Runs downwards so that best[j - 1] still holds the value from before this
                    // note; upwards, one new note could match two old voices. Old {60} and new
                    // {60, 64}: 60 matches for 0 and 64 is the extra for 1, total 1.
                    for (int j = std::min (i + 1, v); j >= 0; --j)
                    {
                        int viaExtra = best[(size_t) j] + std::abs (note - extraVoiceAnchor);
                        int viaMatch = j > 0 ? best[(size_t) j - 1] + std::abs (note - prevUpper[(size_t) j - 1]) : unreachable;
                        best[(size_t) j] = std::min (viaExtra, viaMatch);
                    }
                }
                return best[(size_t) v];
            }

            // u < v. best[i]: cheapest way to place the first i new voices so far.
            std::fill (best.begin(), best.begin() + u + 1, unreachable);
            best[0] = 0;
            for (int j = 0; j < v; ++j)
            {
                const int old = prevUpper[(size_t) j];
                // Keeping best[i] means skipping this old voice, which is free; the other term
                // matches it with new voice i. Old {60, 64, 67} and new {62, 67}: one of the lower
                // two is skipped, and the total is 2.
                for (int i = std::min (j + 1, u); i >= 1; --i)
                    best[(size_t) i] = std::min (best[(size_t) i], best[(size_t) i - 1] + std::abs (cand[i - 1] - old));
            }
            return best[(size_t) u];
        }

        // Pays only for the very note a semitone up, in any voice: with the leading tone on 59, 60
        // earns it and 72 does not. A chord without the tonic cannot contain that note, so the
        // search through cand is skipped.
        int leadingTone (int bass, const int* cand, int u) const
        {
            if (ref.leadingToneNote < 0 || ! hasTonic)
                return 0;

            const int resolution = ref.leadingToneNote + 1;
            if (bass == resolution || std::find (cand, cand + u, resolution) != cand + u)
                return leadingToneReward;
            return 0;
        }

        // Pairs old and new voices by index with the bass as 0, and looks only at the voices both
        // chords have. Each offending pair adds the penalty: 48 and 55 moving to 50 and 57 cost 8.
        int parallelFifths (int bass, const int* cand, int u) const
        {
            const auto& old = *ref.voices;
            const int voices = std::min ((int) old.size(), u + 1);
            auto newVoice = [&] (int index) { return index == 0 ? bass : cand[index - 1]; };

            int penalty = 0;
            for (int x = 0; x < voices; ++x)
            {
                for (int y = x + 1; y < voices; ++y)
                {
                    const int oldX = old[(size_t) x], oldY = old[(size_t) y];
                    const int newX = newVoice (x), newY = newVoice (y);

                    // Taken modulo 12, so a twelfth counts as a fifth too.
                    if (MusicTheory::wrapPitchClass (oldY - oldX) != 7 || MusicTheory::wrapPitchClass (newY - newX) != 7)
                        continue;
                    // A pair in which a voice stays put does not move in parallel, so a repeated
                    // fifth is free.
                    if (newX == oldX || newY == oldY)
                        continue;
                    if ((newX > oldX) == (newY > oldY))
                        penalty += parallelFifthPenalty;
                }
            }
            return penalty;
        }

        // The top voice should hold the upper note of the sixth: in C pitch class 6, and for a
        // marked chord on 8 also 6. It depends on the octave placements, so it belongs to the
        // candidate's cost and not to bassReward.
        int augmentedSixthTop (const int* cand, int u) const
        {
            if (! ctx.augmentedSixth || u == 0)
                return 0;

            const int wanted = ctx.marked ? (ctx.root + 10) % 12 : (ctx.tonic + 6) % 12;
            return MusicTheory::wrapPitchClass (cand[u - 1]) == wanted ? resolutionReward : 0;
        }

        int spacing (int bass, const int* cand, int u) const
        {
            if (! open || u == 0)
                return 0;

            const int span = cand[u - 1] - bass;
            if (span <= 12)
                return narrowOpenSpacingPenalty;
            // The gap above the bass is too small when it is at most a third of the whole span.
            // Bass 48 with voices from 52 to 64 has gap 4 and span 16, and is penalised; with 55
            // as the lowest voice, three times 7 exceeds 16 and it is not.
            if (3 * (cand[0] - bass) <= span)
                return lowBassGapPenalty;
            return 0;
        }

        const Reference& ref;
        const SearchContext& ctx;
        const bool open;
        const bool hasTonic;
        std::vector<int> scratch;
    };

    // The cheapest candidate of each bass choice, in choice order; earlier candidates
    // win ties within a choice.
    std::vector<BassChoiceVoicing> cheapestPerBassChoice (const SearchContext& ctx, const std::vector<int>& intervals,
                                                          const std::vector<int>& prev, bool open)
    {
        const int tonic = ctx.tonic;
        const int n = (int) intervals.size();

        // In the order of the intervals, so an index here is also the bass choice. Tones beyond
        // the array's size are left out.
        std::array<int, maxVoices + 1> pcs {};
        const int toneCount = std::min (n, maxVoices + 1);
        bool hasTonic = false;
        for (int k = 0; k < toneCount; ++k)
        {
            pcs[(size_t) k] = MusicTheory::wrapPitchClass (ctx.root + intervals[(size_t) k]);
            hasTonic = hasTonic || pcs[(size_t) k] == tonic;
        }

        Reference ref;
        ref.voices = &prev;
        // prev must not be empty; both ways into this search turn an empty one away first.
        ref.bass = prev[0];
        ref.upper.assign (prev.begin() + 1, prev.end());
        std::sort (ref.upper.begin(), ref.upper.end());
        // The first match in stored order counts, so a leading tone in the bass goes before one in
        // the upper voices.
        for (int note : prev)
        {
            if (MusicTheory::wrapPitchClass (note) == ctx.leadingTone)
            {
                ref.leadingToneNote = note;
                break;
            }
        }

        CandidateCost costOf (ref, ctx, open, hasTonic);

        std::vector<BassChoiceVoicing> choices;
        // Stops at the third tone because inversionPenalty has three entries: a seventh or an
        // extension is never tried in the bass.
        const int maxInversion = std::min (toneCount - 1, 2);

        for (int c = 0; c <= maxInversion; ++c)
        {
            auto& best = choices.emplace_back();
            best.bassChoice = c;
            best.cost = INT_MAX;

            const int bass = placeBass (ref.bass, pcs[(size_t) c]);
            const int reward = bassReward (ctx, pcs[(size_t) c]);

            // Three octave placements above the bass for each remaining chord tone.
            std::array<std::array<int, 3>, maxVoices> options {};
            int u = 0;
            for (int k = 0; k < toneCount; ++k)
            {
                if (k == c)
                    continue;
                // From 1 to 12 semitones, so every upper voice lies above the bass, and a tone
                // sharing its pitch class goes an octave up. The highest possible note is 72 + 36
                // = 108, within the MIDI range.
                int step = MusicTheory::wrapPitchClass (pcs[(size_t) k] - bass);
                if (step == 0)
                    step = 12;
                options[(size_t) u++] = { bass + step, bass + 12 + step, bass + 24 + step };
            }

            std::array<int, maxVoices> choice {};  // option index per voice, counted in base 3
            std::array<int, maxVoices> cand {};
            // Tries all 3^u placements: 27 for a four-note chord, and three times as many for each
            // further tone.
            for (;;)
            {
                for (int j = 0; j < u; ++j)
                    cand[(size_t) j] = options[(size_t) j][(size_t) choice[(size_t) j]];
                std::sort (cand.begin(), cand.begin() + u);

                const int cost = costOf (bass, c, cand.data(), u) - reward;
                if (cost < best.cost)
                {
                    best.cost = cost;
                    best.notes.assign (1, bass);
                    best.notes.insert (best.notes.end(), cand.begin(), cand.begin() + u);
                }

                // Counts up by one with carry: for two voices 00, 10, 20, 01 and so on. When the
                // last digit wraps, j reaches u and all have been tried. A chord of one tone has u
                // = 0 and ends after its single candidate, the bass alone.
                int j = 0;
                while (j < u && ++choice[(size_t) j] == 3)
                    choice[(size_t) j++] = 0;
                if (j == u)
                    break;
            }
        }

        return choices;
    }

    std::vector<int> searchBestVoicing (const std::vector<Chord>& chords, size_t i, const std::vector<int>& intervals,
                                        const std::vector<int>& prev, int tonic, bool open)
    {
        const auto ctx = makeContext (chords, i, tonic);
        const auto choices = cheapestPerBassChoice (ctx, intervals, prev, open);

        // The cheapest; of equal costs the lower bass choice.
        const BassChoiceVoicing* cheapest = nullptr;
        for (const auto& choice : choices)
            if (cheapest == nullptr || choice.cost < cheapest->cost)
                cheapest = &choice;
        if (cheapest == nullptr)
            return {};

        auto best = cheapest->notes;
        if (ctx.previousAugmented && ! prev.empty() && ! best.empty()
            && MusicTheory::wrapPitchClass (best[0]) == ctx.dominant)
        {
            // The augmented sixth's upper note resolves a semitone up.
            const int resolution = prev.back() + 1;
            // In C, a top note of 66 adds 67 unless the voicing has it already, so the chord can
            // end up with one voice more than its tones.
            if (resolution <= 127 && std::find (best.begin(), best.end(), resolution) == best.end())
            {
                best.push_back (resolution);
                // The sort leaves the first entry alone: it must stay the bass.
                std::sort (best.begin() + 1, best.end());
            }
        }

        return best;
    }
}

std::vector<std::vector<int>> voiceLeadChords (const std::vector<Chord>& chords,
                                               const std::vector<KeyInfo>& keys,
                                               bool openVoicing,
                                               int equalVoiceCount)
{
    if (chords.empty())
        return {};

    // The doublings go into prev only; the voicings returned hold the chord's tones without them.
    auto padded = [equalVoiceCount] (std::vector<int> notes)
    {
        return equalVoiceCount > 0 ? padToVoiceCount (std::move (notes), equalVoiceCount) : notes;
    };

    std::vector<std::vector<int>> result (chords.size());

    const auto& first = chords[0];
    std::vector<int> prev;
    if (hasCapturedVoicingOnly (first))
        prev = voiceForLeading (first, openVoicing);
    else
        prev = padded (hasBassOrUpper (first) ? upperStructureNotes (first, openVoicing) : voiceChord (first, openVoicing));

    const KeyInfo defaultKey;

    for (size_t i = 1; i < chords.size(); ++i)
    {
        const auto& chord = chords[i];
        const auto& key = keys.empty() ? defaultKey : keys[std::min (i, keys.size() - 1)];
        const int tonic = pitchClassOf (key.tonic);

        // prev stays as it is, so the next chord is led across the rest from the last notes heard.
        // makeContext still sees the rest as its neighbour.
        if (isRest (chord))
            continue;

        if (hasBassOrUpper (chord))
        {
            // The bass of a slash chord is left out of the reference: the next chord's bass is
            // measured from the first note of the upper structure.
            prev = upperStructureNotes (chord, openVoicing);
            continue;
        }

        // An anchor restarts the leading: its entry stays empty and its own voicing becomes the
        // reference, so the voicings chosen before it no longer affect those after it.
        if (chord.vlAnchor)
        {
            prev = hasCapturedVoicingOnly (chord) ? voiceForLeading (chord, openVoicing)
                                                  : padded (voiceChord (chord, openVoicing));
            continue;
        }

        const auto intervals = MusicTheory::getChordIntervals (chord.quality, chord.extensions);
        // With no tones to place or nothing to lead from there is no search; the chord keeps its
        // own voicing, which the next one is led from.
        if (intervals.empty() || prev.empty())
        {
            prev = padded (voiceChord (chord, false));
            continue;
        }

        result[i] = searchBestVoicing (chords, i, intervals, prev, tonic, openVoicing);
        prev = padded (result[i]);
    }

    return result;
}

// Runs the same search for one chord, taking reference as it comes, without doublings. It does not
// ask whether the chord is an anchor or a slash chord, so it also answers for chords that
// voiceLeadChords leaves alone.
std::vector<BassChoiceVoicing> voiceLeadingBassChoices (const std::vector<Chord>& chords, size_t index,
                                                        const std::vector<int>& reference, const KeyInfo& key,
                                                        bool openVoicing)
{
    if (index == 0 || index >= chords.size() || reference.empty())
        return {};

    const auto& chord = chords[index];
    const auto intervals = MusicTheory::getChordIntervals (chord.quality, chord.extensions);
    if (intervals.empty())
        return {};

    return cheapestPerBassChoice (makeContext (chords, index, pitchClassOf (key.tonic)), intervals, reference, openVoicing);
}

std::vector<std::vector<int>> voiceLeadChordsInKey (const std::vector<Chord>& chords, const KeyInfo& key, bool openVoicing)
{
    return voiceLeadChords (chords, std::vector<KeyInfo> (chords.size(), key), openVoicing, 0);
}

// Leads a progression of just these two, so previous enters with its own voicing, not one led from
// earlier chords, and next is searched without a chord after it.
std::vector<int> voiceChordAfter (const Chord& previous, const Chord& next, const KeyInfo& key, bool openVoicing)
{
    const auto voicings = voiceLeadChordsInKey ({ previous, next }, key, openVoicing);
    return voicings.size() > 1 ? voicings[1] : std::vector<int> {};
}

} // namespace ostinel
