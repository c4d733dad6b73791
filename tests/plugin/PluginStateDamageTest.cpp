// A DAW project whose Ostinel chunk is damaged must never take the DAW down: the
// damaged bytes go through the real bundle's IComponent::setState, JUCE's VST3 wrapper
// included, and the plug-in refuses them, keeps what it had and plays on.

#include "PluginHostSupport.h"
#include "PluginComponentState.h"

#include <cstring>
#include <limits>

namespace
{
using namespace ostinel::testing;

const char* const privateDataMagic = "JUCEPrivateData";
constexpr size_t magicSize = 15;
constexpr size_t sizeFieldSize = 8;

// The wrapper's data behind the processor's bytes: a zero int64, the private data, its
// size as an int64 and the text "JUCEPrivateData".
struct WrapperTail
{
    explicit WrapperTail (const juce::MemoryBlock& component)
    {
        const auto* bytes = static_cast<const char*> (component.getData());
        total = component.getSize();
        sizeField = total - magicSize - sizeFieldSize;
        std::memcpy (&privateSize, bytes + sizeField, sizeof (privateSize));
        privateData = sizeField - (size_t) privateSize;
        processorSize = privateData - sizeof (juce::int64);
    }

    size_t total = 0, sizeField = 0, privateData = 0, processorSize = 0;
    juce::uint64 privateSize = 0;
};

juce::MemoryBlock withSizeField (const juce::MemoryBlock& component, const WrapperTail& tail, juce::uint64 value)
{
    auto copy = component;
    std::memcpy (static_cast<char*> (copy.getData()) + tail.sizeField, &value, sizeof (value));
    return copy;
}

// The saved state with bytes deleted, inserted or changed at one place.
juce::MemoryBlock mutated (const juce::MemoryBlock& component, size_t at, juce::Random& random)
{
    juce::MemoryBlock copy (component);
    const auto count = (size_t) random.nextInt ({ 1, 9 });

    switch (random.nextInt (4))
    {
        case 0:
            copy.removeSection (at, std::min (count, copy.getSize() - at));
            break;
        case 1:
        {
            juce::MemoryBlock inserted (count);
            for (size_t i = 0; i < count; ++i)
                inserted[i] = (char) random.nextInt (256);
            copy.insert (inserted.getData(), count, at);
            break;
        }
        case 2:
            copy[at] = (char) (copy[at] ^ (1 << random.nextInt (8)));
            break;
        default:
            copy[at] = (char) random.nextInt (256);
            break;
    }
    return copy;
}

using OstinelVst3State = OstinelVst3;

TEST_F (OstinelVst3State, DamagedStatesAreRefusedWithoutTakingTheHostDownAndThePlugInPlaysOn)
{
    HostTransport transport;
    auto instance = instantiatePlaying (transport);
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (waitUntilStarted (*instance)) << "the default library is read";
    HostRender render (*instance, transport, blockSize);

    // Before: the instance's state, on its own tempo. Saved: the same state, following the
    // host's transport at the host's tempo. Both are written as the processor writes them,
    // with the wrapper's data behind.
    const auto written = componentStateOf (*instance);
    const WrapperTail tail (written);
    ASSERT_GT (tail.total, magicSize + 2 * sizeFieldSize);
    ASSERT_EQ (std::memcmp (static_cast<const char*> (written.getData()) + tail.total - magicSize, privateDataMagic, magicSize), 0);
    ASSERT_LT (tail.privateSize, (juce::uint64) 1024);

    const auto withParameters = [&] (double hostSync, double tempo)
    {
        auto tree = processorTreeOf (written);
        auto parameters = tree.getChildWithName ("Ostinel");
        parameters.getChildWithProperty ("id", "hostSync").setProperty ("value", hostSync, nullptr);
        parameters.getChildWithProperty ("id", "tempo").setProperty ("value", tempo, nullptr);
        return tree;
    };
    const auto withTail = [&] (const juce::ValueTree& tree)
    {
        juce::MemoryBlock bytes;
        juce::MemoryOutputStream out (bytes, false);
        tree.writeToStream (out);
        EXPECT_EQ (out.getDataSize(), tail.processorSize) << "the tail lies where it lay";
        out.write (static_cast<const char*> (written.getData()) + tail.processorSize, tail.total - tail.processorSize);
        out.flush();
        return bytes;
    };

    const auto beforeTree = withParameters (0.0, 96.0);
    const auto savedTree = withParameters (1.0, 120.0);
    const auto before = withTail (beforeTree);
    const auto saved = withTail (savedTree);
    ASSERT_FALSE (beforeTree.isEquivalentTo (savedTree));

    int refused = 0, taken = 0;
    bool stateIsSaved = true;
    const auto expectRefusedOrTaken = [&] (const juce::MemoryBlock& damaged, bool mustRefuse, const juce::String& what)
    {
        if (stateIsSaved)
            setComponentState (*instance, before);

        setComponentState (*instance, damaged);
        const auto now = processorTreeOf (componentStateOf (*instance));
        stateIsSaved = ! now.isEquivalentTo (beforeTree);

        if (! stateIsSaved)
            ++refused;
        else if (! mustRefuse && now.isEquivalentTo (savedTree))
            ++taken;
        else
            ADD_FAILURE() << what << ": half a state, or a damaged one, was taken";
    };

    // Every prefix: one cut inside the processor's own bytes is refused.
    for (size_t length = 0; length < saved.getSize(); ++length)
        expectRefusedOrTaken (juce::MemoryBlock (saved.getData(), length), length < tail.processorSize,
                              "the first " + juce::String ((juce::int64) length) + " bytes");

    // Private-data sizes a damaged file can hold; more than the bytes in front of it can be is refused.
    const juce::uint64 sizes[] = { 0, tail.privateSize - 1, tail.privateSize + 1, tail.sizeField - sizeof (juce::int64),
                                   tail.sizeField, tail.total, (juce::uint64) 1 << 31, (juce::uint64) 1 << 32,
                                   (juce::uint64) 1 << 63, std::numeric_limits<juce::uint64>::max() };
    for (const auto size : sizes)
        expectRefusedOrTaken (withSizeField (saved, tail, size), size > tail.privateSize,
                              "a private-data size of " + juce::String (size));

    // Bytes deleted, inserted and changed at the end and around the private data's header.
    juce::Random random (41);
    const size_t sites[] = { tail.total - magicSize, tail.sizeField, tail.privateData - sizeof (juce::int64) };
    for (int i = 0; i < 3000; ++i)
    {
        const auto site = sites[(size_t) i % std::size (sites)];
        const auto at = std::min (tail.total - 1, site + (size_t) random.nextInt ((int) magicSize + 1));
        expectRefusedOrTaken (mutated (saved, at, random), false,
                              "mutation " + juce::String (i) + " at byte " + juce::String ((juce::int64) at));

        if (i % 100 == 0)
            render.renderBlock();
    }

    // Private data that a tree reader following its counts would descend a million levels
    // into, in a state without processor bytes.
    {
        juce::MemoryBlock nested;
        juce::MemoryOutputStream out (nested, false);
        out.writeInt64 (0);
        for (int level = 0; level <= 1 << 20; ++level)
        {
            out.writeString ("a");
            out.writeCompressedInt (0);                 // no properties
            out.writeCompressedInt (level < 1 << 20);   // one child, but the last
        }
        out.writeInt64 ((juce::int64) out.getDataSize() - (juce::int64) sizeof (juce::int64));
        out.write (privateDataMagic, magicSize);
        out.flush();
        expectRefusedOrTaken (nested, true, "private data nested a million levels deep");
    }

    EXPECT_GT (refused, 0);
    EXPECT_GT (taken, 0) << "a state whose damage spared the processor's bytes is still read";

    // The whole saved state is taken, and the plug-in plays on with the transport.
    setComponentState (*instance, saved);
    EXPECT_TRUE (processorTreeOf (componentStateOf (*instance)).isEquivalentTo (savedTree));

    transport.playing = true;
    EXPECT_TRUE (render.until ([&] { return render.noteOffs > 0; }, 0.25, sampleRate)) << "the progression plays";
    EXPECT_FALSE (render.noteOns.empty());
    EXPECT_GT (render.peak, 0.01f);
    EXPECT_TRUE (render.finite);

    instance->releaseResources();
}

} // namespace
