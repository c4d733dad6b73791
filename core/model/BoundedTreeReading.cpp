/*
 * Parses a serialised value tree by recursive descent, with one cursor class doing the reading and
 * the bounds checks. A tree is a type name, a count of properties with their names and values,
 * then a count of children, each of them a tree again. readTree calls itself for children and
 * readValue for properties; readValue cuts out the bytes one value declares and hands them to
 * readPayload, which calls back into readValue for array elements. A failure travels up as an
 * empty optional or an invalid tree, and each caller gives up at once, so no partial result gets
 * out.
 */
#include "BoundedTreeReading.h"

#include <cstring>
#include <optional>

namespace ostinel
{

namespace
{
    // Deeper than any state the system writes (the root, the model, a progression,
    // a chord and its voicing are five levels), and shallow enough for the stack.
    constexpr int deepestNesting = 64;

    // The markers of juce::var's stream format.
    enum : unsigned char
    {
        markerInt = 1,
        markerBoolTrue = 2,
        markerBoolFalse = 3,
        markerDouble = 4,
        markerString = 5,
        markerInt64 = 6,
        markerArray = 7,
        markerBinary = 8,
        markerUndefined = 9
    };

    // A cursor over bytes it does not own; the buffer must outlive it. The data pointer moves only
    // forward and stays at or before end.
    class Reader
    {
    public:
        Reader (const unsigned char* start, size_t size) noexcept : data (start), end (start + size) {}

        size_t left() const noexcept { return (size_t) (end - data); }

        std::optional<unsigned char> byte() noexcept
        {
            if (data == end)
                return std::nullopt;
            return *data++;
        }

        const unsigned char* take (size_t count) noexcept
        {
            // Compares sizes instead of advancing the pointer first, so a huge count cannot wrap
            // round or point past the buffer. On failure the cursor stays where it was.
            if (count > left())
                return nullptr;
            const auto* taken = data;
            data += count;
            return taken;
        }

        // OutputStream::writeCompressedInt: a size byte (bit 7 the sign, bits 0..6 the
        // number of bytes, at most 4) and the magnitude, little-endian.
        std::optional<int> compressedInt() noexcept
        {
            const auto sizeByte = byte();
            if (! sizeByte)
                return std::nullopt;

            // For example, the bytes 0x82 0x2c 0x01 give a count of 2 with the sign bit set, a
            // magnitude of 0x012c and so -300. A size byte of 0 takes no further bytes and gives
            // 0.
            const int count = *sizeByte & 0x7f;
            if (count > 4)
                return std::nullopt;

            const auto* bytes = take ((size_t) count);
            if (bytes == nullptr)
                return std::nullopt;

            juce::uint32 magnitude = 0;
            // The lowest byte comes first in the data, so the loop starts at the last one and
            // shifts it up.
            for (int i = count; --i >= 0;)
                magnitude = (magnitude << 8) | bytes[i];

            // Four bytes can hold more than an int. Refusing those values here keeps both the cast
            // and the negation below from overflowing; the lowest int of all is refused with them.
            if (magnitude > (juce::uint32) std::numeric_limits<int>::max())
                return std::nullopt;

            return (*sizeByte & 0x80) != 0 ? -(int) magnitude : (int) magnitude;
        }

        // A count that the rest of the data must hold at least minimumBytesEach bytes for.
        std::optional<int> count (size_t minimumBytesEach) noexcept
        {
            const auto n = compressedInt();
            // Dividing what is left, rather than multiplying the count, avoids overflow. With 12
            // bytes left and at least 3 bytes each, 4 passes and 5 is refused.
            if (! n || *n < 0 || (size_t) *n > left() / minimumBytesEach)
                return std::nullopt;
            return n;
        }

        // A zero-terminated UTF-8 string.
        std::optional<juce::String> string() noexcept
        {
            // The search stops at the end of the data, so an unterminated string is a failure and
            // not a read beyond the buffer.
            const auto* terminator = static_cast<const unsigned char*> (std::memchr (data, 0, left()));
            if (terminator == nullptr)
                return std::nullopt;

            const auto length = (size_t) (terminator - data);
            const auto* text = reinterpret_cast<const char*> (data);
            data = terminator + 1;

            if (! juce::CharPointer_UTF8::isValidString (text, (int) length))
                return std::nullopt;

            return juce::String (juce::CharPointer_UTF8 (text), juce::CharPointer_UTF8 (text + length));
        }

        const unsigned char* data;
        const unsigned char* end;
    };

    template <typename Value>
    Value littleEndian (const unsigned char* bytes) noexcept
    {
        // Copied byte by byte because a value can start at any address, where reading through a
        // cast pointer could be misaligned.
        Value value;
        std::memcpy (&value, bytes, sizeof (Value));
        return juce::ByteOrder::swapIfBigEndian (value);
    }

    std::optional<juce::var> readValue (Reader& in, int depth);

    // The payload of one value: exactly its declared bytes.
    std::optional<juce::var> readPayload (Reader& payload, unsigned char marker, int depth)
    {
        // Taken before anything is consumed, so it is the full payload size without the marker.
        // The exact size checks below also guarantee that the fixed-size takes succeed.
        const auto size = payload.left();

        switch (marker)
        {
            case markerInt:
                if (size != 4) return std::nullopt;
                return juce::var ((int) littleEndian<juce::uint32> (payload.take (4)));

            case markerInt64:
                if (size != 8) return std::nullopt;
                return juce::var ((juce::int64) littleEndian<juce::uint64> (payload.take (8)));

            case markerDouble:
            {
                if (size != 8) return std::nullopt;
                // The byte order is put right on the integer, and only then are the bits copied
                // into a double.
                const auto bits = littleEndian<juce::uint64> (payload.take (8));
                double value;
                std::memcpy (&value, &bits, sizeof (value));
                return juce::var (value);
            }

            case markerBoolTrue:
            case markerBoolFalse:
                if (size != 0) return std::nullopt;
                return juce::var (marker == markerBoolTrue);

            case markerString:
            {
                auto text = payload.string();
                // The terminator must be the payload's last byte. A zero earlier in the text would
                // end the string there and leave bytes over, which is refused.
                if (! text || payload.left() != 0)
                    return std::nullopt;
                return juce::var (*text);
            }

            case markerBinary:
                return juce::var (juce::MemoryBlock (payload.take (size), size));

            case markerArray:
            {
                // Arrays nest through readValue, so they need the same limit as trees; without it
                // a small input of arrays within arrays could exhaust the stack.
                if (depth >= deepestNesting)
                    return std::nullopt;

                // Every element takes at least its size byte.
                const auto elements = payload.count (1);
                if (! elements)
                    return std::nullopt;

                juce::Array<juce::var> array;
                // Reserving is bounded because the count was checked against the payload: at most
                // one element for each byte left.
                array.ensureStorageAllocated (*elements);
                for (int i = 0; i < *elements; ++i)
                {
                    auto element = readValue (payload, depth + 1);
                    if (! element)
                        return std::nullopt;
                    array.add (std::move (*element));
                }

                // Bytes left after the last element mean that the declared size and the element
                // count disagree.
                if (payload.left() != 0)
                    return std::nullopt;
                return juce::var (std::move (array));
            }

            case markerUndefined:
                if (size != 0) return std::nullopt;
                return juce::var::undefined();

            default:
                return juce::var(); // a type of a later version: skipped, as JUCE does
        }
    }

    std::optional<juce::var> readValue (Reader& in, int depth)
    {
        const auto numBytes = in.compressedInt();
        if (! numBytes || *numBytes < 0)
            return std::nullopt;
        // A size of 0 has no marker byte and stands for a void value, which is a success and not a
        // failure.
        if (*numBytes == 0)
            return juce::var();

        // This moves the outer cursor past the whole value before its content is looked at, so a
        // payload of unknown type can be left unread and the next item still starts in the right
        // place.
        const auto* bytes = in.take ((size_t) *numBytes);
        if (bytes == nullptr)
            return std::nullopt;

        const unsigned char marker = bytes[0];
        // The size is at least 1 here, so the marker exists and the payload may be empty. The
        // payload reader cannot see the bytes of the next value.
        Reader payload (bytes + 1, (size_t) *numBytes - 1);
        return readPayload (payload, marker, depth);
    }

    juce::ValueTree readTree (Reader& in, int depth)
    {
        // The root is at depth 0, so trees can be 64 levels deep, at depths 0 to 63. Arrays count
        // on from the depth of the tree whose property they are in.
        if (depth >= deepestNesting)
            return {};

        const auto type = in.string();
        // An identifier must not be empty, so an empty name is refused before one is built; the
        // same goes for property names below.
        if (! type || type->isEmpty())
            return {};

        juce::ValueTree tree { juce::Identifier (*type) };

        // A property takes at least a one-letter name with its terminator and a size byte.
        const auto numProperties = in.count (3);
        if (! numProperties)
            return {};

        for (int i = 0; i < *numProperties; ++i)
        {
            const auto name = in.string();
            if (! name || name->isEmpty())
                return {};

            auto value = readValue (in, depth);
            if (! value)
                return {};

            // If a name occurs twice, the later value replaces the earlier one.
            tree.setProperty (juce::Identifier (*name), *value, nullptr);
        }

        // A child takes at least a one-letter type with its terminator and two counts.
        const auto numChildren = in.count (4);
        if (! numChildren)
            return {};

        for (int i = 0; i < *numChildren; ++i)
        {
            auto child = readTree (in, depth + 1);
            // An invalid child is how the recursive call reports failure, so one bad child
            // discards the whole tree.
            if (! child.isValid())
                return {};
            tree.appendChild (child, nullptr);
        }

        return tree;
    }
}

juce::ValueTree readBoundedValueTree (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0)
        return {};

    Reader in (static_cast<const unsigned char*> (data), numBytes);
    return readTree (in, 0);
}

} // namespace ostinel
