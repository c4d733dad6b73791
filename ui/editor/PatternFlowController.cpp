/*
 * Takes a rhythm pattern from its dialogs through a MIDI capture into one of four slots held by
 * the playback engine. A capture ends in confirmRecordedPattern, which turns the captured MIDI
 * into pendingPattern; only the Confirm button stores that in the bank. Changes to the bank go
 * through pushPatternsToEngine, which also refreshes pattern mode and the host window's display.
 * Slot 0 (pattern A) governs the rest: pattern mode follows it, and clearing it empties the bank.
 * Dialog and capture callbacks hold a FlowPointer and test it before use, and steps that would
 * replace the window's overlay or end a capture are posted to the message loop.
 */
#include "processor/ProcessorForEditor.h"
#include "ui/editor/FlowPointer.h"
#include "ui/editor/PatternFlowController.h"

#include "CaptureOverlay.h"
#include "PatternIntroOverlay.h"
#include "ui/dialogs/logic/PatternRecording.h"

#include "ui/dialogs/ConfirmPatternContent.h"
#include "ui/dialogs/CreatePatternContent.h"
#include "ui/dialogs/PatternManagerContent.h"

// Rhythm patterns: the four slots, recording a pattern and confirming it.
namespace ostinel
{

namespace
{
    // A preview is played by the processor once; it loops by being handed over as
    // passes back to back, for ten minutes or this many events, whichever is less.
    constexpr double previewLoopSeconds = 600.0;
    constexpr size_t maxPreviewEvents = 100000;

    // Flattens each message to a sample position and up to three bytes. The message's time stamp
    // is already in samples and loses any fraction in the cast. Data bytes the message lacks
    // become 0, so a two-byte message gives data2 = 0, and bytes past the third are dropped.
    std::vector<PreviewEvent> toPreviewEvents (const std::vector<juce::MidiMessage>& messages)
    {
        std::vector<PreviewEvent> events;
        events.reserve (messages.size());
        for (const auto& message : messages)
        {
            const auto* bytes = message.getRawData();
            PreviewEvent event;
            event.sampleTime = (juce::int64) message.getTimeStamp();
            event.status = bytes[0];
            event.data1 = message.getRawDataSize() > 1 ? bytes[1] : 0;
            event.data2 = message.getRawDataSize() > 2 ? bytes[2] : 0;
            events.push_back (event);
        }
        return events;
    }

    // The overlay of the dialog's content, when it still shows one of this type.
    template <typename Content>
    Content* contentOf (OstinelDialogOverlay* dialog)
    {
        return dialog != nullptr ? dynamic_cast<Content*> (dialog->getContent()) : nullptr;
    }
}

//==============================================================================
PatternFlowController::PatternFlowController (PatternFlowHost& window, ProcessorForEditor& processor)
    : host (window), processorRef (processor)
{
}

// Defined here, where PatternRecordTimer is a complete type, as the unique_ptr needs in order to
// delete it. The dialogs are held by SafePointer and not owned, so destruction leaves them open;
// closeWindows is what deletes them.
PatternFlowController::~PatternFlowController() = default;

//==============================================================================
// The slots.

const PatternBank& PatternFlowController::getPatternBank() const noexcept
{
    // Read from playback on each call. The controller keeps no bank of its own, so a caller that
    // wants a changed bank copies this one, edits the copy and pushes it.
    return processorRef.getPlayback().getPatternBankOnMessageThread();
}

void PatternFlowController::pushPatternsToEngine (const PatternBank& bank)
{
    handPatternsToEngine (processorRef.getPlayback(), bank);
    // Read back from the engine after the hand-over, not from the argument, so the mode matches
    // what the engine kept. Moving this above the hand-over would judge the previous bank.
    patternModeActive = isPatternRecorded (getPatternBank().slots[0]);

    host.showPatternMode (patternModeActive);
    host.showPatternBank();
}

void PatternFlowController::clearPattern (int slot)
{
    // Valid slots are 0 to 3; any other number leaves the bank and the chords as they are.
    if (slot < 0 || slot > 3)
        return;

    auto& appState = processorRef.getAppState();
    // Works out a new bank and leaves the engine's own untouched until the push at the end.
    const auto cleared = clearPatternSlot (getPatternBank(), slot);

    if (slot == 0)
    {
        // A take awaiting confirmation is dropped together with pattern A. Clearing slots 1 to 3
        // keeps it.
        pendingPattern = Pattern();

        appState.clearAllPatternSlots();
    }
    else
    {
        // Only the chords' uses of this slot are removed here; the other slots stay assigned.
        appState.removePatternSlotUses (slot);
    }

    // Comes after the chords' slots were changed, so the display refresh it triggers happens with
    // bank and chords both up to date.
    pushPatternsToEngine (cleared);
}

bool PatternFlowController::previewPattern (const Pattern& pattern)
{
    // The floor of 1.0 keeps the rate positive even when the processor reports 0, since the loop
    // length below is a product of it.
    const double sampleRate = juce::jmax (processorRef.getPreviewSampleRate(), 1.0);
    const auto onePass = makePatternPreview (pattern, sampleRate, processorRef.getAppState().chordVelocity);
    if (! onePass.has_value())
        return false;

    // The length limit is in samples: at 48000 Hz it is 48000 * 600 = 28800000. The event limit
    // can end the loop earlier, for a dense pattern.
    const auto looped = repeatPatternPreview (*onePass, (juce::int64) (sampleRate * previewLoopSeconds), maxPreviewEvents);
    processorRef.setPreviewEvents (toPreviewEvents (looped.events), looped.lengthSamples);
    return true;
}

Chord PatternFlowController::findChordForPattern (int slot) const
{
    return ostinel::findChordForPattern (getPatternBank(), processorRef.getAppState().chords, slot);
}

PatternSlotSummary PatternFlowController::describePatternSlot (int slot) const
{
    return ostinel::describePatternSlot (getPatternBank(), processorRef.getAppState().chords, slot);
}

void PatternFlowController::switchPatternPreview (juce::Component* content, const Pattern& pattern, bool on)
{
    // Stays false when the pattern has nothing to play, so the dialog's preview button falls back
    // to off even though the user switched it on.
    bool playing = false;
    if (on)
        playing = previewPattern (pattern);
    else
        processorRef.stopPreview();

    // The dialog is told what really happened, not what was asked for. A null content, or one of
    // another type, is skipped.
    if (auto* manager = dynamic_cast<PatternManagerContent*> (content))
        manager->setPreviewing (playing);
    else if (auto* confirm = dynamic_cast<ConfirmPatternContent*> (content))
        confirm->setPreviewing (playing);
}

void PatternFlowController::showPatternsDialog()
{
    auto content = std::make_unique<PatternManagerContent>();
    for (int slot = 0; slot < 4; ++slot)
    {
        // A snapshot taken once, while the dialog is being built.
        const auto summary = describePatternSlot (slot);
        content->slots[(size_t) slot] = { summary.recorded, summary.strict, summary.summary, summary.hint };
    }

    const FlowPointer safeThis (*this, host.getWindow());
    auto* rawContent = content.get();
    // Must be taken before the content is moved into the overlay below. It becomes null when the
    // component is deleted, which the callbacks test.
    juce::Component::SafePointer<PatternManagerContent> safeContent (rawContent);

    content->onSlotSelected = [safeThis] (int slot)
    {
        if (safeThis != nullptr)
            safeThis->updatePatternManagerButtons (slot);
    };
    content->onStrictChanged = [safeThis] (int slot, bool strict)
    {
        if (safeThis == nullptr || slot < 0 || slot > 3)
            return;
        // Edits a copy and pushes the whole bank, so the engine and the window's display both
        // follow the new flag.
        auto bank = safeThis->getPatternBank();
        bank.slots[(size_t) slot].strict = strict;
        safeThis->pushPatternsToEngine (bank);
    };
    content->onPreviewToggled = [safeThis, safeContent] (bool on)
    {
        if (safeThis == nullptr || safeContent == nullptr)
            return;
        // The selection is limited to 0 to 3 before it indexes the four slots. The pattern comes
        // from the current bank, so a change made while the dialog is open is heard.
        const auto slot = (size_t) juce::jlimit (0, 3, safeContent->selectedSlot);
        safeThis->switchPatternPreview (safeContent.getComponent(), safeThis->getPatternBank().slots[slot], on);
    };
    content->isPreviewPlaying = [safeThis] { return safeThis != nullptr && safeThis->processorRef.isPreviewPlaying(); };

    // The order of the buttons is their index: 0 Clear, 1 Re-Record, 2 Done. The callback below
    // and updatePatternManagerButtons both rely on it.
    patternDialog = OstinelDialogOverlay::showContent (&host.getWindow(), "Patterns", std::move (content),
                                                       { { "Clear" }, { "Re-Record" }, { "Done", true } },
                                                       [safeThis, safeContent] (int index)
    {
        if (safeThis == nullptr)
            return;

        auto& flow = *safeThis;
        // Done for every button, so a looping preview does not play on after the dialog.
        flow.processorRef.stopPreview();
        const int slot = safeContent != nullptr ? juce::jlimit (0, 3, safeContent->selectedSlot) : 0;

        if (index == 0)
        {
            // When a question is needed, clearing moves into the second dialog's callback, and the
            // return below keeps this one from clearing at once. Cancel there changes nothing.
            if (clearingAsksFirst (flow.getPatternBank(), slot))
            {
                OstinelDialogOverlay::showMessage (&flow.host.getWindow(), "Clear all patterns?",
                                                   "Pattern A is every chord's default, so clearing it clears patterns B-D too and returns every chord to block chords.",
                                                   { { "Cancel" }, { "Clear All", true } },
                                                   [safeThis] (int choice)
                                                   {
                                                       if (safeThis != nullptr && choice == 1)
                                                           safeThis->clearPattern (0);
                                                   });
                return;
            }
            flow.clearPattern (slot);
        }
        else if (index == 1)
        {
            // A take is measured against a chord's tones. With only a rest to offer there is
            // nothing to record for, and the button does nothing.
            const auto chord = flow.findChordForPattern (slot);
            if (chord.isRest())
                return;

            flow.recordSlot = slot;
            flow.recordTargetChord = chord;
            // Drops an id left by an earlier setPatternRecordTarget. Otherwise confirming this
            // take could assign its slot to that earlier chord.
            flow.recordTargetChordId.clear();
            const auto settings = reRecordSettings (flow.getPatternBank(), slot, flow.tempoInForce());
            // Posted so that this callback and its dialog are finished before the capture screen
            // goes up. The settings are copied, as the bank may change in between.
            juce::MessageManager::callAsync ([safeThis, settings]
            {
                if (safeThis != nullptr)
                    safeThis->startPatternCapture (settings);
            });
        }
    });

    // Needs patternDialog to be set, so it follows showContent. It sets the buttons for slot 0
    // before any slot has been selected.
    updatePatternManagerButtons (0);
}

void PatternFlowController::updatePatternManagerButtons (int slot)
{
    // The same pointer also serves the create and confirm dialogs, whose buttons mean other
    // things, so call this only for the "Patterns" dialog. A closed or finished dialog is left
    // alone.
    if (patternDialog == nullptr || patternDialog->isFinished())
        return;

    const auto buttons = patternManagerButtons (getPatternBank(), processorRef.getAppState().chords, slot);
    patternDialog->setButtonEnabled (0, buttons.clear);
    patternDialog->setButtonEnabled (1, buttons.reRecord);
    patternDialog->setButtonEnabled (2, true);
}

void PatternFlowController::showPatternIntro (std::function<void()> action)
{
    // Kept as a SafePointer, so it turns null by itself once the introduction is deleted.
    patternIntro = ostinel::showPatternIntro (host.getWindow(), std::move (action)).getComponent();
}

//==============================================================================
// Recording.

void PatternFlowController::setPatternRecordTarget (int slot, Chord chord, juce::String idText)
{
    // Out-of-range slots are pulled to the nearest valid one: 7 becomes 3 and -1 becomes 0.
    recordSlot = juce::jlimit (0, 3, slot);
    recordTargetChord = std::move (chord);
    recordTargetChordId = std::move (idText);
}

Chord PatternFlowController::getRecordTargetChord() const
{
    return ostinel::getRecordTargetChord (processorRef.getAppState().chords, recordTargetChord);
}

Chord PatternFlowController::firstChordWithRoot() const
{
    return ostinel::firstChordWithRoot (processorRef.getAppState().chords);
}

std::optional<float> PatternFlowController::tempoInForce() const
{
    // With "hostSync" on a pattern is recorded at the host's tempo, which is what plays.
    return (float) processorRef.getTempoInForce();
}

void PatternFlowController::showCreatePatternDialog()
{
    const auto& appState = processorRef.getAppState();
    const bool dawAvailable = processorRef.isPluginForm();
    // Later captured by value in the button callback, which runs after this function has returned.
    const auto setup = makeCreatePatternSetup (recordSlot, getPatternBank(), appState.meterNum, appState.meterDen,
                                               tempoInForce(), dawAvailable, getRecordTargetChord());

    auto content = std::make_unique<CreatePatternContent> (setup.tempo, setup.tsNum, setup.tsDen, setup.meterKnown,
                                                           setup.dawRecordingAvailable, setup.chordLabel);

    const FlowPointer safeThis (*this, host.getWindow());
    juce::Component::SafePointer<CreatePatternContent> safeContent (content.get());

    content->onHelp = [safeThis]
    {
        if (safeThis != nullptr)
            safeThis->showPatternIntro (nullptr);
    };

    patternDialog = OstinelDialogOverlay::showContent (&host.getWindow(), setup.title, std::move (content),
                                                       { { "Cancel" }, { "Clear" }, { "Record", true } },
                                                       [safeThis, safeContent, setup] (int index)
    {
        // Only Record (index 2) goes on. The content must still exist, because the choices are
        // read from its controls.
        if (safeThis == nullptr || safeContent == nullptr || index != 2)
            return;

        const auto settings = settingsFromCreateDialog (safeContent->getChoices(), setup);
        // The capture covers the window; it starts once the dialog has gone.
        juce::MessageManager::callAsync ([safeThis, settings]
        {
            if (safeThis != nullptr)
                safeThis->startPatternCapture (settings);
        });
    });
}

void PatternFlowController::suspendKeyboardTrigger()
{
    auto& appState = processorRef.getAppState();
    if (! appState.keyboardTriggerEnabled)
        return;

    // Remembers that the trigger was on and was turned off here. If it was off already, the early
    // return leaves the flag alone, so a second call does not lose it and restoring never enables
    // a trigger the user had off.
    keyboardTriggerSuspended = true;
    appState.setKeyboardTriggerEnabled (false);
    appState.sendChangeMessage();
}

void PatternFlowController::restoreKeyboardTrigger()
{
    if (! keyboardTriggerSuspended)
        return;

    keyboardTriggerSuspended = false;
    auto& appState = processorRef.getAppState();
    // If something else has turned the trigger back on meanwhile, there is nothing to change and
    // no change message goes out.
    if (! appState.keyboardTriggerEnabled)
    {
        appState.setKeyboardTriggerEnabled (true);
        appState.sendChangeMessage();
    }
}

void PatternFlowController::startPatternCapture (PatternCaptureRequest settings)
{
    // Has to come first. It clears the hooks, timer, flags and overlay of an earlier capture and
    // restores the keyboard trigger; run any later, it would undo the setup below. It may also
    // rewrite recordSettings, which is why the new settings arrive by value.
    confirmRecordedPattern();

    suspendKeyboardTrigger();
    recordSettings = settings;
    // Stays false until MIDI is really being captured. Pressing stop while still waiting for the
    // host therefore ends without a take.
    recordingPattern = false;
    hostDrivenTake = settings.recordFromDaw;

    const FlowPointer safeThis (*this, host.getWindow());
    auto overlay = std::make_unique<CaptureOverlay>();
    overlay->onStop = [safeThis]
    {
        // Posted: the stop button is deleted with the overlay it lies on.
        juce::MessageManager::callAsync ([safeThis] { if (safeThis != nullptr) safeThis->confirmRecordedPattern(); });
    };
    // The host takes ownership of the overlay; screen is only used within this call. Later code
    // asks the host for the overlay again, as it may be gone.
    auto* screen = &host.showCaptureOverlay (std::move (overlay), false);

    const auto plan = planPatternCapture (recordSettings, getRecordTargetChord().display);
    screen->setStatusText (plan.status);
    screen->setCountInNumber (plan.countInNumber);

    if (plan.fromHost)
    {
        // These hooks stay set until confirmRecordedPattern or the abort handler clears them. The
        // processor calls the first when the host-driven capture begins, and only then does the
        // take count.
        processorRef.getEditorHooks().onCaptureStarted = [safeThis]
        {
            if (safeThis == nullptr)
                return;
            if (auto* shown = safeThis->host.getCaptureOverlay())
                shown->setStatusText (recordingPatternStatus());
            safeThis->recordingPattern = true;
        };
        // Both posted: they end the capture and drop these very callbacks.
        processorRef.getEditorHooks().onCaptureFinished = [safeThis]
        {
            juce::MessageManager::callAsync ([safeThis] { if (safeThis != nullptr) safeThis->confirmRecordedPattern(); });
        };
        // An aborted take is torn down here without going through confirmRecordedPattern, so no
        // pattern is extracted and no confirm dialog opens.
        processorRef.getEditorHooks().onCaptureAborted = [safeThis]
        {
            juce::MessageManager::callAsync ([safeThis]
            {
                if (safeThis == nullptr)
                    return;
                auto& flow = *safeThis;
                flow.restoreKeyboardTrigger();
                flow.recordingPattern = false;
                flow.hostDrivenTake = false;
                flow.patternRecordTimer = nullptr;
                flow.host.removeCaptureOverlay();
                flow.processorRef.getEditorHooks().onCaptureStarted = nullptr;
                flow.processorRef.getEditorHooks().onCaptureFinished = nullptr;
                flow.processorRef.getEditorHooks().onCaptureAborted = nullptr;
            });
        };
        // The armed length is held to one or two bars: a request for 4 arms 2, and 0 arms 1. The
        // return skips the click and the timer, since the host supplies the time.
        processorRef.armCaptureAtNextBar (juce::jlimit (1, 2, recordSettings.bars));
        return;
    }

    if (plan.click)
    {
        processorRef.startClick (recordSettings.bpm, recordSettings.tsNum, recordSettings.tsDen, plan.clickGrouping);
        screen->startBeatDisplay (recordSettings.bpm, recordSettings.tsNum, recordSettings.tsDen, plan.clickGrouping);
    }

    // Capture opens together with the count-in, not after it, so the take is already marked as
    // running and stopping during the count-in still goes through extraction.
    processorRef.beginMidiCapture();
    recordingPattern = true;

    // Without count-in bars no timer is made, and getPatternRecordTimer returns null.
    if (plan.countInBars > 0)
    {
        patternRecordTimer = std::make_unique<PatternRecordTimer> (host, plan.countInBars);
        patternRecordTimer->startTimer (plan.barIntervalMs);
    }
}

void PatternFlowController::PatternRecordTimer::timerCallback()
{
    // The overlay can be removed between two ticks, so it is looked up each time; without it the
    // count has nowhere to show and the timer ends itself.
    auto* screen = host.getCaptureOverlay();
    if (screen == nullptr)
    {
        stopTimer();
        return;
    }

    // Each tick works from the bars left here and the number now on screen. The new count is
    // stored before the next tick, and the status text changes only on ticks that bring one.
    const auto step = countInTick (count, screen->getModel().getCountInNumber());
    count = step.barsLeft;
    screen->setCountInNumber (step.shownNumber);
    if (step.status.has_value())
        screen->setStatusText (*step.status);
    if (! step.keepTicking)
        stopTimer();
}

void PatternFlowController::confirmRecordedPattern()
{
    // Placed before the early returns, so the trigger comes back whether or not there is a take.
    restoreKeyboardTrigger();

    if (patternRecordTimer != nullptr)
        patternRecordTimer->stopTimer();
    patternRecordTimer = nullptr;

    processorRef.stopClick();
    processorRef.getEditorHooks().onCaptureStarted = nullptr;
    processorRef.getEditorHooks().onCaptureFinished = nullptr;
    processorRef.getEditorHooks().onCaptureAborted = nullptr;
    processorRef.cancelCaptureArm();

    // Both flags are copied before they are reset, because the rest of the function still depends
    // on them. Resetting them here means a second call finds no running take and ends at the check
    // below.
    const bool wasRecording = recordingPattern;
    const bool fromHost = hostDrivenTake;
    recordingPattern = false;
    hostDrivenTake = false;
    host.removeCaptureOverlay();

    if (! wasRecording)
    {
        // Nothing was being recorded as a pattern, so MIDI that is still being captured is
        // collected and thrown away.
        if (processorRef.isCapturing())
            processorRef.takeCapturedMidi();
        return;
    }

    const auto events = processorRef.takeCapturedMidi();
    if (fromHost)
    {
        // A host-driven take was played at the host's tempo and meter, which replace the requested
        // ones. This must precede the extraction, which reads recordSettings. A later Re-Record
        // uses the updated settings too.
        const auto host = processorRef.getCaptureStartTempoAndMeter();
        recordSettings = settingsAfterHostTake (recordSettings, host.tempo, host.numerator, host.denominator);
    }

    const auto chord = getRecordTargetChord();
    pendingPattern = extractPatternFromCapture (events, recordSettings, processorRef.getPreviewSampleRate(), chord,
                                                processorRef.getAppState().openVoicingEnabled);
    // The take carries the display name and id of the chord it was played over.
    pendingPattern.ref = chord.display;
    pendingPattern.refId = chord.id.toString();

    // MIDI may have been captured and still leave no notes after extraction. The user gets a
    // status line instead of an empty pattern to confirm.
    if (pendingPattern.notes.empty())
    {
        processorRef.getAppState().postStatus ("No chord-tone notes captured");
        return;
    }

    showConfirmPatternDialog (chord);
}

void PatternFlowController::showConfirmPatternDialog (const Chord& chord)
{
    const auto lines = describeRecordedPattern (pendingPattern, chord, processorRef.getAppState().openVoicingEnabled);

    auto content = std::make_unique<ConfirmPatternContent>();
    // The dialog starts with the take's own strict flag; the user's choice is read back on
    // Confirm.
    content->strictMode = pendingPattern.strict;
    content->warningText = lines.warningText;
    content->noteText = lines.noteText;
    content->updateSize();

    const FlowPointer safeThis (*this, host.getWindow());
    juce::Component::SafePointer<ConfirmPatternContent> safeContent (content.get());

    content->onPreviewToggled = [safeThis, safeContent] (bool on)
    {
        // Plays pendingPattern as it is when the button is pressed, not a copy made when the
        // dialog opened.
        if (safeThis != nullptr && safeContent != nullptr)
            safeThis->switchPatternPreview (safeContent.getComponent(), safeThis->pendingPattern, on);
    };
    content->isPreviewPlaying = [safeThis] { return safeThis != nullptr && safeThis->processorRef.isPreviewPlaying(); };

    patternDialog = OstinelDialogOverlay::showContent (&host.getWindow(), confirmPatternTitle (recordSlot), std::move (content),
                                                       { { "Discard" }, { "Re-Record" }, { "Confirm", true } },
                                                       [safeThis, safeContent] (int index)
    {
        if (safeThis == nullptr)
            return;

        auto& flow = *safeThis;
        flow.processorRef.stopPreview();

        if (index == 1)
        {
            // Slot and target chord are left as they were, so the new take is for the same place.
            // The old take stays in pendingPattern until the next extraction replaces it.
            const auto settings = flow.recordSettings;
            juce::MessageManager::callAsync ([safeThis, settings]
            {
                if (safeThis != nullptr)
                    safeThis->startPatternCapture (settings);
            });
            return;
        }

        // Any index other than 1 and 2 counts as Discard: the take is emptied and the bank stays
        // untouched.
        if (index != 2)
        {
            flow.pendingPattern = Pattern();
            return;
        }

        auto take = flow.pendingPattern;
        // If the content is already gone, the take is stored as not strict.
        take.strict = safeContent != nullptr && safeContent->strictMode;
        flow.pendingPattern.strict = take.strict;

        // The take may land in another slot than recordSlot: with pattern A empty, a take for slot
        // 2 can become pattern A. Code after this must use stored.slot.
        const auto stored = storeConfirmedPattern (flow.getPatternBank(), flow.recordSlot, take);
        flow.pushPatternsToEngine (stored.bank);

        if (stored.movedToSlotA)
            flow.processorRef.getAppState().postStatus ("Pattern A was empty, so this take became pattern A");

        // The chord is looked up again by its id, because the progression may have changed since
        // recording began. If it is not found, the pattern is stored but assigned to no chord.
        if (const auto index = chordIndexForIdText (flow.processorRef.getAppState().chords, flow.recordTargetChordId))
            flow.processorRef.getAppState().setChordPatternSlot (*index, stored.slot);
    });
}

//==============================================================================
// What the rest of the editor asks of the pattern flows.

void PatternFlowController::takePatternBankFromModel (const PatternBank& bank)
{
    pendingPattern = Pattern();
    // A bank without pattern A counts as having none. If only slot 1 holds a pattern, an empty
    // bank is pushed and that pattern is not loaded.
    pushPatternsToEngine (bank.slots[0].isEmpty() ? PatternBank() : bank);

    if (! getPatternBank().slots[0].isEmpty())
        takeSlotARecordingSettings();
}

void PatternFlowController::takePatternBankFromProcessor (bool patternsEnabled)
{
    // Nothing is pushed here, because the bank is already the engine's own; only the controller's
    // state has to catch up with it.
    patternModeActive = ! getPatternBank().slots[0].isEmpty();
    pendingPattern = Pattern();

    if (patternModeActive)
        takeSlotARecordingSettings();

    // patternsEnabled affects only what the window shows. With a pattern in slot A and false
    // passed in, isPatternModeActive still returns true.
    host.showPatternMode (patternModeActive && patternsEnabled);
}

// What slot A's pattern was recorded with, for the next recording.
void PatternFlowController::takeSlotARecordingSettings()
{
    // Both callers check first that slot A is not empty. It reads the engine's bank, so after a
    // load it must run once the new bank has been pushed.
    recordSettings = captureSettingsOf (getPatternBank().slots[0]);
}

void PatternFlowController::closeWindows()
{
    // Deleting the component clears the SafePointer, so calling this twice does no harm.
    if (patternDialog != nullptr)
        delete patternDialog.getComponent();
    if (patternIntro != nullptr)
        delete patternIntro.getComponent();
}

void PatternFlowController::layOut()
{
    // Does nothing when no introduction is open or when it has no parent to take its size from.
    if (patternIntro != nullptr)
        if (auto* parent = patternIntro->getParentComponent())
            patternIntro->setBounds (parent->getLocalBounds());
}

} // namespace ostinel
