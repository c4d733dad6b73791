/*
 * Computes the panel's boxes from its size alone. The height picks one of four forms, using the
 * same spacing tables that later place the rows, so a form is chosen only when its rows fit. The
 * header is cut from both ends of one shrinking span, which makes the order of the cuts the order
 * of priority. The note row and the two button grids then follow downwards from a running y. A
 * control that its form leaves out keeps an empty box.
 */
#include "ChordPickerLayout.h"

#include <algorithm>
#include <utility>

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
            // Clipping to what is left keeps a cut from crossing one made at the other end; an
            // exhausted span gives boxes of zero width. Callers also use these cuts for gaps and
            // ignore the box.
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
    constexpr int keyboardHeight = 63;

    constexpr int headerRowHeight = 40;
    constexpr int gridRowStep = 43;
    constexpr int gridButtonHeight = 38;
    constexpr int gridGap = 5;
    constexpr int qualityColumns = 5;
    constexpr int qualityRows = qualityButtonCount / qualityColumns;

    // Every row with the usual spacing, or the first rows closer together.
    struct Spacing
    {
        int top, belowHeader, belowRoots, bottom;
    };

    Spacing fullSpacing (bool keyboardShown) noexcept
    {
        return { 20, 10, keyboardShown ? 10 : 12, 8 };
    }

    constexpr Spacing compactSpacing { 8, 6, 6, 6 };

    int rootRowHeight (bool keyboardShown) noexcept
    {
        return keyboardShown ? keyboardHeight : naturalHeight;
    }

    enum class Form
    {
        full,
        tight,
        compact,
        headerOnly
    };

    int heightOf (const Spacing& spacing, bool keyboardShown, int qualityRowsShown) noexcept
    {
        // The last row adds its button height instead of a full row step, so no gap is counted
        // under it. Full spacing with root buttons gives 20 + 40 + 10 + 52 + 12 + 86 + 38 + 8 =
        // 266.
        return spacing.top + headerRowHeight + spacing.belowHeader + rootRowHeight (keyboardShown) + spacing.belowRoots
             + gridRowStep * (qualityRowsShown - 1) + gridButtonHeight + spacing.bottom;
    }

    // The header row's right-hand group, placed from the right end of what the chord box
    // leaves: the add button first, then the smaller buttons while they fit whole.
    void placeHeaderButtons (Layout& layout, Span& row, int addLabelWidth)
    {
        constexpr int leastChordBox = 80;
        constexpr int gapAfterBox = 8;
        int available = std::max (0, row.widthLeft() - leastChordBox - gapAfterBox);

        // With a label of 150, 170 available pixels give a labelled button 170 wide, while 120
        // give the 40 pixel icon. The label decides first, so a button too narrow for its text is
        // not shown with it.
        layout.addShowsLabel = available >= addLabelWidth;
        const int addWidth = layout.addShowsLabel ? std::min (addButtonWidth, available) : std::min (addIconWidth, available);
        layout.add = row.takeRight (addWidth);
        available -= addWidth;

        // The two octave buttons go together.
        if (available >= 8 + 48 + 4 + 48)
        {
            row.takeRight (8);
            layout.raiseOctave = row.takeRight (48);
            row.takeRight (4);
            layout.dropOctave = row.takeRight (48);
            available -= 8 + 48 + 4 + 48;

            for (auto [box, width] : { std::pair { &Layout::inversion, 54 }, std::pair { &Layout::spelling, 46 } })
            {
                // Stopping here, not skipping, keeps the priority: the spelling button does not
                // appear when the inversion button had no room. All of them fit from 200 + 108 +
                // 62 + 54 = 424 available pixels.
                if (available < 8 + width)
                    break;

                row.takeRight (8);
                layout.*box = row.takeRight (width);
                available -= 8 + width;
            }
        }

        // Buttons that found no room still get a position at the group's left end, with zero
        // width.
        for (auto* box : { &layout.raiseOctave, &layout.dropOctave, &layout.inversion, &layout.spelling })
            if (box->width == 0)
                *box = { row.right, row.y, 0, row.height };
    }
}

int fullHeight (bool keyboardShown) noexcept
{
    return heightOf (fullSpacing (keyboardShown), keyboardShown, qualityRows);
}

int tightHeight (bool keyboardShown) noexcept
{
    return heightOf (compactSpacing, keyboardShown, qualityRows);
}

int compactHeight (bool keyboardShown) noexcept
{
    return heightOf (compactSpacing, keyboardShown, 1);
}

Layout layoutPicker (int width, int height, bool keyboardShown, int addLabelWidth)
{
    Layout layout;
    const int W = std::max (0, width - 2 * margin);
    const int H = std::max (0, height);

    // The tests run from the tallest form down, so the first one that fits is the roomiest.
    const auto form = H >= fullHeight (keyboardShown) ? Form::full
                    : H >= tightHeight (keyboardShown) ? Form::tight
                    : H >= compactHeight (keyboardShown) ? Form::compact
                                                         : Form::headerOnly;
    const auto spacing = form == Form::full ? fullSpacing (keyboardShown) : compactSpacing;

    // Header row. The title gives way before the add button does.
    const int top = std::min (spacing.top, H);
    const int rowHeight = std::min (headerRowHeight, H - top);
    Span row { margin, margin + W, top, rowHeight };
    // What the rest of the header needs at the least, 232 pixels. With W = 300 the title gets 68,
    // and from W = 392 its full 160.
    constexpr int besideTitle = 12 + 40 + 6 + 40 + 6 + 80 + 8 + addIconWidth;
    layout.title = row.takeLeft (std::clamp (W - besideTitle, 0, std::min (160, W)));

    // The title has already been cut at the full row height. From here the span is 30 high and
    // centred in the row, for the controls: a top of 20 gives y = 25.
    row.y = std::max (0, top + (rowHeight - 30) / 2);
    row.height = std::min (30, std::max (0, H - row.y));

    row.takeLeft (12);
    layout.play = row.takeLeft (40);
    row.takeLeft (6);
    layout.capture = row.takeLeft (40);
    row.takeLeft (6);

    const int boxLeft = row.left;
    placeHeaderButtons (layout, row, addLabelWidth);
    layout.chordBox = { boxLeft, row.y, std::max (0, row.widthLeft() - 8), row.height };
    // Lies inside the chord box, 4 pixels from its right edge, so it has to be placed after the
    // box.
    layout.cycle = { layout.chordBox.right() - 26, layout.chordBox.y + layout.chordBox.height / 2 - 11, 22, 22 };

    if (form == Form::headerOnly)
        return layout;

    // Body.
    int y = top + rowHeight + spacing.belowHeader;

    if (keyboardShown)
    {
        layout.keyboard = { margin, y, W, keyboardHeight };
    }
    else
    {
        // The width without the 11 gaps, shared out in 105 units. W = 873 leaves 840, so naturals
        // are 80 wide and sharps 56. Division rounds down, which can leave a few pixels free at
        // the right.
        const int spread = std::max (0, W - buttonGap * rootButtonCount + buttonGap);
        int x = margin;
        for (size_t i = 0; i < rootUnits.size(); ++i)
        {
            const int buttonWidth = rootUnits[i] * spread / 105;
            layout.roots[i] = { x, y, buttonWidth, rootUnits[i] == 10 ? naturalHeight : sharpHeight };
            x += buttonWidth + buttonGap;
        }
    }

    y += rootRowHeight (keyboardShown);
    const int gridY = y + spacing.belowRoots;
    const bool everyRow = form == Form::full || form == Form::tight;
    const int rowsShown = everyRow ? qualityRows : 1;

    const int qualityWidth = std::min (W / 2 - 8, W);
    // The 20 is the four gaps between five columns, as the 30 below is the six gaps between seven
    // extensions. With W = 873 the cells are 81 and 57 wide.
    const int cell = std::max (0, (qualityWidth - 20) / qualityColumns);
    for (int j = 0; j < rowsShown * qualityColumns; ++j)
        layout.qualities[(size_t) j] = { margin + (cell + gridGap) * (j % qualityColumns),
                                         gridY + gridRowStep * (j / qualityColumns), cell, gridButtonHeight };

    const int gap = std::min (16, W - qualityWidth);
    const int x0 = margin + qualityWidth + gap;
    const int extensionCell = std::max (0, (W - qualityWidth - gap - 30) / extensionButtonCount);
    for (int j = 0; j < extensionButtonCount; ++j)
        layout.extensions[(size_t) j] = { x0 + (extensionCell + gridGap) * (j % extensionButtonCount),
                                          gridY + gridRowStep * (j / extensionButtonCount), extensionCell, gridButtonHeight };

    if (everyRow)
    {
        // Division rounded up: 7 extensions fill one row, so the button goes beside the second
        // quality row. The compact form has no such row and leaves it out.
        const int extensionRows = (extensionButtonCount + 6) / extensionButtonCount;
        layout.lowerStructure = { x0, gridY + 3 + gridRowStep * extensionRows, 120, 30 };
    }

    return layout;
}

} // namespace ostinel::ChordPickerLayout
