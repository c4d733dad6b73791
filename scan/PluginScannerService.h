#pragma once

#include "scan/OutOfProcessScanner.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>

namespace ostinel
{
    // How the scanner keeps what it found, given by its owner (which knows where the
    // settings live). Any function may be empty: then its read gives nothing and its
    // write does nothing.
    struct ScanSettingsCallbacks
    {
        std::function<juce::String()> loadKnownList;                 // the known list's XML as stored, empty when none
        std::function<void (const juce::String& xml)> saveKnownList;
        std::function<bool()> hasScanned;                           // a scan has finished on this machine
        std::function<void()> markScanned;
        juce::File pedalFile;   // the dead-man's-pedal file, see defaultScanPedalFile()
    };

    // Where the scan worker is looked for and how long a file may take in it.
    struct ScanWorkerOptions
    {
        juce::File workerFile = findScanWorkerBesideRunningModule();
        int replyTimeoutMs = OutOfProcessScanner::defaultReplyTimeoutMs;

        // "OstinelScanWorker" in the folder of the module this code runs in: the standalone
        // executable, or Ostinel.so inside the bundle when a host loaded the plug-in.
        static juce::File findScanWorkerBesideRunningModule();
    };

    // "OstinelScanPedal.txt" beside the settings file.
    juce::File defaultScanPedalFile();

    // The file of the executable or shared object that holds this code.
    juce::File getRunningModuleFile();

    // Scans the VST3 folders on its own thread and keeps the known-plug-in list and that a
    // scan finished through its ScanSettingsCallbacks. Out of process when the worker is
    // there, else in process guarded by the dead-man's pedal. Created, used and destroyed
    // on the message thread; the progress counters may be read from any thread.
    class PluginScannerService final : private juce::Thread
    {
    public:
        explicit PluginScannerService (ScanSettingsCallbacks settings, ScanWorkerOptions options = {});

        // Stops the scan, and with it any worker, within 10 s; queued save and finish
        // messages then do nothing and the finish function is never called.
        ~PluginScannerService() override;

        // Starts a scan unless one is under way (then the function is dropped uncalled).
        // onFinished is called on the message thread with the number of instruments.
        void startScan (std::function<void (int instrumentsFound)> onFinished);

        bool isScanning() const noexcept { return scanning.load(); }
        int getFilesScanned() const noexcept { return filesScanned.load(); }
        int getFilesTotal() const noexcept { return filesTotal.load(); }

        bool hasScanned();

        // The known instruments, Ostinel itself left out, sorted by name ignoring case.
        juce::Array<juce::PluginDescription> getInstrumentList();

        void loadKnownPlugins();
        void saveKnownPlugins();

        // Every known plug-in and the blacklist. Read it only while no scan runs.
        const juce::KnownPluginList& getKnownPlugins() const noexcept { return knownList; }

    private:
        void run() override;
        void postToMessageThread (std::function<void()> action);
        void finishScan();

        ScanSettingsCallbacks settings;
        ScanWorkerOptions options;
        juce::AudioPluginFormatManager formatManager;
        juce::KnownPluginList knownList;
        bool listLoaded = false;
        std::atomic<bool> scanning { false };
        std::atomic<int> filesScanned { 0 };
        std::atomic<int> filesTotal { 0 };
        std::function<void (int)> onFinished;
        std::shared_ptr<bool> alive = std::make_shared<bool> (true);

        JUCE_DECLARE_NON_COPYABLE (PluginScannerService)
    };
}
