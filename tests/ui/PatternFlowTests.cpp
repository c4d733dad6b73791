// Recording, confirming, clearing and previewing rhythm patterns through the window of a
// real processor: what the musician sees at each step and what reaches the playback engine.

#include "EditorTestSupport.h"
#include "../processor/RenderRig.h"

#include "ui/dialogs/ConfirmPatternContent.h"
#include "ui/dialogs/CreatePatternContent.h"
#include "ui/dialogs/PatternManagerContent.h"
#include "ui/editor/CaptureOverlay.h"
#include "ui/editor/PatternIntroOverlay.h"

namespace
{

using namespace ostinel;
using namespace ostinel::testing;

// At 48 kHz and 120 BPM a beat is 24000 samples and a 4/4 bar 96000, which is two seconds. The
// render lengths in the tests are worked out from this.
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

// The capture screen's status line (its accessible title).
juce::String overlayStatus (OstinelAudioProcessorEditor& editor)
{
    auto* overlay = editor.getCaptureOverlay();
    return overlay != nullptr ? overlay->getTitle() : juce::String ("(no overlay)");
}

Chord chord (const juce::String& root, const juce::String& quality, const juce::String& symbol)
{
    return Chord (root, quality, {}, symbol);
}

// Each test gets a fresh processor and window, because the test framework builds a new fixture for
// every TEST_F. Tests drive the flow directly, then run the message loop before looking at the
// dialogs, since those come and go on later turns of it.
struct PatternFlow : EditorTest
{
    PatternFlow()
    {
        // The tests address these chords by index: 0 is Dm7, 1 is G7, 2 is Cmaj7 and 3 is Am7.
        // They are in place before the window opens.
        rig->getAppState().chords = { chord ("D", "min7", "Dm7"), chord ("G", "7", "G7"), chord ("C", "maj7", "Cmaj7"),
                                 chord ("A", "min7", "Am7") };
        editor = openEditor (*rig.processor);
        editor->setVisible (true);
    }

    ~PatternFlow() override
    {
        // The window goes first, and whatever it left on the message queue is delivered while the
        // processor still exists.
        editor = nullptr;
        runPendingMessages (20);
    }

    // Whatever a flow did (count-ins, captures, takes from the host, looped previews), the
    // blocks it rendered touched no heap.
    void TearDown() override
    {
        // TearDown runs before the fixture's destructor, so the counts are read while the rig and
        // the window are still alive.
        EXPECT_EQ (rig.heap.allocations, 0u);
        EXPECT_EQ (rig.heap.frees, 0u);
    }

    // A recording with these switches, nothing else changed.
    static PatternCaptureRequest settings (bool preCount, bool fromHost = false, int bars = 1)
    {
        // The tempo of 120 matters to the host tests: they set another tempo on the transport and
        // check which one was used.
        PatternCaptureRequest request;
        request.bpm = 120.0f;
        request.preCount = preCount;
        request.metronome = true;
        request.recordFromDaw = fromHost;
        request.bars = bars;
        return request;
    }

    // Plays the notes (one beat apart, half a beat long) from `atSample` on.
    void play (std::initializer_list<int> notes, juce::int64 atSample, double bpm = 120.0)
    {
        // A beat is 24000 samples at 120 BPM and 32000 at 90. Positions are absolute, on the same
        // count as rig.rendered, so notes have to be queued before the render that covers them.
        const auto beat = (juce::int64) (rate * 60.0 / bpm);
        juce::int64 at = atSample;
        for (const int note : notes)
        {
            rig.input (at, juce::MidiMessage::noteOn (1, note, (juce::uint8) 90));
            rig.input (at + beat / 2, juce::MidiMessage::noteOff (1, note));
            at += beat;
        }
    }

    // A take played on the target chord without pre-count, ended by "Stop".
    void recordTake (std::initializer_list<int> notes)
    {
        // Whatever target was set last is the one recorded for; callers that care about the slot
        // or chord set it first.
        editor->getPatternFlow().startPatternCapture (settings (false));
        rig.tick();
        play (notes, rig.rendered + blockSize);
        // Four notes at 120 BPM end after 3.5 beats, 84000 samples. With the one block of lead
        // this still fits in the 105600 samples rendered here, so every note-off falls inside the
        // take.
        rig.render ((juce::int64) (rate * 2.2));
        editor->getPatternFlow().confirmRecordedPattern();
        runPendingMessages (20);
    }

    // Looked up anew on each call, because answering one dialog may close it or bring up another.
    // A pointer kept across answer() could dangle.
    OstinelDialogOverlay* dialog() const { return editor->getPatternFlow().getPatternDialog(); }

    // Null means either that no dialog is open or that the open one has other content, so one
    // ASSERT_NE checks both.
    template <typename Content>
    Content* content() const { return dialog() != nullptr ? dynamic_cast<Content*> (dialog()->getContent()) : nullptr; }

    // Buttons go by index, and the meaning depends on the dialog. On a confirmation 0 discards, 1
    // records again and 2 keeps the take; on the create dialog 0 cancels and 2 records; on the
    // patterns dialog 0 clears the slot.
    void answer (int button)
    {
        // A fatal assertion leaves only this helper, not the test that called it.
        ASSERT_NE (dialog(), nullptr);
        dialog()->pressButton (button);
        runPendingMessages (20);
    }

    // Declared before the window so that it is built first and destroyed last: the window works on
    // the rig's processor.
    RenderRig rig { rate, blockSize };
    std::unique_ptr<OstinelAudioProcessorEditor> editor;
};

//==============================================================================
TEST_F (PatternFlow, APreCountRunsTwoBarTicksAndThenRecordsWithTheTriggerOffUntilStop)
{
    // Switched on first, so that both the switch-off during the capture and the return to on
    // afterwards can be seen.
    rig->getAppState().setKeyboardTriggerEnabled (true);
    // The arguments are the slot index, the chord to record on, and the id of the chord that
    // should switch to the slot once the take is confirmed. An empty id switches no chord.
    editor->getPatternFlow().setPatternRecordTarget (2, rig->getAppState().chords[2], rig->getAppState().chords[2].id.toString());
    editor->getPatternFlow().startPatternCapture (settings (true));

    ASSERT_NE (editor->getCaptureOverlay(), nullptr);
    auto* timer = editor->getPatternFlow().getPatternRecordTimer();
    ASSERT_NE (timer, nullptr);
    EXPECT_EQ (timer->getTimerInterval(), 2000) << "one bar of 4/4 at 120";
    // One tick per bar, so the count-in lasts two bars, four seconds at this tempo.
    EXPECT_EQ (timer->count, 2);
    EXPECT_EQ (overlayStatus (*editor), "Record 1 measure of your pattern for the Cmaj7 chord");
    EXPECT_TRUE (editor->getPatternFlow().isRecordingPattern()) << "the count-in is captured and cut by the extraction";
    EXPECT_TRUE (rig->isCapturing());
    EXPECT_FALSE (rig->getAppState().keyboardTriggerEnabled);

    // The count and timer state expected after each callback.
    struct Step { int count; bool ticking; };
    for (const auto expected : { Step { 1, true }, Step { 0, false } })
    {
        // Called by hand so that the test need not wait for real time. The count goes from 2 to 1
        // with the timer running, then to 0, where it stops and the status changes.
        timer->timerCallback();
        EXPECT_EQ (timer->count, expected.count);
        EXPECT_EQ (timer->isTimerRunning(), expected.ticking);
    }
    EXPECT_EQ (overlayStatus (*editor), "Recording pattern...");

    editor->getPatternFlow().confirmRecordedPattern();   // "Stop" with nothing played
    EXPECT_EQ (editor->getCaptureOverlay(), nullptr);
    EXPECT_EQ (editor->getPatternFlow().getPatternRecordTimer(), nullptr);
    EXPECT_FALSE (rig->isCapturing());
    EXPECT_TRUE (rig->getAppState().keyboardTriggerEnabled);
    // An empty take ends in a status text rather than in a confirmation dialog.
    EXPECT_EQ (rig->getAppState().takeStatusText(), "No chord-tone notes captured");
    EXPECT_EQ (dialog(), nullptr);
}

TEST_F (PatternFlow, ATakeAfterThePreCountKeepsOnlyWhatWasPlayedAfterIt)
{
    editor->getPatternFlow().setPatternRecordTarget (0, rig->getAppState().chords[2], {});
    editor->getPatternFlow().startPatternCapture (settings (true));
    // The capture is already running during the count-in, so the stray note below is really
    // recorded and has to be cut out afterwards.
    rig.tick();

    // A stray note in the count-in, then the pattern two bars (four seconds) in.
    play ({ 62 }, blockSize);
    play ({ 60, 64, 67, 71 }, blockSize + (juce::int64) (rate * 4.0));
    // The pattern starts at sample 192512 and its last note ends at 276512; 6.5 seconds are 312000
    // samples, enough for all of it.
    rig.render ((juce::int64) (rate * 6.5));
    editor->getPatternFlow().confirmRecordedPattern();
    runPendingMessages (20);

    const auto& take = editor->getPatternFlow().getPendingPattern();
    // Five notes were played and four remain: the stray one is gone.
    ASSERT_EQ (take.notes.size(), 4u);
    // Starts are in beats. The one block of lead is 512 / 24000, about 0.02 of a beat, which the
    // tolerance covers.
    EXPECT_NEAR (take.notes[0].start, 0.0, 0.05);
    EXPECT_EQ (take.ref, "Cmaj7");
    // The target was set with an empty id, yet the take carries the chord's own id: where a take
    // was recorded and which chord it switches are kept apart.
    EXPECT_EQ (take.refId, rig->getAppState().chords[2].id.toString());
    ASSERT_NE (content<ConfirmPatternContent>(), nullptr);
    EXPECT_EQ (dialog()->getTitleText(), "Confirm Pattern");
}

TEST_F (PatternFlow, FromTheHostItWaitsForTheBarAndRecordsInTheHostsTempoAndMeter)
{
    // Tempo and meter both differ from the request's 120 and the usual 4/4, so the values checked
    // at the end can only have come from the host.
    rig.transport.bpm = 90.0;
    rig.transport.numerator = 3;
    rig.transport.denominator = 4;
    editor->getPatternFlow().setPatternRecordTarget (0, rig->getAppState().chords[2], {});
    // The request asks for a pre-count as well; recording from the host overrides it, as the
    // settings read back below show.
    editor->getPatternFlow().startPatternCapture (settings (true, true));

    ASSERT_NE (editor->getCaptureOverlay(), nullptr);
    EXPECT_EQ (editor->getPatternFlow().getPatternRecordTimer(), nullptr) << "no count-in from the keyboard";
    EXPECT_FALSE (editor->getPatternFlow().isRecordingPattern());
    EXPECT_EQ (overlayStatus (*editor), juce::String::fromUTF8 ("Waiting for DAW to start\xe2\x80\xa6"));
    // Sixteen blocks pass with the transport stopped, to show that audio alone does not begin the
    // take.
    rig.render (8192);
    rig.tick();
    EXPECT_FALSE (editor->getPatternFlow().isRecordingPattern()) << "the transport has not started";

    rig.transport.playing = true;
    // The host starts exactly where the next rendered block begins. The notes then fall at 10,
    // 32010 and 64010 samples into the bar, and the last one ends at 80010, before the bar's
    // 96000.
    rig.transport.startSample = rig.rendered;
    play ({ 60, 64, 67 }, rig.rendered + 10, 90.0);
    // One block lets the processor see the running transport, and the tick after it lets the
    // window notice.
    rig.render (blockSize);
    rig.tick();
    EXPECT_TRUE (editor->getPatternFlow().isRecordingPattern());
    EXPECT_EQ (overlayStatus (*editor), "Recording pattern...");

    rig.render ((juce::int64) (rate * 2.1));   // one bar of 3/4 at 90 is two seconds
    // Nobody presses "Stop" here: 512 + 100800 samples have passed since the start, more than the
    // bar's 96000, so the take ends by itself and the confirmation opens.
    rig.tick();
    runPendingMessages (20);

    EXPECT_EQ (editor->getCaptureOverlay(), nullptr);
    ASSERT_NE (content<ConfirmPatternContent>(), nullptr);
    const auto& used = editor->getPatternFlow().getRecordSettings();
    EXPECT_EQ (used.bpm, 90.0f);
    EXPECT_EQ (used.tsNum, 3);
    EXPECT_EQ (used.tsDen, 4);
    // The settings kept are those really used, not those requested. Recording again starts from
    // them.
    EXPECT_FALSE (used.preCount);
    EXPECT_EQ (editor->getPatternFlow().getPendingPattern().notes.size(), 3u);

    // Re-recording a host take repeats it: waiting for the host, no count-in.
    answer (1);
    ASSERT_NE (editor->getCaptureOverlay(), nullptr);
    EXPECT_EQ (editor->getPatternFlow().getPatternRecordTimer(), nullptr);
    EXPECT_FALSE (editor->getPatternFlow().isRecordingPattern());
    EXPECT_TRUE (editor->getPatternFlow().getRecordSettings().recordFromDaw);
    EXPECT_EQ (editor->getPatternFlow().getRecordSettings().bpm, 90.0f);
}

TEST_F (PatternFlow, WithSyncToHostOnANewPatternIsOfferedTheTempoThatPlaysNotTheInstancesOwn)
{
    // The parameter takes normalised values, hence the conversion. 96 is chosen to differ from the
    // host's 132, so the text in the dialog tells which of the two was offered.
    rig->getParameterTree().getParameter ("tempo")->setValueNotifyingHost (
        rig->getParameterTree().getParameter ("tempo")->convertTo0to1 (96.0f));
    rig->getParameterTree().getParameter ("hostSync")->setValueNotifyingHost (1.0f);
    rig.transport.bpm = 132.0;
    // The host's tempo reaches the processor only with a rendered block, so one has to run before
    // the dialog opens.
    rig.render (blockSize);
    rig.tick();

    editor->getPatternFlow().showCreatePatternDialog();
    auto* created = content<CreatePatternContent>();
    ASSERT_NE (created, nullptr);
    EXPECT_EQ (created->tempoChip.editor.getText(), "132");
    EXPECT_EQ (rig->getParameterTree().getRawParameterValue ("tempo")->load(), 96.0f) << "the instance's own tempo stays";
}

TEST_F (PatternFlow, TheHostStoppingEarlyEndsTheTakeWithoutAPatternOrMessage)
{
    rig->getAppState().setKeyboardTriggerEnabled (true);
    editor->getPatternFlow().startPatternCapture (settings (false, true));
    rig.transport.playing = true;
    rig.transport.startSample = rig.rendered;
    rig.render (blockSize);
    rig.tick();
    ASSERT_TRUE (editor->getPatternFlow().isRecordingPattern());

    // The host stops after a single block, about 11 milliseconds into the take.
    rig.transport.playing = false;
    rig.render (blockSize);
    rig.tick();
    runPendingMessages (20);

    EXPECT_EQ (editor->getCaptureOverlay(), nullptr);
    EXPECT_FALSE (editor->getPatternFlow().isRecordingPattern());
    EXPECT_TRUE (rig->getAppState().keyboardTriggerEnabled);
    EXPECT_EQ (dialog(), nullptr);
    // Pressing "Stop" on an empty take leaves a status text; a host that stops leaves none.
    EXPECT_TRUE (rig->getAppState().takeStatusText().isEmpty());
}

//==============================================================================
TEST_F (PatternFlow, ConfirmStoresTheTakeInItsSlotHandsItToTheEngineAndSwitchesTheChord)
{
    // Slot A first, from the toolbar: no chord is switched.
    editor->getPatternFlow().setPatternRecordTarget (0, rig->getAppState().chords[0], {});
    // D, F, A and C, all tones of Dm7, so no note is excluded from the take.
    recordTake ({ 62, 65, 69, 72 });
    ASSERT_NE (content<ConfirmPatternContent>(), nullptr);
    // Set on the open dialog, before it is answered, because confirming reads the choice from
    // there.
    content<ConfirmPatternContent>()->strictMode = true;
    answer (2);

    EXPECT_TRUE (editor->isPatternModeActive());
    EXPECT_TRUE (rig->getPlayback().arePatternsEnabled());
    // This is a copy, so it has to be fetched again after the second take.
    auto inEngine = rig->getPlayback().getPatternBank();
    EXPECT_EQ (inEngine.slots[0].notes.size(), 4u);
    EXPECT_TRUE (inEngine.slots[0].strict);
    EXPECT_EQ (inEngine.slots[0].ref, "Dm7");
    for (const auto& c : rig->getAppState().chords)
        EXPECT_EQ (c.patternSlot, -2);

    // Then B on chord 3 from the strip: chord 3 (index 2) plays B.
    editor->recordPatternVariation (2, 1);
    runPendingMessages (20);
    ASSERT_NE (content<CreatePatternContent>(), nullptr);
    EXPECT_EQ (dialog()->getTitleText(), "Record Pattern B");
    answer (2);   // "Record": a capture with the dialog's choices
    ASSERT_NE (editor->getCaptureOverlay(), nullptr);
    // Ends the dialog's own capture with nothing played. The target stays slot B on chord 3, so
    // recordTake can record for it with the test's fixed settings.
    editor->getPatternFlow().confirmRecordedPattern();
    recordTake ({ 60, 64, 67, 71 });
    EXPECT_EQ (dialog()->getTitleText(), "Confirm Pattern B");
    answer (2);

    inEngine = rig->getPlayback().getPatternBank();
    EXPECT_EQ (inEngine.slots[1].notes.size(), 4u);
    EXPECT_EQ (inEngine.slots[1].ref, "Cmaj7");
    // Only the chord the variation was recorded for is assigned the slot. The count of two in the
    // summary below adds Am7, which follows it, and leaves out the two chords before it.
    EXPECT_EQ (rig->getAppState().chords[2].patternSlot, 1);
    // Am7 after it inherits B.
    EXPECT_EQ (editor->getPatternFlow().describePatternSlot (1).summary, juce::String::fromUTF8 ("Recorded on Cmaj7 \xc2\xb7 1 bar \xc2\xb7 used by 2 chords"));
}

TEST_F (PatternFlow, TheWindowShowsThePatternsTheEngineHasFromTheMomentItHasThem)
{
    // The engine owns the bank: a bank set there (as a restore does, before the window's
    // next look at the processor) is what the window and the strip's badges read at once.
    editor->getPatternFlow().setPatternRecordTarget (0, rig->getAppState().chords[0], {});
    recordTake ({ 62, 65, 69, 72 });
    answer (2);
    ASSERT_EQ (editor->getPatternBank().slots[0].notes.size(), 4u);

    // A copy is changed and set back on the engine directly, without going through the window.
    auto bank = rig->getPlayback().getPatternBank();
    bank.slots[1] = bank.slots[0];
    bank.slots[1].ref = "G7";
    rig->getPlayback().setPatternBank (bank);

    // Comparing addresses proves that the window keeps no copy of its own that could fall behind.
    // No messages are run between the engine's change and the checks.
    EXPECT_EQ (&editor->getPatternBank(), &rig->getPlayback().getPatternBankOnMessageThread());
    EXPECT_EQ (editor->getPatternBank().slots[1].ref, "G7");
    EXPECT_EQ (editor->getPatternBank().slots[1].notes.size(), 4u);

    rig->getPlayback().clearPatternBank();
    EXPECT_TRUE (editor->getPatternBank().slots[0].notes.empty());
}

TEST_F (PatternFlow, AVariationConfirmedWhileSlotAIsEmptyIsKeptAsSlotA)
{
    editor->getPatternFlow().setPatternRecordTarget (1, rig->getAppState().chords[2], rig->getAppState().chords[2].id.toString());
    recordTake ({ 60, 64, 67, 71 });
    // The dialog still speaks of B; the move to A happens only when the take is confirmed.
    ASSERT_EQ (dialog()->getTitleText(), "Confirm Pattern B");
    answer (2);

    const auto inEngine = rig->getPlayback().getPatternBank();
    EXPECT_EQ (inEngine.slots[0].notes.size(), 4u) << "the take is not dropped";
    EXPECT_TRUE (inEngine.slots[1].notes.empty());
    EXPECT_TRUE (rig->getPlayback().arePatternsEnabled());
    EXPECT_TRUE (editor->isPatternModeActive());
    EXPECT_EQ (editor->getToast().getText(), "Pattern A was empty, so this take became pattern A");
    // All four chords count as users of A, although the take was made for the third one alone.
    EXPECT_EQ (editor->getPatternFlow().describePatternSlot (0).summary,
               juce::String::fromUTF8 ("Recorded on Cmaj7 \xc2\xb7 1 bar \xc2\xb7 used by 4 chords"));
}

TEST_F (PatternFlow, DiscardDropsTheTakeAndTheEngineHearsNothingNew)
{
    editor->getPatternFlow().setPatternRecordTarget (0, rig->getAppState().chords[2], {});
    recordTake ({ 60, 64, 61, 67 });   // C sharp is not a tone of Cmaj7; B is never played

    auto* confirm = content<ConfirmPatternContent>();
    ASSERT_NE (confirm, nullptr);
    EXPECT_EQ (confirm->warningText, "Some notes excluded. Pattern must contain only notes from Cmaj7.");
    EXPECT_EQ (confirm->noteText, "Some notes from Cmaj7 were not played.");
    EXPECT_EQ (confirm->getHeight(), 196);

    answer (0);
    // Discarding also empties the pending take, so nothing is left over for a later confirmation.
    EXPECT_TRUE (editor->getPatternFlow().getPendingPattern().notes.empty());
    EXPECT_FALSE (editor->isPatternModeActive());
    EXPECT_FALSE (rig->getPlayback().arePatternsEnabled());
    EXPECT_TRUE (rig->getPlayback().getPatternBank().slots[0].notes.empty());
}

//==============================================================================
TEST_F (PatternFlow, ThePreviewLoopsAtThePatternsOwnTempoAndStopsWithItsDialog)
{
    // Two beats at 90 BPM with a note on each. The first note has velocity 1, the second 100.
    Pattern pattern;
    pattern.bpm = 90.0f;
    pattern.totalBeats = 2.0;
    pattern.notes.push_back ({ 0.0, 0.5, 60, 1, 0, 0 });
    pattern.notes.push_back ({ 1.0, 1.0, 60, 100, 0, 0 });
    // This 0.9 is a normalised parameter value, not a tempo; it moves the instance's own tempo,
    // which the preview has to ignore.
    rig->getParameterTree().getParameter ("tempo")->setValueNotifyingHost (0.9f);
    rig->getAppState().chordVelocity = 50;

    ASSERT_TRUE (editor->getPatternFlow().previewPattern (pattern));
    // 4.5 beats are 144000 samples. The pattern is 64000 long, so this covers two full passes and
    // the start of a third.
    rig.render ((juce::int64) (rate * 60.0 / 90.0 * 4.5));

    std::vector<std::pair<juce::int64, int>> noteOns;
    for (const auto& sent : rig.sent)
        if (sent.message.isNoteOn())
            noteOns.push_back ({ sent.sample, sent.message.getVelocity() });

    const juce::int64 beat = 32000;   // 48 kHz at 90 BPM
    ASSERT_GE (noteOns.size(), 4u);
    EXPECT_EQ (noteOns[0], std::make_pair (juce::int64 (0), 1)) << "never silenced by the chord velocity";
    // With a chord velocity of 50 a note of 100 comes out at 50, while the note of 1 above stays
    // at 1 instead of falling to zero.
    EXPECT_EQ (noteOns[1], std::make_pair (beat, 50));
    EXPECT_EQ (noteOns[2].first, 2 * beat) << "the second pass follows the first";
    EXPECT_EQ (noteOns[3].first, 3 * beat);

    EXPECT_FALSE (editor->getPatternFlow().previewPattern (Pattern())) << "an empty slot plays nothing";
}

TEST_F (PatternFlow, ThePatternsDialogOffersWhatTheSlotAllowsAndEscapeStopsItsPreview)
{
    editor->getPatternFlow().setPatternRecordTarget (0, rig->getAppState().chords[0], {});
    recordTake ({ 62, 65, 69, 72 });
    answer (2);
    // Calls the toolbar's callback directly, without a click on the button.
    editor->getToolbar().onShowPatterns();   // in pattern mode the toolbar opens the manager
    runPendingMessages (20);

    auto* manager = content<PatternManagerContent>();
    ASSERT_NE (manager, nullptr);
    EXPECT_EQ (dialog()->getTitleText(), "Patterns");
    EXPECT_TRUE (dialog()->getButton (0)->isEnabled());
    EXPECT_TRUE (dialog()->getButton (1)->isEnabled());

    // Positions are in the content's own coordinates and follow its layout, so moving the tabs or
    // the preview button means changing them here too.
    manager->mouseUp (mouseEventOn (*manager, { 66.0f + 20.0f, 10.0f }));   // tab B, empty
    EXPECT_FALSE (dialog()->getButton (0)->isEnabled());
    EXPECT_FALSE (dialog()->getButton (1)->isEnabled());
    EXPECT_TRUE (dialog()->getButton (2)->isEnabled());

    // Back to A first, because an empty slot has nothing to preview.
    manager->mouseUp (mouseEventOn (*manager, { 20.0f, 10.0f }));
    manager->mouseUp (mouseEventOn (*manager, { 20.0f, 118.0f }));            // the preview button
    EXPECT_TRUE (manager->previewing);
    EXPECT_TRUE (rig->isPreviewPlaying());

    dialog()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    // The key only starts the closing; the dialog is gone once the messages have run.
    runPendingMessages (20);
    EXPECT_FALSE (rig->isPreviewPlaying());
    EXPECT_EQ (dialog(), nullptr);
    EXPECT_TRUE (editor->isPatternModeActive()) << "closing changes nothing";
}

TEST_F (PatternFlow, ClearingAAsksFirstOnlyWhenAVariationWouldGoWithIt)
{
    editor->getPatternFlow().setPatternRecordTarget (0, rig->getAppState().chords[0], {});
    recordTake ({ 62, 65, 69, 72 });
    answer (2);
    // A cancelled variation must not start a capture. It is checked on the way to recording a real
    // one.
    editor->recordPatternVariation (1, 1);
    runPendingMessages (20);
    answer (0);                                    // the create dialog's "Cancel"
    EXPECT_EQ (editor->getCaptureOverlay(), nullptr);
    editor->getPatternFlow().setPatternRecordTarget (1, rig->getAppState().chords[1], rig->getAppState().chords[1].id.toString());
    // G, B, D and F, the tones of G7.
    recordTake ({ 67, 71, 62, 65 });
    answer (2);
    // Without a recorded variation in use, the question tested below would not come up.
    ASSERT_EQ (rig->getAppState().chords[1].patternSlot, 1);

    editor->getPatternFlow().showPatternsDialog();
    runPendingMessages (20);
    answer (0);                                    // "Clear" on A
    // The question is the newest overlay of the window; find it by its title.
    OstinelDialogOverlay* asked = nullptr;
    // Children are listed from back to front and the last match is kept, which is the frontmost
    // dialog. Finished ones are skipped because a closed dialog can stay a child until the message
    // loop deletes it.
    for (auto* child : editor->getTopLevelComponent()->getChildren())
        if (auto* overlay = dynamic_cast<OstinelDialogOverlay*> (child); overlay != nullptr && ! overlay->isFinished())
            asked = overlay;
    ASSERT_NE (asked, nullptr);
    EXPECT_EQ (asked->getTitleText(), "Clear all patterns?");
    // Button 1 of the question agrees to clearing everything.
    asked->pressButton (1);
    runPendingMessages (20);

    EXPECT_FALSE (editor->isPatternModeActive());
    EXPECT_FALSE (rig->getPlayback().arePatternsEnabled());
    for (const auto& slot : rig->getPlayback().getPatternBank().slots)
        EXPECT_TRUE (slot.notes.empty());
    for (const auto& c : rig->getAppState().chords)
        EXPECT_EQ (c.patternSlot, -2) << "every chord back to block chords";

    // With only A recorded it clears at once.
    editor->getPatternFlow().setPatternRecordTarget (0, rig->getAppState().chords[0], {});
    recordTake ({ 62, 65, 69, 72 });
    answer (2);
    editor->getPatternFlow().showPatternsDialog();
    runPendingMessages (20);
    // The pattern is gone after this single answer, with no second dialog to deal with.
    answer (0);
    EXPECT_FALSE (editor->isPatternModeActive());
}

TEST_F (PatternFlow, TheToolbarShowsTheIntroOnceBeforeTheFirstCreateDialog)
{
    editor->startPatternFromToolbar();
    ASSERT_NE (editor->getPatternFlow().getPatternIntro(), nullptr);
    // The create dialog waits until the intro has been dismissed.
    EXPECT_EQ (dialog(), nullptr);

    auto* intro = dynamic_cast<PatternIntroOverlay*> (editor->getPatternFlow().getPatternIntro());
    ASSERT_NE (intro, nullptr);
    intro->getGotItButton().onClick();
    // Both the removal of the intro and the opening of the dialog happen on the message loop.
    runPendingMessages (30);
    EXPECT_EQ (editor->getPatternFlow().getPatternIntro(), nullptr);
    ASSERT_NE (content<CreatePatternContent>(), nullptr);
    EXPECT_EQ (dialog()->getTitleText(), "Create Pattern");
    // No target was set, so the first chord of the progression is offered.
    EXPECT_EQ (content<CreatePatternContent>()->chordName, "Dm7");
    // -1 is no button's index: the dialog closes without a choice.
    dialog()->finish (-1);
    runPendingMessages (20);

    editor->startPatternFromToolbar();
    EXPECT_EQ (editor->getPatternFlow().getPatternIntro(), nullptr);
    EXPECT_NE (content<CreatePatternContent>(), nullptr);
}

} // namespace

namespace
{

TEST_F (PatternFlow, TheCaptureScreenCountsInOverTheWindowInBothThemes)
{
    // Fixes the chord named in the status line, which is part of the picture.
    editor->getPatternFlow().setPatternRecordTarget (0, editor->getProcessor().getAppState().chords[2], {});
    for (const bool dark : { true, false })
    {
        editor->setDarkTheme (dark);
        editor->getPatternFlow().startPatternCapture (settings (true));
        auto* screen = editor->getCaptureOverlay();
        ASSERT_NE (screen, nullptr);
        EXPECT_EQ (screen->getBounds(), editor->getLocalBounds());
        // The cast gives both sides the same pointer type for the comparison.
        EXPECT_EQ (editor->getComponentAt (5, 5), static_cast<juce::Component*> (screen)) << "the window below takes no clicks";
        // Drawn at half scale, so the reference picture is half the window's width and height. No
        // messages are run before it, so the count-in timer cannot tick and the picture stays at
        // the first count.
        expectPicture (editor->createComponentSnapshot (editor->getLocalBounds(), true, 0.5f),
                      juce::String ("pattern-capture-") + (dark ? "dark" : "light") + ".png");
        // Ends the capture so that the second theme starts without an overlay or a running
        // count-in.
        editor->getPatternFlow().confirmRecordedPattern();
    }
}

} // namespace
