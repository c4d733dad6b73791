#include "LibraryXml.h"

#include <cstdio>
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ostinel::LibraryXml
{
namespace
{
    constexpr int lineWrapLength = 60;

    // Values up to this length that stand as they are in the document share one String.
    constexpr size_t longestSharedValue = 24;

    // FNV-1a, for the small tables of recent texts.
    juce::uint32 hashOfText (std::string_view text) noexcept
    {
        juce::uint32 hash = 2166136261u;
        for (const auto c : text)
            hash = (hash ^ (juce::uint8) c) * 16777619u;
        return hash;
    }

    // The characters that XmlElement writes as they are; every other one is escaped.
    bool isLegalAsIs (juce::uint32 c) noexcept
    {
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

    struct LegalBytes
    {
        bool table[256] {};
        LegalBytes() { for (juce::uint32 c = 1; c < 128; ++c) table[c] = isLegalAsIs (c); }
    };

    const LegalBytes& legalBytes()
    {
        static const LegalBytes legal;
        return legal;
    }

    // Writes NUL-terminated UTF-8 text with XmlElement's escaping; the NUL, which is not
    // legal as it is, ends the scan. Legal bytes are copied as they are scanned, a block
    // of room at a time: most values are a few characters and need no escaping at all.
    void writeEscaped (TextBuffer& out, const char* text)
    {
        constexpr size_t block = 64;
        const auto& legal = legalBytes().table;
        const auto* bytes = reinterpret_cast<const juce::uint8*> (text);

        for (;;)
        {
            auto* q = out.room (block);
            auto* const blockEnd = q + block;
            while (q < blockEnd && legal[*bytes])
                *q++ = (char) *bytes++;
            out.advanceTo (q);

            if (legal[*bytes])
                continue; // the block is full

            if (*bytes == 0)
                return;

            juce::CharPointer_UTF8 pointer (reinterpret_cast<const char*> (bytes));
            const auto c = (juce::uint32) pointer.getAndAdvance();
            bytes = reinterpret_cast<const juce::uint8*> (pointer.getAddress());

            switch (c)
            {
                case '&': out.appendLiteral ("&amp;"); break;
                case '"': out.appendLiteral ("&quot;"); break;
                case '>': out.appendLiteral ("&gt;"); break;
                case '<': out.appendLiteral ("&lt;"); break;
                default:
                {
                    auto* r = out.room (16);
                    *r++ = '&';
                    *r++ = '#';
                    r = std::to_chars (r, r + 12, c).ptr;
                    *r++ = ';';
                    out.advanceTo (r);
                    break;
                }
            }
        }
    }

    // var::toString of a double goes through a stream; a library repeats a handful of
    // values (chord lengths, tempos) thousands of times.
    const juce::String& textOf (double number)
    {
        struct Cached { double number = 0.0; juce::String text; bool used = false; };
        static thread_local Cached cache[16];

        // Multiplied, so that the high bits (where whole numbers differ) pick the slot.
        juce::uint64 bits = 0;
        std::memcpy (&bits, &number, sizeof (bits));
        auto& slot = cache[(bits * 0x9e3779b97f4a7c15ull) >> 60];

        if (! slot.used || std::memcmp (&slot.number, &number, sizeof (number)) != 0)
        {
            slot.number = number;
            slot.text = juce::var (number).toString();
            slot.used = true;
        }

        return slot.text;
    }

    // A hash of the length and three characters: the names of a chord's attributes all
    // land in different buckets, and it costs a handful of instructions.
    size_t bucketOfName (const char* name, size_t size) noexcept
    {
        if (size == 0)
            return 0;
        const auto c = [name] (size_t i) { return (size_t) (juce::uint8) name[i]; };
        return (size + c (0) + c (size - 1) + 4 * c (size / 2)) & 63u;
    }

    size_t bucketOfName (std::string_view name) noexcept
    {
        return bucketOfName (name.data(), name.size());
    }

    // Names read from the text hold no NUL, so the wanted name's end stops the loop.
    bool isName (std::string_view candidate, const char* wanted) noexcept
    {
        size_t i = 0;
        while (i < candidate.size() && candidate[i] == wanted[i])
            ++i;
        return i == candidate.size() && wanted[i] == 0;
    }

    constexpr size_t prefixRoom = 32;

    // What the writer and the reader need of an attribute name, kept by the address of its
    // pooled text: a few dozen names are written and looked up thousands of times. Each
    // slot keeps its name's String, so that the pool cannot free the text and give its
    // address to another name. Per thread.
    struct NameFacts
    {
        juce::String name;
        size_t length = 0;
        size_t bucket = 0;
        char prefix[prefixRoom] {};  // ' ', the name, '=' and '"', when it fits
        size_t prefixLength = 0;      // 0 when it does not
    };

    const NameFacts& factsOf (const juce::Identifier& name)
    {
        static thread_local NameFacts slots[256];

        const auto* text = name.getCharPointer().getAddress();
        const auto address = reinterpret_cast<std::uintptr_t> (text);
        auto& slot = slots[(address ^ (address >> 8) ^ (address >> 16)) & 255];
        if (slot.name.getCharPointer().getAddress() != text)
        {
            slot.name = name.toString();
            slot.length = std::strlen (text);
            slot.bucket = bucketOfName (text, slot.length);
            slot.prefixLength = 0;
            if (slot.length + 3 <= prefixRoom)
            {
                slot.prefix[0] = ' ';
                std::memcpy (slot.prefix + 1, text, slot.length);
                slot.prefix[slot.length + 1] = '=';
                slot.prefix[slot.length + 2] = '"';
                slot.prefixLength = slot.length + 3;
            }
        }
        return slot;
    }
}

//==============================================================================
void TextBuffer::grow (size_t bytes)
{
    reserve (juce::jmax (used + bytes, capacity * 2, (size_t) 4096));
}

void TextBuffer::reserve (size_t bytes)
{
    if (bytes <= capacity)
        return;

    block.setSize (bytes, false);
    base = static_cast<char*> (block.getData());
    capacity = bytes;
}

juce::MemoryBlock TextBuffer::takeBytes()
{
    block.setSize (used, false);
    auto bytes = std::move (block);
    block = {};
    base = nullptr;
    used = capacity = 0;
    return bytes;
}

void writeDeclaration (TextBuffer& out)
{
    static const char declaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n";
    out.append (declaration, sizeof (declaration) - 1);
}

ElementWriter::ElementWriter (TextBuffer& o, const juce::Identifier& type, int indentation)
    : out (o), tag (type.getCharPointer()), tagLength (std::strlen (tag)), indent (juce::jmax (0, indentation))
{
    auto* q = out.room ((size_t) indent + 1 + tagLength);
    std::memset (q, ' ', (size_t) indent);
    q += indent;
    *q++ = '<';
    std::memcpy (q, tag, tagLength);
    out.advanceTo (q + tagLength);
}

char* ElementWriter::startAttribute (const juce::Identifier& name, size_t valueRoom)
{
    const auto& facts = factsOf (name);
    const auto nameLength = facts.length;
    const auto wrapIndent = (size_t) indent + tagLength + 1;
    auto* q = out.room (2 + wrapIndent + prefixRoom + nameLength + 2 + valueRoom + 1);

    if (lineLength > lineWrapLength)
    {
        *q++ = '\r';
        *q++ = '\n';
        std::memset (q, ' ', wrapIndent);
        q += wrapIndent;
        lineLength = 0;
        out.advanceTo (q);
    }

    attributeStart = out.size();

    if (facts.prefixLength != 0)
    {
        // A copy of fixed size, a couple of moves; the room was made for it.
        std::memcpy (q, facts.prefix, prefixRoom);
        return q + facts.prefixLength;
    }

    *q++ = ' ';
    std::memcpy (q, name.getCharPointer().getAddress(), nameLength);
    q += nameLength;
    *q++ = '=';
    *q++ = '"';
    return q;
}

void ElementWriter::endAttribute (char* end)
{
    *end++ = '"';
    out.advanceTo (end);
    lineLength += (int) (out.size() - attributeStart);
}

void ElementWriter::attribute (const juce::Identifier& name, const juce::var& value)
{
    if (const auto* binary = value.getBinaryData())
    {
        // XmlElement writes the name with its prefix.
        const auto prefixed = juce::Identifier ("base64:" + name.toString());
        text (prefixed, binary->toBase64Encoding());
    }
    else if (value.isDouble())
    {
        number (name, (double) value);
    }
    else
    {
        text (name, value.toString());
    }
}

void ElementWriter::attributes (const juce::ValueTree& tree)
{
    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName (i);
        attribute (name, *tree.getPropertyPointer (name));
    }
}

void ElementWriter::text (const juce::Identifier& name, const juce::String& value)
{
    text (name, value.getCharPointer().getAddress());
}

void ElementWriter::text (const juce::Identifier& name, const char* utf8)
{
    auto* q = startAttribute (name, 0);
    if (*utf8 == 0)
    {
        endAttribute (q);
        return;
    }

    out.advanceTo (q);
    writeEscaped (out, utf8);
    endAttribute (out.room (1));
}

void ElementWriter::integer (const juce::Identifier& name, int value)
{
    // The decimal text of var's integers, without a String on the way.
    auto* q = startAttribute (name, 12);
    endAttribute (std::to_chars (q, q + 12, value).ptr);
}

void ElementWriter::number (const juce::Identifier& name, double value)
{
    text (name, textOf (value).getCharPointer().getAddress());
}

void ElementWriter::flag (const juce::Identifier& name, bool value)
{
    auto* q = startAttribute (name, 1);
    *q++ = value ? '1' : '0';
    endAttribute (q);
}

void ElementWriter::hex (const juce::Identifier& name, const juce::uint8* bytes, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    auto* q = startAttribute (name, 2 * size);
    for (size_t i = 0; i < size; ++i)
    {
        *q++ = digits[bytes[i] >> 4];
        *q++ = digits[bytes[i] & 15];
    }
    endAttribute (q);
}

void ElementWriter::startChild()
{
    auto* q = out.room (3);
    if (! hasChildren)
    {
        *q++ = '>';
        hasChildren = true;
    }
    *q++ = '\r';
    *q++ = '\n';
    out.advanceTo (q);
}

void ElementWriter::finish()
{
    if (! hasChildren)
    {
        out.appendLiteral ("/>");
        return;
    }

    auto* q = out.room (2 + (size_t) indent + 2 + tagLength + 1);
    *q++ = '\r';
    *q++ = '\n';
    std::memset (q, ' ', (size_t) indent);
    q += indent;
    *q++ = '<';
    *q++ = '/';
    std::memcpy (q, tag, tagLength);
    q += tagLength;
    *q++ = '>';
    out.advanceTo (q);
}

void writeElement (TextBuffer& out, const juce::ValueTree& tree, int indentation)
{
    ElementWriter element (out, tree.getType(), indentation);
    element.attributes (tree);

    for (const auto& child : tree)
    {
        element.startChild();
        writeElement (out, child, element.childIndentation());
    }

    element.finish();
}

void writeElement (std::string& out, const juce::ValueTree& tree, int indentation)
{
    TextBuffer element;
    writeElement (element, tree, indentation);
    out.append (element.data(), element.size());
}

const RawAttributes::Attribute* RawAttributes::find (const juce::Identifier& name) const noexcept
{
    const char* wanted = name.getCharPointer();

    // Readers ask in the order the writer wrote: the attribute after the last one found
    // is tried first. (The parser refuses an element that names an attribute twice.)
    if (nextGuess < attributes.size())
    {
        // Identifiers share one text per name, so known names compare by address.
        const auto& guess = attributes[nextGuess];
        if (guess.pooledName != nullptr ? guess.pooledName == wanted : isName (guess.name, wanted))
            return &attributes[nextGuess++];
    }

    const auto slot = slotOfBucket[factsOf (name).bucket];

    if (slot == noAttribute)
        return nullptr;

    if (slot != severalAttributes)
    {
        if (! isName (attributes[(size_t) slot].name, wanted))
            return nullptr;
        nextGuess = (size_t) slot + 1;
        return &attributes[(size_t) slot];
    }

    for (size_t i = 0; i < attributes.size(); ++i)
    {
        if (isName (attributes[i].name, wanted))
        {
            nextGuess = i + 1;
            return &attributes[i];
        }
    }

    return nullptr;
}

void RawAttributes::clear() noexcept
{
    attributes.clear();
    nextGuess = 0;
    std::fill (std::begin (slotOfBucket), std::end (slotOfBucket), noAttribute);
}

size_t RawAttributes::bucketOf (std::string_view name) noexcept
{
    return bucketOfName (name);
}

bool RawAttributes::mayHave (std::string_view name) const noexcept
{
    return mayHaveInBucket (bucketOfName (name));
}

void RawAttributes::add (const Attribute& attribute)
{
    addInBucket (attribute, bucketOfName (attribute.name));
}

void RawAttributes::addInBucket (const Attribute& attribute, size_t bucket)
{
    auto& slot = slotOfBucket[bucket];
    slot = slot == noAttribute && attributes.size() < 127 ? (signed char) attributes.size() : severalAttributes;
    attributes.push_back (attribute);
}

juce::String RawAttributes::makeString (const Attribute& attribute) const
{
    const auto& value = attribute.value;

    if (value.empty())
        return {};

    if (sharedValue != nullptr && attribute.inDocument && value.size() <= longestSharedValue)
        return sharedValue (sharedContext, value);

    return juce::String::fromUTF8 (value.data(), (int) value.size());
}

namespace
{
    // Runs f on a NUL-terminated copy of the value, the form JUCE's text-to-number
    // functions read.
    template <typename Function>
    auto withTerminatedCopy (std::string_view value, Function&& f)
    {
        char buffer[64];
        if (value.size() < sizeof (buffer))
        {
            std::memcpy (buffer, value.data(), value.size());
            buffer[value.size()] = 0;
            return f (juce::CharPointer_UTF8 (buffer));
        }

        const std::string copy (value);
        return f (juce::CharPointer_UTF8 (copy.c_str()));
    }

    int intOf (std::string_view value)
    {
        // Most values are a few plain digits ("0", "-1", "12"), which read the same either way.
        if (! value.empty() && value.size() <= 9)
        {
            const bool negative = value[0] == '-';
            if (! negative || value.size() > 1)
            {
                int result = 0;
                size_t i = negative ? 1 : 0;
                for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
                    result = result * 10 + (value[i] - '0');
                if (i == value.size())
                    return negative ? -result : result;
            }
        }

        return withTerminatedCopy (value, [] (juce::CharPointer_UTF8 t) { return t.getIntValue32(); });
    }

    double doubleOf (std::string_view value)
    {
        return withTerminatedCopy (value, [] (juce::CharPointer_UTF8 t) { return t.getDoubleValue(); });
    }
}

juce::String RawAttributes::text (const juce::Identifier& name, const juce::String& fallback) const
{
    const auto* attribute = find (name);
    return attribute != nullptr ? makeString (*attribute) : fallback;
}

int RawAttributes::integer (const juce::Identifier& name, int fallback) const
{
    const auto* attribute = find (name);
    if (attribute == nullptr)
        return fallback;

    return intOf (attribute->value);
}

double RawAttributes::number (const juce::Identifier& name, double fallback) const
{
    const auto* attribute = find (name);
    if (attribute == nullptr)
        return fallback;

    const auto& value = attribute->value;
    if (value.size() > sizeof (NumberMemo::text))
        return doubleOf (value);

    // A library repeats a handful of lengths ("4.0", "2.0") thousands of times.
    const auto hash = hashOfText (value);
    auto& memo = numberMemos[(hash ^ (hash >> 13)) % numberMemos.size()];
    if (! memo.used || std::string_view (memo.text, memo.length) != value)
    {
        memo.number = doubleOf (value);
        std::memcpy (memo.text, value.data(), value.size());
        memo.length = (juce::uint8) value.size();
        memo.used = true;
    }

    return memo.number;
}

bool RawAttributes::flag (const juce::Identifier& name, bool fallback) const
{
    const auto* attribute = find (name);
    if (attribute == nullptr)
        return fallback;

    if (intOf (attribute->value) != 0)
        return true;

    // As var reads a string as a bool.
    const auto trimmed = makeString (*attribute).trim();
    return trimmed.equalsIgnoreCase ("true") || trimmed.equalsIgnoreCase ("yes");
}

//==============================================================================
namespace
{
    struct CharClasses
    {
        bool space[256] {};
        bool name[256] {};

        CharClasses()
        {
            for (const char c : { ' ', '\t', '\n', '\r', '\v', '\f' })
                space[(juce::uint8) c] = true;

            for (int c = 0; c < 128; ++c)
                name[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                          || c == '_' || c == '-' || c == ':' || c == '.';
        }
    };

    const CharClasses& charClasses()
    {
        static const CharClasses classes;
        return classes;
    }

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

    class PlainParser
    {
    public:
        PlainParser (const char* text, size_t size, const PlainHandlers& h)
            : p (text), end (text + size), handlers (h)
        {
            if (handlers.rawElement && handlers.rawType.isValid())
                rawType = handlers.rawType.toString().toStdString();
            raw.sharedContext = this;
            raw.sharedValue = [] (void* parser, std::string_view value) -> const juce::String&
            {
                return static_cast<PlainParser*> (parser)->sharedString (value);
            };
        }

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
            for (;;)
            {
                skipSpaces();

                if (p == end)
                    return fail();

                if (startsWith ("<!--"))
                {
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

        bool startsWithIgnoringCase (std::string_view text) const noexcept
        {
            if ((size_t) (end - p) < text.size())
                return false;
            for (size_t i = 0; i < text.size(); ++i)
                if (juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) (juce::uint8) p[i]) != (juce::juce_wchar) text[i])
                    return false;
            return true;
        }

        // The scanning loops work on a local pointer: a member one would be written back
        // on every character, as a char store may alias it.
        std::string_view readName()
        {
            const char* start = p;
            const char* q = p;
            const auto& name = charClasses().name;
            while (q < end && name[(juce::uint8) *q])
                ++q;
            p = q;
            return { start, (size_t) (q - start) };
        }

        void skipSpaces() noexcept
        {
            const char* q = p;
            const auto& space = charClasses().space;
            while (q < end && space[(juce::uint8) *q])
                ++q;
            p = q;
        }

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

            juce::uint64 code = 0;
            int digits = 0;
            for (; p < end && *p != ';'; ++p, ++digits)
            {
                const int value = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (juce::uint8) *p);
                if (value < 0 || (! hex && value > 9) || digits >= (hex ? 8 : 12))
                    return fail();
                code = code * (hex ? 16u : 10u) + (juce::uint64) value;
            }

            if (p == end || digits == 0 || code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
                return fail();

            ++p;
            appendUtf8 (out, (juce::uint32) code);
            return true;
        }

        // The value as it stands in the text when it holds no reference; else decoded
        // into decoded, which then backs the view.
        bool readRawValue (std::string_view& value, bool& inDocument, std::string& decoded)
        {
            const char quote = *p++;
            const char* start = p;

            {
                const char* q = p;
                while (q < end && *q != quote && *q != '&')
                    ++q;
                p = q;
            }

            if (p == end)
                return fail();

            if (*p == quote)
            {
                value = std::string_view (start, (size_t) (p - start));
                inDocument = true;
                ++p;
                return true;
            }

            decoded.assign (start, (size_t) (p - start));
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
            value = decoded;
            inDocument = false;
            return true;
        }

        bool readValue (juce::String& value)
        {
            std::string_view raw;
            bool inDocument = true;
            if (! readRawValue (raw, inDocument, decodedValue))
                return false;

            // Short values repeat all over a library ("0", "4.0", "maj"); share them.
            if (inDocument && raw.size() <= longestSharedValue)
                value = sharedString (raw);
            else
                value = juce::String::fromUTF8 (raw.data(), (int) raw.size());
            return true;
        }

        // One String per distinct short text of the document. A small table of recent
        // texts in front of the map saves most of the hashing.
        const juce::String& sharedString (std::string_view text)
        {
            const auto hash = hashOfText (text);
            auto& slot = recent[(hash ^ (hash >> 15)) & (recentSize - 1)];
            if (slot.string != nullptr && slot.text == text)
                return *slot.string;

            auto found = shortValues.find (text);
            if (found == shortValues.end())
                found = shortValues.emplace (text, juce::String::fromUTF8 (text.data(), (int) text.size())).first;

            slot.text = found->first;
            slot.string = &found->second;
            return found->second;
        }

        // Up to the '=' and the opening quote of an attribute value.
        bool readAttributeName (std::string_view& attributeName)
        {
            attributeName = readName();
            if (attributeName.empty() || attributeName.substr (0, 7) == "base64:")
                return fail();

            skipSpaces();
            if (p == end || *p != '=')
                return fail();
            ++p;
            skipSpaces();
            if (p == end || (*p != '"' && *p != '\''))
                return fail();
            return true;
        }

        // Skips white space; true at the end of the attribute list, with selfClosing set.
        bool atEndOfAttributes (bool& selfClosing)
        {
            skipSpaces();

            if (p == end)
            {
                failed = true;
                return true; // the caller stops and sees the failure
            }

            if (*p == '/' && p + 1 < end && p[1] == '>')
            {
                p += 2;
                selfClosing = true;
                return true;
            }

            if (*p == '>')
            {
                ++p;
                selfClosing = false;
                return true;
            }

            return false;
        }

        // An element handed over as raw attributes; its children are read and dropped.
        // Elements of that type mostly name the same attributes in the same order, so
        // each name is first compared with the one at its place in the last such element.
        bool parseRawElement (std::string_view tagName)
        {
            raw.clear();
            decodedValues.clear();

            size_t index = 0;
            bool asLast = true; // every name so far at its place in the last element
            bool selfClosing = false;
            while (! atEndOfAttributes (selfClosing))
            {
                RawAttributes::Attribute attribute;
                size_t bucket = 0;

                if (asLast && index < lastRawNames.size() && startsWithName (lastRawNames[index].name))
                {
                    const auto& known = lastRawNames[index];
                    attribute.name = std::string_view (p, known.name.size());
                    attribute.pooledName = known.pooledName;
                    bucket = known.bucket;
                    p += known.name.size() + 1; // readRawValue starts at the quote
                }
                else
                {
                    asLast = false;
                    std::string_view attributeName;
                    if (! readAttributeName (attributeName))
                        return false;

                    bucket = RawAttributes::bucketOf (attributeName);
                    if (raw.mayHaveInBucket (bucket))
                        for (const auto& existing : raw.all())
                            if (existing.name == attributeName)
                                return fail(); // XmlDocument keeps both; leave it to JUCE

                    attribute.name = attributeName;
                }

                if (! readRawValue (attribute.value, attribute.inDocument, decodedValue))
                    return false;

                if (! attribute.inDocument)
                {
                    decodedValues.push_back (std::move (decodedValue));
                    attribute.value = decodedValues.back();
                }

                raw.addInBucket (attribute, bucket);
                ++index;
            }

            if (failed)
                return false;

            if (! asLast) // one that names fewer keeps the longer list
                learnRawNames();

            if (! selfClosing && ! parseContent (tagName, nullptr))
                return false;

            handlers.rawElement (raw);
            return true;
        }

        // True when the text goes on with name, '=' and a quote, so that the name ends there.
        bool startsWithName (std::string_view name) const noexcept
        {
            // Names are a few characters: a loop beats a call to memcmp.
            const auto size = name.size();
            if ((size_t) (end - p) <= size + 1)
                return false;
            for (size_t i = 0; i < size; ++i)
                if (p[i] != name[i])
                    return false;
            return p[size] == '=' && (p[size + 1] == '"' || p[size + 1] == '\'');
        }

        // The names of the element just read, for the next one; they point into the
        // document, which outlives the parse.
        void learnRawNames()
        {
            lastRawNames.clear();
            for (const auto& attribute : raw.all())
            {
                const auto& identifier = identifierFor (attribute.name);
                lastRawNames.push_back ({ attribute.name, identifier.getCharPointer().getAddress(),
                                          RawAttributes::bucketOf (attribute.name) });
            }
        }

        juce::ValueTree parseElement()
        {
            ++p; // '<'
            const auto tagName = readName();
            if (tagName.empty())
                return failTree();

            if (depth == 2 && ! rawType.empty() && tagName == rawType)
            {
                parseRawElement (tagName);
                return {};
            }

            juce::ValueTree tree (identifierFor (tagName));

            bool selfClosing = false;
            while (! atEndOfAttributes (selfClosing))
            {
                std::string_view attributeName;
                if (! readAttributeName (attributeName))
                    return {};

                const auto& name = identifierFor (attributeName);
                if (tree.hasProperty (name))
                    return failTree(); // XmlDocument keeps both; leave it to JUCE

                juce::String value;
                if (! readValue (value))
                    return {};

                tree.setProperty (name, value, nullptr);
            }

            if (failed)
                return {};

            if (! selfClosing && ! parseContent (tagName, &tree))
                return {};

            return tree;
        }

    public:
        // Children of the root standing alone, as they do between its tags: every one
        // must end before the text does, and no closing tag may come.
        bool parseRootChildren()
        {
            juce::ValueTree root (identifierFor ("Saved"));
            return parseContent ({}, &root, true) && ! failed;
        }

    private:
        // The children up to the closing tag, appended to tree (dropped without one); with
        // toEndOfText, up to the end of the text instead.
        bool parseContent (std::string_view tagName, juce::ValueTree* tree, bool toEndOfText = false)
        {
            for (;;)
            {
                // Text between elements is ignored, as ValueTree::fromXml drops text elements.
                {
                    const char* q = p;
                    while (q < end && *q != '<' && *q != '&')
                        ++q;
                    p = q;
                }

                if (p < end && *p == '&')
                    return fail();

                if (p == end)
                    return toEndOfText || fail();

                if (startsWith ("<!--") || startsWith ("<?"))
                {
                    if (! skipMisc())
                        return false;
                    continue;
                }

                if (startsWith ("</"))
                {
                    if (toEndOfText)
                        return fail();
                    p += 2;
                    if (readName() != tagName)
                        return fail();
                    skipSpaces();
                    if (p == end || *p != '>')
                        return fail();
                    ++p;
                    return true;
                }

                if (startsWith ("<!"))
                    return fail(); // CDATA and the like

                ++depth;
                auto child = parseElement();
                --depth;
                if (failed)
                    return false;

                if (! child.isValid() || tree == nullptr)
                    continue; // handed over raw, or inside an element that was

                if (depth == 0 && handlers.rootChild)
                    handlers.rootChild (child);
                else
                    tree->appendChild (child, nullptr);
            }
        }

        const char* p;
        const char* end;
        const PlainHandlers& handlers;
        std::string rawType;
        int depth = 0;
        bool failed = false;
        std::unordered_map<std::string_view, juce::Identifier> identifiers;
        std::unordered_map<std::string_view, juce::String> shortValues;
        struct Recent { std::string_view text; const juce::String* string = nullptr; };
        static constexpr size_t recentSize = 256;
        std::vector<Recent> recent = std::vector<Recent> (recentSize);
        std::string decodedValue;
        std::deque<std::string> decodedValues; // views into them stay put as more are added
        RawAttributes raw;
        struct KnownName { std::string_view name; const char* pooledName; size_t bucket; };
        std::vector<KnownName> lastRawNames;
    };
}

juce::ValueTree parsePlain (const char* text, size_t size, const PlainHandlers& handlers)
{
    if (text == nullptr || size == 0)
        return {};

    PlainParser parser (text, size, handlers);
    return parser.parseDocument();
}

bool parsePlainRootChildren (const char* text, size_t size, const PlainHandlers& handlers)
{
    if (text == nullptr || size == 0)
        return true;

    PlainParser parser (text, size, handlers);
    return parser.parseRootChildren();
}

juce::ValueTree parsePlain (const char* text, size_t size,
                            const std::function<void (const juce::ValueTree&)>& rootChildHandler)
{
    PlainHandlers handlers;
    handlers.rootChild = rootChildHandler;
    return parsePlain (text, size, handlers);
}

} // namespace ostinel::LibraryXml
