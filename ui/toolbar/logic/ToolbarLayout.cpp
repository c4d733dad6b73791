#include "ToolbarLayout.h"

#include <algorithm>
#include <optional>

namespace ostinel
{

namespace
{
    constexpr int sideMargin = 18;
    constexpr int topMargin = 11;
    // "Ostinel" needs 80 pixels in the dark theme's display face and 58 in the light one's.
    constexpr int titleWidth = 86;
    // The KEY chip shows "F# Dorian" beside its caption and arrow down to this width.
    constexpr int keyLeastWidth = 148;

    struct RightHandControl
    {
        IntBox ToolbarLayout::* box;
        int width;
        int gapAfter;
        bool hostSyncOnly;
        std::optional<ToolbarFold> fold;
    };

    // Taken from the right, in this order. The TRIGGER chip is 130 wide: at 100 its text
    // field, after the chip's caption column, would be 16 pixels, too narrow for "C#3";
    // the 30 pixels come from the title's box, which had them to spare.
    constexpr RightHandControl rightHandControls[] = {
        { &ToolbarLayout::menu,            38, 8, false, std::nullopt },
        { &ToolbarLayout::output,         160, 8, false, ToolbarFold::output },
        { &ToolbarLayout::volume,          34, 8, false, ToolbarFold::volume },
        { &ToolbarLayout::play,            82, 4, false, std::nullopt },
        { &ToolbarLayout::hostSync,        34, 8, true,  ToolbarFold::hostSync },
        { &ToolbarLayout::triggerField,   130, 4, false, ToolbarFold::keyboardTrigger },
        { &ToolbarLayout::keyboardTrigger, 34, 8, false, ToolbarFold::keyboardTrigger },
        { &ToolbarLayout::meter,          112, 8, false, std::nullopt },
        { &ToolbarLayout::tempo,          102, 8, false, std::nullopt },
        { &ToolbarLayout::key,            176, 8, false, std::nullopt },
        { &ToolbarLayout::pattern,         34, 8, false, ToolbarFold::pattern },
        { &ToolbarLayout::capture,         34, 8, false, ToolbarFold::capture },
        { &ToolbarLayout::midiListen,      34, 8, false, ToolbarFold::midiListen },
        { &ToolbarLayout::redo,            28, 4, false, ToolbarFold::undoRedo },
        { &ToolbarLayout::undo,            28, 0, false, ToolbarFold::undoRedo },
    };

    using Folded = std::array<bool, toolbarFoldCount>;

    bool isShown (const RightHandControl& control, bool withHostSync, const Folded& folded)
    {
        return (withHostSync || ! control.hostSyncOnly) && ! (control.fold && folded[(size_t) *control.fold]);
    }

    // The width the shown controls take with the KEY chip at keyWidth, margins included.
    int widthNeeded (bool withHostSync, const Folded& folded, int keyWidth)
    {
        int needed = 2 * sideMargin + (folded[(size_t) ToolbarFold::title] ? 0 : titleWidth);
        for (const auto& control : rightHandControls)
            if (isShown (control, withHostSync, folded))
                needed += (control.box == &ToolbarLayout::key ? keyWidth : control.width) + control.gapAfter;

        return needed;
    }
}

bool ToolbarLayout::foldsAny() const noexcept
{
    return std::any_of (folded.begin(), folded.end(), [] (bool f) { return f; });
}

ToolbarLayout layoutToolbar (int width, int height, bool withHostSync)
{
    ToolbarLayout layout;
    auto& folded = layout.folded;

    for (int fold = 0; fold < toolbarFoldCount && widthNeeded (withHostSync, folded, keyLeastWidth) > width; ++fold)
        folded[(size_t) fold] = true;

    const int keyWidth = std::clamp (width - widthNeeded (withHostSync, folded, keyLeastWidth) + keyLeastWidth,
                                     keyLeastWidth, 176);

    const int y = topMargin;
    const int h = std::max (height - 2 * topMargin, 0);
    int left = sideMargin;
    int right = sideMargin + std::max (width - 2 * sideMargin, 0);

    if (! layout.isFolded (ToolbarFold::title))
    {
        const int title = std::min (titleWidth, right - left);
        layout.title = { left, y, title, h };
        left += title;
    }

    for (const auto& control : rightHandControls)
    {
        if (! isShown (control, withHostSync, folded))
            continue;

        const int wanted = control.box == &ToolbarLayout::key ? keyWidth : control.width;
        const int w = std::min (wanted, right - left);
        layout.*control.box = { right - w, y, w, h };
        right -= w + std::min (control.gapAfter, right - w - left);
    }

    return layout;
}

int toolbarNeededWidth (bool withHostSync)
{
    return widthNeeded (withHostSync, {}, 176);
}

} // namespace ostinel
