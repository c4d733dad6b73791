#pragma once

#include "update/UpdateCheckThreads.h"
#include "update/UpdateRequest.h"
#include "update/logic/UpdateRules.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The update check: whether the maker's update server offers a newer version than this
// one, asked silently once a day when an editor opens and on demand from the toolbar
// menu. The request runs on a thread the processor owns (UpdateCheckThreads); its answer
// comes back on the message thread and is shown as an in-window dialog.
//
// The editor owns one UpdateCheck, built with the editor and the processor's threads:
//
//     UpdateCheck updateCheck { *this, processorRef.getUpdateCheckThreads() };
//
// and calls, for the daily check (posted once from its constructor, through a safe
// pointer) and for the menu's "Check for Updates…":
//
//     updateCheck.runDailyUpdateCheck (processorRef.getUpdateCheckStarted());
//     updateCheck.startUpdateCheck (true);
namespace ostinel
{

// The body of the "new version" dialog: two lines of text and the download page as a
// link (no link when the page is empty). 412 × 84.
class UpdateAvailableContent : public juce::Component
{
public:
    explicit UpdateAvailableContent (const juce::String& downloadPage);

    juce::HyperlinkButton& getLink() noexcept { return link; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

private:
    void applyTheme();

    juce::HyperlinkButton link;
};

// One editor's update checks. Message thread only.
class UpdateCheck
{
public:
    UpdateCheck (juce::Component& editor, UpdateCheckThreads& threads, UpdateServer server = {});

    // The silent daily check, once per process (updateCheckStarted, the processor's
    // flag) and once per local calendar day ("updateCheckLastDay", stored before the
    // request, so a failed check is not retried that day).
    void runDailyUpdateCheck (bool& updateCheckStarted, juce::Time now = juce::Time::getCurrentTime());

    // Starts a check unless one of this editor's is still running. A manual check
    // always answers; a silent one only shows a newer version. A manual request made
    // while a check runs is answered by that check's result.
    void startUpdateCheck (bool manual);

    // The answer, on the message thread.
    void showUpdateResult (const UpdateCheckResult& result, bool manual);

    bool isCheckRunning() const noexcept { return checkRunning; }

private:
    bool awaits (int check) const noexcept { return checkRunning && check == checkNumber; }

    juce::Component& editor;
    UpdateCheckThreads& threads;
    const UpdateServer server;
    bool checkRunning = false;
    bool answerWanted = false; // a manual request came while a silent check was running
    int checkNumber = 0;       // of the check running, whose answer is awaited

    JUCE_DECLARE_WEAK_REFERENCEABLE (UpdateCheck)
    JUCE_DECLARE_NON_COPYABLE (UpdateCheck)
};

} // namespace ostinel
