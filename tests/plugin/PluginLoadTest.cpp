#include "PluginHostSupport.h"
#include "PluginComponentState.h"

#include <malloc.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

// The host's message loop: the plug-in's editor, once attached to a window of the
// host, runs its timers and repaints on this loop too.
void runHostLoop (int milliseconds)
{
    ostinel::testing::runPendingMessages (milliseconds);
}

// The plug-in's view in a window of the host, as a DAW shows it.
struct HostWindow
{
    explicit HostWindow (juce::AudioPluginInstance& instance)
        : editor (instance.createEditorIfNeeded()),
          window ("Ostinel in the test host", juce::Colours::black, 0, true)
    {
        if (editor == nullptr)
            return;

        window.setUsingNativeTitleBar (true);
        window.setContentNonOwned (editor.get(), true);
        window.setVisible (true);
    }

    ~HostWindow()
    {
        window.clearContentComponent();
        editor = nullptr;
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::DocumentWindow window;
};

// Bytes of the heap in use, the plug-in's included, large blocks too.
size_t heapInUse()
{
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

using ostinel::testing::HostRender;
using ostinel::testing::HostTransport;
using ostinel::testing::OstinelVst3;

TEST_F (OstinelVst3, HostSeesOneInstrumentNamedOstinelByVeltrane)
{
    const auto& description = *descriptions[0];
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_EQ (description.name, "Ostinel");
    EXPECT_EQ (description.manufacturerName, "Veltrane");
    EXPECT_EQ (description.version, "1.3.0");
    EXPECT_TRUE (description.isInstrument);
    EXPECT_TRUE (description.category.contains ("Instrument")) << description.category;
    EXPECT_EQ (description.category, "Instrument|Synth");
    EXPECT_EQ (description.numInputChannels, 0);
    EXPECT_EQ (description.numOutputChannels, 2);
}

TEST_F (OstinelVst3, HasOneStereoOutputBusCalledOutputAndMidiBothWays)
{
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);

    EXPECT_EQ (instance->getName(), "Ostinel");
    EXPECT_EQ (instance->getBusCount (true), 0);
    ASSERT_EQ (instance->getBusCount (false), 1);
    EXPECT_EQ (instance->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (instance->getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (instance->acceptsMidi());
    EXPECT_TRUE (instance->producesMidi());
}

TEST_F (OstinelVst3, OutputBusTakesMonoButNotSurround)
{
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);

    const auto withOutput = [&] (const juce::AudioChannelSet& set)
    {
        auto layout = instance->getBusesLayout();
        layout.outputBuses.getReference (0) = set;
        return layout;
    };

    EXPECT_TRUE (instance->checkBusesLayoutSupported (withOutput (juce::AudioChannelSet::mono())));
    EXPECT_TRUE (instance->checkBusesLayoutSupported (withOutput (juce::AudioChannelSet::stereo())));
    EXPECT_FALSE (instance->checkBusesLayoutSupported (withOutput (juce::AudioChannelSet::create5point1())));
}

TEST_F (OstinelVst3, PreparedInstanceRendersFiniteSilenceOverWhateverWasInTheBuffer)
{
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);

    instance->setPlayConfigDetails (0, 2, sampleRate, blockSize);
    instance->prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random (7);

    for (int block = 0; block < 8; ++block)
    {
        // A host does not clear an instrument's output buffer first.
        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
            for (int i = 0; i < blockSize; ++i)
                audio.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);

        midi.clear();
        instance->processBlock (audio, midi);

        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
            for (int i = 0; i < blockSize; ++i)
            {
                const float sample = audio.getSample (channel, i);
                ASSERT_TRUE (std::isfinite (sample)) << "block " << block << " channel " << channel << " sample " << i;
                ASSERT_EQ (sample, 0.0f) << "block " << block << " channel " << channel << " sample " << i;
            }
    }

    instance->releaseResources();
}

TEST_F (OstinelVst3, NotesPlayedInKeepTheOutputFinite)
{
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);

    instance->setPlayConfigDetails (0, 2, sampleRate, blockSize);
    instance->prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> audio (2, blockSize);

    for (int block = 0; block < 4; ++block)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60 + block, (juce::uint8) 100), 10);
        midi.addEvent (juce::MidiMessage::noteOff (1, 60 + block), 400);
        audio.clear();
        instance->processBlock (audio, midi);

        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_TRUE (std::isfinite (audio.getSample (channel, i)));
    }

    instance->releaseResources();
}

// Once the instance has started (its first tick on the plug-in's message thread read the
// library its state carries), what it saves comes back byte for byte.
TEST_F (OstinelVst3, StateSurvivesASaveAndRestoreThroughTheHost)
{
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (ostinel::testing::waitUntilStarted (*instance));

    const auto saved = stateOf (*instance);
    ASSERT_GT (saved.getSize(), 0u);

    instance->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (stateOf (*instance), saved);

    // A project reopened in a new instance gets the same state back.
    auto reopened = instantiate();
    ASSERT_NE (reopened, nullptr);
    reopened->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (stateOf (*reopened), saved);
}

TEST_F (OstinelVst3, WithHostSyncOnTheTransportPlaysTheDefaultProgressionAndItsStopLeavesNoNoteOn)
{
    HostTransport transport;
    auto instance = instantiatePlaying (transport);
    ASSERT_NE (instance, nullptr);

    juce::AudioProcessorParameter* hostSync = nullptr;
    for (auto* parameter : instance->getParameters())
        if (parameter->getName (100) == "Sync to host")
            hostSync = parameter;
    ASSERT_NE (hostSync, nullptr);
    hostSync->setValueNotifyingHost (1.0f);

    HostRender render (*instance, transport, blockSize);

    transport.playing = true;
    EXPECT_TRUE (render.until ([&] { return render.noteOffs > 0; }, 0.5, sampleRate)) << "the first chord of the default progression ends";
    EXPECT_FALSE (render.noteOns.empty());
    EXPECT_GT (render.peak, 0.01f);
    EXPECT_TRUE (render.finite);

    transport.playing = false;
    EXPECT_TRUE (render.until ([&] { return render.allNotesOffSeen; }, 0.5, sampleRate)) << "the stop sends all-notes-off";

    EXPECT_EQ (render.notesStillOn(), 0) << "after the transport stopped";
    EXPECT_TRUE (render.finite);

    instance->releaseResources();
}

juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* parameter : instance.getParameters())
        if (parameter->getName (100) == name)
            return parameter;
    return nullptr;
}

// The default progression, C and A minor of four beats each and a rest of four, at the
// host's 120 BPM: a chord every 96000 samples, a pass every 288000.
constexpr juce::int64 beatSamples = 24000;

// Offline, as fast as the blocks render: the first chord starts on the first sample of
// the block where the host's transport starts, every later one on its beat from there,
// and a stop just before a chord change leaves that chord unplayed and no note on.
TEST_F (OstinelVst3, WithHostSyncAnOfflineRenderPlaysEveryChordOnItsBeatAndNothingAfterTheStop)
{
    struct Case
    {
        int blockSize;
        double startPpq;
    };

    for (const auto c : { Case { 32, 0.0 }, Case { 512, 6.0 }, Case { 4096, 0.0 } })
    {
        SCOPED_TRACE ("blocks of " + std::to_string (c.blockSize) + " from ppq " + std::to_string (c.startPpq));
        HostTransport transport;
        auto instance = instantiate();
        ASSERT_NE (instance, nullptr);
        instance->setNonRealtime (true);
        prepareToPlayUnder (*instance, transport, c.blockSize);
        HostRender host (*instance, transport, c.blockSize);
        auto* hostSync = parameterNamed (*instance, "Sync to host");
        ASSERT_NE (hostSync, nullptr);
        hostSync->setValueNotifyingHost (1.0f);

        host.renderUntil (4 * 4096);
        const auto start = host.rendered;
        transport.ppq = c.startPpq;
        transport.playing = true;

        // The third pass's A minor would start at beat 28.
        const auto change = start + 28 * beatSamples;
        host.renderUntil (change - c.blockSize);
        transport.playing = false;
        const auto stop = host.rendered;
        host.renderUntil (stop + 48000);

        const std::vector<juce::int64> expected { start, start + 4 * beatSamples, start + 12 * beatSamples,
                                                  start + 16 * beatSamples, start + 24 * beatSamples };
        EXPECT_EQ (host.chordStarts(), expected);
        EXPECT_EQ (host.lastNoteOff, stop);
        EXPECT_EQ (host.notesStillOn(), 0);
        instance->releaseResources();
    }
}

// The host's bypass on while C sounds, its transport stopped meanwhile, the bypass off
// after a second and a half: C ends as the bypass begins and nothing plays after it.
TEST_F (OstinelVst3, BypassingWhileAChordSoundsEndsItsNotesAndTheStoppedTransportStaysSilent)
{
    HostTransport transport;
    auto instance = instantiatePlaying (transport);
    ASSERT_NE (instance, nullptr);
    HostRender host (*instance, transport, blockSize);
    parameterNamed (*instance, "Sync to host")->setValueNotifyingHost (1.0f);

    // About the pace of real time until C sounds, whoever starts it.
    transport.playing = true;
    for (int b = 0; b < 1000 && host.notesStillOn() < 3; ++b)
    {
        host.renderBlock();
        juce::Thread::sleep (5);
    }
    ASSERT_EQ (host.notesStillOn(), 3) << "C E G";
    ASSERT_EQ (host.chordStarts().size(), 1u);

    const auto bypass = host.rendered;
    host.renderUntil (bypass + 24000, true);
    transport.playing = false;
    host.renderUntil (bypass + 72000, true);
    EXPECT_EQ (host.notesStillOn(), 0);
    EXPECT_EQ (host.lastNoteOff, bypass);

    const auto firstStart = host.chordStarts();
    host.renderUntil (bypass + 72000 + 8 * beatSamples);
    EXPECT_EQ (host.chordStarts(), firstStart) << "the stopped transport plays nothing";
    EXPECT_EQ (host.notesStillOn(), 0);
    instance->releaseResources();
}

// A host that loads a project and switches "Sync to host" on at once: the switch holds
// once the plug-in's own thread has finished the restore, and the transport plays.
TEST_F (OstinelVst3, SyncToHostSwitchedOnRightAfterARestoreStaysOnAndPlays)
{
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);
    auto* hostSync = parameterNamed (*instance, "Sync to host");
    ASSERT_NE (hostSync, nullptr);
    hostSync->setValueNotifyingHost (0.0f);
    const auto saved = stateOf (*instance);

    instance->setStateInformation (saved.getData(), (int) saved.getSize());
    hostSync->setValueNotifyingHost (1.0f);
    runHostLoop (300);
    EXPECT_GE (hostSync->getValue(), 0.5f);

    HostTransport transport;
    prepareToPlayUnder (*instance, transport);
    HostRender host (*instance, transport, blockSize);
    transport.playing = true;
    host.renderUntil (beatSamples);
    EXPECT_EQ (host.chordStarts(), std::vector<juce::int64> { 0 });
    instance->releaseResources();
}

// What a DAW changes while its transport rolls, offline, in blocks of 512: the default
// progression (C and A minor of four beats, a rest of four) at the host's 120 BPM.
struct RollingHost
{
    explicit RollingHost (juce::AudioPluginInstance& plugin) : instance (plugin), host (plugin, transport, 512) {}

    // Once prepared: "Sync to host" on, a few blocks stopped, then the transport rolls.
    void roll()
    {
        parameterNamed (instance, "Sync to host")->setValueNotifyingHost (1.0f);
        host.renderUntil (4096);
        start = host.rendered;
        transport.playing = true;
    }

    juce::int64 beat (double beats) const { return start + (juce::int64) std::llround (beats * beatSamples); }
    void renderUntilBeat (double beats) { host.renderUntil (beat (beats)); }

    juce::AudioPluginInstance& instance;
    HostTransport transport;
    HostRender host;
    juce::int64 start = 0;
};

// Output switched from Both to Audio only while C holds: the MIDI output ends C there
// and sends all-notes-off; back to Both in A minor, it sounds A minor from there and
// every later note-off ends a note it sent.
TEST_F (OstinelVst3, OutputSwitchedAwayFromMidiAndBackWhileRollingLeavesNoNoteOnAndNoStrayNoteOff)
{
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);
    RollingHost daw (*instance);
    instance->setNonRealtime (true);
    prepareToPlayUnder (*instance, daw.transport);
    daw.roll();
    auto* output = parameterNamed (*instance, "Output");
    ASSERT_NE (output, nullptr);

    daw.renderUntilBeat (1.0);
    ASSERT_EQ (daw.host.notesStillOn(), 3);
    output->setValueNotifyingHost (0.5f);   // Audio only
    daw.host.renderBlock();
    EXPECT_EQ (daw.host.notesStillOn(), 0);
    EXPECT_TRUE (daw.host.allNotesOffSeen);

    daw.renderUntilBeat (5.0);
    output->setValueNotifyingHost (1.0f);   // Both
    daw.host.renderBlock();
    EXPECT_EQ (daw.host.notesStillOn(), 3) << "A minor";
    daw.renderUntilBeat (14.0);
    EXPECT_EQ (daw.host.unmatchedNoteOffs, 0);
    EXPECT_EQ (daw.host.notesStillOn(), 3) << "C of the second pass";
    instance->releaseResources();
}

// Deactivated and activated again in A minor while the host rolls on: A minor sounds
// again where the blocks go on, and C of the next pass comes on beat 12 of the roll.
TEST_F (OstinelVst3, ReactivatedMidRollTheChordDueInTheHostsRollPlaysOnAndTheNextComesOnItsBeat)
{
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);
    RollingHost daw (*instance);
    instance->setNonRealtime (true);
    prepareToPlayUnder (*instance, daw.transport);
    daw.roll();

    daw.renderUntilBeat (5.0);
    instance->releaseResources();
    prepareToPlayUnder (*instance, daw.transport);
    const auto resumed = daw.host.rendered;
    daw.renderUntilBeat (14.0);

    const std::vector<juce::int64> expected { daw.beat (0.0), daw.beat (4.0), resumed, daw.beat (12.0) };
    EXPECT_EQ (daw.host.chordStarts(), expected);
    instance->releaseResources();
}

// Sync to host switched off while the host rolls: playback goes on, and the host's next
// stop stops it with every note ended.
TEST_F (OstinelVst3, SyncSwitchedOffWhileRollingStopsWithTheHostsNextStop)
{
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);
    RollingHost daw (*instance);
    instance->setNonRealtime (true);
    prepareToPlayUnder (*instance, daw.transport);
    daw.roll();

    daw.renderUntilBeat (2.0);
    parameterNamed (*instance, "Sync to host")->setValueNotifyingHost (0.0f);
    daw.renderUntilBeat (6.0);
    EXPECT_EQ (daw.host.chordStarts().size(), 2u) << "A minor came after the switch";

    daw.transport.playing = false;
    const auto stop = daw.host.rendered;
    daw.host.renderUntil (stop + 12 * beatSamples);
    EXPECT_LT (daw.host.noteOns.back(), stop) << "nothing starts after the host's stop";
    EXPECT_EQ (daw.host.notesStillOn(), 0);
    instance->releaseResources();
}

TEST_F (OstinelVst3, TheEditorOpensAndClosesFiftyTimesWithoutLeavingAnythingBehind)
{
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);
    instance->setPlayConfigDetails (0, 2, sampleRate, blockSize);
    instance->prepareToPlay (sampleRate, blockSize);

    const auto openAndClose = [&]
    {
        HostWindow host (*instance);
        ASSERT_NE (host.editor, nullptr);
        runHostLoop (60);
        EXPECT_EQ (host.editor->getWidth(), 1280) << "the plug-in's own window, not a generic one";
        EXPECT_EQ (host.editor->getHeight(), 860);
        EXPECT_EQ (instance->getActiveEditor(), host.editor.get());
    };

    // Fonts, images and the first editor's caches are made once per process.
    for (int i = 0; i < 5; ++i)
        openAndClose();
    runHostLoop (100);

    const auto before = heapInUse();
    for (int i = 0; i < 50; ++i)
        openAndClose();
    runHostLoop (100);
    const auto after = heapInUse();

    EXPECT_EQ (instance->getActiveEditor(), nullptr);
    // An open editor with its views holds about 65 kB of the heap (its pixels live in the
    // X server); what is left after closing must not grow with every opening.
    EXPECT_LT ((double) after - (double) before, 50.0 * 16 * 1024) << "heap grew from " << before << " to " << after;

    instance->releaseResources();
}

TEST_F (OstinelVst3, TwoInstancesShowTheirEditorsAtOnceAndCloseThemInEitherOrder)
{
    auto first = instantiate();
    auto second = instantiate();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    for (const bool firstClosesFirst : { true, false })
    {
        auto a = std::make_unique<HostWindow> (*first);
        auto b = std::make_unique<HostWindow> (*second);
        ASSERT_NE (a->editor, nullptr);
        ASSERT_NE (b->editor, nullptr);
        runHostLoop (100);
        EXPECT_EQ (a->editor->getWidth(), 1280);
        EXPECT_EQ (b->editor->getWidth(), 1280);

        (firstClosesFirst ? a : b) = nullptr;
        runHostLoop (100);   // the other editor goes on repainting and running its timers

        auto& open = firstClosesFirst ? b : a;
        open->editor->repaint();
        runHostLoop (50);
        EXPECT_EQ (open->editor->getWidth(), 1280);
        open = nullptr;
    }

    EXPECT_EQ (first->getActiveEditor(), nullptr);
    EXPECT_EQ (second->getActiveEditor(), nullptr);
}

} // namespace
