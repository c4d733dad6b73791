/*
 * Starts processors from settings written beforehand and checks the parameters, options, kept
 * layout and sounds they come up with. The order matters in the settings tests: writeSettings
 * comes first and the ProcessorRig after it, because a new instance takes its values from the file
 * as it then stands, and a later write leaves a running instance's sound as it was. Other tests
 * cover what a host sees of the parameters, the reset of imported MIDI and the reuse of the
 * scanner service.
 */
#include "ProcessorTestSupport.h"

#include "synth/SynthPreset.h"

namespace
{
using namespace ostinel;
using namespace ostinel::testing;

using ProcessorSetup = ProcessorTest;

TEST_F (ProcessorSetup, AFirstStartWithNoSettingsFileHasEveryDefault)
{
    ProcessorRig rig;
    auto& p = *rig;

    EXPECT_EQ (rig.parameter ("tempo"), 96.0f);
    // Index 2 is \"Both\" in the parameter's list of choices, and outputModeChoice turns the
    // mirrored value into the same index.
    EXPECT_EQ (rig.parameter ("outputMode"), 2.0f);
    EXPECT_EQ (rig.parameter ("hostSync"), 0.0f);
    EXPECT_EQ (p.getParameterValues().tempo(), 96.0f);
    EXPECT_EQ (outputModeChoice (p.getParameterValues().outputMode()), 2);
    EXPECT_FALSE (p.getParameterValues().hostSync());

    EXPECT_TRUE (p.getAppState().getOptions().loopRestEnabled);
    // The option is held in the app state and again as the processor's own flag, and the two have
    // to agree from the start.
    EXPECT_FALSE (p.getAppState().getOptions().sendMelodyOnChannel2);
    EXPECT_FALSE (p.isMelodyOnChannel2());

    EXPECT_EQ (p.getKeptLayout().progressionHeight, 180);
    EXPECT_EQ (p.getKeptLayout().pickerHeight, 266);
    EXPECT_EQ (p.getKeptLayout().pickerHeightSaved, 266);
    EXPECT_FALSE (p.getKeptLayout().suggestionsCollapsed || p.getKeptLayout().pickerCollapsed || p.getKeptLayout().sidebarCollapsed);
    EXPECT_EQ (p.getKeptLayout().sidebarWidth, 208);
    EXPECT_EQ (p.getKeptLayout().logicalHeight, 0);
    EXPECT_EQ (p.getKeptLayout().editorScale, 1.0f);
    EXPECT_EQ (p.getAppState().chordVelocity, 100);
    EXPECT_EQ (p.getAppState().melodyVelocity, 100);
    // The argument picks the part: false is the chords' sound, true the melody's.
    EXPECT_EQ (p.getBuiltInSound (false), 0);
    EXPECT_EQ (p.getBuiltInSound (true), 0);

    EXPECT_EQ (p.getTailLengthSeconds(), 1.5);
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getAppState().chords.size(), 2u) << "the default progression";
}

TEST_F (ProcessorSetup, TheThreeHostParametersHaveTheirNamesRangesAndLabels)
{
    ProcessorRig rig;
    auto& parameters = rig->getParameterTree();
    EXPECT_EQ (parameters.state.getType().toString(), "Ostinel");

    // getParameter returns a base class, so the cast both proves the parameter's kind and gives
    // access to its range; the bool and choice parameters below are checked the same way.
    auto* tempo = dynamic_cast<juce::AudioParameterFloat*> (parameters.getParameter ("tempo"));
    ASSERT_NE (tempo, nullptr);
    EXPECT_EQ (tempo->getName (100), "Tempo");
    EXPECT_EQ (tempo->getLabel(), "BPM");
    EXPECT_EQ (tempo->range.start, 40.0f);
    EXPECT_EQ (tempo->range.end, 240.0f);
    EXPECT_EQ (tempo->range.interval, 1.0f);
    EXPECT_EQ (tempo->getVersionHint(), 1);
    // The interval of 1 snaps 120.4 to 120, which is (120 - 40) / 200 = 0.4 of the range and comes
    // back as 120.
    EXPECT_EQ (tempo->convertFrom0to1 (tempo->convertTo0to1 (120.4f)), 120.0f) << "whole beats a minute";

    auto* mode = dynamic_cast<juce::AudioParameterChoice*> (parameters.getParameter ("outputMode"));
    ASSERT_NE (mode, nullptr);
    EXPECT_EQ (mode->getName (100), "Output");
    EXPECT_EQ (mode->choices, (juce::StringArray { "MIDI only", "Audio only", "Both" }));
    EXPECT_EQ (mode->getIndex(), 2);

    auto* sync = dynamic_cast<juce::AudioParameterBool*> (parameters.getParameter ("hostSync"));
    ASSERT_NE (sync, nullptr);
    EXPECT_EQ (sync->getName (100), "Sync to host");

    // Hosts key automation and projects by the order and the ids: tempo, output, sync.
    const char* order[] = { "tempo", "outputMode", "hostSync" };
    const auto& all = rig->getParameters();
    ASSERT_EQ (all.size(), 3);
    for (int i = 0; i < 3; ++i)
    {
        // The processor's list holds plain parameters, which carry no id of their own; the ranged
        // type adds it.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (all[i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), order[i]);
        EXPECT_EQ (ranged->getVersionHint(), 1);
        EXPECT_TRUE (ranged->isAutomatable());
        EXPECT_TRUE (ranged->isDiscrete()) << order[i] << ": hosts draw every one stepped";
    }
    // From 40 to 240 in steps of 1 there are 200 intervals and so 201 values; the other two count
    // their choices and the two states of a switch.
    EXPECT_EQ (all[0]->getNumSteps(), 201);
    EXPECT_EQ (all[1]->getNumSteps(), 3);
    EXPECT_EQ (all[2]->getNumSteps(), 2);
    // Default values are normalised: 96 is stored as (96 - 40) / 200 = 0.28.
    EXPECT_EQ (all[0]->getDefaultValue(), tempo->convertTo0to1 (96.0f));
    EXPECT_EQ (all[1]->getLabel(), "");
    EXPECT_EQ (all[2]->getLabel(), "");

    // Parameter changes reach the audio block's mirrors.
    rig.setParameter ("tempo", 150.0f);
    rig.setParameter ("outputMode", 0.0f);
    EXPECT_EQ (rig->getParameterValues().tempo(), 150.0f);
    EXPECT_EQ (outputModeChoice (rig->getParameterValues().outputMode()), 0);
}

TEST_F (ProcessorSetup, StoredSettingsAreReadWithinTheirBounds)
{
    struct Case
    {
        const char* key;
        juce::var stored;
        int expected;
        // A pointer to member lets one loop check a different layout field for each row.
        int KeptEditorLayout::* member;
    };

    // Values outside the limits move to the nearer one, such as a sidebar of 700 to 400. Text
    // without a number counts as 0, so \"tall\" ends at the lower limit of 60 and not at the
    // default of 180; the default is for a key that is absent.
    const Case cases[] = {
        { "uiOther_progressionHeight", 30, 60, &KeptEditorLayout::progressionHeight },
        { "uiOther_progressionHeight", 5000, 2000, &KeptEditorLayout::progressionHeight },
        { "uiOther_progressionHeight", "tall", 60, &KeptEditorLayout::progressionHeight },
        { "uiOther_pickerHeight", 10, 60, &KeptEditorLayout::pickerHeight },
        { "uiOther_pickerHeightSaved", 2500, 2000, &KeptEditorLayout::pickerHeightSaved },
        { "uiOther_sidebarWidth", 100, 140, &KeptEditorLayout::sidebarWidth },
        { "uiOther_sidebarWidth", 700, 400, &KeptEditorLayout::sidebarWidth },
        { "uiOther_sidebarWidth", 130, 140, &KeptEditorLayout::sidebarWidth },   // the sidebar's own limits
        { "uiOther_logicalHeight", -5, 0, &KeptEditorLayout::logicalHeight },
        { "uiOther_logicalHeight", 5000, 4000, &KeptEditorLayout::logicalHeight },
    };

    for (const auto& c : cases)
    {
        writeSettings ({ { c.key, c.stored } });
        ProcessorRig rig;
        EXPECT_EQ (rig->getKeptLayout().*(c.member), c.expected) << c.key << " stored as " << c.stored.toString();
    }

    struct OtherCase
    {
        const char* key;
        juce::var stored;
        // These values sit in different places (layout, app state, options, parameters), so each
        // row brings its own check in place of a member pointer.
        std::function<bool (OstinelAudioProcessor&)> holds;
        const char* what;
    };

    // The upper limit follows the preset list. The row that stores 7 expects the last preset,
    // which holds only while there are at most eight; with a ninth, 7 would be a valid sound of
    // its own.
    const int lastPreset = (int) getSynthPresets().size() - 1;
    // Zero is a real velocity here and must not be taken for a missing one. Loop rest is on by
    // default, and an empty text keeps it on, while any other text is read as a number, so \"yes\"
    // counts as 0 and turns it off. A stored host sync is ignored, since a parameter's default may
    // not differ between machines.
    const OtherCase others[] = {
        { "editorScale", 0.1, [] (auto& p) { return p.getKeptLayout().editorScale == 0.5f; }, "scale 0.1 reads as 0.5" },
        { "editorScale", 4.0, [] (auto& p) { return p.getKeptLayout().editorScale == 1.5f; }, "scale 4 reads as 1.5, the largest window" },
        { "editorScale", 2.0, [] (auto& p) { return p.getKeptLayout().editorScale == 1.5f; }, "scale 2 reads as 1.5" },
        { "editorScale", 1.25, [] (auto& p) { return p.getKeptLayout().editorScale == 1.25f; }, "scale 1.25 stays" },
        { "chordVelocity", 0, [] (auto& p) { return p.getAppState().chordVelocity == 0; }, "velocity 0 stays 0: the volume's quietest step, kept over a restart" },
        { "melodyVelocity", -5, [] (auto& p) { return p.getAppState().melodyVelocity == 0; }, "velocity -5 reads as 0" },
        { "chordVelocity", 200, [] (auto& p) { return p.getAppState().chordVelocity == 127; }, "velocity 200 reads as 127" },
        { "melodyVelocity", 64, [] (auto& p) { return p.getAppState().melodyVelocity == 64; }, "velocity 64 stays" },
        { "chordSoundV2", 7, [=] (auto& p) { return p.getBuiltInSound (false) == lastPreset; }, "sound 7 reads as the last" },
        { "chordSoundV2", -1, [] (auto& p) { return p.getBuiltInSound (false) == 0; }, "sound -1 reads as 0" },
        { "melodySoundV2", 2, [] (auto& p) { return p.getBuiltInSound (true) == 2; }, "melody sound 2 stays" },
        { "loopRestEnabled", "", [] (auto& p) { return p.getAppState().getOptions().loopRestEnabled; }, "an empty loop-rest text is on" },
        { "loopRestEnabled", "0", [] (auto& p) { return ! p.getAppState().getOptions().loopRestEnabled; }, "loop rest \"0\" is off" },
        { "loopRestEnabled", "yes", [] (auto& p) { return ! p.getAppState().getOptions().loopRestEnabled; }, "a non-numeric loop rest is off" },
        { "sendMelodyOnChannel2", "1", [] (auto& p) { return p.getAppState().getOptions().sendMelodyOnChannel2 && p.isMelodyOnChannel2(); }, "melody on channel 2" },
        { "hostSync", true, [] (auto& p) { return ! p.getParameterValues().hostSync() && p.getParameterTree().getParameter ("hostSync")->getDefaultValue() == 0.0f; },
          "a parameter's default is the same everywhere: a stored host sync is none" },
        { "uiOther_sidebarCollapsed", true, [] (auto& p) { return p.getKeptLayout().sidebarCollapsed; }, "a collapsed sidebar" },
    };

    for (const auto& c : others)
    {
        // Each row starts from no file, so that keys of the rows before cannot take part in the
        // result.
        deleteSettingsFile();
        writeSettings ({ { c.key, c.stored } });
        ProcessorRig rig;
        EXPECT_TRUE (c.holds (*rig)) << c.what;
    }
}

TEST_F (ProcessorSetup, EachWrapperReadsItsOwnLayoutKeys)
{
    // Three different widths, all within the limits of 140 to 400, so that none is clamped and
    // reading another wrapper's key would show.
    writeSettings ({ { "uiStandalone_sidebarWidth", 300 }, { "uiVST3_sidebarWidth", 350 }, { "uiOther_sidebarWidth", 390 } });

    ProcessorRig vst3 (juce::AudioProcessor::wrapperType_VST3);
    ProcessorRig standalone (juce::AudioProcessor::wrapperType_Standalone);
    // With no wrapper type given, the instance falls under the \"uiOther_\" keys, which is why the
    // bounds test above uses that prefix.
    ProcessorRig other;

    EXPECT_EQ (vst3->getLayoutKeyPrefix(), "uiVST3_");
    EXPECT_EQ (vst3->getKeptLayout().sidebarWidth, 350);
    EXPECT_EQ (standalone->getKeptLayout().sidebarWidth, 300);
    EXPECT_EQ (other->getKeptLayout().sidebarWidth, 390);
}

TEST_F (ProcessorSetup, ClearingTheWorkForgetsTheLastImportedMidi)
{
    ProcessorRig rig;
    rig->getImportedMidi().sourceName = "song.mid";
    rig->getImportedMidi().notes.push_back ({ 60, 0.0, 480.0 });
    // A copy, so it still holds the earlier id after the clear has replaced the one in the
    // imported MIDI.
    const auto oldId = rig->getImportedMidi().anchorChordId;

    // The call goes to the app state, yet the import held by the processor has to be emptied with
    // it and given a new anchor id.
    rig->getAppState().clearProgression();
    EXPECT_TRUE (rig->getImportedMidi().notes.empty());
    EXPECT_TRUE (rig->getImportedMidi().sourceName.isEmpty());
    EXPECT_NE (rig->getImportedMidi().anchorChordId, oldId) << "a new identity";
}

TEST_F (ProcessorSetup, TheScannerServiceIsMadeOnceOnFirstUse)
{
    ProcessorRig rig;
    auto& first = rig->getScannerService();
    // Compares addresses: a second call has to return the same object, not an equal new one.
    EXPECT_EQ (&rig->getScannerService(), &first);
}

TEST_F (ProcessorSetup, TwoInstancesInOneHostKeepTheirOwnSounds)
{
    // Instance A plays the organ; instance B, made later from settings that name the
    // pluck, must not change what A plays.
    const auto renderChord = [] (ProcessorRig& rig)
    {
        rig.setParameter ("outputMode", 1.0f);   // audio only
        rig.play();
        rig.blocks (40);
        return rig.audio;
    };

    // Each write has to stand before the instance it is meant for: A starts with sound 2 and B
    // with sound 3.
    writeSettings ({ { "chordSoundV2", 2 } });
    ProcessorRig a;
    writeSettings ({ { "chordSoundV2", 3 } });
    ProcessorRig b;
    b->getPlayback().setProgression ({ Chord ("G", "maj", {}, {}) });
    // B renders before A does, so that any sound state shared between them would already have been
    // changed by B.
    b.blocks (10);

    EXPECT_EQ (a->getBuiltInSound (false), 2);
    EXPECT_EQ (b->getBuiltInSound (false), 3);

    const auto fromA = renderChord (a);
    // Back to sound 2 for a third instance, which goes through the same steps as A and gives the
    // audio to compare with.
    writeSettings ({ { "chordSoundV2", 2 } });
    ProcessorRig alone;
    const auto fromAlone = renderChord (alone);

    // Two silent buffers would be equal as well, so A must be heard before the comparison means
    // anything.
    ASSERT_GT (fromA.getMagnitude (0, 0, ProcessorRig::blockSize), 0.0f);
    // The samples must match exactly, with no tolerance, so the same sound and the same steps have
    // to render identically in each instance.
    for (int i = 0; i < ProcessorRig::blockSize; ++i)
        ASSERT_EQ (fromA.getSample (0, i), fromAlone.getSample (0, i)) << "sample " << i;
}

} // namespace
