/*
 * Runs the poll timer exactly while the flag last passed to setPreviewing is true, so a poll that
 * finds the preview ended clears the flag and stops its own timer.
 */
#include "PreviewingContent.h"

namespace ostinel
{

namespace
{
    constexpr int previewPollMs = 50;
}

PreviewingContent::~PreviewingContent()
{
    stopTimer();
}

void PreviewingContent::setPreviewing (bool isPlaying)
{
    previewing = isPlaying;
    if (previewing)
        startTimer (previewPollMs);
    else
        stopTimer();
    repaint();
}

void PreviewingContent::askToTogglePreview()
{
    if (onPreviewToggled)
        onPreviewToggled (! previewing);
}

void PreviewingContent::timerCallback()
{
    if (isPreviewPlaying && ! isPreviewPlaying())
        setPreviewing (false);
}

} // namespace ostinel
