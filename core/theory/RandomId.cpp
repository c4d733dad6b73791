#include "RandomId.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>

namespace ostinel
{

namespace
{
    // xoshiro256**: ids need to be distinct, not secret, and the suggestion engine
    // draws one for every suggestion it offers, so the generator is a cheap one,
    // seeded per thread from the system's entropy.
    class IdGenerator
    {
    public:
        IdGenerator()
        {
            std::random_device device;
            std::seed_seq seed { device(), device(), device(), device(), (unsigned) juce::Random().nextInt() };
            std::uint32_t words[8];
            seed.generate (std::begin (words), std::end (words));
            for (int i = 0; i < 4; ++i)
                state[i] = ((std::uint64_t) words[2 * i] << 32) | words[2 * i + 1];
            if ((state[0] | state[1] | state[2] | state[3]) == 0)
                state[0] = 1;
        }

        std::uint64_t next() noexcept
        {
            const auto result = rotateLeft (state[1] * 5, 7) * 9;
            const auto t = state[1] << 17;
            state[2] ^= state[0];
            state[3] ^= state[1];
            state[1] ^= state[2];
            state[0] ^= state[3];
            state[2] ^= t;
            state[3] = rotateLeft (state[3], 45);
            return result;
        }

    private:
        static std::uint64_t rotateLeft (std::uint64_t x, int k) noexcept { return (x << k) | (x >> (64 - k)); }

        std::uint64_t state[4];
    };
}

juce::Uuid newRandomId()
{
    thread_local IdGenerator generator;

    const std::uint64_t halves[2] = { generator.next(), generator.next() };
    juce::uint8 bytes[16];
    std::memcpy (bytes, halves, sizeof (bytes));

    // The version and variant bits of a random RFC 4122 id.
    bytes[6] = (juce::uint8) ((bytes[6] & 0x0f) | 0x40);
    bytes[8] = (juce::uint8) ((bytes[8] & 0x3f) | 0x80);
    return juce::Uuid (bytes);
}

} // namespace ostinel
