#pragma once

#include "core/theory/MusicTheory.h"
#include "ui/look/logic/OverlayGeometry.h"

#include <vector>

// The key-change popup's pathway browser: its page arithmetic, where its rows and
// links lie, what a row's chords read and which chords a pathway inserts or previews.
// Any thread.
namespace ostinel
{

// The text a target key is cached and searched under: tonic, "|", scale id.
juce::String pathwayKey (const KeyInfo& key);

inline constexpr int pathwayPageSize = 10;
inline constexpr int pathwayRowHeight = 32;
inline constexpr int pathwayRowsTop = 58;
inline constexpr int pathwayPreviewIntervalMs = 900;
inline constexpr int pathwayWaitTextDelayMs = 150;

// max(1, min(n, 10)) rows of 32 px plus 72, or plus 106 with the page footer (n > 10).
int pathwayViewHeight (int pathwayCount) noexcept;
int pathwayPageCount (int pathwayCount) noexcept;
int pathwayRowsOnPage (int pathwayCount, int page) noexcept;
int clampPathwayPage (int pathwayCount, int page) noexcept;

// "11–20 of 23"; empty when everything fits on one page.
juce::String pathwayFooterText (int pathwayCount, int page);

// The footer's links at y = rows * 32 + 62: "Show previous" on the left while there is
// an earlier page, "Show more" on the right while there is a later one (empty boxes
// otherwise); the widths are the labels' widths in the link font, rounded up.
struct PathwayFooter
{
    int y = 0;
    IntBox previous, more;
};

inline constexpr const char* showPreviousLabel = "Show previous";
inline constexpr const char* showMoreLabel = "Show more";

PathwayFooter layoutPathwayFooter (int pathwayCount, int page, int previousLabelWidth, int moreLabelWidth);

// What is under the pointer: 0 nothing, 1 the back button, 2 a row's play button,
// 3 its insert button, 4 the rest of the row, 5 "Show previous", 6 "Show more".
enum class PathwayPart
{
    none = 0,
    back = 1,
    play = 2,
    insert = 3,
    row = 4,
    previous = 5,
    more = 6
};

struct PathwayHover
{
    int row = -1;
    PathwayPart part = PathwayPart::none;

    bool operator== (const PathwayHover& other) const noexcept { return row == other.row && part == other.part; }
    bool operator!= (const PathwayHover& other) const noexcept { return ! (*this == other); }
};

PathwayHover pathwayHoverAt (int x, int y, int rowsOnPage, const PathwayFooter& footer) noexcept;

// What a click reaches: the same parts but the rest of a row.
PathwayHover pathwayClickAt (int x, int y, int rowsOnPage, const PathwayFooter& footer) noexcept;

// A row's chord text: the suggestion's symbol, and for a cadential six-four in second
// inversion its bass after a slash (C/G).
juce::String pathwayChordText (const ChordSuggestion& suggestion);

// The chords a pathway inserts: each suggestion as a progression chord, the Neapolitan
// as a sixth chord and a cadential six-four in the octave nearest the chord after it.
std::vector<Chord> pathwayToChords (const PathwaySummary& pathway, bool openVoicing);

// The chords a preview plays: the chord before the connector (the last chord of the
// progression with a root, when there is one), then the pathway's chords. With voice
// leading each chord after the first takes the voicing led from the one before, in the
// current key up to the pivot chord and in the target key after it.
std::vector<Chord> pathwayPreviewChords (const std::vector<Chord>& progression, const PathwaySummary& pathway,
                                         bool voiceLeading, bool openVoicing,
                                         const KeyInfo& currentKey, const KeyInfo& targetKey);

} // namespace ostinel
