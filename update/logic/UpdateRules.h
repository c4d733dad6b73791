#pragma once

#include <juce_core/juce_core.h>

// The rules of the update check: what a reply from the update server says, how versions
// compare, which download page may be shown as a link and the day of a silent check.
// The request is in update/UpdateRequest.h, the dialogs in ui/editor/UpdateCheck.h. Any thread.
namespace ostinel
{

// What one check found. ok: the reply named a version.
struct UpdateCheckResult
{
    bool ok = false;
    bool upToDate = false;
    juce::String latestVersion;
    juce::String downloadPage;   // only ever an https page on the maker's host, else empty
};

// The most a reply may hold; the real one is a few hundred bytes.
constexpr int maxUpdateReplyBytes = 32 * 1024;

// -1, 0 or 1 as version a is below, equal to or above b. Both are split at "."; each
// part counts by its leading digits (0 without any, 0 when missing), so "1.3" equals
// "1.3.0" and "1.10.0" is above "1.3.0". Parts of any length compare as numbers.
int compareVersions (const juce::String& a, const juce::String& b);

// Whether page is an address the window may offer as a link: https, on the host and
// port of makerHost ("https://veltrane.com"), without user name or password, in
// printable ASCII without spaces or backslashes, at most 2048 characters.
bool isMakerDownloadPage (const juce::String& page, const juce::String& makerHost);

// Whether address may be opened: https with a host, in printable ASCII without spaces.
bool isHttpsAddress (const juce::String& address);

// Where a redirect from address to location leads: location itself when it is an https
// address, location on address's host when it is a path ("/latest.json"); empty, so not
// followed, for anything else (a plain http address, "//host/path", a relative path).
juce::String redirectTarget (const juce::String& address, const juce::String& location);

// What a reply document says. Only releases.linux.version and .download_page are read,
// each only when it is a string; any other shape reads as no version (ok false). A
// download page that isMakerDownloadPage refuses is dropped. upToDate: the offered
// version is not above builtInVersion.
UpdateCheckResult readUpdateReply (const juce::String& replyText, const juce::String& builtInVersion,
                                   const juce::String& makerHost);

// The local calendar day of time as year × 10000 + month × 100 + day ("updateCheckLastDay").
int updateCheckDay (juce::Time time);

} // namespace ostinel
