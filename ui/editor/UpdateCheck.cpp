/*
 * Asks a server whether a newer version exists and shows the answer in a dialog over the editor.
 * runDailyUpdateCheck holds back the automatic request if one was already made that day;
 * startUpdateCheck fetches in the background and also starts a timer, so that an answer comes even
 * if the fetch hangs. Both routes return to the message thread and end in showUpdateResult, which
 * closes the check. An automatic check that nobody asked about speaks up only for a newer version.
 */
#include "UpdateCheck.h"

#include "ui/look/OstinelDialogOverlay.h"
#include "ui/look/Theme.h"

#include "settings/SettingsStore.h"

#include <utility>

namespace ostinel
{

namespace
{
    constexpr int answerGraceMs = 500;   // after the request's own deadline
    constexpr const char* dialogTitle = "Check for Updates";
}

//==============================================================================
UpdateAvailableContent::UpdateAvailableContent (const juce::String& downloadPage)
    : link (downloadPage, juce::URL (downloadPage))
{
    addChildComponent (link);
    link.setVisible (downloadPage.isNotEmpty());
    applyTheme();
    // The height fits the three rows: text at 0 to 24 and 30 to 54, and the link at 60 to 84.
    setSize (412, 84);
}

void UpdateAvailableContent::applyTheme()
{
    // The false keeps the font at its given size instead of letting the button fit it to its own
    // height.
    link.setFont (theme::sansFont (*this, 17.0f), false, juce::Justification::centredLeft);
    link.setColour (juce::HyperlinkButton::textColourId, theme::accentOrange (*this));
}

void UpdateAvailableContent::lookAndFeelChanged()
{
    applyTheme();
}

void UpdateAvailableContent::parentHierarchyChanged()
{
    // A component without its own look-and-feel takes its parent's, so the font and colour chosen
    // in the constructor are set again once it joins the dialog.
    applyTheme();
}

void UpdateAvailableContent::paint (juce::Graphics& g)
{
    g.setColour (theme::textSecondary (*this));
    g.setFont (theme::sansFont (*this, 18.0f));
    g.drawText ("A new version of Ostinel is available!", 0, 0, getWidth(), 24, juce::Justification::centredLeft, true);
    g.drawText ("Download here:", 0, 30, getWidth(), 24, juce::Justification::centredLeft, true);
}

void UpdateAvailableContent::resized()
{
    link.setBounds (0, 60, getWidth(), 24);
}

//==============================================================================
UpdateCheck::UpdateCheck (juce::Component& editorToUse, UpdateCheckThreads& threadsToUse, UpdateServer serverToAsk)
    : editor (editorToUse), threads (threadsToUse), server (std::move (serverToAsk))
{
}

void UpdateCheck::runDailyUpdateCheck (bool& updateCheckStarted, juce::Time now)
{
    if (updateCheckStarted)
        return;

    // The flag belongs to the caller and is set even when today's check turns out to be done, so
    // later calls with it return at once.
    updateCheckStarted = true;
    const int today = updateCheckDay (now);

    auto& settings = SettingsStore::get();
    if (settings.readText (SettingKey::updateCheckLastDay).getIntValue() == today)
        return;

    // Stored before the request goes out, so a failed check is not repeated on the same day.
    // startUpdateCheck itself does not look at the day.
    settings.write (SettingKey::updateCheckLastDay, today);
    startUpdateCheck (false);
}

void UpdateCheck::startUpdateCheck (bool manual)
{
    if (checkRunning)
    {
        // A running check is shared instead of sending a second request. If the user asks while
        // the daily check runs, answerWanted makes that check reply like a manual one.
        answerWanted = answerWanted || manual;
        return;
    }

    checkRunning = true;
    // Both callbacks carry this number and pass it to awaits, so an answer left over from an
    // earlier check is not taken for this one's.
    const int check = ++checkNumber;
    const juce::WeakReference<UpdateCheck> self (this);
    // The background job works on its captures alone: the server is copied, and self is
    // dereferenced only in the posted call on the message thread, by which time the object may be
    // gone.
    threads.launch ([self, serverToAsk = server, manual, check] (RequestCancel& cancel)
    {
        const auto result = fetchUpdateInfo (serverToAsk, &cancel);

        // Cancelled: the processor is going, and every editor with it.
        if (cancel.isCancelled())
            return;

        juce::MessageManager::callAsync ([self, result, manual, check]
        {
            if (auto* updateCheck = self.get(); updateCheck != nullptr && updateCheck->awaits (check))
                updateCheck->showUpdateResult (result, manual);
        });
    });

    // A resolver that never answers holds curl past its own time-out: the user is answered
    // at the time-out all the same, and the late result is dropped.
    juce::Timer::callAfterDelay (server.timeOutMs + answerGraceMs, [self, manual, check]
    {
        if (auto* updateCheck = self.get(); updateCheck != nullptr && updateCheck->awaits (check))
            updateCheck->showUpdateResult ({}, manual);
    });
}

void UpdateCheck::showUpdateResult (const UpdateCheckResult& result, bool manual)
{
    checkRunning = false;
    // The exchange must stand first: with manual in front, a true value would skip it and leave
    // answerWanted set for the next check.
    manual = std::exchange (answerWanted, false) || manual;
    const bool newer = result.ok && ! result.upToDate;

    if (newer)
    {
        OstinelDialogOverlay::showContent (&editor, dialogTitle, std::make_unique<UpdateAvailableContent> (result.downloadPage),
                                           { { "Ok", true } }, nullptr);
        return;
    }

    if (! manual)
        return;

    OstinelDialogOverlay::showMessage (&editor, dialogTitle,
                                       result.ok ? "Ostinel is up to date."
                                                 : "Could not retrieve update information. Try again later.",
                                       { { "Ok", true } }, nullptr);
}

} // namespace ostinel
