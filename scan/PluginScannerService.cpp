/*
 * Runs a VST3 scan on a background thread, while the settings callbacks are called on the message
 * thread. startScan loads the stored list, chooses worker or in-process scanning and prunes
 * vanished files before the thread starts. run then works through the files with JUCE's directory
 * scanner and posts saves and the final finishScan back to the message thread. Atomics carry the
 * progress between threads, and the shared alive flag turns messages still queued at destruction
 * into no-ops.
 */
#include "scan/PluginScannerService.h"

#include "platform/PlatformPaths.h"
#include "scan/ScanProtocol.h"

#include <dlfcn.h>
#include <link.h>

namespace ostinel
{

namespace
{
    const juce::String ownPluginName ("Ostinel");
    constexpr int filesBetweenSaves = 5;
    constexpr int stopTimeoutMs = 10000;
}

juce::File getRunningModuleFile()
{
    // dladdr1 looks up the module that contains this function's own address, so a plug-in finds
    // its shared object and not the host's executable.
    Dl_info info {};
    link_map* module = nullptr;
    if (dladdr1 (reinterpret_cast<void*> (&getRunningModuleFile), &info, reinterpret_cast<void**> (&module), RTLD_DL_LINKMAP) == 0
         || module == nullptr)
        return {};

    // The main program's entry has no name; the kernel knows its real path.
    if (module->l_name == nullptr || module->l_name[0] == 0)
        return juce::File ("/proc/self/exe").getLinkedTarget();

    return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (module->l_name));
}

juce::File ScanWorkerOptions::findScanWorkerBesideRunningModule()
{
    return getRunningModuleFile().getSiblingFile (scanprotocol::workerFileName);
}

juce::File defaultScanPedalFile()
{
    const auto folder = platform::getSettingsFolder();
    return folder == juce::File() ? juce::File() : folder.getChildFile ("OstinelScanPedal.txt");
}

//==============================================================================
PluginScannerService::PluginScannerService (ScanSettingsCallbacks settingsToUse, ScanWorkerOptions optionsToUse)
    : juce::Thread ("Ostinel VST3 scan"),
      settings (std::move (settingsToUse)),
      options (std::move (optionsToUse))
{
    formatManager.addFormat (new juce::VST3PluginFormat());
}

PluginScannerService::~PluginScannerService()
{
    *alive = false;
    stopThread (stopTimeoutMs);
    // The known list's custom scanner ends any worker it still runs.
    knownList.setCustomScanner (nullptr);
}

void PluginScannerService::startScan (std::function<void (int)> finished)
{
    // scanning stays true until finishScan has run on the message thread, and the thread itself
    // may outlive that by a moment, so both are tested.
    if (scanning.load() || isThreadRunning())
        return;

    loadKnownPlugins();

    if (! options.workerFile.existsAsFile())
    {
        // Drops a scanner left by an earlier scan, so that files load in this process; the
        // blacklist is kept here.
        knownList.setCustomScanner (nullptr);
    }
    else
    {
        knownList.setCustomScanner (std::make_unique<OutOfProcessScanner> (options.workerFile.getFullPathName(),
                                                                           options.replyTimeoutMs));
        // Out of process a bad file only costs itself, so everything that failed before
        // gets another chance.
        knownList.clearBlacklistedFiles();
        settings.pedalFile.deleteFile();
    }

    // Blacklists the files that an in-process scan was on when its process died. The worker branch
    // has just deleted the pedal file, so there it adds nothing.
    juce::PluginDirectoryScanner::applyBlacklistingsFromDeadMansPedal (knownList, settings.pedalFile);

    // VST3 bundles are folders, so "still there" means exists, not existsAsFile.
    for (const auto& type : knownList.getTypes())
        if (type.fileOrIdentifier.isNotEmpty()
             && ! juce::File::createFileWithoutCheckingPath (type.fileOrIdentifier).exists())
            knownList.removeType (type);

    onFinished = std::move (finished);
    filesScanned = 0;
    filesTotal = 0;
    scanning = true;
    startThread();
}

void PluginScannerService::run()
{
    auto* format = formatManager.getFormat (0);
    const auto folders = format->getDefaultLocationsToSearch();
    filesTotal = format->searchPathsForPlugins (folders, true, false).size();

    {
        juce::PluginDirectoryScanner scanner (knownList, *format, folders, true, settings.pedalFile, false);

        while (! threadShouldExit())
        {
            juce::String nameOfPluginBeingScanned;
            if (! scanner.scanNextFile (true, nameOfPluginBeingScanned))
                break;

            // Partial results are stored when the count reaches 5, 10 and so on, so a scan cut
            // short keeps most of its work.
            if (++filesScanned % filesBetweenSaves == 0)
                postToMessageThread ([this] { saveKnownPlugins(); });
        }
        // Leaving this scope ends the worker (scanFinished), before anyone hears the scan is over.
    }

    // The loop leaves before counting when scanNextFile returns false, so the counter can end
    // short of the total.
    filesScanned = filesTotal.load();
    postToMessageThread ([this] { finishScan(); });
}

void PluginScannerService::postToMessageThread (std::function<void()> action)
{
    // flag is a copy of the shared pointer, so it can still be read after the service is gone. The
    // destructor clears it on the same thread that runs this, so no lock is needed.
    juce::MessageManager::callAsync ([flag = alive, action = std::move (action)]
    {
        if (*flag)
            action();
    });
}

void PluginScannerService::finishScan()
{
    saveKnownPlugins();
    scanning = false;

    if (onFinished)
    {
        const int count = getInstrumentList().size();
        // Moved out before the call, so that a callback that starts another scan does not
        // overwrite the function being run.
        auto finished = std::move (onFinished);
        onFinished = nullptr;
        finished (count);
    }
}

bool PluginScannerService::hasScanned()
{
    loadKnownPlugins();
    return settings.hasScanned && settings.hasScanned();
}

juce::Array<juce::PluginDescription> PluginScannerService::getInstrumentList()
{
    loadKnownPlugins();

    juce::Array<juce::PluginDescription> instruments;
    for (const auto& type : knownList.getTypes())
        if (type.isInstrument && type.name != ownPluginName)
            instruments.add (type);

    std::stable_sort (instruments.begin(), instruments.end(),
                      [] (const juce::PluginDescription& a, const juce::PluginDescription& b)
                      { return a.name.compareIgnoreCase (b.name) < 0; });
    return instruments;
}

void PluginScannerService::loadKnownPlugins()
{
    if (listLoaded)
        return;

    // Set before loading, so that a missing or unreadable list is not tried again and a later call
    // cannot replace scan results with the stored list.
    listLoaded = true;
    if (! settings.loadKnownList)
        return;

    if (const auto xml = juce::parseXML (settings.loadKnownList()))
        knownList.recreateFromXml (*xml);
}

void PluginScannerService::saveKnownPlugins()
{
    if (settings.saveKnownList)
        if (const auto xml = knownList.createXml())
            settings.saveKnownList (xml->toString (juce::XmlElement::TextFormat().singleLine()));

    if (settings.markScanned)
        settings.markScanned();
}

} // namespace ostinel
