#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace ostinel
{

// One button of a dialog's row, left to right. Both flags false make a neutral button;
// primary wins when both are set.
struct DialogButtonSpec
{
    juce::String label;
    bool primary = false;     // green (theme::accent), Medium face
    bool alternate = false;   // purple, Medium face
};

// Every dialog of the window: a component over the whole window content that darkens it,
// takes every click and shows a centred card with a title, a message or the caller's
// content, and a row of buttons. No modal loop: it reports its outcome once through the
// result callback and then deletes itself, with its content, on a later turn of the
// message loop. The card scales with the window's width / 1280.
//
//     OstinelDialogOverlay::showMessage (this, "Couldn't save", "The file is read-only.",
//                                        { { "OK", true } }, nullptr);
//
//     auto* overlay = OstinelDialogOverlay::showContent (this, "Detect chords", std::move (content),
//                                                        { { "Cancel" }, { "Detect", true } },
//                                                        [safeThis] (int index) { ... });
//
// Every overlay belongs to the editor it was opened from (the juce::AudioProcessorEditor
// that holds `near`, or the one the overlay holding `near` belongs to), draws with that
// editor's look-and-feel and theme even where it lies outside the editor (over the whole
// standalone window), and is closed by that editor's closeAll only.
//
// Message thread only.
class OstinelDialogOverlay : public juce::Component
{
public:
    // Opens a message dialog over the window that holds near and returns it (null when
    // near is null); keep a juce::Component::SafePointer to reach it later.
    static OstinelDialogOverlay* showMessage (juce::Component* near, const juce::String& title, const juce::String& message,
                             std::vector<DialogButtonSpec> buttons, std::function<void (int)> onResult);

    // Opens a dialog showing content (sized unscaled by the caller) and returns it; the
    // overlay owns itself, so keep a juce::Component::SafePointer to reach it later.
    // Returns null, deleting the content, when near is null.
    static OstinelDialogOverlay* showContent (juce::Component* near, const juce::String& title,
                                              std::unique_ptr<juce::Component> content,
                                              std::vector<DialogButtonSpec> buttons,
                                              std::function<void (int)> onResult);

    // Deletes, now and without a result, every overlay that belongs to editor. The editor
    // calls it from its destructor; other editors' dialogs stay open.
    static void closeAll (const juce::Component& editor);

    // Puts overlay over the window content that holds near (the show functions do this).
    static void attachTo (OstinelDialogOverlay* overlay, juce::Component* near);

    ~OstinelDialogOverlay() override;

    // Reports index once (the pressed button, or -1 for dismissed): calls the result
    // callback, while the content still exists, then posts the overlay's deletion. Later
    // calls do nothing.
    void finish (int index);

    // finish (index) when that button exists and is enabled.
    void pressButton (int index);

    // Enables or disables a button; an index outside the row does nothing.
    void setButtonEnabled (int index, bool enabled);

    int getNumButtons() const noexcept { return buttons.size(); }
    // The button component of a button description, or null outside the row.
    juce::Component* getButton (int index) const noexcept { return buttons[index]; }
    juce::Component* getContent() const noexcept { return content.get(); }
    const juce::String& getTitleText() const noexcept { return title; }
    const juce::String& getMessageText() const noexcept { return message; }   // empty for a content dialog
    juce::Rectangle<int> getCardBounds() const noexcept { return cardBounds; }
    // The editor (or top-level component) this overlay belongs to.
    juce::Component* getOwner() const noexcept { return owner.getComponent(); }
    bool isFinished() const noexcept { return finished; }

    // One button of the row; it shows no pressed state.
    class DialogButton : public juce::Component
    {
    public:
        DialogButton (const DialogButtonSpec& buttonSpec);

        juce::String label;
        bool primary = false;
        bool alternate = false;
        float scale = 1.0f;
        std::function<void()> onClick;

        bool isHovered() const noexcept { return hovered; }

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;
        // A plain component is not redrawn when it is enabled or disabled.
        void enablementChanged() override;

    private:
        bool hovered = false;
    };

    void mouseDown (const juce::MouseEvent&) override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

private:
    OstinelDialogOverlay (const juce::String& title, const juce::String& message,
                          std::unique_ptr<juce::Component> content,
                          std::vector<DialogButtonSpec> buttonSpecs, std::function<void (int)> onResult);

    static juce::Array<OstinelDialogOverlay*>& openOverlays();
    void deleteSoon();
    // The button row's and a message's needs at scale 1, in this overlay's fonts.
    void measureUnscaled();

    juce::String title;
    juce::String message;
    int bodyHeight = 80;
    int contentWidth = 0;
    int contentHeight = 0;
    int buttonRowWidth = 0;             // unscaled
    juce::TextLayout messageLines;      // unscaled, wrapped at the card's text width
    float messageLinesHeight = 0.0f;    // of the lines shown, at most four
    bool finished = false;
    std::unique_ptr<juce::Component> content;
    std::vector<DialogButtonSpec> buttonSpecs;
    std::function<void (int)> onResult;
    juce::Rectangle<int> cardBounds;
    juce::OwnedArray<DialogButton> buttons;
    juce::Component::SafePointer<juce::Component> owner;

    JUCE_DECLARE_NON_COPYABLE (OstinelDialogOverlay)
};

} // namespace ostinel
