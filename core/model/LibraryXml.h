#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <string>

// The XML text of value trees, without building juce::XmlElement objects in between.
// A large library (tens of megabytes) is read and written whole on every change; going
// through XmlElement costs several times more than the file itself.
namespace ostinel::LibraryXml
{
    // Appends tree as the element text that ValueTree::createXml followed by
    // XmlElement::toString (default format) writes for it at this indentation: the same
    // bytes, attribute wrapping after 60 characters, "\r\n" line ends, non-ASCII and
    // control characters as numeric references.
    void writeElement (std::string& out, const juce::ValueTree& tree, int indentation);

    // The XML declaration and the blank line that toString puts before the root element.
    void writeDeclaration (std::string& out);

    // Reads UTF-8 XML text into the value tree that juce::XmlDocument and
    // ValueTree::fromXml make of it. Only plain XML is handled (elements, attributes,
    // the five named and numeric character references, comments, processing
    // instructions, ignored text); anything else, and any error, gives an invalid tree,
    // so that the caller can leave the decision to juce::XmlDocument.
    //
    // With a handler, each child of the root element goes to the handler as soon as it is
    // read instead of into the root (which then comes back without children), so that a
    // large document never has to exist as one tree. After a failure the children handed
    // over so far mean nothing.
    juce::ValueTree parsePlain (const char* text, size_t size,
                                const std::function<void (const juce::ValueTree&)>& rootChildHandler = {});
}
