/*
 * Checks when an imported clip can be analysed again, by spoiling one condition at a time in a
 * fresh copy of a valid clip and its progression and asking isAvailable.
 */
#include <core/midi/ImportedMidi.h>

#include <gtest/gtest.h>

using namespace ostinel;

TEST (ImportedMidi, TheClipCanBeAnalysedAgainOnlyWhileItsFirstChordIsInTheProgression)
{
    std::vector<Chord> progression { Chord ("C", "maj"), Chord ("G", "7") };

    ImportedMidi clip;
    clip.notes = { { 60, 0.0, 960.0 } };
    // The anchor is the second chord, so pop_back removes exactly that one. Copies of the
    // progression have to keep the chord ids, or the unchanged first case would fail too.
    clip.anchorChordId = progression[1].id;

    struct Case
    {
        const char* name;
        std::function<void (ImportedMidi&, std::vector<Chord>&)> change;
        bool available;
    };

    const std::vector<Case> cases {
        { "as detected",                  [] (auto&, auto&) {}, true },
        { "no notes",                     [] (auto& c, auto&) { c.notes.clear(); }, false },
        { "no time base",                 [] (auto& c, auto&) { c.settings.ticksPerQuarterNote = 0; }, false },
        { "SMPTE time base",              [] (auto& c, auto&) { c.settings.ticksPerQuarterNote = -6360; }, false },
        { "its chord was deleted",        [] (auto&, auto& p) { p.pop_back(); }, false },
        { "the progression was replaced", [] (auto&, auto& p) { p = { Chord ("C", "maj") }; }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto changedClip = clip;
        auto changedProgression = progression;
        c.change (changedClip, changedProgression);
        EXPECT_EQ (changedClip.isAvailable (changedProgression), c.available);
    }

    EXPECT_FALSE (ImportedMidi().isAvailable (progression)); // the empty record
}
