#pragma once

// The theory core in one include: every header of core/theory that declares
// MusicTheory functions.
#include "TheorySymbols.h"
#include "Notes.h"
#include "ChordQualities.h"
#include "ScaleCatalogue.h"
#include "CustomScales.h"
#include "KeyInfo.h"
#include "Chord.h"
#include "ChordSuggestion.h"
#include "SuggestionTabs.h"
#include "TransitionTables.h"
#include "FunctionCatalogue.h"
#include "ChromaticTab.h"
#include "DeceptiveTab.h"
#include "DiatonicTables.h"
#include "RomanNumerals.h"
#include "KeyEstimation.h"
#include "ProgressionLabels.h"
#include "VoicingDescription.h"
#include "Tensions.h"
#include "ChordIdentification.h"
