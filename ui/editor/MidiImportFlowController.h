#pragma once

#include "ui/look/OstinelDialogOverlay.h"
#include "ui/editor/logic/CapturedMidiFile.h"
#include "ui/editor/logic/MidiImport.h"
#include "ui/editor/FlowHosts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ostinel
{

class ProcessorForEditor;

// The MIDI flows of one editor: a MIDI file dropped, chosen or captured asks whether to
// detect its chords or harmonize it as a melody, then runs that dialog and its follow-up
// questions; the re-analysis of the last clip; MIDI capture from its count-in to the
// captured file. The editor owns it and lends it its window (MidiImportFlowHost: dialogs,
// the capture screen); the views' hooks call it; the import itself and its rules are MidiImport's.
// Message thread only.
class MidiImportFlowController
{
public:
    MidiImportFlowController (MidiImportFlowHost& window, ProcessorForEditor& processor);
    ~MidiImportFlowController();

    // A MIDI file dropped or chosen: reads it once, off the message thread (a file that
    // takes a moment shows "Reading..." meanwhile), then asks whether to detect its chords
    // or harmonize it; the dialogs work from that reading.
    void promptProcessImportedMidi (const juce::File& file);
    // The re-analyze command of the progression view: detect the last clip's chords again.
    void showReanalyzeMidiDialog();
    // The capture command: records at once (with a count-in in the standalone program).
    void startCountInCapture();
    // Stop on the capture overlay: the played notes go to the import prompt as a file.
    void finishMidiCapture();
    void toggleMelodyPreview (bool on);

    // The open detect-chords, re-analysis or harmonize dialog.
    OstinelDialogOverlay* getImportDialog() const noexcept { return importDialog.getComponent(); }
    // A file is being read for the import prompt.
    bool isReadingFile() const noexcept { return readingFile; }
    // Closes that dialog (the editor is going).
    void closeWindows();

private:
    using SharedRead = std::shared_ptr<const MidiFileNotes>;

    void showReadingDialog (int generation, const juce::String& fileName);
    void closeReadingDialog();
    void fileRead (int generation, juce::File file, SharedRead read);
    void showImportPrompt (juce::File file, SharedRead read);
    void showDetectChordsDialog (juce::File file, SharedRead read);
    void showDetectedChordsPrompt (DetectionRequest request);
    void detectChordsInMidiFile (const DetectionRequest& request, bool append);
    void showHarmonizeMelodyDialog (juce::File file, SharedRead read);
    void finishHarmonizeDialog (int buttonIndex);
    void showReplaceProgressionPrompt (MelodyImportOptions options);
    void layerImportedMelody (const MelodyImportOptions& options, MelodyImportMode mode);
    MidiImportTarget importTarget();

    MidiImportFlowHost& host;
    ProcessorForEditor& processorRef;

    juce::Component::SafePointer<OstinelDialogOverlay> importDialog;
    juce::Component::SafePointer<OstinelDialogOverlay> readingDialog;
    int readGeneration = 0;       // the newest file asked for; earlier readings are dropped
    bool readingFile = false;
    // The one thread that reads imported files (made on the first import); its
    // destruction waits for a reading still running.
    std::unique_ptr<juce::ThreadPool> readThread;
    // A captured file being imported: deleted when its flow lets it go.
    std::shared_ptr<TemporaryImportFile> importFileHold;

    JUCE_DECLARE_NON_COPYABLE (MidiImportFlowController)
};

} // namespace ostinel
