/*
 * Turns a worker's reply into plug-in descriptions, taking all of them or none.
 */
#include "scan/ScanReply.h"

#include "scan/ScanProtocol.h"

namespace ostinel
{

bool readScanReply (const juce::MemoryBlock& reply,
                    const juce::String& formatName,
                    const juce::String& fileOrIdentifier,
                    juce::OwnedArray<juce::PluginDescription>& result)
{
    // Checked before any parsing; the limit also keeps the size within int for the cast below.
    if (reply.getSize() > maxScanReplyBytes)
        return false;

    const auto text = juce::String::fromUTF8 (static_cast<const char*> (reply.getData()), (int) reply.getSize());
    const auto root = juce::parseXML (text);
    if (root == nullptr || ! root->hasTagName (scanprotocol::replyRootName))
        return false;

    // Gathered apart from result, so that two good entries followed by one for another file add
    // nothing.
    juce::OwnedArray<juce::PluginDescription> found;
    for (auto* child : root->getChildIterator())
    {
        auto description = std::make_unique<juce::PluginDescription>();
        if (! description->loadFromXml (*child)
             || description->pluginFormatName != formatName
             || description->fileOrIdentifier != fileOrIdentifier)
            return false;

        found.add (description.release());
    }

    result.addCopiesOf (found);
    return true;
}

} // namespace ostinel
