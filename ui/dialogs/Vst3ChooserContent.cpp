/*
 * Shows the names as tiles drawn by one Grid component inside a viewport. The mouse handlers and
 * paint share the same cell arithmetic: entryAt turns a point into an index, and cellBounds turns
 * an index into a rectangle. The grid writes the selection straight into its owner's
 * selectedIndex, where the opener reads it. The grid's size and the first scroll position are set
 * in the constructor alone, so names has to keep its length afterwards.
 */
#include "Vst3ChooserContent.h"

#include "ui/look/Theme.h"

namespace ostinel
{

namespace
{
    constexpr int scrollBarThickness = 8;
    constexpr int rowsAboveSelection = 2;
    constexpr int textLeft = 24;
    constexpr int textWidth = 122;

    // Rounds up to whole rows and keeps at least one: 9 names give (9 + 3) / 4 = 3 rows, and no
    // names give 1, so the content does not end up with zero height.
    int rowCount (int count) noexcept
    {
        return juce::jmax ((count + Vst3ChooserContent::columns - 1) / Vst3ChooserContent::columns, 1);
    }
}

// names is declared before selectedIndex, so it is filled by the time its size limits the index;
// the inner jmax keeps the upper limit at 0 for an empty list.
Vst3ChooserContent::Vst3ChooserContent (juce::StringArray namesToShow, int selected)
    : names (std::move (namesToShow)),
      selectedIndex (juce::jlimit (0, juce::jmax (names.size() - 1, 0), selected)),
      grid (*this)
{
    // false keeps the viewport from deleting the grid, which is a member of this class.
    viewport.setViewedComponent (&grid, false);
    viewport.setScrollBarsShown (true, false);
    viewport.setScrollBarThickness (scrollBarThickness);
    addAndMakeVisible (viewport);

    const int rows = rowCount (names.size());
    grid.setSize (gridWidth, rows * cellHeight);
    setSize (gridWidth, juce::jmin (rows, maxVisibleRows) * cellHeight);

    // Comes after the sizes are set, because a viewport limits its position to the range its
    // content allows.
    viewport.setViewPosition (0, scrollTopFor (selectedIndex));
}

Vst3ChooserContent::~Vst3ChooserContent() = default;

int Vst3ChooserContent::entryAt (juce::Point<int> position, int count) noexcept
{
    // Integer division rounds towards zero, so x = -10 would otherwise land in column 0.
    if (position.x < 0 || position.y < 0)
        return -1;

    const int column = position.x / cellWidth;
    const int row = position.y / cellHeight;
    if (column >= columns)
        return -1;

    const int index = column + columns * row;
    return index < count ? index : -1;
}

int Vst3ChooserContent::scrollTopFor (int selected) noexcept
{
    // Entry 21 is in row 5, so the view starts at 5 * 26 - 2 * 26 = 78; entries in the first three
    // rows give 0.
    return juce::jmax ((selected / columns) * cellHeight - rowsAboveSelection * cellHeight, 0);
}

juce::Rectangle<int> Vst3ChooserContent::cellBounds (int index) noexcept
{
    return { cellWidth * (index % columns), cellHeight * (index / columns), cellWidth, cellHeight };
}

void Vst3ChooserContent::resized()
{
    viewport.setBounds (getLocalBounds());
}

//==============================================================================
Vst3ChooserContent::Grid::Grid (Vst3ChooserContent& ownerToUse) : owner (ownerToUse) {}

void Vst3ChooserContent::Grid::mouseMove (const juce::MouseEvent& event)
{
    const int entry = entryAt (event.getPosition(), owner.names.size());
    if (entry != hoveredIndex)
    {
        hoveredIndex = entry;
        repaint();
    }
    setMouseCursor (entry >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void Vst3ChooserContent::Grid::mouseExit (const juce::MouseEvent&)
{
    if (hoveredIndex >= 0)
    {
        hoveredIndex = -1;
        repaint();
    }
}

void Vst3ChooserContent::Grid::mouseDown (const juce::MouseEvent& event)
{
    const int entry = entryAt (event.getPosition(), owner.names.size());
    if (entry >= 0 && entry != owner.selectedIndex)
    {
        owner.selectedIndex = entry;
        repaint();
    }
}

void Vst3ChooserContent::Grid::mouseDoubleClick (const juce::MouseEvent& event)
{
    const int entry = entryAt (event.getPosition(), owner.names.size());
    if (entry < 0)
        return;

    owner.selectedIndex = entry;
    repaint();
    // Runs last, so the opener finds the double-clicked entry already in selectedIndex.
    if (owner.onConfirm)
        owner.onConfirm();
}

void Vst3ChooserContent::Grid::paint (juce::Graphics& g)
{
    g.setFont (theme::sansFont (*this, 14.0f));

    for (int i = 0; i < owner.names.size(); ++i)
    {
        const auto cell = cellBounds (i);
        const auto x = (float) cell.getX(), y = (float) cell.getY();

        if (i == owner.selectedIndex)
        {
            juce::Path tick;
            tick.startNewSubPath (x + 8.0f, y + 13.5f);
            tick.lineTo (x + 11.5f, y + 17.0f);
            tick.lineTo (x + 18.0f, y + 8.5f);
            g.setColour (theme::accent (*this));
            g.strokePath (tick, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }

        // Entry 0 is "No Instrument", quieter than the instruments.
        g.setColour (i == hoveredIndex ? theme::accent (*this) : i == 0 ? theme::textSecondary (*this) : theme::text (*this));
        g.drawText (owner.names[i], cell.getX() + textLeft, cell.getY(), textWidth, cellHeight,
                    juce::Justification::centredLeft, true);
    }
}

} // namespace ostinel
