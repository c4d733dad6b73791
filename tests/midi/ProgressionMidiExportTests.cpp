/*
 * Exercises the export of chord progressions to MIDI by building files, reading them back and
 * comparing the result with expected ticks, notes and channels. Small helpers make the chords,
 * melody and pattern that go in; others turn the tracks that come out into lines such as "3832
 * off1 60", so a whole track can be compared as text. Several tests repeat their checks for one
 * shared track and for a track per voice, since both layouts must sound the same keys. The last
 * two tests work on the file system and cover failed writes, replacement, leftovers and temporary
 * names.
 */
#include "MidiTestFiles.h"

#include <core/midi/ChordDetection.h>
#include <core/midi/MidiFileReading.h>
#include <core/midi/ProgressionMidiExport.h>
#include <platform/PlatformPaths.h>
#include <core/voicing/ChordVoicing.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <unistd.h>

using namespace ostinel;
using namespace ostinel::testing;

namespace
{
    // Leaving the voicing out gives a chord with no notes of its own, so the exporter has to
    // choose them. The read-back test relies on this and compares against voiceChord; the tests
    // that expect exact note numbers pass a voicing.
    Chord voiced (const char* root, const char* quality, float beats, std::vector<int> voicing = {})
    {
        Chord chord (root, quality);
        chord.duration = beats;
        chord.voicingNotes = std::move (voicing);
        return chord;
    }

    // A default chord with nothing but a duration stands for silence: the read-back test expects
    // chord detection to report it as "rest 4".
    Chord rest (float beats)
    {
        Chord chord;
        chord.duration = beats;
        return chord;
    }

    // The file as written to disk, read back by JUCE.
    juce::MidiFile writtenAndRead (const juce::MidiFile& built)
    {
        const auto bytes = writtenByJuce (built, 1);
        juce::MemoryInputStream in (bytes.data(), bytes.size(), false);
        juce::MidiFile read;
        // False stops JUCE from matching note-ons with note-offs, a step that may insert a
        // note-off where a key is struck twice. The tests therefore see the events as they were
        // written, and a missing ending stays missing.
        EXPECT_TRUE (read.readFrom (in, false));
        return read;
    }

    // Every event of a track as "tick what".
    juce::StringArray eventsOf (const juce::MidiMessageSequence& track)
    {
        // The lines follow the order of the sequence. Note lines carry the channel directly after
        // "on" or "off", as in "0 on1 60 v100", and noteEventsOf and the tests search for exactly
        // this form, so a change of format here breaks their expectations.
        juce::StringArray lines;
        for (const auto* holder : track)
        {
            const auto& m = holder->message;
            juce::String line (juce::roundToInt (m.getTimeStamp()));
            line << " ";
            // JUCE's isNoteOn is false for a note-on of velocity 0 and isNoteOff is true for it,
            // so such an event is listed as an "off".
            if (m.isNoteOn())
                line << "on" << m.getChannel() << " " << m.getNoteNumber() << " v" << m.getVelocity();
            else if (m.isNoteOff())
                line << "off" << m.getChannel() << " " << m.getNoteNumber();
            else if (m.isController())
                line << "cc" << m.getControllerNumber() << "=" << m.getControllerValue();
            else if (m.isTrackNameEvent())
                line << "name " << m.getTextFromTextMetaEvent();
            else if (m.isEndOfTrackMetaEvent())
                line << "end";
            else if (m.isTempoMetaEvent() || m.isTimeSignatureMetaEvent())
                line << (m.isTempoMetaEvent() ? "tempo" : "meter") << " " << juce::String::toHexString (m.getRawData(), m.getRawDataSize(), 0);
            else
                line << "other";
            lines.add (line);
        }
        return lines;
    }

    juce::StringArray noteEventsOf (const juce::MidiMessageSequence& track)
    {
        // The space before "on" and "off" ties the match to the word that follows the tick, so
        // controller, tempo and name lines drop out.
        juce::StringArray lines;
        for (const auto& line : eventsOf (track))
            if (line.contains (" on") || line.contains (" off"))
                lines.add (line);
        return lines;
    }

    juce::String trackName (const juce::MidiMessageSequence& track)
    {
        // The first name found wins, and a track without one gives an empty string, which the
        // tests expect of the tempo track and of a single-track file.
        for (const auto* holder : track)
            if (holder->message.isTrackNameEvent())
                return holder->message.getTextFromTextMetaEvent();
        return {};
    }

    // No note is left hanging: every note-off comes a tick or more after a note-on of
    // its note and channel, every note-on is ended, and End of Track comes last.
    void expectNoStuckNotes (const juce::MidiFile& file)
    {
        for (int t = 0; t < file.getNumTracks(); ++t)
        {
            SCOPED_TRACE ("track " + juce::String (t));
            // Start times are queued by channel and note, so the same key on two channels counts
            // as two notes. The map is made anew for each track, which means a note must end on
            // the track that began it.
            std::map<std::pair<int, int>, std::vector<double>> sounding;
            const auto& track = *file.getTrack (t);
            for (int i = 0; i < track.getNumEvents(); ++i)
            {
                const auto& m = track.getEventPointer (i)->message;
                if (m.isEndOfTrackMetaEvent())
                {
                    EXPECT_EQ (i, track.getNumEvents() - 1);
                }

                const std::pair<int, int> key { m.getChannel(), m.getNoteNumber() };
                if (m.isNoteOn())
                    sounding[key].push_back (m.getTimeStamp());
                else if (m.isNoteOff())
                {
                    auto& ons = sounding[key];
                    // A fatal assertion returns from this helper only, so the calling test goes
                    // on. It has to come before ons.front(), which must not be called on an empty
                    // vector.
                    ASSERT_FALSE (ons.empty()) << "a note-off with no note sounding at " << m.getTimeStamp();
                    // The oldest open note-on is paired first. Greater-than is strict, so a note
                    // that starts and ends on the same tick fails.
                    EXPECT_GT (m.getTimeStamp(), ons.front()) << "note " << key.second;
                    ons.erase (ons.begin());
                }
            }
            for (const auto& [key, ons] : sounding)
                EXPECT_TRUE (ons.empty()) << "note " << key.second << " never ends";
        }
    }

    std::vector<SavedMelodyEvent> melodyOf (std::initializer_list<std::tuple<double, double, int>> notes)
    {
        // Takes start, end and note, in beats, and gives the note-ons velocity 90. That sets them
        // apart from the chords' velocity of 100 when both play the same key.
        std::vector<SavedMelodyEvent> events;
        for (const auto& [start, end, note] : notes)
        {
            events.push_back ({ start, true, note, 90 });
            events.push_back ({ end, false, note, 0 });
        }
        // The sort must be stable: events on one beat keep the order they were pushed in. For { 0,
        // 1, 72 }, { 1, 2, 72 } the first note's end on beat 1 was pushed before the second's
        // start, so it stays ahead of it.
        std::stable_sort (events.begin(), events.end(), [] (auto& a, auto& b) { return a.beat < b.beat; });
        return events;
    }

    // A pattern on every voice: struck on beats 1 and 3 for a beat and a half.
    Pattern halfBarPattern()
    {
        // The recorded notes are 60, 64 and 68 with velocities 80, 81 and 82 for voices 0 to 2, so
        // a test can tell from the velocity which voice a note came from.
        Pattern pattern;
        pattern.totalBeats = 4.0;
        for (double start : { 0.0, 2.0 })
            for (int voice = 0; voice < 3; ++voice)
                pattern.notes.push_back ({ start, 1.5, 60 + voice * 4, 80 + voice, voice, 0 });
        // Controller 64 is the sustain pedal: down at the start and up at beat 3.5, which is tick
        // 3360 at 960 ticks to the beat.
        pattern.ccs = { { 0.0, 64, 127 }, { 3.5, 64, 0 } };
        return pattern;
    }
}

TEST (ProgressionMidiExport, FourBlockChordsInOneTrackAtTheTicksOfTheSpecifiedFile)
{
    const std::vector<Chord> chords { voiced ("C", "maj", 4, { 60, 64, 67 }), voiced ("F", "maj", 4, { 60, 65, 69 }),
                                      voiced ("G", "maj", 4, { 59, 62, 67 }), voiced ("C", "maj", 4, { 60, 64, 67 }) };
    MidiExportOptions options;
    options.bpm = 120.0f;

    const auto file = writtenAndRead (buildProgressionMidiFile (chords, options, nullptr, nullptr));
    ASSERT_EQ (file.getNumTracks(), 1);
    EXPECT_EQ (file.getTimeFormat(), 960);

    const auto events = eventsOf (*file.getTrack (0));
    // The last three bytes are microseconds per quarter note: 0x07a120 is 500000, which is 120
    // beats a minute.
    EXPECT_EQ (events[0], "0 tempo ff510307a120");
    // In the meter event 04 is the numerator and 02 the power of two of the denominator, 2^2 = 4.
    EXPECT_EQ (events[1], "0 meter ff580404020160");
    // Four chords of 4 beats make 16 * 960 = 15360 ticks. End of Track falls on the full length, 8
    // ticks after the last note-off.
    EXPECT_EQ (events[events.size() - 1], "15360 end");

    // Keeps one entry for each tick and kind of event, so the three notes of a chord collapse into
    // a single "on" and a single "off".
    juce::StringArray ticks;
    for (const auto& line : noteEventsOf (*file.getTrack (0)))
        ticks.addIfNotAlreadyThere (line.upToFirstOccurrenceOf (" ", false, false) + (line.contains ("on") ? " on" : " off"));
    // A chord of 4 beats spans 3840 ticks and its notes stop 8 ticks early, at 3832. The gap ends
    // one chord before the next is struck, even where they share a key, as chords one and two
    // share 60.
    EXPECT_EQ (ticks, juce::StringArray ({ "0 on", "3832 off", "3840 on", "7672 off", "7680 on", "11512 off", "11520 on", "15352 off" }));
    EXPECT_TRUE (events.contains ("0 on1 60 v100"));
    EXPECT_EQ (trackName (*file.getTrack (0)), "");
}

TEST (ProgressionMidiExport, TiedRepeatsSoundOnceForTheirSummedLength)
{
    // The tie is set on the second chord, the one that continues the sound, not on the one before
    // it.
    auto tied = voiced ("C", "maj", 2, { 60, 64, 67 });
    tied.tied = true;
    const std::vector<Chord> chords { voiced ("C", "maj", 2, { 60, 64, 67 }), tied, voiced ("G", "7", 4, { 59, 62, 65, 67 }) };

    const auto file = writtenAndRead (buildProgressionMidiFile (chords, {}, nullptr, nullptr));
    const auto notes = noteEventsOf (*file.getTrack (0));
    // Two chords of 2 beats sound as one of 4: 1920 + 1920 - 8 = 3832, with no event at 1920. The
    // 8-tick gap is taken off once, at the end of the tied run.
    EXPECT_EQ (notes.joinIntoString (", "),
               "0 on1 60 v100, 0 on1 64 v100, 0 on1 67 v100, 3832 off1 60, 3832 off1 64, 3832 off1 67, "
               "3840 on1 59 v100, 3840 on1 62 v100, 3840 on1 65 v100, 3840 on1 67 v100, "
               "7672 off1 59, 7672 off1 62, 7672 off1 65, 7672 off1 67");
}

TEST (ProgressionMidiExport, CommonTonesAreHeldUpToTheHoldLimit)
{
    // Both chords contain 60 and 64, so only 67 and 69 should change when common tones are held.
    const std::vector<Chord> chords { voiced ("C", "maj", 4, { 60, 64, 67 }), voiced ("A", "min", 4, { 60, 64, 69 }) };

    struct Case
    {
        int maxHoldBars;
        const char* notes;
    };

    // Holding 60 and 64 through both chords takes two bars. A limit of 0 means no limit, 2 just
    // allows the hold, and 1 does not, so both keys end at 3832 and are struck again at 3840 as if
    // nothing were held.
    const std::vector<Case> cases {
        { 0, "0 on1 60 v100, 0 on1 64 v100, 0 on1 67 v100, 3832 off1 67, 3840 on1 69 v100, 7672 off1 60, 7672 off1 64, 7672 off1 69" },
        { 1, "0 on1 60 v100, 0 on1 64 v100, 0 on1 67 v100, 3832 off1 60, 3832 off1 64, 3832 off1 67, "
             "3840 on1 60 v100, 3840 on1 64 v100, 3840 on1 69 v100, 7672 off1 60, 7672 off1 64, 7672 off1 69" },
        { 2, "0 on1 60 v100, 0 on1 64 v100, 0 on1 67 v100, 3832 off1 67, 3840 on1 69 v100, 7672 off1 60, 7672 off1 64, 7672 off1 69" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.maxHoldBars);
        MidiExportOptions options;
        options.holdCommonTones = true;
        options.maxHoldBars = c.maxHoldBars;
        const auto file = writtenAndRead (buildProgressionMidiFile (chords, options, nullptr, nullptr));
        EXPECT_EQ (noteEventsOf (*file.getTrack (0)).joinIntoString (", "), c.notes);
    }

    // With a track per voice a common tone is held only while it stays the same voice:
    // from C (60 64 67) to Am (57 60 64) every tone moves up a voice.
    MidiExportOptions options;
    options.holdCommonTones = true;
    options.splitVoiceTracks = true;
    const auto file = writtenAndRead (buildProgressionMidiFile ({ chords[0], voiced ("A", "min", 4, { 57, 60, 64 }) },
                                                                options, nullptr, nullptr));
    ASSERT_EQ (file.getNumTracks(), 4);
    // Track 3 is the lowest voice, since the voices run from highest to lowest after the tempo
    // track. Key 60 leaves this voice for the middle one in the second chord, so it ends here and
    // is struck anew on track 2.
    EXPECT_EQ (noteEventsOf (*file.getTrack (3)).joinIntoString (", "), "0 on1 60 v100, 3832 off1 60, 3840 on1 57 v100, 7672 off1 57");
    EXPECT_EQ (noteEventsOf (*file.getTrack (2)).joinIntoString (", "), "0 on1 64 v100, 3832 off1 64, 3840 on1 60 v100, 7672 off1 60");
    EXPECT_EQ (noteEventsOf (*file.getTrack (1)).joinIntoString (", "), "0 on1 67 v100, 3832 off1 67, 3840 on1 64 v100, 7672 off1 64");

    options.splitVoiceTracks = false;
    // The same two chords on one track have no voices to respect: 60 and 64 are held across the
    // change, 67 ends and 57 enters.
    const auto single = writtenAndRead (buildProgressionMidiFile ({ chords[0], voiced ("A", "min", 4, { 57, 60, 64 }) },
                                                                  options, nullptr, nullptr));
    EXPECT_EQ (noteEventsOf (*single.getTrack (0)).joinIntoString (", "),
               "0 on1 60 v100, 0 on1 64 v100, 0 on1 67 v100, 3832 off1 67, 3840 on1 57 v100, 7672 off1 57, 7672 off1 60, 7672 off1 64");
}

TEST (ProgressionMidiExport, SplitVoicesGiveATrackPerVoiceAfterTheTempoTrackAndTheMelody)
{
    const std::vector<Chord> chords { voiced ("C", "maj", 4, { 48, 52, 55 }) };
    // The second melody note ends on beat 6, two beats after the only chord, so the length of the
    // file comes from the melody: 6 * 960 = 5760.
    const auto melody = melodyOf ({ { 0, 2, 72 }, { 2, 6, 76 } });

    MidiExportOptions options;
    options.splitVoiceTracks = true;
    options.melodyChannel = 2;
    const auto file = writtenAndRead (buildProgressionMidiFile (chords, options, nullptr, &melody));

    ASSERT_EQ (file.getNumTracks(), 5);
    const juce::StringArray names { trackName (*file.getTrack (0)), trackName (*file.getTrack (1)), trackName (*file.getTrack (2)),
                                    trackName (*file.getTrack (3)), trackName (*file.getTrack (4)) };
    EXPECT_EQ (names, juce::StringArray ({ "", "Melody", "Voice 3", "Voice 2", "Voice 1" }));

    // No tempo is set in the options, so this pins the default: 0x098968 is 625000 microseconds a
    // quarter, or 96 beats a minute. End of Track sits at 5760 here too, although this track has
    // no notes.
    EXPECT_EQ (eventsOf (*file.getTrack (0)), juce::StringArray ({ "0 tempo ff5103098968", "0 meter ff580404020160", "5760 end" }));
    // Melody notes end exactly on their beat, 1920 and 5760, without the 8 ticks that chord notes
    // give up.
    EXPECT_EQ (eventsOf (*file.getTrack (1)), juce::StringArray ({ "0 on2 72 v90", "0 name Melody", "1920 off2 72", "1920 on2 76 v90",
                                                                    "5760 off2 76", "5760 end" }));
    // Voice 3 is the top note of the chord, 55, and comes first among the voice tracks; voice 1,
    // the lowest at 48, comes last.
    EXPECT_EQ (eventsOf (*file.getTrack (2)), juce::StringArray ({ "0 on1 55 v100", "0 name Voice 3", "3832 off1 55", "5760 end" }));
    EXPECT_EQ (eventsOf (*file.getTrack (4)), juce::StringArray ({ "0 on1 48 v100", "0 name Voice 1", "3832 off1 48", "5760 end" }));
}

TEST (ProgressionMidiExport, PatternsPlayTheirNotesAndPedalOverEveryChord)
{
    PatternBank bank;
    bank.slots[0] = halfBarPattern();
    // 0.004 of a beat is 3.84 ticks, so taking off the usual 8 would put the note's end before its
    // start.
    bank.slots[0].notes.push_back ({ 3.9, 0.004, 64, 70, 1, 0 }); // shorter than 9 ticks

    const std::vector<Chord> chords { voiced ("C", "maj", 4, { 48, 52, 55 }) };

    for (const bool split : { false, true })
    {
        SCOPED_TRACE (split ? "split" : "one track");
        MidiExportOptions options;
        options.splitVoiceTracks = split;
        const auto file = writtenAndRead (buildProgressionMidiFile (chords, options, &bank, nullptr));
        expectNoStuckNotes (file);

        if (! split)
        {
            // Recorded 60 and 64 are already tones of C major, while 68 moves to the nearest one,
            // 67. A beat and a half is 1440 ticks, ending at 1440 - 8 = 1432 and 1920 + 1440 - 8 =
            // 3352. The very short note starts at 3.9 * 960 = 3744, is given 80 ticks and ends at
            // 3744 + 80 - 8 = 3816.
            const auto events = eventsOf (*file.getTrack (0));
            // Each voice plays its chord tone nearest to the note recorded on it;
            // a note of a few ticks lasts a twelfth of a beat.
            for (const char* expected : { "0 on1 60 v80", "1432 off1 60", "1920 on1 60 v80", "3352 off1 60", "1920 on1 67 v82",
                                          "3744 on1 64 v70", "3816 off1 64", "0 cc64=127", "3360 cc64=0" })
                EXPECT_TRUE (events.contains (expected)) << expected;
        }
        else
        {
            ASSERT_EQ (file.getNumTracks(), 4);
            // Starts at 1 because track 0 holds the tempo and meter when voices are split.
            for (int t = 1; t < 4; ++t)
            {
                const auto events = eventsOf (*file.getTrack (t));
                EXPECT_TRUE (events.contains ("0 cc64=127") && events.contains ("3360 cc64=0")) << "every voice track has the pedal";
            }
        }
    }
}

TEST (ProgressionMidiExport, TheMelodyGoesOnItsChannelAndALongerMelodyMovesEveryEndOfTrack)
{
    const std::vector<Chord> chords { voiced ("C", "maj", 4, { 60, 64, 67 }) };
    // The last note ends at 9.5 * 960 = 9120 ticks, well past the chord's 3840.
    const auto melody = melodyOf ({ { 1, 3, 72 }, { 3, 9.5, 74 } });

    for (const int channel : { 1, 2 })
        for (const bool split : { false, true })
        {
            SCOPED_TRACE (juce::String (channel) + (split ? " split" : ""));
            MidiExportOptions options;
            options.melodyChannel = channel;
            options.splitVoiceTracks = split;
            const auto file = writtenAndRead (buildProgressionMidiFile (chords, options, nullptr, &melody));

            for (int t = 0; t < file.getNumTracks(); ++t)
                EXPECT_EQ (eventsOf (*file.getTrack (t)).strings.getLast(), "9120 end");

            // With split voices the melody is track 1 and the first voice track 2; otherwise both
            // share track 0. The chord stays on channel 1 whichever channel the melody uses.
            const auto& melodyTrack = *file.getTrack (split ? 1 : 0);
            const auto melodyEvents = eventsOf (melodyTrack).joinIntoString (", ");
            EXPECT_TRUE (melodyEvents.contains ("960 on" + juce::String (channel) + " 72 v90"));
            EXPECT_TRUE (melodyEvents.contains ("9120 off" + juce::String (channel) + " 74"));
            EXPECT_TRUE (eventsOf (*file.getTrack (split ? 2 : 0)).joinIntoString (", ").contains ("0 on1 "));
        }
}

TEST (ProgressionMidiExport, AKeyIsNeverStruckWhileItSoundsOnItsChannelAndAChordToneTheMelodySharesSoundsOn)
{
    // The melody doubles the chord's G for three eighths and plays its E on beat 2: on
    // channel 1 the chord's G and E sound on, the melody's pass without a strike.
    const std::vector<Chord> chords { voiced ("C", "maj", 4, { 60, 64, 67 }) };
    const auto melody = melodyOf ({ { 0, 0.75, 67 }, { 1, 2, 64 }, { 2, 3, 72 } });

    struct Case
    {
        const char* name;
        int melodyChannel;
        bool split;
        std::map<int, juce::String> keys; // the key's note events over every track, in time order
    };

    // On a shared channel the melody's 64 and 67 leave no events at all, and only 72, which the
    // chord lacks, is written. Splitting into tracks must not change this, because a channel's
    // keys are shared across tracks. On channel 2 the same keys are independent and may overlap
    // the chord's. A case lists only the keys it checks.
    const std::vector<Case> cases {
        { "melody on channel 1", 1, false,
          { { 60, "0 on1 60 v100, 3832 off1 60" },
            { 64, "0 on1 64 v100, 3832 off1 64" },
            { 67, "0 on1 67 v100, 3832 off1 67" },
            { 72, "1920 on1 72 v90, 2880 off1 72" } } },
        { "melody on channel 1, a track per voice", 1, true,
          { { 64, "0 on1 64 v100, 3832 off1 64" },
            { 67, "0 on1 67 v100, 3832 off1 67" } } },
        { "melody on channel 2", 2, false,
          { { 64, "0 on1 64 v100, 960 on2 64 v90, 1920 off2 64, 3832 off1 64" },
            { 67, "0 on1 67 v100, 0 on2 67 v90, 720 off2 67, 3832 off1 67" } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MidiExportOptions options;
        options.melodyChannel = c.melodyChannel;
        options.splitVoiceTracks = c.split;
        const auto file = writtenAndRead (buildProgressionMidiFile (chords, options, nullptr, &melody));
        expectNoStuckNotes (file);

        // Over every track as a player merges them: by tick, note-offs first.
        std::vector<std::tuple<double, bool, juce::String>> all;
        // Each line begins with its tick, so getDoubleValue recovers the time from the text.
        for (int t = 0; t < file.getNumTracks(); ++t)
            for (const auto& line : noteEventsOf (*file.getTrack (t)))
                all.push_back ({ line.getDoubleValue(), line.contains (" off"), line });
        std::stable_sort (all.begin(), all.end(), [] (const auto& a, const auto& b)
        {
            // Comparing the bools with > puts true, the note-offs, ahead of note-ons on the same
            // tick. Events that still tie keep their track order because the sort is stable.
            return std::get<0> (a) != std::get<0> (b) ? std::get<0> (a) < std::get<0> (b) : std::get<1> (a) > std::get<1> (b);
        });

        for (const auto& [key, expected] : c.keys)
        {
            juce::StringArray events;
            // A note-off line ends with the key, while a note-on line has " v" after it. The
            // leading space keeps key 60 from matching the tick 960.
            for (const auto& [tick, off, line] : all)
                if (line.endsWith (" " + juce::String (key)) || line.contains (" " + juce::String (key) + " v"))
                    events.add (line);
            EXPECT_EQ (events.joinIntoString (", "), expected) << "key " << key;
        }
    }

    // A reader then hears the chord's G (velocity 100) to the end of the chord.
    const auto read = readBytes (writtenByJuce (buildProgressionMidiFile (chords, {}, nullptr, &melody)));
    std::vector<std::pair<double, double>> chordG;
    for (const auto& note : read.notes)
        if (note.pitch == 67 && note.velocity == 100)
            chordG.push_back ({ note.startTick, note.endTick });
    EXPECT_EQ (chordG, (std::vector<std::pair<double, double>> { { 0.0, 3832.0 } }));

    // A melody note that outlasts the chord's goes on to its own end, still unstruck.
    const std::vector<Chord> short_ { voiced ("C", "maj", 1, { 60, 64, 67 }) };
    // The chord's G would end at 960 - 8 = 952, but the melody enters at 480 and lasts to beat 2.
    // One note from 0 to 1920 is expected, not two.
    const auto held = melodyOf ({ { 0.5, 2, 67 } });
    const auto longer = readBytes (writtenByJuce (buildProgressionMidiFile (short_, {}, nullptr, &held)));
    std::vector<std::pair<double, double>> g;
    for (const auto& note : longer.notes)
        if (note.pitch == 67)
            g.push_back ({ note.startTick, note.endTick });
    EXPECT_EQ (g, (std::vector<std::pair<double, double>> { { 0.0, 1920.0 } }));
}

TEST (ProgressionMidiExport, AtOneTickTheFileEndsANoteBeforeItStrikesItAgain)
{
    // A melody note repeated without a gap is struck again where the first ends; the
    // melody's E on beat 1 passes under the chord's E, which is not struck again.
    const std::vector<Chord> chords { voiced ("C", "maj", 4, { 60, 64, 67 }) };
    // Key 72 ends and starts again on beat 1, tick 960, with no gap between, which makes the order
    // of the two events on that tick matter.
    const auto melody = melodyOf ({ { 0, 1, 72 }, { 1, 2, 72 }, { 1, 1.5, 64 } });

    for (const bool split : { false, true })
    {
        SCOPED_TRACE (split ? "split" : "one track");
        MidiExportOptions options;
        options.melodyChannel = 1;
        options.splitVoiceTracks = split;
        const auto bytes = writtenByJuce (buildProgressionMidiFile (chords, options, nullptr, &melody));

        // The events as the file orders them, not as a reader sorts them.
        juce::MemoryInputStream stream (bytes.data(), bytes.size(), false);
        const auto tracks = readMidiFileTracks (stream);
        ASSERT_TRUE (tracks.has_value());
        int restrikes = 0;
        for (const auto& track : tracks->tracks)
        {
            // Tracks one key number at a time without regard to channel, which is enough because
            // chords and melody share channel 1 here. A key not seen yet reads as false.
            std::map<int, bool> sounding;
            for (const auto* holder : track)
            {
                const auto& m = holder->message;
                if (m.isNoteOn())
                {
                    EXPECT_FALSE (sounding[m.getNoteNumber()]) << "struck while it sounds: " << m.getNoteNumber() << " at " << m.getTimeStamp();
                    sounding[m.getNoteNumber()] = true;
                }
                else if (m.isNoteOff())
                {
                    sounding[m.getNoteNumber()] = false;
                    // Looks through the whole track for a note-on of the same key at the tick of
                    // this note-off, wherever it stands. The order itself is checked by the
                    // expectation above, which fails if the note-on comes first.
                    for (const auto* next : track)
                        if (next->message.isNoteOn() && next->message.getNoteNumber() == m.getNoteNumber()
                            && next->message.getTimeStamp() == m.getTimeStamp())
                            ++restrikes;
                }
            }
        }
        // The one restrike is 72 at tick 960. A count of 0 would mean the melody notes had been
        // merged or given a gap; a higher count would mean some other key was struck again.
        EXPECT_EQ (restrikes, 1);
    }
}

TEST (ProgressionMidiExport, NoNoteIsLeftOnWhateverTheStoredLengths)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    // Seven lengths, three layouts and two track arrangements give 42 files. The lengths cover
    // nothing, less than a tick, under the 8-tick gap, negative, not a number, infinite, and 1.0e9
    // beats, which at 960 ticks each is far beyond a 32-bit integer.
    PatternBank bank;
    bank.slots[0] = halfBarPattern();

    struct Layout
    {
        const char* name;
        bool holdCommonTones;
        const PatternBank* patterns;
    };
    const std::vector<Layout> layouts { { "block", false, nullptr }, { "held", true, nullptr }, { "pattern", false, &bank } };

    for (const float length : { 0.0f, 1.0e-6f, 0.004f, -4.0f, nan, inf, 1.0e9f })
        for (const auto& layout : layouts)
            for (const bool split : { false, true })
            {
                SCOPED_TRACE (juce::String (layout.name) + " " + juce::String (length) + (split ? " split" : ""));
                // The odd length goes on the two middle chords, with ordinary ones on either side.
                // They share keys 60 and 64 with their neighbours, so holding common tones has to
                // carry notes into, through and out of the bad lengths.
                const std::vector<Chord> chords { voiced ("C", "maj", 4, { 60, 64, 67 }), voiced ("C", "maj", length, { 60, 64, 67 }),
                                                  voiced ("A", "min", length, { 60, 64, 69 }), voiced ("C", "maj", 4, { 60, 64, 67 }) };
                // A note of no length, one that ends before it starts, one never ended, one at no time.
                std::vector<SavedMelodyEvent> melody { { 1.0, true, 72, 90 }, { 1.0, false, 72, 0 },
                                                       { 2.0, true, 74, 90 }, { 1.5, false, 74, 0 },
                                                       { 3.0, true, 76, 90 },
                                                       { (double) nan, true, 77, 90 } };
                MidiExportOptions options;
                options.holdCommonTones = layout.holdCommonTones;
                options.splitVoiceTracks = split;
                // No particular ticks are expected, only that each written note ends after it
                // starts and on its own track.
                expectNoStuckNotes (writtenAndRead (buildProgressionMidiFile (chords, options, layout.patterns, &melody)));
            }
}

TEST (ProgressionMidiExport, TheFileReadsBackAsTheSameChordsTempoAndMeter)
{
    // These chords have no voicing, so their notes come from the exporter. The bass B should come
    // back as a first inversion, "G maj/1".
    auto slash = voiced ("G", "maj", 4);
    slash.bass = "B";
    auto tied = voiced ("A", "min", 2);
    tied.tied = true;
    const std::vector<Chord> chords { voiced ("C", "maj", 4), slash, rest (4), voiced ("A", "min", 2), tied, voiced ("F", "maj", 4) };
    // The melody doubles the chords' roots, so the chords heard stay the same.
    const auto melody = melodyOf ({ { 0, 4, 84 }, { 4, 8, 79 }, { 12, 16, 81 }, { 16, 20, 77 } });

    PatternBank bank;
    bank.slots[0] = halfBarPattern();

    for (const bool split : { false, true })
        for (const PatternBank* patterns : { (const PatternBank*) nullptr, (const PatternBank*) &bank })
        {
            SCOPED_TRACE (juce::String (split ? "split" : "one track") + (patterns ? " with patterns" : ""));
            MidiExportOptions options;
            options.bpm = 132.0f;
            options.meterNumerator = 4;
            options.meterDenominator = 4;
            options.splitVoiceTracks = split;
            // A channel of its own for the melody lets the check further down pick out the chords
            // by looking at channel 1 alone.
            options.melodyChannel = 2;

            const auto path = juce::File::createTempFile (".mid");
            ASSERT_TRUE (writeProgressionMidiFile (path, chords, options, patterns, &melody));

            // Our reader, then the chords detected from what it read.
            const auto read = readMidiFileNotes (path);
            EXPECT_EQ (read.ticksPerQuarterNote, 960);
            // Tempo is stored as whole microseconds: 60000000 / 132 is about 454545.45, and the
            // file can hold only 454545. The tempo read back is thus a hair off 132, hence a
            // tolerance and not equality.
            EXPECT_NEAR (read.tempoBpm, 132.0f, 0.001f);
            ChordDetectionSettings settings;
            settings.ticksPerQuarterNote = read.ticksPerQuarterNote;
            settings.endTick = read.endTick;
            settings.trimLeadingSilence = false;
            juce::StringArray detected;
            for (const auto& c : detectChords (std::vector<ImportedNote> (read.notes.begin(), read.notes.end()), settings))
                detected.add ((c.isRest() ? juce::String ("rest") : c.root + " " + c.quality + "/" + juce::String (c.inversion))
                              + " " + juce::String (c.duration));
            // The two tied halves of A minor come back as one chord of 4 beats, so six chords go
            // in and five entries come out.
            EXPECT_EQ (detected, juce::StringArray ({ "C maj/0 4", "G maj/1 4", "rest 4", "A min/0 4", "F maj/0 4" }));

            // JUCE's reader: the tempo, the meter and every chord's notes where it starts.
            juce::FileInputStream in (path);
            juce::MidiFile file;
            ASSERT_TRUE (file.readFrom (in, true));
            path.deleteFile();
            expectNoStuckNotes (file);

            juce::MidiMessageSequence meta;
            file.findAllTempoEvents (meta);
            file.findAllTimeSigEvents (meta);
            // Exactly one tempo and one meter event are expected. Both are at tick 0, and as the
            // tempo was collected first it is event 0 and the meter event 1.
            ASSERT_EQ (meta.getNumEvents(), 2);
            EXPECT_NEAR (meta.getEventPointer (0)->message.getTempoSecondsPerQuarterNote(), 60.0 / 132.0, 1e-6);
            int numerator = 0, denominator = 0;
            meta.getEventPointer (1)->message.getTimeSignatureInfo (numerator, denominator);
            EXPECT_EQ (numerator, 4);
            EXPECT_EQ (denominator, 4);

            // The pitch classes struck on channel 1 where each chord starts.
            std::map<int, std::set<int>> struckAt;
            // Notes are reduced to pitch classes because a pattern may play a chord tone in a
            // different octave from the voicing.
            for (int t = 0; t < file.getNumTracks(); ++t)
                for (const auto* holder : *file.getTrack (t))
                    if (holder->message.isNoteOn() && holder->message.getChannel() == 1)
                        struckAt[juce::roundToInt (holder->message.getTimeStamp())].insert (holder->message.getNoteNumber() % 12);

            // The rest at index 2 and the tied chord at index 4 are left out, since neither begins
            // a chord of its own. The second number is the starting beat, so A minor is looked up
            // at 12 * 960 = 11520.
            const std::vector<std::pair<Chord, int>> starts { { chords[0], 0 }, { chords[1], 4 }, { chords[3], 12 }, { chords[5], 16 } };
            for (const auto& [chord, beat] : starts)
            {
                std::set<int> expected;
                for (auto note : voiceChord (chord, false))
                    expected.insert (note % 12);
                EXPECT_EQ (struckAt[beat * 960], expected) << chord.root << " at beat " << beat;
            }
        }
}

TEST (ProgressionMidiExportWriting, AFailedWriteReportsFailureAndLeavesTheEarlierFileAsItWas)
{
    // The random suffix gives each run a folder of its own, so the listing near the end sees only
    // files this test made.
    const auto folder = juce::File::createTempFile ("").getSiblingFile ("export-" + juce::String (juce::Random::getSystemRandom().nextInt (1 << 30)));
    ASSERT_TRUE (folder.createDirectory());
    const std::vector<Chord> chords { voiced ("C", "maj", 4, { 60, 64, 67 }) };

    const auto target = folder.getChildFile ("progression.mid");
    ASSERT_TRUE (target.replaceWithText ("earlier file"));

    // Nothing to export: nothing is touched.
    EXPECT_FALSE (writeProgressionMidiFile (target, {}, {}, nullptr, nullptr));
    // An empty progression must fail before the target is opened, or the old text would be lost.
    EXPECT_EQ (target.loadFileAsString(), "earlier file");

    // The target is a folder: the finished file cannot take its place.
    const auto aFolder = folder.getChildFile ("taken.mid");
    // create() also makes missing parent folders, so taken.mid becomes a folder with a file
    // inside. That file still being there afterwards shows the folder was not removed to make
    // room.
    ASSERT_TRUE (aFolder.getChildFile ("inside.txt").create());
    EXPECT_FALSE (writeProgressionMidiFile (aFolder, chords, {}, nullptr, nullptr));
    EXPECT_TRUE (aFolder.getChildFile ("inside.txt").existsAsFile());

    // No folder to write in.
    EXPECT_FALSE (writeProgressionMidiFile (folder.getChildFile ("missing").getChildFile ("x.mid"), chords, {}, nullptr, nullptr));

    // A folder that refuses new files (only without root's rights).
    if (geteuid() != 0)
    {
        const auto locked = folder.getChildFile ("locked");
        ASSERT_TRUE (locked.createDirectory());
        const auto lockedTarget = locked.getChildFile ("progression.mid");
        // The earlier file has to be written before the folder is locked.
        ASSERT_TRUE (lockedTarget.replaceWithText ("earlier file"));
        // False limits the change to the folder itself, so the file inside stays writable.
        // Overwriting it in place could still succeed; a failed write is expected because a new
        // file cannot be created beside it.
        ASSERT_TRUE (locked.setReadOnly (true, false));
        EXPECT_FALSE (writeProgressionMidiFile (lockedTarget, chords, {}, nullptr, nullptr));
        EXPECT_EQ (lockedTarget.loadFileAsString(), "earlier file");
        // Write permission must come back, or deleteRecursively could not remove what is in this
        // folder.
        locked.setReadOnly (false, false);
    }

    // A good write replaces the earlier file whole and leaves nothing beside it.
    EXPECT_TRUE (writeProgressionMidiFile (target, chords, {}, nullptr, nullptr));
    EXPECT_EQ (readMidiFileNotes (target).notes.size(), 3u);
    juce::StringArray left;
    // Lists plain files directly in the folder, so the folders taken.mid and locked do not show
    // up, while a temporary file left by any of the writes above would.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        left.add (entry.getFile().getFileName());
    EXPECT_EQ (left, juce::StringArray ({ "progression.mid" }));

    folder.deleteRecursively();
}

TEST (ProgressionMidiExportWriting, EveryDragGetsItsOwnFileInThisUsersTemporaryFolder)
{
    const std::vector<Chord> chords { voiced ("C", "maj", 4, { 60, 64, 67 }) };

    const auto first = writeProgressionDragFile (chords, {}, nullptr, nullptr);
    const auto second = writeProgressionDragFile (chords, {}, nullptr, nullptr);

    ASSERT_TRUE (first.existsAsFile() && second.existsAsFile());
    // Separate names mean a second drag leaves the first file intact for whoever is still reading
    // it.
    EXPECT_NE (first, second);
    EXPECT_EQ (first.getParentDirectory(), platform::getTempFolder());
    EXPECT_TRUE (first.getFileName().startsWith ("Ostinel_drag") && first.hasFileExtension (".mid"));
    EXPECT_EQ (readMidiFileNotes (second).notes.size(), 3u);
    // With no chords there is nothing to drag, and the default-constructed File tells the caller
    // so.
    EXPECT_EQ (writeProgressionDragFile ({}, {}, nullptr, nullptr), juce::File());

    // The drag files remain after the call, so the test has to delete them itself.
    first.deleteFile();
    second.deleteFile();
    EXPECT_EQ (defaultExportBaseName(), "Ostinel-progression");
}
