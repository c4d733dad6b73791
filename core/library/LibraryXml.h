#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The XML text of value trees, without building juce::XmlElement objects in between.
// A large library (tens of megabytes) is read and written whole on every change; going
// through XmlElement costs several times more than the file itself.
namespace ostinel::LibraryXml
{
    // Bytes written through a cursor: room is made once for each piece, which is then
    // written without a check per character. Grows by doubling; the bytes can be handed
    // over as a MemoryBlock without a copy.
    class TextBuffer
    {
    public:
        // A cursor with room for at least bytes after it, valid until the next call that
        // makes room; advanceTo then says how far it was written.
        char* room (size_t bytes)
        {
            if (capacity - used < bytes)
                grow (bytes);
            return base + used;
        }

        void advanceTo (const char* end) noexcept { used = (size_t) (end - base); }

        void append (const char* text, size_t length)
        {
            std::memcpy (room (length), text, length);
            used += length;
        }

        void append (char c) { *room (1) = c; ++used; }

        template <size_t size>
        void appendLiteral (const char (&text)[size]) { append (text, size - 1); }
        void reserve (size_t bytes);
        void clear() noexcept { used = 0; } // keeps the room

        const char* data() const noexcept { return base; }
        size_t size() const noexcept { return used; }

        juce::MemoryBlock takeBytes();

    private:
        void grow (size_t bytes);

        juce::MemoryBlock block;
        char* base = nullptr;
        size_t used = 0, capacity = 0;
    };

    // Writes one element as XmlElement::toString (default format) writes it: attributes
    // in the order given, wrapped once a line passes 60 characters, each child on its own
    // line two spaces further in, "\r\n" line ends, non-ASCII and control characters as
    // numeric references. Values take the text form of juce::var.
    class ElementWriter
    {
    public:
        ElementWriter (TextBuffer& out, const juce::Identifier& type, int indentation);

        void attribute (const juce::Identifier& name, const juce::var& value);
        void attributes (const juce::ValueTree& tree);                 // every property, in order
        void text (const juce::Identifier& name, const juce::String& value);
        void text (const juce::Identifier& name, const char* utf8);     // NUL-terminated
        void integer (const juce::Identifier& name, int value);
        void number (const juce::Identifier& name, double value);
        void flag (const juce::Identifier& name, bool value);
        void hex (const juce::Identifier& name, const juce::uint8* bytes, size_t size); // lowercase digits

        // Starts the next child's line; the caller writes the child at childIndentation().
        void startChild();
        int childIndentation() const noexcept { return indent + 2; }

        // "/>" without children, else the closing tag on its own line.
        void finish();

    private:
        // The line break when the line is full, the name and '="'; then room for valueRoom.
        char* startAttribute (const juce::Identifier& name, size_t valueRoom);
        void endAttribute (char* end);

        TextBuffer& out;
        const char* tag;
        size_t tagLength;
        int indent;
        int lineLength = 0;
        size_t attributeStart = 0;
        bool hasChildren = false;
    };

    // Appends tree as the element text that ValueTree::createXml followed by
    // XmlElement::toString (default format) writes for it at this indentation.
    void writeElement (TextBuffer& out, const juce::ValueTree& tree, int indentation);
    void writeElement (std::string& out, const juce::ValueTree& tree, int indentation);

    // The XML declaration and the blank line that toString puts before the root element.
    void writeDeclaration (TextBuffer& out);

    // The attributes of one element as read from the text, for readers that need no
    // tree. Lookups convert the text as juce::var converts a string to the kind wanted.
    // Valid only during the call that hands it over.
    struct RawAttributes
    {
        struct Attribute
        {
            std::string_view name;
            std::string_view value;  // UTF-8, references already resolved
            bool inDocument = true;  // value points into the document text
            const char* pooledName = nullptr; // the name's juce::Identifier text, when the parser knows it
        };

        const Attribute* find (const juce::Identifier& name) const noexcept;

        juce::String text (const juce::Identifier& name, const juce::String& fallback) const;
        int integer (const juce::Identifier& name, int fallback) const;
        double number (const juce::Identifier& name, double fallback) const;
        bool flag (const juce::Identifier& name, bool fallback) const;

        void clear() noexcept;
        void add (const Attribute& attribute);
        const std::vector<Attribute>& all() const noexcept { return attributes; }

        // False when no attribute of that name is listed; true means perhaps.
        bool mayHave (std::string_view name) const noexcept;

        // The same two with the name's bucket worked out once, for the parser.
        static size_t bucketOf (std::string_view name) noexcept;
        bool mayHaveInBucket (size_t bucket) const noexcept { return slotOfBucket[bucket] != noAttribute; }
        void addInBucket (const Attribute& attribute, size_t bucket);

        // Short values repeat all over a library ("0", "4.0", "maj"): the parser shares them.
        const juce::String& (*sharedValue) (void* context, std::string_view value) = nullptr;
        void* sharedContext = nullptr;

    private:
        juce::String makeString (const Attribute&) const;

        // Names hashed into buckets, each naming the one attribute in it, so that a
        // lookup is one comparison.
        static constexpr size_t bucketCount = 64; // the hash in LibraryXml.cpp gives 0..63
        static constexpr signed char noAttribute = -1, severalAttributes = -2;

        std::vector<Attribute> attributes;
        std::array<signed char, bucketCount> slotOfBucket = makeEmptyBuckets();

        // The numbers of recent short texts; each is what the text reads as, whatever the element.
        struct NumberMemo
        {
            char text[16];
            juce::uint8 length = 0;
            bool used = false;
            double number = 0.0;
        };
        mutable std::array<NumberMemo, 16> numberMemos {};
        mutable size_t nextGuess = 0; // the attribute after the one found last

        static constexpr std::array<signed char, bucketCount> makeEmptyBuckets()
        {
            std::array<signed char, bucketCount> buckets {};
            for (auto& b : buckets)
                b = noAttribute;
            return buckets;
        }
    };

    struct PlainHandlers
    {
        // Each child of the root as soon as it is read, instead of into the root (which
        // then comes back without children), so a large document never exists as one tree.
        std::function<void (const juce::ValueTree&)> rootChild;

        // Elements of this type directly inside a child of the root go here instead of
        // into that child's tree (their own children are checked and dropped).
        juce::Identifier rawType;
        std::function<void (const RawAttributes&)> rawElement;
    };

    // Reads UTF-8 XML text into the value tree that juce::XmlDocument and
    // ValueTree::fromXml make of it. Only plain XML is handled (elements, attributes,
    // the five named and numeric character references, comments, processing
    // instructions, ignored text); anything else, and any error, gives an invalid tree,
    // so that the caller can leave the decision to juce::XmlDocument. After a failure,
    // whatever the handlers were given means nothing.
    juce::ValueTree parsePlain (const char* text, size_t size, const PlainHandlers& handlers);
    juce::ValueTree parsePlain (const char* text, size_t size,
                                const std::function<void (const juce::ValueTree&)>& rootChildHandler = {});

    // Reads a run of the root's children, the text between two of them as parsePlain reads
    // it inside the root, handing each child to the handlers. The run must end with the
    // text: false for anything left open at the end, a closing tag of the root's own
    // level, and everything that parsePlain refuses.
    bool parsePlainRootChildren (const char* text, size_t size, const PlainHandlers& handlers);
}
