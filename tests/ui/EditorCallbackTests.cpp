// What the window's hooks do, driven as the views call them, seen through the processor,
// its engine, the model and the settings file.

#include "EditorTestSupport.h"

#include "../processor/HostingTestSupport.h"

#include "core/voicing/VoiceLeading.h"
#include "synth/SynthPreset.h"

namespace
{

using namespace ostinel;
using namespace ostinel::testing;

using EditorHooks = EditorTest;

int noteOnsIn (const ProcessorRig& rig)
{
    return rig.countNoteOns();
}

// A scale of 1.5 multiplies the window but not the layout inside it: 1280 by 860 logical pixels
// become 1920 by 1290, while the content component keeps its width of 1280.
TEST_F (EditorHooks, ScaleChoiceResizesTheWindowKeepsTheSettingAndTheNextStartOpensThere)
{
    {
        // The inner scope closes the editor and then its processor before the second rig exists,
        // so the size the next window opens with has to come from the settings file and not from
        // an object still alive.
        ProcessorRig rig;
        auto editor = openEditor (*rig);
        editor->getToolbar().onScaleChosen (1.5f);

        EXPECT_EQ (editor->getWidth(), 1920);
        EXPECT_EQ (editor->getHeight(), 1290);
        EXPECT_EQ (editor->getContentComponent().getWidth(), 1280) << "the layout stays in logical pixels";
        EXPECT_EQ (settingOnDisk ("editorScale").getFloatValue(), 1.5f);
        EXPECT_EQ (editor->getToolbar().uiScale, 1.5f) << "the toolbar's popups follow the scale";
    }

    ProcessorRig restarted;
    auto editor = openEditor (*restarted);
    EXPECT_EQ (editor->getWidth(), 1920);
    EXPECT_EQ (editor->getHeight(), 1290);
}

TEST_F (EditorHooks, ChordVolumeZeroIsStoredAsZeroButTheEngineStillSounds)
{
    ProcessorRig rig;
    auto editor = openEditor (*rig);

    // The volume popup sets the model at every step and reports the end of the gesture.
    rig->getAppState().setChordVelocity (0);
    // Setting the model does not stand in for this hook. The test makes both calls, in the order
    // the popup does, and then expects the stored setting and the model to hold a plain 0.
    editor->getToolbar().onChordVelocityChanged (0);
    runPendingMessages (20);   // the model's broadcast reaches the processor too
    EXPECT_EQ (settingOnDisk ("chordVelocity"), "0");
    EXPECT_EQ (rig->getAppState().chordVelocity, 0);

    rig->getPlayback().auditionChord (Chord ("C", "maj", {}, {}), false);
    // The audition only asks for the chord. Its notes show up in rig.sent once audio blocks have
    // been processed.
    rig.blocks (4);
    ASSERT_GT (noteOnsIn (rig), 0) << "velocity 1, not silence";
    // With no note-on sent, this loop would check nothing and pass, which is why the count above
    // is an ASSERT. Other messages are skipped because a note-off may well carry velocity 0.
    for (const auto& sent : rig.sent)
    {
        if (sent.message.isNoteOn())
        {
            EXPECT_GE (sent.message.getVelocity(), 1);
        }
    }

    editor->getToolbar().onMelodyVelocityChanged (127);
    EXPECT_EQ (settingOnDisk ("melodyVelocity"), "127");
}

TEST_F (EditorHooks, TheChordKeyboardMakesThePickerNinePixelsTallerAndGivesThemBack)
{
    ProcessorRig rig;
    auto editor = openEditor (*rig);
    // Dispatching right after the change delivers the broadcast at once, so the layout and the
    // settings file can be checked without running the message loop.
    const auto showChordKeyboard = [&rig] (bool on)
    {
        rig->getAppState().setOption (&AppOptions::showChordKeyboard, on);
        rig->getAppState().dispatchPendingMessages();
    };
    ASSERT_EQ (editor->getLayout().pickerHeight, 266);

    showChordKeyboard (true);
    EXPECT_EQ (editor->getLayout().pickerHeight, 275);
    // The saved height has to move together with the current one, 266 to 275 and back. If one of
    // them lagged, a layout restored from the saved value would be nine pixels off.
    EXPECT_EQ (editor->getLayout().pickerHeightSaved, 275);
    EXPECT_EQ (editor->getChordPicker().getHeight(), 275);
    EXPECT_TRUE (rig->getAppState().getOptions().showChordKeyboard);
    EXPECT_EQ (settingOnDisk ("showChordKeyboard"), "1");

    // A repeated "on" guards against adding the nine pixels per call instead of per change: that
    // would give 284 here, and a single "off" would then leave 275 instead of 266.
    showChordKeyboard (true);
    EXPECT_EQ (editor->getLayout().pickerHeight, 275) << "the option already on changes nothing";

    showChordKeyboard (false);
    EXPECT_EQ (editor->getLayout().pickerHeight, 266);
    EXPECT_EQ (editor->getLayout().pickerHeightSaved, 266);
    EXPECT_EQ (settingOnDisk ("showChordKeyboard"), "0");
}

TEST_F (EditorHooks, EveryMenuOptionIsKeptInTheModelAndTheSettingsFile)
{
    ProcessorRig rig;
    auto editor = openEditor (*rig);
    auto& toolbar = editor->getToolbar();
    auto& state = rig->getAppState();

    // The pointer to member lets one loop read whichever option a menu id is meant to flip, so a
    // new toggle needs just one more row with its id, its settings key and its field.
    struct Case { int menuId; const char* key; bool AppOptions::* option; };
    const Case cases[] = {
        { 700, "includeMelodyOnExport", &AppOptions::includeMelodyOnExport },
        { 707, "sendMelodyOnChannel2", &AppOptions::sendMelodyOnChannel2 },
        { 704, "showSlashInversions", &AppOptions::showSlashInversions },
        { 701, "autoChordToneFilter", &AppOptions::autoChordToneFilter },
        { 702, "splitVoiceTracksOnExport", &AppOptions::splitVoiceTracksOnExport },
        { 703, "autoTrimImportSilence", &AppOptions::autoTrimImportSilence },
        { 706, "loopRestEnabled", &AppOptions::loopRestEnabled },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        // The expected value is taken from the model before the click, so the table does not
        // depend on what each option starts as. An option that is on must end as "0" on disk, one
        // that is off as "1".
        const bool flipped = ! (state.getOptions().*(c.option));
        toolbar.handleMainMenuResult (c.menuId);
        state.dispatchPendingMessages();
        EXPECT_EQ (state.getOptions().*(c.option), flipped);
        EXPECT_EQ (settingOnDisk (c.key), flipped ? "1" : "0");
    }
    // The loop toggled this option through menu id 707. The processor holds its own copy of it for
    // the audio block, which is checked separately because the model and the file could be right
    // while that copy is stale.
    EXPECT_TRUE (rig->isMelodyOnChannel2()) << "the audio block's copy follows";

    // These two options have no row in the table above, so they are set on the model directly. The
    // offset is a number, which shows that the file keeps a negative value such as -12 as well as
    // "0" and "1".
    state.setOption (&AppOptions::guitarShowTones, true);
    state.dispatchPendingMessages();
    EXPECT_EQ (settingOnDisk ("guitarShowTones"), "1");
    state.setOption (&AppOptions::chordKeyboardOffset, -12);
    state.dispatchPendingMessages();
    EXPECT_EQ (settingOnDisk ("chordKeyboardOffset"), "-12");

    // The next editor reads them back.
    editor.reset();
    // With the editor closed, the model is put at odds with the file and nothing is dispatched.
    // The true values expected after reopening therefore have to be read back from the settings,
    // where the loop left them on.
    state.setOption (&AppOptions::includeMelodyOnExport, false);
    state.setOption (&AppOptions::showSlashInversions, false);
    auto reopened = openEditor (*rig);
    EXPECT_TRUE (state.getOptions().includeMelodyOnExport);
    EXPECT_TRUE (state.getOptions().showSlashInversions);
    EXPECT_TRUE (state.getOptions().guitarShowTones);
    EXPECT_EQ (state.getOptions().chordKeyboardOffset, -12);
}

TEST_F (EditorHooks, SaveMidiWritesTheFileWithItsExtensionAndSaysSoOnlyWhenItWrote)
{
    // The temporary file object supplies just an unused path. Nothing exists there until
    // createDirectory turns it into a folder.
    juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    ASSERT_TRUE (folder.createDirectory());

    ProcessorRig rig;
    auto editor = openEditor (*rig);
    auto& state = rig->getAppState();
    ASSERT_FALSE (state.chords.empty());

    // An empty "written" means that no file may appear. The rows cover a name without extension, a
    // foreign extension that is replaced, one already right, a progression with no chords, and a
    // target folder that does not exist.
    struct Case { juce::String chosen, written, status; bool emptyProgression; };
    const Case cases[] = {
        { "song", "song.mid", "Saved song.mid", false },
        { "take.txt", "take.mid", "Saved take.mid", false },
        { "again.mid", "again.mid", "Saved again.mid", false },
        { "nothing", "", "Couldn't save MIDI", true },
        { "missing/folder/song", "", "Couldn't save MIDI", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chosen);
        // The chords are copied before the case and put back after it, so the row that empties the
        // progression does not make the next row fail for the wrong reason.
        const auto saved = state.chords;
        if (c.emptyProgression)
            state.chords.clear();

        // Two rows in a row expect the same failure text. Without this reset the second would pass
        // on the message left by the first, even if saving said nothing.
        state.statusText = {};
        editor->saveMidiTo (folder.getChildFile (c.chosen));
        EXPECT_EQ (state.statusText, c.status);

        if (c.written.isNotEmpty())
        {
            const auto file = folder.getChildFile (c.written);
            ASSERT_TRUE (file.existsAsFile());
            juce::FileInputStream in (file);
            // Parsing the file back shows that it holds real MIDI data with at least one track,
            // where a check for existence alone would accept an empty file.
            juce::MidiFile midi;
            EXPECT_TRUE (midi.readFrom (in)) << "a MIDI file";
            EXPECT_GT (midi.getNumTracks(), 0);
        }
        state.chords = saved;
    }

    EXPECT_FALSE (folder.getChildFile ("nothing.mid").exists()) << "an empty progression writes nothing";
    // The three are song.mid, take.mid and again.mid. A count above that would mean that take.txt
    // was written beside take.mid, or that a failed save left something behind.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 3);
    // The folder has to be emptied along with its removal, since deleting a single juce::File does
    // not remove a directory that still has files in it.
    folder.deleteRecursively();
}

TEST_F (EditorHooks, PlayStartsTheProgressionAndStopsIt)
{
    ProcessorRig rig;
    auto editor = openEditor (*rig);
    auto& toolbar = editor->getToolbar();

    toolbar.onPlayClicked();
    EXPECT_TRUE (rig->getPlayback().isPlaying());
    EXPECT_TRUE (toolbar.isPlaying());

    // The same hook starts and stops. The second call finds the progression playing and ends it,
    // after which the playing index is -1, the value for no chord.
    toolbar.onPlayClicked();
    EXPECT_FALSE (rig->getPlayback().isPlaying());
    EXPECT_FALSE (toolbar.isPlaying());
    EXPECT_EQ (rig->getPlayback().getPlayingChordIndex(), -1);

    // The host's transport reaches the play button through the processor.
    rig->getEditorHooks().onPlayStateChanged (true);
    // Here the processor's hook is called by hand and playback itself stays stopped, so the button
    // state must come from the hook's argument and not from asking the engine.
    EXPECT_TRUE (toolbar.isPlaying());
}

TEST_F (EditorHooks, TheModelsTempoAndMelodyHooksReachTheParameterAndTheEngine)
{
    ProcessorRig rig;
    auto editor = openEditor (*rig);
    auto& state = rig->getAppState();

    // Each pair is the tempo asked for and the one that results. The parameter limits the range to
    // 40 to 240, so 300 ends at 240 and 10 at 40, and the model hook and the view must report the
    // limited value, not the requested one.
    const std::pair<float, float> tempos[] = { { 120.0f, 120.0f }, { 300.0f, 240.0f }, { 10.0f, 40.0f } };
    for (const auto& [asked, got] : tempos)
    {
        state.setTempoHook (asked);
        EXPECT_EQ (rig.parameter ("tempo"), got);
        EXPECT_EQ (state.getTempoHook(), got);
        EXPECT_EQ (editor->getProgressionView().getTempo(), got);
    }

    // The events are handed over out of order on purpose, at beats 1, 0 and 2.
    std::vector<SavedMelodyEvent> melody;
    melody.push_back ({ 1.0, false, 64, 0 });
    melody.push_back ({ 0.0, true, 64, 0 });      // velocity 0 would be a note-off: clamped to 1
    melody.push_back ({ 2.0, true, 200, 90 });    // the note held to 7 bits
    state.setMelodyHook (melody);

    // They come back sorted by beat: the note-on from beat 0 is first, the note-off from beat 1
    // second, and the note-on from beat 2 last. The indices below rely on that order.
    const auto back = state.getMelodyHook();
    ASSERT_EQ (back.size(), 3u);
    EXPECT_EQ (back[0].beat, 0.0);
    EXPECT_TRUE (back[0].on);
    EXPECT_EQ (back[0].velocity, 1);
    EXPECT_FALSE (back[1].on);
    // 200 is 128 + 72, so keeping the low seven bits gives note 72.
    EXPECT_EQ (back[2].note, 200 & 0x7f);
    for (const auto& event : rig->getPlayback().getMelodyEvents())
        EXPECT_EQ (event.message.getChannel(), 2);
}

TEST_F (EditorHooks, ALoadedPatternBankWithoutSlotAEmptiesEverySlot)
{
    ProcessorRig rig;
    auto editor = openEditor (*rig);
    auto& state = rig->getAppState();

    // Slot A is index 0. The loop fills the other three, so the bank is far from empty and yet
    // must be dropped as a whole.
    PatternBank withoutA;
    for (int slot = 1; slot < 4; ++slot)
        withoutA.slots[(size_t) slot] = onePatternNote();
    state.setPatternsHook (withoutA);
    for (const auto& slot : editor->getPatternBank().slots)
        EXPECT_TRUE (slot.isEmpty());

    // The same bank with slot A filled is the counterpart: now slot 3, which was dropped a moment
    // ago, has to survive, and slot A keeps its own tempo of 75.
    PatternBank withA = withoutA;
    withA.slots[0] = onePatternNote();
    withA.slots[0].bpm = 75.0f;
    state.setPatternsHook (withA);
    EXPECT_FALSE (editor->getPatternBank().slots[0].isEmpty());
    EXPECT_FALSE (editor->getPatternBank().slots[3].isEmpty());
    EXPECT_EQ (editor->getPatternBank().slots[0].bpm, 75.0f);
}

TEST_F (EditorHooks, ABuiltInSoundReplacesTheHostedInstrumentAndUnloadsIt)
{
    // The list of known plugins goes to disk before the rig is built. Its single entry is what the
    // instrument count of 1 in the menu state refers to.
    writeKnownPlugins ({ describePlugin() });
    ProcessorRig rig (juce::AudioProcessor::wrapperType_VST3);
    auto editor = openEditor (*rig);
    ASSERT_TRUE (chooseAndWait (*rig));
    ASSERT_TRUE (rig->isHostedInstrumentInUse());

    const auto menu = editor->getToolbar().getVst3MenuState();
    EXPECT_TRUE (menu.instrumentEnabled);
    EXPECT_TRUE (menu.instrumentLoaded);
    EXPECT_EQ (menu.instrumentCount, 1);
    EXPECT_TRUE (menu.hasScanned);

    // Choosing a built-in sound has to do two things, stop using the hosted instrument and release
    // its instance. They are checked apart, because an instrument out of use could still stay
    // loaded.
    editor->getToolbar().onChordSoundChosen (2);
    EXPECT_FALSE (rig->isHostedInstrumentInUse());
    EXPECT_FALSE (rig->getHostedInstrument().hasInstance());
    // The flag selects the part: false is the chord sound, true the melody sound. Each has its own
    // settings key.
    EXPECT_EQ (rig->getBuiltInSound (false), 2);
    EXPECT_EQ (editor->getToolbar().chordSoundIndex, 2);
    EXPECT_EQ (settingOnDisk ("chordSoundV2"), "2");

    editor->getToolbar().onMelodySoundChosen (3);
    EXPECT_EQ (rig->getBuiltInSound (true), 3);
    EXPECT_EQ (settingOnDisk ("melodySoundV2"), "3");
}

TEST_F (EditorHooks, TheOpenWindowsSoundMenusOfferEveryBuiltInSoundAndNoMore)
{
    ProcessorRig rig;
    auto editor = openEditor (*rig);
    auto& toolbar = editor->getToolbar();
    const int presets = (int) getSynthPresets().size();
    ASSERT_EQ (toolbar.builtInSoundNames.size(), presets);
    for (int i = 0; i < presets; ++i)
        EXPECT_EQ (toolbar.builtInSoundNames[i], getSynthPresets()[(size_t) i].name);

    // The menu ids of a part run on from its first id in preset order, so the last preset is first
    // + presets - 1. With 10 presets that would be an offset of 9.
    toolbar.handleMainMenuResult (MainMenuIds::chordSoundFirst + presets - 1);
    EXPECT_EQ (rig->getBuiltInSound (false), presets - 1);
    toolbar.handleMainMenuResult (MainMenuIds::melodySoundFirst + presets - 1);
    EXPECT_EQ (rig->getBuiltInSound (true), presets - 1);

    // One id further has no preset behind it. The choice made just before must stay, where an
    // unchecked index would reach past the end of the preset list.
    toolbar.handleMainMenuResult (MainMenuIds::chordSoundFirst + presets);
    EXPECT_EQ (rig->getBuiltInSound (false), presets - 1) << "no sound past the last preset";
}

TEST_F (EditorHooks, AScanSaysItStartedAndCountsTheInstrumentItFound)
{
    // One instrument in the user's VST3 folder: the singular text.
    installPlugins ({ fixtureSynthBundle });

    ProcessorRig rig;
    auto editor = openEditor (*rig);
    auto& state = rig->getAppState();

    // The started text is expected directly after the call, with no messages run in between, so it
    // has to be set before the scan gets going and not when it reports.
    editor->getToolbar().onScanVst3();
    EXPECT_EQ (state.statusText, juce::String::fromUTF8 ("Scanning VST3 plugins\xe2\x80\xa6"));

    // The scan goes on after the hook returns, so the test pumps messages until it ends, for at
    // most 60000 ms. The run after it delivers what was posted at the end, including the text on
    // its way to the toast.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! rig->getScannerService().isScanning(); }, 60000));
    runPendingMessages (20);
    EXPECT_EQ (editor->getToast().getText(), juce::String::fromUTF8 ("Scan complete \xe2\x80\x94 1 VST3 instrument found"))
        << "the toast took the status line";
    EXPECT_EQ (editor->getToolbar().getVst3MenuState().instrumentCount, 1);

    // A bundle left in the user's folder could be found by a later scan, and the next test expects
    // 0 instruments from its own.
    userVst3Folder().deleteRecursively();
}

TEST_F (EditorHooks, ScanResultArrivingAfterTheEditorClosedStillReachesTheModel)
{
    ProcessorRig rig;
    auto editor = openEditor (*rig);
    editor->getToolbar().onScanVst3();
    // The editor goes away right after it asked for the scan. The result must reach the model
    // through the processor, without touching the closed window.
    editor.reset();

    // The wait is for the text itself and not for the scanner to stop, since the text may arrive
    // later. A count of 0 takes the plural.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return rig->getAppState().statusText.startsWith ("Scan complete"); }, 60000));
    EXPECT_EQ (rig->getAppState().statusText, juce::String::fromUTF8 ("Scan complete \xe2\x80\x94 0 VST3 instruments found"));
}

TEST_F (EditorHooks, SidebarAndProgressionViewHooksAskTheEditor)
{
    ProcessorRig rig;
    auto editor = openEditor (*rig);
    auto& view = editor->getProgressionView();

    EXPECT_EQ (view.getPatternBank(), nullptr) << "no pattern mode";
    EXPECT_FALSE (editor->getSidebar().isPatternModeActive());
    EXPECT_FALSE (view.isReanalyzeAvailable()) << "no clip imported";

    // The extra height is added to the base of the progression view: 180 + 104 = 284. Switching
    // back has to return to exactly 180 with no remainder kept as extra.
    view.onCardDisplayModeChanged (true, 2);
    EXPECT_EQ (editor->getLayout().progressionExtraHeight, 104);
    EXPECT_EQ (editor->getLayout().progressionHeight, 284);
    view.onCardDisplayModeChanged (false, 2);
    EXPECT_EQ (editor->getLayout().progressionHeight, 180);
    EXPECT_EQ (editor->getLayout().progressionExtraHeight, 0);

    // Open voicing reaches the engine.
    rig->getAppState().openVoicingEnabled = true;
    // The model's field is written directly, so the hook has to be called as the view would do it.
    // Voicing the same chord before and after leaves open voicing as the one thing that differs.
    view.onOpenVoicingChanged (true);
    const auto open = rig->getPlayback().getVoicedNotes (Chord ("C", "maj", {}, {}), true);
    rig->getAppState().openVoicingEnabled = false;
    view.onOpenVoicingChanged (false);
    const auto closed = rig->getPlayback().getVoicedNotes (Chord ("C", "maj", {}, {}), true);
    EXPECT_NE (open, closed);
}

} // namespace

namespace
{

using namespace ostinel;
using namespace ostinel::testing;

// Collects the pitches of an audition asked for just before. Clearing rig.sent first drops notes
// from earlier auditions, and sorting makes the result independent of the order in which the notes
// of a chord were sent.
std::vector<int> auditionedNotes (ProcessorRig& rig)
{
    rig.sent.clear();
    rig.blocks (4);
    std::vector<int> notes;
    for (const auto& sent : rig.sent)
        if (sent.message.isNoteOn())
            notes.push_back (sent.message.getNoteNumber());
    std::sort (notes.begin(), notes.end());
    return notes;
}

std::vector<int> sorted (std::vector<int> notes)
{
    std::sort (notes.begin(), notes.end());
    return notes;
}

TEST_F (EditorHooks, ASuggestionSoundsVoiceLedFromTheLastChordOnlyWithVoiceLeadingOnAndChordsBefore)
{
    ProcessorRig rig;
    auto editor = openEditor (*rig);
    auto& state = rig->getAppState();
    rig.blocks (2);

    const Chord suggestion ("F", "maj", {}, {});
    // The voicing the chord has by itself is the reference for the two cases without leading,
    // voice leading switched off and no chord before it.
    const auto ownVoicing = sorted (rig->getPlayback().getVoicedNotes (suggestion, false));
    ASSERT_FALSE (state.chords.empty());

    state.voiceLeading = false;
    editor->auditionSuggestion (suggestion);
    EXPECT_EQ (auditionedNotes (rig), ownVoicing) << "voice leading off";

    state.voiceLeading = true;
    const auto key = state.getKeyAfterChord ((int) state.chords.size() - 1);
    // The expected notes come from leading a two-chord progression, the last chord and then the
    // suggestion, both in the key that holds after the last chord. Entry 1 is the suggestion's
    // voicing.
    const auto led = voiceLeadChords ({ state.chords.back(), suggestion }, { key, key }, state.openVoicingEnabled, 0);
    ASSERT_EQ (led.size(), 2u);
    ASSERT_FALSE (led[1].empty());
    // If leading happened to give the chord's own voicing, the next check would pass whether or
    // not the editor led it. This stops the test when the chosen chords no longer show a
    // difference.
    ASSERT_NE (sorted (led[1]), ownVoicing) << "the case must tell the two voicings apart";
    editor->auditionSuggestion (suggestion);
    EXPECT_EQ (auditionedNotes (rig), sorted (led[1])) << "led from " << state.chords.back().root;

    const auto progression = state.chords;
    // Voice leading stays on here, so it is the missing previous chord alone that must bring back
    // the chord's own voicing.
    state.chords.clear();
    editor->auditionSuggestion (suggestion);
    EXPECT_EQ (auditionedNotes (rig), ownVoicing) << "nothing to lead from";
    state.chords = progression;
}

// The window's toolbar is bound to its own processor's host parameters: what the host
// sets shows on the toolbar, and what the user sets there reaches the host.
TEST_F (EditorHooks, TheToolbarShowsAndSetsItsProcessorsTempoOutputAndSync)
{
    ProcessorRig rig (juce::AudioProcessor::wrapperType_VST3);
    auto editor = openEditor (*rig);
    auto& toolbar = editor->getToolbar();
    auto& tempoField = toolbar.findControl<BpmChip> ("tempo")->editor;
    auto& output = *toolbar.findControl<ChipButton> ("output");
    auto& sync = *toolbar.findControl<ToolbarComponent::SyncButton> ("hostSync");

    // One row covers both directions for a parameter: the value the host sets and what the toolbar
    // then shows, followed by a user action and the value the parameter then has.
    struct Case
    {
        const char* parameter;
        float fromHost;
        std::function<juce::String()> shown;
        juce::String expectedShown;
        std::function<void()> userSets;
        float expectedFromUser;
    };
    // The typed tempo is set without a change notice, so losing the focus is what commits it.
    // Output menu result 3 sets the value 2.0.
    const Case cases[] {
        { "tempo", 97.0f, [&] { return tempoField.getText(); }, "97",
          [&] { tempoField.setText ("133", false); tempoField.onFocusLost(); }, 133.0f },
        { "outputMode", 1.0f, [&] { return output.value; }, "Audio only",
          [&] { toolbar.handleOutputMenuResult (3); }, 2.0f },
        { "hostSync", 1.0f, [&] { return juce::String (sync.on ? "on" : "off"); }, "on",
          [&] { sync.onClick(); }, 0.0f },
    };

    for (const auto& c : cases)
    {
        // The host's change has to come first: the sync button toggles, so its click gives 0
        // because the host has just switched it on. Messages run after each step, before the
        // result is read.
        rig.setParameter (c.parameter, c.fromHost);
        runPendingMessages (5);
        EXPECT_EQ (c.shown(), c.expectedShown) << c.parameter << " set by the host";

        c.userSets();
        runPendingMessages (5);
        EXPECT_EQ (rig.parameter (c.parameter), c.expectedFromUser) << c.parameter << " set on the toolbar";
    }
}

TEST_F (EditorHooks, TheTempoCaptionAdoptsTheHostsTempoOnlyInAPlugin)
{
    ProcessorRig standalone (juce::AudioProcessor::wrapperType_Standalone);
    auto standaloneEditor = openEditor (*standalone);
    // The hook is left empty in the standalone program, which callers can test for before they
    // call it.
    EXPECT_FALSE (standaloneEditor->getToolbar().onMatchHostTempo) << "the standalone program has no host";
    standaloneEditor.reset();

    ProcessorRig plugin (juce::AudioProcessor::wrapperType_VST3);
    auto editor = openEditor (*plugin);
    ASSERT_TRUE (editor->getToolbar().onMatchHostTempo);
    // The hook is set in a plugin even before any audio block has run. Calling it then has no
    // tempo to adopt and reports that in the status line.
    editor->getToolbar().onMatchHostTempo();
    EXPECT_EQ (plugin->getAppState().statusText, "Host tempo unavailable") << "no block has brought a host tempo";
}

} // namespace

namespace
{

using namespace ostinel;
using namespace ostinel::testing;

TEST_F (EditorHooks, TheDailyUpdateCheckIsPostedOncePerProcessAndSkippedWhenTodaysRan)
{
    // Today's check ran already (in another process): nothing is asked again.
    writeSettings ({ { "updateCheckLastDay", updateCheckDay (juce::Time::getCurrentTime()) } });
    ProcessorRig rig;
    ASSERT_FALSE (rig->getUpdateCheckStarted());

    // The editor is constructed directly and no messages run before the next check, so the check
    // sees the state the constructor itself left behind.
    auto editor = std::make_unique<OstinelAudioProcessorEditor> (*rig);
    EXPECT_FALSE (rig->getUpdateCheckStarted()) << "posted, not run inside the constructor";
    runPendingMessages (20);
    EXPECT_TRUE (rig->getUpdateCheckStarted());
    // The started flag records that the daily task ran, not that a request went out. With today's
    // day already stored in the settings, the task ends without a check running.
    EXPECT_FALSE (editor->getUpdateCheck().isCheckRunning());

    // A task posted by an editor that closed before it ran does nothing.
    ProcessorRig other;
    // The editor is destroyed in the same statement that creates it, so its posted task is still
    // waiting when the messages run. The task has to notice that its editor is gone, and the flag
    // of this second processor stays false.
    std::make_unique<OstinelAudioProcessorEditor> (*other).reset();
    runPendingMessages (20);
    EXPECT_FALSE (other->getUpdateCheckStarted());
}

} // namespace
