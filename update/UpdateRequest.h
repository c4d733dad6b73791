#pragma once

#include "update/UpdateCheckThreads.h"
#include "update/logic/MakerSite.h"
#include "update/logic/UpdateRules.h"

#include <juce_core/juce_core.h>

// The update check's one request: the reply from the maker's update server over HTTPS,
// redirects checked hop by hop. No window, no settings: the dialogs and the daily rule
// are the editor's (ui/editor/UpdateCheck.h).
namespace ostinel
{

// Where the reply is asked for. Only https addresses are ever opened; the maker's host
// is also the only host a download page may point to.
struct UpdateServer
{
    juce::String host { makerSite::address };
    juce::String path { makerSite::latestVersionPath };
    int timeOutMs = 5000;
};

// This program's version, the one a reply is compared with ("1.3.0").
juce::String builtInVersion();

// Asks server for the latest version and reads the reply (readUpdateReply). Any
// failure (no connection, a time-out, a status other than 200, a reply over
// maxUpdateReplyBytes, an address or a redirect that is not https, more than 5
// redirects) gives ok false. The whole request, redirects included, must be done within
// the time-out. cancel, when given, ends the request from another thread, with
// ok false. Any thread but the message thread: it blocks.
UpdateCheckResult fetchUpdateInfo (const UpdateServer& server = {}, RequestCancel* cancel = nullptr);

} // namespace ostinel
