/*
 * Makes short-lived certificates with openssl, runs a Python server as a child process and decides
 * which authority this process's curl handles trust. The routes reach the server as a JSON file,
 * its port comes back as the first line of its output, and the requests it has had are read from a
 * log file. The trusted authority is one path shared by the whole process: TrustOnlyAuthority sets
 * and clears it, and curl_easy_init reads it for each new handle, both under the same lock. It
 * therefore has to be set before the handles it should affect are made.
 */
#include "LocalUpdateServer.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <mutex>
#include <string>

namespace ostinel::testing
{

namespace
{
    // False covers a command that can't start, one still running after 60 seconds and one with an
    // exit code other than 0.
    bool runToEnd (const juce::StringArray& command)
    {
        juce::ChildProcess child;
        return child.start (command, juce::ChildProcess::wantStdOut) && child.waitForProcessToFinish (60000)
            && child.getExitCode() == 0;
    }

    // The tools folder lies beside the data folder: with data in /x/tests/data, the script is
    // /x/tests/tools/update_server.py.
    juce::File serverScript()
    {
        return juce::File (OSTINEL_TEST_DATA_DIR).getSiblingFile ("tools").getChildFile ("update_server.py");
    }

    // A static inside a function is built on the first call, so it is ready whatever the order in
    // which static objects are initialised.
    std::mutex& trustLock()
    {
        static std::mutex lock;
        return lock;
    }

    // Read or changed only with trustLock held. An empty path means that curl handles keep their
    // usual trust.
    std::string& trustedAuthority()
    {
        static std::string path;
        return path;
    }
}

TestCertificates::TestCertificates (const juce::File& folder)
    : authority (folder.getChildFile ("ca.pem")),
      signedCertificate (folder.getChildFile ("server.pem")),
      signedKey (folder.getChildFile ("server.key")),
      strangerCertificate (folder.getChildFile ("stranger.pem")),
      strangerKey (folder.getChildFile ("stranger.key"))
{
    folder.createDirectory();
    const auto authorityKey = folder.getChildFile ("ca.key");
    // -nodes leaves the key without a passphrase, so that nothing has to prompt for one.
    const juce::StringArray newKey { "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2" };

    // -x509 gives a finished certificate and not a signing request. It is signed with its own key
    // unless more names an authority with -CA and -CAkey.
    auto request = [&newKey] (const juce::File& certificate, const juce::File& key, const juce::String& subject,
                              const juce::StringArray& more)
    {
        juce::StringArray command { "openssl", "req", "-x509" };
        command.addArray (newKey);
        command.addArray ({ "-keyout", key.getFullPathName(), "-out", certificate.getFullPathName(), "-subj", subject });
        command.addArray (more);
        return runToEnd (command);
    };

    // The order matters: the second certificate is signed with the files the first call writes. A
    // failure skips the rest and leaves made false. The stranger names the same address as the
    // signed one, so what sets it apart is who signed it, not a wrong host name.
    made = request (authority, authorityKey, "/CN=Ostinel test authority",
                    { "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign" })
        && request (signedCertificate, signedKey, "/CN=127.0.0.1",
                    { "-CA", authority.getFullPathName(), "-CAkey", authorityKey.getFullPathName(),
                      "-addext", "subjectAltName=IP:127.0.0.1", "-addext", "basicConstraints=CA:FALSE" })
        && request (strangerCertificate, strangerKey, "/CN=127.0.0.1", { "-addext", "subjectAltName=IP:127.0.0.1" });
}

//==============================================================================
LocalUpdateServer::LocalUpdateServer (const juce::File& folder, const ServerRoutes& routes,
                                      const juce::File& certificate, const juce::File& key)
    : secure (certificate != juce::File())
{
    folder.createDirectory();
    // Fresh names let several servers share one folder without mixing their routes or logs.
    const auto routesFile = folder.getNonexistentChildFile ("routes", ".json");
    log = folder.getNonexistentChildFile ("requests", ".log");
    log.create();

    // The var that wraps a DynamicObject shares in its ownership by reference count, so neither
    // this object nor the entries are deleted by hand.
    auto* table = new juce::DynamicObject();
    for (const auto& [path, route] : routes)
    {
        auto* entry = new juce::DynamicObject();
        entry->setProperty ("status", route.status);
        entry->setProperty ("body", route.body);
        if (route.location.isNotEmpty())
            entry->setProperty ("location", route.location);
        entry->setProperty ("delay", route.delaySeconds);
        entry->setProperty ("pad", route.padBytes);
        entry->setProperty ("unsized", route.unsized);
        entry->setProperty ("trickle", route.trickleBytesPerSecond);
        table->setProperty (path, juce::var (entry));
    }
    routesFile.replaceWithText (juce::JSON::toString (juce::var (table)));

    juce::StringArray command { "python3", serverScript().getFullPathName(), routesFile.getFullPathName(),
                                log.getFullPathName() };
    if (secure)
        command.addArray ({ certificate.getFullPathName(), key.getFullPathName() });

    // On failure port stays 0, and isRunning() reports false.
    if (! process.start (command, juce::ChildProcess::wantStdOut))
        return;

    juce::String firstLine;
    char c = 0;
    // Reading one byte at a time stops right at the line break and doesn't wait for further
    // output. The loop also ends when the output does. "49152" gives port 49152, and an empty line
    // gives 0.
    while (process.readProcessOutput (&c, 1) == 1 && c != '\n')
        firstLine += c;

    port = firstLine.getIntValue();
}

LocalUpdateServer::~LocalUpdateServer()
{
    process.kill();
}

juce::String LocalUpdateServer::origin() const
{
    return juce::String (secure ? "https" : "http") + "://127.0.0.1:" + juce::String (port);
}

int LocalUpdateServer::requestsFor (const juce::String& path) const
{
    juce::StringArray lines;
    lines.addLines (log.loadFileAsString());
    int count = 0;
    // A whole line has to match, so a request for /a/b doesn't count for /a.
    for (const auto& line : lines)
        if (line == path)
            ++count;

    return count;
}

bool LocalUpdateServer::waitForRequest (const juce::String& path, int timeOutMs) const
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeOutMs;
    // The log is read at least once, even with a timeout of 0. The calling thread sleeps between
    // reads.
    while (requestsFor (path) == 0)
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        juce::Thread::sleep (10);
    }

    return true;
}

//==============================================================================
TrustOnlyAuthority::TrustOnlyAuthority (const juce::File& authorityCertificate)
{
    const std::lock_guard<std::mutex> guard (trustLock());
    trustedAuthority() = authorityCertificate.getFullPathName().toStdString();
}

// There is one path for the process, so these objects must not overlap: a second one replaces the
// first one's authority, and the end of either clears it.
TrustOnlyAuthority::~TrustOnlyAuthority()
{
    const std::lock_guard<std::mutex> guard (trustLock());
    trustedAuthority().clear();
}

} // namespace ostinel::testing

// JUCE's web stream makes every curl handle here; this process's own definition comes
// before libcurl's, sets the tests' authority as the only one trusted and hands over.
extern "C" CURL* curl_easy_init()
{
    using Init = CURL* (*)();
    // RTLD_NEXT finds the definition after this one in the search order. Calling curl_easy_init by
    // name would come straight back here.
    static const auto libcurlInit = reinterpret_cast<Init> (dlsym (RTLD_NEXT, "curl_easy_init"));

    CURL* handle = libcurlInit != nullptr ? libcurlInit() : nullptr;

    // The lock is held until the options are set, because the path's characters must not change
    // while libcurl copies them.
    const std::lock_guard<std::mutex> guard (ostinel::testing::trustLock());
    const auto& authority = ostinel::testing::trustedAuthority();

    if (handle != nullptr && ! authority.empty())
    {
        curl_easy_setopt (handle, CURLOPT_CAINFO, authority.c_str());
        // Without this, a certificate directory built into libcurl could still supply other
        // authorities.
        curl_easy_setopt (handle, CURLOPT_CAPATH, nullptr);
    }

    return handle;
}
