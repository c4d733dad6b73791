#pragma once

#include "Chord.h"
#include "KeyInfo.h"

#include <vector>

namespace ostinel
{

namespace MusicTheory
{
    // Best of the 24 major and natural-minor keys for a progression, by chord roots
    // and triad qualities, with extra weight on the first chord, on its V→I cadences
    // (one inside the progression only where no key that the chords fit better hears
    // it as a secondary dominant's resolution) and on a closing V→vi. The tonic is always one of the twelve sharp names ("A#", not "Bb");
    // the model names the key in force with MusicTheory::getUsualTonicName. Never
    // fails: an empty progression gives C major with confidence 0.
    KeyInfo estimateKey (const std::vector<Chord>& progression);
}

} // namespace ostinel
