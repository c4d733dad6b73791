#include "ProcessorTestSupport.h"

#include "core/library/LibraryFile.h"
#include "model/AppStateTestSupport.h"
#include "support/AllocationCounting.h"

#include <algorithm>
#include <functional>
#include <thread>

namespace
{
using namespace ostinel;
using namespace ostinel::testing;

using ProcessorTimer = ProcessorTest;

TEST_F (ProcessorTimer, TheHostsTempoIsBoundedAndSnappedToWholeBeats)
{
    struct Case
    {
        float tempoBefore;
        double hostTempo;
        float tempoAfter;
    };

    const Case cases[] = {
        { 120.0f, 120.4, 120.0f },  // less than half a beat a minute away: unchanged
        { 96.0f, 120.6, 121.0f },
        { 96.0f, 300.0, 240.0f },
        { 96.0f, 20.0, 40.0f },
    };

    for (const auto& c : cases)
    {
        ProcessorRig rig;
        rig.setParameter ("tempo", c.tempoBefore);
        rig.playHead.set (c.hostTempo, false);
        rig.block();
        rig.tick();
        EXPECT_EQ (rig.parameter ("tempo"), c.tempoAfter) << "host " << c.hostTempo;
        EXPECT_TRUE (rig->hasAdoptedHostTempo());
    }
}

TEST_F (ProcessorTimer, WithoutHostSyncANewInstanceTakesTheHostTempoOnceAndARestoredOneNever)
{
    ProcessorRig fresh;
    fresh.playHead.set (120.0, false);
    fresh.block();
    fresh.tick();
    EXPECT_EQ (fresh.parameter ("tempo"), 120.0f);

    fresh.playHead.set (150.0, false);
    fresh.block();
    fresh.tick();
    EXPECT_EQ (fresh.parameter ("tempo"), 120.0f) << "later host tempo changes are ignored";

    ProcessorRig restored;
    restored.setParameter ("tempo", 100.0f);
    const auto state = stateOf (*restored);
    restored->setStateInformation (state.getData(), (int) state.getSize());
    restored.playHead.set (130.0, false);
    restored.block();
    restored.tick();
    EXPECT_EQ (restored.parameter ("tempo"), 100.0f);

    ProcessorRig adopting;
    EXPECT_FALSE (adopting->adoptHostTempo()) << "no host tempo seen yet";
    adopting.playHead.set (300.0, false);
    adopting.block();
    EXPECT_TRUE (adopting->adoptHostTempo());
    EXPECT_EQ (adopting.parameter ("tempo"), 240.0f);
}

TEST_F (ProcessorTimer, WithHostSyncTheHostsTransportStartsAndStopsPlayback)
{
    ProcessorRig rig;
    std::vector<bool> playStates;
    rig->getEditorHooks().onPlayStateChanged = [&] (bool playing) { playStates.push_back (playing); };
    rig.setParameter ("hostSync", 1.0f);

    rig.playHead.set (120.0, true);
    rig.run (1.0);
    EXPECT_TRUE (rig->getPlayback().isPlaying());
    EXPECT_GT (rig.countNoteOns(), 0);
    EXPECT_EQ (rig->getAppState().playingChordIndex, std::optional<int> (0));

    rig.playHead.set (120.0, false);
    rig.run (0.2);
    EXPECT_FALSE (rig->getPlayback().isPlaying());
    EXPECT_EQ (rig.countNotesLeftOn(), 0);
    EXPECT_EQ (playStates, (std::vector<bool> { true, false }));

    // An empty progression starts nothing and tells nobody.
    rig->getAppState().replaceProgression ({});
    rig->getAppState().dispatchPendingMessages();
    rig.playHead.set (120.0, true);
    rig.run (0.2);
    EXPECT_FALSE (rig->getPlayback().isPlaying());
    EXPECT_EQ (playStates.size(), 2u);
}

TEST_F (ProcessorTimer, AKeyboardChordWhileStoppedIsMarkedFourteenTicks)
{
    ProcessorRig rig;
    rig->setLastTriggeredChord (1);

    for (int tick = 1; tick <= 14; ++tick)
    {
        rig.tick();
        EXPECT_EQ (rig->getAppState().playingChordIndex, std::optional<int> (1)) << "tick " << tick;
        if (tick == 5)
            rig->setLastTriggeredChord (1); // a second trigger restarts the countdown
    }

    // Restarted on tick 6: marked up to tick 19, cleared on the 15th tick, tick 20.
    rig.tick (5);
    EXPECT_EQ (rig->getAppState().playingChordIndex, std::optional<int> (1));
    rig.tick();
    EXPECT_EQ (rig->getAppState().playingChordIndex, std::nullopt);
}

TEST_F (ProcessorTimer, HeldInputNotesReachTheModelOnlyWithANewNoteOrWhenAllAreReleased)
{
    ProcessorRig rig;
    rig->getAppState().setMidiListenEnabled (true);
    rig.tick();

    rig.block ({ juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90), juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90),
                 juce::MidiMessage::noteOn (1, 67, (juce::uint8) 90) });
    rig.tick();
    EXPECT_EQ (rig->getAppState().heldNotes, (std::vector<int> { 60, 64, 67 }));
    EXPECT_EQ (rig->getAppState().heldPitchClasses, (std::vector<int> { 0, 4, 7 }));
    EXPECT_EQ (rig->getAppState().lowestHeldPitchClass, 0);

    rig.block ({ juce::MidiMessage::noteOff (1, 64) });
    rig.tick();
    EXPECT_EQ (rig->getAppState().heldNotes, (std::vector<int> { 60, 64, 67 })) << "no new note: unchanged";

    // A host that sends a data byte past 127 sends no note.
    rig.block ({ juce::MidiMessage (0x90, 200, 100), juce::MidiMessage (0x80, 255, 0) });
    rig.tick();
    EXPECT_EQ (rig->getAppState().heldNotes, (std::vector<int> { 60, 64, 67 }));

    rig.block ({ juce::MidiMessage::noteOff (1, 60), juce::MidiMessage::noteOff (1, 67) });
    rig.tick();
    EXPECT_TRUE (rig->getAppState().heldNotes.empty());
    EXPECT_TRUE (rig->getAppState().heldPitchClasses.empty());
    EXPECT_EQ (rig->getAppState().lowestHeldPitchClass, -1);
}

// Keys held on the input are no edit of the work: the model revision stays, so the
// processor hands no progression over and makes no new state for the host.
TEST_F (ProcessorTimer, HeldInputNotesMoveOnlyTheLiveInputRevision)
{
    ProcessorRig rig;
    rig->getAppState().setMidiListenEnabled (true);
    rig->getAppState().appendChord (Chord ("D", "min7"));
    rig.tick();
    rig->getAppState().dispatchPendingMessages();
    const auto work = rig->getAppState().getModelRevision();
    const auto input = rig->getAppState().getLiveInputRevision();

    rig.block ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90) });
    rig.tick();
    rig->getAppState().dispatchPendingMessages();
    EXPECT_EQ (rig->getAppState().heldNotes, (std::vector<int> { 60, 64 }));
    EXPECT_GT (rig->getAppState().getLiveInputRevision(), input);

    rig.block ({ juce::MidiMessage::noteOff (1, 60), juce::MidiMessage::noteOff (1, 64) });
    rig.tick();
    rig->getAppState().dispatchPendingMessages();
    EXPECT_TRUE (rig->getAppState().heldNotes.empty());
    EXPECT_EQ (rig->getAppState().getModelRevision(), work);
}

// A change of the library alone is no edit of the work: the processor's listener copies
// no chords for the engine, doing no more for it than for a status text.
TEST_F (ProcessorTimer, ALibraryChangeHandsNoProgressionOver)
{
    ProcessorRig rig;
    auto& state = rig->getAppState();
    for (const auto& [root, quality] : { std::pair { "D", "min7" }, { "G", "7" }, { "C", "maj7" }, { "F", "maj7" } })
        state.appendChord (Chord (root, quality));
    state.awaitLibraryAtStart();
    state.dispatchPendingMessages();
    rig.tick();

    state.postStatus ("Exported");
    allocationsOfProcessorListener (*rig);
    const auto forStatus = allocationsOfProcessorListener (*rig);
    const auto library = state.getLibraryRevision();
    state.saveAsNew ("Turnaround", "Jazz");
    ASSERT_NE (state.getLibraryRevision(), library);
    EXPECT_EQ (allocationsOfProcessorListener (*rig), forStatus);

    state.appendChord (Chord ("B", "min7b5"));
    EXPECT_GT (allocationsOfProcessorListener (*rig), forStatus) << "an edit of the work is still handed over";
    state.dispatchPendingMessages();
}

// At rest the timer only looks: a minute of ticks with nothing played, held or changed
// tells the model nothing, so no view is woken.
TEST_F (ProcessorTimer, AMinuteOfTicksAtRestChangesAndBroadcastsNothing)
{
    ProcessorRig rig;
    rig.block();
    rig.tick();
    rig->getAppState().dispatchPendingMessages();

    testsupport::BroadcastCounter broadcasts (rig->getAppState());
    const auto revision = rig->getAppState().getModelRevision();
    const auto tempo = rig.parameter ("tempo");

    for (int tick = 0; tick < 1800; ++tick)
    {
        rig.block();
        rig.tick();
    }

    EXPECT_EQ (broadcasts.take(), 0);
    EXPECT_EQ (rig->getAppState().getModelRevision(), revision);
    EXPECT_EQ (rig->getAppState().playingChordIndex, std::nullopt);
    EXPECT_EQ (rig.parameter ("tempo"), tempo);
}

// JUCE holds its parameter lock around the listeners, and a host's getState waits on
// it: a "hostSync" change, from automation, the toolbar or a restore, writes no file
// there. The timer saves it.
TEST_F (ProcessorTimer, AHostSyncChangeIsSavedByTheTimerNeverByTheParameterListener)
{
    ProcessorRig synced;
    synced.setParameter ("hostSync", 1.0f);
    const auto syncedState = stateOf (*synced);
    platform::getSettingsFile().deleteFile();

    struct Case
    {
        const char* what;
        std::function<void (ProcessorRig&)> change;
    };
    const Case cases[] = {
        { "automation on a host thread", [] (ProcessorRig& rig) { std::thread host ([&] { rig.setParameter ("hostSync", 1.0f); }); host.join(); } },
        { "the toolbar on the message thread", [] (ProcessorRig& rig) { rig.setParameter ("hostSync", 1.0f); } },
        { "a restore on the message thread", [&] (ProcessorRig& rig) { rig->setStateInformation (syncedState.getData(), (int) syncedState.getSize()); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        platform::getSettingsFile().deleteFile();
        ProcessorRig rig;
        c.change (rig);
        EXPECT_TRUE (rig->getParameterValues().hostSync()) << "the audio block sees it at once";
        EXPECT_TRUE (settingOnDisk ("hostSync").isEmpty()) << "no file written by the listener";

        rig.tick();
        EXPECT_EQ (settingOnDisk ("hostSync"), "1");

        rig.setParameter ("hostSync", 0.5f);
        rig.setParameter ("hostSync", 0.0f);
        EXPECT_EQ (settingOnDisk ("hostSync"), "1");
        rig.tick();
        EXPECT_EQ (settingOnDisk ("hostSync"), "0") << "the last change is saved";
    }
}

TEST_F (ProcessorTimer, EditsWhileStoppedReachTheKeyboardTriggerAtOnceAndPlaybackOnlyOnStart)
{
    ProcessorRig rig;
    rig->getAppState().appendChord (Chord ("G", "maj", {}, {}));
    rig->getAppState().dispatchPendingMessages();
    rig.block();
    EXPECT_EQ (rig->getPlayback().getTriggerChordCount(), 3);
    EXPECT_FALSE (rig->getPlayback().isPlaying());
}

// What wakes the timer from its rest, and whether it rests again a second later.
struct TimerWake
{
    const char* what;
    std::function<void (ProcessorRig&)> wake;
    bool restsAgain;
};

// A rig whose timer runs as the host's or the standalone's would (ticked here by hand,
// since no message is dispatched), at rest after a second of ticks in which nothing happened.
void bringToRest (ProcessorRig& rig)
{
    rig->startTimer (OstinelAudioProcessor::timerIntervalMs);
    rig->getAppState().dispatchPendingMessages();
    // The start's library read waits its own ticks first.
    rig.tick (OstinelAudioProcessor::ticksPerRestingTick + 10);
}

// With nothing playing, waiting or held the timer ticks once a second; whatever needs it
// brings the full pace back at once, and it rests again only after another quiet second.
TEST_F (ProcessorTimer, AtRestTheTimerTicksOnceASecondAndWhateverNeedsItWakesItAtOnce)
{
    const TimerWake wakes[] = {
        { "a model edit", [] (ProcessorRig& rig) { rig->getAppState().appendChord (Chord ("F", "maj", {}, {})); rig->getAppState().dispatchPendingMessages(); }, true },
        { "a parameter set on the message thread", [] (ProcessorRig& rig) { rig.setParameter ("tempo", 100.0f); }, true },
        { "a restore a host thread queued", [] (ProcessorRig& rig)
          {
              const auto state = stateOf (*rig);
              std::thread host ([&] { rig->setStateInformation (state.getData(), (int) state.getSize()); });
              host.join();
          }, true },
        { "a hosted instrument chosen", [] (ProcessorRig& rig) { rig->hostedInstrumentChanged(); }, true },
        { "a MIDI device's note (the standalone program's wake)", [] (ProcessorRig& rig)
          {
              std::thread device ([&] { rig->wakeTimer(); });
              device.join();
          }, true },
        { "a capture begun", [] (ProcessorRig& rig) { rig->beginMidiCapture(); }, false },
        { "a capture armed for the next bar", [] (ProcessorRig& rig) { rig->armCaptureAtNextBar (1); }, false },
    };

    for (const auto& c : wakes)
    {
        SCOPED_TRACE (c.what);
        ProcessorRig rig;
        bringToRest (rig);
        ASSERT_EQ (rig->getTimerInterval(), OstinelAudioProcessor::restingTimerIntervalMs) << "a second at rest";

        c.wake (rig);
        EXPECT_EQ (rig->getTimerInterval(), OstinelAudioProcessor::timerIntervalMs) << "woken at once";

        rig.tick (OstinelAudioProcessor::ticksPerRestingTick - 1);
        EXPECT_EQ (rig->getTimerInterval(), OstinelAudioProcessor::timerIntervalMs) << "not before another second";
        rig.tick();
        EXPECT_EQ (rig->getTimerInterval(), c.restsAgain ? OstinelAudioProcessor::restingTimerIntervalMs
                                                         : OstinelAudioProcessor::timerIntervalMs);
    }
}

// While anything plays, sounds from a trigger (played again each second), is held from the
// input or may come from a plug-in editor's host, the timer keeps its full pace.
TEST_F (ProcessorTimer, WhilePlayingHoldingOrShowingAPluginEditorTheTimerNeverRests)
{
    struct Busy
    {
        const char* what;
        juce::AudioProcessor::WrapperType wrapper;
        std::function<void (ProcessorRig&)> begin;
        bool rests;
        bool withEditor = false;
    };
    const Busy cases[] = {
        { "playing", juce::AudioProcessor::wrapperType_Undefined, [] (ProcessorRig& rig) { rig.play(); }, false },
        { "a keyboard chord shown", juce::AudioProcessor::wrapperType_Undefined, [] (ProcessorRig& rig) { rig->setLastTriggeredChord (1); }, false },
        { "notes held at the input", juce::AudioProcessor::wrapperType_Undefined,
          [] (ProcessorRig& rig) { rig.block ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90) }); }, false },
        { "a plug-in's editor open", juce::AudioProcessor::wrapperType_Undefined, [] (ProcessorRig&) {}, false, true },
        { "the standalone program's editor open", juce::AudioProcessor::wrapperType_Standalone, [] (ProcessorRig&) {}, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ProcessorRig rig (c.wrapper);
        rig->startTimer (OstinelAudioProcessor::timerIntervalMs);
        std::unique_ptr<juce::AudioProcessorEditor> editor (c.withEditor ? rig->createEditorIfNeeded() : nullptr);
        for (int second = 0; second < 3; ++second)
        {
            c.begin (rig);
            rig.block();
            rig.tick (OstinelAudioProcessor::ticksPerRestingTick);
        }
        EXPECT_EQ (rig->getTimerInterval(), c.rests ? OstinelAudioProcessor::restingTimerIntervalMs
                                                    : OstinelAudioProcessor::timerIntervalMs);
        editor = nullptr;
    }
}

// A resting tick does a second's work: another instance's save is seen at the next one.
TEST_F (ProcessorTimer, AtRestTheLibraryIsStillCheckedOnceASecond)
{
    testsupport::ScopedLibraryFile library;
    ProcessorRig rig;
    bringToRest (rig);
    ASSERT_EQ (rig->getTimerInterval(), OstinelAudioProcessor::restingTimerIntervalMs);

    auto other = readLibraryFile (library.file());
    ASSERT_TRUE (other.isUsable());
    SavedProgression entry;
    entry.id = juce::Uuid().toString();
    entry.name = "Saved elsewhere";
    entry.chords = { Chord ("E", "min", {}, {}) };
    entry.folder = ensureFolder (other.folders, "Songs");
    other.savedProgressions.push_back (entry);
    ASSERT_TRUE (writeLibraryFile (library.file(), other.savedProgressions, other.folders, {}).written);

    rig.tick();
    const auto& saved = rig->getAppState().savedProgressions;
    EXPECT_TRUE (std::any_of (saved.begin(), saved.end(), [] (const SavedProgression& e) { return e.name == "Saved elsewhere"; }));
}

} // namespace
