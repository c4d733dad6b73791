#pragma once

#include "core/theory/Chord.h"
#include "core/theory/KeyInfo.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace ostinel
{

// A chord that is usual in a key: its root above the tonic, its quality and how
// readily it is chosen (a smaller priority wins).
struct KeyChordTemplate
{
    int semitones = 0;
    const char* quality = "";
    int priority = 0;
};

// The chords usual in a major key (scale id exactly "major"), and in any other key.
const std::vector<KeyChordTemplate>& majorKeyChordTable();
const std::vector<KeyChordTemplate>& otherKeyChordTable();

// The usual chord of the key that holds every given pitch class, preferring the one
// whose root, third or fifth is the bass note (-1: none); a rest when fewer than two
// pitch classes are given or no chord of the key holds them all.
Chord nameChordInKey (const KeyInfo& key, const std::vector<int>& pitchClasses, int bassNote);

} // namespace ostinel
