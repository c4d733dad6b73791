#include "RenderRig.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace
{
using namespace ostinel;
using namespace ostinel::testing;

using ProcessorOutputMode = ProcessorTest;

constexpr double rate = 48000.0;
constexpr double samplesPerBeat = rate * 60.0 / 96.0;   // the "tempo" parameter's default

juce::int64 beat (double beats) { return (juce::int64) std::ceil (beats * samplesPerBeat - 1e-6); }

// The chords, each four beats, played from the editor.
void play (RenderRig& rig, const std::vector<Chord>& chords)
{
    rig->getAppState().replaceProgression (chords);
    rig->getAppState().dispatchPendingMessages();
    rig->getPlayback().setProgression (rig->getAppState().chords);
}

std::set<int> notesOf (RenderRig& rig, const Chord& chord)
{
    const auto notes = rig->getPlayback().getVoicedNotes (chord, true);
    return { notes.begin(), notes.end() };
}

// What a receiver of the MIDI output holds, event by event: the notes on per channel,
// and every note-off that found its note already off.
struct Receiver
{
    explicit Receiver (const std::vector<SentMidi>& sent, juce::int64 upTo = std::numeric_limits<juce::int64>::max())
    {
        for (const auto& s : sent)
        {
            if (s.sample > upTo)
                break;
            const auto& m = s.message;
            const auto key = std::make_pair (m.getChannel(), m.getNoteNumber());
            if (m.isNoteOn())
                ++on[key];
            else if (m.isNoteOff())
            {
                if (on[key] == 0)
                    ++unmatchedOffs;
                on[key] = std::max (0, on[key] - 1);
            }
            else if (m.isAllNotesOff())
                for (auto& [k, count] : on)
                    if (k.first == m.getChannel())
                        count = 0;
        }
    }

    std::set<int> notesOn (int channel) const
    {
        std::set<int> notes;
        for (const auto& [key, count] : on)
            if (key.first == channel && count > 0)
                notes.insert (key.second);
        return notes;
    }

    std::map<std::pair<int, int>, int> on;
    int unmatchedOffs = 0;
};

bool controllerAt (const std::vector<SentMidi>& sent, juce::int64 sample, int channel, int number, int value)
{
    return std::any_of (sent.begin(), sent.end(), [&] (const SentMidi& s)
    {
        return s.sample == sample && s.message.isController() && s.message.getChannel() == channel
            && s.message.getControllerNumber() == number && s.message.getControllerValue() == value;
    });
}

// The output switched away from MIDI while C sounds, and back while A minor does: the
// MIDI receiver gets every note it holds ended where the switch is, as at a stop, then
// nothing, then A minor where MIDI comes back, and from there every chord whole with no
// note-off for a note it never got.
TEST_F (ProcessorOutputMode, MidiSwitchedOffEndsItsNotesAndSwitchedBackOnStartsFromTheChordInForce)
{
    struct Case
    {
        const char* name;
        int playing, away;
    };

    const Case cases[] = {
        { "Both, Audio only, Both", 2, 1 },
        { "MIDI only, Audio only, MIDI only", 0, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RenderRig rig (rate, 512);
        rig->getParameterTree().getParameter ("outputMode")->setValueNotifyingHost ((float) c.playing / 2.0f);
        const Chord cMajor ("C", "maj", {}, {}), aMinor ("A", "min", {}, {}), fMajor ("F", "maj", {}, {});
        play (rig, { cMajor, aMinor, fMajor });

        rig.render (beat (1.0));
        const auto off = rig.rendered;
        rig->getParameterTree().getParameter ("outputMode")->setValueNotifyingHost ((float) c.away / 2.0f);
        rig.render (beat (5.0) - rig.rendered);
        const auto on = rig.rendered;
        rig->getParameterTree().getParameter ("outputMode")->setValueNotifyingHost ((float) c.playing / 2.0f);
        rig.render (beat (9.0) - rig.rendered);

        EXPECT_TRUE (Receiver (rig.sent, off).notesOn (1).empty()) << "C ends where MIDI is switched off";
        for (int channel : { 1, 2 })
        {
            EXPECT_TRUE (controllerAt (rig.sent, off, channel, 64, 0)) << channel;
            EXPECT_TRUE (controllerAt (rig.sent, off, channel, 123, 0)) << channel;
        }
        EXPECT_TRUE (std::none_of (rig.sent.begin(), rig.sent.end(), [&] (const SentMidi& s)
                                   { return s.sample > off && s.sample < on; }));

        EXPECT_EQ (Receiver (rig.sent, on).notesOn (1), notesOf (rig, aMinor)) << "A minor where MIDI comes back";
        EXPECT_EQ (Receiver (rig.sent, beat (8.0)).notesOn (1), notesOf (rig, fMajor)) << "then F whole";
        EXPECT_EQ (Receiver (rig.sent).unmatchedOffs, 0);

        rig->getPlayback().stop();
        rig.render (512);
        EXPECT_TRUE (Receiver (rig.sent).notesOn (1).empty());
        EXPECT_EQ (rig.heap.allocations, 0u);
        EXPECT_EQ (rig.heap.frees, 0u);
    }
}

// How strongly the samples hold the frequency (Goertzel), per sample.
double strengthAt (const std::vector<float>& samples, size_t from, size_t count, double frequency)
{
    const double w = 2.0 * juce::MathConstants<double>::pi * frequency / rate;
    double s1 = 0.0, s2 = 0.0;
    for (size_t i = from; i < from + count; ++i)
    {
        const double s0 = samples[i] + 2.0 * std::cos (w) * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return std::sqrt (s1 * s1 + s2 * s2 - 2.0 * std::cos (w) * s1 * s2) / (double) count;
}

double strongestOf (const std::vector<float>& samples, size_t from, size_t count, const std::set<int>& notes)
{
    double strongest = 0.0;
    for (int note : notes)
        strongest = std::max (strongest, strengthAt (samples, from, count, juce::MidiMessage::getMidiNoteInHertz (note)));
    return strongest;
}

float largestStep (const std::vector<float>& samples, juce::int64 from, juce::int64 to)
{
    float step = 0.0f;
    for (auto i = std::max<juce::int64> (from, 1); i < to; ++i)
        step = std::max (step, std::abs (samples[(size_t) i] - samples[(size_t) i - 1]));
    return step;
}

// The built-in synthesisers playing C when the output goes to MIDI only: they fade out
// within a few milliseconds, with no step larger than the music's own, and are silent
// after it; back on while F sharp plays, F sharp sounds and nothing of C.
TEST_F (ProcessorOutputMode, AudioSwitchedOffFadesOutAndSwitchedBackOnSoundsOnlyTheChordInForce)
{
    RenderRig rig (rate, 512);
    const Chord cMajor ("C", "maj", {}, {}), fSharp ("F#", "maj", {}, {});
    play (rig, { cMajor, fSharp });

    rig.render (beat (1.0));
    const auto off = rig.rendered;
    rig->getParameterTree().getParameter ("outputMode")->setValueNotifyingHost (0.0f);
    rig.render (beat (5.0) - rig.rendered);
    const auto on = rig.rendered;
    rig->getParameterTree().getParameter ("outputMode")->setValueNotifyingHost (1.0f);
    rig.render ((juce::int64) (0.5 * rate));

    const auto& audio = rig.left;
    const auto musicsOwnStep = largestStep (audio, off - (juce::int64) (0.5 * rate), off);
    EXPECT_LE (largestStep (audio, off, off + (juce::int64) (0.05 * rate)), musicsOwnStep) << "no click";
    const auto faded = off + (juce::int64) (0.03 * rate);
    EXPECT_TRUE (std::all_of (audio.begin() + (long) faded, audio.begin() + (long) on, [] (float x) { return x == 0.0f; }));

    const auto window = (size_t) (0.25 * rate);
    const auto from = (size_t) on + (size_t) (0.1 * rate);
    const double heardC = strongestOf (audio, from, window, notesOf (rig, cMajor));
    const double heardFSharp = strongestOf (audio, from, window, notesOf (rig, fSharp));
    EXPECT_GT (heardFSharp, 0.005);
    EXPECT_LT (heardC, heardFSharp * 0.1) << "C " << heardC << ", F sharp " << heardFSharp;
    EXPECT_EQ (rig.heap.allocations, 0u);
    EXPECT_EQ (rig.heap.frees, 0u);
}

// A note played in on the chords' channel, on a key the chord holds, is merged with it:
// it ends neither the chord's key early nor is it ended by the chord, whichever lets go
// first; a note on another channel passes as it is. With the melody kept on channel 2
// or everything on channel 1.
TEST_F (ProcessorOutputMode, ANotePlayedInOnAKeyTheChordHoldsSoundsUntilBothLetGo)
{
    struct Case
    {
        const char* name;
        bool melodyOnChannel2;
        int channel;
        double inputOn, inputOff;   // beats; the chord holds the key from 0 to 4
        std::vector<std::pair<double, bool>> expected;   // (beat, note-on) for the key on the input's channel
    };

    const Case cases[] = {
        { "let go before the chord", false, 1, 1.0, 2.0, { { 0.0, true }, { 4.0, false } } },
        { "held past the chord", false, 1, 1.0, 6.0, { { 0.0, true }, { 6.0, false } } },
        { "with the melody apart", true, 1, 1.0, 2.0, { { 0.0, true }, { 4.0, false } } },
        { "on another channel", false, 5, 1.0, 2.0, { { 1.0, true }, { 2.0, false } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RenderRig rig (rate, 512);
        rig->setMelodyOnChannel2 (c.melodyOnChannel2);
        rig.block();
        const Chord cMajor ("C", "maj", {}, {});
        const int key = *notesOf (rig, cMajor).begin();
        play (rig, { cMajor, Chord ("F#", "maj", {}, {}) });
        const auto start = rig.rendered;

        rig.input (start + beat (c.inputOn), juce::MidiMessage::noteOn (c.channel, key, (juce::uint8) 90));
        rig.input (start + beat (c.inputOff), juce::MidiMessage::noteOff (c.channel, key));
        rig.render (beat (7.0));

        std::vector<std::pair<double, bool>> heard;
        for (const auto& s : rig.sent)
            if ((s.message.isNoteOn() || s.message.isNoteOff()) && s.message.getChannel() == c.channel
                && s.message.getNoteNumber() == key)
                heard.emplace_back ((double) (s.sample - start) / samplesPerBeat, s.message.isNoteOn());

        ASSERT_EQ (heard.size(), c.expected.size());
        for (size_t i = 0; i < heard.size(); ++i)
        {
            EXPECT_NEAR (heard[i].first, c.expected[i].first, 1.0 / samplesPerBeat) << i;
            EXPECT_EQ (heard[i].second, c.expected[i].second) << i;
        }
        EXPECT_EQ (rig.heap.allocations, 0u);
    }
}

} // namespace
