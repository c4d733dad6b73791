#pragma once

// The progression view the way the editor holds it: a child of an editor, with a plain
// model of its own and its chord callbacks recorded.

#include "StripTestSupport.h"

#include "ui/progression/HeaderButtons.h"
#include "ui/progression/ProgressionComponent.h"

namespace ostinel::testing
{

// A model without the default progression.
struct EmptyModel
{
    EmptyModel() { state.chords.clear(); }

    testsupport::ScopedLibraryFile library;
    AppState state;
};

class ViewHarness : private EmptyModel
{
public:
    using EmptyModel::state;

    explicit ViewHarness (theme::Mode mode = theme::Mode::light, int width = 1280, int height = 800, int viewHeight = 300)
        : editor (mode, width, height),
          view (std::make_unique<ProgressionComponent> (state, [this] (const Chord& c) { auditioned.push_back (c); },
                                                        [this] (const Chord& c) { selected.push_back (c); }))
    {
        editor.addAndMakeVisible (*view);
        view->setBounds (0, 0, width, viewHeight);
    }

    ~ViewHarness()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        view.reset();
        runPendingMessages (10);
    }

    // Puts the editor on screen: call-outs, menus and screen positions need a window.
    void show()
    {
        editor.addToDesktop (0);
        editor.setVisible (true);
    }

    void setChords (std::vector<Chord> chords)
    {
        state.chords = std::move (chords);
        state.sendChangeMessage();
        settle();
    }

    // Delivers the model's broadcast now.
    void settle() { state.dispatchPendingMessages(); }

    // A click through juce::Button, delivered on the message loop as JUCE posts it.
    static void click (juce::Button& button)
    {
        button.triggerClick();
        runPendingMessages (20);
    }

    ProgressionComponent::Strip& strip() { return view->getStrip(); }

    // The dialog open over the editor, if any.
    OstinelDialogOverlay* openDialog()
    {
        for (auto* child : editor.getChildren())
            if (auto* overlay = dynamic_cast<OstinelDialogOverlay*> (child); overlay != nullptr && ! overlay->isFinished())
                return overlay;
        return nullptr;
    }

    TestEditor editor;
    std::unique_ptr<ProgressionComponent> view;
    std::vector<Chord> auditioned;
    std::vector<Chord> selected;
};

} // namespace ostinel::testing
