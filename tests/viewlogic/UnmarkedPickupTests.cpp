#include "MidiImportTestSupport.h"

#include "core/midi/ChordDetection.h"
#include "core/midi/MeterMap.h"
#include "ui/dialogs/logic/DetectChordsRules.h"
#include "ui/dialogs/logic/HarmonizeMelodyRules.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ostinel;
using namespace ostinel::testing;

// Scores as a notation program writes their MIDI when a pickup is notated as a partial
// first bar: nothing in the file marks it, its notes simply start at tick 0 under the
// one time signature of the score. The import reads the bar lines from the end of the
// pickup when the music says so, and from tick 0 when the bars really start there.
namespace
{
    constexpr int division = 384;

    // One step of a staff as it is notated: the pitches struck together (none: a rest)
    // and how many quarter notes it lasts.
    struct Step
    {
        std::vector<int> pitches;
        double beats;
    };
    using Voice = std::vector<Step>;
    using Staff = std::vector<Voice>;

    struct TimeSignature
    {
        double beat;
        std::uint8_t numerator, denominator;
    };

    // The file as LilyPond 2.24 writes it: 384 ticks a quarter note; a first track with the
    // time signatures and the tempo; a track per staff (its voices together), its own
    // channel, note-ons of velocity 90 ended by note-ons of velocity 0 without running
    // status; every track ending where the music ends.
    Bytes asLilyPondWritesIt (const std::vector<Staff>& staves, const std::vector<TimeSignature>& meters = { { 0, 4, 4 } })
    {
        const auto tick = [] (double beat) { return (std::uint32_t) std::lround (beat * division); };
        double end = 0.0;
        std::vector<std::vector<TimedEvent>> parts;
        for (size_t s = 0; s < staves.size(); ++s)
        {
            std::vector<TimedEvent> events;
            for (const auto& voice : staves[s])
            {
                double beat = 0.0;
                for (const auto& step : voice)
                {
                    for (auto pitch : step.pitches)
                    {
                        events.push_back ({ tick (beat), { (std::uint8_t) (0x90 | s), (std::uint8_t) pitch, 90 } });
                        events.push_back ({ tick (beat + step.beats), { (std::uint8_t) (0x90 | s), (std::uint8_t) pitch, 0 } });
                    }
                    beat += step.beats;
                }
                end = std::max (end, beat);
            }
            parts.push_back (std::move (events));
        }

        std::vector<TimedEvent> conductor;
        for (const auto& m : meters)
            conductor.push_back ({ tick (m.beat), { 0xff, 0x58, 0x04, m.numerator,
                                                    (std::uint8_t) (m.denominator == 8 ? 3 : m.denominator == 2 ? 1 : 2), 0x18, 0x08 } });
        conductor.insert (conductor.begin() + 1, { 0, { 0xff, 0x51, 0x03, 0x0f, 0x42, 0x40 } });

        std::vector<Bytes> tracks { timedTrack (conductor, false, tick (end)) };
        for (const auto& part : parts)
            tracks.push_back (timedTrack (part, false, tick (end)));

        Bytes bytes { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, (std::uint8_t) tracks.size(), division >> 8, division & 0xff };
        for (const auto& t : tracks)
            bytes.insert (bytes.end(), t.begin(), t.end());
        return bytes;
    }

    Bytes committedLilyPondFile()
    {
        juce::MemoryBlock block;
        EXPECT_TRUE (juce::File (OSTINEL_TEST_DATA_DIR).getChildFile ("lilypond-pickup.midi").loadFileAsData (block));
        return toBytes (block);
    }

    const std::vector<int> C { 48, 52, 55 }, F { 53, 57, 60 }, G { 43, 47, 50 };

    // The melody of the committed file: g4 | c2 e | d1 | c1, its pickup a quarter.
    const Voice pickupTune { { { 67 }, 1 }, { { 72 }, 2 }, { { 76 }, 2 }, { { 74 }, 4 }, { { 72 }, 4 } };

    // The chords the import gives the file in "Auto" mode with the meter and bar lines it
    // reads from it: "C 4" (symbol and beats), a card tied to the one before as "~C 4".
    juce::StringArray importedCards (const Bytes& bytes)
    {
        const auto clip = detectionClipOf (readBytes (bytes));
        DetectionChoices choices;
        if (clip.meter)
        {
            choices.meterNumerator = clip.meter->numerator;
            choices.meterDenominator = clip.meter->denominator;
        }
        choices.meterMap = clip.meters;
        const auto settings = makeDetectionSettings (choices, clip.ticksPerQuarterNote, clip.endTick, true);

        juce::StringArray cards;
        for (const auto& chord : detectChords (clip.notes, settings))
            cards.add ((chord.tied ? "~" : "") + (chord.isRest() ? juce::String ("rest") : chord.display)
                       + " " + juce::String (chord.duration));
        return cards;
    }

    // Where the first bar line after tick 0 lies, in quarter notes: the end of a pickup,
    // 0 when there is none.
    double pickupBeats (const Bytes& bytes)
    {
        const auto clip = detectionClipOf (readBytes (bytes));
        const auto end = MeterMap (clip.meters, clip.ticksPerQuarterNote).pickupEnd();
        return end ? *end / clip.ticksPerQuarterNote : 0.0;
    }
}

TEST (UnmarkedPickup, ChordsCountTheirBarsFromThePickupsEndOnlyWhereTheMusicSaysSo)
{
    // A pickup that nothing marks (a lone note: no chord, a rest card of its length): the
    // tune of the committed file with its pickup an eighth, two quarter notes of 3/4, an
    // eighth of 6/8; the chords after it.
    const Voice eighthPickup { { { 67 }, 0.5 }, { { 72 }, 2 }, { { 76 }, 2 }, { { 74 }, 4 }, { { 72 }, 4 } };
    const Voice eighthPickupChords { { {}, 0.5 }, { C, 4 }, { G, 4 }, { C, 4 } };
    const Voice waltzTune { { { 67 }, 1 }, { { 67 }, 1 }, { { 72 }, 3 }, { { 74 }, 3 }, { { 72 }, 3 } };
    const Voice waltzChords { { {}, 2 }, { C, 3 }, { G, 3 }, { C, 3 } };
    const Voice jigTune { { { 67 }, 0.5 }, { { 72 }, 1.5 }, { { 76 }, 1.5 }, { { 72 }, 1.5 }, { { 74 }, 1.5 }, { { 72 }, 3 } };
    const Voice jigChords { { {}, 0.5 }, { C, 3 }, { F, 1.5 }, { G, 1.5 }, { C, 3 } };
    const Voice innerVoice { { {}, 1 }, { { 64, 67 }, 4 }, { { 65, 67, 71 }, 4 }, { { 64, 67 }, 4 } };
    const Voice tuneWithA34Bar { { { 67 }, 1 }, { { 72 }, 2 }, { { 76 }, 2 }, { { 74 }, 3 }, { { 72 }, 4 } };
    const Voice chordsWithA34Bar { { {}, 1 }, { C, 4 }, { G, 3 }, { C, 4 } };

    // Bars from tick 0: a tune on the downbeat whose first note is short, over chords from
    // the first beat, or chords entering on the third beat (changing each half bar, or
    // each bar); a pickup after three beats of rest; a waltz's bass alone on the first beat.
    const Voice shortFirstNote { { { 72 }, 0.5 }, { { 74 }, 0.5 }, { { 76 }, 1 }, { { 79 }, 2 }, { { 74 }, 4 }, { { 72 }, 4 } };
    const Voice chordsFromTheFirstBeat { { C, 4 }, { G, 4 }, { C, 4 } };
    const Voice halfBarTune { { { 64 }, 1 }, { { 62 }, 1 }, { { 60 }, 2 }, { { 65 }, 2 }, { { 67 }, 2 }, { { 64 }, 2 }, { { 65 }, 2 }, { { 64 }, 4 } };
    const Voice halfBarChords { { {}, 2 }, { C, 2 }, { F, 2 }, { G, 2 }, { C, 2 }, { F, 2 }, { C, 4 } };
    const Voice tuneOverBeatThree { { { 72 }, 0.5 }, { { 74 }, 0.5 }, { { 76 }, 1 }, { { 79 }, 2 }, { { 77 }, 4 }, { { 76 }, 4 } };
    const Voice barChordsOnBeatThree { { {}, 2 }, { C, 2 }, { F, 4 }, { C, 4 } };
    const Voice tuneAfterRests { { {}, 3 }, { { 67 }, 1 }, { { 72 }, 2 }, { { 76 }, 2 }, { { 74 }, 4 }, { { 72 }, 4 } };
    const Voice chordsAfterRests { { {}, 4 }, { C, 4 }, { G, 4 }, { C, 4 } };
    const Voice waltzBass { { { 48 }, 1 }, { { 64, 67 }, 1 }, { { 64, 67 }, 1 }, { { 43 }, 1 }, { { 65, 71 }, 1 }, { { 65, 71 }, 1 },
                            { { 48 }, 1 }, { { 64, 67 }, 1 }, { { 64, 67 }, 1 } };

    struct Case
    {
        const char* name;
        Bytes file;
        double pickup;          // quarter notes; 0: the bars start at tick 0
        MidiMeter meter;
        juce::StringArray cards;
    };
    const std::vector<Case> cases {
        { "a quarter-note pickup, the chords after a quarter rest (the committed file)", committedLilyPondFile(),
          1, { 4, 4 }, { "rest 1", "C 4", "G 4", "C 4" } },
        { "an eighth-note pickup", asLilyPondWritesIt ({ { eighthPickup }, { eighthPickupChords } }),
          0.5, { 4, 4 }, { "rest 0.5", "C 4", "G 4", "C 4" } },
        { "3/4, a pickup of two quarter notes", asLilyPondWritesIt ({ { waltzTune }, { waltzChords } }, { { 0, 3, 4 } }),
          2, { 3, 4 }, { "rest 2", "C 3", "G 3", "C 3" } },
        { "6/8, an eighth-note pickup and a chord change inside a bar", asLilyPondWritesIt ({ { jigTune }, { jigChords } }, { { 0, 6, 8 } }),
          0.5, { 6, 8 }, { "rest 0.5", "C 3", "F 1.5", "G 1.5", "C 3" } },
        { "a quarter-note pickup in the upper of two voices on one staff", asLilyPondWritesIt ({ { pickupTune, innerVoice } }),
          1, { 4, 4 }, { "rest 1", "C 4", "G7 4", "C 4" } },
        { "a quarter-note pickup and a bar of 3/4 later",
          asLilyPondWritesIt ({ { tuneWithA34Bar }, { chordsWithA34Bar } }, { { 0, 4, 4 }, { 5, 3, 4 }, { 8, 4, 4 } }),
          1, { 4, 4 }, { "rest 1", "C 4", "G 3", "C 4" } },

        { "chords from the first beat under a tune whose first note is short",
          asLilyPondWritesIt ({ { shortFirstNote }, { chordsFromTheFirstBeat } }),
          0, { 4, 4 }, { "C 4", "G 4", "C 4" } },
        { "chords changing each half bar, entering on the third beat",
          asLilyPondWritesIt ({ { halfBarTune }, { halfBarChords } }),
          0, { 4, 4 }, { "C(9) 4", "F 2", "G 2", "C 2", "F 2", "C 4" } },
        { "a tune on the downbeat whose first note is short, the chords entering on the third beat",
          asLilyPondWritesIt ({ { tuneOverBeatThree }, { barChordsOnBeatThree } }),
          0, { 4, 4 }, { "C(9) 4", "F 4", "C 4" } },
        { "a pickup after three beats of rest", asLilyPondWritesIt ({ { tuneAfterRests }, { chordsAfterRests } }),
          0, { 4, 4 }, { "C 4", "G 4", "C 4" } },
        { "a waltz whose bass stands alone on the first beat", asLilyPondWritesIt ({ { waltzBass } }, { { 0, 3, 4 } }),
          0, { 3, 4 }, { "C 3", "G7 3", "C 3" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_DOUBLE_EQ (pickupBeats (c.file), c.pickup);
        const auto clip = detectionClipOf (readBytes (c.file));
        ASSERT_TRUE (clip.meter.has_value());
        EXPECT_EQ (clip.meter->numerator, c.meter.numerator);
        EXPECT_EQ (clip.meter->denominator, c.meter.denominator);
        EXPECT_EQ (importedCards (c.file), c.cards);
    }
}

TEST (UnmarkedPickup, HarmonizeStartsItsCellsOnTheBarLinesAfterThePickup)
{
    // Bars from tick 0: c8 d e4 g2 | f2 a | g1, and c4 d e2~ | e4 d c2~ | c1.
    const Voice tuneAlone { { { 72 }, 0.5 }, { { 74 }, 0.5 }, { { 76 }, 1 }, { { 79 }, 2 }, { { 77 }, 2 }, { { 81 }, 2 }, { { 79 }, 4 } };
    const Voice tiedAcrossBarLines { { { 60 }, 1 }, { { 62 }, 1 }, { { 64 }, 3 }, { { 62 }, 1 }, { { 60 }, 6 } };

    struct Case
    {
        const char* name;
        Bytes file;
        bool trimOverlaps;
        std::vector<int> cellNotes;
        double firstNoteBeat;   // in the first cell
    };
    const std::vector<Case> cases {
        { "the pickup tune alone", asLilyPondWritesIt ({ { pickupTune } }), false, { 67, 72, 74, 72 }, 3 },
        { "the pickup tune over its chords, kept to its top line", committedLilyPondFile(), true, { 67, 72, 74, 72 }, 3 },
        { "a tune alone on the downbeat whose first note is short", asLilyPondWritesIt ({ { tuneAlone } }), false, { 72, 77, 79 }, 0 },
        { "a tune on the downbeat tied across its bar lines", asLilyPondWritesIt ({ { tiedAcrossBarLines } }), false, { 60, 64, 60 }, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto clip = melodyClipOf (readBytes (c.file));
        MelodyCellSettings settings;
        settings.ticksPerQuarterNote = clip.ticksPerQuarterNote;
        settings.harmonicRhythmBeats = 4.0f;
        settings.trimOverlaps = c.trimOverlaps;
        settings.meters = clip.meters;
        const auto prepared = prepareMelody (clip.notes, settings);
        EXPECT_FALSE (prepared.overlapFound);
        EXPECT_EQ (prepared.cellCount, (int) c.cellNotes.size());
        EXPECT_EQ (prepared.slotNotes, c.cellNotes);
        ASSERT_FALSE (prepared.notes.empty());
        EXPECT_DOUBLE_EQ (prepared.notes.front().startBeat, c.firstNoteBeat);
    }
}
