#pragma once

#include "core/model/AppState.h"
#include "core/theory/Chord.h"
#include "core/theory/ChordSuggestion.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <vector>

// The rules of one suggestion row (SuggestionsComponent::Item): its alternative forms,
// what a press, release or drag at a position does, and how a chosen suggestion enters
// the progression. The row component only measures, paints and calls these. Message
// thread only, like AppState.
namespace ostinel
{

//==============================================================================
// Alternative forms. A form is distinct when its quality or its numeral differs from the
// suggestion's own; equal forms are never shown or counted.
std::vector<int> distinctVariantIndices (const ChordSuggestion& suggestion);

// The suggestion with form index applied (quality, symbol, numeral, extensions), every
// other field kept and the forms emptied; an index outside the forms gives the plain copy
// with the forms emptied.
ChordSuggestion suggestionVariantAt (const ChordSuggestion& suggestion, int index);

// Polychords, tritone substitutes and chords meant to go before the current one are
// outlined dashed.
bool hasDashedOutline (const ChordSuggestion& suggestion) noexcept;

//==============================================================================
// Where a position lies on a row, in the row's own coordinates.
enum class SuggestionRowZone
{
    none,       // outside the row, or below the last line of an open row
    chevron,    // opens or closes the alternative forms
    audition,   // left end of a line: plays the chord
    edit,       // right end of a line: loads the chord into the chord picker
    add         // anywhere else on a line: adds the chord to the progression
};

struct SuggestionRowGeometry
{
    int width = 0;
    int height = 0;
    bool hasVariants = false;
    bool expanded = false;
    int distinctVariantCount = 0;
};

struct SuggestionRowHit
{
    SuggestionRowZone zone = SuggestionRowZone::none;
    int line = 0;               // 0: the row's own line; 1 + k: the line of distinct form k
};

SuggestionRowHit hitSuggestionRow (const SuggestionRowGeometry& row, int x, int y) noexcept;

// The line under the mouse while the row is open (0 = its own line), else -1.
int suggestionHoverLine (const SuggestionRowGeometry& row, int y) noexcept;

// What a drag started at mouseDownY carries: on an open row's form line, that form;
// otherwise the row's own suggestion.
ChordSuggestion suggestionForDrag (const ChordSuggestion& suggestion, bool expanded, int mouseDownY);

// A press moved this far (rounded) starts a drag instead of a click.
constexpr int suggestionDragThreshold = 10;

//==============================================================================
// The payload a dragged suggestion hands its drop target: a juce::DynamicObject whose
// marker property "ostinelSuggestion" is true, with the chord's "root", "quality",
// "display", "type", "numeral", "inversion" (int), "bass", "upperRoot", "upperQuality"
// and "extensions" (joined with "," and no spaces; empty when none), in that order. The
// chord is the one MusicTheory::chordFromSuggestion makes of the dragged suggestion.
juce::var makeSuggestionDragPayload (const Chord& chord);

//==============================================================================
// Adding a suggestion. Some additions ask the user first; the row shows the question
// (buttons "Cancel", "Add", "Replace", in that order) and hands the answer back.
enum class SuggestionQuestion
{
    replaceExisting,        // an insert position on a chord: replace it or add after it
    tritoneSubstitution     // a tritone substitute: add after the last chord or replace it
};

struct PendingSuggestionQuestion
{
    SuggestionQuestion question = SuggestionQuestion::replaceExisting;
    Chord chord;
    int position = 0;       // the insert position the question was asked for
};

juce::String questionTitle (SuggestionQuestion question);
juce::String questionMessage (SuggestionQuestion question);

// Button indices of both questions; -1 is a dismissed dialog.
enum SuggestionAnswer
{
    answerCancel = 0,
    answerAdd = 1,
    answerReplace = 2
};

// Adds the chord of the suggestion where the insert position, the category and the
// row's add handler say, or returns the question to ask first. With an insert position,
// a chord meant to go before goes there, a rest is filled (keeping its length and melody
// note), a chord asks. Without one, the add handler takes every chord when set; else a
// tritone substitute asks, a polychord replaces the last chord, a chord meant to go
// before goes before the last one, and everything else is appended.
std::optional<PendingSuggestionQuestion> addSuggestion (AppState& state, const ChordSuggestion& suggestion,
                                                        const std::function<void (const Chord&)>& addHandler);

// Carries out the answer to a question. "Add" after a chord moves the insert position to
// the chord just added, so that repeated additions follow one another in the order they
// were made.
void answerSuggestionQuestion (AppState& state, const PendingSuggestionQuestion& pending, int answer);

} // namespace ostinel
