#include "ChordPickerLayout.h"

#include <algorithm>

namespace ostinel::ChordPickerLayout
{

namespace
{
    constexpr int margin = 24;

    // A horizontal span of the header row that controls are cut from, each cut clipped to
    // what is left of it.
    struct Span
    {
        int left = 0, right = 0, y = 0, height = 0;

        int widthLeft() const noexcept { return std::max (0, right - left); }

        Box takeLeft (int width)
        {
            width = std::clamp (width, 0, widthLeft());
            const Box box { left, y, width, height };
            left += width;
            return box;
        }

        Box takeRight (int width)
        {
            width = std::clamp (width, 0, widthLeft());
            right -= width;
            return { right, y, width, height };
        }
    };

    // Width units of the root buttons: a natural note 10, a sharp 7 (105 in all).
    constexpr std::array<int, rootButtonCount> rootUnits { 10, 7, 10, 7, 10, 10, 7, 10, 7, 10, 7, 10 };
    constexpr int naturalHeight = 52;
    constexpr int sharpHeight = 36;
    constexpr int buttonGap = 3;

    constexpr int gridRowStep = 43;
    constexpr int gridButtonHeight = 38;
    constexpr int gridGap = 5;
    constexpr int qualityColumns = 5;
}

Layout layoutPicker (int width, int height, bool keyboardShown)
{
    Layout layout;
    const int W = std::max (0, width - 2 * margin);
    const int H = std::max (0, height);
    const auto rest = [H] (int y) { return std::max (0, H - y); };

    // Header row.
    const int top = std::min (20, H);
    const int rowHeight = std::min (40, H - top);
    Span row { margin, margin + W, top, rowHeight };
    layout.title = row.takeLeft (std::min (160, W));

    row.y = std::max (0, top + (rowHeight - 30) / 2);
    row.height = std::min (30, rest (row.y));

    row.takeLeft (12);
    layout.play = row.takeLeft (40);
    row.takeLeft (6);
    layout.capture = row.takeLeft (40);
    row.takeLeft (6);

    const int afterCapture = row.widthLeft();
    layout.chordBox = row.takeLeft (std::min (afterCapture, std::max (80, afterCapture - headerButtonsWidth)));
    layout.cycle = { layout.chordBox.right() - 26, layout.chordBox.y + layout.chordBox.height / 2 - 11, 22, 22 };

    row.takeLeft (8);
    layout.add = row.takeRight (200);
    row.takeRight (8);
    layout.raiseOctave = row.takeRight (48);
    row.takeRight (4);
    layout.dropOctave = row.takeRight (48);
    row.takeRight (8);
    layout.inversion = row.takeRight (54);
    row.takeRight (8);
    layout.spelling = row.takeRight (46);

    // Body.
    int y = top + rowHeight;
    y += std::min (10, rest (y));

    if (keyboardShown)
    {
        layout.keyboard = { margin, y, W, std::min (63, rest (y)) };
        y += layout.keyboard.height;
    }
    else
    {
        const int rootRowHeight = std::min (naturalHeight, rest (y));
        const int spread = std::max (0, W - buttonGap * rootButtonCount + buttonGap);
        int x = margin;
        for (size_t i = 0; i < rootUnits.size(); ++i)
        {
            const int buttonWidth = rootUnits[i] * spread / 105;
            const int buttonHeight = std::min (rootUnits[i] == 10 ? naturalHeight : sharpHeight, rootRowHeight);
            layout.roots[i] = { x, y, buttonWidth, buttonHeight };
            x += buttonWidth + buttonGap;
        }
        y += rootRowHeight;
    }

    const int gridY = y + (keyboardShown ? 10 : 12);

    const int qualityWidth = std::min (W / 2 - 8, W);
    const int cell = std::max (0, (qualityWidth - 20) / qualityColumns);
    for (int j = 0; j < qualityButtonCount; ++j)
        layout.qualities[(size_t) j] = { margin + (cell + gridGap) * (j % qualityColumns),
                                         gridY + gridRowStep * (j / qualityColumns), cell, gridButtonHeight };

    const int gap = std::min (16, W - qualityWidth);
    const int x0 = margin + qualityWidth + gap;
    const int extensionCell = std::max (0, (W - qualityWidth - gap - 30) / extensionButtonCount);
    for (int j = 0; j < extensionButtonCount; ++j)
        layout.extensions[(size_t) j] = { x0 + (extensionCell + gridGap) * (j % extensionButtonCount),
                                          gridY + gridRowStep * (j / extensionButtonCount), extensionCell, gridButtonHeight };

    const int extensionRows = (extensionButtonCount + 6) / extensionButtonCount;
    layout.lowerStructure = { x0, gridY + 3 + gridRowStep * extensionRows, 120, 30 };
    return layout;
}

} // namespace ostinel::ChordPickerLayout
