/*
 * Takes a rhythm pattern from recording to use. The dialogs' choices become a
 * PatternCaptureRequest, startPatternCapture covers the window and starts or arms the MIDI
 * capture, and confirmRecordedPattern ends it and turns the events into pendingPattern. Only the
 * confirm dialog moves that take into patternBank, and pushPatternsToEngine then hands the bank
 * over and refreshes the window. The dialogs' callbacks reach the editor through SafePointers, and
 * steps that remove an overlay or open the capture screen from a callback are posted to the
 * message loop.
 */
#include "OstinelAudioProcessorEditor.h"

#include "CaptureOverlay.h"
#include "PatternIntroOverlay.h"
#include "logic/PatternRecording.h"

#include "ui/progression/Strip.h"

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

    // Copies up to three raw bytes of each message; a shorter one gets 0 for the bytes it lacks,
    // so a two-byte program change ends with data2 = 0. Every message must hold at least a status
    // byte.
    std::vector<PreviewEvent> toPreviewEvents (const std::vector<juce::MidiMessage>& messages)
    {
        std::vector<PreviewEvent> events;
        events.reserve (messages.size());
        for (const auto& message : messages)
        {
            const auto* bytes = message.getRawData();
            PreviewEvent event;
            // Time stamps are read as sample positions, not seconds; the cast drops any fraction.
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
// The slots.

void OstinelAudioProcessorEditor::pushPatternsToEngine()
{
    // The returned bank replaces the editor's own, so the dialogs describe the same patterns that
    // were handed over. Call this after every change to patternBank.
    patternBank = handPatternsToEngine (processorRef.engine, patternBank);
    // Slot 0 alone decides the mode: patterns in slots 1 to 3 do not switch it on by themselves.
    patternModeActive = isPatternRecorded (patternBank.slots[0]);

    toolbar.setPatternModeActive (patternModeActive);
    progressionView.getStrip().rebuild();   // the pattern badges
    repaint();
    resized();
}

// Slot 0 is pattern A, the default for every chord, so clearing it resets the slot choice of all
// chords; clearing slot 1, 2 or 3 only removes the uses of that slot. Other slot numbers are
// ignored.
void OstinelAudioProcessorEditor::clearPattern (int slot)
{
    if (slot < 0 || slot > 3)
        return;

    auto& appState = processorRef.appState;
    patternBank = clearPatternSlot (patternBank, slot);

    if (slot == 0)
    {
        // An unconfirmed take is dropped along with pattern A.
        pendingPattern = Pattern();

        appState.clearAllPatternSlots();
    }
    else
    {
        appState.removePatternSlotUses (slot);
    }

    pushPatternsToEngine();
}

// Returns false when the pattern yields no preview. Nothing is handed to the processor then, and a
// preview already playing is not stopped here.
bool OstinelAudioProcessorEditor::previewPattern (const Pattern& pattern)
{
    // The processor reports a rate of 0 until the host has prepared it; the floor of 1 keeps the
    // sample arithmetic positive.
    const double sampleRate = juce::jmax (processorRef.getSampleRate(), 1.0);
    const auto onePass = makePatternPreview (pattern, sampleRate, processorRef.appState.chordVelocity);
    if (! onePass.has_value())
        return false;

    // At 48000 Hz the time limit is 48000 * 600 = 28,800,000 samples.
    const auto looped = repeatPatternPreview (*onePass, (juce::int64) (sampleRate * previewLoopSeconds), maxPreviewEvents);
    processorRef.setPreviewEvents (toPreviewEvents (looped.events), looped.lengthSamples);
    return true;
}

Chord OstinelAudioProcessorEditor::findChordForPattern (int slot) const
{
    // The ostinel:: prefix is needed here and in the similar wrappers below: inside the member,
    // the bare name would find the member itself and hide the free function.
    return ostinel::findChordForPattern (patternBank, processorRef.appState.chords, slot);
}

PatternSlotSummary OstinelAudioProcessorEditor::describePatternSlot (int slot) const
{
    return ostinel::describePatternSlot (patternBank, processorRef.appState.chords, slot);
}

// The button shows what happened, not what was asked: switching on a pattern with nothing to play
// sets it back to off. The content may be either dialog's, or null, in which case only the
// playback changes.
void OstinelAudioProcessorEditor::switchPatternPreview (juce::Component* content, const Pattern& pattern, bool on)
{
    bool playing = false;
    if (on)
        playing = previewPattern (pattern);
    else
        processorRef.stopPreview();

    if (auto* manager = dynamic_cast<PatternManagerContent*> (content))
        manager->setPreviewing (playing);
    else if (auto* confirm = dynamic_cast<ConfirmPatternContent*> (content))
        confirm->setPreviewing (playing);
}

// Slot texts are read once, when the dialog is built. Strict changes and clearing act on the bank
// at once, so Done has nothing left to store.
void OstinelAudioProcessorEditor::showPatternsDialog()
{
    auto content = std::make_unique<PatternManagerContent>();
    for (int slot = 0; slot < 4; ++slot)
    {
        const auto summary = describePatternSlot (slot);
        content->slots[(size_t) slot] = { summary.recorded, summary.strict, summary.summary, summary.hint };
    }

    juce::Component::SafePointer<OstinelAudioProcessorEditor> safeThis (this);
    auto* rawContent = content.get();
    // Taken before the content is moved into the overlay; the callbacks need it to read the
    // selected slot, and it turns null if the content is deleted first.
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
        // Goes straight to the engine, without waiting for a button.
        safeThis->patternBank.slots[(size_t) slot].strict = strict;
        safeThis->pushPatternsToEngine();
    };
    content->onPreviewToggled = [safeThis, safeContent] (bool on)
    {
        if (safeThis == nullptr || safeContent == nullptr)
            return;
        // The clamp keeps the index inside the four slots whatever the content reports as
        // selected.
        const auto slot = (size_t) juce::jlimit (0, 3, safeContent->selectedSlot);
        safeThis->switchPatternPreview (safeContent.getComponent(), safeThis->patternBank.slots[slot], on);
    };
    content->isPreviewPlaying = [safeThis] { return safeThis != nullptr && safeThis->processorRef.isPreviewPlaying(); };

    patternDialog = OstinelDialogOverlay::showContent (this, "Patterns", std::move (content),
                                                       { { "Clear" }, { "Re-Record" }, { "Done", true } },
                                                       [safeThis, safeContent] (int index)
    {
        if (safeThis == nullptr)
            return;

        auto& editor = *safeThis;
        // Runs for every button, so no preview plays on after the dialog or into a new recording.
        editor.processorRef.stopPreview();
        const int slot = safeContent != nullptr ? juce::jlimit (0, 3, safeContent->selectedSlot) : 0;

        if (index == 0)
        {
            // The question's answer clears slot 0 whatever slot was selected, so clearingAsksFirst
            // must say yes for pattern A only.
            if (clearingAsksFirst (editor.patternBank, slot))
            {
                OstinelDialogOverlay::showMessage (&editor, "Clear all patterns?",
                                                   "Pattern A is every chord's default, so clearing it clears patterns B-D too and returns every chord to block chords.",
                                                   { { "Cancel" }, { "Clear All", true } },
                                                   [safeThis] (int choice)
                                                   {
                                                       if (safeThis != nullptr && choice == 1)
                                                           safeThis->clearPattern (0);
                                                   });
                return;
            }
            editor.clearPattern (slot);
        }
        else if (index == 1)
        {
            // A rest means there is no chord to record the pattern against, so nothing starts.
            const auto chord = editor.findChordForPattern (slot);
            if (chord.isRest())
                return;

            editor.recordSlot = slot;
            editor.recordTargetChord = chord;
            // Forgets the chord named by an earlier setPatternRecordTarget; otherwise confirming
            // this take would also change that chord's slot.
            editor.recordTargetChordId.clear();
            const auto settings = reRecordSettings (editor.patternBank, slot, editor.currentTempoParameter());
            // Posted so that the dialog's callback has returned before the capture screen goes up.
            // The settings travel by value, as the locals are gone by then.
            juce::MessageManager::callAsync ([safeThis, settings]
            {
                if (safeThis != nullptr)
                    safeThis->startPatternCapture (settings);
            });
        }
    });

    // Has to follow the assignment of patternDialog, which it reads to reach the buttons.
    updatePatternManagerButtons (0);
}

// Also called from the content's slot callback, so it returns quietly when the dialog is gone or
// already finished. The indices follow the button list: 0 is Clear, 1 is Re-Record, 2 is Done.
void OstinelAudioProcessorEditor::updatePatternManagerButtons (int slot)
{
    if (patternDialog == nullptr || patternDialog->isFinished())
        return;

    const auto buttons = patternManagerButtons (patternBank, processorRef.appState.chords, slot);
    patternDialog->setButtonEnabled (0, buttons.clear);
    patternDialog->setButtonEnabled (1, buttons.reRecord);
    patternDialog->setButtonEnabled (2, true);
}

void OstinelAudioProcessorEditor::showPatternIntro (std::function<void()> action)
{
    patternIntro = ostinel::showPatternIntro (*this, std::move (action)).getComponent();
}

//==============================================================================
// Recording.

void OstinelAudioProcessorEditor::setPatternRecordTarget (int slot, Chord chord, juce::String idText)
{
    // The target stays in force until it is set again, so a re-recorded take goes to the same slot
    // and chord. The id text is used at confirmation, to find the chord that gets the slot.
    recordSlot = juce::jlimit (0, 3, slot);
    recordTargetChord = std::move (chord);
    recordTargetChordId = std::move (idText);
}

Chord OstinelAudioProcessorEditor::getRecordTargetChord() const
{
    return ostinel::getRecordTargetChord (processorRef.appState.chords, recordTargetChord);
}

Chord OstinelAudioProcessorEditor::firstChordWithRoot() const
{
    return ostinel::firstChordWithRoot (processorRef.appState.chords);
}

std::optional<float> OstinelAudioProcessorEditor::currentTempoParameter() const
{
    // The lookup gives null when no parameter has this id; callers then get no tempo instead of a
    // made-up one.
    if (auto* tempo = processorRef.parameters.getRawParameterValue ("tempo"))
        return tempo->load();
    return std::nullopt;
}

void OstinelAudioProcessorEditor::showCreatePatternDialog()
{
    const auto& appState = processorRef.appState;
    // The standalone form has no host to record from.
    const bool dawAvailable = processorRef.wrapperType != juce::AudioProcessor::wrapperType_Standalone;
    const auto setup = makeCreatePatternSetup (recordSlot, patternBank, appState.meterNum, appState.meterDen,
                                               currentTempoParameter(), dawAvailable, getRecordTargetChord());

    auto content = std::make_unique<CreatePatternContent> (setup.tempo, setup.tsNum, setup.tsDen, setup.meterKnown,
                                                           setup.dawRecordingAvailable, setup.chordLabel);

    juce::Component::SafePointer<OstinelAudioProcessorEditor> safeThis (this);
    juce::Component::SafePointer<CreatePatternContent> safeContent (content.get());

    content->onHelp = [safeThis]
    {
        if (safeThis != nullptr)
            safeThis->showPatternIntro (nullptr);
    };

    patternDialog = OstinelDialogOverlay::showContent (this, setup.title, std::move (content),
                                                       { { "Cancel" }, { "Clear" }, { "Record", true } },
                                                       [safeThis, safeContent, setup] (int index)
    {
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

// The flag is set only if the trigger was on, so restoreKeyboardTrigger cannot switch on a trigger
// the user had off. Each suspend is undone by confirmRecordedPattern or by the aborted-capture
// callback.
void OstinelAudioProcessorEditor::suspendKeyboardTrigger()
{
    auto& appState = processorRef.appState;
    if (! appState.keyboardTriggerEnabled)
        return;

    keyboardTriggerSuspended = true;
    appState.setKeyboardTriggerEnabled (false);
    appState.sendChangeMessage();
}

void OstinelAudioProcessorEditor::restoreKeyboardTrigger()
{
    if (! keyboardTriggerSuspended)
        return;

    // Cleared first, so a second call does nothing. If the trigger was switched on again in the
    // meantime, no change message is sent.
    keyboardTriggerSuspended = false;
    auto& appState = processorRef.appState;
    if (! appState.keyboardTriggerEnabled)
    {
        appState.setKeyboardTriggerEnabled (true);
        appState.sendChangeMessage();
    }
}

// Deletes the overlay and everything on it, so it must not run inside a callback of one of its
// buttons.
void OstinelAudioProcessorEditor::removeCaptureOverlay()
{
    if (captureOverlay != nullptr)
        removeChildComponent (captureOverlay.get());
    captureOverlay = nullptr;
}

void OstinelAudioProcessorEditor::startPatternCapture (PatternCaptureRequest settings)
{
    // Finishes or resets whatever an earlier capture left behind: timer, click, callbacks, arming
    // and overlay. It must come before suspendKeyboardTrigger, because it restores the trigger
    // itself, and before recordSettings is replaced, because it still reads the old ones.
    confirmRecordedPattern();

    suspendKeyboardTrigger();
    recordSettings = settings;
    // Stays false until events really count as a take; stopping before that makes
    // confirmRecordedPattern throw the capture away instead of opening the dialog.
    recordingPattern = false;
    hostDrivenTake = settings.recordFromDaw;

    juce::Component::SafePointer<OstinelAudioProcessorEditor> safeThis (this);
    auto overlay = std::make_unique<CaptureOverlay>();
    overlay->onStop = [safeThis]
    {
        // Posted: the stop button is deleted with the overlay it lies on.
        juce::MessageManager::callAsync ([safeThis] { if (safeThis != nullptr) safeThis->confirmRecordedPattern(); });
    };
    overlay->setBounds (getLocalBounds());
    addAndMakeVisible (*overlay);
    overlay->toFront (false);
    // Kept because the unique_ptr is moved into captureOverlay on the next line.
    auto* screen = overlay.get();
    captureOverlay = std::move (overlay);

    const auto plan = planPatternCapture (recordSettings, getRecordTargetChord().display);
    screen->setStatusText (plan.status);
    screen->setCountInNumber (plan.countInNumber);

    // A host take has no click or count-in timer here: the processor is armed and reports start,
    // finish or abort through three callbacks. Until the start is reported, recordingPattern stays
    // false.
    if (plan.fromHost)
    {
        processorRef.onCaptureStarted = [safeThis]
        {
            if (safeThis == nullptr)
                return;
            if (auto* shown = safeThis->getCaptureOverlay())
                shown->setStatusText (recordingPatternStatus());
            safeThis->recordingPattern = true;
        };
        // Both posted: they end the capture and drop these very callbacks.
        processorRef.onCaptureFinished = [safeThis]
        {
            juce::MessageManager::callAsync ([safeThis] { if (safeThis != nullptr) safeThis->confirmRecordedPattern(); });
        };
        // Same teardown as confirmRecordedPattern, but without reading events or opening the
        // confirm dialog: an aborted take leaves no pattern.
        processorRef.onCaptureAborted = [safeThis]
        {
            juce::MessageManager::callAsync ([safeThis]
            {
                if (safeThis == nullptr)
                    return;
                auto& editor = *safeThis;
                editor.restoreKeyboardTrigger();
                editor.recordingPattern = false;
                editor.hostDrivenTake = false;
                editor.patternRecordTimer = nullptr;
                editor.removeCaptureOverlay();
                editor.processorRef.onCaptureStarted = nullptr;
                editor.processorRef.onCaptureFinished = nullptr;
                editor.processorRef.onCaptureAborted = nullptr;
            });
        };
        // One or two bars only: a request for 4 is armed as 2, and 0 as 1.
        processorRef.armCaptureAtNextBar (juce::jlimit (1, 2, recordSettings.bars));
        return;
    }

    if (plan.click)
    {
        // The click and the overlay's beat display get the same tempo, meter and grouping, so that
        // they agree.
        processorRef.startClick (recordSettings.bpm, recordSettings.tsNum, recordSettings.tsDen, plan.clickGrouping);
        screen->startBeatDisplay (recordSettings.bpm, recordSettings.tsNum, recordSettings.tsDen, plan.clickGrouping);
    }

    // The capture opens before the count-in is over, so notes played during it can be among the
    // events; the timer below only drives what the screen shows.
    processorRef.beginMidiCapture();
    recordingPattern = true;

    if (plan.countInBars > 0)
    {
        // Ticks once per bar. With no count-in bars there is no timer, and the screen keeps the
        // text set above.
        patternRecordTimer = std::make_unique<PatternRecordTimer> (*this, plan.countInBars);
        patternRecordTimer->startTimer (plan.barIntervalMs);
    }
}

// Each tick passes the remaining bars and the number on screen to countInTick and stores the
// result for the next one. The timer stops when that says so, or when the overlay is gone.
void OstinelAudioProcessorEditor::PatternRecordTimer::timerCallback()
{
    auto* screen = editor.getCaptureOverlay();
    if (screen == nullptr)
    {
        stopTimer();
        return;
    }

    const auto step = countInTick (count, screen->getModel().getCountInNumber());
    count = step.barsLeft;
    screen->setCountInNumber (step.shownNumber);
    if (step.status.has_value())
        screen->setStatusText (*step.status);
    if (! step.keepTicking)
        stopTimer();
}

// The common end of a capture: reached from the stop button, from the host's finish and from the
// start of a new capture. Everything is shut down first, whether or not a take exists, so calling
// it with nothing running is harmless.
void OstinelAudioProcessorEditor::confirmRecordedPattern()
{
    restoreKeyboardTrigger();

    if (patternRecordTimer != nullptr)
        patternRecordTimer->stopTimer();
    patternRecordTimer = nullptr;

    processorRef.stopClick();
    processorRef.onCaptureStarted = nullptr;
    processorRef.onCaptureFinished = nullptr;
    processorRef.onCaptureAborted = nullptr;
    processorRef.cancelCaptureArm();

    // Both flags are copied because they are reset before the code below needs them.
    const bool wasRecording = recordingPattern;
    const bool fromHost = hostDrivenTake;
    recordingPattern = false;
    hostDrivenTake = false;
    removeCaptureOverlay();

    if (! wasRecording)
    {
        // Takes the events only to end the capture; they are discarded.
        if (processorRef.isCapturing())
            processorRef.takeCapturedMidi();
        return;
    }

    const auto events = processorRef.takeCapturedMidi();
    if (fromHost)
    {
        // The host's tempo and meter at the start of the capture go into the settings before the
        // extraction, which relies on them to place the notes.
        const auto host = processorRef.getCaptureStartTempoAndMeter();
        recordSettings = settingsAfterHostTake (recordSettings, host.tempo, host.numerator, host.denominator);
    }

    const auto chord = getRecordTargetChord();
    pendingPattern = extractPatternFromCapture (events, recordSettings, processorRef.getSampleRate(), chord,
                                                processorRef.appState.openVoicingEnabled);
    // The take remembers the name and id of the chord it was played against.
    pendingPattern.ref = chord.display;
    pendingPattern.refId = chord.id.toString();

    // With no usable notes there is nothing to confirm: the user gets a status line, and the bank
    // keeps its patterns.
    if (pendingPattern.notes.empty())
    {
        processorRef.appState.postStatus ("No chord-tone notes captured");
        return;
    }

    showConfirmPatternDialog (chord);
}

// Works on pendingPattern, which stays outside the bank until Confirm, so Discard leaves the
// stored patterns as they were.
void OstinelAudioProcessorEditor::showConfirmPatternDialog (const Chord& chord)
{
    const auto lines = describeRecordedPattern (pendingPattern, chord, processorRef.appState.openVoicingEnabled);

    auto content = std::make_unique<ConfirmPatternContent>();
    content->strictMode = pendingPattern.strict;
    content->warningText = lines.warningText;
    content->noteText = lines.noteText;
    // Must follow the texts set above and come before the overlay takes the content, as the size
    // depends on them.
    content->updateSize();

    juce::Component::SafePointer<OstinelAudioProcessorEditor> safeThis (this);
    juce::Component::SafePointer<ConfirmPatternContent> safeContent (content.get());

    content->onPreviewToggled = [safeThis, safeContent] (bool on)
    {
        if (safeThis != nullptr && safeContent != nullptr)
            safeThis->switchPatternPreview (safeContent.getComponent(), safeThis->pendingPattern, on);
    };
    content->isPreviewPlaying = [safeThis] { return safeThis != nullptr && safeThis->processorRef.isPreviewPlaying(); };

    patternDialog = OstinelDialogOverlay::showContent (this, confirmPatternTitle (recordSlot), std::move (content),
                                                       { { "Discard" }, { "Re-Record" }, { "Confirm", true } },
                                                       [safeThis, safeContent] (int index)
    {
        if (safeThis == nullptr)
            return;

        auto& editor = *safeThis;
        editor.processorRef.stopPreview();

        if (index == 1)
        {
            // Repeats the capture with the same settings, which for a host take already include
            // the host's tempo and meter. pendingPattern is overwritten when the new take ends.
            const auto settings = editor.recordSettings;
            juce::MessageManager::callAsync ([safeThis, settings]
            {
                if (safeThis != nullptr)
                    safeThis->startPatternCapture (settings);
            });
            return;
        }

        // Anything but Confirm or Re-Record counts as Discard.
        if (index != 2)
        {
            editor.pendingPattern = Pattern();
            return;
        }

        auto take = editor.pendingPattern;
        // The dialog's strict switch overrides the value the take came with; it counts as off if
        // the content no longer exists.
        take.strict = safeContent != nullptr && safeContent->strictMode;
        editor.pendingPattern.strict = take.strict;

        // The take may land elsewhere than in recordSlot: recorded for slot 2 while pattern A is
        // empty, it becomes pattern A. Code after this must therefore use stored.slot, not
        // recordSlot.
        const auto stored = storeConfirmedPattern (editor.patternBank, editor.recordSlot, take);
        editor.patternBank = stored.bank;
        editor.pushPatternsToEngine();

        if (stored.movedToSlotA)
            editor.processorRef.appState.postStatus ("Pattern A was empty, so this take became pattern A");

        // The chord is looked up by id at this moment, since its position may have changed since
        // the recording began. Without a match no chord changes its slot, but the pattern stays
        // stored.
        if (const auto index = chordIndexForIdText (editor.processorRef.appState.chords, editor.recordTargetChordId))
            editor.processorRef.appState.setChordPatternSlot (*index, stored.slot);
    });
}

} // namespace ostinel
