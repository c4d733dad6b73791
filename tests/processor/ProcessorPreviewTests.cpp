/*
 * Plays lists of timed MIDI events through the processor's preview and compares what is sent,
 * sample by sample, with what went in. previewOf packs messages into events, setPreviewEvents
 * takes the list with its length, the rig renders blocks and records what was sent, and describe
 * and at turn both sides into texts that can be compared. Event times count from the preview's
 * start, so expected texts add the value rig.rendered had when the preview was set.
 */
#include "RenderRig.h"

namespace
{
using namespace ostinel;
using namespace ostinel::testing;

using ProcessorPreview = ProcessorTest;

// Splits a message into its status byte and two data bytes: note-on 60 at velocity 100 on channel
// 1 gives 0x90, 60, 100. A shorter message has fewer raw bytes, so its absent data bytes are set
// to 0 and not read.
PreviewEvent previewOf (juce::int64 sampleTime, const juce::MidiMessage& m)
{
    const auto* data = m.getRawData();
    return { sampleTime, data[0], m.getRawDataSize() > 1 ? data[1] : (juce::uint8) 0,
             m.getRawDataSize() > 2 ? data[2] : (juce::uint8) 0 };
}

// Leaves out what was sent before the given sample. For notes the description holds velocity and
// channel too, so a wrong one fails the comparison.
std::vector<juce::String> describe (const std::vector<SentMidi>& sent, juce::int64 from = 0)
{
    std::vector<juce::String> texts;
    for (const auto& s : sent)
        if (s.sample >= from)
            texts.push_back (juce::String (s.sample) + " " + s.message.getDescription());
    return texts;
}

// Has to build its text just as describe does, or no expected entry would match.
juce::String at (juce::int64 sample, const juce::MidiMessage& m) { return juce::String (sample) + " " + m.getDescription(); }

// A chord note on channel 1 and a melody note on channel 2, played once at their
// samples, heard, and the preview over at its length.
TEST_F (ProcessorPreview, APreviewPlaysOnceAtItsSamplesAndEndsAtItsLength)
{
    const std::vector<std::pair<juce::int64, juce::MidiMessage>> events {
        { 100, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) },
        { 1000, juce::MidiMessage::noteOff (1, 60, (juce::uint8) 0) },
        { 1500, juce::MidiMessage::noteOn (2, 67, (juce::uint8) 90) },
        { 2500, juce::MidiMessage::noteOff (2, 67, (juce::uint8) 0) },
    };
    constexpr juce::int64 length = 3000;

    for (const int blockSize : { 1, 64, 512 })
    {
        SCOPED_TRACE ("block size " + std::to_string (blockSize));
        RenderRig rig (48000.0, blockSize);
        rig->setMelodyOnChannel2 (true);   // the host sees both channels as they are
        rig.render (blockSize);
        rig.sent.clear();                         // the change's all-notes-off

        std::vector<PreviewEvent> list;
        std::vector<juce::String> expected;
        const juce::int64 start = rig.rendered;
        for (const auto& [sample, message] : events)
        {
            list.push_back (previewOf (sample, message));
            expected.push_back (at (start + sample, message));
        }
        rig->setPreviewEvents (std::move (list), length);
        EXPECT_TRUE (list.empty());
        EXPECT_TRUE (rig->isPreviewPlaying());

        // Stops one block short of the end: at block size 512 after five blocks (2560 samples, as
        // 3072 would pass 3000), at size 1 after 2999. The preview must still be playing there,
        // and the next block, which reaches its length, must end it.
        while (rig.rendered + blockSize < start + length)
            rig.block();
        EXPECT_TRUE (rig->isPreviewPlaying());
        rig.block();
        EXPECT_FALSE (rig->isPreviewPlaying());
        // Renders well past the end, so that an event sent twice or late would show up in the
        // comparison.
        rig.render (6000);

        EXPECT_EQ (describe (rig.sent), expected);
        // The comparison is by magnitude but the sample found keeps its sign, hence the second abs
        // below.
        const float heard = *std::max_element (rig.left.begin(), rig.left.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); });
        EXPECT_GT (std::abs (heard), 0.01f);
        EXPECT_EQ (rig.heap.allocations, 0u);
        EXPECT_EQ (rig.heap.frees, 0u);
    }
}

TEST_F (ProcessorPreview, APreviewOfNoLengthEndsOnceItsEventsAreSent)
{
    RenderRig rig (48000.0, 512);
    rig->setPreviewEvents ({ previewOf (0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100)),
                             previewOf (700, juce::MidiMessage::noteOff (1, 60, (juce::uint8) 0)) },
                           0);
    // With a length of 0 the events alone keep the preview going: the first block covers samples 0
    // to 511 and leaves the note-off at 700 waiting, and the second sends it and ends the preview.
    rig.block();
    EXPECT_TRUE (rig->isPreviewPlaying());
    rig.block();
    EXPECT_FALSE (rig->isPreviewPlaying());
    rig.render (2048);
    EXPECT_EQ (describe (rig.sent), (std::vector<juce::String> { at (0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100)),
                                                                 at (700, juce::MidiMessage::noteOff (1, 60, (juce::uint8) 0)) }));
}

// Notes and pedals a preview holds are let go at the start of the next block however
// it ends, channel by channel, notes first and the pedal after them.
TEST_F (ProcessorPreview, EveryEndOfAPreviewLetsGoOfItsNotesAndPedals)
{
    enum class End { stop, releaseResources, newPreview, ownLength };
    struct Case
    {
        const char* name;
        End end;
    };
    const Case cases[] = {
        { "stopPreview", End::stop },
        { "releaseResources", End::releaseResources },
        { "a new preview", End::newPreview },
        { "its own length", End::ownLength },
    };

    const std::vector<juce::MidiMessage> held {
        juce::MidiMessage::noteOn (3, 67, (juce::uint8) 90),
        juce::MidiMessage::controllerEvent (3, 64, 100),
        juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90),
        juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90),
        juce::MidiMessage::controllerEvent (1, 64, 127),
        juce::MidiMessage::noteOn (1, 62, (juce::uint8) 90),
    };
    // Channels ascend, and so do the notes within each, whatever order they were played in: 64
    // came before 60 but is let go after it. Note 62 is missing because its own note-off at sample
    // 80 has already gone out.
    const std::vector<juce::MidiMessage> letGo {
        juce::MidiMessage::noteOff (1, 60, (juce::uint8) 0),
        juce::MidiMessage::noteOff (1, 64, (juce::uint8) 0),
        juce::MidiMessage::controllerEvent (1, 64, 0),
        juce::MidiMessage::noteOff (3, 67, (juce::uint8) 0),
        juce::MidiMessage::controllerEvent (3, 64, 0),
    };
    const auto newNote = juce::MidiMessage::noteOn (1, 60, (juce::uint8) 70);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RenderRig rig (48000.0, 512);
        rig->setMelodyOnChannel2 (true);

        std::vector<PreviewEvent> list;
        for (size_t i = 0; i < held.size(); ++i)
            list.push_back (previewOf ((juce::int64) i * 10, held[i]));
        list.push_back (previewOf (80, juce::MidiMessage::noteOff (1, 62, (juce::uint8) 0)));   // already let go
        // Keeps an event outstanding, so the preview is cut off in the middle and has not simply
        // run out.
        if (c.end != End::ownLength)
            list.push_back (previewOf (400000, juce::MidiMessage::noteOff (1, 60, (juce::uint8) 0)));
        // A length of 700 falls in the second block (512 to 1023), so the 1024 samples rendered
        // next include the preview's own end and its releases are due at 1024. The length of
        // 480000 is far from reached when the other cases end it.
        rig->setPreviewEvents (std::move (list), c.end == End::ownLength ? 700 : 480000);
        rig.render (1024);

        switch (c.end)
        {
            case End::stop: rig->stopPreview(); break;
            case End::releaseResources:
                rig->releaseResources();
                rig->prepareToPlay (48000.0, 512);
                break;
            case End::newPreview: rig->setPreviewEvents ({ previewOf (0, newNote) }, 1000); break;
            case End::ownLength: break;
        }

        const auto from = rig.rendered;
        rig.render (512 * 4);

        std::vector<juce::String> expected;
        for (const auto& m : letGo)
            expected.push_back (at (from, m));
        if (c.end == End::newPreview)
        {
            // The new note uses key 60, which the old preview still held, so the old note-off has
            // to come first at the same sample or it would cut the new note. The length of 1000
            // then ends in the second block, with the release at the start of the third.
            expected.push_back (at (from, newNote));
            expected.push_back (at (from + 1024, juce::MidiMessage::noteOff (1, 60, (juce::uint8) 0)));   // its own end
        }
        EXPECT_EQ (describe (rig.sent, from), expected);
        EXPECT_FALSE (rig->isPreviewPlaying());
        EXPECT_EQ (rig.heap.allocations, 0u);
    }
}

// Eighteen thousand preview events at one sample (more than one block's MIDI holds) are
// all sent, over the next blocks, and a stop then lets go of the two thousand notes
// left on at once, without the audio thread touching the heap.
TEST_F (ProcessorPreview, ABurstOfPreviewEventsIsSentWholeWithoutGrowingTheBlocksMidi)
{
    RenderRig rig (48000.0, 512);
    rig->setMelodyOnChannel2 (true);

    std::vector<PreviewEvent> list;
    // Each round is 16 x 125 = 2000 messages. The five even rounds turn notes on (10000) and the
    // four odd ones turn them off (8000), so the last round leaves 2000 notes on.
    for (int round = 0; round < 9; ++round)
        for (int channel = 1; channel <= 16; ++channel)
            for (int note = 0; note < 125; ++note)
                list.push_back (previewOf (0, round % 2 == 0 ? juce::MidiMessage::noteOn (channel, note, (juce::uint8) 64)
                                                             : juce::MidiMessage::noteOff (channel, note, (juce::uint8) 0)));
    rig->setPreviewEvents (std::move (list), 48000);
    // 80 blocks are 40960 samples, less than the length of 48000, so the stop below meets a
    // preview that is still playing.
    rig.render (512 * 80);

    int on = 0, offs = 0;
    for (const auto& s : rig.sent)
    {
        on += s.message.isNoteOn() ? 1 : 0;
        offs += s.message.isNoteOff() ? 1 : 0;
    }
    EXPECT_EQ (on, 10000);
    EXPECT_EQ (offs, 8000);

    rig->stopPreview();
    rig.sent.clear();
    rig.render (512 * 2);

    // Counts note-offs per channel and key: a total of 2000 alone could hide one key released
    // twice and another left on.
    int held[16][128] = {};
    int off = 0;
    for (const auto& s : rig.sent)
        if (s.message.isNoteOff())
        {
            ++off;
            ++held[s.message.getChannel() - 1][s.message.getNoteNumber()];
        }
    EXPECT_EQ (off, 2000);
    for (int channel = 0; channel < 16; ++channel)
        for (int note = 0; note < 125; ++note)
            EXPECT_EQ (held[channel][note], 1) << channel + 1 << " " << note;
    EXPECT_EQ (rig.heap.allocations, 0u);
    EXPECT_EQ (rig.heap.frees, 0u);
}

} // namespace
