/*
 * Runs the update check against real local servers, from the bare fetch up to the dialogs it opens
 * and the pictures of them. A shared table of routes decides what each path replies, so a test
 * picks a situation by choosing a server, a path and a time-out. The fetch tests call
 * fetchUpdateInfo directly; the dialog tests start an UpdateCheck, run the message loop until it
 * has its answer, then look among the editor's children for open dialogs. The server, editor and
 * thread owner outlive the check that uses them, and a dialog has to be dismissed before the next
 * case counts dialogs. The picture tests at the end hand a ready result to the check and need no
 * server.
 */
#include "LocalUpdateServer.h"
#include "UiTestSupport.h"

#include "settings/AppSettings.h"
#include "ui/editor/UpdateCheck.h"
#include "ui/look/OstinelDialogOverlay.h"

#include <atomic>

namespace
{

using namespace ostinel;
using ostinel::testing::LocalUpdateServer;
using ostinel::testing::runPendingMessages;
using ostinel::testing::ServerRoute;
using ostinel::testing::ServerRoutes;
using ostinel::testing::TestCertificates;
using ostinel::testing::TestEditor;
using ostinel::testing::TrustOnlyAuthority;

juce::String linuxRelease (const juce::String& version, const juce::String& page)
{
    return R"({"releases":{"windows":{"version":"0.1"},"linux":{"version":")" + version + R"(","download_page":")"
         + page + R"("}}})";
}

// Sets only status and body; delay, padding and trickle keep the defaults of ServerRoute until
// newerVersionSent or lateBy changes them.
ServerRoute answer (const juce::String& body, int status = 200)
{
    ServerRoute route;
    route.status = status;
    route.body = body;
    return route;
}

// The location may be a path on the same server, as in /redirect, or a full address on another
// one, as in /to-plain.
ServerRoute redirectTo (const juce::String& location)
{
    ServerRoute route;
    route.status = 302;
    route.location = location;
    return route;
}

// A newer version, sent in some awkward way.
ServerRoute newerVersionSent (std::function<void (ServerRoute&)> how)
{
    // The content is a valid newer version before how runs, so when such a route fails in a test,
    // the cause is the way it was sent and not what it said.
    auto route = answer (linuxRelease ("2.0.0", "{origin}/download"));
    how (route);
    return route;
}

// Takes the route by value and returns the changed copy, so it can wrap answer or redirectTo
// inside the table.
ServerRoute lateBy (double seconds, ServerRoute route)
{
    route.delaySeconds = seconds;
    return route;
}

// Far more than a reply may hold and than the sockets between the server and us buffer.
constexpr int oversizedPad = 16 * 1024 * 1024;

// The certificates and the servers, made once for every test here: an HTTPS server the
// tests' authority signed, one whose certificate nobody trusted signed, and a plain one.
class UpdateServers : public ::testing::Test
{
public:
    // GoogleTest calls this once per suite. UpdateDialogs inherits it, so that suite builds a set
    // of its own in the same static members, after TearDownTestSuite has released the previous
    // one.
    static void SetUpTestSuite()
    {
        const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("update-check-tests");
        certificates = std::make_unique<TestCertificates> (folder);

        // All three servers get this same table, so a different outcome for one path can only come
        // from the connection or the certificate. /late-hop leads to /late-newer, which makes 0.7
        // + 0.7 = 1.4 seconds for the whole chain.
        const ServerRoutes routes {
            { "/newer",             answer (linuxRelease ("1.10.0", "{origin}/download/ostinel")) },
            { "/same",              answer (linuxRelease ("1.3", "{origin}/download")) },
            { "/no-releases",       answer (R"({"latest":{"linux":{"version":"9.0.0"}}})") },
            { "/no-linux",          answer (R"({"releases":{"windows":{"version":"9.0.0","download_page":"{origin}/"}}})") },
            { "/no-version",        answer (R"({"releases":{"linux":{"download_page":"{origin}/download"}}})") },
            { "/no-page",           answer (R"({"releases":{"linux":{"version":"2.0.0"}}})") },
            { "/hostile-page",      answer (linuxRelease ("2.0.0", "https://veltrane.com.example.net/download")) },
            { "/not-json",          answer ("<html>Maintenance</html>") },
            { "/not-found",         answer (linuxRelease ("9.0.0", "{origin}/download"), 404) },
            { "/oversized",         newerVersionSent ([] (auto& r) { r.padBytes = oversizedPad; }) },
            { "/oversized-unsized", newerVersionSent ([] (auto& r) { r.padBytes = oversizedPad; r.unsized = true; }) },
            { "/redirect",          redirectTo ("/newer") },
            { "/redirect-loop",     redirectTo ("{origin}/redirect-loop") },
            { "/slow",              newerVersionSent ([] (auto& r) { r.delaySeconds = 4.0; }) },
            { "/trickle",           newerVersionSent ([] (auto& r) { r.trickleBytesPerSecond = 20; }) },
            { "/late-hop",          lateBy (0.7, redirectTo ("/late-newer")) },
            { "/late-newer",        lateBy (0.7, answer (linuxRelease ("2.0.0", "{origin}/download"))) },
        };

        secure = std::make_unique<LocalUpdateServer> (folder, routes, certificates->signedCertificate, certificates->signedKey);
        stranger = std::make_unique<LocalUpdateServer> (folder, routes, certificates->strangerCertificate,
                                                        certificates->strangerKey);
        plain = std::make_unique<LocalUpdateServer> (folder, routes);
    }

    // The servers go before the certificates they were given.
    static void TearDownTestSuite()
    {
        secure.reset();
        stranger.reset();
        plain.reset();
        certificates.reset();
    }

    void SetUp() override
    {
        // A failed assertion here makes GoogleTest skip the test body, so a machine without the
        // needed tools reports that reason instead of a row of failed fetches. TearDown still runs
        // then, and resetting an empty trust does nothing.
        ASSERT_TRUE (certificates->made) << "openssl could not make the test certificates";
        ASSERT_TRUE (secure->isRunning() && stranger->isRunning() && plain->isRunning()) << "python3 server";
        // Made anew for each test from the suite's authority, and released in TearDown while the
        // certificates still exist.
        trust = std::make_unique<TrustOnlyAuthority> (certificates->authority);
    }

    void TearDown() override
    {
        trust.reset();
    }

    // The default of 5000 ms leaves room for the slowest reply that is meant to succeed, the 1.4
    // seconds of /late-hop. Tests of the time-out pass a shorter one.
    static UpdateServer at (const LocalUpdateServer& server, const juce::String& path, int timeOutMs = 5000)
    {
        return { server.origin(), path, timeOutMs };
    }

    static inline std::unique_ptr<TestCertificates> certificates;
    static inline std::unique_ptr<LocalUpdateServer> secure, stranger, plain;
    std::unique_ptr<TrustOnlyAuthority> trust;
};

//==============================================================================
TEST_F (UpdateServers, ReadsWhatEachReplySays)
{
    // One row states the whole expected result for a path: pageKept says whether downloadPage is
    // non-empty, and version is compared exactly, so a failed row also demands that no version is
    // left behind.
    struct Case
    {
        const char* path;
        bool ok;
        bool upToDate;
        const char* version;
        bool pageKept;
    };

    const Case cases[] {
        { "/newer",             true,  false, "1.10.0", true },    // 10 > 3: numbers, not text
        { "/same",              true,  true,  "1.3",    true },    // a missing part counts 0
        { "/no-releases",       false, false, "",       false },
        { "/no-linux",          false, false, "",       false },   // another platform's release is not ours
        { "/no-version",        false, false, "",       true },    // kept, but with no version nothing shows
        { "/no-page",           true,  false, "2.0.0",  false },
        { "/hostile-page",      true,  false, "2.0.0",  false },
        { "/not-json",          false, false, "",       false },
        { "/not-found",         false, false, "",       false },
        { "/oversized",         false, false, "",       false },
        { "/oversized-unsized", false, false, "",       false },
        { "/redirect",          true,  false, "1.10.0", true },    // followed on the same host
        { "/redirect-loop",     false, false, "",       false },
    };

    for (const auto& c : cases)
    {
        const auto result = fetchUpdateInfo (at (*secure, c.path));
        EXPECT_EQ (result.ok, c.ok) << c.path;
        EXPECT_EQ (result.upToDate, c.upToDate) << c.path;
        EXPECT_EQ (result.latestVersion, juce::String (c.version)) << c.path;
        EXPECT_EQ (result.downloadPage.isNotEmpty(), c.pageKept) << c.path << ": " << result.downloadPage;
    }

    // The table only checks that a page is there; this checks its text, with {origin} replaced by
    // the address of the server that answered.
    EXPECT_EQ (fetchUpdateInfo (at (*secure, "/newer")).downloadPage, secure->origin() + "/download/ostinel");
    // Proves that the log does record complete replies under this name. Without it, the zero
    // counts below would also pass if nothing were ever logged as sent.
    EXPECT_GT (secure->requestsFor ("/newer sent"), 0) << "a reply that went out whole is logged so";
    for (const auto* path : { "/oversized sent", "/oversized-unsized sent" })
        EXPECT_EQ (secure->requestsFor (path), 0) << path << ": read no further than the size cap";
    // The exact count holds because this test asks for the path once and no other test uses it on
    // this server.
    EXPECT_EQ (secure->requestsFor ("/redirect-loop"), 6) << "the first request and five redirects, no more";
}

TEST_F (UpdateServers, SpeaksOnlyHttpsToAServerWhoseCertificateChecksOut)
{
    EXPECT_TRUE (fetchUpdateInfo (at (*secure, "/newer")).ok) << "the tests' authority signed this one";
    // Same path and same reply as on the line above, so only the certificate can make this one
    // fail.
    EXPECT_FALSE (fetchUpdateInfo (at (*stranger, "/newer")).ok) << "signed by nobody trusted";

    EXPECT_FALSE (fetchUpdateInfo (at (*plain, "/newer")).ok);
    EXPECT_EQ (plain->requestsFor ("/newer"), 0) << "a plain http address is never opened";

    // The route needs the plain server's address, which is known only once that server runs, so it
    // gets a server of its own instead of a row in the shared table.
    ServerRoutes toPlain { { "/to-plain", redirectTo (plain->origin() + "/newer") } };
    const LocalUpdateServer redirecting (juce::File::getSpecialLocation (juce::File::tempDirectory), toPlain,
                                         certificates->signedCertificate, certificates->signedKey);
    EXPECT_FALSE (fetchUpdateInfo (at (redirecting, "/to-plain")).ok);
    // Shows that the first hop was reached, so the failure comes from refusing the redirect and
    // not from a connection that never worked.
    EXPECT_EQ (redirecting.requestsFor ("/to-plain"), 1);
    EXPECT_EQ (plain->requestsFor ("/newer"), 0) << "nor followed from an https one";
}

TEST_F (UpdateServers, AReplyThatDoesNotArriveWithinTheTimeOutIsAFailure)
{
    // The server answers /slow after four seconds, with a newer version.
    EXPECT_FALSE (fetchUpdateInfo (at (*secure, "/slow", 1000)).ok);
}

// Each hop of /late-hop answers in 0.7 s, within a time-out of a second; the two
// together do not: the time-out is the whole request's.
TEST_F (UpdateServers, TheTimeOutCoversTheWholeRequestRedirectsIncluded)
{
    // The chain takes 1.4 seconds: over the limit of 1 second here, well under the 5 seconds of
    // the next line. The second call rules out that the route fails for some other reason.
    EXPECT_FALSE (fetchUpdateInfo (at (*secure, "/late-hop", 1000)).ok);
    EXPECT_TRUE (fetchUpdateInfo (at (*secure, "/late-hop", 5000)).ok) << "the same request, given the time";
}

TEST_F (UpdateServers, DestroyingTheThreadsEndsARequestInFlightBeforeTheyAreGone)
{
    // /trickle sends its reply at 20 bytes a second: complete, it would be a newer version.
    std::atomic<bool> requestEnded { false };
    // Starts as true, the opposite of what is expected, so the check at the end fails if the
    // thread never stored a result.
    std::atomic<bool> resultOk { true };

    {
        // Lives in an inner scope and is declared after the two flags, because its thread writes
        // to them by reference: its destructor has to end that thread while they still exist. The
        // closing brace of this scope is the step under test.
        UpdateCheckThreads threads;
        threads.launch ([&] (RequestCancel& cancel)
        {
            // The time-out of 60 seconds is far longer than the test should take, so it is the
            // destruction that ends the request. The result is stored before requestEnded, so once
            // the flag is seen true the result is there too.
            resultOk = fetchUpdateInfo (at (*secure, "/trickle", 60000), &cancel).ok;
            requestEnded = true;
        });

        // Waits until the server has the request; otherwise the threads could be destroyed before
        // anything was in flight, and the test would prove nothing.
        ASSERT_TRUE (secure->waitForRequest ("/trickle", 10000));
        EXPECT_EQ (threads.getNumRunning(), 1);
    }

    EXPECT_TRUE (requestEnded) << "the thread ran on after its owner was gone";
    EXPECT_FALSE (resultOk) << "the request was cut off, not read to its end";
}

//==============================================================================
// The dialogs an editor shows for a check.
// The editor stays off the desktop: its dialogs take no keyboard focus from other tests.
class UpdateDialogs : public UpdateServers
{
public:
    // Leaves out finished overlays, which may still be children of the editor. The editor's side
    // keeps ownership: the pointers are for use at once, not after the message loop has run on a
    // dismissed dialog.
    std::vector<OstinelDialogOverlay*> openDialogs()
    {
        std::vector<OstinelDialogOverlay*> dialogs;
        for (auto* child : editor.getChildren())
            if (auto* overlay = dynamic_cast<OstinelDialogOverlay*> (child); overlay != nullptr && ! overlay->isFinished())
                dialogs.push_back (overlay);

        return dialogs;
    }

    // Runs the message loop until check has its answer.
    void waitForAnswer (const UpdateCheck& check)
    {
        // Gives up after 400 rounds so that a check which never ends cannot hang the run. It gives
        // up silently, so the tests have to check the outcome themselves.
        for (int i = 0; i < 400 && check.isCheckRunning(); ++i)
            runPendingMessages (25);
        // One more round after the check has ended, for messages that its answer left in the
        // queue.
        runPendingMessages (20);
    }

    // Members are destroyed in reverse order, so the threads end before the editor goes. The
    // checks made inside the tests refer to both and are gone earlier still.
    TestEditor editor;
    UpdateCheckThreads threads;
};

TEST_F (UpdateDialogs, AManualCheckAlwaysAnswersASilentOneOnlyWithANewerVersion)
{
    struct Case
    {
        const char* path;
        bool manual;
        const char* message;   // empty for the new-version dialog; null for no dialog
    };

    const Case cases[] {
        { "/newer",       true,  "" },
        { "/newer",       false, "" },
        { "/same",        true,  "Ostinel is up to date." },
        { "/same",        false, nullptr },
        { "/not-json",    true,  "Could not retrieve update information. Try again later." },
        { "/no-releases", false, nullptr },
    };

    for (const auto& c : cases)
    {
        UpdateCheck check (editor, threads, at (*secure, c.path));
        check.startUpdateCheck (c.manual);
        // The check counts as running as soon as startUpdateCheck returns, before any message is
        // handled; waitForAnswer relies on this, or it would return at once.
        EXPECT_TRUE (check.isCheckRunning());
        waitForAnswer (check);
        EXPECT_FALSE (check.isCheckRunning()) << c.path;

        const auto dialogs = openDialogs();
        // An assertion and not an expectation, because the lines below read dialogs[0].
        ASSERT_EQ (dialogs.size(), c.message == nullptr ? 0u : 1u) << c.path << (c.manual ? " manual" : " silent");

        if (c.message != nullptr)
        {
            EXPECT_EQ (dialogs[0]->getTitleText(), "Check for Updates");
            EXPECT_EQ (dialogs[0]->getMessageText(), juce::String (c.message));
            EXPECT_EQ (dialogs[0]->getNumButtons(), 1);
            // All cases share one editor, so the dialog is dismissed and the loop run; otherwise
            // it would be counted in the next case.
            dialogs[0]->pressButton (0);
            runPendingMessages (20);
        }
    }
}

// What the user sees is answered within the time-out, whatever holds the request.
TEST_F (UpdateDialogs, AnAnswerLaterThanTheTimeOutIsAFailure)
{
    // The chain would end in a valid newer version after 1.4 seconds, so the failure message can
    // only come from the limit of 1 second.
    UpdateCheck check (editor, threads, at (*secure, "/late-hop", 1000));
    check.startUpdateCheck (true);
    waitForAnswer (check);

    const auto dialogs = openDialogs();
    ASSERT_EQ (dialogs.size(), 1u);
    EXPECT_EQ (dialogs[0]->getMessageText(), "Could not retrieve update information. Try again later.");
    dialogs[0]->pressButton (0);
    runPendingMessages (20);
}

// The address in /hostile-page starts with the maker's host name but goes on into another domain,
// so comparing only the beginning would accept it. For /newer the page lies on the test server's
// own origin, which the check was given as its server.
TEST_F (UpdateDialogs, TheNewVersionDialogLinksOnlyToAPageOnTheMakersHost)
{
    for (const auto* path : { "/newer", "/hostile-page" })
    {
        UpdateCheck check (editor, threads, at (*secure, path));
        check.startUpdateCheck (true);
        waitForAnswer (check);

        const auto dialogs = openDialogs();
        ASSERT_EQ (dialogs.size(), 1u) << path;
        auto* content = dynamic_cast<UpdateAvailableContent*> (dialogs[0]->getContent());
        // The new-version dialog is recognised by the type of its content, since its message text
        // is empty.
        ASSERT_NE (content, nullptr) << path;

        auto& link = content->getLink();
        if (juce::String (path) == "/newer")
        {
            EXPECT_TRUE (link.isVisible());
            // Text and target are checked separately, so the address the user reads is also the
            // one that opens.
            EXPECT_EQ (link.getButtonText(), secure->origin() + "/download/ostinel");
            EXPECT_EQ (link.getURL().toString (false), secure->origin() + "/download/ostinel");
        }
        else
        {
            // The dialog itself still appears, because the newer version is real news; only the
            // link is withheld, and its address stays empty too.
            EXPECT_FALSE (link.isVisible()) << "no link to another host";
            EXPECT_EQ (link.getURL().toString (false), "");
        }

        dialogs[0]->pressButton (0);
        runPendingMessages (20);
    }
}

TEST_F (UpdateDialogs, TwoQuickManualChecksMakeOneRequestAndOneDialog)
{
    const juce::String path ("/newer?twice");   // a path of its own, to count its requests
    ServerRoutes routes { { path, answer (linuxRelease ("1.10.0", "{origin}/download")) } };
    const LocalUpdateServer server (juce::File::getSpecialLocation (juce::File::tempDirectory), routes,
                                    certificates->signedCertificate, certificates->signedKey);

    UpdateCheck check (editor, threads, at (server, path));
    // No message is handled between the two calls, so the first check is surely still running when
    // the second is asked for.
    check.startUpdateCheck (true);
    check.startUpdateCheck (true);
    waitForAnswer (check);

    EXPECT_EQ (server.requestsFor (path), 1);
    // This dialog is left open; the destructor of TestEditor closes it.
    EXPECT_EQ (openDialogs().size(), 1u);
}

// "Check for Updates…" clicked while the silent check of the editor's opening still waits
// for the server: the user gets the answer of that check, and no second request is made.
TEST_F (UpdateDialogs, AManualCheckAskedForWhileTheSilentOneRunsIsAnsweredByItsResult)
{
    struct Case { const char* path; const char* message; };   // an empty message: the new-version dialog
    const Case cases[] {
        { "/same",     "Ostinel is up to date." },
        { "/not-json", "Could not retrieve update information. Try again later." },
        { "/newer",    "" },
    };

    for (const auto& c : cases)
    {
        // The server is shared by the whole suite and other tests ask for the same paths, so only
        // the difference in the count belongs to this case.
        const auto requestsBefore = secure->requestsFor (c.path);
        UpdateCheck check (editor, threads, at (*secure, c.path));
        // The loop does not run before the manual call, so the silent check cannot have delivered
        // its answer yet.
        check.startUpdateCheck (false);
        check.startUpdateCheck (true);
        waitForAnswer (check);

        EXPECT_EQ (secure->requestsFor (c.path) - requestsBefore, 1) << c.path;
        const auto dialogs = openDialogs();
        ASSERT_EQ (dialogs.size(), 1u) << c.path;
        EXPECT_EQ (dialogs[0]->getTitleText(), "Check for Updates");
        EXPECT_EQ (dialogs[0]->getMessageText(), juce::String (c.message)) << c.path;
        dialogs[0]->pressButton (0);
        runPendingMessages (20);

        // The next silent check is silent again.
        check.startUpdateCheck (false);
        waitForAnswer (check);
        // Shows that the manual request did not stick to the check: /same and /not-json now stay
        // quiet, while a newer version is shown even by a silent check.
        EXPECT_EQ (openDialogs().size(), juce::String (c.path) == "/newer" ? 1u : 0u) << c.path;
        // Walks over a list made for this loop, so dismissing a dialog cannot disturb the
        // iteration.
        for (auto* dialog : openDialogs())
            dialog->pressButton (0);
        runPendingMessages (20);
    }
}

TEST_F (UpdateDialogs, AnAnswerAfterTheEditorsCheckIsGoneIsDropped)
{
    {
        // Only the check ends with this scope. The threads belong to the fixture and live on, so
        // the request is not cancelled.
        UpdateCheck check (editor, threads, at (*secure, "/newer"));
        check.startUpdateCheck (true);
    }

    // The request runs to its end and posts its answer, which finds no check.
    for (int i = 0; i < 400 && threads.getNumRunning() > 0; ++i)
        juce::Thread::sleep (25);
    // The loop above sleeps and handles no messages, so an answer posted by the thread is still
    // waiting in the queue here. The next line delivers it, after the check is gone.
    ASSERT_EQ (threads.getNumRunning(), 0);
    runPendingMessages (100);
    EXPECT_TRUE (openDialogs().empty());
}

//==============================================================================
// The silent check once a day and once per process.
TEST_F (UpdateDialogs, TheDailyCheckAsksOncePerDayAndOncePerProcess)
{
    // A server of its own starts with no requests, so the total at the end covers exactly the
    // three runs of this test.
    const juce::String path ("/daily");
    ServerRoutes routes { { path, answer (linuxRelease ("1.10.0", "{origin}/download")) } };
    const LocalUpdateServer server (juce::File::getSpecialLocation (juce::File::tempDirectory), routes,
                                    certificates->signedCertificate, certificates->signedKey);
    const auto now = juce::Time::getCurrentTime();
    const int today = updateCheckDay (now);

    {
        // Already checked today, by this or any other instance: no request.
        saveAppSetting ("updateCheckLastDay", today);
        // Stands for the flag a process keeps: the caller owns it and the check sets it by
        // reference. It becomes true even when the stored day makes a request needless.
        bool started = false;
        UpdateCheck check (editor, threads, at (server, path));
        check.runDailyUpdateCheck (started, now);
        EXPECT_TRUE (started);
        EXPECT_FALSE (check.isCheckRunning());
    }

    {
        // Last checked on another day: the day is stored before the request is made.
        saveAppSetting ("updateCheckLastDay", 20240229);
        // A new flag, as in a new process; with the one from the block above, the check would stop
        // before looking at the day.
        bool started = false;
        UpdateCheck check (editor, threads, at (server, path));
        check.runDailyUpdateCheck (started, now);
        EXPECT_TRUE (started);
        // Read before the loop has run, so the day must have been stored at the start and not on
        // the answer.
        EXPECT_EQ (loadAppSetting ("updateCheckLastDay").getIntValue(), today);
        EXPECT_TRUE (check.isCheckRunning());
        waitForAnswer (check);
        EXPECT_EQ (openDialogs().size(), 1u) << "the newer version is shown";

        // A reopened editor of the same processor: the flag is set, nothing more happens.
        saveAppSetting ("updateCheckLastDay", 20240229);
        // The old day is put back first, so only the flag can hold this check back. That the day
        // then stays unchanged shows that the flag is tested before the setting is written.
        UpdateCheck reopened (editor, threads, at (server, path));
        reopened.runDailyUpdateCheck (started, now);
        EXPECT_FALSE (reopened.isCheckRunning());
        EXPECT_EQ (loadAppSetting ("updateCheckLastDay").getIntValue(), 20240229);
    }

    EXPECT_EQ (server.requestsFor (path), 1);
}

} // namespace

namespace
{

// Whether some pixel of area in image is close to colour.
bool areaShows (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    // getBottom and getRight lie one past the last pixel, so an area 30 wide starting at x = 10 is
    // searched from 10 to 39, and an empty area gives false. The tolerance of 8 is wider than the
    // default of 3 because thin text may have few pixels in its full colour.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (ostinel::testing::coloursNear (image.getPixelAt (x, y), colour, 8))
                return true;

    return false;
}

TEST (UpdateDialogSnapshots, NewVersionUpToDateAndFailureInBothThemes)
{
    using namespace ostinel;

    struct Case
    {
        const char* name;
        UpdateCheckResult result;
    };

    // The values stand in the order ok, upToDate, version, page, as the fetch would have returned
    // them.
    const Case cases[] {
        { "new-version", { true, false, "1.10.0", "https://veltrane.com/ostinel/download" } },
        { "up-to-date",  { true, true, "1.3.0", "" } },
        { "failure",     { false, false, "", "" } },
    };

    for (const auto mode : { theme::Mode::light, theme::Mode::dark })
    {
        for (const auto& c : cases)
        {
            // A new editor for each picture, so no earlier dialog or theme can show in it.
            ostinel::testing::TestEditor editor (mode, 1000, 640);
            UpdateCheckThreads threads;
            UpdateCheck check (editor, threads);
            // Skips the request and goes straight to the dialog, as the answer of a manual check;
            // a silent one would show nothing for the last two cases.
            check.showUpdateResult (c.result, true);

            const auto snapshot = editor.createComponentSnapshot (editor.getLocalBounds());
            // The name joins case and theme, as in update-new-version-dark.png, which gives six
            // pictures in all.
            ostinel::testing::expectPicture (snapshot, juce::String ("update-") + c.name + (theme::isDark (mode) ? "-dark" : "-light") + ".png");

            if (juce::String (c.name) == "new-version")
            {
                // JUCE keeps children from back to front, so the last one is the overlay just
                // shown on top.
                auto* overlay = dynamic_cast<OstinelDialogOverlay*> (editor.getChildComponent (editor.getNumChildComponents() - 1));
                ASSERT_NE (overlay, nullptr);
                auto& link = dynamic_cast<UpdateAvailableContent&> (*overlay->getContent()).getLink();
                // The link's bounds are converted to the editor's coordinates, which are also
                // those of the snapshot. The accent colour is taken for the mode of this round, so
                // a link drawn with another theme's colours would be noticed.
                EXPECT_TRUE (areaShows (snapshot, editor.getLocalArea (&link, link.getLocalBounds()), theme::accentOrange (mode)))
                    << "the link is drawn in the editor's own theme";
            }
        }
    }
}

} // namespace
