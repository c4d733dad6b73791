#pragma once

#include "CommonChordMarks.h"
#include "CustomScaleEditorRules.h"
#include "KeyCircle.h"
#include "KeyPopupLayout.h"
#include "PathwayBrowserRules.h"

#include "core/theory/MusicTheory.h"
#include "ui/progression/logic/PathwayJobTypes.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// What the key-change popup knows and does, without a window: the key and scale being
// chosen on the circle and in the scale list, the common-chord marks, the custom scale
// editor, the pathway link and browser with their background searches and previews,
// and what every click, hover and Escape changes. KeyChangePopup (ui/keychange) derives
// from it and draws it; it gives the model its clocks, its size, its cursor and its
// way of closing through the protected hooks below, so tests drive the model with hooks
// of their own.
//
// The popup never edits the work itself: every effect goes to the function objects its
// opener installs (see KeyChangePopup.h for the openers' code).
//
// Pathways. The full search for the chosen key runs in the background through
// startSearch, never here; the popup keeps each search's cancel flag, cancels searches
// for keys no longer chosen and all of them when it goes, and drops any result that
// arrives after it has gone (its alive flag, cleared by shutDown). On the message
// thread it only runs the stop-at-first check that decides whether the "View Pathways
// to " link shows, once per target key. Message thread only.
namespace ostinel
{

class KeyChangeModel
{
public:
    // key: the key the popup opens with (in modulation mode the key being left);
    // keyMode: true for choosing a key, false for choosing where to modulate;
    // contextChord: in modulation mode the chord before the connector, or null;
    // offersReset: show "Reset to auto-detect" (key mode only).
    KeyChangeModel (const KeyInfo& key, bool keyMode, const Chord* contextChord, bool offersReset);
    virtual ~KeyChangeModel();

    //==============================================================================
    // Installed by the opener before the popup is shown; any may stay empty.
    std::function<void (const KeyInfo&)> onKeyChosen;   // the chosen key, when the user confirms
    std::function<void()> onReset;                      // "Reset to auto-detect"

    // Modulation mode only; set them, then pathwaysEnabled, then call refreshPathways.
    std::vector<Chord> progression;                     // the chords with a root up to the context chord
    bool voiceLeading = false;                          // the work's options, for previews and inserts
    bool openVoicing = false;
    PathwaySearchStarter startSearch;
    std::function<void (const Chord&)> auditionChord;   // plays one chord of a preview
    std::function<void (std::vector<Chord>, int, const KeyInfo&)> onInsertPathway; // chords, pivot index, target
    bool pathwaysEnabled = false;

    //==============================================================================
    juce::String chosenTonicName() const;
    juce::String displayTonicName() const;
    KeyInfo chosenKey() const;        // what onKeyChosen receives from the main view
    bool isTargetCurrentKey() const;  // modulation mode: the chosen key is the one being left

    // The key the custom scale editor offers and, when confirmed, hands out.
    juce::String customTonicName() const;
    KeyInfo customKey() const;
    bool isCustomTargetUnusable() const;

    // Re-evaluates the pathway link for the chosen key and starts its background search.
    void refreshPathways();

    // Pointer and keys, in the popup's own coordinates.
    void handleMouseMove (int x, int y);
    void handleMouseExit();
    void handleMouseUp (int x, int y);
    bool handleEscape(); // true when consumed

    // The clocks the hooks started: the 900-ms preview step, the 16-ms bar animation
    // step, and the 150-ms delay before "Finding pathways…".
    void previewTick();
    void barAnimationTick();
    void showSearchingTextIfStillWaiting (int generation);

    // The pathway browser (public for the popup's tests and its opener's).
    bool startPathwaySearch (const KeyInfo& target);
    void onPathwaysResult (const juce::String& key, MusicTheory::ModulationPathwaysResult result);
    void openPathways();
    void closePathways();
    void setPathwayPage (int newPage);
    void previewPathway (int index);
    void insertPathway (int index);
    void stopPathwayPreview();

    // Asks the enclosing container to close the popup.
    void close();

    int getPopupHeight() const noexcept { return popupHeight; }

    // Ends the popup's background work: clears the alive flag, so no result reaches it
    // any more, cancels every running search and stops the clocks. Its owner calls it
    // first in its destructor; the model's destructor cancels again.
    void shutDown();

    // The flag a result callback checks before it reaches the popup.
    const std::shared_ptr<std::atomic<bool>>& getAliveFlag() const noexcept { return aliveFlag; }

protected:
    //==============================================================================
    // Hooks: what the owner does for the model.
    enum class TextRole
    {
        chipLabel,   // "Closest:" and the chips of the custom scale editor
        footerLink   // "Show previous" and "Show more"
    };

    virtual void popupHeightChanged() = 0;
    virtual void contentChanged() = 0;                         // repaint
    virtual void requestClose() = 0;
    virtual void grabFocus() = 0;
    virtual void showPointingHand (bool pointingHand) = 0;
    virtual void startPreviewClock (int intervalMs) = 0;
    virtual void stopPreviewClock() = 0;
    virtual void startBarClock (int intervalMs) = 0;
    virtual void stopBarClock() = 0;
    virtual void scheduleSearchingText (int generation, int delayMs) = 0;
    virtual int measureText (TextRole role, const juce::String& text) const = 0; // rounded up
    virtual double nowMs() const = 0;

    //==============================================================================
    // For drawing.
    float barHeightOf (int step) const;
    std::vector<ClosestScaleChip> closestScaleChips() const;
    PathwayFooter pathwayFooter() const;
    IntBox editorPanel() const;
    int pathwayCount() const noexcept { return (int) shownPathways.pathways.size(); }

    //==============================================================================
    // State.
    const bool keyMode;
    const bool offersReset;
    const juce::String initialKeyName;
    const KeyInfo initialKey;
    int currentIndex = -1;
    bool currentUsesAlternate = false;
    int chosenIndex = 0;
    bool chosenUsesAlternate = false;
    bool scaleListOpen = false;
    juce::String hoveredScaleId;
    juce::String chosenScaleId { "major" };
    Chord contextChord;
    bool hasContextChord = false;

    bool customEditorOpen = false;
    int customRoot = 0;
    int customMask = 1;
    int hoveredBar = -1, hoveredRoot = -1, hoveredChip = -1;
    bool backHovered = false;
    std::array<float, 12> barFrom {}, barTo {};
    double barAnimStartMs = 0.0;
    bool barAnimating = false;

    std::array<int, 12> commonChordMarks {};
    bool hasMarks = false;
    bool marksAreCommon = false;

    bool pathwayLinkVisible = false;
    std::map<juce::String, PathwayCancelFlag> runningSearches;
    bool searching = false, showSearchingText = false;
    int searchGeneration = 0;
    int view = 0; // 0 main view, 1 pathway view
    MusicTheory::ModulationPathwaysResult shownPathways;
    std::map<juce::String, MusicTheory::ModulationPathwaysResult> pathwayResults;
    std::map<juce::String, bool> hasPathwayCache;
    KeyInfo pathwaysTarget { "C", "major", 0.0 };
    int hoveredRow = -1, hoveredPart = 0;
    int previewIndex = -1;
    int page = 0;
    std::vector<Chord> previewChords;
    size_t previewStep = 0;

    int popupHeight = 528;

private:
    void markCommonChords();
    void chooseCircleKey (int index);
    void chooseScale (const juce::String& scaleId);
    void handleScaleListClick (int x, int y);

    void openCustomEditor();
    void handleCustomEditorClick (int x, int y);
    void updateCustomHover (int x, int y);
    void animateBarsTo (int newMask);
    void stopBarAnimation();
    struct CustomChoice
    {
        CircleSpelling spelling;
        juce::String scaleId;
    };
    CustomChoice customChoice() const;
    void confirmCustomScale();

    void handlePathwayMove (int x, int y);
    void handlePathwayClick (int x, int y);
    void clearPathwayHover();
    void cancelSearchesExcept (const juce::String& wantedKey);
    void setPopupHeight (int height);
    int mainViewHeight() const noexcept;
    PathwaysCallback makeResultCallback (const juce::String& key);

    // Calls an opener's function object; false when the popup went while it ran.
    template <typename Function, typename... Args>
    bool callOpener (const Function& function, Args&&... args)
    {
        const auto alive = aliveFlag;
        if (function)
            function (std::forward<Args> (args)...);
        return alive->load();
    }

    std::shared_ptr<std::atomic<bool>> aliveFlag = std::make_shared<std::atomic<bool>> (true);
};

// The function a search starter is given: passes the result on only while alive is set.
PathwaysCallback makeGuardedPathwaysCallback (std::shared_ptr<std::atomic<bool>> alive,
                                              std::function<void (MusicTheory::ModulationPathwaysResult)> deliver);

} // namespace ostinel
