#pragma once

// A local update server for the update check's tests (tests/tools/update_server.py),
// on 127.0.0.1 with certificates the tests make themselves, and the trust of this test
// process in the tests' own certificate authority only.

#include <juce_core/juce_core.h>

#include <map>

namespace ostinel::testing
{

// What the server does for one request path (see update_server.py).
struct ServerRoute
{
    int status = 200;
    juce::String body;
    juce::String location;
    double delaySeconds = 0.0;
    int padBytes = 0;
    bool unsized = false;
    int trickleBytesPerSecond = 0;
};

using ServerRoutes = std::map<juce::String, ServerRoute>;

// A certificate authority and certificates for 127.0.0.1, made with openssl in folder:
// one signed by the authority, one signed by nobody the tests trust.
struct TestCertificates
{
    explicit TestCertificates (const juce::File& folder);

    bool made = false;
    juce::File authority;                    // ca.pem
    juce::File signedCertificate, signedKey;
    juce::File strangerCertificate, strangerKey;
};

// One running server: HTTPS with the given certificate and key, or plain HTTP with none.
class LocalUpdateServer
{
public:
    LocalUpdateServer (const juce::File& folder, const ServerRoutes& routes,
                       const juce::File& certificate = {}, const juce::File& key = {});
    ~LocalUpdateServer();

    bool isRunning() const noexcept { return port > 0; }
    // "https://127.0.0.1:PORT" (or "http://…").
    juce::String origin() const;
    // How many requests for path the server has had.
    int requestsFor (const juce::String& path) const;
    // Waits (running the message loop) up to timeOutMs for the first request for path.
    bool waitForRequest (const juce::String& path, int timeOutMs) const;

private:
    juce::ChildProcess process;
    juce::File log;
    bool secure = false;
    int port = 0;
};

// While one exists, every HTTPS request of this process trusts the authority's
// certificate only, not the system's: libcurl reads no environment variable for that
// (CURL_CA_BUNDLE is the curl program's), so the tests set it on each curl handle that
// JUCE makes. The product is left as it is: it verifies every certificate against the
// system's store.
class TrustOnlyAuthority
{
public:
    explicit TrustOnlyAuthority (const juce::File& authorityCertificate);
    ~TrustOnlyAuthority();
};

} // namespace ostinel::testing
