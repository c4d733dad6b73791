/*
 * A JUCE application without a window that holds one ScannerSubprocess: initialise sets it up from
 * the command line and shutdown destroys it. main installs the factory that creates the
 * application.
 */
#include "ScannerSubprocess.h"

#include "scan/ScanProtocol.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostinel
{
    // Scans plug-in files for the scanner service of the standalone app and of the
    // plug-in. Shows nothing, keeps nothing between requests, writes no file.
    class OstinelScanWorkerApp final : public juce::JUCEApplication
    {
    public:
        const juce::String getApplicationName() override { return "OstinelScanWorker"; }
        const juce::String getApplicationVersion() override { return "1.0.0"; }
        // Several services may scan at once, each with its own worker.
        bool moreThanOneInstanceAllowed() override { return true; }
        void anotherInstanceStarted (const juce::String&) override {}

        void initialise (const juce::String& commandLine) override
        {
            subprocess = std::make_unique<ScannerSubprocess>();
            // Without a usable worker argument, as when started by hand, the program ends with
            // exit code 1 instead of idling in its message loop.
            if (! subprocess->initialiseFromCommandLine (commandLine, scanprotocol::workerId, 0))
            {
                setApplicationReturnValue (1);
                quit();
            }
        }

        void shutdown() override { subprocess.reset(); }

    private:
        std::unique_ptr<ScannerSubprocess> subprocess;
    };
}

juce::JUCEApplicationBase* createScanWorkerApp();
juce::JUCEApplicationBase* createScanWorkerApp() { return new ostinel::OstinelScanWorkerApp(); }

int main (int argc, char* argv[])
{
    // Must be set before JUCE's main, which creates the application through it.
    juce::JUCEApplicationBase::createInstance = &createScanWorkerApp;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
