#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

#if OSTINEL_TESTS_CHECK_THREAD_CONTRACT
 #include "core/model/MessageThreadContract.h"

namespace
{
    // Fails each test during which code that belongs to the message thread was called
    // from another one. It runs before the result printer, so the test prints as failed.
    class MessageThreadContractCheck : public ::testing::EmptyTestEventListener
    {
        void OnTestStart (const ::testing::TestInfo&) override
        {
            before = ostinel::MessageThreadContract::breaches();
            ostinel::MessageThreadContract::takeBreachPlaces();
        }

        void OnTestEnd (const ::testing::TestInfo& test) override
        {
            // The check's own tests break the contract on purpose.
            if (juce::String (test.test_suite_name()) == "MessageThreadContractCheck")
                return;

            const int during = ostinel::MessageThreadContract::breaches() - before;
            EXPECT_EQ (during, 0) << "calls off the message thread to code that belongs to it, at "
                                  << ostinel::MessageThreadContract::takeBreachPlaces().joinIntoString (", ");
        }

        int before = 0;
    };

    void checkTheMessageThreadContract()
    {
        auto& listeners = ::testing::UnitTest::GetInstance()->listeners();
        auto* printer = listeners.Release (listeners.default_result_printer());
        listeners.Append (new MessageThreadContractCheck());
        if (printer != nullptr)
            listeners.Append (printer);
    }
}
#endif

// Every test runs with HOME and the XDG folders in a fresh temporary folder, so
// nothing a test does can reach the real home of the user running it.
int main (int argc, char** argv)
{
    char pattern[] = "/tmp/ostinel-test-home-XXXXXX";
    if (const char* made = mkdtemp (pattern))
    {
        const juce::String home (made);
        setenv ("HOME", home.toRawUTF8(), 1);
        setenv ("XDG_DATA_HOME", (home + "/.local/share").toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", (home + "/.config").toRawUTF8(), 1);
        setenv ("XDG_CACHE_HOME", (home + "/.cache").toRawUTF8(), 1);
        setenv ("TMPDIR", (home + "/tmp").toRawUTF8(), 1);
        juce::File (home + "/tmp").createDirectory();
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    ::testing::InitGoogleTest (&argc, argv);
   #if OSTINEL_TESTS_CHECK_THREAD_CONTRACT
    checkTheMessageThreadContract();
   #endif
    const int result = RUN_ALL_TESTS();
    juce::File (pattern).deleteRecursively();
    return result;
}
