/*
 * Works out a chord card's geometry, hit zones, texts and steps from plain values, keeping no
 * state between calls. layoutCardZones produces the rectangles that cardZoneAt then searches, so
 * both must be given the same dots. Text widths come in as numbers or through a callback, which
 * keeps fonts and drawing out of the calculations. The tooltip likewise relies on its caller to
 * say whether the symbol was cut and which notes or tones were dropped.
 */
#include "CardRules.h"

#include "core/theory/ChordQualities.h"
#include "core/theory/Notes.h"
#include "core/theory/TheorySymbols.h"
#include "core/voicing/ChordVoicing.h"

#include <algorithm>
#include <cmath>

namespace ostinel
{

namespace
{
    constexpr int buttonSize = 20;
    const juce::String ellipsis = juce::String::fromUTF8 ("\xe2\x80\xa6");
}

CardZones layoutCardZones (const CardZoneInput& input)
{
    const int w = input.width;
    const int h = input.height;
    const int top = input.compact ? 2 : 5;

    CardZones zones;
    zones.play = { 7, top, buttonSize, buttonSize };
    // On a card 113 wide this spans 86 to 106, leaving the same 7 pixels at the right that play
    // leaves at the left. Without hover the box keeps its default value.
    if (input.hovered)
        zones.remove = { w - 27, top, buttonSize, buttonSize };

    if (input.showsVoicingButtons)
    {
        zones.inversion = { (w - 20) / 2, h - 27, buttonSize, buttonSize };
        if (! input.guitarView)
        {
            zones.octaveDown = { 6, h - 27, buttonSize, buttonSize };
            zones.octaveUp = { w - 26, h - 27, buttonSize, buttonSize };
        }
    }

    // The arrows flank the row of dots, so the dots must run from left to right: the first one
    // places the left arrow, the last one the right arrow. Positions are rounded because the boxes
    // hold whole pixels.
    if (input.guitarView && ! input.dots.empty())
    {
        const GuitarDiagramMetrics metrics;
        const auto& first = input.dots.front();
        const auto& last = input.dots.back();
        const int size = (int) metrics.arrowSize;
        const int y = (int) std::lround (metrics.dotsRowY - 8.0f);
        zones.previousShape = { (int) std::lround (first.x - metrics.arrowGap - metrics.arrowSize), y, size, size };
        zones.nextShape = { (int) std::lround (last.x + last.width + metrics.arrowGap), y, size, size };
    }
    return zones;
}

int shapeDotAt (const std::vector<ShapeDotBounds>& dots, int x, int y)
{
    for (size_t k = 0; k < dots.size(); ++k)
    {
        const auto& dot = dots[k];
        const float px = (float) x, py = (float) y;
        // The left and top edges count as inside, the right and bottom ones don't. Where two
        // widened dots overlap, the lower index wins.
        if (px >= dot.x - 2.0f && px < dot.x + dot.width + 2.0f && py >= dot.y - 6.0f && py < dot.y + dot.height + 6.0f)
            return (int) k;
    }
    return -1;
}

CardZone cardZoneAt (const CardZones& zones, const std::vector<ShapeDotBounds>& dots, int x, int y)
{
    // The first box that contains the point wins, so this order decides overlaps. Dots are tried
    // after the arrows, whose area their widened margins may reach into.
    const std::pair<const IntBox*, CardZone> order[] = {
        { &zones.remove, CardZone::remove },
        { &zones.play, CardZone::play },
        { &zones.inversion, CardZone::inversion },
        { &zones.octaveDown, CardZone::octaveDown },
        { &zones.octaveUp, CardZone::octaveUp },
        { &zones.previousShape, CardZone::previousShape },
        { &zones.nextShape, CardZone::nextShape },
    };

    for (const auto& [box, zone] : order)
        if (box->contains (x, y))
            return zone;

    return shapeDotAt (dots, x, y) >= 0 ? CardZone::shapeDot : CardZone::none;
}

bool cardShowsVoicingButtons (const Chord& chord, int index, bool voiceLeading)
{
    return ! chord.isRest() && (! voiceLeading || index == 0 || chord.vlAnchor);
}

// Inversions run from 0 to count - 1 and wrap: with four tones, 3 goes to 0, and a stored -1 is
// first wrapped to 3 and then also goes to 0.
std::optional<int> nextInversion (const Chord& chord)
{
    const auto tones = chord.upperRoot.isNotEmpty() ? MusicTheory::getChordIntervals (chord.upperQuality, {})
                                                    : MusicTheory::getChordIntervals (chord.quality, chord.extensions);
    const int count = (int) tones.size();
    if (count < 2)
        return std::nullopt;
    // The stored inversion may come from a saved file: wrapped first, so it cannot overflow.
    return ((chord.inversion % count + count) % count + 1) % count;
}

// Returns -1 when there are no candidates, which also avoids a division by zero. With five of
// them, 0 stepped by -1 gives 4, and 4 stepped by +1 gives 0.
int steppedShapeIndex (int candidateCount, int chosenIndex, int step)
{
    const int n = candidateCount;
    if (n <= 0)
        return -1;
    // C++'s % keeps the sign of its left operand, so the extra n brings -1 back to n - 1.
    return (n + (chosenIndex + step) % n) % n;
}

juce::String inversionPillText (int inversion)
{
    return inversion > 0 ? "i" + juce::String (inversion) : juce::String ("i");
}

// A negative number brings its own minus sign, while octaveUpPillText has to add the plus. At most
// one of the two pills shows a number; at octave 0 both show arrows.
juce::String octaveDownPillText (int octave)
{
    return octave < 0 ? juce::String (octave) : juce::String::fromUTF8 ("\xe2\x86\x93");
}

juce::String octaveUpPillText (int octave)
{
    return octave > 0 ? "+" + juce::String (octave) : juce::String::fromUTF8 ("\xe2\x86\x91");
}

int extensionSortRank (const juce::String& extension)
{
    static const char* order[] = { "b9", "9", "#9", "11", "#11", "13", "b13" };
    for (int i = 0; i < (int) std::size (order); ++i)
        if (extension == order[i])
            return i;
    // Unknown extensions share the rank 7, one past the table, and so sort behind the known ones.
    return (int) std::size (order);
}

juce::String fullSymbolText (const Chord& chord, bool showSlashInversions)
{
    if (chord.upperRoot.isNotEmpty())
        return TheorySymbols::chordNameWithSigns (MusicTheory::buildChordSymbol (chord.upperRoot, chord.upperQuality, {}) + "|"
                                                  + MusicTheory::buildChordSymbol (chord.root, chord.quality, chord.extensions));

    return TheorySymbols::chordNameWithSigns (chord.display + (showSlashInversions ? MusicTheory::getInversionBassSuffix (chord)
                                                                                   : juce::String()));
}

float compactSymbolMaxWidth (float cardWidth, float numeralWidth)
{
    // Half the width is the smaller of the room on each side of the centre. For a card of 113 and
    // a numeral of 20 that is 26.5 on the right and 27.5 on the left, giving 53. The floor of 20
    // applies even when the sides have less room than that.
    const float half = std::min (cardWidth - 7.0f - numeralWidth - 3.0f - cardWidth / 2.0f, cardWidth / 2.0f - 29.0f);
    return std::max (2.0f * half, 20.0f);
}

FittedSymbol fitCompactSymbol (const juce::String& text, float maxWidth,
                               const std::function<float (const juce::String&, float size)>& widthAt)
{
    FittedSymbol fitted;
    fitted.text = text;
    // Halves are exact in a float, so the size lands on 11 precisely after six steps at most.
    while (fitted.fontSize > 11.0f && widthAt (text, fitted.fontSize) > maxWidth)
        fitted.fontSize -= 0.5f;

    // The loop also ends at 11 points with the text still too wide, so the width has to be tested
    // again.
    if (widthAt (text, fitted.fontSize) <= maxWidth)
        return fitted;

    fitted.truncated = true;
    auto shortened = text;
    // At least one character is kept, so on a very narrow card the result may still be wider than
    // maxWidth.
    while (shortened.length() > 1 && widthAt (shortened + ellipsis, fitted.fontSize) > maxWidth)
        shortened = shortened.dropLastCharacters (1);
    fitted.text = shortened + ellipsis;
    return fitted;
}

ExtensionStack layoutExtensionStack (int cardWidth, int cardHeight, int extensionCount,
                                     int baseWidth, int labelWidth, int parenthesisWidth)
{
    ExtensionStack stack;
    // Labels are 11 pixels apart, so one gives a parenthesis of 15, two give 26, and three would
    // give 37 but are held at 28.
    stack.parenthesisSize = juce::jlimit (12, 28, extensionCount * 11 + 4);
    // Centres the whole group and not just the base symbol. With a card of 113, base 30, labels 14
    // and parentheses 6, the group is 61 wide: baseX is 26, openX 59, columnX 65 and closeX 81,
    // leaving 26 on the right.
    stack.baseX = (cardWidth - (baseWidth + 3 + parenthesisWidth + labelWidth + 2 + parenthesisWidth)) / 2;
    stack.openX = stack.baseX + baseWidth + 3;
    stack.columnX = stack.openX + parenthesisWidth;
    stack.closeX = stack.columnX + labelWidth + 2;
    stack.firstLabelY = (int) std::floor ((float) cardHeight / 2.0f - (float) (extensionCount * 11) / 2.0f);
    return stack;
}

juce::StringArray stackedExtensionLabels (const juce::StringArray& extensions)
{
    std::vector<juce::String> sorted (extensions.begin(), extensions.end());
    // Sorted by id before the labels replace the ids, because the ranks are defined on ids. The
    // stable sort keeps unknown extensions in the order they came in.
    std::stable_sort (sorted.begin(), sorted.end(), [] (const juce::String& a, const juce::String& b) {
        return extensionSortRank (a) < extensionSortRank (b);
    });

    juce::StringArray labels;
    for (const auto& id : sorted)
    {
        // An id without a row in the label table is shown as it is.
        juce::String label = id;
        for (const auto& row : MusicTheory::getExtensionLabels())
            if (row.id == id)
                label = row.symbolLabel;
        labels.add (label);
    }
    return labels;
}

namespace
{
    // Walks the notes backwards, so they must be in ascending order for the highest to come first.
    // The double modulo keeps negative notes in range: -1 gives 11.
    juce::StringArray namesHighestFirst (const std::vector<int>& notes, bool preferFlats)
    {
        juce::StringArray names;
        for (auto it = notes.rbegin(); it != notes.rend(); ++it)
            names.add (MusicTheory::pitchClassToNoteName (((*it % 12) + 12) % 12, preferFlats));
        return names;
    }

    // Takes the most concrete source there is: stored voicing notes, then captured ones, then
    // names derived from the chord. Open voicing is computed only for a chord with neither a
    // separate bass nor an upper structure. preferFlats has no influence on the names from
    // getChordNoteNames.
    juce::StringArray noteLines (const Chord& chord, bool preferFlats, bool openVoicing)
    {
        if (! chord.voicingNotes.empty())
            return namesHighestFirst (chord.voicingNotes, preferFlats);
        if (! chord.capturedMidi.empty())
            return namesHighestFirst (chord.capturedMidi, preferFlats);
        if (! openVoicing || chord.bass.isNotEmpty() || chord.upperRoot.isNotEmpty())
            return MusicTheory::getChordNoteNames (chord);
        return namesHighestFirst (voiceChord (chord, true), preferFlats);
    }

    // "R" and "5" become "root and 5th".
    juce::String omittedTonesSentence (const juce::StringArray& omitted)
    {
        juce::StringArray names;
        for (const auto& label : omitted)
            names.add (label == "R" ? juce::String ("root") : label + "th");
        return "Guitar shape leaves out the " + names.joinIntoString (" and ");
    }
}

juce::String cardTooltip (const CardTooltipInput& input)
{
    if (input.chord == nullptr || input.chord->isRest())
        return {};

    const auto lines = noteLines (*input.chord, input.preferFlats, input.openVoicing).joinIntoString ("\n");
    // Outside the compact views the notes are the whole tooltip, and the remaining input fields
    // are ignored.
    if (! input.compactView)
        return lines;

    // Parts are separated by an empty line; a part that is not there leaves no gap.
    juce::StringArray parts;
    if (input.symbolTruncated)
        parts.add (input.fullSymbol);
    if (lines.isNotEmpty())
        parts.add (lines);
    if (input.droppedNotes > 0)
        parts.add ("Low doubling not shown");
    if (! input.omittedTones.isEmpty())
        parts.add (omittedTonesSentence (input.omittedTones));
    return parts.joinIntoString ("\n\n");
}

bool passesDragThreshold (int pressX, int pressY, int x, int y) noexcept
{
    // Each axis is tested alone and strictly: a move of (4, 4) is still a click, (5, 0) starts a
    // drag.
    return std::abs (x - pressX) > 4 || std::abs (y - pressY) > 4;
}

} // namespace ostinel
