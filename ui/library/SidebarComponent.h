#pragma once

#include "core/model/AppState.h"
#include "core/model/EditorLayoutBounds.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace ostinel
{

// The saved-library panel at the left edge of the window: "+  New progression", the title
// "SAVED" with the "Expand all" / "Collapse all" link, the scrolling rows of folders and
// saved progressions (SidebarRows.h), the counts of the open and the saved progressions,
// and a splitter strip along its right edge that resizes it by dragging and collapses or
// expands it by a click on its grip.
//
// It reads the library only from AppState's lists and changes it only through AppState's
// library operations, which write the file and post the status text the toast shows (also
// when the library could not be written); the sidebar itself never reports a result. A
// broadcast that changed the library (also the one after another instance changed it)
// brings the rows up to date, making only those in view that changed (SidebarRows.h); any
// other leaves them as they are and only updates the counts.
//
// The editor owns it, places it (getLayoutWidth wide), installs the callbacks below,
// restores the stored width and collapsed flag and stores them again with its layout.
// Message thread only.
class SidebarComponent : public juce::Component,
                         public juce::ChangeListener
{
public:
    explicit SidebarComponent (AppState& appState);
    ~SidebarComponent() override;

    std::function<void()> onLayoutChanged;      // the width or the collapsed state changed
    std::function<void()> onNewProgression;     // after "+  New progression" cleared the work
    std::function<bool()> isPatternModeActive;  // pattern slot A holds a recorded pattern

    // Stores the expanded width, within 140..400; neither lays out nor reports.
    void setSidebarWidth (int width);
    // Collapses to the splitter strip or expands again; does not call onLayoutChanged.
    void setCollapsed (bool shouldBeCollapsed);

    bool isCollapsed() const noexcept { return collapsed; }
    int getSidebarWidth() const noexcept { return sidebarWidth; }
    // The width the editor gives the sidebar: 8 while collapsed.
    int getLayoutWidth() const noexcept;

    // Re-applies the theme to the button and the labels (also done on a look-and-feel change).
    void applyThemeColours();

    // Rows, header link and counts from the model.
    void rebuild();

    void paint (juce::Graphics&) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    //==============================================================================
    // The strip along the right edge. A press in its grip band (the middle 33 px) toggles
    // on release there; a press elsewhere drags.
    class VerticalSplitter : public juce::Component
    {
    public:
        VerticalSplitter();

        std::function<void (int)> onDrag;   // horizontal delta in pixels
        std::function<void()> onToggle;

        bool collapsed = false;             // the sidebar's state, for the arrow

        void mouseMove (const juce::MouseEvent&) override;
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

    private:
        bool hovered = false;
        bool overGrip = false;
        bool pressedOnGrip = false;
        int lastDragX = 0;
    };

    // "Expand all" / "Collapse all".
    class HeaderLink : public juce::Component
    {
    public:
        HeaderLink();

        std::function<void()> onClick;

        void setText (const juce::String& newText);
        const juce::String& getText() const noexcept { return text; }

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

    private:
        juce::String text;
        bool hovered = false;
    };

    // The rows (SidebarRows.h).
    class ItemList;
    class FolderItem;
    class SavedItem;

    // The parts, for the editor's tests and tours.
    VerticalSplitter& getSplitter() noexcept { return *splitter; }
    juce::TextButton& getNewButton() noexcept { return newButton; }
    HeaderLink& getHeaderLink() noexcept { return *headerLink; }
    juce::Label& getCountsLabel() noexcept { return countsLabel; }
    juce::Viewport& getViewport() noexcept { return *viewport; }
    ItemList& getItemList() noexcept { return *itemList; }

private:
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;
    void updateVisibility();
    void fitListBesideScrollBar();
    void dragWidth (int delta);
    void toggleCollapsed();
    void startNewProgression();
    void expandOrCollapseAll();
    void updateCounts();

    AppState& appState;
    bool collapsed = false;
    int sidebarWidth = EditorLayoutBounds::defaultSidebarWidth;
    std::unique_ptr<VerticalSplitter> splitter;
    juce::TextButton newButton;
    juce::Label titleLabel;
    juce::Label countsLabel;
    std::unique_ptr<HeaderLink> headerLink;
    std::unique_ptr<juce::Viewport> viewport;
    std::unique_ptr<ItemList> itemList;         // shown by the viewport, owned here; goes first
    RevisionSeen libraryShown, modelShown;

    JUCE_DECLARE_NON_COPYABLE (SidebarComponent)
};

} // namespace ostinel
