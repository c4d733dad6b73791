#include "MessageThreadContract.h"

#include <array>
#include <atomic>
#include <mutex>

namespace ostinel::MessageThreadContract
{

namespace
{
    struct Place
    {
        const char* file = nullptr;
        int line = 0;
    };

    // Process-wide, as the contract is: the count, and where the first breaches were
    // since the places were last taken (a fixed list, so noting one never allocates).
    std::atomic<int> count { 0 };
    std::mutex placesLock;
    std::array<Place, 8> places;
    size_t placesNoted = 0;
}

void noteBreach (const char* file, int line) noexcept
{
    count.fetch_add (1);
    const std::lock_guard<std::mutex> held (placesLock);
    if (placesNoted < places.size())
        places[placesNoted++] = { file, line };
}

int breaches() noexcept
{
    return count.load();
}

juce::StringArray takeBreachPlaces()
{
    juce::StringArray taken;
    const std::lock_guard<std::mutex> held (placesLock);
    for (size_t i = 0; i < placesNoted; ++i)
        taken.add (juce::File (juce::String (places[i].file)).getFileName() + ":" + juce::String (places[i].line));
    placesNoted = 0;
    return taken;
}

} // namespace ostinel::MessageThreadContract
