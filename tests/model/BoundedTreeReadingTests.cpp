/*
 * Feeds readBoundedValueTree with streams in the binary form of juce::ValueTree::writeToStream and
 * checks that it accepts or refuses each as a whole. Trees serialised by bytesOf must read back
 * unchanged, yet fail when cut short or nested too deep. The Bytes builder assembles streams with
 * counts, sizes, names or value types that such trees do not contain. A refusal shows as an
 * invalid tree.
 */
#include "core/model/BoundedTreeReading.h"

#include <gtest/gtest.h>

namespace
{
using namespace ostinel;

juce::MemoryBlock bytesOf (const juce::ValueTree& tree)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    tree.writeToStream (out);
    return block;
}

// Every kind of value the library writes, nested as a plug-in state is.
juce::ValueTree sampleTree()
{
    // 1 << 40 needs more than 32 bits, the text holds a multi-byte character and one array sits
    // inside another; the bare Empty node has neither properties nor children.
    juce::ValueTree root ("OstinelRoot");
    juce::ValueTree child ("Chord");
    child.setProperty ("int", 42, nullptr);
    child.setProperty ("negative", -7, nullptr);
    child.setProperty ("int64", (juce::int64) 1 << 40, nullptr);
    child.setProperty ("double", 0.25, nullptr);
    child.setProperty ("yes", true, nullptr);
    child.setProperty ("no", false, nullptr);
    child.setProperty ("text", juce::String::fromUTF8 ("F\xe2\x99\xaf" "m7"), nullptr);
    child.setProperty ("empty", juce::String(), nullptr);
    child.setProperty ("binary", juce::var (juce::MemoryBlock ("\x01\x02\x03", 3)), nullptr);
    child.setProperty ("array", juce::Array<juce::var> { 1, "two", juce::Array<juce::var> { 3.0 } }, nullptr);
    juce::ValueTree grandChild ("Voicing");
    grandChild.setProperty ("n", 60, nullptr);
    child.appendChild (grandChild, nullptr);
    root.appendChild (child, nullptr);
    root.appendChild (juce::ValueTree ("Empty"), nullptr);
    return root;
}

// Hand-made stream bytes: a tree of type "R" followed by the given parts, where
// count (n) writes n as OutputStream::writeCompressedInt does.
struct Bytes
{
    // After the type name come the property count, then a name, a value size and the value for
    // each property, and last the child count. A value starts with its type marker.
    std::vector<unsigned char> data { 'R', 0 };

    Bytes& raw (std::initializer_list<int> values)
    {
        for (int v : values)
            data.push_back ((unsigned char) v);
        return *this;
    }

    // Good for 0 to 255, since one byte follows the length byte: count (6) gives 1, 6, while zero
    // is a lone 0.
    Bytes& count (int n) { return n == 0 ? raw ({ 0 }) : raw ({ 1, n }); }
    // Four bytes follow, lowest first: 0x7fffffff, or 2147483647, the largest positive int.
    Bytes& huge() { return raw ({ 4, 0xff, 0xff, 0xff, 0x7f }); }
    Bytes& name (char c) { return raw ({ c, 0 }); }
};

TEST (BoundedTreeReading, ReadsBackEverythingTheLibraryWrites)
{
    const auto tree = sampleTree();
    const auto bytes = bytesOf (tree);
    const auto read = readBoundedValueTree (bytes.getData(), bytes.getSize());
    ASSERT_TRUE (read.isValid());
    EXPECT_TRUE (read.isEquivalentTo (tree));
    // Stricter than equivalence: the bytes also hold each value's type marker and the order of the
    // properties.
    EXPECT_EQ (bytesOf (read), bytes);
}

TEST (BoundedTreeReading, EveryPrefixOfATreeIsRefusedWhole)
{
    const auto bytes = bytesOf (sampleTree());
    const auto* data = static_cast<const char*> (bytes.getData());
    for (size_t length = 0; length < bytes.getSize(); ++length)
        EXPECT_FALSE (readBoundedValueTree (data, length).isValid()) << "first " << length << " of " << bytes.getSize() << " bytes";
}

TEST (BoundedTreeReading, CountsAndSizesBeyondTheDataAreRefusedBeforeAnythingIsReserved)
{
    struct Case
    {
        const char* what;
        std::vector<unsigned char> bytes;
    };

    // The array value has size 6: marker 7, the length byte 4 and four count bytes, so only its
    // element count is wrong. In 0x81, 1 the top bit of the length byte is the sign, giving -1.
    const Case cases[] = {
        { "two billion properties", Bytes().huge().data },
        { "a negative property count", Bytes().raw ({ 0x81, 1 }).data },
        { "two billion children", Bytes().count (0).huge().data },
        { "a count of five bytes", Bytes().raw ({ 5, 1, 1, 1, 1, 1 }).data },
        { "a string value longer than the data", Bytes().count (1).name ('a').huge().raw ({ 5, 'x', 0 }).count (0).data },
        { "an array of two billion", Bytes().count (1).name ('a').count (6).raw ({ 7 }).huge().count (0).data },
        { "an int of three bytes", Bytes().count (1).name ('a').count (4).raw ({ 1, 1, 2, 3 }).count (0).data },
        { "a string without its terminator", Bytes().count (1).name ('a').count (3).raw ({ 5, 'x', 'y' }).count (0).data },
        { "a property without a name", Bytes().count (1).raw ({ 0 }).count (1).raw ({ 2 }).count (0).data },
        { "a name that is no UTF-8", Bytes().count (1).raw ({ 0xc3, 0x28, 0 }).count (1).raw ({ 2 }).count (0).data },
        { "no type at all", { 0, 0, 0 } },
    };

    for (const auto& c : cases)
        EXPECT_FALSE (readBoundedValueTree (c.bytes.data(), c.bytes.size()).isValid()) << c.what;
}

TEST (BoundedTreeReading, NestingDeeperThanAnyStateIsRefusedAndUnknownValueTypesSkipped)
{
    juce::ValueTree deep ("Level");
    // ValueTree is a handle to shared data, so re-pointing innermost leaves deep holding the whole
    // chain of 1001 nodes.
    auto innermost = deep;
    for (int i = 0; i < 1000; ++i)
    {
        juce::ValueTree next ("Level");
        innermost.appendChild (next, nullptr);
        innermost = next;
    }
    const auto deepBytes = bytesOf (deep);
    EXPECT_FALSE (readBoundedValueTree (deepBytes.getData(), deepBytes.getSize()).isValid());

    // A value of a type written by a later version: its bytes are skipped.
    const auto later = Bytes().count (2).name ('a').count (3).raw ({ 42, 9, 9 }).name ('b').count (1).raw ({ 2 }).count (0).data;
    // Property a declares 3 bytes: marker 42 and two more. Only by stepping over exactly those
    // does the reader find b, whose single byte 2 means true.
    const auto read = readBoundedValueTree (later.data(), later.size());
    ASSERT_TRUE (read.isValid());
    EXPECT_TRUE (read["a"].isVoid());
    EXPECT_TRUE ((bool) read["b"]);
}

} // namespace
