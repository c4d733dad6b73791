#include "core/model/AppState.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using namespace ostinel;

// The check counts in every build, the tests' own included: a model operation from
// another thread is found, with where it was; one from a thread that holds the message
// manager's lock is on the message thread, as JUCE has it. (The tests' check of each
// test leaves this suite alone: it breaks the contract on purpose.)
TEST (MessageThreadContractCheck, AModelOperationOffTheMessageThreadIsCountedWithItsPlace)
{
    AppState state;
    MessageThreadContract::takeBreachPlaces();
    const int before = MessageThreadContract::breaches();

    std::thread other ([&] { state.postStatus ("from another thread"); });
    other.join();
    EXPECT_EQ (MessageThreadContract::breaches() - before, 1);
    const auto places = MessageThreadContract::takeBreachPlaces();
    ASSERT_EQ (places.size(), 1);
    EXPECT_TRUE (places[0].startsWith ("AppState.cpp:")) << places[0];

    std::atomic<bool> done { false };
    std::thread locking ([&]
    {
        const juce::MessageManagerLock messageManagerLock;
        state.postStatus ("under the message manager's lock");
        done.store (true);
    });
    while (! done.load())
        juce::dispatchNextMessageOnSystemQueue (true);
    locking.join();
    EXPECT_EQ (MessageThreadContract::breaches() - before, 1);

    state.dispatchPendingMessages();
}

} // namespace
