/*
 * Finds the name of the chord in one window of cells. findDetectionCandidates collects the
 * window's pitch classes and bass, leaves out notes that belong to the next chord, then the light
 * ones, and looks the rest up in the identification cache. A reading whose root is among the
 * chosen notes must also agree with the single cells; with no such reading the chord is named from
 * the key instead. An empty chord stands for no name throughout. The run's tables are only read
 * here, while its cache fills as names are asked for.
 */
#include "DetectionRun.h"

#include "KeyChordTables.h"

#include "core/theory/ChordIdentification.h"
#include "core/theory/ChordQualities.h"
#include "core/theory/Notes.h"

#include <algorithm>
#include <array>

namespace ostinel
{

namespace
{
    bool contains (const std::vector<int>& list, int value)
    {
        return std::find (list.begin(), list.end(), value) != list.end();
    }

    // Keeps the order of first appearance, which later becomes the order of the chord's detected
    // pitch classes.
    void addOnce (std::vector<int>& list, int value)
    {
        if (! contains (list, value))
            list.push_back (value);
    }

    int rootPitchClass (const Chord& chord)
    {
        return MusicTheory::noteNameToPitchClass (chord.root);
    }

    // The notes a name is looked up for, narrowed step by step. The pitch classes are 0 to 11,
    // while the bass is a full pitch, or -1 for none, and has to be reduced modulo 12 before it is
    // compared with them.
    struct ChosenNotes
    {
        std::vector<int> pitchClasses;
        int bass = -1;
    };

    // A note struck just before the window ends, too briefly inside it to count
    // (an anticipation of the next chord), does not name this window's chord.
    void filterAnticipations (const DetectionRun& run, std::int64_t first, std::int64_t end, ChosenNotes& chosen)
    {
        // With nothing kept there is no ground for a choice, so the window's notes stay as they
        // are.
        const auto kept = run.keptNotes (first, end);
        if (kept.lowestPitch < 0)
            return;

        // The bass is taken where the window begins, so an anticipation is seldom the
        // bass; it is left out wherever it sounds.
        const bool bassKept = chosen.bass >= 0 && ((kept.pitchClasses >> (chosen.bass % 12)) & 1) != 0;
        if (bassKept && kept.pitchClasses == pitchClassMask (chosen.pitchClasses))
            return;
        // The bass moves to the lowest kept pitch even when the pitch classes below turn out too
        // few to be replaced.
        if (! bassKept)
            chosen.bass = kept.lowestPitch;
        std::vector<int> restricted;
        for (auto pc : chosen.pitchClasses)
            if ((kept.pitchClasses >> pc) & 1)
                restricted.push_back (pc);
        // One pitch class cannot name a chord, so a filter that leaves fewer than two is not
        // applied.
        if (restricted.size() >= 2)
            chosen.pitchClasses = std::move (restricted);
    }

    // The pitch classes that sound long enough in the window (with the bass); when
    // the lighter ones would make another chord with a fifth, the strong ones decide.
    void preferStrongPitchClasses (const DetectionRun& run, std::int64_t first, std::int64_t end, ChosenNotes& chosen)
    {
        // A reference into chosen, so it must not be read again once chosen.pitchClasses is
        // replaced at the end.
        const auto& all = chosen.pitchClasses;
        const double A = (double) first * run.cellLength;
        const double Z = (double) end * run.cellLength;
        const double length = std::max (Z - A, 1.0);
        const double threshold = run.precision.weightThreshold;

        const auto weight = run.soundingTime (first, end);

        const int bassPitchClass = chosen.bass >= 0 ? chosen.bass % 12 : -1;
        std::vector<bool> strong (all.size(), false);
        size_t strongCount = 0;
        // The share is sounding time over window length. With a threshold of 0.25 and eight cells
        // of 240 ticks, a pitch class needs 480 of the 1920 ticks. The bass counts as strong
        // however briefly it sounds.
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i] == bassPitchClass || weight[(size_t) all[i]] / length >= threshold)
            {
                strong[i] = true;
                ++strongCount;
            }

        std::vector<size_t> rest;
        for (size_t i = 0; i < all.size(); ++i)
            if (! strong[i])
                rest.push_back (i);
        std::stable_sort (rest.begin(), rest.end(), [&] (size_t a, size_t b)
        {
            return weight[(size_t) all[a]] > weight[(size_t) all[b]];
        });

        // Fewer than three strong pitch classes are topped up from the heaviest of the rest. Equal
        // weights come in together, so that list order never decides between them: one strong and
        // others of 100, 60 and 60 ticks end as four.
        const size_t wanted = std::min<size_t> (3, all.size());
        for (size_t next = 0; strongCount < wanted && next < rest.size();)
        {
            const double groupWeight = weight[(size_t) all[rest[next]]];
            while (next < rest.size() && juce::approximatelyEqual (weight[(size_t) all[rest[next]]], groupWeight))
            {
                strong[rest[next++]] = true;
                ++strongCount;
            }
        }

        if (strongCount >= all.size())
            return;

        std::vector<int> strongSet;
        for (size_t i = 0; i < all.size(); ++i)
            if (strong[i])
                strongSet.push_back (all[i]);

        const Chord& strongChord = run.identification.identify (pitchClassMask (strongSet), bassPitchClass);
        const Chord& wholeChord = run.identification.identify (pitchClassMask (all), bassPitchClass);
        if (strongChord.root.isEmpty())
            return;

        const int root = rootPitchClass (strongChord);
        // With the same root either way the light notes only colour the chord, so they stay in.
        if (wholeChord.root.isNotEmpty() && rootPitchClass (wholeChord) == root)
            return;

        // A diminished, perfect or augmented fifth above the root must be among the strong notes
        // before the light ones are dropped. If 0, 4, 7 reads with root 0 and an added 9 would
        // move the root to 9, the 7 is found and the three strong notes win.
        for (int fifth : { 6, 7, 8 })
            if (contains (strongSet, MusicTheory::wrapPitchClass (root + fifth)))
            {
                chosen.pitchClasses = std::move (strongSet);
                return;
            }
    }
}

namespace
{
    // The pitch classes that only ring into the window from before, briefly: not struck
    // in it, while other notes are, and sounding in it no longer than a player's legato
    // or an eighth of the window.
    PitchClassMask ringingOver (const DetectionRun& run, std::int64_t first, std::int64_t last)
    {
        // Onsets and weights are filled in auto mode only, so with a fixed harmonic rhythm nothing
        // counts as ringing over.
        if (run.onsetsByCell.empty() || run.weightBefore.empty() || last <= first)
            return 0;

        PitchClassMask struck = 0;
        for (auto i = first; i < last; ++i)
            for (const auto& onset : run.onsetsByCell[(size_t) i])
                struck = (PitchClassMask) (struck | (1u << (onset.pitch % 12)));
        // Where nothing is struck the held notes are the harmony itself and must not be taken
        // away.
        if (struck == 0)
            return 0;

        // At 480 ticks a quarter and 120 bpm legato is 144 ticks. A window of eight cells, 1920
        // ticks, raises the limit to 240; a single cell of 240 would give 30, so legato holds
        // there.
        const double limit = std::max (run.legato, (double) (last - first) * run.cellLength / 8.0);
        const auto time = run.soundingTime (first, last);
        PitchClassMask ringing = 0;
        for (int pc = 0; pc < 12; ++pc)
            if (((struck >> pc) & 1) == 0 && time[(size_t) pc] > 0.0 && time[(size_t) pc] <= limit)
                ringing = (PitchClassMask) (ringing | (1u << pc));
        return ringing;
    }
}

// Merges the cells from first up to but not including end, clamped to the cells that exist.
// hasHarmony needs two pitch classes sounding together in one cell, so a single line of notes
// names no chord, however many pitch classes it touches.
WindowPitchClasses collectWindowPitchClasses (const DetectionRun& run, std::int64_t first, std::int64_t end)
{
    WindowPitchClasses window;
    const auto last = std::min<std::int64_t> (end, (std::int64_t) run.cells.size());
    first = std::max<std::int64_t> (first, 0);
    const auto ringing = ringingOver (run, first, last);
    const auto heard = [ringing] (int pitch) { return pitch >= 0 && ((ringing >> (pitch % 12)) & 1) == 0; };

    for (auto i = first; i < last; ++i)
    {
        const auto& cell = run.cells[(size_t) i];
        int tones = 0;
        for (auto pc : cell.pitchClasses)
            if (((ringing >> pc) & 1) == 0)
            {
                addOnce (window.pitchClasses, pc);
                ++tones;
            }
        // Taken without the ringing filter, because it serves as the fallback when no better bass
        // is found.
        if (cell.lowestNote >= 0 && (window.lowestNote < 0 || cell.lowestNote < window.lowestNote))
            window.lowestNote = cell.lowestNote;
        window.hasHarmony = window.hasHarmony || tones >= 2;
    }

    // The bass is what sounds where the chord begins: its first cell with a note.
    for (auto i = first; i < last && window.bass < 0; ++i)
    {
        const auto& cell = run.cells[(size_t) i];
        // The lower of the struck and the held note wins, passing over pitches that merely ring
        // into the window.
        for (const int candidate : { cell.lowestStruck, cell.lowestHeld })
            if (heard (candidate) && (window.bass < 0 || candidate < window.bass))
                window.bass = candidate;
        // The search ends at the first cell with a note even if neither candidate there was
        // usable; a later cell's bass belongs to a later moment than the chord's beginning.
        if (cell.lowestNote >= 0)
            break;
    }
    if (window.bass < 0)
        window.bass = window.lowestNote;
    return window;
}

// The key holds the twelve bits of the mask with the bass above them, moved up by one so that -1
// becomes 0: 0, 4, 7 over bass 0 gives 4096 + 145 = 4241. preferStrongPitchClasses holds two of
// the returned references at once, so the container must keep its elements in place when another
// is added.
const Chord& IdentificationCache::identify (PitchClassMask pitchClasses, int bassPitchClass)
{
    const int key = ((bassPitchClass + 1) << 12) | pitchClasses;
    auto found = chords.find (key);
    if (found == chords.end())
    {
        std::vector<int> set;
        for (int pc = 0; pc < 12; ++pc)
            if ((pitchClasses >> pc) & 1)
                set.push_back (pc);
        found = chords.emplace (key, MusicTheory::identifyChord (set, bassPitchClass, nullptr, nullptr)).first;
    }
    return found->second;
}

// The id leaves the KeyInfo out, so one cache may serve a single key only; a new key needs a new
// cache. The lowest bit keeps readings with and without extensions apart.
const Chord& IdentificationCache::spelled (PitchClassMask pitchClasses, int bassPitchClass, const KeyInfo& key, bool ignoreExtensions)
{
    const int id = ((((bassPitchClass + 1) << 12) | pitchClasses) << 1) | (ignoreExtensions ? 1 : 0);
    auto found = spelledChords.find (id);
    if (found != spelledChords.end())
        return found->second;

    // A copy, so that the plain reading cached by identify keeps its extensions and spelling.
    Chord chord = identify (pitchClasses, bassPitchClass);
    if (chord.root.isNotEmpty())
    {
        if (ignoreExtensions)
        {
            chord.extensions.clear();
            // The symbol is built anew, as the old one was made with the extensions just cleared.
            chord.display = MusicTheory::buildChordSymbol (chord.root, chord.quality, {});
        }
        // The bass before the spelling, so that the key spells a slash bass too.
        chord = MusicTheory::respellChordForKey (MusicTheory::applyBassInversion (bassPitchClass, chord), key);
    }
    return spelledChords.emplace (id, std::move (chord)).first->second;
}

// As with spelled, the id does not contain the key. The set is rebuilt in ascending order from the
// mask, so the name cannot depend on the order in which notes came.
const Chord& IdentificationCache::inKey (PitchClassMask pitchClasses, int bassPitchClass, const KeyInfo& key)
{
    const int id = ((bassPitchClass + 1) << 12) | pitchClasses;
    auto found = keyChords.find (id);
    if (found == keyChords.end())
    {
        std::vector<int> set;
        for (int pc = 0; pc < 12; ++pc)
            if ((pitchClasses >> pc) & 1)
                set.push_back (pc);
        found = keyChords.emplace (id, nameChordInKey (key, set, bassPitchClass)).first;
    }
    return found->second;
}

Chord identifyDetectedChord (const std::vector<int>& pitchClasses, int bassNote, const KeyInfo& key,
                             bool ignoreExtensions, IdentificationCache& identification)
{
    if (pitchClasses.size() < 2)
        return {};

    const int bassPitchClass = bassNote >= 0 ? bassNote % 12 : -1;
    Chord chord = identification.spelled (pitchClassMask (pitchClasses), bassPitchClass, key, ignoreExtensions);
    if (chord.root.isEmpty())
        return {};

    // The cached chord is shared by windows with the same notes, so each copy handed out gets an
    // id of its own.
    chord.id = newRandomId();
    // The bass leads, the others follow in their given order: 0, 4, 7 over pitch 52 becomes 4, 0,
    // 7.
    if (bassPitchClass >= 0)
        chord.detectedPitchClasses.push_back (bassPitchClass);
    for (auto pc : pitchClasses)
        if (pc != bassPitchClass)
            chord.detectedPitchClasses.push_back (pc);
    return chord;
}

// Tells whether the window's root stands up against the cells read one by one, which is how a
// window spanning two harmonies is turned down.
bool isConsistentAcrossCells (const juce::String& candidateRoot, std::int64_t first, std::int64_t end,
                              const std::vector<int>& chosenPitchClasses, const DetectionRun& run)
{
    if (candidateRoot.isEmpty())
        return true;

    const int minimumCells = run.settings.minimumNoteCells;
    if (minimumCells >= 2)
    {
        const auto cells = end - first;
        // Windows no longer than the minimum pass unchecked, since a shorter split is not wanted.
        // So does a whole bar that cannot be cut into two stretches of the minimum: six cells with
        // a minimum of four.
        if (cells <= minimumCells || (cells == run.cellsPerBar && run.cellsPerBar < 2 * minimumCells))
            return true;
    }

    const int candidatePitchClass = MusicTheory::noteNameToPitchClass (candidateRoot);
    const auto chosen = pitchClassMask (chosenPitchClasses);
    int examined = 0;
    int disagreements = 0;

    const auto last = std::min<std::int64_t> (end, (std::int64_t) run.cells.size());
    for (auto i = std::max<std::int64_t> (first, 0); i < last; ++i)
    {
        // Only chosen notes are read, so a note filtered out earlier cannot make a cell disagree.
        // Cells with fewer than three of them say too little to count.
        const auto heard = (PitchClassMask) (run.cellMasks[(size_t) i] & chosen);
        if (juce::countNumberOfBits ((juce::uint32) heard) < 3)
            continue;

        ++examined;
        const int lowest = run.cells[(size_t) i].lowestNote;
        const int cellBass = lowest >= 0 && ((heard >> (lowest % 12)) & 1) ? lowest % 12 : -1;
        const Chord& reading = run.identification.identify (heard, cellBass);
        // A cell that reads as no chord is examined but does not disagree.
        if (reading.root.isNotEmpty() && rootPitchClass (reading) != candidatePitchClass)
            ++disagreements;
    }

    if (examined == 0)
        return true;
    // Up to half the cells may disagree: with four or five examined, two pass and three do not.
    if (run.precision.majorityRule)
        return disagreements < examined / 2 + 1;
    return disagreements == 0;
}

Chord findDetectionCandidates (const DetectionRun& run, std::int64_t first, std::int64_t end)
{
    const auto window = collectWindowPitchClasses (run, first, end);
    if (! window.hasHarmony)
        return {};

    ChosenNotes chosen { window.pitchClasses, window.bass };
    // A threshold of 0 or a run without weights leaves the window's notes unfiltered.
    const bool weighted = run.precision.weightThreshold > 0.0 && ! run.weightBefore.empty();

    // Anticipations go first because this step may change the bass, which the next one always
    // keeps as strong.
    if (weighted && window.bass >= 0)
        filterAnticipations (run, first, end, chosen);

    if (weighted && chosen.pitchClasses.size() >= 3)
        preferStrongPitchClasses (run, first, end, chosen);

    const auto& key = run.settings.key;
    auto chord = identifyDetectedChord (chosen.pitchClasses, chosen.bass, key, run.settings.ignoreExtensions,
                                        run.identification);
    // A reading that fails the cell check here ends in no chord; the key is not tried after it.
    if (chord.root.isNotEmpty() && contains (chosen.pitchClasses, rootPitchClass (chord)))
        return isConsistentAcrossCells (chord.root, first, end, chosen.pitchClasses, run) ? chord : Chord();

    // Reached when there was no reading or its root does not sound among the chosen notes.
    auto named = run.identification.inKey (pitchClassMask (chosen.pitchClasses), chosen.bass >= 0 ? chosen.bass % 12 : -1, key);
    if (named.root.isNotEmpty() && isConsistentAcrossCells (named.root, first, end, chosen.pitchClasses, run))
        return named;
    return {};
}

} // namespace ostinel
