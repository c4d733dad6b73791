#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The one-time introduction to pattern mode: over a darkened window a card with a title,
// an illustration, a short text and a "Got it!" button.
//
// The pattern flow opens it once per machine and user, before the first recording:
//
//     showPatternIntroOnce (*this, [safeThis] { if (safeThis) safeThis->showCreatePatternDialog(); });
//
// and the create dialog's intro link opens it again at any time:
//
//     patternIntro = showPatternIntro (*this, nullptr);
namespace ostinel
{

class PatternIntroOverlay : public juce::Component,
                            private juce::ComponentListener
{
public:
    // illustration may be null. The overlay takes every click; only its button answers.
    explicit PatternIntroOverlay (juce::Image illustration);
    ~PatternIntroOverlay() override;

    // Called once, by the first click on "Got it!". The creator deletes the overlay.
    std::function<void()> onDismiss;

    // Deletes this overlay together with editor (the overlay lies outside it, over the
    // whole standalone window, and draws with its look-and-feel).
    void belongTo (juce::Component& editor);

    juce::TextButton& getGotItButton() noexcept { return gotItButton; }
    juce::Rectangle<int> getCardBounds() const noexcept { return card; }
    juce::Rectangle<int> getBodyBounds() const noexcept { return bodyArea; }
    int getImageHeight() const noexcept { return imageHeight; }
    const juce::TextLayout& getBodyLayout() const noexcept { return body; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;
    void parentSizeChanged() override;

private:
    void applyTheme();
    void componentBeingDeleted (juce::Component&) override;

    juce::Image illustration;
    int imageHeight = 0;
    juce::Rectangle<int> card, titleArea, imageArea, bodyArea;
    juce::TextLayout body;
    juce::TextButton gotItButton { "Got it!" };
    bool dismissed = false;
    juce::Component::SafePointer<juce::Component> owner;

    JUCE_DECLARE_NON_COPYABLE (PatternIntroOverlay)
};

// The attributed body text of the introduction in the theme of component.
juce::AttributedString patternIntroBodyText (const juce::Component& component);

// The illustration for the theme of editor, embedded, through the image cache.
juce::Image patternIntroIllustration (const juce::Component& editor);

// Shows the introduction over the whole window that holds editor, in front of everything,
// and returns it. Its "Got it!" posts a call that, when it runs and editor still exists,
// deletes the overlay and then runs action (when there is one). Message thread.
juce::Component::SafePointer<PatternIntroOverlay> showPatternIntro (juce::Component& editor, std::function<void()> action);

// The pattern flow's start: the first time on this machine for this user (the marker
// ".patternintro" and the setting "patternIntroShown" both unset) it marks the
// introduction as shown and shows it, with action after it; every later time it runs
// action at once. Returns the overlay when it showed one.
juce::Component::SafePointer<PatternIntroOverlay> showPatternIntroOnce (juce::Component& editor,
                                                                       std::function<void()> action);

} // namespace ostinel
