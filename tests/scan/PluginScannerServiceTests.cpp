/*
 * Drives the scanner service through whole scans and checks its instrument list, its blacklist and
 * what it leaves in the settings. A MemorySettings object outlives the services built on it, so
 * building a second service on the same object acts as a restart. With a worker a crashing bundle
 * is loaded in another process; without one it would be loaded into the test itself, so those
 * tests need it blacklisted first or run the scan in a child process. Finish callbacks arrive as
 * messages, so a test has to pump messages to see a scan end.
 */
#include "ScanTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>

namespace
{

using namespace ostinel::testing;
using ostinel::PluginScannerService;

// In the order the service lists them, since StringArray equality depends on order. A space sorts
// before a letter, so both \"Fixture Twin\" names come before \"FixtureSynth\".
const juce::StringArray allThreeInstruments { "Fixture Twin A", "Fixture Twin B", "FixtureSynth" };

TEST (PluginScannerService, FindsEveryGoodPluginAndBlacklistsTheOnesThatCrashOrHang)
{
    const auto installed = installPlugins ({ fixtureSynthBundle, twoClassBundle, crashBundle, hangBundle });
    MemorySettings settings;
    {
        PluginScannerService service (settings.callbacks(), withWorker());
        EXPECT_FALSE (service.hasScanned());

        // Plugins and files are counted apart: one synth plus the two classes of the twin bundle
        // make 3 plugins, while all 4 files count as scanned, including the two that failed.
        EXPECT_EQ (scanAndWait (service), 3);
        EXPECT_FALSE (service.isScanning());
        EXPECT_EQ (service.getFilesTotal(), 4);
        EXPECT_EQ (service.getFilesScanned(), 4);
        EXPECT_EQ (namesOf (service.getInstrumentList()), allThreeInstruments);

        auto blacklist = service.getKnownPlugins().getBlacklistedFiles();
        // Sorted so that the order in which the files failed does not matter.
        blacklist.sort (false);
        EXPECT_EQ (blacklist, (juce::StringArray { installed[2], installed[3] }));

        EXPECT_TRUE (service.hasScanned());
        EXPECT_TRUE (liveScanWorkers().empty()) << "every worker ended with the scan";
    }

    // Read after the service is destroyed, so both values must have reached the settings by then.
    EXPECT_EQ (settings["hasScannedVst3"], "1");
    const auto saved = settings["knownPluginsXml"];
    EXPECT_TRUE (saved.startsWith ("<?xml")) << saved;
    EXPECT_FALSE (saved.containsAnyOf ("\r\n")) << "one line";
    EXPECT_TRUE (saved.contains ("BLACKLISTED"));
}

TEST (PluginScannerService, TheKnownListSurvivesARestartAndForgetsPluginsThatWereRemoved)
{
    const auto installed = installPlugins ({ fixtureSynthBundle, twoClassBundle, crashBundle });
    MemorySettings settings;
    {
        PluginScannerService first (settings.callbacks(), withWorker());
        ASSERT_EQ (scanAndWait (first), 3);
    }

    // Without the worker the crashing file stays blacklisted, so it is never loaded
    // into this process (which would end the test).
    {
        PluginScannerService restarted (settings.callbacks(), withoutWorker());
        EXPECT_TRUE (restarted.hasScanned());
        EXPECT_EQ (namesOf (restarted.getInstrumentList()), allThreeInstruments);
        // The three plugins were already in the list before this scan, so the result is not a
        // count of new entries.
        EXPECT_EQ (scanAndWait (restarted), 3);
        EXPECT_EQ (restarted.getKnownPlugins().getBlacklistedFiles(), juce::StringArray { installed[2] });
    }

    // A removed bundle leaves the list as soon as the next scan starts.
    juce::File (installed[1]).deleteRecursively();
    {
        PluginScannerService restarted (settings.callbacks(), withoutWorker());
        EXPECT_EQ (namesOf (restarted.getInstrumentList()), allThreeInstruments);

        bool finished = false;
        restarted.startScan ([&finished] (int) { finished = true; });
        // Checked before any message is pumped: the removal must be done by the time startScan
        // returns, not when the scan finishes. Both twins go with their one bundle, which takes
        // the list from 3 names to 1.
        EXPECT_EQ (namesOf (restarted.getInstrumentList()), juce::StringArray { "FixtureSynth" });
        ASSERT_TRUE (pumpMessagesUntil ([&] { return finished; }, 120000));
    }
    EXPECT_TRUE (liveScanWorkers().empty());
}

TEST (PluginScannerService, WithTheWorkerEveryFileThatFailedBeforeIsTriedAgain)
{
    const auto installed = installPlugins ({ fixtureSynthBundle, twoClassBundle });
    const auto brokenWorker = userVst3Folder().getSiblingFile ("BrokenWorker");
    ASSERT_TRUE (brokenWorker.replaceWithText ("not a program"));
    MemorySettings settings;
    {
        // Only the worker file differs from the usual options. Both bundles are good, yet each is
        // blacklisted because its worker could not run.
        auto options = withWorker();
        options.workerFile = brokenWorker;
        PluginScannerService failing (settings.callbacks(), options);
        EXPECT_EQ (scanAndWait (failing), 0);
        EXPECT_EQ (failing.getKnownPlugins().getBlacklistedFiles().size(), 2);
    }

    // Starts from the settings of the failing service, with both files blacklisted. Getting 3
    // plugins and an empty blacklist shows that the old entries were retried and then cleared.
    PluginScannerService service (settings.callbacks(), withWorker());
    EXPECT_EQ (scanAndWait (service), 3);
    EXPECT_TRUE (service.getKnownPlugins().getBlacklistedFiles().isEmpty());
    EXPECT_TRUE (liveScanWorkers().empty());
}

TEST (PluginScannerService, InProcessThePedalFileMarksThePluginWhoseScanCrashed)
{
    const auto installed = installPlugins ({ fixtureSynthBundle, crashBundle });
    const auto pedal = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("pedal-" + juce::Uuid().toString() + ".txt");
    MemorySettings settings;

    // The statement runs in a child process, which the crash ends. If the scan survives, exit code
    // 0 makes the death test fail. Changes the child makes in memory are lost here, so the pedal
    // file on disk is the only thing that carries the crash over to the service below.
    EXPECT_DEATH (
        {
            PluginScannerService service (settings.callbacks (pedal), withoutWorker());
            scanAndWait (service, 60000);
            std::exit (0);
        },
        "");

    EXPECT_EQ (pedal.loadFileAsString().trim(), installed[1]);

    // The next scan reads the pedal, skips the crashing file and finds the other.
    PluginScannerService service (settings.callbacks (pedal), withoutWorker());
    // This scan runs in the test's own process, so the crashing file must be blacklisted from the
    // pedal before it could be loaded. One of the two files is left to give a plugin.
    EXPECT_EQ (scanAndWait (service), 1);
    EXPECT_EQ (namesOf (service.getInstrumentList()), juce::StringArray { "FixtureSynth" });
    EXPECT_EQ (service.getKnownPlugins().getBlacklistedFiles(), juce::StringArray { installed[1] });
}

TEST (PluginScannerService, DestroyingItDuringAHungScanStopsTheScanAndItsWorkerInTime)
{
    installPlugins ({ hangBundle });
    MemorySettings settings;
    // Declared before the service, so the callback's reference stays valid even if it were called
    // during or after the service's destruction.
    bool finishedCalled = false;

    auto service = std::make_unique<PluginScannerService> (settings.callbacks(), withWorker());
    service->startScan ([&finishedCalled] (int) { finishedCalled = true; });
    // Waits for a worker to exist, then half a second more so that it can get into the hanging
    // file; destroying the service earlier would test an idle scan.
    ASSERT_TRUE (pumpMessagesUntil ([] { return ! liveScanWorkers().empty(); }, 20000));
    juce::Thread::sleep (500);

    const auto started = std::chrono::steady_clock::now();
    service.reset();
    EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::seconds (10));

    EXPECT_TRUE (liveScanWorkers().empty());
    // The condition is never true, so this pumps for the full 200 ms and gives a late finish
    // message its chance to arrive.
    pumpMessagesUntil ([] { return false; }, 200);
    EXPECT_FALSE (finishedCalled) << "a finish message queued for a destroyed service does nothing";
}

TEST (PluginScannerService, ListsInstrumentsByNameIgnoringCaseWithoutOstinelItself)
{
    struct Entry
    {
        const char* name;
        bool instrument;
    };
    // Five entries, out of order, become three: \"Ostinel\" is dropped for its name and \"Some
    // Delay\" because it is not an instrument.
    const Entry entries[] {
        { "b Synth", true },
        { "Ostinel", true },
        { "A Synth", true },
        { "Some Delay", false },
        { "c Organ", true },
    };

    juce::KnownPluginList list;
    int id = 1;
    for (const auto& entry : entries)
    {
        juce::PluginDescription description;
        description.name = entry.name;
        description.isInstrument = entry.instrument;
        description.pluginFormatName = "VST3";
        description.fileOrIdentifier = "/nowhere/" + juce::String (entry.name) + ".vst3";
        // addType replaces an entry with the same file and id, so each one gets its own and all
        // five stay. The paths need not exist, as nothing is scanned here.
        description.uniqueId = id++;
        list.addType (description);
    }

    MemorySettings settings;
    (*settings.values)["knownPluginsXml"] = list.createXml()->toString (juce::XmlElement::TextFormat().singleLine());
    PluginScannerService service (settings.callbacks(), withoutWorker());
    EXPECT_EQ (namesOf (service.getInstrumentList()), (juce::StringArray { "A Synth", "b Synth", "c Organ" }));
    // A saved list does not count as a scan: hasScannedVst3 was never set, so this stays false
    // although three instruments are listed.
    EXPECT_FALSE (service.hasScanned());
}

TEST (PluginScannerService, UnreadableOrMissingSettingsGiveAnEmptyList)
{
    MemorySettings broken;
    (*broken.values)["knownPluginsXml"] = "<KNOWNPLUGINS><PLUGIN name=";
    (*broken.values)["hasScannedVst3"] = "1";
    // The XML breaks off inside an attribute, so no list can be read from it, but the scanned flag
    // is a separate value and still holds.
    PluginScannerService fromBroken (broken.callbacks(), withoutWorker());
    EXPECT_TRUE (fromBroken.getInstrumentList().isEmpty());
    EXPECT_TRUE (fromBroken.hasScanned());

    // Built with no settings callbacks at all, so the service has to start empty and unscanned
    // without them.
    PluginScannerService withoutSettings ({}, withoutWorker());
    EXPECT_TRUE (withoutSettings.getInstrumentList().isEmpty());
    EXPECT_FALSE (withoutSettings.hasScanned());
}

} // namespace
