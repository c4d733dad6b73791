#pragma once

#include "core/theory/MusicTheory.h"

#include <atomic>
#include <functional>
#include <memory>

namespace ostinel
{

// What the progression strip and the key-change popup share about a background
// modulation-pathway search. The strip runs the search on its one-thread pool; the
// popup only starts it, may cancel it, and receives its result.

// False at the start; true cancels the search: the job checks it before and after the
// search and the engine polls it while it runs.
using PathwayCancelFlag = std::shared_ptr<std::atomic<bool>>;

// Receives the result on the message thread, and only while the search's flag is clear.
using PathwaysCallback = std::function<void (MusicTheory::ModulationPathwaysResult)>;

// Starts the full search towards a target key in the background and returns its cancel
// flag; an empty pointer when whoever runs searches (the strip) is gone.
using PathwaySearchStarter = std::function<PathwayCancelFlag (const KeyInfo& target, PathwaysCallback)>;

} // namespace ostinel
