/*
 * Turns value trees into XML text laid out and escaped as JUCE's XmlElement does, and reads such
 * text back into trees. writeElement appends to a string by recursion, with writeEscaped and
 * textOf supplying the attribute values. parsePlain runs a PlainParser once over a buffer and
 * accepts a plain subset of XML: a DOCTYPE, CDATA, a base64 attribute or a repeated attribute
 * gives an invalid tree. The two sides are not exact opposites, since binary values can be written
 * but not read here.
 */
#include "LibraryXml.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ostinel::LibraryXml
{
namespace
{
    const char* const newLine = "\r\n";
    constexpr int lineWrapLength = 60;

    // The characters that XmlElement writes as they are; every other one is escaped.
    bool isLegalAsIs (juce::uint32 c) noexcept
    {
        // Characters outside ASCII go out as numeric references, so values come out in pure ASCII:
        // U+00E9 becomes &#233;.
        if (c >= 128)
            return false;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            return true;
        switch (c)
        {
            case ' ': case '.': case ',': case ';': case ':': case '-': case '(': case ')':
            case '_': case '+': case '=': case '?': case '!': case '$': case '#': case '@':
            case '[': case ']': case '/': case '|': case '*': case '%': case '~': case '{':
            case '}': case '\'': case '\\':
                return true;
            default:
                return false;
        }
    }

    void writeSpaces (std::string& out, int count)
    {
        if (count > 0)
            out.append ((size_t) count, ' ');
    }

    struct LegalBytes
    {
        bool table[256] {};
        // Entry 0 and those from 128 up stay false, so the scan stops at the NUL and at the first
        // byte of a multi-byte character.
        LegalBytes() { for (juce::uint32 c = 1; c < 128; ++c) table[c] = isLegalAsIs (c); }
    };

    // Writes the text with XmlElement's escaping; the NUL at its end stops the scan.
    void writeEscaped (std::string& out, const char* text)
    {
        static const LegalBytes legal;
        const auto* bytes = reinterpret_cast<const juce::uint8*> (text);
        const auto* runStart = bytes;

        for (;;)
        {
            while (legal.table[*bytes])
                ++bytes;

            if (bytes > runStart)
                out.append (reinterpret_cast<const char*> (runStart), (size_t) (bytes - runStart));

            if (*bytes == 0)
                return;

            // Decodes the whole character, which may take several bytes, so that one reference
            // stands for it and the next run starts after it.
            juce::CharPointer_UTF8 pointer (reinterpret_cast<const char*> (bytes));
            const auto c = (juce::uint32) pointer.getAndAdvance();
            bytes = reinterpret_cast<const juce::uint8*> (pointer.getAddress());
            runStart = bytes;

            switch (c)
            {
                case '&': out.append ("&amp;", 5); break;
                case '"': out.append ("&quot;", 6); break;
                case '>': out.append ("&gt;", 4); break;
                case '<': out.append ("&lt;", 4); break;
                default:
                {
                    // Enough for the longest reference: ten digits, three signs and the NUL make
                    // 14.
                    char reference[16];
                    const int length = std::snprintf (reference, sizeof (reference), "&#%u;", (unsigned) c);
                    out.append (reference, (size_t) length);
                    break;
                }
            }
        }
    }

    // var::toString of a double goes through a stream; a library repeats a handful of
    // values (chord lengths, tempos) thousands of times.
    juce::String textOf (const juce::var& value)
    {
        if (! value.isDouble())
            return value.toString();

        struct Cached { double number = 0.0; juce::String text; bool used = false; };
        // Kept per thread, so no lock is needed; a value that falls into a taken slot replaces the
        // one there.
        static thread_local Cached cache[16];

        const double number = (double) value;
        juce::uint64 bits = 0;
        std::memcpy (&bits, &number, sizeof (bits));
        // Round numbers have zeros in their low bits, so the high bits are folded down: 120.0,
        // which is 0x405E000000000000, lands in slot 12.
        auto& slot = cache[(bits ^ (bits >> 29) ^ (bits >> 47)) & 15];

        // The bits are compared, so 0.0 and -0.0 keep their own texts. Without used, 0.0 would
        // match an unfilled slot's number and return empty text.
        if (! slot.used || std::memcmp (&slot.number, &number, sizeof (number)) != 0)
        {
            slot.number = number;
            slot.text = value.toString();
            slot.used = true;
        }

        return slot.text;
    }
}

void writeDeclaration (std::string& out)
{
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    out += newLine;
    out += newLine;
}

// Calls itself for the children, two columns further in. No line break follows the end tag; the
// parent writes that. Tag and attribute names go out unescaped, so they have to be valid XML names
// already.
void writeElement (std::string& out, const juce::ValueTree& tree, int indentation)
{
    writeSpaces (out, indentation);

    const auto tagName = tree.getType().getCharPointer();
    const auto tagLength = std::strlen (tagName);
    out += '<';
    out.append (tagName, tagLength);

    // The column where "<tag" ends, so wrapped attributes line up under the first: indentation 2
    // and "Chord" give 8.
    const int attributeIndent = indentation + (int) tagLength + 1;
    int lineLength = 0;

    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        // Tested before an attribute is added and without counting the tag, so lines may run past
        // 60: attributes of 40 and 25 characters share a line, and the third wraps.
        if (lineLength > lineWrapLength)
        {
            out += newLine;
            writeSpaces (out, attributeIndent);
            lineLength = 0;
        }

        const auto name = tree.getPropertyName (i);
        const auto& value = *tree.getPropertyPointer (name);
        const auto start = out.size();

        out += ' ';
        if (const auto* binary = value.getBinaryData())
        {
            // The prefix tells ValueTree::fromXml that the value is binary; parsePlain refuses
            // such attributes.
            out += "base64:";
            out += name.getCharPointer();
            out += "=\"";
            writeEscaped (out, binary->toBase64Encoding().toRawUTF8());
        }
        else
        {
            out += name.getCharPointer();
            out += "=\"";
            writeEscaped (out, textOf (value).toRawUTF8());
        }
        out += '"';
        lineLength += (int) (out.size() - start);
    }

    if (tree.getNumChildren() == 0)
    {
        out += "/>";
        return;
    }

    out += '>';
    for (const auto& child : tree)
    {
        out += newLine;
        writeElement (out, child, indentation + 2);
    }

    out += newLine;
    writeSpaces (out, indentation);
    out += "</";
    out.append (tagName, tagLength);
    out += '>';
}

//==============================================================================
namespace
{
    bool isSpace (char c) noexcept
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }

    // A byte outside this set ends the name, and the check after readName then fails the parse, so
    // names with accented letters are not accepted.
    bool isNameChar (char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
               || c == '_' || c == '-' || c == ':' || c == '.';
    }

    // Expects a valid code point, which readReference has checked. 233 takes the second branch:
    // 0xc0 | 3 and 0x80 | 0x29 give the bytes C3 A9.
    void appendUtf8 (std::string& out, juce::uint32 c)
    {
        if (c < 0x80)
        {
            out += (char) c;
        }
        else if (c < 0x800)
        {
            out += (char) (0xc0 | (c >> 6));
            out += (char) (0x80 | (c & 0x3f));
        }
        else if (c < 0x10000)
        {
            out += (char) (0xe0 | (c >> 12));
            out += (char) (0x80 | ((c >> 6) & 0x3f));
            out += (char) (0x80 | (c & 0x3f));
        }
        else
        {
            out += (char) (0xf0 | (c >> 18));
            out += (char) (0x80 | ((c >> 12) & 0x3f));
            out += (char) (0x80 | ((c >> 6) & 0x3f));
            out += (char) (0x80 | (c & 0x3f));
        }
    }

    // Walks the text once with p, by recursive descent. Tag names and map keys are views into the
    // text, which must therefore outlive the parser. failed is not reset, so a parser serves one
    // document.
    class PlainParser
    {
    public:
        PlainParser (const char* text, size_t size, const std::function<void (const juce::ValueTree&)>& rootChildHandler)
            : p (text), end (text + size), onRootChild (rootChildHandler) {}

        juce::ValueTree parseDocument()
        {
            if (! skipMisc() || startsWith ("<!"))
                return {}; // a DOCTYPE, or nothing at all

            auto root = parseElement();
            return failed ? juce::ValueTree() : root;
        }

    private:
        bool startsWith (std::string_view text) const noexcept
        {
            return (size_t) (end - p) >= text.size() && std::string_view (p, text.size()) == text;
        }

        bool fail() noexcept
        {
            failed = true;
            return false;
        }

        juce::ValueTree failTree() noexcept
        {
            failed = true;
            return {};
        }

        // Whitespace, comments and processing instructions, wherever XmlDocument skips them.
        bool skipMisc()
        {
            // Ends with p on the first character that is none of these. Running out of text is a
            // failure, since more markup must still follow wherever this is called.
            for (;;)
            {
                while (p < end && isSpace (*p))
                    ++p;

                if (p == end)
                    return fail();

                if (startsWith ("<!--"))
                {
                    // The search starts behind the opening mark, so "<!-->" does not close itself.
                    const auto close = std::string_view (p + 4, (size_t) (end - p - 4)).find ("-->");
                    if (close == std::string_view::npos)
                        return fail();
                    p += 4 + close + 3;
                    continue;
                }

                if (startsWith ("<?"))
                {
                    const auto close = std::string_view (p + 2, (size_t) (end - p - 2)).find ("?>");
                    if (close == std::string_view::npos)
                        return fail();
                    p += 2 + close + 2;
                    continue;
                }

                return true;
            }
        }

        // text must be given in lower case, as just the input is folded.
        bool startsWithIgnoringCase (std::string_view text) const noexcept
        {
            if ((size_t) (end - p) < text.size())
                return false;
            for (size_t i = 0; i < text.size(); ++i)
                if (juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) (juce::uint8) p[i]) != (juce::juce_wchar) text[i])
                    return false;
            return true;
        }

        std::string_view readName()
        {
            const char* start = p;
            while (p < end && isNameChar (*p))
                ++p;
            return { start, (size_t) (p - start) };
        }

        // Keeps one Identifier per distinct name, since making one looks its text up in JUCE's
        // global string pool. References into the map stay valid as it grows, so parseElement may
        // hold one while more names are added.
        const juce::Identifier& identifierFor (std::string_view name)
        {
            auto found = identifiers.find (name);
            if (found == identifiers.end())
                found = identifiers.emplace (name, juce::Identifier (juce::String::fromUTF8 (name.data(), (int) name.size()))).first;
            return found->second;
        }

        // One character reference after '&', as XmlDocument reads the plain ones.
        bool readReference (std::string& out)
        {
            struct Named { std::string_view name; char c; };
            static const Named named[] = { { "amp;", '&' }, { "quot;", '"' }, { "apos;", '\'' }, { "lt;", '<' }, { "gt;", '>' } };

            for (const auto& entity : named)
            {
                if (startsWithIgnoringCase (entity.name))
                {
                    p += entity.name.size();
                    out += entity.c;
                    return true;
                }
            }

            if (p == end || *p != '#')
                return fail(); // a named entity of a DTD

            ++p;
            const bool hex = p < end && (*p == 'x' || *p == 'X');
            if (hex)
                ++p;

            // Eight hex or twelve decimal digits fit in 64 bits, so the sum cannot overflow before
            // the range check. For "233" it runs 2, 23, 233.
            juce::uint64 code = 0;
            int digits = 0;
            for (; p < end && *p != ';'; ++p, ++digits)
            {
                const int value = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (juce::uint8) *p);
                if (value < 0 || (! hex && value > 9) || digits >= (hex ? 8 : 12))
                    return fail();
                code = code * (hex ? 16u : 10u) + (juce::uint64) value;
            }

            // Refuses zero, which would end a string early, and the surrogate range, which is not
            // valid in UTF-8.
            if (p == end || digits == 0 || code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
                return fail();

            ++p;
            appendUtf8 (out, (juce::uint32) code);
            return true;
        }

        // Expects p on the opening quote, and just the same kind closes the value. A value without
        // '&' is taken in one piece; the first '&' switches to building a decoded copy. value is
        // set on success.
        bool readValue (juce::String& value)
        {
            const char quote = *p++;
            const char* start = p;

            while (p < end && *p != quote && *p != '&')
                ++p;

            if (p == end)
                return fail();

            if (*p == quote)
            {
                const std::string_view raw (start, (size_t) (p - start));
                ++p;

                // Short values repeat all over a library ("0", "4.0", "maj"); share them.
                if (raw.size() <= 12)
                {
                    // The key may be a view because raw lies in the text; the decoded string below
                    // is a local, so it stays out of the map.
                    auto found = shortValues.find (raw);
                    if (found == shortValues.end())
                        found = shortValues.emplace (raw, juce::String::fromUTF8 (raw.data(), (int) raw.size())).first;
                    value = found->second;
                }
                else
                {
                    value = juce::String::fromUTF8 (raw.data(), (int) raw.size());
                }
                return true;
            }

            std::string decoded (start, (size_t) (p - start));
            while (p < end && *p != quote)
            {
                if (*p == '&')
                {
                    ++p;
                    if (! readReference (decoded))
                        return false;
                }
                else
                {
                    decoded += *p++;
                }
            }

            if (p == end)
                return fail();

            ++p;
            value = juce::String::fromUTF8 (decoded.data(), (int) decoded.size());
            return true;
        }

        // Reads one element from its '<' to past its end, calling itself for children. Attribute
        // values come in as strings, whatever type writeElement had, so users of the tree have to
        // convert them.
        juce::ValueTree parseElement()
        {
            ++p; // '<'
            const auto tagName = readName();
            if (tagName.empty())
                return failTree();

            juce::ValueTree tree (identifierFor (tagName));

            for (;;)
            {
                while (p < end && isSpace (*p))
                    ++p;

                if (p == end)
                    return failTree();

                // A slash not followed by '>' falls through to readName, which finds nothing and
                // fails the parse.
                if (*p == '/' && p + 1 < end && p[1] == '>')
                {
                    p += 2;
                    return tree;
                }

                if (*p == '>')
                {
                    ++p;
                    break;
                }

                const auto attributeName = readName();
                if (attributeName.empty() || attributeName.substr (0, 7) == "base64:")
                    return failTree();

                while (p < end && isSpace (*p))
                    ++p;
                if (p == end || *p != '=')
                    return failTree();
                ++p;
                while (p < end && isSpace (*p))
                    ++p;
                if (p == end || (*p != '"' && *p != '\''))
                    return failTree();

                const auto& name = identifierFor (attributeName);
                if (tree.hasProperty (name))
                    return failTree(); // XmlDocument keeps both; leave it to JUCE

                juce::String value;
                if (! readValue (value))
                    return {};

                tree.setProperty (name, value, nullptr);
            }

            for (;;)
            {
                // Text between elements is ignored, as ValueTree::fromXml drops text elements.
                while (p < end && *p != '<')
                {
                    // A reference between elements is not decoded; it fails the parse.
                    if (*p == '&')
                        return failTree();
                    ++p;
                }

                if (p == end)
                    return failTree();

                // Has to come before the "<!" test below, which would match a comment as well.
                if (startsWith ("<!--") || startsWith ("<?"))
                {
                    if (! skipMisc())
                        return {};
                    continue;
                }

                if (startsWith ("</"))
                {
                    p += 2;
                    // Compared byte for byte, so case counts and crossed tags fail.
                    if (readName() != tagName)
                        return failTree();
                    while (p < end && isSpace (*p))
                        ++p;
                    if (p == end || *p != '>')
                        return failTree();
                    ++p;
                    return tree;
                }

                if (startsWith ("<!"))
                    return failTree(); // CDATA and the like

                // Raised just while the child is parsed. Back at 0 after the call, it shows that
                // this loop belongs to the root.
                ++depth;
                auto child = parseElement();
                --depth;
                if (failed)
                    return {};

                // With a handler, the root's children are handed over one by one as they are read
                // and the returned root has none, so the whole library need not be held as one
                // tree.
                if (depth == 0 && onRootChild)
                    onRootChild (child);
                else
                    tree.appendChild (child, nullptr);
            }
        }

        const char* p;
        const char* end;
        const std::function<void (const juce::ValueTree&)>& onRootChild;
        int depth = 0;
        bool failed = false;
        std::unordered_map<std::string_view, juce::Identifier> identifiers;
        std::unordered_map<std::string_view, juce::String> shortValues;
    };
}

// Gives an invalid tree for null or empty text and for whatever the parser refuses. Children
// handed over before a failure are not taken back, so the caller has to drop them itself. The text
// needs no NUL at its end.
juce::ValueTree parsePlain (const char* text, size_t size,
                            const std::function<void (const juce::ValueTree&)>& rootChildHandler)
{
    if (text == nullptr || size == 0)
        return {};

    PlainParser parser (text, size, rootChildHandler);
    return parser.parseDocument();
}

} // namespace ostinel::LibraryXml
