#include "RandomId.h"

#include <cstdint>
#include <cstring>
#include <random>

namespace ostinel
{

juce::Uuid newRandomId()
{
    thread_local std::mt19937_64 generator = []
    {
        std::random_device device;
        std::seed_seq seed { device(), device(), device(), device(),
                             (unsigned) juce::Random().nextInt() };
        return std::mt19937_64 (seed);
    }();

    const std::uint64_t halves[2] = { generator(), generator() };
    juce::uint8 bytes[16];
    std::memcpy (bytes, halves, sizeof (bytes));

    // The version and variant bits of a random RFC 4122 id.
    bytes[6] = (juce::uint8) ((bytes[6] & 0x0f) | 0x40);
    bytes[8] = (juce::uint8) ((bytes[8] & 0x3f) | 0x80);
    return juce::Uuid (bytes);
}

} // namespace ostinel
