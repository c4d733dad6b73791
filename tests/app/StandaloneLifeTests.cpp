#include "processor/ProcessorTestSupport.h"
#include "support/MessageLoop.h"

#include "app/QuitSignals.h"
#include "app/SessionAutosave.h"

#include <csignal>
#include <functional>
#include <thread>

namespace
{
using namespace ostinel;
using namespace ostinel::testing;

using StandaloneLife = ProcessorTest;

void (*handlerOf (int signal)) (int)
{
    struct sigaction current {};
    ::sigaction (signal, nullptr, &current);
    return current.sa_handler;
}

// A desktop's log-out sends SIGTERM, a closed terminal SIGHUP, Ctrl-C SIGINT: each ends
// the program as its Quit does, on the message thread, whichever thread it met.
TEST_F (StandaloneLife, SigtermSighupAndSigintReachTheMessageThreadAsQuit)
{
    struct Case
    {
        int signal;
        bool fromAnotherThread;
        const char* what;
    };
    const Case cases[] = {
        { SIGTERM, false, "SIGTERM" },
        { SIGHUP, false, "SIGHUP" },
        { SIGINT, false, "SIGINT" },
        { SIGTERM, true, "SIGTERM met by another thread" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto handlerBefore = handlerOf (c.signal);
        int quits = 0;
        {
            QuitSignals signals ([&] { ++quits; });
            ASSERT_TRUE (signals.isHandling());

            if (c.fromAnotherThread)
                std::thread ([&] { ::raise (c.signal); }).join();
            else
                ::raise (c.signal);

            EXPECT_EQ (quits, 0) << "nothing is done in the handler";
            EXPECT_TRUE (pumpMessagesUntil ([&] { return quits > 0; }, 10000));
            runPendingMessages (20);
            EXPECT_EQ (quits, 1);
        }
        EXPECT_EQ (handlerOf (c.signal), handlerBefore) << "the handler before is back";
    }
}

// The open work is written a few seconds after an edit; edits made meanwhile are written
// with it, so a long stretch of work is still written every few seconds, and at rest
// nothing is.
TEST_F (StandaloneLife, AnEditStartsOneWaitAfterWhichTheWorkIsWritten)
{
    ProcessorRig rig (juce::AudioProcessor::wrapperType_Standalone);
    auto& model = rig->getAppState();
    model.dispatchPendingMessages();
    runPendingMessages (20);

    int saves = 0;
    SessionAutosave autosave (*rig, [&] { ++saves; }, 60000);
    EXPECT_FALSE (autosave.isWaiting()) << "at rest nothing waits";

    model.appendChord (Chord ("D", "min", {}, {}));
    model.dispatchPendingMessages();
    EXPECT_TRUE (autosave.isWaiting());
    model.appendChord (Chord ("G", "7", {}, {}));
    model.dispatchPendingMessages();
    autosave.saveWaitingEdit(); // the wait's end
    EXPECT_EQ (saves, 1) << "one write for both edits";
    EXPECT_FALSE (autosave.isWaiting());

    autosave.saveWaitingEdit();
    EXPECT_EQ (saves, 1) << "nothing was edited since";

    // A parameter (the tempo from the toolbar) is an edit of the work too.
    auto* tempo = rig->getParameterTree().getParameter ("tempo");
    tempo->setValueNotifyingHost (tempo->convertTo0to1 (120.0f));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return autosave.isWaiting(); }, 10000));
    autosave.saveWaitingEdit();
    EXPECT_EQ (saves, 2);
}

// Keys held on the MIDI input and a status text change nothing the session holds:
// neither starts a wait, and the edit after them still does.
TEST_F (StandaloneLife, HeldKeysAndStatusTextsStartNoWait)
{
    ProcessorRig rig (juce::AudioProcessor::wrapperType_Standalone);
    auto& model = rig->getAppState();
    model.setMidiListenEnabled (true);
    model.dispatchPendingMessages();
    runPendingMessages (20);

    int saves = 0;
    SessionAutosave autosave (*rig, [&] { ++saves; }, 60000);

    struct Case { const char* what; std::function<void()> change; };
    const Case cases[] = {
        { "a chord held", [&] { model.setHeldPitchClasses ({ 0, 4, 7 }); model.setHeldNotes ({ 60, 64, 67 }); } },
        { "a key added", [&] { model.setHeldNotes ({ 48, 60, 64, 67 }); } },
        { "every key let go", [&] { model.setHeldPitchClasses ({}); model.setHeldNotes ({}); } },
        { "a status text", [&] { model.postStatus ("Saved"); } },
    };
    for (const auto& c : cases)
    {
        c.change();
        model.dispatchPendingMessages();
        runPendingMessages (5);
        EXPECT_FALSE (autosave.isWaiting()) << c.what;
    }

    model.appendChord (Chord ("D", "min", {}, {}));
    model.dispatchPendingMessages();
    EXPECT_TRUE (autosave.isWaiting());
    EXPECT_EQ (saves, 0);
}

TEST_F (StandaloneLife, TheWaitEndsByItselfAndWritesTheWork)
{
    ProcessorRig rig (juce::AudioProcessor::wrapperType_Standalone);
    int saves = 0;
    SessionAutosave autosave (*rig, [&] { ++saves; }, 20);

    rig->getAppState().appendChord (Chord ("D", "min", {}, {}));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return saves == 1; }, 10000));
    EXPECT_FALSE (autosave.isWaiting());
}

} // namespace
