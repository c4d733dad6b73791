#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ostinel
{

// The content of the "Choose VST3 Plugin" dialog: the names in a grid of tiles, four to
// a row, the selected one ticked, scrolling when there are more than twelve rows. A
// click selects a tile; a double-click selects it and confirms (onConfirm). The opener
// reads selectedIndex when the dialog closes. Message thread only.
class Vst3ChooserContent : public juce::Component
{
public:
    static constexpr int columns = 4;
    static constexpr int cellWidth = 150;
    static constexpr int cellHeight = 26;
    static constexpr int maxVisibleRows = 12;
    static constexpr int gridWidth = columns * cellWidth;

    // Takes the names over; selectedIndex is clamped into them (0 when there are none).
    Vst3ChooserContent (juce::StringArray names, int selectedIndex);
    ~Vst3ChooserContent() override;

    // Called after a double-click has selected a tile; the opener installs it.
    std::function<void()> onConfirm;

    juce::StringArray names;
    int selectedIndex = 0;

    // The entry at a point of the grid, or -1 outside every tile.
    static int entryAt (juce::Point<int> positionInGrid, int count) noexcept;
    // Where the view starts so that the selected row sits two rows below the top.
    static int scrollTopFor (int selectedIndex) noexcept;
    static juce::Rectangle<int> cellBounds (int index) noexcept;

    // The drawn tiles, seen through the viewport.
    class Grid : public juce::Component
    {
    public:
        explicit Grid (Vst3ChooserContent& ownerToUse);

        Vst3ChooserContent& owner;
        int hoveredIndex = -1;

        void mouseMove (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;
    };

    Grid grid;
    juce::Viewport viewport;

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE (Vst3ChooserContent)
};

} // namespace ostinel
