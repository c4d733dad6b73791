// The plug-in state under damaged and hostile bytes. Built into its own binary so that
// the AddressSanitizer build (CMAKE_BUILD_TYPE=ASan, scripts/test.sh) builds and runs
// only this; the normal build runs it too.

#include "processor/ProcessorTestSupport.h"

#include "core/model/BoundedTreeReading.h"

namespace
{
using namespace ostinel;
using namespace ostinel::testing;

using ProcessorStateFuzz = ProcessorTest;

// A state with something in every child: chords, a pattern, a melody, a layout and,
// in the plug-in form, an instrument.
juce::MemoryBlock richState()
{
    ProcessorRig source (juce::AudioProcessor::wrapperType_VST3);
    auto& p = *source;
    p.getAppState().appendChord (Chord ("E", "min", { "7" }, {}));
    p.getAppState().setMeter (3, 4);
    p.getAppState().setDupBass (true);

    PatternBank bank;
    PatternNote note;
    note.duration = 0.5;
    note.midi = 64;
    bank.slots[0].notes = { note };
    bank.slots[0].totalBeats = 2.0;
    p.getPlayback().setPatternBank (bank);
    p.getPlayback().setMelodyEvents ({ { 0.0, juce::MidiMessage::noteOn (2, 76, (juce::uint8) 90) },
                                { 1.5, juce::MidiMessage::noteOff (2, 76) } });
    p.getKeptLayout().sidebarCollapsed = true;

    juce::PluginDescription description;
    description.name = "Fixture Synth";
    description.pluginFormatName = "VST3";
    description.fileOrIdentifier = "/nowhere/FixtureSynth.vst3";
    // Both temporary blocks live until the end of this statement, so the pointer stays valid while
    // the tree is read. The data comes from one call and the size from another, which relies on an
    // unchanged processor writing equally long states.
    auto root = juce::ValueTree::readFromData (stateOf (p).getData(), stateOf (p).getSize());
    // The instrument is added to the tree directly, so the fixture needs no real plug-in to be
    // installed or loaded.
    root.appendChild (makeHostedInstrumentTree (description.createXml()->toString (juce::XmlElement::TextFormat().singleLine()),
                                                juce::MemoryBlock ("state", 5)), nullptr);
    juce::MemoryBlock bytes;
    juce::MemoryOutputStream out (bytes, false);
    root.writeToStream (out);
    return bytes;
}

// Reads the rig's flag only after playback has started and four blocks and a tick have run, so a
// restored state is put to use and not merely loaded.
bool rendersFinite (ProcessorRig& rig)
{
    rig.play();
    rig.blocks (4);
    rig.tick();
    return rig.finite;
}

TEST_F (ProcessorStateFuzz, EveryPrefixOfASavedStateIsRefusedWhole)
{
    const auto saved = richState();
    ProcessorRig rig (juce::AudioProcessor::wrapperType_VST3);
    const auto before = stateOf (*rig);
    const auto* bytes = static_cast<const char*> (saved.getData());

    // Starts at the empty prefix and stops one byte short of the whole state, which is tried
    // separately below.
    for (size_t length = 0; length < saved.getSize(); ++length)
    {
        rig->setStateInformation (bytes, (int) length);
        ASSERT_FALSE (rig->wasStateRestored()) << "a prefix of " << length << " of " << saved.getSize() << " bytes was applied";
    }

    // One rig took all the prefixes in turn, so this single comparison covers a change left behind
    // by any of them.
    EXPECT_EQ (stateOf (*rig), before);

    rig->setStateInformation (bytes, (int) saved.getSize());
    EXPECT_TRUE (rig->wasStateRestored()) << "the whole state is taken";
    EXPECT_TRUE (rendersFinite (rig));
}

// Each mutation is refused (nothing changes) or applied whole: what the processor then
// writes reads back into a processor that writes the same bytes again, and it plays.
TEST_F (ProcessorStateFuzz, TenThousandMutationsAreRefusedOrAppliedWhole)
{
    const auto saved = richState();
    ProcessorRig rig (juce::AudioProcessor::wrapperType_VST3);
    ProcessorRig echo (juce::AudioProcessor::wrapperType_VST3);
    // The fixed seed draws the same sequence each run, so for the same saved bytes a reported
    // round number leads back to the same mutation.
    juce::Random random (18);
    int applied = 0;

    for (int round = 0; round < 10000; ++round)
    {
        juce::MemoryBlock mutated (saved);
        auto* data = static_cast<juce::uint8*> (mutated.getData());
        const int edits = 1 + random.nextInt (8);

        // Removals can shrink the block, even to nothing when they start at 0. Stopping at one
        // byte keeps the range for the next position above zero and the index inside the block.
        for (int e = 0; e < edits && mutated.getSize() > 1; ++e)
        {
            const int at = random.nextInt ((int) mutated.getSize());
            switch (random.nextInt (5))
            {
                case 0:  data[at] ^= (juce::uint8) (1 << random.nextInt (8)); break;
                case 1:  data[at] = (juce::uint8) random.nextInt (256); break;
                case 2:  data[at] = random.nextBool() ? 0xff : 0x00; break;
                // Takes out 1 to 16 bytes, fewer at the end of the block. Resizing may move the
                // storage, so data is fetched again here and after an insertion.
                case 3:  mutated.removeSection ((size_t) at, (size_t) (1 + random.nextInt (16))); data = static_cast<juce::uint8*> (mutated.getData()); break;
                default:
                {
                    // Between one and four of these bytes go in, from the front: a random one,
                    // then 0, 0xff and a value from 0 to 7.
                    const juce::uint8 inserted[4] = { (juce::uint8) random.nextInt (256), 0, 0xff, (juce::uint8) random.nextInt (8) };
                    mutated.insert (inserted, 1 + (size_t) random.nextInt (4), (size_t) at);
                    data = static_cast<juce::uint8*> (mutated.getData());
                    break;
                }
            }
        }

        // The rig is shared by all rounds, so comparing the count before and after tells whether
        // this round's bytes were applied, whatever earlier rounds did.
        const int restoresBefore = rig->getStateRestoreCount();
        // Writing out the state each round would be slow, so it is captured in every fiftieth, 200
        // of the 10000. An empty block marks the rounds without a comparison.
        const auto stateBefore = round % 50 == 0 ? stateOf (*rig) : juce::MemoryBlock();
        rig->setStateInformation (mutated.getData(), (int) mutated.getSize());

        if (rig->getStateRestoreCount() == restoresBefore)
        {
            if (stateBefore.getSize() > 0)
            {
                ASSERT_EQ (stateOf (*rig), stateBefore) << "round " << round << ": refused, yet something changed";
            }
            continue;
        }

        ++applied;
        const auto written = stateOf (*rig);
        // What the processor writes after taking damaged input must itself pass the bounded
        // reader, or the next load would refuse it.
        ASSERT_TRUE (readBoundedValueTree (written.getData(), written.getSize()).hasType ("OstinelRoot")) << "round " << round;

        if (round % 10 == 0)
        {
            // The echo still holds the state of an earlier checked round, so equal bytes also show
            // that restoring replaces old content instead of mixing with it.
            echo->setStateInformation (written.getData(), (int) written.getSize());
            ASSERT_EQ (stateOf (*echo), written) << "round " << round << ": a mutated state was applied only in part";
            ASSERT_TRUE (rendersFinite (rig)) << "round " << round;
        }
    }

    // Without this the test would pass even if every mutation were refused and the checks above
    // never ran.
    EXPECT_GT (applied, 0) << "some mutations must still be states";
    RecordProperty ("applied", applied);
}

} // namespace
