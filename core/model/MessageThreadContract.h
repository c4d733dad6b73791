#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

// The message-thread contract, checked in every build: code that belongs to the message
// thread (AppState's operations, the theme's caches, a pathway pool's owner) starts with
// OSTINEL_ASSERT_MESSAGE_THREAD. A call from any other thread (a thread holding the
// message manager's lock counts as the message thread, as JUCE has it) is counted, with
// where it was, and asserted in debug builds; the tests fail each test during which the
// count moved on.
namespace ostinel::MessageThreadContract
{
    void noteBreach (const char* file, int line) noexcept;

    // The calls off the message thread so far in this process.
    int breaches() noexcept;

    // Where the first of them since the last call were (file:line), at most eight.
    juce::StringArray takeBreachPlaces();
}

#define OSTINEL_ASSERT_MESSAGE_THREAD                                               \
    do                                                                              \
    {                                                                               \
        if (! juce::MessageManager::existsAndIsLockedByCurrentThread())             \
        {                                                                           \
            jassertfalse;                                                           \
            ::ostinel::MessageThreadContract::noteBreach (__FILE__, __LINE__);      \
        }                                                                           \
    } while (false);
