/*
 * Follows captured MIDI events into a temporary file and back through the reader the import uses,
 * then checks the overlay shown while capturing. An event carries a sample position and perhaps a
 * quarter-note position from the host; the timing adds tempo, metre, sample rate and whether to
 * trim to the first note. The file tests cover the ticks that come of these, the cases that give
 * no file, and who deletes it afterwards. The overlay model is handed the time with each tick, so
 * its beats can be checked without waiting.
 */
#include "core/midi/MidiFileReading.h"
#include "platform/PlatformPaths.h"
#include "ui/editor/logic/CaptureOverlayModel.h"
#include "ui/editor/logic/CapturedMidiFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace ostinel;

namespace
{
    // A ppq of -1 stands for no host position, which leaves the sample position to set the time.
    CapturedMidiEvent noteOn (juce::int64 sample, int pitch, double ppq = -1.0) { return { sample, 0x90, (juce::uint8) pitch, 100, ppq }; }
    CapturedMidiEvent noteOff (juce::int64 sample, int pitch, double ppq = -1.0) { return { sample, 0x80, (juce::uint8) pitch, 0, ppq }; }

    // The file as the import flow reads it, after a round trip through the disk.
    MidiFileNotes writtenAndReadBack (const std::vector<CapturedMidiEvent>& events, const CaptureTiming& timing)
    {
        const auto built = buildCapturedMidiFile (events, timing);
        EXPECT_TRUE (built.has_value());
        // EXPECT_TRUE lets the function go on, so this return keeps the empty optional from being
        // read; the caller then fails on the number of notes.
        if (! built)
            return {};
        const auto file = writeCapturedMidiFile (*built);
        EXPECT_TRUE (file.existsAsFile());
        auto notes = readMidiFileNotes (file);
        file.deleteFile();
        return notes;
    }
}

TEST (MidiCapture, TimingOfTheWrittenFile)
{
    struct Case
    {
        const char* name;
        std::vector<CapturedMidiEvent> events;
        CaptureTiming timing;
        double firstTick, secondTick;
        float tempo;
    };

    // 2.5 s in at 120 bpm (44.1 kHz), then half a second later.
    const std::vector<CapturedMidiEvent> bySample { noteOn (110250, 60), noteOff (132300, 60) };
    // The host's positions: quarter note 9.5, then 10.
    const std::vector<CapturedMidiEvent> byHost { noteOn (0, 60, 9.5), noteOff (100, 60, 10.0) };
    // The timing holds recorded tempo, metre, parameter tempo, sample rate and trim flag. By
    // sample, 110250 / 44100 = 2.5 s, which at 120 bpm is 5 beats, or 2400 ticks. By host, 9.5
    // lies 1.5 beats after the 4/4 bar at 8, so 720 ticks; in 7/8 the bar starts at 7, giving 2.5
    // beats and 1200. The host events' samples, 0 and 100, would give ticks near zero, so these
    // results can come only from the host positions.
    const Case cases[] = {
        { "trimmed to the first note", bySample, { 120.0, 4, 4, 0.0, 44100.0, true }, 0.0, 480.0, 120.0f },
        { "from the capture's start", bySample, { 120.0, 4, 4, 0.0, 44100.0, false }, 2400.0, 2880.0, 120.0f },
        { "host bar in 4/4", byHost, { 120.0, 4, 4, 0.0, 44100.0, false }, 720.0, 960.0, 120.0f },
        { "host bar in 7/8 of 3.5 beats", byHost, { 120.0, 7, 8, 0.0, 44100.0, false }, 1200.0, 1440.0, 120.0f },
        { "host trimmed", byHost, { 120.0, 4, 4, 0.0, 44100.0, true }, 0.0, 240.0, 120.0f },
        { "parameter tempo without a recorded one", bySample, { 0.0, 0, 0, 60.0, 44100.0, false }, 1200.0, 1440.0, 60.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto read = writtenAndReadBack (c.events, c.timing);
        EXPECT_EQ (read.ticksPerQuarterNote, 480);
        EXPECT_NEAR (read.tempoBpm, c.tempo, 0.01f);
        ASSERT_EQ (read.notes.size(), 1u);
        EXPECT_NEAR (read.notes[0].startTick, c.firstTick, 0.5);
        EXPECT_NEAR (read.notes[0].endTick, c.secondTick, 0.5);
    }
}

TEST (MidiCapture, TempoEventIsTruncatedMicroseconds)
{
    const auto built = buildCapturedMidiFile ({ noteOn (0, 60), noteOff (1000, 60) }, { 97.0, 4, 4, 0.0, 48000.0, true });
    ASSERT_TRUE (built.has_value());
    const auto& tempo = built->getTrack (0)->getEventPointer (0)->message;
    ASSERT_TRUE (tempo.isTempoMetaEvent());
    // 60,000,000 / 97 is 618556.7; rounding would give 618557, which the tolerance of 0.01 rules
    // out.
    EXPECT_NEAR (tempo.getTempoSecondsPerQuarterNote() * 1.0e6, 618556.0, 0.01);

    // With neither tempo given the answer is 120; a recorded 300 comes down to 240 and a parameter
    // of 10 goes up to 40.
    EXPECT_DOUBLE_EQ (capturedFileTempo ({ 0.0, 0, 0, 0.0, 0.0, true }), 120.0);
    EXPECT_DOUBLE_EQ (capturedFileTempo ({ 300.0, 0, 0, 0.0, 0.0, true }), 240.0);
    EXPECT_DOUBLE_EQ (capturedFileTempo ({ 0.0, 0, 0, 10.0, 0.0, true }), 40.0);
}

TEST (MidiCapture, NoNoteOnGivesNoFile)
{
    const CaptureTiming timing { 120.0, 4, 4, 0.0, 44100.0, true };
    EXPECT_FALSE (buildCapturedMidiFile ({}, timing).has_value());
    // The last event is a note-on with velocity 0, which MIDI treats as a note-off, so it must not
    // count as a note.
    EXPECT_FALSE (buildCapturedMidiFile ({ noteOff (10, 60), { 20, 0xb0, 64, 127, -1.0 }, { 30, 0x90, 60, 0, -1.0 } }, timing)
                      .has_value());
}

TEST (MidiCapture, EventsBeforeTheStartAreLeftOut)
{
    // A pedal before the first note, trimmed away; positions going back fall back to samples.
    const std::vector<CapturedMidiEvent> events { { 100, 0xb0, 64, 127, 1.0 }, noteOn (44100, 60, 3.0), noteOff (88200, 60, 2.0) };
    const auto built = buildCapturedMidiFile (events, { 120.0, 4, 4, 0.0, 44100.0, true });
    ASSERT_TRUE (built.has_value());
    const auto& track = *built->getTrack (0);
    ASSERT_EQ (track.getNumEvents(), 3); // tempo, note-on, note-off
    EXPECT_TRUE (track.getEventPointer (1)->message.isNoteOn());
    // The samples are 44100 apart, one second or two beats at 120 bpm: 960 ticks. The host
    // positions would have put the note-off a beat before its note-on.
    EXPECT_DOUBLE_EQ (track.getEventPointer (2)->message.getTimeStamp(), 960.0);
}

TEST (MidiCapture, FilesGoToTheUsersTemporaryFolderUnderUniqueNamesAndAreDeleted)
{
    const auto built = buildCapturedMidiFile ({ noteOn (0, 60), noteOff (1000, 60) }, { 120.0, 4, 4, 0.0, 44100.0, true });
    ASSERT_TRUE (built.has_value());

    const auto first = writeCapturedMidiFile (*built);
    const auto second = writeCapturedMidiFile (*built);
    ASSERT_TRUE (first.existsAsFile());
    EXPECT_NE (first, second);
    EXPECT_EQ (first.getParentDirectory(), platform::getTempFolder());
    EXPECT_TRUE (first.getFileName().startsWith ("ostinel_captured_"));
    EXPECT_TRUE (first.hasFileExtension (".mid"));

    // The file lives as long as the last shared owner: dropping holder leaves it in place,
    // dropping copy deletes it. The second file has no owner and is removed by hand.
    auto holder = std::make_shared<TemporaryImportFile> (first);
    auto copy = holder;
    holder.reset();
    EXPECT_TRUE (first.existsAsFile());
    copy.reset();
    EXPECT_FALSE (first.existsAsFile());
    second.deleteFile();
}

//==============================================================================
TEST (CaptureOverlay, CountInCountsDownABeatApartAndReturnsToCapturing)
{
    CaptureOverlayModel model;
    EXPECT_EQ (model.getStatusText(), capturingStatusText());

    TimeSigGrouping oneGroup;
    oneGroup.count = 1;
    oneGroup.groups[0] = 4;
    model.startBeatDisplay (120.0, 4, 4, oneGroup, 1000.0); // 500 ms a beat
    model.setStatusText ("Count-in");
    // The second argument is the text that replaces "Count-in" once the count reaches 0.
    model.startCountIn (4, capturingStatusText());
    EXPECT_EQ (model.getCountInNumber(), 4);
    EXPECT_EQ (model.getAccentMask(), 1);

    std::vector<int> shown;
    // Four beats of 500 ms from 1000 end at 3000, so stopping at 3100 leaves room for the four
    // steps and no fifth. Each number is listed once, so tick must return true only when the beat
    // changes.
    for (double now = 1016.0; now <= 3100.0; now += 16.0)
        if (model.tick (now))
            shown.push_back (model.getCountInNumber());
    EXPECT_EQ (shown, (std::vector<int> { 3, 2, 1, 0 }));
    EXPECT_EQ (model.getStatusText(), capturingStatusText());
    EXPECT_EQ (model.getCurrentBeat(), 0); // four beats on: the bar again

    // A stalled clock gives at most one beat a tick.
    model.tick (10000.0);
    EXPECT_EQ (model.getCurrentBeat(), 1);
    EXPECT_LT (model.getPulse(), 0.01);
}

TEST (CaptureOverlay, AccentsAndDots)
{
    TimeSigGrouping twoThree;
    twoThree.count = 2;
    twoThree.groups[0] = 2;
    twoThree.groups[1] = 3;
    // Groups of 2 and 3 start at beats 0 and 2, which sets bits 0 and 2. An empty grouping accents
    // just the first beat.
    EXPECT_EQ (beatAccentMask (twoThree), 0b101);
    EXPECT_EQ (beatAccentMask ({}), 1);

    CaptureOverlayModel model;
    EXPECT_TRUE (model.dots (800, 600).empty());
    model.startBeatDisplay (120.0, 5, 8, twoThree, 0.0);
    const auto dots = model.dots (800, 600);
    ASSERT_EQ (dots.size(), 5u);
    EXPECT_TRUE (dots[0].accent);
    // Five dots of 26 and four gaps of 18 take 202 px, so the row starts at 299. The first dot is
    // drawn 34 wide, 8 more than its place, and so begins 4 px further left, at 295.
    EXPECT_FLOAT_EQ (dots[0].x, (800.0f - (4 * 18 + 5 * 26)) / 2.0f - 4.0f);
    EXPECT_FLOAT_EQ (dots[0].diameter, 34.0f);
    EXPECT_FALSE (dots[1].accent);
    EXPECT_FLOAT_EQ (dots[1].y, 300.0f - 93.0f);
    EXPECT_EQ (dots[0].fillAlpha, 255); // the current beat at full pulse
    EXPECT_EQ (dots[1].fillAlpha, 51);
    // The beat is an eighth, half of the 500 ms quarter at 120 bpm.
    EXPECT_DOUBLE_EQ (model.getMillisecondsPerBeat(), 250.0);
}

TEST (MidiCapture, OnlyOurOwnCapturesAreHeldForDeletion)
{
    const auto built = buildCapturedMidiFile ({ noteOn (0, 60), noteOff (1000, 60) }, { 120.0, 4, 4, 0.0, 44100.0, true });
    ASSERT_TRUE (built.has_value());
    const auto captured = writeCapturedMidiFile (*built);
    // Has the same extension as a capture but another prefix, so ".mid" alone must not be enough
    // to be held.
    const auto otherInTemp = platform::createUniqueTempFile ("ostinel_drag_", ".mid");
    const juce::TemporaryFile elsewhere ("ostinel_captured_x.mid");
    ASSERT_TRUE (elsewhere.getFile().replaceWithText ("x"));

    EXPECT_EQ (holdIfCapturedFile (otherInTemp), nullptr);
    EXPECT_EQ (holdIfCapturedFile (elsewhere.getFile()), nullptr);
    EXPECT_NE (holdIfCapturedFile (captured), nullptr);   // and let go at once
    // The holder returned above was a temporary that nothing else shared; it ended with that
    // statement and took the file with it.
    EXPECT_FALSE (captured.existsAsFile());
    EXPECT_TRUE (otherInTemp.existsAsFile());
    EXPECT_TRUE (elsewhere.getFile().existsAsFile());
    otherInTemp.deleteFile();
}

TEST (MidiCapture, AFileThatCannotBeWrittenLeavesNothingAndNoName)
{
    const auto built = buildCapturedMidiFile ({ noteOn (0, 60), noteOff (1000, 60) }, { 120.0, 4, 4, 0.0, 44100.0, true });
    ASSERT_TRUE (built.has_value());

    // No temporary folder can be made below a file.
    const auto cache = juce::SystemStats::getEnvironmentVariable ("XDG_CACHE_HOME", {});
    const juce::TemporaryFile blocker;
    ASSERT_TRUE (blocker.getFile().replaceWithText ("not a folder"));
    ::setenv ("XDG_CACHE_HOME", blocker.getFile().getFullPathName().toRawUTF8(), 1);
    // The variable applies to the whole process, so it is put back before any check runs; a
    // failing check in between could leave later tests with a broken cache folder.
    const auto written = writeCapturedMidiFile (*built);
    if (cache.isEmpty())
        ::unsetenv ("XDG_CACHE_HOME");
    else
        ::setenv ("XDG_CACHE_HOME", cache.toRawUTF8(), 1);

    EXPECT_EQ (written, juce::File());
    EXPECT_EQ (blocker.getFile().loadFileAsString(), "not a folder");
}
