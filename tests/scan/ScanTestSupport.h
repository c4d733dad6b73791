#pragma once

#include "scan/PluginScannerService.h"
#include "scan/ScanProtocol.h"

#include <juce_events/juce_events.h>
#include <support/MessageLoop.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <unistd.h>

namespace ostinel::testing
{
    inline const juce::File scanWorkerFile { OSTINEL_SCAN_WORKER_PATH };
    inline const juce::File fixtureSynthBundle { OSTINEL_FIXTURE_SYNTH_BUNDLE };
    inline const juce::File twoClassBundle { OSTINEL_FIXTURE_TWO_CLASS_BUNDLE };
    inline const juce::File crashBundle { OSTINEL_FIXTURE_CRASH_BUNDLE };
    inline const juce::File hangBundle { OSTINEL_FIXTURE_HANG_BUNDLE };

    // How long the tests give a file in the worker: ample for the fixtures on a busy
    // machine, and what the hanging fixture costs each test that scans it.
    inline constexpr int scanReplyTimeoutMs = 6000;

    // ~/.vst3, where the scanner looks first; HOME is the test run's own folder.
    inline juce::File userVst3Folder()
    {
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".vst3");
    }

    // Empties ~/.vst3 and copies the given bundles into it; returns their new paths in order.
    inline juce::StringArray installPlugins (std::initializer_list<juce::File> bundles)
    {
        const auto folder = userVst3Folder();
        folder.deleteRecursively();
        folder.createDirectory();

        juce::StringArray installed;
        for (const auto& bundle : bundles)
        {
            const auto target = folder.getChildFile (bundle.getFileName());
            bundle.copyDirectoryTo (target);
            installed.add (target.getFullPathName());
        }
        return installed;
    }

    // A process's arguments, separated by blanks.
    inline juce::String commandLineOf (int processId)
    {
        juce::MemoryBlock bytes;
        juce::File ("/proc/" + juce::String (processId) + "/cmdline").loadFileAsData (bytes);
        for (size_t i = 0; i < bytes.getSize(); ++i)
            if (bytes[i] == 0)
                bytes[i] = ' ';
        return bytes.toString();
    }

    // Process ids of this process's children that run the scan worker, zombies included:
    // a worker that was killed but never reaped is a leak too.
    inline std::vector<int> liveScanWorkers()
    {
        std::vector<int> found;
        const juce::String ownId (getpid());

        for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
        {
            const auto folder = entry.getFile();
            if (! folder.getFileName().containsOnly ("0123456789"))
                continue;

            juce::StringArray status;
            folder.getChildFile ("status").readLines (status);
            bool isOurChild = false;
            for (const auto& line : status)
                if (line.startsWith ("PPid:"))
                    isOurChild = line.fromFirstOccurrenceOf (":", false, false).trim() == ownId;

            const auto commandLine = commandLineOf (folder.getFileName().getIntValue());
            if (isOurChild && commandLine.contains (ostinel::scanprotocol::workerFileName))
                found.push_back (folder.getFileName().getIntValue());
        }
        return found;
    }

    // A settings file in memory that several services may share.
    struct MemorySettings
    {
        std::shared_ptr<std::map<juce::String, juce::String>> values = std::make_shared<std::map<juce::String, juce::String>>();

        ScanSettingsCallbacks callbacks (juce::File pedalFile = {}) const
        {
            ScanSettingsCallbacks result;
            const auto read = [values = values] (const juce::String& key)
            {
                const auto found = values->find (key);
                return found != values->end() ? found->second : juce::String();
            };
            result.loadKnownList = [read] { return read ("knownPluginsXml"); };
            result.saveKnownList = [values = values] (const juce::String& xml) { (*values)["knownPluginsXml"] = xml; };
            result.hasScanned = [read] { return read ("hasScannedVst3") == "1"; };
            result.markScanned = [values = values] { (*values)["hasScannedVst3"] = "1"; };
            result.pedalFile = pedalFile;
            return result;
        }

        juce::String operator[] (const juce::String& key) const
        {
            const auto found = values->find (key);
            return found != values->end() ? found->second : juce::String();
        }
    };

    inline ScanWorkerOptions withWorker (int replyTimeoutMs = scanReplyTimeoutMs)
    {
        ScanWorkerOptions options;
        options.workerFile = scanWorkerFile;
        options.replyTimeoutMs = replyTimeoutMs;
        return options;
    }

    inline ScanWorkerOptions withoutWorker()
    {
        ScanWorkerOptions options;
        options.workerFile = juce::File();
        return options;
    }

    // Starts a scan and runs the message loop until it has finished; returns the
    // instrument count it reported, or -1 when it did not finish in time.
    inline int scanAndWait (PluginScannerService& service, int timeoutMs = 120000)
    {
        int reported = -1;
        service.startScan ([&reported] (int count) { reported = count; });
        pumpMessagesUntil ([&] { return reported >= 0; }, timeoutMs);
        return reported;
    }

    inline juce::StringArray namesOf (const juce::Array<juce::PluginDescription>& descriptions)
    {
        juce::StringArray names;
        for (const auto& description : descriptions)
            names.add (description.name);
        return names;
    }
}
