#include "PathwayTestSupport.h"

#include <core/theory/pathways/ColourPivots.h>
#include <core/theory/suggestions/FunctionCatalogue.h>
#include <core/theory/pathways/OfferedChords.h>
#include <core/theory/pathways/PathwaySearch.h>
#include <core/theory/RomanNumerals.h>
#include <core/theory/TheorySymbols.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace ostinel
{
namespace
{
    using pathwaytest::utf8;

    const char* const tonics[] = { "C", "Db", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B" };
    const KeyInfo cMajor ("C", "major");

    std::vector<KeyInfo> otherMajorAndMinorKeys()
    {
        std::vector<KeyInfo> keys;
        for (const char* mode : { "major", "minor" })
            for (const char* tonic : tonics)
                if (! (juce::String (tonic) == "C" && juce::String (mode) == "major"))
                    keys.emplace_back (tonic, mode);
        return keys;
    }

    juce::String describe (const PathwaySummary& p)
    {
        juce::StringArray chords;
        for (const auto& c : p.chords)
            chords.add (c.display + " [" + c.numeral + "]");
        return p.kind + " | " + p.name + " | " + chords.joinIntoString (" ") + " | " + juce::String (p.score, 6)
             + " | " + juce::String (p.commonTones);
    }

    juce::StringArray describeAll (const MusicTheory::ModulationPathwaysResult& result)
    {
        juce::StringArray lines;
        for (const auto& p : result.pathways)
            lines.add (describe (p));
        for (const auto& c : result.candidates)
            lines.add (describe (c) + " | " + c.rejectionReason + " | " + juce::String (c.group));
        return lines;
    }

    int rootOf (const ChordSuggestion& chord) { return MusicTheory::noteNameToPitchClass (chord.root); }

    int commonTonesOf (int a, int b)
    {
        int count = 0;
        for (int pc = 0; pc < 12; ++pc)
            count += ((a >> pc) & 1) & ((b >> pc) & 1);
        return count;
    }

    const ModulationPathway* findCandidate (const MusicTheory::ModulationPathwaysResult& result, const char* name,
                                            const char* firstChord)
    {
        for (const auto& c : result.candidates)
            if (c.name == utf8 (name) && ! c.chords.empty() && c.chords.front().display == utf8 (firstChord))
                return &c;
        return nullptr;
    }

    // Every chord of an accepted pathway, checked step by step against what the
    // suggestion engine offers after the progression and the chords before it.
    void expectEveryChordIsOffered (const std::vector<Chord>& progression, const KeyInfo& from, const KeyInfo& to,
                                    const ModulationPathway& pathway)
    {
        SCOPED_TRACE (describe (pathway));
        ASSERT_EQ (pathway.stepScores.size(), pathway.chords.size());
        ASSERT_EQ ((size_t) pathway.stepLabels.size(), pathway.chords.size());

        const auto ownLength = pathway.chords.size() - (pathway.endsOnNewTonic ? 1 : 0);
        auto chordsSoFar = progression;
        for (size_t i = 0; i < pathway.chords.size(); ++i)
        {
            const auto& chord = pathway.chords[i];
            const bool inSourceKey = i < ownLength && (int) i <= pathway.pivotIndex;
            const auto& key = inSourceKey ? from : to;
            const auto offer = pathwaytest::askEngine (chordsSoFar, key, rootOf (chord),
                                                       pathwaytest::pitchContent (chord.root, chord.quality),
                                                       chord.inversion == 2);

            ASSERT_TRUE (offer.found) << chord.display << " at step " << i + 1 << " in " << key.getDisplayName();
            EXPECT_DOUBLE_EQ (chord.score, offer.score) << chord.display;
            EXPECT_DOUBLE_EQ (pathway.stepScores[i], offer.score) << chord.display;
            EXPECT_EQ (pathway.stepLabels[(int) i], offer.tabId) << chord.display;

            chordsSoFar.push_back (MusicTheory::chordFromSuggestion (chord));
        }

        // It arrives on the new tonic triad.
        const auto& last = pathway.chords.back();
        const auto& tonicQuality = MusicTheory::getScaleInfo (to.mode).degrees.front().triadQuality;
        EXPECT_EQ (rootOf (last), MusicTheory::noteNameToPitchClass (to.tonic));
        EXPECT_EQ (triadFamily (last.quality), triadFamily (tonicQuality));

        double weakest = 1.0;
        for (double s : pathway.stepScores)
            weakest = std::min (weakest, s);
        EXPECT_NEAR (pathway.score, weakest * pathway.lengthFactor * pathway.routeWeight, 1e-12);
    }
}

TEST (PathwaySearch, KeysThatCannotBeReachedOrAreTheSameKeyGiveNothing)
{
    const std::vector<Chord> progression { Chord ("C", "maj") };
    struct Case { const char* fromTonic; const char* fromMode; const char* toTonic; const char* toMode; bool searched; };
    const Case cases[] = {
        { "C", "major", "C",  "major",                false }, // the same key
        { "C", "major", "B#", "major",                false }, // the same key, spelled otherwise
        { "C", "major", "G",  "harmonic_major",       false }, // a colour scale cannot be a target
        { "C", "major", "G",  "whole_tone",           false },
        { "C", "major", "G",  "custom:101011010101",  false },
        { "C", "custom:101011010101", "G", "major",   false },
        { "C", "major", "C",  "minor",                true },  // same tonic, other scale
        { "C", "major", "D",  "dorian",               true },
        { "C", "harmonic_major", "G", "major",        true },  // a colour scale can be left
    };

    for (const auto& c : cases)
    {
        const KeyInfo from (c.fromTonic, c.fromMode), to (c.toTonic, c.toMode);
        const auto result = MusicTheory::findModulationPathways (progression, from, to, false, nullptr);
        EXPECT_EQ (! result.pathways.empty(), c.searched) << c.fromMode << " to " << c.toTonic << " " << c.toMode;
        EXPECT_EQ (! result.candidates.empty(), c.searched);
        EXPECT_EQ (MusicTheory::hasModulationPathway (progression, from, to), c.searched);
    }

    EXPECT_TRUE (canModulateToScale (KeyInfo ("C", "locrian")));
    EXPECT_FALSE (canModulateToScale (KeyInfo ("C", "octatonic_hw")));
}

TEST (PathwaySearch, FromCMajorEveryMajorAndMinorKeyCanBeReachedWithChordsTheEngineOffers)
{
    const std::vector<Chord> progression { Chord ("C", "maj"), Chord ("A", "min"), Chord ("F", "maj") };

    for (const auto& to : otherMajorAndMinorKeys())
    {
        SCOPED_TRACE ("C major to " + to.getDisplayName());
        const auto result = MusicTheory::findModulationPathways (progression, cMajor, to, false, nullptr);
        ASSERT_FALSE (result.pathways.empty());

        size_t accepted = 0;
        for (const auto& candidate : result.candidates)
        {
            if (! candidate.rejectionReason.isEmpty())
                continue;
            ++accepted;
            expectEveryChordIsOffered (progression, cMajor, to, candidate);
        }
        EXPECT_EQ (accepted, result.pathways.size());
    }
}

TEST (PathwaySearch, ARouteThatTheEngineDoesNotPlaySaysWhereItFails)
{
    const std::vector<Chord> progression { Chord ("C", "maj") };

    // C major to E major: the ii–V7 approach would start on F♯m, which C major does not offer.
    ASSERT_FALSE (pathwaytest::askEngine (progression, cMajor, 6, pathwaytest::pitchContent ("F#", "min"), false).found);
    const auto toE = MusicTheory::findModulationPathways (progression, cMajor, KeyInfo ("E", "major"), false, nullptr);
    const auto* firstStep = findCandidate (toE, "ii–V7 approach", "F#m");
    ASSERT_NE (firstStep, nullptr);
    EXPECT_EQ (firstStep->rejectionReason, "F#m not offered in C major at step 1");
    ASSERT_EQ (firstStep->chords.size(), 1u);
    EXPECT_TRUE (firstStep->chords.front().root.isEmpty()); // a placeholder with the symbol only
    EXPECT_TRUE (firstStep->stepScores.empty());
    EXPECT_DOUBLE_EQ (firstStep->score, 0.0);
    EXPECT_EQ (firstStep->commonTones, 0);
    EXPECT_EQ (firstStep->group, 0);

    // C major to B lydian: the ii–V7 approach gets past its ii, but C major does not offer its V7, F♯7.
    const auto toBLydian = MusicTheory::findModulationPathways (progression, cMajor, KeyInfo ("B", "lydian"), false, nullptr);
    const ModulationPathway* secondStep = nullptr;
    for (const auto& c : toBLydian.candidates)
        if (c.rejectionReason == "F#7 not offered in C major at step 2")
            secondStep = &c;
    ASSERT_NE (secondStep, nullptr);
    ASSERT_EQ (secondStep->chords.size(), 2u);
    EXPECT_EQ (secondStep->chords[1].display, "F#7");
    EXPECT_TRUE (secondStep->chords[1].root.isEmpty());
    EXPECT_EQ (secondStep->stepScores.size(), 1u);
    EXPECT_EQ (secondStep->stepLabels.size(), 1);
    EXPECT_DOUBLE_EQ (secondStep->score, 0.0);

    // Failed candidates follow all accepted ones.
    bool seenRejected = false;
    for (const auto& c : toE.candidates)
    {
        if (c.rejectionReason.isNotEmpty())
            seenRejected = true;
        else
            EXPECT_FALSE (seenRejected) << "an accepted candidate after a rejected one";
    }
}

TEST (PathwaySearch, PivotChordsKeepTheirNamesButCarryTheEnginesScore)
{
    const std::vector<Chord> progression { Chord ("C", "maj") };
    const KeyInfo gMajor ("G", "major");
    const auto result = MusicTheory::findModulationPathways (progression, cMajor, gMajor, false, nullptr);

    // Em is a common chord: iii in C, vi in G. The engine offers it after C with its own score.
    const auto* em = findCandidate (result, "Pivot", "Em");
    ASSERT_NE (em, nullptr);
    EXPECT_EQ (em->chords.front().numeral, utf8 ("iii → vi"));
    const auto offer = pathwaytest::askEngine (progression, cMajor, 4, pathwaytest::pitchContent ("E", "min"), false);
    ASSERT_TRUE (offer.found);
    EXPECT_DOUBLE_EQ (em->chords.front().score, offer.score);
    EXPECT_NE (em->chords.front().score, 0.8); // not the pivot group's own score
    EXPECT_TRUE (em->endsOnNewTonic);

    // A route that already ends on G gets no second tonic.
    const auto* g = findCandidate (result, "Pivot", "G");
    ASSERT_NE (g, nullptr);
    EXPECT_EQ (g->chords.size(), 1u);
    EXPECT_FALSE (g->endsOnNewTonic);

    // The V7 where the direct ii–V7 approach leaves C major is named in both keys.
    const auto* direct = findCandidate (result, "ii–V7 approach", "Am7");
    ASSERT_NE (direct, nullptr);
    ASSERT_GE (direct->chords.size(), 2u);
    const auto& dominant = direct->chords[1];
    const auto targetNumeral = MusicTheory::getRomanNumeral (MusicTheory::chordFromSuggestion (dominant), gMajor).numeral;
    EXPECT_TRUE (dominant.numeral.endsWith (TheorySymbols::arrow + targetNumeral)) << dominant.numeral;
    EXPECT_EQ (dominant.numeral, utf8 ("V7/V → V7"));
}

TEST (PathwaySearch, LongerRoutesAndRoutesThatNeverTouchANewTonePayForIt)
{
    // Into major and minor keys every template weighs 1.0, so a lower weight can
    // only come from the cap for a route that never sounds a tone the old key lacks.
    const std::vector<Chord> progression { Chord ("C", "maj") };
    int cMajorScale = 0;
    for (const char* note : { "C", "D", "E", "F", "G", "A", "B" })
        cMajorScale |= 1 << MusicTheory::noteNameToPitchClass (note);

    struct Case { const char* tonic; const char* mode; bool addsTones; };
    const Case cases[] = {
        { "G", "major",   true },  // F♯
        { "A", "minor",   true },  // G♯ of the harmonic forms
        { "A", "aeolian", false }, // the same seven notes: nothing is capped
    };

    for (const auto& c : cases)
    {
        const KeyInfo to (c.tonic, c.mode);
        SCOPED_TRACE ("C major to " + to.getDisplayName());

        int newTones = 0;
        for (const auto& entry : MusicTheory::getFunctionCatalog (to))
            if (entry.root.isNotEmpty() && entry.upperRoot.isEmpty())
                newTones |= pathwaytest::pitchContent (entry.root, entry.quality);
        newTones &= ~cMajorScale;
        ASSERT_EQ (newTones != 0, c.addsTones);

        int capped = 0, uncapped = 0;
        for (const auto& pathway : MusicTheory::findModulationPathways (progression, cMajor, to, false, nullptr).candidates)
        {
            if (pathway.rejectionReason.isNotEmpty())
                continue;
            SCOPED_TRACE (describe (pathway));

            const auto ownLength = pathway.chords.size() - (pathway.endsOnNewTonic ? 1 : 0);
            const double lengthFactor = ownLength == 1 ? 1.0 : ownLength == 2 ? 0.92 : 0.85;

            bool touchesNewTone = false;
            double weakest = 1.0;
            for (const auto& chord : pathway.chords)
            {
                touchesNewTone = touchesNewTone || (pathwaytest::pitchContent (chord.root, chord.quality) & newTones) != 0;
                weakest = std::min (weakest, chord.score);
            }
            const double weight = newTones != 0 && ! touchesNewTone ? 0.9 : 1.0;
            (weight < 1.0 ? capped : uncapped)++;

            EXPECT_DOUBLE_EQ (pathway.lengthFactor, lengthFactor);
            EXPECT_DOUBLE_EQ (pathway.routeWeight, weight);
            EXPECT_NEAR (pathway.score, weakest * lengthFactor * weight, 1e-12);
        }
        EXPECT_EQ (capped > 0, c.addsTones);
        EXPECT_GT (uncapped, 0);
    }
}

TEST (PathwaySearch, ColourChordsAreTriedAsPivotsToo)
{
    // C major to E major: F is E major's Neapolitan. With E in C major, it is played as Fmaj7.
    const std::vector<Chord> progression { Chord ("C", "maj") };
    const auto result = MusicTheory::findModulationPathways (progression, cMajor, KeyInfo ("E", "major"), false, nullptr);
    bool found = false;
    for (const auto& c : result.candidates)
        if (c.kind.startsWith ("pivot") && c.chords.front().display == "Fmaj7" && c.chords.front().numeral == utf8 ("IV → N"))
            found = true;
    EXPECT_TRUE (found);
}

TEST (PathwaySearch, CommonTonesAreCountedFromTheLastSoundingChordOfTheProgression)
{
    struct Case { std::vector<Chord> progression; int lastSoundingMask; };
    const Case cases[] = {
        { {}, -1 },                                      // nothing sounds yet
        { { Chord ("A", "min"), Chord() }, 529 },        // a rest at the end is skipped: A C E
        { { Chord ("C", "maj"), Chord ("G", "7") }, 2212 },
    };

    for (const auto& c : cases)
    {
        const auto result = MusicTheory::findModulationPathways (c.progression, cMajor, KeyInfo ("F", "major"), false, nullptr);
        ASSERT_FALSE (result.pathways.empty());
        for (const auto& pathway : result.pathways)
        {
            int expected = 0;
            int previous = c.lastSoundingMask;
            for (const auto& chord : pathway.chords)
            {
                const int mask = pathwaytest::pitchContent (chord.root, chord.quality);
                if (previous >= 0)
                    expected += commonTonesOf (previous, mask);
                previous = mask;
            }
            EXPECT_EQ (pathway.commonTones, expected) << describe (pathway);
        }
    }
}

TEST (PathwaySearch, StopAtFirstReturnsOneAcceptedPathwayAndNoCandidates)
{
    const std::vector<Chord> progression { Chord ("C", "maj") };
    for (const auto& to : { KeyInfo ("G", "major"), KeyInfo ("F#", "minor"), KeyInfo ("Eb", "major") })
    {
        const auto first = MusicTheory::findModulationPathways (progression, cMajor, to, true, nullptr);
        ASSERT_EQ (first.pathways.size(), 1u) << to.getDisplayName();
        EXPECT_TRUE (first.candidates.empty());

        // It is one of the pathways the full search accepts (possibly as a twin).
        const auto full = MusicTheory::findModulationPathways (progression, cMajor, to, false, nullptr);
        bool accepted = false;
        for (const auto& c : full.candidates)
            accepted = accepted || ((c.rejectionReason.isEmpty() || c.rejectionReason == "duplicate of a preferred twin")
                                    && describe (c) == describe (first.pathways.front()));
        EXPECT_TRUE (accepted) << describe (first.pathways.front());
    }
}

TEST (PathwaySearch, ASetCancelFlagGivesNothingAndBuildsNothing)
{
    const std::vector<Chord> progression { Chord ("C", "maj") };
    const std::atomic<bool> cancelled { true };

    clearColourPivotCache();
    for (bool stopAtFirst : { false, true })
    {
        const auto result = MusicTheory::findModulationPathways (progression, cMajor, KeyInfo ("E", "major"), stopAtFirst, &cancelled);
        EXPECT_TRUE (result.pathways.empty());
        EXPECT_TRUE (result.candidates.empty());
    }
    EXPECT_EQ (getColourPivotCacheSize(), 0u); // not even the colour chords were built

    const std::atomic<bool> clear { false };
    EXPECT_FALSE (findModulationPathwaysCancellable (progression, cMajor, KeyInfo ("E", "major"), &clear).pathways.empty());
}

TEST (PathwaySearch, CancellingFromAnotherThreadStopsARunningSearch)
{
    const std::vector<Chord> progression { Chord ("C", "maj"), Chord ("F", "maj") };
    const KeyInfo to ("F", "minor"); // one of the longest searches

    const auto textOf = [] (const MusicTheory::ModulationPathwaysResult& result)
    {
        juce::StringArray lines;
        for (const auto& pathway : result.pathways)
        {
            juce::String line = pathway.kind + " " + juce::String (pathway.score, 6) + ":";
            for (const auto& chord : pathway.chords)
                line << " " << chord.display;
            lines.add (line);
        }
        lines.add (juce::String ((int) result.candidates.size()) + " candidates");
        return lines;
    };
    const auto whole = textOf (MusicTheory::findModulationPathways (progression, cMajor, to, false, nullptr));
    ASSERT_GT (whole.size(), 1);

    // The search takes a few milliseconds; on a busy machine this thread can be held back
    // until it has passed its last look at the flag, and then the whole result stands.
    // Such attempts are left out, up to a limit; a cancel that reaches the search gives
    // nothing, never part of the result.
    int cancelledWhileRunning = 0;
    for (int attempt = 0; attempt < 50 && cancelledWhileRunning < 3; ++attempt)
    {
        clearColourPivotCache();
        std::atomic<bool> cancel { false }, started { false };
        MusicTheory::ModulationPathwaysResult result;
        result.candidates.resize (1); // must be replaced by the cancelled search's empty result

        std::thread worker ([&] {
            started = true;
            result = MusicTheory::findModulationPathways (progression, cMajor, to, false, &cancel);
        });
        while (! started)
        {
            // spin rather than yield: a yield may hand the processor to others for longer than the search runs
        }
        cancel = true;
        worker.join();

        if (result.pathways.empty() && result.candidates.empty())
            ++cancelledWhileRunning;
        else
            EXPECT_EQ (textOf (result), whole) << "a cancel that came too late leaves the whole result";
    }
    EXPECT_EQ (cancelledWhileRunning, 3);
}

TEST (PathwaySearch, SearchesOnTwoThreadsAtOnceGiveWhatEachGivesAlone)
{
    const std::vector<Chord> progression { Chord ("C", "maj"), Chord ("G", "7") };
    const std::vector<KeyInfo> targets { KeyInfo ("E", "major"), KeyInfo ("F#", "minor"), KeyInfo ("Bb", "major") };

    std::vector<juce::StringArray> alone;
    for (const auto& to : targets)
        alone.push_back (describeAll (MusicTheory::findModulationPathways (progression, cMajor, to, false, nullptr)));

    // Both threads miss the colour cache at the same moment and search the same keys.
    clearColourPivotCache();
    std::vector<juce::StringArray> first (targets.size()), second (targets.size());
    auto run = [&] (std::vector<juce::StringArray>& into) {
        for (size_t i = 0; i < targets.size(); ++i)
            into[i] = describeAll (MusicTheory::findModulationPathways (progression, cMajor, targets[i], false, nullptr));
    };
    std::thread a (run, std::ref (first));
    std::thread b (run, std::ref (second));

    // Meanwhile the panel asks for its pivot groups, as the message thread does.
    for (const auto& to : targets)
        EXPECT_FALSE (MusicTheory::getPivotChordGroups (cMajor, to).empty());

    a.join();
    b.join();

    for (size_t i = 0; i < targets.size(); ++i)
    {
        EXPECT_EQ (first[i], alone[i]) << targets[i].getDisplayName();
        EXPECT_EQ (second[i], alone[i]) << targets[i].getDisplayName();
    }
    EXPECT_EQ (getColourPivotCacheSize(), targets.size());
}

} // namespace ostinel
