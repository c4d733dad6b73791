/*
 * Scans one plug-in file per request and sends the descriptions found back as XML. A request is
 * first tried on the thread that delivers it; when that finds nothing, it is queued and scanned
 * again on the message thread, and that second answer is sent even when it is empty. Both handlers
 * hold the one mutex while they scan and touch the queue, so their scans never overlap.
 */
#include "ScannerSubprocess.h"

#include "scan/ScanProtocol.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace ostinel
{

namespace
{
    // Time for an orderly quit before the process ends itself.
    constexpr auto quitGrace = std::chrono::seconds (2);
}

ScannerSubprocess::ScannerSubprocess()
{
    formatManager.addFormat (new juce::VST3PluginFormat());
}

ScannerSubprocess::~ScannerSubprocess()
{
    // AsyncUpdater expects that no update is still pending when it is destroyed.
    cancelPendingUpdate();
}

void ScannerSubprocess::handleMessageFromCoordinator (const juce::MemoryBlock& message)
{
    if (message.isEmpty())
        return;

    const std::lock_guard<std::mutex> lock (mutex);
    const auto found = doScan (message);

    if (! found.isEmpty())
    {
        sendResults (found);
        return;
    }

    pendingRequests.push_back (message);
    triggerAsyncUpdate();
}

void ScannerSubprocess::handleConnectionMade() {}

void ScannerSubprocess::handleConnectionLost()
{
    // Static, so a second call in the same process starts neither another thread nor another quit.
    static std::atomic<bool> ending { false };
    if (ending.exchange (true))
        return;

    // The thread captures nothing, so it may outlive this object. _Exit runs no destructors or
    // exit handlers, which a blocked plug-in could hold up.
    std::thread ([]
    {
        std::this_thread::sleep_for (quitGrace);
        std::_Exit (0);
    }).detach();

    juce::JUCEApplicationBase::quit();
}

void ScannerSubprocess::handleAsyncUpdate()
{
    for (;;)
    {
        // Locked afresh for each request, so that new ones can get in between two scans.
        const std::lock_guard<std::mutex> lock (mutex);
        if (pendingRequests.empty())
            return;

        sendResults (doScan (pendingRequests.front()));
        pendingRequests.pop_front();
    }
}

juce::OwnedArray<juce::PluginDescription> ScannerSubprocess::doScan (const juce::MemoryBlock& message)
{
    const auto request = scanprotocol::readRequest (message);

    juce::PluginDescription description;
    description.fileOrIdentifier = request.fileOrIdentifier;
    description.uniqueId = 0;
    description.deprecatedUid = 0;

    juce::OwnedArray<juce::PluginDescription> found;

    for (auto* format : formatManager.getFormats())
    {
        if (format->getName() != request.formatName)
            continue;

        // Off the message thread, a scan goes ahead only for a format that needs that thread free;
        // otherwise the result stays empty and the request is queued.
        if (juce::MessageManager::getInstance()->isThisTheMessageThread()
             || format->requiresUnblockedMessageThreadDuringCreation (description))
            format->findAllTypesForFile (found, request.fileOrIdentifier);

        break;
    }

    return found;
}

void ScannerSubprocess::sendResults (const juce::OwnedArray<juce::PluginDescription>& results)
{
    juce::XmlElement list (scanprotocol::replyRootName);
    for (auto* description : results)
        list.addChildElement (description->createXml().release());

    const auto text = list.toString();
    sendMessageToCoordinator ({ text.toRawUTF8(), text.getNumBytesAsUTF8() });
}

} // namespace ostinel
