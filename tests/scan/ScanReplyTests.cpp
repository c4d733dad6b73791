/*
 * Hands readScanReply made-up replies and checks both its verdict and the descriptions it
 * delivers. pluginXml builds single entries, which the tests join inside a root element, and
 * bytesOf turns the text into the block a worker's reply arrives as. One test runs a table of good
 * and bad replies, the other goes past the size bound.
 */
#include "scan/ScanReply.h"

#include <gtest/gtest.h>

namespace
{

const juce::String askedFile ("/home/u/.vst3/Asked.vst3");

juce::String pluginXml (const juce::String& name, const juce::String& file, const juce::String& format = "VST3")
{
    // The entries are joined inside one document, where an XML declaration is allowed only at the
    // very start, hence no header here.
    juce::PluginDescription description;
    description.name = name;
    description.pluginFormatName = format;
    description.fileOrIdentifier = file;
    description.uniqueId = 0x1234;
    description.isInstrument = true;
    return description.createXml()->toString (juce::XmlElement::TextFormat().withoutHeader().singleLine());
}

juce::MemoryBlock bytesOf (const juce::String& text)
{
    // The size leaves out the closing null, so "" becomes an empty block.
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

struct ReplyCase
{
    const char* what;
    juce::String reply;
    bool believed;
    // Zero in each refused case: a valid entry ahead of a bad one must not be kept either.
    int descriptions;
};

TEST (ScanReply, OnlyAWellFormedListAboutTheAskedFileIsBelieved)
{
    const auto header = juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    const ReplyCase cases[] {
        { "two classes of the asked file", header + "<LIST>" + pluginXml ("A", askedFile) + pluginXml ("B", askedFile) + "</LIST>", true, 2 },
        { "an empty list: the file holds no plug-in", header + "<LIST/>", true, 0 },
        { "a root that is not LIST", "<KNOWNPLUGINS>" + pluginXml ("A", askedFile) + "</KNOWNPLUGINS>", false, 0 },
        { "text that is not XML", "Segmentation fault", false, 0 },
        { "nothing at all", "", false, 0 },
        { "a description of another file", "<LIST>" + pluginXml ("A", askedFile) + pluginXml ("B", "/usr/lib/other.vst3") + "</LIST>", false, 0 },
        { "a description of another format", "<LIST>" + pluginXml ("A", askedFile, "AudioUnit") + "</LIST>", false, 0 },
        { "a child that is no plug-in description", "<LIST><PLUGIN_NOT/></LIST>", false, 0 },
        { "text inside the list", "<LIST>junk" + pluginXml ("A", askedFile) + "</LIST>", false, 0 },
    };

    for (const auto& c : cases)
    {
        juce::OwnedArray<juce::PluginDescription> result;
        EXPECT_EQ (ostinel::readScanReply (bytesOf (c.reply), "VST3", askedFile, result), c.believed) << c.what;
        EXPECT_EQ (result.size(), c.descriptions) << c.what;
    }
}

TEST (ScanReply, AReplyLargerThanTheBoundIsRefusedUnread)
{
    const auto one = pluginXml ("A", askedFile);

    juce::MemoryOutputStream list;
    list << "<LIST>";
    // The <= adds one entry beyond what fits: with a bound of 1000 and entries of 300 bytes, i
    // runs from 0 to 3 and gives 1200 bytes. The list is otherwise valid, so only its size can get
    // it refused.
    for (size_t i = 0; i <= ostinel::maxScanReplyBytes / (size_t) one.getNumBytesAsUTF8(); ++i)
        list << one;
    list << "</LIST>";

    juce::OwnedArray<juce::PluginDescription> result;
    EXPECT_FALSE (ostinel::readScanReply (list.getMemoryBlock(), "VST3", askedFile, result));
    EXPECT_TRUE (result.isEmpty());
}

} // namespace
