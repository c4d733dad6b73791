/*
 * Holds the browser's rules as plain functions: cache keys, page arithmetic, hit tests, and the
 * chords a pathway inserts or plays. The pathway count and page give the rows and the footer,
 * which the hit tests take as arguments, so both must come from the same page. Inserting and
 * previewing share one conversion to chords; the preview puts the progression's last sounding
 * chord in front and may voice-lead from it.
 */
#include "PathwayBrowserRules.h"

#include "core/theory/TheorySymbols.h"
#include "core/voicing/ChordVoicing.h"
#include "core/voicing/VoiceLeading.h"

#include <algorithm>

namespace ostinel
{

juce::String pathwayKey (const KeyInfo& key)
{
    // Spaces are removed from the joined text, so two spellings that differ only in spaces share
    // one cache entry. The bar keeps tonic and mode apart.
    return (key.tonic + "|" + key.mode).removeCharacters (" ");
}

int pathwayViewHeight (int pathwayCount) noexcept
{
    // At least one row is kept, so the view has room for a message when the count is 0.
    const int rows = std::max (1, std::min (pathwayCount, pathwayPageSize));
    return rows * pathwayRowHeight + (pathwayCount > pathwayPageSize ? 106 : 72);
}

int pathwayPageCount (int pathwayCount) noexcept
{
    // Rounds up, so one pathway more than a full page makes two pages, and none makes 0.
    return (std::max (0, pathwayCount) + pathwayPageSize - 1) / pathwayPageSize;
}

int pathwayRowsOnPage (int pathwayCount, int page) noexcept
{
    // A page past the end gives a negative remainder, which becomes 0 rows.
    return std::min (std::max (pathwayCount - pathwayPageSize * page, 0), pathwayPageSize);
}

int clampPathwayPage (int pathwayCount, int page) noexcept
{
    // The lower bound is applied last: with no pathways the highest page would be -1, and the
    // result must still be 0.
    return std::max (0, std::min (page, pathwayPageCount (pathwayCount) - 1));
}

juce::String pathwayFooterText (int pathwayCount, int page)
{
    if (pathwayCount <= pathwayPageSize)
        return {};
    const int first = pathwayPageSize * page + 1;
    const int last = pathwayPageSize * page + pathwayRowsOnPage (pathwayCount, page);
    return juce::String (first) + juce::String::fromUTF8 ("\xe2\x80\x93") + juce::String (last) + " of " + juce::String (pathwayCount);
}

PathwayFooter layoutPathwayFooter (int pathwayCount, int page, int previousLabelWidth, int moreLabelWidth)
{
    PathwayFooter footer;
    if (pathwayCount <= pathwayPageSize)
        return footer;

    // Counts the rows of a full page even on a shorter last page, so the links stay in place while
    // paging.
    footer.y = std::max (1, std::min (pathwayCount, pathwayPageSize)) * pathwayRowHeight + 62;
    if (page > 0)
        footer.previous = { 10, footer.y, previousLabelWidth + 20, 30 };
    // Aligned to the right edge at 330, with 10 px on each side of the label: a label of 60 px
    // gives x 250 and width 80.
    if (page < pathwayPageCount (pathwayCount) - 1)
        footer.more = { 330 - (moreLabelWidth + 20), footer.y, moreLabelWidth + 20, 30 };
    return footer;
}

namespace
{
    bool inClosed (int value, int low, int high) noexcept { return value >= low && value <= high; }
    bool inHalfOpen (int value, int low, int high) noexcept { return value >= low && value < high; }
    // A box without a size stands for a link that is not shown, so partAt passes over it.
    bool hasBox (const IntBox& box) noexcept { return box.width > 0 && box.height > 0; }

    // Both pointer rules in one: a click takes only the back button, the links and a
    // row's two buttons; the hover also the rest of a row.
    PathwayHover partAt (int x, int y, int rowsOnPage, const PathwayFooter& footer, bool forClick) noexcept
    {
        if (inClosed (x, 12, 41) && inClosed (y, 14, 43))
            return { -1, PathwayPart::back };
        if (hasBox (footer.previous) && footer.previous.contains (x, y))
            return { -1, PathwayPart::previous };
        if (hasBox (footer.more) && footer.more.contains (x, y))
            return { -1, PathwayPart::more };

        for (int r = 0; r < rowsOnPage; ++r)
        {
            const int top = pathwayRowsTop + pathwayRowHeight * r;
            const bool inButtonBand = inHalfOpen (y, top + 5, top + 27);
            // The buttons are tested before the row that contains them, or the hover would report
            // only the row. The gap from x 38 to 43 belongs to the row.
            if (inButtonBand && inClosed (x, 16, 37)) return { r, PathwayPart::play };
            if (inButtonBand && inClosed (x, 44, 65)) return { r, PathwayPart::insert };
            if (! forClick && inHalfOpen (x, 10, 330) && inHalfOpen (y, top, top + pathwayRowHeight))
                return { r, PathwayPart::row };
        }
        return {};
    }
}

PathwayHover pathwayHoverAt (int x, int y, int rowsOnPage, const PathwayFooter& footer) noexcept
{
    return partAt (x, y, rowsOnPage, footer, false);
}

PathwayHover pathwayClickAt (int x, int y, int rowsOnPage, const PathwayFooter& footer) noexcept
{
    return partAt (x, y, rowsOnPage, footer, true);
}

juce::String pathwayChordText (const ChordSuggestion& suggestion)
{
    auto text = suggestion.display;
    // Only a second inversion whose numeral carries "(6-4)" names its bass; other inversions show
    // their display text as it is.
    if (suggestion.inversion == 2 && suggestion.numeral.contains ("(6-4)"))
        text += MusicTheory::getInversionBassSuffix (MusicTheory::chordFromSuggestion (suggestion));
    return TheorySymbols::chordNameWithSigns (text);
}

std::vector<Chord> pathwayToChords (const PathwaySummary& pathway, bool openVoicing)
{
    std::vector<Chord> chords;
    chords.reserve (pathway.chords.size());
    for (const auto& suggestion : pathway.chords)
        chords.push_back (MusicTheory::chordFromSuggestion (suggestion));
    applySpecialInversions (chords, openVoicing);
    return chords;
}

std::vector<Chord> pathwayPreviewChords (const std::vector<Chord>& progression, const PathwaySummary& pathway,
                                         bool voiceLeading, bool openVoicing,
                                         const KeyInfo& currentKey, const KeyInfo& targetKey)
{
    std::vector<Chord> chords;
    // Searches backwards for the last chord that is not a rest, so the preview starts from what
    // was heard before the pathway. A progression of rests alone gives no context.
    const auto contextChord = std::find_if (progression.rbegin(), progression.rend(),
                                            [] (const Chord& chord) { return ! chord.isRest(); });
    const bool hasContext = contextChord != progression.rend();
    if (hasContext)
        chords.push_back (*contextChord);

    for (auto& chord : pathwayToChords (pathway, openVoicing))
        chords.push_back (std::move (chord));

    // Voice leading needs a chord to lead from and one to lead to. Without them the chords keep
    // the voicings they have.
    if (! voiceLeading || ! hasContext || chords.size() < 2)
        return chords;

    std::vector<KeyInfo> keys { currentKey };
    // keys runs parallel to chords, with the context chord's key first. The pivot still counts in
    // the old key: four chords with pivotIndex 1 give current three times, then target twice.
    for (int j = 0; j < (int) pathway.chords.size(); ++j)
        keys.push_back (j > pathway.pivotIndex ? targetKey : currentKey);

    const auto voicings = voiceLeadChords (chords, keys, openVoicing, 0);
    // Starts at 1 so the context chord keeps its own voicing. An empty result leaves that chord as
    // it was.
    for (size_t i = 1; i < chords.size() && i < voicings.size(); ++i)
        if (! voicings[i].empty())
            chords[i].voicingNotes = voicings[i];
    return chords;
}

} // namespace ostinel
