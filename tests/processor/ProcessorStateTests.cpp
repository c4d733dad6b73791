#include "ProcessorTestSupport.h"

#include "core/model/BoundedTreeReading.h"
#include "core/library/LibraryFile.h"
#include "model/AppStateTestSupport.h"

#include <atomic>
#include <functional>
#include <limits>
#include <thread>

namespace
{
using namespace ostinel;
using namespace ostinel::testing;

using ProcessorState = ProcessorTest;

juce::ValueTree treeOf (const juce::MemoryBlock& state)
{
    return juce::ValueTree::readFromData (state.getData(), state.getSize());
}

void restore (OstinelAudioProcessor& processor, const juce::MemoryBlock& state)
{
    processor.setStateInformation (state.getData(), (int) state.getSize());
}

juce::MemoryBlock bytesOf (const juce::ValueTree& tree)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    tree.writeToStream (out);
    return block;
}

std::vector<MelodyMidiEvent> twoMelodyNotes()
{
    return { { 0.0, juce::MidiMessage::noteOn (2, 72, (juce::uint8) 80) }, { 1.0, juce::MidiMessage::noteOff (2, 72) },
             { 2.0, juce::MidiMessage::noteOn (2, 74, (juce::uint8) 70) }, { 3.0, juce::MidiMessage::noteOff (2, 74) } };
}

TEST_F (ProcessorState, TheRootHoldsItsChildrenInOrder)
{
    ProcessorRig rig;
    const auto root = treeOf (stateOf (*rig));
    ASSERT_TRUE (root.hasType ("OstinelRoot"));
    ASSERT_EQ (root.getNumChildren(), 5) << "no instrument: no HostedVst3";

    const char* expected[] = { "Ostinel", "OstinelState", "Melody", "Patterns", "EditorUI" };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (root.getChild (i).getType().toString(), expected[i]);

    const auto editor = root.getChild (4);
    EXPECT_EQ (editor.getNumProperties(), 9);
    EXPECT_EQ (editor.getPropertyName (0).toString(), "scale");
    EXPECT_EQ ((int) editor["progressionHeight"], 180);
}

TEST_F (ProcessorState, AStateReadsBackByteForByteAndWithNoEditorKeepsTempoPatternsAndMelody)
{
    ProcessorRig rig;
    rig.setParameter ("tempo", 133.0f);
    rig.setParameter ("outputMode", 1.0f);
    rig->getAppState().appendChord (Chord ("E", "min", {}, {}));
    PatternBank bank;
    bank.slots[0] = onePatternNote();
    rig->getPlayback().setPatternBank (bank);
    rig->getPlayback().setMelodyEvents (twoMelodyNotes());
    rig->getKeptLayout().sidebarWidth = 333;

    const auto written = stateOf (*rig);

    ProcessorRig reopened;
    restore (*reopened, written);
    EXPECT_EQ (reopened.parameter ("tempo"), 133.0f);
    EXPECT_EQ (outputModeChoice (reopened->getParameterValues().outputMode()), 1);
    EXPECT_EQ (reopened->getAppState().chords.size(), 3u);
    EXPECT_EQ (reopened->getPlayback().getPatternBank().slots[0].notes.size(), 1u);
    EXPECT_EQ (reopened->getPlayback().getMelodyEvents().size(), 4u);
    EXPECT_EQ (reopened->getKeptLayout().sidebarWidth, 333);
    EXPECT_EQ (reopened->getStateRestoreCount(), 1);

    const auto rewritten = stateOf (*reopened);
    EXPECT_EQ (rewritten, written);
}

TEST_F (ProcessorState, MelodyEventsAreBoundedAndSortedWhenRestored)
{
    ProcessorRig rig;
    auto root = treeOf (stateOf (*rig));
    auto melody = root.getChildWithName ("Melody");

    const auto addEv = [&] (std::initializer_list<std::pair<const char*, juce::var>> properties)
    {
        juce::ValueTree ev ("Ev");
        for (const auto& [name, value] : properties)
            ev.setProperty (name, value, nullptr);
        melody.appendChild (ev, nullptr);
    };

    addEv ({ { "b", 3.0 }, { "on", 1 }, { "n", 200 }, { "v", 300 } });  // note 72, velocity 127
    addEv ({ { "b", 1.0 }, { "on", 1 }, { "n", 60 }, { "v", 0 } });     // velocity 1
    addEv ({});                                                        // note-on 60, 100, beat 0
    melody.appendChild (juce::ValueTree ("NotAnEvent"), nullptr);

    ProcessorRig restored;
    restore (*restored, bytesOf (root));
    const auto events = restored->getPlayback().getMelodyEvents();
    ASSERT_GE (events.size(), 3u);

    std::vector<std::tuple<double, int, int>> noteOns;
    for (const auto& e : events)
        if (e.message.isNoteOn())
            noteOns.emplace_back (e.beat, e.message.getNoteNumber(), e.message.getVelocity());

    EXPECT_EQ (noteOns, (std::vector<std::tuple<double, int, int>> { { 0.0, 60, 100 }, { 1.0, 60, 1 }, { 3.0, 72, 127 } }));
    for (const auto& e : events)
        EXPECT_EQ (e.message.getChannel(), 2);
}

TEST_F (ProcessorState, TheEditorLayoutComesBackWithItsOwnDefaults)
{
    ProcessorRig rig;
    rig->getKeptLayout().sidebarWidth = 400;
    rig->getKeptLayout().progressionHeight = 300;
    auto root = treeOf (stateOf (*rig));

    auto withoutEditor = root.createCopy();
    withoutEditor.removeChild (withoutEditor.getChildWithName ("EditorUI"), nullptr);
    ProcessorRig a;
    a->getKeptLayout().sidebarWidth = 250;
    restore (*a, bytesOf (withoutEditor));
    EXPECT_EQ (a->getKeptLayout().sidebarWidth, 250) << "no EditorUI: the layout stays as it was";

    auto partial = root.createCopy();
    auto editor = partial.getChildWithName ("EditorUI");
    editor.removeProperty ("progressionHeight", nullptr);
    editor.setProperty ("pickerCollapsed", 7, nullptr);
    ProcessorRig b;
    restore (*b, bytesOf (partial));
    EXPECT_EQ (b->getKeptLayout().progressionHeight, 180) << "a first start's height";
    EXPECT_EQ (b->getKeptLayout().sidebarWidth, 400);
    EXPECT_TRUE (b->getKeptLayout().pickerCollapsed);

    // A layout without any of its keys is a first start's.
    auto bare = root.createCopy();
    bare.getChildWithName ("EditorUI").removeAllProperties (nullptr);
    ProcessorRig c;
    c->getKeptLayout().sidebarWidth = 300;
    c->getKeptLayout().pickerHeight = 400;
    restore (*c, bytesOf (bare));
    EXPECT_EQ (c->getKeptLayout().progressionHeight, 180);
    EXPECT_EQ (c->getKeptLayout().pickerHeight, 266);
    EXPECT_EQ (c->getKeptLayout().pickerHeightSaved, 266);
    EXPECT_EQ (c->getKeptLayout().sidebarWidth, 208);
}

TEST_F (ProcessorState, AHostsEditorLayoutIsBroughtWithinTheWindowsLimits)
{
    struct Case
    {
        const char* property;
        juce::var value;
        std::function<bool (OstinelAudioProcessor&)> holds;
        const char* what;
    };

    const Case cases[] = {
        { "scale", 0.0, [] (auto& p) { return p.getKeptLayout().editorScale == 0.5f; }, "scale 0 (the editor divides by it) reads as 0.5" },
        { "scale", -3.0, [] (auto& p) { return p.getKeptLayout().editorScale == 0.5f; }, "a negative scale reads as 0.5" },
        { "scale", 3.0, [] (auto& p) { return p.getKeptLayout().editorScale == 1.5f; }, "scale 3 reads as 1.5" },
        { "scale", std::numeric_limits<double>::quiet_NaN(), [] (auto& p) { return p.getKeptLayout().editorScale == 1.0f; }, "a scale that is no number reads as 1" },
        { "progressionHeight", -40, [] (auto& p) { return p.getKeptLayout().progressionHeight == 60; }, "a negative height reads as 60" },
        { "pickerHeight", 100000, [] (auto& p) { return p.getKeptLayout().pickerHeight == 2000; }, "a huge height reads as 2000" },
        { "pickerHeightSaved", 1, [] (auto& p) { return p.getKeptLayout().pickerHeightSaved == 60; }, "saved height 1 reads as 60" },
        { "sidebarWidth", 1000, [] (auto& p) { return p.getKeptLayout().sidebarWidth == 400; }, "sidebar 1000 reads as 400" },
        { "sidebarWidth", 0, [] (auto& p) { return p.getKeptLayout().sidebarWidth == 140; }, "sidebar 0 reads as 140" },
        { "logicalHeight", 99999, [] (auto& p) { return p.getKeptLayout().logicalHeight == 4000; }, "logical height 99999 reads as 4000" },
    };

    ProcessorRig rig;
    const auto root = treeOf (stateOf (*rig));

    for (const auto& c : cases)
    {
        auto hostile = root.createCopy();
        hostile.getChildWithName ("EditorUI").setProperty (c.property, c.value, nullptr);
        ProcessorRig restored;
        restore (*restored, bytesOf (hostile));
        EXPECT_TRUE (c.holds (*restored)) << c.what;
    }
}

TEST_F (ProcessorState, BytesThatAreNoOstinelStateChangeNothing)
{
    ProcessorRig rig;
    rig.setParameter ("tempo", 111.0f);
    const auto before = stateOf (*rig);

    const auto foreign = bytesOf (juce::ValueTree ("SomethingElse"));
    const char garbage[] = "\x05\xff\xff\xff\xff not a tree";
    restore (*rig, foreign);
    rig->setStateInformation (garbage, (int) sizeof (garbage));
    rig->setStateInformation (before.getData(), (int) before.getSize() / 2);
    rig->setStateInformation (nullptr, 0);

    EXPECT_FALSE (rig->wasStateRestored());
    EXPECT_EQ (stateOf (*rig), before);
}

// A state holding more chords than any work needs is damage: refused whole, as a cut
// one is, before it could stall the message thread.
TEST_F (ProcessorState, AStateWithMoreChordsThanAnyWorkNeedsIsRefusedWhole)
{
    const auto stateWithChords = [] (int count)
    {
        ProcessorRig source;
        source.setParameter ("tempo", 150.0f);
        // Set past the edits, which stop at the bound themselves, as a damaged or hand-made state would be.
        source->getAppState().chords = std::vector<Chord> ((size_t) count, Chord ("C", "maj", {}, {}));
        source->getAppState().sendChangeMessage();
        source.tick();
        return stateOf (*source);
    };

    struct Case
    {
        int chords;
        bool taken;
    };
    for (const auto c : { Case { AppState::maxRestoredChords, true }, Case { AppState::maxRestoredChords + 1, false } })
    {
        SCOPED_TRACE (c.chords);
        ProcessorRig rig;
        const auto before = stateOf (*rig);
        restore (*rig, stateWithChords (c.chords));

        EXPECT_EQ (rig->wasStateRestored(), c.taken);
        EXPECT_EQ (rig.parameter ("tempo"), c.taken ? 150.0f : 96.0f);
        EXPECT_EQ (rig->getAppState().chords.size(), c.taken ? (size_t) c.chords : 2u);
        if (! c.taken)
        {
            EXPECT_EQ (stateOf (*rig), before);
        }
    }
}

TEST_F (ProcessorState, ARestoreFromAHostThreadWaitsForTheTimerAndAnswersMeanwhile)
{
    ProcessorRig source;
    source->getAppState().appendChord (Chord ("D", "min", {}, {}));
    source.setParameter ("tempo", 140.0f);
    const auto wanted = stateOf (*source);

    ProcessorRig rig;
    const auto chordsBefore = rig->getAppState().chords.size();

    juce::MemoryBlock answeredMeanwhile;
    std::thread host ([&]
    {
        rig->setStateInformation (wanted.getData(), (int) wanted.getSize());
        rig->getStateInformation (answeredMeanwhile);
    });
    host.join();

    EXPECT_EQ (rig->getAppState().chords.size(), chordsBefore) << "the model is not touched off the message thread";
    EXPECT_EQ (answeredMeanwhile, wanted) << "the waiting state is the answer";

    rig.tick();
    EXPECT_EQ (rig->getAppState().chords.size(), chordsBefore + 1);
    EXPECT_EQ (rig.parameter ("tempo"), 140.0f);

    juce::MemoryBlock answeredAfter;
    std::thread later ([&] { rig->getStateInformation (answeredAfter); });
    later.join();
    EXPECT_EQ (answeredAfter, stateOf (*rig)) << "a host thread reads the message thread's snapshot";
    EXPECT_EQ (answeredAfter, wanted);
}

// A host that loads a project and at once sets parameters, all on its own thread: the
// restore that the timer finishes later never takes them back.
TEST_F (ProcessorState, ParametersAHostSetsRightAfterARestoreKeepTheHostsValues)
{
    ProcessorRig source;
    source.setParameter ("tempo", 140.0f);
    source.setParameter ("outputMode", 1.0f);
    source.setParameter ("hostSync", 0.0f);
    const auto saved = stateOf (*source);

    struct Case
    {
        const char* id;
        float hostValue;
    };
    const Case cases[] = { { "tempo", 90.0f }, { "outputMode", 0.0f }, { "hostSync", 1.0f } };

    ProcessorRig rig;
    juce::MemoryBlock answeredMeanwhile;
    std::thread host ([&]
    {
        rig->setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_EQ (rig.parameter ("tempo"), 140.0f) << "restored at once";
        for (const auto& c : cases)
            rig.setParameter (c.id, c.hostValue);
        rig->getStateInformation (answeredMeanwhile);
    });
    host.join();

    rig.tick();
    for (const auto& c : cases)
        EXPECT_EQ (rig.parameter (c.id), c.hostValue) << c.id;
    EXPECT_TRUE (rig->getParameterValues().hostSync());
    EXPECT_EQ (outputModeChoice (rig->getParameterValues().outputMode()), 0);
    EXPECT_EQ (rig->getParameterValues().tempo(), 90.0f);

    // The state a host saves meanwhile holds its own values too.
    ProcessorRig reopened;
    restore (*reopened, answeredMeanwhile);
    for (const auto& c : cases)
        EXPECT_EQ (reopened.parameter (c.id), c.hostValue) << c.id;
}

using ProcessorStateThreads = ProcessorTest;

// A host restoring, setting parameters and saving on its own thread while the timer
// ticks and blocks render on two others: the parameters end as the host last set them
// (the thread sanitizer build runs this too).
TEST_F (ProcessorStateThreads, RestoresAndParametersFromAHostThreadMeetTheTimerAndTheAudioBlock)
{
    ProcessorRig source;
    source.setParameter ("tempo", 140.0f);
    source->getAppState().appendChord (Chord ("D", "min", {}, {}));
    const auto saved = stateOf (*source);

    ProcessorRig rig;
    rig.setParameter ("hostSync", 1.0f);
    rig.playHead.set (120.0, true);

    std::atomic<bool> hostDone { false }, rendering { true };
    std::thread audioThread ([&]
    {
        juce::AudioBuffer<float> audio (2, ProcessorRig::blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        while (rendering.load())
        {
            midi.clear();
            rig->processBlock (audio, midi);
        }
    });

    constexpr int rounds = 40;
    std::thread host ([&]
    {
        for (int round = 0; round < rounds; ++round)
        {
            rig->setStateInformation (saved.getData(), (int) saved.getSize());
            rig.setParameter ("tempo", 60.0f + (float) round);
            juce::MemoryBlock answer;
            rig->getStateInformation (answer);
            juce::Thread::sleep (1);
        }
        hostDone.store (true);
    });

    while (! hostDone.load())
        rig.tick();
    host.join();
    rig.tick();
    rendering.store (false);
    audioThread.join();

    EXPECT_EQ (rig.parameter ("tempo"), 60.0f + (float) (rounds - 1));
    EXPECT_EQ (rig->getAppState().chords.size(), 3u);
}

// The host listens to the parameters, as a DAW's plug-in wrapper does, and takes a
// moment over each change it hears of on its own thread.
struct UnhurriedHostListener : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override
    {
        if (juce::MessageManager::existsAndIsCurrentThread())
            return;
        const auto until = juce::Time::getHighResolutionTicks() + juce::Time::secondsToHighResolutionTicks (50.0e-6);
        while (juce::Time::getHighResolutionTicks() < until) {}
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};

// A host switching between two saved states on its own thread while the timer ticks,
// one following the host at its tempo and one on a tempo of its own: each restore
// lands whole, never Sync off with the host's tempo in place of the restored one. A
// state may list its parameters in any order; these list "tempo" first.
TEST_F (ProcessorStateThreads, ARestoreFromAHostThreadIsNeverMixedWithTheHostsTempo)
{
    const auto stateWith = [] (float hostSync, float tempo)
    {
        ProcessorRig source;
        source.setParameter ("hostSync", hostSync);
        source.setParameter ("tempo", tempo);
        auto root = treeOf (stateOf (*source));
        auto parameters = root.getChildWithName ("Ostinel");
        parameters.moveChild (parameters.indexOf (parameters.getChildWithProperty ("id", "tempo")), 0, nullptr);
        return bytesOf (root);
    };
    const auto synced = stateWith (1.0f, 120.0f);
    const auto ownTempo = stateWith (0.0f, 96.0f);

    ProcessorRig rig;
    UnhurriedHostListener hostListener;
    rig->addListener (&hostListener);
    rig.playHead.set (120.0, false);
    rig.block();
    ASSERT_EQ (rig->getHostTempo(), 120.0f);

    constexpr int rounds = 40;
    std::atomic<int> ticks { 0 }, mixed { 0 };
    std::atomic<bool> hostDone { false };
    std::thread host ([&]
    {
        const auto waitForTicks = [&] (int count)
        {
            const int until = ticks.load() + count;
            while (ticks.load() < until)
                std::this_thread::yield();
        };

        for (int round = 0; round < rounds; ++round)
        {
            restore (*rig, synced);
            waitForTicks (2);
            restore (*rig, ownTempo);
            waitForTicks (2);
            if (rig.parameter ("tempo") != 96.0f || rig.parameter ("hostSync") != 0.0f)
                ++mixed;
        }
        hostDone.store (true);
    });

    while (! hostDone.load())
    {
        rig.tick();
        ++ticks;
    }
    host.join();
    rig->removeListener (&hostListener);

    EXPECT_EQ (mixed.load(), 0) << "of " << rounds << " restores of a state with its own tempo";
}

// The project reopened later: the host restores from its own thread, then the user's
// standalone restore (or another on the message thread) comes before the timer ticks.
TEST_F (ProcessorState, ARestoreOnTheMessageThreadOutranksAnOlderOneAHostThreadQueued)
{
    const auto stateWith = [] (float tempo)
    {
        ProcessorRig source;
        source.setParameter ("tempo", tempo);
        return stateOf (*source);
    };
    const auto older = stateWith (140.0f);
    const auto newer = stateWith (72.0f);

    ProcessorRig rig;
    std::thread host ([&] { restore (*rig, older); });
    host.join();

    restore (*rig, newer);
    EXPECT_EQ (rig.parameter ("tempo"), 72.0f);

    rig.tick (2);
    EXPECT_EQ (rig.parameter ("tempo"), 72.0f) << "the older restore was dropped, not applied after the newer one";
    EXPECT_EQ (stateOf (*rig), newer);
}

// The restored patterns play exactly when slot A holds one, whatever the engine did before.
TEST_F (ProcessorState, ARestoredStatePlaysItsPatternsExactlyWhenSlotAHoldsOne)
{
    struct Case { const char* what; int filledSlot; bool plays; };
    const Case cases[] = {
        { "a pattern in slot A",              0, true },
        { "a pattern in slot B only",         1, false },
        { "no pattern",                      -1, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ProcessorRig source;
        PatternBank bank;
        if (c.filledSlot >= 0)
            bank.slots[(size_t) c.filledSlot] = onePatternNote();
        source->getPlayback().setPatternBank (bank);
        const auto saved = stateOf (*source);

        ProcessorRig rig;
        rig->getPlayback().setPatternsEnabled (! c.plays);
        restore (*rig, saved);
        EXPECT_EQ (rig->getPlayback().arePatternsEnabled(), c.plays);
    }
}

// The library's copy in the state is kept apart from the model's snapshot and made again
// only when the library changes; what a host gets is still the model's whole tree, in
// JUCE's own binary form, on the message thread and on a host thread alike.
TEST_F (ProcessorState, TheModelsTreeInTheStateCarriesTheLibraryAsItIsNowOnEveryThread)
{
    ProcessorRig rig;
    auto& model = rig->getAppState();

    const auto fromHostThread = [&rig]
    {
        juce::MemoryBlock state;
        std::thread host ([&] { rig->getStateInformation (state); });
        host.join();
        return state;
    };
    const auto modelIn = [] (const juce::MemoryBlock& state) { return treeOf (state).getChildWithName ("OstinelState"); };
    const auto savedNames = [&] (const juce::MemoryBlock& state)
    {
        juce::StringArray names;
        for (const auto& entry : modelIn (state).getChildWithName ("Saved"))
            names.add (entry["name"].toString());
        return names;
    };

    const auto namesBefore = savedNames (fromHostThread());
    model.saveAsNew ("Bridge", "Jazz");
    model.dispatchPendingMessages();
    rig.tick();

    for (const auto& state : { stateOf (*rig), fromHostThread() })
    {
        EXPECT_EQ (bytesOf (treeOf (state)), state) << "written as ValueTree::writeToStream writes it";
        EXPECT_TRUE (modelIn (state).isEquivalentTo (model.toValueTree()));
        EXPECT_EQ (savedNames (state).size(), namesBefore.size() + 1);
        EXPECT_EQ (savedNames (state)[namesBefore.size()], "Bridge");
    }

    model.deleteSaved (model.activeId);
    model.dispatchPendingMessages();
    rig.tick();
    EXPECT_EQ (savedNames (fromHostThread()), namesBefore);

    model.appendChord (Chord ("A", "min7", {}, {}));
    model.dispatchPendingMessages();
    rig.tick();
    EXPECT_TRUE (modelIn (fromHostThread()).isEquivalentTo (model.toValueTree())) << "an edit of the chords keeps the copy";
}

// The standalone program keeps its state in the settings file, written at every quit,
// and the library has a file of its own: a copy in that state made the settings as large
// as the library. A host's project keeps carrying it.
TEST_F (ProcessorState, TheStandalonesSavedStateLeavesTheLibraryOutWhileAHostsStateCarriesIt)
{
    const auto modelIn = [] (const juce::MemoryBlock& state) { return treeOf (state).getChildWithName ("OstinelState"); };

    struct Case
    {
        juce::AudioProcessor::WrapperType wrapper;
        bool carriesLibrary;
        const char* form;
    };
    const Case cases[] = {
        { juce::AudioProcessor::wrapperType_Standalone, false, "standalone" },
        { juce::AudioProcessor::wrapperType_VST3, true, "VST3" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.form);
        ProcessorRig rig (c.wrapper);
        rig->getAppState().saveAsNew ("Bridge " + juce::String (c.form), "Jazz");
        rig->getAppState().appendChord (Chord ("A", "min7", {}, {}));
        rig->getAppState().dispatchPendingMessages();
        rig.tick();

        const auto state = stateOf (*rig);
        const auto copy = modelIn (state).getChildWithName ("Saved");
        ASSERT_TRUE (copy.isValid()) << "the model's tree is whole";
        EXPECT_EQ (copy.getNumChildren() > 0, c.carriesLibrary);

        ProcessorRig next (c.wrapper);
        restore (*next, state);
        next.tick();
        ASSERT_EQ (next->getAppState().chords.size(), rig->getAppState().chords.size()) << "the open work comes back";
        EXPECT_EQ (next->getAppState().chords.back().display, "Am7");
    }

    // A state the standalone program saved before, with its copy of the library: the
    // restore takes the work and leaves the library as its file has it.
    ProcessorRig plugin (juce::AudioProcessor::wrapperType_VST3);
    auto old = treeOf (stateOf (*plugin));
    for (auto entry : old.getChildWithName ("OstinelState").getChildWithName ("Saved"))
        entry.setProperty ("name", "Only in the copy", nullptr);

    ProcessorRig standalone (juce::AudioProcessor::wrapperType_Standalone);
    const auto libraryBefore = standalone->getAppState().savedProgressions.size();
    restore (*standalone, bytesOf (old));
    standalone.tick();
    EXPECT_EQ (standalone->getAppState().savedProgressions.size(), libraryBefore);
    for (const auto& entry : standalone->getAppState().savedProgressions)
        EXPECT_NE (entry.name, "Only in the copy");
}

// The state's copy of the library is made, entry by entry, only where the state carries
// it: the standalone program, whose state leaves the library out, makes none of it, not
// when its library is read and not after a change; a host's instance makes every entry
// as the library is read and then only the one a save put.
TEST_F (ProcessorState, TheLibrarysStateCopyIsMadeOnlyWhereTheStateCarriesIt)
{
    struct Case
    {
        juce::AudioProcessor::WrapperType wrapper;
        int madeAtStart, madeBySave;
        const char* form;
    };
    const Case cases[] = {
        { juce::AudioProcessor::wrapperType_Standalone, 0, 0, "standalone" },
        { juce::AudioProcessor::wrapperType_VST3, 3, 1, "VST3" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.form);
        testsupport::ScopedLibraryFile library;
        std::vector<SavedProgression> entries (3);
        std::vector<Folder> folders;
        for (size_t i = 0; i < entries.size(); ++i)
        {
            entries[i].id = juce::Uuid().toString();
            entries[i].name = "Song " + juce::String ((int) i + 1);
            entries[i].chords = { Chord ("D", "min7", {}, {}), Chord ("G", "7", {}, {}) };
            entries[i].folder = ensureFolder (folders, "Songs");
        }
        ASSERT_TRUE (writeLibraryFile (library.file(), entries, folders, {}).written);

        const int beforeStart = libraryCopyEntriesMade();
        ProcessorRig rig (c.wrapper);
        ASSERT_EQ (rig->getAppState().savedProgressions.size(), entries.size());
        stateOf (*rig);
        EXPECT_EQ (libraryCopyEntriesMade() - beforeStart, c.madeAtStart);

        const int beforeSave = libraryCopyEntriesMade();
        rig->getAppState().saveAsNew ("Bridge", "Songs");
        rig->getAppState().finishLibraryWrites();
        rig->getAppState().dispatchPendingMessages();
        rig.tick();
        stateOf (*rig);
        EXPECT_EQ (libraryCopyEntriesMade() - beforeSave, c.madeBySave);
    }
}

// In a host the library is read beside the host, after the instance was made: a state
// asked for on a host thread meanwhile already carries the library as the instance will
// show it (the default library when there is none), so that a project's state does not
// change by itself once the model has the library.
TEST_F (ProcessorState, AStateAskedForBeforeTheLibraryIsTakenInCarriesItAlready)
{
    const auto savedOnHostThread = [] (OstinelAudioProcessor& processor)
    {
        juce::MemoryBlock state;
        std::thread host ([&] { processor.getStateInformation (state); });
        host.join();
        return treeOf (state).getChildWithName ("OstinelState").getChildWithName ("Saved");
    };

    for (const bool libraryFile : { false, true })
    {
        SCOPED_TRACE (libraryFile ? "a library of two" : "no library yet");
        testsupport::ScopedLibraryFile library;
        if (libraryFile)
        {
            SavedProgression first, second;
            first.id = "11111111111111111111111111111111";
            first.name = "Verse";
            first.chords = { Chord ("C", "maj7", {}, {}) };
            second.id = "22222222222222222222222222222222";
            second.name = "Chorus";
            std::vector<Folder> folders;
            first.folder = ensureFolder (folders, "Songs");
            second.folder = ensureFolder (folders, "Songs");
            ASSERT_TRUE (writeLibraryFile (library.file(), { first, second }, folders, {}).written);
        }

        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
        auto processor = std::make_unique<OstinelAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        processor->stopTimer();

        const auto before = savedOnHostThread (*processor);
        EXPECT_EQ (before.getNumChildren(), libraryFile ? 2 : 3);

        processor->getAppState().awaitLibraryAtStart();
        processor->getAppState().dispatchPendingMessages();
        processor->timerCallback();
        const auto after = savedOnHostThread (*processor);
        EXPECT_TRUE (after.isEquivalentTo (before));
        EXPECT_TRUE (after.isEquivalentTo (processor->getAppState().libraryCopyToTree()));
    }
}

TEST_F (ProcessorState, TheHostedInstrumentTravelsOnlyInThePluginForm)
{
    const auto description = []
    {
        juce::PluginDescription d;
        d.name = "Fixture Synth";
        d.pluginFormatName = "VST3";
        d.fileOrIdentifier = "/nowhere/FixtureSynth.vst3";
        d.isInstrument = true;
        return d.createXml()->toString (juce::XmlElement::TextFormat().singleLine());
    }();

    juce::MemoryBlock instrumentState ("abc", 3);
    ProcessorRig plain;
    auto root = treeOf (stateOf (*plain));
    auto hosted = makeHostedInstrumentTree (description, instrumentState);
    hosted.setProperty ("active", true, nullptr);
    root.appendChild (hosted, nullptr);
    const auto withInstrument = bytesOf (root);

    ProcessorRig plugin (juce::AudioProcessor::wrapperType_VST3);
    restore (*plugin, withInstrument);
    plugin.tick();
    EXPECT_FALSE (plugin->isHostedInstrumentInUse()) << "no scan found it: the built-in synthesisers play";
    EXPECT_EQ (stateOf (*plugin), withInstrument) << "the instrument, its kept state and its \"active\" are written back";

    ProcessorRig standalone (juce::AudioProcessor::wrapperType_Standalone);
    restore (*standalone, withInstrument);
    standalone.tick();
    EXPECT_FALSE (treeOf (stateOf (*standalone)).getChildWithName ("HostedVst3").isValid());

    // A state without the child, as the standalone form writes it, unloads the instrument.
    restore (*plugin, stateOf (*standalone));
    plugin.tick();
    EXPECT_FALSE (plugin->isHostedInstrumentInUse());
    EXPECT_FALSE (treeOf (stateOf (*plugin)).getChildWithName ("HostedVst3").isValid());
}

// A plug-in state each form wrote, kept in tests/data with fixed chord ids beside the
// reference library file: an instance of that form restores it and writes it back byte
// for byte. The VST3 state holds an instrument no scan found ("HostedVst3") and the
// library's copy; the standalone's holds the empty "Saved" child.
class KeptPluginState : public ProcessorTest
{
protected:
    void SetUp() override
    {
        ProcessorTest::SetUp();
        const auto library = getLibraryFile();
        hadLibrary = library.existsAsFile() && library.loadFileAsData (libraryBefore);
        library.getParentDirectory().createDirectory();
        ASSERT_TRUE (juce::File (OSTINEL_TEST_DATA_DIR).getChildFile ("saved_progressions-reference.xml").copyFileTo (library));
    }

    void TearDown() override
    {
        const auto library = getLibraryFile();
        if (hadLibrary)
            library.replaceWithData (libraryBefore.getData(), libraryBefore.getSize());
        else
            library.deleteFile();
        ProcessorTest::TearDown();
    }

    static juce::MemoryBlock keptState (const char* name)
    {
        juce::MemoryBlock bytes;
        juce::File (OSTINEL_TEST_DATA_DIR).getChildFile (name).loadFileAsData (bytes);
        return bytes;
    }

    bool hadLibrary = false;
    juce::MemoryBlock libraryBefore;
};

TEST_F (KeptPluginState, EachFormRestoresItsKeptStateAndWritesItBackByteForByte)
{
    struct Case
    {
        juce::AudioProcessor::WrapperType wrapper;
        const char* file;
    };
    const Case cases[] = {
        { juce::AudioProcessor::wrapperType_VST3, "state-vst3.bin" },
        { juce::AudioProcessor::wrapperType_Standalone, "state-standalone.bin" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        const auto kept = keptState (c.file);
        ASSERT_GT (kept.getSize(), 0u);

        ProcessorRig rig (c.wrapper);
        restore (*rig, kept);
        rig.tick();
        EXPECT_EQ (rig->getAppState().chords.size(), 4u) << "the kept work is what plays";
        EXPECT_EQ (stateOf (*rig), kept);

        // And once more, through an instance that wrote it.
        ProcessorRig next (c.wrapper);
        restore (*next, stateOf (*rig));
        next.tick();
        EXPECT_EQ (stateOf (*next), kept);
    }
}

} // namespace
