/*
 * Builds the panel's children once and then follows two revision counters of AppState: a new
 * library revision remakes rows, link and counts together, a new work revision just the counts
 * text. Clicks on the button and the link change the model, and the panel catches up through the
 * broadcast that follows. Splitter gestures instead change the stored width or the collapsed flag
 * held here and tell the editor through onLayoutChanged. The geometry comes from layoutSidebar,
 * and the list's width is corrected afterwards for the scroll bar.
 */
#include "SidebarComponent.h"

#include "SidebarRows.h"
#include "logic/SidebarLayout.h"
#include "ui/library/logic/LibraryRows.h"
#include "ui/look/OstinelDialogOverlay.h"
#include "ui/look/Theme.h"

namespace ostinel
{
namespace
{
    // The panel's own fill, a shade between the window background and the panels.
    juce::Colour sidebarFill (const juce::Component& c)
    {
        return juce::Colour (theme::isDark (c) ? 0xff282a34 : 0xfff5efe6);
    }

    void place (juce::Component& component, const IntBox& box)
    {
        component.setBounds (box.x, box.y, box.width, box.height);
    }
}

//==============================================================================
SidebarComponent::SidebarComponent (AppState& state) : appState (state)
{
    // Paired with the removal in the destructor, without which the broadcaster would keep a
    // pointer to a deleted sidebar.
    appState.addChangeListener (this);

    splitter = std::make_unique<VerticalSplitter>();
    splitter->onDrag = [this] (int delta) { dragWidth (delta); };
    splitter->onToggle = [this] { toggleCollapsed(); };
    addAndMakeVisible (*splitter);

    newButton.setButtonText ("+  New progression");
    newButton.onClick = [this] { startNewProgression(); };
    addAndMakeVisible (newButton);

    titleLabel.setText ("SAVED", juce::dontSendNotification);
    addAndMakeVisible (titleLabel);

    headerLink = std::make_unique<HeaderLink>();
    headerLink->onClick = [this] { expandOrCollapseAll(); };
    addAndMakeVisible (*headerLink);

    addAndMakeVisible (countsLabel);

    viewport = std::make_unique<juce::Viewport>();
    itemList = std::make_unique<ItemList>();
    // With false the viewport does not delete the list; with true it and the unique_ptr would both
    // free it.
    viewport->setViewedComponent (itemList.get(), false);
    // The vertical bar appears when needed, the horizontal one never; the third flag lets the
    // wheel scroll vertically even without a bar.
    viewport->setScrollBarsShown (true, false, true, false);
    addAndMakeVisible (*viewport);

    // These steps come last because they dereference the splitter, link, viewport and list created
    // above.
    applyThemeColours();
    splitter->collapsed = collapsed;
    updateVisibility();
    rebuild();
}

SidebarComponent::~SidebarComponent()
{
    appState.removeChangeListener (this);
}

// The width is kept even while collapsed and takes effect when getLayoutWidth is next asked. A
// request for 500 is stored as 400.
void SidebarComponent::setSidebarWidth (int width)
{
    sidebarWidth = clampSidebarWidth (width);
}

void SidebarComponent::setCollapsed (bool shouldBeCollapsed)
{
    if (shouldBeCollapsed == collapsed)
        return;

    collapsed = shouldBeCollapsed;
    updateVisibility();
    // Called directly because the sidebar's own bounds may not change here, and the children still
    // have to be placed for the new state.
    resized();
}

// Collapsing leaves sidebarWidth alone, so a sidebar stored at 240 reports 8 while collapsed and
// 240 again once expanded.
int SidebarComponent::getLayoutWidth() const noexcept
{
    return collapsed ? SidebarLayout::splitterWidth : sidebarWidth;
}

// The button and the labels hold copies of their colours and fonts, so these must be set again
// when the theme changes. The parts painted here ask the theme on each paint and need just the
// repaint.
void SidebarComponent::applyThemeColours()
{
    newButton.setColour (juce::TextButton::buttonColourId, theme::surface (*this));
    newButton.setColour (juce::TextButton::textColourOffId, theme::text (*this));
    titleLabel.setFont (theme::sansFont (*this, 12.0f, juce::Font::bold));
    titleLabel.setColour (juce::Label::textColourId, theme::textMuted (*this));
    countsLabel.setFont (theme::monoFont (*this, 12.0f));
    countsLabel.setColour (juce::Label::textColourId, theme::textMuted (*this));
    repaint();
}

void SidebarComponent::lookAndFeelChanged()
{
    applyThemeColours();
}

void SidebarComponent::parentHierarchyChanged()
{
    // The look-and-feel is inherited from the parent, so what the constructor read before there
    // was one may no longer apply.
    applyThemeColours();
}

void SidebarComponent::updateVisibility()
{
    splitter->collapsed = collapsed;
    splitter->repaint();

    const bool expanded = ! collapsed;
    newButton.setVisible (expanded);
    titleLabel.setVisible (expanded);
    countsLabel.setVisible (expanded);
    viewport->setVisible (expanded);
    // With no saved progression there is nothing to expand, so the link stays hidden even if empty
    // folders exist.
    headerLink->setVisible (expanded && ! appState.savedProgressions.empty());
}

void SidebarComponent::rebuild()
{
    // Both revisions are noted, since the rebuild brings the rows and the counts up to date
    // together.
    libraryShown.note (appState.getLibraryRevision());
    modelShown.note (appState.getWorkRevision());

    // Before the first layout the viewport has no width, so one is estimated from the stored
    // width: 240 gives 211. The next resized replaces it.
    const int listWidth = viewport->getWidth() > 0 ? viewport->getWidth() : juce::jmax (sidebarWidth - 29, 1);
    // The height of 1 is a placeholder: the list's own resized and then buildRows set it from the
    // row layout.
    itemList->setSize (listWidth, 1);
    itemList->buildRows (appState);
    // Must follow buildRows, as the new height decides whether the scroll bar takes width from the
    // rows.
    fitListBesideScrollBar();

    headerLink->setText (headerLinkText (itemList->allHoldingFoldersCollapsed()));
    // The first save shows the link and deleting the last entry hides it.
    updateVisibility();
    updateCounts();
}

void SidebarComponent::updateCounts()
{
    countsLabel.setText (libraryCountsText ((int) appState.chords.size(), (int) appState.savedProgressions.size()),
                         juce::dontSendNotification);
}

// One broadcast covers every kind of change, so the revisions tell which it was. The library is
// asked first because rebuild refreshes the counts as well.
void SidebarComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // An edit of the chords leaves the library's rows alone: with thousands of saved
    // progressions, making them anew would cost every edit a frame or more.
    if (libraryShown.isNew (appState.getLibraryRevision()))
    {
        rebuild();
        repaint();
    }
    else if (modelShown.isNew (appState.getWorkRevision()))
    {
        updateCounts();
    }
}

//==============================================================================
void SidebarComponent::paint (juce::Graphics& g)
{
    g.fillAll (sidebarFill (*this));
    g.setColour (theme::border (*this));
    g.fillRect (sidebarBorderX (getWidth()), 0, 1, getHeight());
}

// Also called directly when the collapsed flag flips, so it must work with unchanged bounds.
void SidebarComponent::resized()
{
    const auto layout = layoutSidebar (getWidth(), getHeight(), collapsed);
    place (*splitter, layout.splitter);
    updateVisibility();

    // The hidden children keep their old bounds; expanding calls resized again and places them.
    if (collapsed)
        return;

    place (newButton, layout.newButton);
    place (*headerLink, layout.headerLink);
    place (titleLabel, layout.title);
    place (countsLabel, layout.counts);
    place (*viewport, layout.viewport);

    // The list first takes the full viewport width and keeps its height, then gives up the bar's
    // width if the bar shows: a 210 px viewport with a 10 px bar leaves 200.
    itemList->setSize (layout.viewport.width, itemList->getHeight());
    fitListBesideScrollBar();
}

void SidebarComponent::fitListBesideScrollBar()
{
    // The rows end where the scroll bar begins, so that it never covers the folder counts;
    // the bar's presence depends on the list's height only, so this settles at once.
    const int visibleWidth = viewport->getMaximumVisibleWidth();
    // A width of zero means the viewport has not been laid out yet, and the estimate made by
    // rebuild must stand.
    if (visibleWidth > 0 && visibleWidth != itemList->getWidth())
        itemList->setSize (visibleWidth, itemList->getHeight());
}

//==============================================================================
void SidebarComponent::dragWidth (int delta)
{
    // Each step is clamped by itself: from 390, a step of +30 gives 400 and a step of -30 then
    // gives 370. Only the number changes here; the editor's layout in the callback moves the
    // strip.
    sidebarWidth = clampSidebarWidth (sidebarWidth + delta);
    if (onLayoutChanged)
        onLayoutChanged();
}

// The children are settled in the new state before the callback, in which the editor lays out the
// sidebar anew.
void SidebarComponent::toggleCollapsed()
{
    collapsed = ! collapsed;
    updateVisibility();
    resized();
    if (onLayoutChanged)
        onLayoutChanged();
}

void SidebarComponent::startNewProgression()
{
    // With no chords there is nothing to replace, so neither the question nor onNewProgression
    // follows.
    if (appState.chords.empty())
        return;

    // An uninstalled callback counts as no patterns. The answer changes just the wording of the
    // question.
    const bool clearsPatterns = isPatternModeActive && isPatternModeActive();
    const juce::String message = clearsPatterns ? "This will replace your current progression and clear its patterns. Continue?"
                                                : "This will replace your current progression. Continue?";

    // The answer may come after the sidebar is gone, hence the SafePointer. The AppState is
    // captured by reference and must outlive the dialog.
    OstinelDialogOverlay::showMessage (this, "Replace Progression", message, { { "Overwrite", true }, { "Cancel" } },
                                       [&state = appState, self = juce::Component::SafePointer<SidebarComponent> (this)] (int result)
                                       {
                                           // The result is the index of the pressed button, 0
                                           // being "Overwrite"; any other answer leaves the work
                                           // as it is.
                                           if (result != 0)
                                               return;

                                           state.clearProgression();
                                           if (self != nullptr && self->onNewProgression)
                                               self->onNewProgression();
                                       });
}

void SidebarComponent::expandOrCollapseAll()
{
    // Decided from the model at the time of the click, not from the link's text. One open folder
    // that holds progressions is enough to collapse all; otherwise all expand.
    appState.setAllFoldersCollapsed (! allFoldersWithProgressionsCollapsed (appState.savedProgressions, appState.folders));
}

//==============================================================================
SidebarComponent::VerticalSplitter::VerticalSplitter()
{
    setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
}

void SidebarComponent::VerticalSplitter::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

// The flag overGrip and the cursor are reset together, because mouseMove sets the cursor only when
// overGrip changes and would otherwise keep a stale one.
void SidebarComponent::VerticalSplitter::mouseExit (const juce::MouseEvent&)
{
    overGrip = false;
    pressedOnGrip = false;
    hovered = false;
    setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
    repaint();
}

void SidebarComponent::VerticalSplitter::mouseMove (const juce::MouseEvent& event)
{
    const bool over = isInSplitterGrip (event.y, getHeight());
    if (over == overGrip)
        return;

    overGrip = over;
    setMouseCursor (over ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::LeftRightResizeCursor);
    repaint();
}

void SidebarComponent::VerticalSplitter::mouseDown (const juce::MouseEvent& event)
{
    // The place of the press fixes the gesture until release: on the grip it can toggle but not
    // drag, elsewhere it can drag but not toggle.
    pressedOnGrip = isInSplitterGrip (event.y, getHeight());
    if (! pressedOnGrip)
        lastDragX = getParentComponent() != nullptr ? event.getEventRelativeTo (getParentComponent()).x : event.x;
}

void SidebarComponent::VerticalSplitter::mouseDrag (const juce::MouseEvent& event)
{
    if (pressedOnGrip)
        return;

    // In the sidebar's coordinates: the strip itself moves as the sidebar grows.
    const int x = getParentComponent() != nullptr ? event.getEventRelativeTo (getParentComponent()).x : event.x;
    if (x != lastDragX && onDrag)
    {
        // Reports the step since the last event, not the distance from the press: x at 300, 304
        // and 303 gives +4 and then -1.
        onDrag (x - lastDragX);
        lastDragX = x;
    }
}

void SidebarComponent::VerticalSplitter::mouseUp (const juce::MouseEvent& event)
{
    // Releasing outside the band cancels the toggle, and a drag that happens to end on the grip
    // toggles nothing.
    if (pressedOnGrip && isInSplitterGrip (event.y, getHeight()) && onToggle)
        onToggle();
    pressedOnGrip = false;
}

void SidebarComponent::VerticalSplitter::paint (juce::Graphics& g)
{
    const float width = (float) getWidth();
    const float height = (float) getHeight();
    const float cx = width / 2.0f;
    const float cy = height / 2.0f;
    const auto accent = theme::accent (*this);

    if (overGrip)
    {
        // The band reaches 16 px to either side of the centre, so 284 to 316 at a height of 600,
        // and is tinted more strongly than the strip above and below.
        g.setColour (accent.withAlpha ((juce::uint8) 0x47));
        g.fillRect (0.0f, cy - 16.0f, width, 32.0f);
        g.setColour (accent.withAlpha ((juce::uint8) 0x1f));
        g.fillRect (0.0f, 0.0f, width, cy - 16.0f);
        g.fillRect (0.0f, cy + 16.0f, width, height - (cy + 16.0f));
    }
    else if (hovered)
    {
        g.setColour (accent.withAlpha ((juce::uint8) 0x2e));
        g.fillAll();
    }

    // The arrow points the way the edge will go: right while collapsed, left while expanded.
    juce::Path arrow;
    if (collapsed)
        arrow.addTriangle (cx + 2.0f, cy, cx - 2.0f, cy - 3.5f, cx - 2.0f, cy + 3.5f);
    else
        arrow.addTriangle (cx - 2.0f, cy, cx + 2.0f, cy - 3.5f, cx + 2.0f, cy + 3.5f);

    const auto secondary = theme::textSecondary (*this);
    g.setColour (secondary.withAlpha ((juce::uint8) (overGrip ? 0xff : hovered ? 0xcc : 0x8c)));
    g.fillPath (arrow);

    g.setColour (secondary.withAlpha ((juce::uint8) (hovered ? 0xff : 0x8c)));
    // Three dots of 2 px below the arrow; subtracting 1 turns each centre into the corner that
    // fillEllipse expects.
    for (const float dy : { 12.0f, 18.0f, 24.0f })
        g.fillEllipse (cx - 1.0f, cy + dy - 1.0f, 2.0f, 2.0f);
}

//==============================================================================
SidebarComponent::HeaderLink::HeaderLink()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void SidebarComponent::HeaderLink::setText (const juce::String& newText)
{
    // rebuild passes the text on every library change, so an unchanged one costs no repaint.
    if (newText == text)
        return;

    text = newText;
    repaint();
}

void SidebarComponent::HeaderLink::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void SidebarComponent::HeaderLink::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void SidebarComponent::HeaderLink::mouseUp (const juce::MouseEvent& event)
{
    // A release outside the link cancels the click.
    if (getLocalBounds().contains (event.getPosition()) && onClick)
        onClick();
}

void SidebarComponent::HeaderLink::paint (juce::Graphics& g)
{
    g.setColour (hovered ? theme::textSecondary (*this) : theme::textMuted (*this));
    g.setFont (theme::sansFont (*this, 12.0f));
    g.drawText (text, getLocalBounds(), juce::Justification::centredRight, true);
}

} // namespace ostinel
