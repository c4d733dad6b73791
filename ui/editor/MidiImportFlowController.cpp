/*
 * Leads a MIDI file from a drop or a finished capture to chords or a melody in the progression.
 * The file is read on a worker thread, then a prompt chooses the path, a dialog collects the
 * settings, and a progression that already has chords brings one more question. readGeneration
 * ties a reading to its request, importFileHold carries the hold on a captured file through these
 * steps, and importDialog points at the settings dialog. Capture runs from startCountInCapture()
 * to finishMidiCapture(), which feeds its file into the same path.
 */
#include "MidiImportFlowController.h"

#include "CaptureOverlay.h"

#include "core/model/TempoAndVelocityLimits.h"
#include "processor/ProcessorForEditor.h"
#include "processor/ProcessorParameters.h"
#include "ui/editor/FlowPointer.h"

#include "ui/dialogs/DetectChordsContent.h"
#include "ui/dialogs/HarmonizeMelodyContent.h"

// MIDI import, melody harmonization and MIDI capture, started from the window. Every step
// that follows a dialog's answer is posted to the message loop and reaches the flow
// through the editor's safe pointer; the import itself and its rules are MidiImport's.
namespace ostinel
{

namespace
{
    // "Detect" and "Re-analyze" are pressable for a count of 1 to 60 (or "Auto") of a clip
    // with notes.
    void installConfirmRule (OstinelDialogOverlay* overlay, DetectChordsContent& content)
    {
        juce::Component::SafePointer<OstinelDialogOverlay> safeOverlay (overlay);
        juce::Component::SafePointer<DetectChordsContent> safeContent (&content);
        // The callback is stored in the content and reaches out to the overlay, so both are held
        // by guarded pointers.
        content.onChordEstimateChanged = [safeOverlay, safeContent] (int estimate)
        {
            // Button 1 is the confirming one in both dialogs that use this rule; "Cancel" is 0.
            if (safeOverlay != nullptr && safeContent != nullptr)
                safeOverlay->setButtonEnabled (1, canConfirmDetection (estimate, safeContent->hasNotes()));
        };
        // Called after the callback is in place, so that the first estimate can already set the
        // button.
        content.updateChordEstimate();
    }

    template <typename Content>
    Content* contentOf (OstinelDialogOverlay* overlay)
    {
        // Gives null for a missing overlay and for another kind of content. importDialog is shared
        // by the detection and harmonize dialogs, so the type has to be tested.
        return overlay != nullptr ? dynamic_cast<Content*> (overlay->getContent()) : nullptr;
    }

    // With no chords there is nothing to keep, so both import paths then overwrite without asking.
    bool isEmptyProgression (const AppState& state)
    {
        return state.chords.empty();
    }
}

MidiImportFlowController::MidiImportFlowController (MidiImportFlowHost& window, ProcessorForEditor& processor)
    : host (window), processorRef (processor)
{
}

MidiImportFlowController::~MidiImportFlowController() = default;

void MidiImportFlowController::closeWindows()
{
    // importDialog is a guarded pointer: it is null if the dialog has already gone, and it clears
    // itself on this delete.
    if (importDialog != nullptr)
        delete importDialog.getComponent();
}

MidiImportTarget MidiImportFlowController::importTarget()
{
    // A local reference lets the tempo callback capture the processor instead of this controller,
    // so the target does not depend on the flow's lifetime.
    auto& processor = processorRef;
    return { processor.getAppState(), processor.getPlayback(), processor.getImportedMidi(), [&processor] (float bpm)
    {
        // The parameter's range, 40..240, limits the value.
        if (auto* tempo = processor.getParameterTree().getParameter (parameterIdText (ParameterId::tempo)))
            tempo->setValueNotifyingHost (tempo->convertTo0to1 (bpm));
    } };
}

//==============================================================================
void MidiImportFlowController::promptProcessImportedMidi (const juce::File& file)
{
    // A file of our own capture goes when its flow is done with it; a new prompt ends
    // the flow of the one before.
    importFileHold = holdIfCapturedFile (file);
    // Makes earlier readings stale. If file A is read as generation 3 and file B is dropped, B
    // becomes 4; when A's result arrives, fileRead() finds 3 against 4 and drops it.
    const int generation = ++readGeneration;
    closeReadingDialog();
    readingFile = true;

    // Made at the first import and kept. With a single thread, readings run one after the other.
    if (readThread == nullptr)
        readThread = std::make_unique<juce::ThreadPool> (1);

    // The reading can take a while for a long file: it never holds the message thread.
    readThread->addJob ([file, generation, safeThis = FlowPointer (*this, host.getWindow())]
    {
        // The notes are shared and const, so the prompts and dialogs that follow pass on one
        // result without reading the file again.
        SharedRead read = std::make_shared<const MidiFileNotes> (readMidiFileNotes (file));
        juce::MessageManager::callAsync ([safeThis, generation, file, read]
        {
            // The worker merely carries the pointer along. The test and everything that touches
            // the flow's state happen here, on the message thread.
            if (safeThis != nullptr)
                safeThis->fileRead (generation, file, read);
        });
    });

    // Only a file that takes a moment shows that it is being read.
    juce::Timer::callAfterDelay (150, [safeThis = FlowPointer (*this, host.getWindow()), generation, name = file.getFileName()]
    {
        if (safeThis != nullptr)
            safeThis->showReadingDialog (generation, name);
    });
}

void MidiImportFlowController::showReadingDialog (int generation, const juce::String& fileName)
{
    // The delayed call may come too late in three ways: another file has been asked for, the
    // reading is over, or a dialog is already up. A file read in 40 ms has cleared readingFile by
    // the time the 150 ms are over.
    if (generation != readGeneration || ! readingFile || readingDialog != nullptr)
        return;

    readingDialog = OstinelDialogOverlay::showMessage (&host.getWindow(), "Import MIDI",
                                                       juce::String::fromUTF8 ("Reading \xe2\x80\x9c") + fileName
                                                           + juce::String::fromUTF8 ("\xe2\x80\x9d\xe2\x80\xa6"),
                                                       { { "Cancel" } },
                                                       [safeThis = FlowPointer (*this, host.getWindow())] (int)
    {
        // Cancelled by the user (a reading that ends closes it with readingDialog cleared first).
        if (safeThis == nullptr || safeThis->readingDialog == nullptr)
            return;
        safeThis->readingDialog = nullptr;
        safeThis->readingFile = false;
        // The job is not interrupted. Its result still arrives, but with an old generation, and
        // fileRead() ignores it.
        ++safeThis->readGeneration;
        safeThis->importFileHold = nullptr;
    });
}

void MidiImportFlowController::closeReadingDialog()
{
    if (auto* shown = readingDialog.getComponent())
    {
        // Cleared before finish(), so that the dialog's callback sees null and returns. Otherwise
        // it would count as a cancel: it would raise readGeneration and release the hold, and the
        // new reading that promptProcessImportedMidi() has just prepared would be lost.
        readingDialog = nullptr;
        shown->finish (-1);
    }
}

void MidiImportFlowController::fileRead (int generation, juce::File file, SharedRead read)
{
    // Stale results leave before readingFile or the dialog is touched, as both may belong to a
    // newer reading.
    if (generation != readGeneration)
        return;

    readingFile = false;
    closeReadingDialog();
    showImportPrompt (std::move (file), std::move (read));
}

void MidiImportFlowController::showImportPrompt (juce::File file, SharedRead read)
{
    // A line of one note at a time is first of all a melody: Harmonize is the main answer.
    const bool melody = isMelodyLine (*read);
    // Only the flags depend on the melody test. The order of the buttons is fixed, so answer 0
    // means harmonize and 1 means detect in either case.
    OstinelDialogOverlay::showMessage (&host.getWindow(), "Import MIDI", "How would you like to process the imported MIDI?",
                                       { { "Harmonize Melody", melody, ! melody }, { "Detect Chords", ! melody }, { "Cancel" } },
                                       [safeThis = FlowPointer (*this, host.getWindow()), file, read] (int answer)
    {
        if (safeThis == nullptr)
            return;
        // Covers "Cancel" as well as a dialog closed with another value such as -1; the captured
        // file is then no longer needed.
        if (answer != 0 && answer != 1)
        {
            safeThis->importFileHold = nullptr;
            return;
        }
        juce::MessageManager::callAsync ([safeThis, file, read, answer]
        {
            // Tested a second time because the editor can close between the answer and this posted
            // step.
            if (safeThis == nullptr)
                return;
            if (answer == 0)
                safeThis->showHarmonizeMelodyDialog (file, read);
            else
                safeThis->showDetectChordsDialog (file, read);
        });
    });
}

void MidiImportFlowController::showDetectChordsDialog (juce::File file, SharedRead read)
{
    auto& state = processorRef.getAppState();
    // Both halves have to be set for either to be used: a stored 3 over 0 becomes 4/4, not 3/4.
    const int numerator = state.meterNum >= 1 && state.meterDen >= 1 ? state.meterNum : 4;
    const int denominator = state.meterNum >= 1 && state.meterDen >= 1 ? state.meterDen : 4;

    auto content = std::make_unique<DetectChordsContent> (detectionClipOf (*read), state.getEffectiveKey(), numerator, denominator);
    content->silenceTrimmed = state.getOptions().autoTrimImportSilence;
    // Kept for the confirm rule below, because the unique_ptr is empty once the content has moved
    // into the overlay.
    auto& contentRef = *content;
    // The answer is read from the content while the overlay still holds it.
    juce::Component::SafePointer<DetectChordsContent> readContent (&contentRef);
    auto* overlay = OstinelDialogOverlay::showContent (&host.getWindow(), "Detect Chords", std::move (content),
                                                       { { "Cancel" }, { "Detect", true } },
                                                       [safeThis = FlowPointer (*this, host.getWindow()), file, read, readContent] (int answer)
    {
        if (safeThis == nullptr)
            return;
        if (answer != 1 || readContent == nullptr)
        {
            safeThis->importFileHold = nullptr;
            return;
        }

        // Copies the choices and shares the notes, so the request stays complete after the dialog
        // and its content are gone.
        DetectionRequest request { file, readContent->choices(), read };
        // An empty progression is filled at once, with append false. Otherwise the request waits
        // for the answer to showDetectedChordsPrompt().
        if (isEmptyProgression (safeThis->processorRef.getAppState()))
            safeThis->detectChordsInMidiFile (request, false);
        else
            juce::MessageManager::callAsync ([safeThis, request]
            {
                if (safeThis != nullptr)
                    safeThis->showDetectedChordsPrompt (request);
            });
    });
    if (overlay == nullptr)
        return;

    // Has to follow showContent(), since the rule enables a button of the overlay.
    installConfirmRule (overlay, contentRef);
    importDialog = overlay;
}

void MidiImportFlowController::showDetectedChordsPrompt (DetectionRequest request)
{
    OstinelDialogOverlay::showMessage (&host.getWindow(), "Replace Progression", "Add these chords to your progression, or overwrite it?",
                                       { { "Cancel" }, { "Add" }, { "Overwrite", true } },
                                       [safeThis = FlowPointer (*this, host.getWindow()), request] (int answer)
    {
        if (safeThis == nullptr)
            return;
        // Answer 1 is "Add" and passes append as true, 2 is "Overwrite" and passes false. Other
        // answers import nothing and release the captured file.
        if (answer == 1 || answer == 2)
            safeThis->detectChordsInMidiFile (request, answer == 1);
        else
            safeThis->importFileHold = nullptr;
    });
}

void MidiImportFlowController::detectChordsInMidiFile (const DetectionRequest& request, bool append)
{
    auto target = importTarget();
    // Notes that were already read are used directly; a request without them goes to the overload
    // that takes the file.
    if (request.read != nullptr)
        importDetectedChords (target, *request.read, request.file.getFileName(), request.choices, append);
    else
        importDetectedChords (target, request.file, request.choices, append);
    // Released after the import, because the overload above may still need the file.
    importFileHold = nullptr;
}

void MidiImportFlowController::showReanalyzeMidiDialog()
{
    auto& state = processorRef.getAppState();
    const auto& clip = processorRef.getImportedMidi();
    // The kept clip has to fit the present chords; if it does not, no dialog opens.
    if (! clip.isAvailable (state.chords))
        return;

    // Stands in when the tempo parameter is not found; a value that is found is held within 20 to
    // 300.
    float tempo = 120.0f;
    if (auto* parameter = processorRef.getParameterTree().getRawParameterValue (parameterIdText (ParameterId::tempo)))
        tempo = juce::jlimit (20.0f, 300.0f, parameter->load());

    auto content = std::make_unique<DetectChordsContent> (clip, tempo);
    content->silenceTrimmed = state.getOptions().autoTrimImportSilence;
    auto& contentRef = *content;

    juce::Component::SafePointer<DetectChordsContent> read (&contentRef);
    auto* overlay = OstinelDialogOverlay::showContent (&host.getWindow(), "Re-analyze MIDI", std::move (content),
                                                       { { "Cancel" }, { "Re-analyze", true } },
                                                       [safeThis = FlowPointer (*this, host.getWindow()), read] (int answer)
    {
        if (safeThis == nullptr || answer != 1)
            return;
        if (read != nullptr)
        {
            // Built when the answer arrives, and no question about replacing follows. The choices
            // go straight to the re-analysis of the clip the processor keeps.
            auto target = safeThis->importTarget();
            reanalyseImportedMidi (target, read->choices());
        }
    });
    if (overlay == nullptr)
        return;

    installConfirmRule (overlay, contentRef);
    importDialog = overlay;
}

//==============================================================================
void MidiImportFlowController::showHarmonizeMelodyDialog (juce::File, SharedRead read)
{
    auto& state = processorRef.getAppState();
    auto content = std::make_unique<HarmonizeMelodyContent> (melodyClipOf (*read), state.getEffectiveKey(), state.meterNum,
                                                             state.meterDen, state.getOptions().autoTrimImportSilence);
    // The dialog has read what it needs of a captured file.
    importFileHold = nullptr;
    auto& contentRef = *content;

    auto* overlay = OstinelDialogOverlay::showContent (&host.getWindow(), "Harmonize Melody", std::move (content),
                                                       { { "Cancel" }, { "Harmonize", false, true } },
                                                       [safeThis = FlowPointer (*this, host.getWindow())] (int answer)
    {
        // Passes on "Cancel" too; finishHarmonizeDialog() sorts the answers out.
        if (safeThis != nullptr)
            safeThis->finishHarmonizeDialog (answer);
    });
    if (overlay == nullptr)
        return;
    // finishHarmonizeDialog() and toggleMelodyPreview() find the content through this pointer, so
    // the dialog's settings cannot be read until it is set.
    importDialog = overlay;

    juce::Component::SafePointer<OstinelDialogOverlay> safeOverlay (overlay);
    juce::Component::SafePointer<HarmonizeMelodyContent> safeContent (&contentRef);
    contentRef.onChordCountChanged = [safeOverlay, safeContent] (int count)
    {
        // The count alone does not decide: overlapping notes found in the melody enter the rule as
        // well, read from the content at the time of the change.
        if (safeOverlay != nullptr && safeContent != nullptr)
            safeOverlay->setButtonEnabled (1, isHarmonizable (count, safeContent->overlapFound));
    };
    contentRef.isPreviewPlaying = [this] { return processorRef.isPreviewPlaying(); };
    contentRef.onPreviewToggled = [safeThis = FlowPointer (*this, host.getWindow())] (bool on)
    {
        if (safeThis != nullptr)
            safeThis->toggleMelodyPreview (on);
    };
    // Left until last so that the callbacks above are in place when the content first works out
    // its values.
    contentRef.refresh();
}

void MidiImportFlowController::toggleMelodyPreview (bool on)
{
    // Stopping comes first in each case: for switching off, for starting again with changed
    // settings, and for a dialog that is closing.
    processorRef.stopPreview();
    processorRef.stopClick();

    // The content may be the one being closed: it then asks only for the stop.
    auto* content = contentOf<HarmonizeMelodyContent> (importDialog.getComponent());
    // After the stop there may be no content left to update, or one that is on its way out.
    if (content == nullptr || content->isClosing())
        return;

    if (! on)
    {
        content->setPreviewing (false);
        return;
    }

    // Prepared from the dialog's present settings at each start, so the preview plays what
    // "Harmonize" would import at that moment.
    const auto prepared = content->prepareMelody();
    const float bpm = content->getTempoBpm();
    const auto preview = makeMelodyPreview (prepared, content->harmonicRhythmBeats, bpm, processorRef.getPreviewSampleRate());

    std::vector<PreviewEvent> events;
    events.reserve (preview.events.size());
    for (const auto& event : preview.events)
        events.push_back ({ event.sampleTime, event.status, event.data1, event.data2 });
    // The click is started right after the events and with the same tempo, so melody and beat run
    // together.
    processorRef.setPreviewEvents (std::move (events), preview.lengthSamples);

    TimeSigGrouping oneGroup;
    oneGroup.count = 1;
    oneGroup.groups[0] = 4;
    processorRef.startClick (bpm, content->meterNumerator, content->meterDenominator, oneGroup);
    content->setPreviewing (true);
}

void MidiImportFlowController::finishHarmonizeDialog (int buttonIndex)
{
    auto* content = contentOf<HarmonizeMelodyContent> (importDialog.getComponent());
    if (buttonIndex != 1 || content == nullptr)
        return;

    // Gathers everything from the content now. The question that may follow is shown later, when
    // this dialog can no longer be asked.
    MelodyImportOptions options;
    options.key = content->key;
    options.bpm = content->getTempoBpm();
    options.harmonicRhythm = content->harmonicRhythmBeats;
    options.prepared = content->prepareMelody();

    if (isEmptyProgression (processorRef.getAppState()))
        layerImportedMelody (options, MelodyImportMode::overwrite);
    else
        juce::MessageManager::callAsync ([safeThis = FlowPointer (*this, host.getWindow()), options]
        {
            if (safeThis != nullptr)
                safeThis->showReplaceProgressionPrompt (options);
        });
}

void MidiImportFlowController::showReplaceProgressionPrompt (MelodyImportOptions options)
{
    OstinelDialogOverlay::showMessage (&host.getWindow(), "Replace Progression",
                                       "Add placeholders, overwrite the progression, or layer the melody over your existing chords?",
                                       { { "Cancel" }, { "Append" }, { "Overwrite" }, { "Layer", true } },
                                       [safeThis = FlowPointer (*this, host.getWindow()), options] (int answer)
    {
        if (safeThis == nullptr || answer < 1 || answer > 3)
            return;
        // The range test above leaves 1 for append, 2 for overwrite and 3 for layer; "Cancel" and
        // a closed prompt have already returned.
        safeThis->layerImportedMelody (options, answer == 1 ? MelodyImportMode::append
                                              : answer == 2 ? MelodyImportMode::overwrite
                                                            : MelodyImportMode::layer);
    });
}

void MidiImportFlowController::layerImportedMelody (const MelodyImportOptions& options, MelodyImportMode mode)
{
    auto target = importTarget();
    applyImportedMelody (target, options, mode);
}

//==============================================================================
void MidiImportFlowController::startCountInCapture()
{
    // The overlay marks a running capture, so a second start does not begin recording again or
    // suspend the trigger twice.
    if (host.getCaptureOverlay() != nullptr)
        return;

    processorRef.beginMidiCapture();

    // Notes played now go to the capture, not to the chord trigger.
    auto& state = processorRef.getAppState();
    host.suspendKeyboardTrigger();

    auto overlay = std::make_unique<CaptureOverlay>();
    overlay->onStop = [safeThis = FlowPointer (*this, host.getWindow())]
    {
        // Posted: the stop button must not be deleted inside its own click.
        juce::MessageManager::callAsync ([safeThis]
        {
            if (safeThis != nullptr)
                safeThis->finishMidiCapture();
        });
    };
    // Ownership goes to the host, and the returned reference is used for the count-in below.
    auto& shown = host.showCaptureOverlay (std::move (overlay), true);

    // In plugin form the capture is already running here and goes on without click, beat display
    // or count-in.
    if (processorRef.isPluginForm())
        return;

    float bpm = 120.0f;
    if (auto* tempo = processorRef.getParameterTree().getRawParameterValue (parameterIdText (ParameterId::tempo)))
        bpm = boundedTempo (tempo->load());

    // A meter of 3/4 gives three beats to the bar and a count-in of 3. When either half is
    // missing, the click falls back to one-beat bars of quarter notes and the count-in to 4.
    const bool meterSet = state.meterNum >= 1 && state.meterDen >= 1;
    const int beatsPerBar = meterSet ? state.meterNum : 1;
    const int beatUnit = meterSet ? state.meterDen : 4;
    const int countIn = meterSet ? state.meterNum : 4;

    TimeSigGrouping oneGroup;
    oneGroup.count = 1;
    oneGroup.groups[0] = 4;
    processorRef.startClick (bpm, beatsPerBar, beatUnit, oneGroup);
    shown.startBeatDisplay (bpm, beatsPerBar, beatUnit, oneGroup);
    shown.setStatusText (juce::String::fromUTF8 ("Count-in \xe2\x80\x94 start playing on the next bar"));
    shown.startCountIn (countIn, capturingStatusText());
}

void MidiImportFlowController::finishMidiCapture()
{
    // A second posted stop finds the overlay gone and returns, so the capture is not taken twice.
    if (host.getCaptureOverlay() == nullptr)
        return;

    auto& state = processorRef.getAppState();
    // Pairs with the suspension in startCountInCapture() and comes before the early returns below,
    // so the trigger also returns after an empty or unsaved capture.
    host.restoreKeyboardTrigger();
    processorRef.stopClick();
    const auto recorded = processorRef.getCaptureTempoAndMeter();
    const auto events = processorRef.takeCapturedMidi();

    host.removeCaptureOverlay();

    // Carries the tempo recorded with the capture beside the one now in force, which leaves the
    // choice between them to the file builder.
    CaptureTiming timing;
    timing.recordedTempo = recorded.tempo;
    timing.recordedNumerator = recorded.numerator;
    timing.recordedDenominator = recorded.denominator;
    timing.parameterTempo = processorRef.getTempoInForce();
    timing.sampleRate = processorRef.getPreviewSampleRate();
    timing.autoTrim = state.getOptions().autoTrimImportSilence;

    // An empty capture skips the builder, and a builder that returns nothing ends with the same
    // status message.
    const auto midiFile = events.empty() ? std::nullopt : buildCapturedMidiFile (events, timing);
    if (! midiFile)
    {
        state.postStatus ("No MIDI captured");
        return;
    }

    // A file that cannot be written is never offered: the prompt would open nothing.
    const auto written = writeCapturedMidiFile (*midiFile);
    if (written == juce::File())
    {
        state.postStatus ("Couldn't save the captured MIDI");
        return;
    }
    // From here the capture is treated like a dropped file, and holdIfCapturedFile() takes the
    // hold on it at the start of that path.
    promptProcessImportedMidi (written);
}

} // namespace ostinel
