#pragma once

#include "../model/AppStateTestSupport.h"
#include "support/TestChords.h"

#include <core/model/AppState.h>
#include <core/theory/MusicTheory.h>

#include <gtest/gtest.h>

#include <vector>

// A model for the suggestions panel's rules: its own library file, no default chords.
namespace ostinel::testing
{
    // A progression chord as a card shows it: its symbol is set.
    inline Chord shown (const char* root, const char* quality, const char* type = "diatonic", const char* numeral = "")
    {
        auto chord = chordOf (root, quality, type, numeral);
        chord.display = MusicTheory::buildChordSymbol (chord.root, chord.quality, {});
        return chord;
    }

    inline Chord restCell (float beats = 4.0f)
    {
        Chord rest;
        rest.duration = beats;
        rest.display = "Rest";
        return rest;
    }

    // C F G7 in C major: every conditional tab is offered after it.
    inline std::vector<Chord> cadenceInC()
    {
        return { shown ("C", "maj", "diatonic", "I"), shown ("F", "maj", "diatonic", "IV"), shown ("G", "7", "diatonic", "V7") };
    }

    struct PanelModel : public ::testing::Test
    {
        PanelModel()
        {
            state.chords.clear();
            state.dispatchPendingMessages();
        }

        void startWith (std::vector<Chord> chords, std::optional<int> insertPosition = std::nullopt)
        {
            state.chords = std::move (chords);
            state.keyChanges.clear();
            state.insertPosition = insertPosition;
            state.dispatchPendingMessages();
        }

        testsupport::ScopedLibraryFile library;
        AppState state;
    };
}
