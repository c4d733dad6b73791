#pragma once

#include <juce_core/juce_core.h>

// The files the progression is dragged out of the window as. On X11 a drop target reads
// the dragged file after the drag call has returned, perhaps much later, so every drag
// gets a file of its own that is never written again; files of earlier drags are
// removed once they are old enough that no drop can still be reading them. They live in
// the user's private temporary folder (platform/PlatformPaths.h). Message thread.
namespace ostinel
{

// "Ostinel_drag.mid", or "Ostinel_drag2.mid", "Ostinel_drag3.mid" … while earlier ones
// are still there: a new, empty file. Empty File when none could be made.
juce::File createDragOutFile();

// How long a drag file is kept after it was written.
constexpr int dragOutFileLifetimeMinutes = 60;

// Removes drag files in folder last written before now minus the lifetime; returns how
// many it removed. Other files are never touched.
int removeExpiredDragOutFiles (const juce::File& folder, juce::Time now);

} // namespace ostinel
