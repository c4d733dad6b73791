#include "HostingTestSupport.h"

#include "support/AllocationCounting.h"
#include "ui/editor/OstinelAudioProcessorEditor.h"

#include <future>
#include <thread>

namespace
{
using namespace ostinel;
using namespace ostinel::testing;

using HostedInstrumentTest = ProcessorTest;

const auto vst3 = juce::AudioProcessor::wrapperType_VST3;

TEST_F (HostedInstrumentTest, TheChosenInstrumentLoadsAfterTheCallWhileTheBuiltInSynthsPlayThenPlaysTheProgression)
{
    writeKnownPlugins ({ describePlugin() });
    ProcessorRig rig (vst3);
    rig.setParameter ("outputMode", 1.0f);
    rig.play();

    const auto choices = rig->getInstrumentChoices();
    ASSERT_EQ (choices.names, (juce::StringArray { "No Instrument", "FixtureSynth" }));
    EXPECT_EQ (choices.selectedRow, 0);

    rig->applyInstrumentChoice (choices, 0);
    EXPECT_EQ (rig->getAppState().statusText, juce::String::fromUTF8 ("Loading FixtureSynth\xe2\x80\xa6"));
    EXPECT_TRUE (rig->isHostedInstrumentInUse());
    EXPECT_TRUE (rig->getHostedInstrument().isLoading());
    EXPECT_FALSE (rig->getHostedInstrument().hasInstance()) << "made on the message thread after the call";
    EXPECT_GT (peakOfBlocks (rig, 20), 0.01f) << "the built-in synthesisers play meanwhile";

    ASSERT_TRUE (waitForLoad (*rig));
    EXPECT_TRUE (rig->getHostedInstrument().ready.load());
    EXPECT_EQ (rig->getHostedInstrument().instanceVersion.load(), 1);
    EXPECT_EQ (rig->getAppState().statusText, "FixtureSynth ready");
    EXPECT_EQ (rig->getInstrumentChoices().selectedRow, 1);

    // Taking over mid-chord, the instrument sounds from the next chord on.
    rig.play();
    EXPECT_GT (peakOfBlocks (rig, 40), 0.01f);
    EXPECT_TRUE (rig.finite);
    EXPECT_LE (rig.peak, 1.0f);
}

// The fixture's own "gain", restored from our state, decides what the progression
// sounds like: silent at 0 proves that the built-in synthesisers are off.
TEST_F (HostedInstrumentTest, TheInstrumentsOwnStateTravelsInsideOursAndDecidesItsSound)
{
    const auto fixture = describePlugin();
    writeKnownPlugins ({ fixture });

    juce::MemoryBlock saved;
    {
        ProcessorRig first (vst3);
        ASSERT_TRUE (chooseAndWait (*first));
        saved = stateOf (*first);
    }

    const auto hosted = treeOfState (saved).getChildWithName ("HostedVst3");
    ASSERT_TRUE (hosted.isValid());
    EXPECT_EQ (hosted["desc"].toString(), singleLine (fixture));
    EXPECT_TRUE ((bool) hosted["active"]);
    EXPECT_DOUBLE_EQ (gainInHostedFixtureState (instrumentStateIn (hosted)), 0.5) << "the fixture's default, in its own state";

    struct Case
    {
        float gain;
        bool sounds;
    };

    for (const auto c : { Case { 0.0f, false }, Case { 1.0f, true } })
    {
        ProcessorRig rig (vst3);
        rig.setParameter ("outputMode", 1.0f);
        ASSERT_TRUE (restoreFixtureAndWait (rig, fixture, c.gain));
        EXPECT_TRUE (rig->isHostedInstrumentInUse());

        rig.play();
        const float peak = peakOfBlocks (rig, 60);
        if (c.sounds)
            EXPECT_GT (peak, 0.01f);
        else
            EXPECT_EQ (peak, 0.0f) << "nothing but the instrument plays";

        const auto again = treeOfState (stateOf (*rig)).getChildWithName ("HostedVst3");
        EXPECT_DOUBLE_EQ (gainInHostedFixtureState (instrumentStateIn (again)), c.gain) << "the live instance's state is saved again";
    }
}

TEST_F (HostedInstrumentTest, SavingWhileARestoredInstrumentStillLoadsKeepsItAndItsState)
{
    const auto fixture = describePlugin();
    writeKnownPlugins ({ fixture });
    ProcessorRig rig (vst3);
    ProcessorRig donor;
    const auto state = stateNaming (*donor, singleLine (fixture), hostedFixtureStateWithGain (0.25f));

    restoreState (*rig, state);
    const auto savedAtOnce = stateOf (*rig);   // performs the request: the load is under way
    ASSERT_TRUE (rig->getHostedInstrument().isLoading());

    const auto hosted = treeOfState (savedAtOnce).getChildWithName ("HostedVst3");
    ASSERT_TRUE (hosted.isValid());
    EXPECT_EQ (hosted["desc"].toString(), singleLine (fixture));
    EXPECT_DOUBLE_EQ (gainInHostedFixtureState (instrumentStateIn (hosted)), 0.25);
    ASSERT_TRUE (waitForLoad (*rig));
}

// A state is outside input: whatever file it names, only what a scan found is loaded.
TEST_F (HostedInstrumentTest, AStateNamingAPluginNoScanFoundLoadsNothingAndSaysSo)
{
    const auto fixture = describePlugin();
    auto otherClass = fixture;
    otherClass.uniqueId ^= 0x5a5a;
    otherClass.deprecatedUid ^= 0x5a5a;

    struct Case
    {
        juce::Array<juce::PluginDescription> known;
        juce::PluginDescription saved;
        const char* why;
    };

    const Case cases[] = {
        { {}, fixture, "a loadable bundle, but no scan knows it" },
        { { fixture }, otherClass, "the scanned file, but a class the scan did not find in it" },
    };

    for (const auto& c : cases)
    {
        writeKnownPlugins (c.known);
        ProcessorRig rig (vst3);
        rig.setParameter ("outputMode", 1.0f);
        ProcessorRig donor;
        const auto state = stateNaming (*donor, singleLine (c.saved), hostedFixtureStateWithGain (0.0f));

        restoreState (*rig, state);
        rig.tick();
        pumpMessagesUntil ([] { return false; }, 300);

        EXPECT_FALSE (rig->getHostedInstrument().hasInstance()) << c.why;
        EXPECT_FALSE (rig->isHostedInstrumentInUse()) << c.why;
        EXPECT_EQ (rig->getAppState().statusText, "Couldn't load instrument: FixtureSynth is not among the scanned instruments") << c.why;
        EXPECT_EQ (stateOf (*rig), state) << c.why << ": kept as it was, for a machine that has it";

        rig.play();
        EXPECT_GT (peakOfBlocks (rig, 20), 0.01f) << "the built-in synthesisers play";
    }
}

TEST_F (HostedInstrumentTest, AStateFileCannotMoveTheInstrumentToAnotherFile)
{
    const auto fixture = describePlugin();
    writeKnownPlugins ({ fixture });

    // A loadable copy elsewhere, named by the state: the scanned bundle is loaded instead.
    const auto elsewhere = juce::File::createTempFile ("").getParentDirectory().getChildFile ("ostinel-elsewhere-" + juce::String (getpid()));
    elsewhere.deleteRecursively();
    ASSERT_TRUE (fixtureSynthBundle.copyDirectoryTo (elsewhere.getChildFile (fixtureSynthBundle.getFileName())));
    auto moved = fixture;
    moved.fileOrIdentifier = elsewhere.getChildFile (fixtureSynthBundle.getFileName()).getFullPathName();

    ProcessorRig rig (vst3);
    ProcessorRig donor;
    restoreState (*rig, stateNaming (*donor, singleLine (moved), {}));
    rig.tick();
    ASSERT_TRUE (waitForLoad (*rig));
    EXPECT_TRUE (rig->getHostedInstrument().ready.load());

    juce::PluginDescription loaded;
    ASSERT_TRUE (loaded.loadFromXml (*juce::parseXML (rig->getHostedInstrument().getDescriptionXml())));
    EXPECT_EQ (loaded.fileOrIdentifier, fixture.fileOrIdentifier);
    elsewhere.deleteRecursively();
}

TEST_F (HostedInstrumentTest, AnInstrumentThatFailsToLoadLeavesTheBuiltInSynthsPlayingAndSaysSo)
{
    const auto folder = juce::File::createTempFile ("").getParentDirectory().getChildFile ("ostinel-gone-" + juce::String (getpid()));
    folder.deleteRecursively();
    const auto copy = folder.getChildFile (fixtureSynthBundle.getFileName());
    ASSERT_TRUE (fixtureSynthBundle.copyDirectoryTo (copy));
    const auto removed = describePlugin (copy);
    folder.deleteRecursively();

    struct Case
    {
        juce::PluginDescription plugin;
        bool throwsWhileStarting;
        const char* status;
    };

    const Case cases[] = {
        { removed, false, "Couldn't load instrument: No compatible plug-in format exists for this plug-in" },
        { describePlugin(), true, "Couldn't load instrument: FixtureSynth failed while starting" },
    };

    for (const auto& c : cases)
    {
        writeKnownPlugins ({ c.plugin });
        ProcessorRig rig (vst3);
        rig.setParameter ("outputMode", 1.0f);
        rig.play();
        {
            std::unique_ptr<ScopedEnvironment> throwing;
            if (c.throwsWhileStarting)
                throwing = std::make_unique<ScopedEnvironment> ("OSTINEL_FIXTURE_SYNTH_THROWS", "1");
            EXPECT_FALSE (chooseAndWait (*rig));
        }

        EXPECT_EQ (rig->getAppState().statusText, c.status);
        EXPECT_FALSE (rig->isHostedInstrumentInUse());
        EXPECT_FALSE (rig->getHostedInstrument().hasInstance());
        EXPECT_FALSE (rig->getHostedInstrument().hasDescription.load()) << "a choice that failed is forgotten";
        EXPECT_EQ (rig->getInstrumentChoices().selectedRow, 0);
        EXPECT_GT (peakOfBlocks (rig, 20), 0.01f) << c.status;
    }
}

TEST_F (HostedInstrumentTest, OnlyTheNewestRequestInstallsAndAnUnloadDropsALoadUnderWay)
{
    const auto fixture = describePlugin();
    ProcessorRig rig (vst3);
    auto& hosted = rig->getHostedInstrument();
    int finished = 0;
    hosted.onLoadFinished = [&] (bool, const juce::String&) { ++finished; };

    hosted.load (fixture, ProcessorRig::sampleRate, ProcessorRig::blockSize);
    hosted.load (fixture, ProcessorRig::sampleRate, ProcessorRig::blockSize);
    ASSERT_TRUE (waitForLoad (*rig));
    pumpMessagesUntil ([] { return false; }, 100);
    EXPECT_EQ (finished, 1);
    EXPECT_EQ (hosted.instanceVersion.load(), 1) << "the first request made no instance";

    hosted.load (fixture, ProcessorRig::sampleRate, ProcessorRig::blockSize);
    hosted.unload();
    pumpMessagesUntil ([] { return false; }, 200);
    EXPECT_EQ (finished, 1);
    EXPECT_FALSE (hosted.hasInstance());
    EXPECT_FALSE (hosted.hasDescription.load());
    EXPECT_EQ (hosted.instanceVersion.load(), 1);
}

TEST_F (HostedInstrumentTest, AnInstrumentLoadedBeforeTheFirstPrepareIsReadyOnlyAfterIt)
{
    const auto fixture = describePlugin();
    juce::AudioProcessor::setTypeOfNextNewPlugin (vst3);
    OstinelAudioProcessor processor;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    processor.stopTimer();

    processor.getHostedInstrument().load (fixture, 0.0, 0);
    ASSERT_TRUE (waitForLoad (processor));
    EXPECT_TRUE (processor.getHostedInstrument().hasInstance());
    EXPECT_FALSE (processor.getHostedInstrument().ready.load());

    processor.setPlayConfigDetails (0, 2, 44100.0, 256);
    processor.prepareToPlay (44100.0, 256);
    EXPECT_TRUE (processor.getHostedInstrument().ready.load());
    processor.releaseResources();
    EXPECT_FALSE (processor.getHostedInstrument().ready.load());
}

// The VST3 wrapper on Linux runs the plug-in's message loop on a thread of its own, so
// the host prepares on another one, which must never wait for the message thread: that
// may be waiting for the callback lock to swap an instance in.
TEST_F (HostedInstrumentTest, AHostPreparingOnItsOwnThreadNeverWaitsForTheMessageThread)
{
    writeKnownPlugins ({ describePlugin() });
    ProcessorRig rig (vst3);
    ASSERT_TRUE (chooseAndWait (*rig));

    auto prepared = std::async (std::launch::async, [&] { rig->prepareToPlay (44100.0, 256); });
    const bool finishedAlone = prepared.wait_for (std::chrono::seconds (20)) == std::future_status::ready;
    EXPECT_TRUE (finishedAlone) << "the host thread waited for the message thread";
    if (! finishedAlone)
        pumpMessagesUntil ([&] { return prepared.wait_for (std::chrono::seconds (0)) == std::future_status::ready; }, 60000);

    EXPECT_FALSE (rig->getHostedInstrument().ready.load()) << "the built-in synthesisers play until the instance is prepared";
    EXPECT_TRUE (pumpMessagesUntil ([&] { return rig->getHostedInstrument().ready.load(); }, 5000));
}

// Handing over between the instrument and the built-in synthesisers leaves no note on
// in the one that stops: the instrument gets controllers 64 and 123 when it is no longer
// used, the synthesisers are cut when the instrument takes over.
TEST_F (HostedInstrumentTest, HandingOverEitherWayLeavesNoNoteSoundingInTheOneThatStops)
{
    writeKnownPlugins ({ describePlugin() });
    ProcessorRig rig (vst3);
    rig.setParameter ("outputMode", 1.0f);
    ASSERT_TRUE (chooseAndWait (*rig));

    rig.play();
    ASSERT_GT (peakOfBlocks (rig, 30), 0.01f);

    rig->setHostedInstrumentInUse (false);   // the built-in synthesisers take over mid-chord
    rig.blocks (4);
    rig->getPlayback().stop();
    rig.blocks (4);
    EXPECT_EQ (peakOfBlocks (rig, 4), 0.0f);

    rig->setHostedInstrumentInUse (true);    // stopped: a note the instrument kept would sound now
    EXPECT_EQ (peakOfBlocks (rig, 20), 0.0f);

    // And the other way: the instrument, made silent by its state, takes over from the
    // synthesisers while they hold a chord.
    ProcessorRig donor;
    restoreState (*rig, stateNaming (*donor, rig->getHostedInstrument().getDescriptionXml(), hostedFixtureStateWithGain (0.0f), false));
    rig.tick();
    ASSERT_TRUE (waitForLoad (*rig));
    ASSERT_FALSE (rig->isHostedInstrumentInUse());
    rig.play();
    ASSERT_GT (peakOfBlocks (rig, 30), 0.01f);
    rig->setHostedInstrumentInUse (true);
    rig.block();
    EXPECT_EQ (peakOfBlocks (rig, 10), 0.0f) << "no tail of the synthesisers";
}

// Output switched to MIDI only while the instrument holds a chord: it fades out and
// keeps nothing on, so back on after a stop it is silent, and back on while playing it
// sounds the chord in force at once.
TEST_F (HostedInstrumentTest, AudioSwitchedOffEndsTheInstrumentsNotesAndBackOnItPlaysOnlyWhatIsInForce)
{
    writeKnownPlugins ({ describePlugin() });
    for (const bool stopsMeanwhile : { true, false })
    {
        SCOPED_TRACE (stopsMeanwhile ? "stopped meanwhile" : "playing on");
        ProcessorRig rig (vst3);
        ASSERT_TRUE (chooseAndWait (*rig));
        rig.play();
        ASSERT_GT (peakOfBlocks (rig, 30), 0.01f);

        rig.setParameter ("outputMode", 0.0f);   // MIDI only
        rig.blocks (3);                          // the fade
        EXPECT_EQ (peakOfBlocks (rig, 10), 0.0f);
        if (stopsMeanwhile)
            rig->getPlayback().stop();
        rig.blocks (4);

        rig.setParameter ("outputMode", 2.0f);   // Both
        if (stopsMeanwhile)
            EXPECT_EQ (peakOfBlocks (rig, 20), 0.0f) << "no note of the chord before is left in the instrument";
        else
            EXPECT_GT (peakOfBlocks (rig, 2), 0.01f) << "the chord in force sounds at once";
    }
}

// The fixture playing held notes from the MIDI input, at several levels: below the
// limiter's threshold (-3 dB) it comes out as it renders; above it, its peaks are
// caught at the threshold and no sample reaches full scale.
TEST_F (HostedInstrumentTest, AnInstrumentKeepsItsOwnLevelAndOnlyItsPeaksAboveTheThresholdAreCaught)
{
    const auto fixture = describePlugin();
    writeKnownPlugins ({ fixture });

    struct Case
    {
        int notes;       // each a sine of 0.2 x gain
        float gain;
        bool belowThreshold;
    };

    const Case cases[] = {
        { 1, 1.0f, true },    // 0.2
        { 2, 0.5f, true },    // up to 0.2
        { 3, 1.0f, true },    // up to 0.6
        { 5, 0.9f, false },   // up to 0.9
        { 8, 1.0f, false },   // up to 1.6
    };

    const int notes[] = { 60, 64, 67, 71, 74, 77, 81, 84 };
    constexpr int blockCount = 40;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.notes) + " notes at gain " + std::to_string (c.gain));

        // The instrument as it renders, in a host of its own.
        juce::VST3PluginFormat format;
        juce::String error;
        auto reference = format.createInstanceFromDescription (fixture, ProcessorRig::sampleRate, ProcessorRig::blockSize, error);
        ASSERT_NE (reference, nullptr) << error;
        const auto fixtureState = hostedFixtureStateWithGain (c.gain);
        reference->setStateInformation (fixtureState.getData(), (int) fixtureState.getSize());
        reference->setPlayConfigDetails (0, 2, ProcessorRig::sampleRate, ProcessorRig::blockSize);
        reference->prepareToPlay (ProcessorRig::sampleRate, ProcessorRig::blockSize);

        ProcessorRig rig (vst3);
        rig.setParameter ("outputMode", 1.0f);
        ASSERT_TRUE (restoreFixtureAndWait (rig, fixture, c.gain));
        rig->getAppState().setMidiListenEnabled (true);
        rig.tick();

        std::vector<juce::MidiMessage> played;
        for (int i = 0; i < c.notes; ++i)
            played.push_back (juce::MidiMessage::noteOn (1, notes[i], 1.0f));

        float referencePeak = 0.0f, outputPeak = 0.0f;
        double referenceSquares = 0.0, outputSquares = 0.0;
        juce::AudioBuffer<float> referenceAudio (2, ProcessorRig::blockSize);
        for (int b = 0; b < blockCount; ++b)
        {
            juce::MidiBuffer referenceMidi;
            for (const auto& m : b == 0 ? played : std::vector<juce::MidiMessage> {})
                referenceMidi.addEvent (m, 0);
            referenceAudio.clear();
            reference->processBlock (referenceAudio, referenceMidi);
            rig.block (b == 0 ? played : std::vector<juce::MidiMessage> {});

            for (int i = 0; i < ProcessorRig::blockSize; ++i)
            {
                const float in = referenceAudio.getSample (0, i), out = rig.audio.getSample (0, i);
                referencePeak = std::max (referencePeak, std::abs (in));
                outputPeak = std::max (outputPeak, std::abs (out));
                referenceSquares += (double) in * in;
                outputSquares += (double) out * out;
            }
        }
        reference->releaseResources();

        const auto dB = [] (double gain) { return juce::Decibels::gainToDecibels (gain); };
        if (c.belowThreshold)
        {
            ASSERT_LT (referencePeak, 0.7f);
            EXPECT_NEAR (dB (outputPeak), dB (referencePeak), 0.1);
            EXPECT_NEAR (dB (std::sqrt (outputSquares)), dB (std::sqrt (referenceSquares)), 0.1);
        }
        else
        {
            ASSERT_GT (referencePeak, 0.8f);
            EXPECT_LT (outputPeak, 0.75f) << "caught near the threshold, nothing at full scale";
            EXPECT_GT (outputPeak, 0.65f);
        }
    }
}

// A sampler's state can run to megabytes: an idle instance never serialises it, the
// host's save on the message thread takes it then, a change the instrument reports
// (a knob turned in its window) is taken once within a second, and a save on a host's
// thread reads the last one taken.
TEST_F (HostedInstrumentTest, TheInstrumentsStateIsTakenWhenTheHostAsksOrItReportsAChangeNeverOnAClock)
{
    const auto log = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("fixture-log", ".txt");
    ScopedEnvironment logging ("OSTINEL_FIXTURE_SYNTH_LOG", log.getFullPathName().toRawUTF8());
    const auto statesTaken = [&]
    {
        auto lines = juce::StringArray::fromLines (log.loadFileAsString());
        lines.removeEmptyStrings();
        return lines.size();
    };

    writeKnownPlugins ({ describePlugin() });
    ProcessorRig rig (vst3);
    ASSERT_TRUE (chooseAndWait (*rig));
    rig.tick (2);
    const int afterLoad = statesTaken();
    EXPECT_GE (afterLoad, 1) << "the loaded instrument's state is in the snapshot";

    rig.tick (300);
    EXPECT_EQ (statesTaken(), afterLoad) << "ten seconds at rest";

    stateOf (*rig);
    EXPECT_EQ (statesTaken(), afterLoad + 1) << "the host saves on the message thread";

    // The instrument's own editor turns the knob, in the window of our editor.
    std::unique_ptr<juce::AudioProcessorEditor> ours (rig->createEditorIfNeeded());
    rig->getHostedInstrument().showEditorWindow();
    auto* window = dynamic_cast<OstinelAudioProcessorEditor&> (*ours).getHostedWindow();
    ASSERT_NE (window, nullptr);
    auto* editor = dynamic_cast<juce::AudioProcessorEditor*> (window->getContentComponent());
    ASSERT_NE (editor, nullptr);
    auto* gain = editor->processor.getParameters()[0];
    for (const float value : { 0.2f, 0.3f, 0.4f })
    {
        gain->setValueNotifyingHost (value);
        rig.tick();
    }
    rig.tick (30);
    EXPECT_EQ (statesTaken(), afterLoad + 2) << "a change is taken once";

    juce::MemoryBlock savedOnHostThread;
    std::thread host ([&] { rig->getStateInformation (savedOnHostThread); });
    host.join();
    EXPECT_EQ (statesTaken(), afterLoad + 2) << "a host thread never reaches the instrument";
    const auto hosted = treeOfState (savedOnHostThread).getChildWithName ("HostedVst3");
    EXPECT_NEAR (gainInHostedFixtureState (instrumentStateIn (hosted)), 0.4, 1.0e-6) << "the state the knob left";

    rig->getHostedInstrument().closeEditorWindow();
    log.deleteFile();
}

// The blocks render on a thread of their own, as a host's audio thread renders them,
// while that thread also does what a host does there: it automates the output and the
// host sync every 100 blocks (every output choice, fading the audio out and in), bypasses
// the instance for two blocks every 250 (the instrument hears the release when the
// output includes audio), and the instrument is switched off and on again every 400 so
// that the built-in synthesisers take over and hand back. None of it touches the heap.
TEST_F (HostedInstrumentTest, PlayingThroughTheInstrumentNeverTouchesTheHeapOnTheRenderingThread)
{
    writeKnownPlugins ({ describePlugin() });
    ProcessorRig rig (vst3);
    ASSERT_TRUE (chooseAndWait (*rig));
    rig.play();
    rig.blocks (20);   // the instance's own first-block work

    auto* outputMode = rig->getParameterTree().getParameter ("outputMode");
    auto* hostSync = rig->getParameterTree().getParameter ("hostSync");
    ASSERT_NE (outputMode, nullptr);
    ASSERT_NE (hostSync, nullptr);
    const float outputChoices[] = { outputMode->convertTo0to1 (0.0f), outputMode->convertTo0to1 (1.0f),
                                    outputMode->convertTo0to1 (2.0f) };

    // The host's transport rolls, so that following it keeps the progression playing.
    constexpr double bpm = 120.0;
    const double beatsPerBlock = ProcessorRig::blockSize / ProcessorRig::sampleRate * bpm / 60.0;
    rig.playHead.set (bpm, true);
    rig.playHead.position.setPpqPosition (0.0);
    rig.playHead.position.setTimeInSamples (0);

    AllocationCounts counts;
    std::thread renderer ([&]
    {
        for (int b = 0; b < 2000; ++b)
        {
            CountAllocations scope;
            if (b % 100 == 0)
            {
                const int step = b / 100;
                outputMode->setValueNotifyingHost (outputChoices[step % 3]);
                hostSync->setValueNotifyingHost (step % 2 == 1 ? 1.0f : 0.0f);
            }
            if (b % 400 == 200)
                rig->setHostedInstrumentInUse (false);
            else if (b % 400 == 260)
                rig->setHostedInstrumentInUse (true);

            rig.midi.clear();
            if (b % 250 == 130 || b % 250 == 131)
                rig->processBlockBypassed (rig.audio, rig.midi);
            else
                rig->processBlock (rig.audio, rig.midi);

            auto& position = rig.playHead.position;
            position.setPpqPosition (*position.getPpqPosition() + beatsPerBlock);
            position.setTimeInSamples (*position.getTimeInSamples() + ProcessorRig::blockSize);

            const auto c = scope.counts();
            counts.allocations += c.allocations;
            counts.frees += c.frees;
        }
    });
    renderer.join();

    EXPECT_EQ (counts.allocations, 0u);
    EXPECT_EQ (counts.frees, 0u);
}

// A host may hand over a block longer than the one it prepared for (some do at the end
// of a loop or an export). The instrument plays all of it, in pieces of the prepared
// size, each note at its own sample: the same samples as the prepared size would give,
// and nothing of it touches the heap.
TEST_F (HostedInstrumentTest, ABlockLongerThanPreparedSoundsWholeAsInPreparedBlocksWithoutTheHeap)
{
    writeKnownPlugins ({ describePlugin() });
    constexpr int prepared = ProcessorRig::blockSize;
    constexpr int longBlock = 4 * prepared + prepared / 2;   // four pieces and a half
    constexpr int total = 4 * longBlock;

    // Two notes from the MIDI input: one at the start, one inside the third piece of the
    // second long block.
    const int secondNote = longBlock + 2 * prepared + 37;

    const auto renderInBlocksOf = [&] (int length, AllocationCounts& heap)
    {
        ProcessorRig rig (vst3);
        rig.setParameter ("outputMode", 1.0f);
        EXPECT_TRUE (chooseAndWait (*rig));
        rig->getAppState().setMidiListenEnabled (true);
        rig.tick();
        // The instance's own work on its first blocks and notes, in prepared blocks.
        rig.block ({ juce::MidiMessage::noteOn (1, 72, 1.0f) });
        rig.blocks (10);
        rig.block ({ juce::MidiMessage::noteOff (1, 72) });
        rig.blocks (200);

        std::vector<float> left;
        juce::AudioBuffer<float> audio (2, length);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        for (int start = 0; start < total; start += length)
        {
            midi.clear();
            if (start == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
            if (secondNote >= start && secondNote < start + length)
                midi.addEvent (juce::MidiMessage::noteOn (1, 67, 1.0f), secondNote - start);

            CountAllocations scope;
            rig->processBlock (audio, midi);
            const auto c = scope.counts();
            heap.allocations += c.allocations;
            heap.frees += c.frees;
            left.insert (left.end(), audio.getReadPointer (0), audio.getReadPointer (0) + length);
        }
        return left;
    };

    AllocationCounts preparedHeap, longHeap;
    const auto expected = renderInBlocksOf (prepared, preparedHeap);
    const auto heard = renderInBlocksOf (longBlock, longHeap);
    ASSERT_EQ (heard.size(), expected.size());

    for (int piece = 0; piece < total / prepared; ++piece)
    {
        float loudest = 0.0f;
        for (int i = piece * prepared; i < (piece + 1) * prepared; ++i)
            loudest = std::max (loudest, std::abs (heard[(size_t) i]));
        EXPECT_GT (loudest, 0.05f) << "piece " << piece << " of the long blocks sounds";
    }

    int differing = 0;
    for (size_t i = 0; i < heard.size(); ++i)
        differing += std::abs (heard[i] - expected[i]) > 1.0e-5f ? 1 : 0;
    EXPECT_EQ (differing, 0) << "the second note starts at its own sample";
    EXPECT_EQ (longHeap.allocations, 0u);
    EXPECT_EQ (longHeap.frees, 0u);
}

} // namespace
