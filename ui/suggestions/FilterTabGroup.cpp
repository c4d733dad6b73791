/*
 * Draws a segmented tab bar and turns clicks on it into a selection and a reported id. Each tab
 * adds one segment and one id in the same step, so index i in segments and index i in tabIds mean
 * the same tab, and the lookups rely on that. The selected state is held by the segments, not by
 * the group. A click selects its segment first and calls onChange second, so a selection the owner
 * makes inside onChange comes last and stays.
 */
#include "FilterTabGroup.h"

#include "SuggestionPalette.h"

#include "ui/look/Theme.h"
#include "ui/suggestions/logic/SuggestionListLayout.h"

namespace ostinel
{

// One segment of a tab bar.
class FilterSegment : public juce::Component
{
public:
    explicit FilterSegment (juce::String text) : label (std::move (text))
    {
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }

    std::function<void()> onClick;
    const juce::String label;

    bool isSelected() const noexcept { return selected; }

    void setSelected (bool shouldBeSelected)
    {
        selected = shouldBeSelected;
        repaint();
    }

    void mouseEnter (const juce::MouseEvent&) override
    {
        hovered = true;
        repaint();
    }

    void mouseExit (const juce::MouseEvent&) override
    {
        hovered = false;
        repaint();
    }

    // The click counts on release, and only with the pointer still inside the segment, so a press
    // can be called off by dragging away first.
    void mouseUp (const juce::MouseEvent& event) override
    {
        const auto position = event.getPosition();
        if (getLocalBounds().contains (position) && onClick)
            onClick();
    }

    void paint (juce::Graphics& g) override
    {
        const auto bounds = getLocalBounds().toFloat();
        if (selected)
        {
            juce::Path shape;
            shape.addRoundedRectangle (bounds, 6.0f);
            // The shadow goes down before the surface, which then covers the part of it that lies
            // under the segment.
            juce::DropShadow (selectedTabShadowColour(), 2, { 0, 1 }).drawForPath (g, shape);
            g.setColour (theme::surface (*this));
            g.fillRoundedRectangle (bounds, 6.0f);
        }

        g.setColour (selected || hovered ? theme::text (*this) : theme::textSecondary (*this));
        g.setFont (theme::sansFont (*this, 14.0f, selected ? juce::Font::bold : juce::Font::plain));
        g.drawText (label, bounds, juce::Justification::centred, true);
    }

private:
    bool selected = false;
    bool hovered = false;
};

//==============================================================================
SuggestionsComponent::FilterTabGroup::FilterTabGroup (const std::vector<TabSegmentSpec>& tabs)
{
    for (const auto& tab : tabs)
    {
        auto* segment = segments.add (new FilterSegment (tab.label));
        tabIds.add (tab.id);
        segment->onClick = [this, id = tab.id]
        {
            setSelectedTab (id);
            if (onChange)
                onChange (id);
        };
        addAndMakeVisible (segment);
    }
}

SuggestionsComponent::FilterTabGroup::~FilterTabGroup() = default;

// Writes every segment, so the old selection is cleared in the same pass. It does not call
// onChange, so the owner can use it from within that callback without a loop.
void SuggestionsComponent::FilterTabGroup::setSelectedTab (const juce::String& id)
{
    for (int i = 0; i < segments.size(); ++i)
        segments[i]->setSelected (tabIds[i] == id);
}

// Hiding a tab leaves its selection alone: getSelectedTab still returns the id of a hidden tab
// until another one is selected.
void SuggestionsComponent::FilterTabGroup::setTabVisible (const juce::String& id, bool visible)
{
    for (int i = 0; i < segments.size(); ++i)
        if (tabIds[i] == id && segments[i]->isVisible() != visible)
        {
            segments[i]->setVisible (visible);
            resized();
            return;
        }
}

juce::String SuggestionsComponent::FilterTabGroup::getSelectedTab() const
{
    for (int i = 0; i < segments.size(); ++i)
        if (segments[i]->isSelected())
            return tabIds[i];
    return {};
}

bool SuggestionsComponent::FilterTabGroup::isTabVisible (const juce::String& id) const
{
    const auto* segment = getSegment (id);
    return segment != nullptr && segment->isVisible();
}

juce::Component* SuggestionsComponent::FilterTabGroup::getSegment (const juce::String& id) const
{
    const int index = tabIds.indexOf (id);
    return index >= 0 ? segments[index] : nullptr;
}

void SuggestionsComponent::FilterTabGroup::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth(), height = (float) getHeight();
    g.setColour (theme::panel (*this));
    g.fillRoundedRectangle (0.0f, 0.0f, width, height, 8.0f);
    g.setColour (theme::border (*this));
    // The half-pixel inset puts the 1 px line on whole pixels, and the floor of 0 keeps a bar
    // without size from getting a negative one.
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (width - 1.0f, 0.0f), juce::jmax (height - 1.0f, 0.0f), 8.0f, 1.0f);
}

void SuggestionsComponent::FilterTabGroup::resized()
{
    std::vector<bool> visible;
    for (auto* segment : segments)
        visible.push_back (segment->isVisible());

    // The result is indexed by segment, so it needs one entry for each, hidden ones included. A
    // segment whose entry is empty keeps its former bounds.
    const auto bounds = layoutTabSegments (getWidth(), getHeight(), visible);
    for (int i = 0; i < segments.size(); ++i)
        if (const auto& box = bounds[(size_t) i])
            segments[i]->setBounds (box->x, box->y, box->width, box->height);
}

} // namespace ostinel
