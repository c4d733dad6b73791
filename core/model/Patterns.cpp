/*
 * Turns pattern banks into value trees and back, works out which pattern slot applies to each
 * chord, and supplies beat groupings for meters. Writing goes from the bank through its patterns
 * to their notes and controller events; reading takes the same path back and fills a missing
 * attribute with the default of the matching struct. Chords are resolved in two steps: first the
 * slot in force along the chord list, where ties and inheritance count, then
 * PatternBank::resolveSlot, which falls back to slot A if the wanted slot has nothing to play. The
 * functions keep no state between calls; the meter tables are constant.
 */
#include "Patterns.h"

#include "StateIds.h"

#include <algorithm>

namespace ostinel
{

namespace
{
    // Group sizes of one grouping; unused entries are 0.
    using Groups = std::array<int, 4>;

    // Packs the positive sizes to the front and counts them, so the zeros that pad a table row
    // never become groups: { 3, 2, 0, 0 } gives the groups 3 and 2 with count 2.
    TimeSigGrouping makeGrouping (const Groups& groups)
    {
        TimeSigGrouping grouping;
        for (auto g : groups)
            if (g > 0)
                grouping.groups[(size_t) grouping.count++] = g;
        return grouping;
    }

    // Leading blanks skipped, then decimal digits up to the first other character.
    int readLeadingDigits (const juce::String& text)
    {
        auto p = text.getCharPointer();
        while (juce::CharacterFunctions::isWhitespace (*p))
            ++p;

        int value = 0;
        // The bound is tested before the multiplication: value is then at most 99999999, so the
        // result is at most 999999999 and fits an int. Further digits stay unread: "1234567890"
        // gives 123456789. Text without a leading digit, such as "-3" or an empty string, gives 0.
        while (juce::CharacterFunctions::isDigit (*p) && value < 100000000)
            value = value * 10 + (int) (*p++ - '0');
        return value;
    }

    juce::String groupingToText (const TimeSigGrouping& grouping)
    {
        juce::StringArray pieces;
        // The count is clamped to the array's size, so that a count outside 0 to 4 cannot index
        // past the groups. Groups 3 and 2 give "3,2".
        for (int i = 0; i < juce::jlimit (0, 4, grouping.count); ++i)
            pieces.add (juce::String (grouping.groups[(size_t) i]));
        return pieces.joinIntoString (",");
    }

    // A piece below 1 or a fifth piece drops the whole grouping: the meter's
    // default then applies.
    TimeSigGrouping groupingFromText (const juce::String& text)
    {
        juce::StringArray pieces;
        pieces.addTokens (text, ",", "");
        // Blank pieces go before the values are checked, so "3,,2" reads as 3 and 2; left in, the
        // blank piece would read as 0 and drop the whole grouping.
        pieces.removeEmptyStrings (true);

        TimeSigGrouping grouping;
        for (auto& piece : pieces)
        {
            const int value = readLeadingDigits (piece);
            if (value < 1 || grouping.count == 4)
                return {};
            grouping.groups[(size_t) grouping.count++] = value;
        }
        return grouping;
    }

    juce::ValueTree patternNoteToTree (const PatternNote& note)
    {
        juce::ValueTree tree (StateIds::noteElement);
        tree.setProperty (StateIds::start, note.start, nullptr);
        tree.setProperty (StateIds::noteDuration, note.duration, nullptr);
        tree.setProperty (StateIds::midi, note.midi, nullptr);
        tree.setProperty (StateIds::velocity, note.velocity, nullptr);
        tree.setProperty (StateIds::voiceIndex, note.voiceIndex, nullptr);
        tree.setProperty (StateIds::octaveShift, note.octaveShift, nullptr);
        return tree;
    }

    // The values are converted through juce::var, which also parses text, so this works on a tree
    // read from XML, where every attribute is a string.
    PatternNote patternNoteFromTree (const juce::ValueTree& tree)
    {
        PatternNote note;
        note.start = tree.getProperty (StateIds::start, 0.0);
        note.duration = tree.getProperty (StateIds::noteDuration, 0.0);
        note.midi = tree.getProperty (StateIds::midi, 0);
        note.velocity = tree.getProperty (StateIds::velocity, 100);
        note.voiceIndex = tree.getProperty (StateIds::voiceIndex, 0);
        note.octaveShift = tree.getProperty (StateIds::octaveShift, 0);
        return note;
    }

    juce::ValueTree controlEventToTree (const PatternControlEvent& cc)
    {
        juce::ValueTree tree (StateIds::ccElement);
        tree.setProperty (StateIds::beat, cc.beat, nullptr);
        tree.setProperty (StateIds::num, cc.num, nullptr);
        tree.setProperty (StateIds::value, cc.value, nullptr);
        return tree;
    }

    PatternControlEvent controlEventFromTree (const juce::ValueTree& tree)
    {
        PatternControlEvent cc;
        cc.beat = tree.getProperty (StateIds::beat, 0.0);
        cc.num = tree.getProperty (StateIds::num, 64);
        cc.value = tree.getProperty (StateIds::value, 0);
        return cc;
    }
}

MeterGroupingChoices::MeterGroupingChoices()
{
    // Filling every entry means that an option at or beyond count still holds a usable grouping,
    // never one with count 0.
    options.fill (makeGrouping ({ 4 }));
}

bool Pattern::isEmpty() const noexcept
{
    // Written as a negated comparison so that a NaN length counts as empty too; totalBeats <= 0.0
    // would let it through.
    return notes.empty() || ! (totalBeats > 0.0);
}

void Pattern::copyAssign (const Pattern& other)
{
    *this = other;
}

void Pattern::moveAssign (Pattern& other)
{
    *this = std::move (other);
}

// Slot A is tested first, since without it nothing plays even if B to D hold patterns. With only A
// and C filled, a request for C gives 2 and one for B gives 0. The array is indexed only after
// isSlot and the upper bound have both held.
int PatternBank::resolveSlot (PatternSlot slot) const noexcept
{
    if (slots[0].isEmpty() || slot.isNone())
        return -1;

    const int slotIndex = slot.toStored();
    if (slot.isSlot() && slotIndex < PatternSlot::slotCount && ! slots[(size_t) slotIndex].isEmpty())
        return slotIndex;

    return 0;
}

void PatternBank::copyAssign (const PatternBank& other)
{
    slots = other.slots;
}

// The array moves its patterns one by one, so each slot of other loses its notes and other then
// counts as an empty bank.
void PatternBank::moveAssign (PatternBank& other)
{
    slots = std::move (other.slots);
}

PatternSlot effectivePatternSlot (const std::vector<Chord>& chords, int index)
{
    // An empty list gives -1 here, which the next test catches together with negative indices.
    int k = std::min (index, (int) chords.size() - 1);
    if (k < 0)
        return 0;

    // Each round first walks back to the chord that starts the tied run and only then reads a
    // slot, so a slot set on a tied repeat is ignored. Take slot 2, then an inheriting chord, then
    // a tied repeat with its own slot 3: from index 2 the walk goes to 1, finds it inheriting,
    // steps to 0 and returns 2. Every round returns or lowers k, so the loop ends.
    for (;;)
    {
        while (k > 0 && chords[(size_t) k].isTiedToPrevious (chords[(size_t) k - 1]))
            --k;

        const auto slot = chords[(size_t) k].patternSlot;
        if (! slot.isInherited())
            return slot;
        if (k == 0)
            return 0;
        --k;
    }
}

std::vector<PatternSlot> patternSlotsInForce (const std::vector<Chord>& chords)
{
    std::vector<PatternSlot> slots;
    slots.reserve (chords.size());
    for (size_t i = 0; i < chords.size(); ++i)
    {
        // A tied repeat has its run's slot; an inheriting chord the one before it.
        const auto own = chords[i].patternSlot;
        // The tie is tested before the chord's own slot, in the same order as in
        // effectivePatternSlot; swapped, the two would disagree on a tied repeat that has a slot
        // of its own. One entry is pushed per chord, so back() is the slot of chord i - 1.
        if (i > 0 && chords[i].isTiedToPrevious (chords[i - 1]))
            slots.push_back (slots.back());
        else if (own.isInherited())
            slots.push_back (i > 0 ? slots.back() : PatternSlot (0));
        else
            slots.push_back (own);
    }
    return slots;
}

// Afterwards each chord carries its slot itself, so a section cut from the list keeps the right
// slots without the chords before it.
std::vector<Chord> resolvePatternSlots (std::vector<Chord> chords)
{
    const auto slots = patternSlotsInForce (chords);
    for (size_t i = 0; i < chords.size(); ++i)
        chords[i].patternSlot = slots[i];
    return chords;
}

juce::ValueTree patternToTree (const Pattern& pattern)
{
    juce::ValueTree tree (StateIds::patternElement);
    tree.setProperty (StateIds::totalBeats, pattern.totalBeats, nullptr);
    tree.setProperty (StateIds::patternBpm, (double) pattern.bpm, nullptr);
    tree.setProperty (StateIds::tsNum, pattern.tsNum, nullptr);
    tree.setProperty (StateIds::tsDen, pattern.tsDen, nullptr);
    tree.setProperty (StateIds::metronome, pattern.metronome, nullptr);
    tree.setProperty (StateIds::preCount, pattern.preCount, nullptr);
    tree.setProperty (StateIds::recordFromDaw, pattern.recordFromDaw, nullptr);
    tree.setProperty (StateIds::bars, pattern.bars, nullptr);

    // This attribute and the next three are written only when they differ from the default.
    // patternFromTree reads a missing one as that default: no grouping text gives count 0, which
    // again stands for the meter's own grouping.
    if (pattern.grouping.count > 0)
        tree.setProperty (StateIds::grouping, groupingToText (pattern.grouping), nullptr);
    if (pattern.strict)
        tree.setProperty (StateIds::strict, true, nullptr);
    if (pattern.ref.isNotEmpty())
        tree.setProperty (StateIds::ref, pattern.ref, nullptr);
    if (pattern.refId.isNotEmpty())
        tree.setProperty (StateIds::refId, pattern.refId, nullptr);

    juce::ValueTree notes (StateIds::notesElement);
    for (auto& note : pattern.notes)
        notes.appendChild (patternNoteToTree (note), nullptr);
    tree.appendChild (notes, nullptr);

    if (! pattern.ccs.empty())
    {
        juce::ValueTree ccs (StateIds::ccsElement);
        for (auto& cc : pattern.ccs)
            ccs.appendChild (controlEventToTree (cc), nullptr);
        tree.appendChild (ccs, nullptr);
    }

    return tree;
}

Pattern patternFromTree (const juce::ValueTree& tree)
{
    Pattern pattern;
    pattern.totalBeats = tree.getProperty (StateIds::totalBeats, 0.0);
    pattern.bpm = (float) (double) tree.getProperty (StateIds::patternBpm, 120.0);
    pattern.tsNum = tree.getProperty (StateIds::tsNum, 4);
    pattern.tsDen = tree.getProperty (StateIds::tsDen, 4);
    pattern.metronome = tree.getProperty (StateIds::metronome, true);
    pattern.preCount = tree.getProperty (StateIds::preCount, true);
    pattern.recordFromDaw = tree.getProperty (StateIds::recordFromDaw, false);
    // A stored bar count outside 1 to 2 is pulled to the nearer end: 0 becomes 1 and 5 becomes 2.
    pattern.bars = juce::jlimit (1, 2, (int) tree.getProperty (StateIds::bars, 1));
    pattern.grouping = groupingFromText (tree.getProperty (StateIds::grouping, juce::String()).toString());
    pattern.strict = tree.getProperty (StateIds::strict, false);
    pattern.ref = tree.getProperty (StateIds::ref, juce::String()).toString();
    pattern.refId = tree.getProperty (StateIds::refId, juce::String()).toString();

    // A missing child comes back as an invalid tree, which has no children to iterate, so the
    // notes, and likewise the controller events below, simply stay empty.
    for (const auto& child : tree.getChildWithName (StateIds::notesElement))
        pattern.notes.push_back (patternNoteFromTree (child));

    for (const auto& child : tree.getChildWithName (StateIds::ccsElement))
        pattern.ccs.push_back (controlEventFromTree (child));

    return pattern;
}

// Only appends, so parent should not already hold a bank: patternBankFromTree takes the first
// match by name and would read the older one.
void patternBankToTree (juce::ValueTree& parent, const PatternBank& bank)
{
    if (! bank.slots[0].isEmpty())
        parent.appendChild (patternToTree (bank.slots[0]), nullptr);

    juce::ValueTree otherSlots (StateIds::patternSlotsElement);
    for (int slot = 1; slot <= 3; ++slot)
    {
        const auto& pattern = bank.slots[(size_t) slot];
        if (pattern.isEmpty())
            continue;

        auto tree = patternToTree (pattern);
        // The number has to be stored because empty slots are skipped and the position says
        // nothing: with B empty, C and D are children 0 and 1 but carry 2 and 3.
        tree.setProperty (StateIds::slot, slot, nullptr);
        otherSlots.appendChild (tree, nullptr);
    }

    if (otherSlots.getNumChildren() > 0)
        parent.appendChild (otherSlots, nullptr);
}

PatternBank patternBankFromTree (const juce::ValueTree& parent)
{
    PatternBank bank;

    const auto slotA = parent.getChildWithName (StateIds::patternElement);
    if (slotA.isValid())
        bank.slots[0] = patternFromTree (slotA);

    for (const auto& child : parent.getChildWithName (StateIds::patternSlotsElement))
    {
        if (! child.hasType (StateIds::patternElement))
            continue;

        // The default 0 lies outside 1 to 3, so a child without a slot number is passed over. If
        // two children name the same slot, the later one wins.
        const int slot = child.getProperty (StateIds::slot, 0);
        if (slot >= 1 && slot <= 3)
            bank.slots[(size_t) slot] = patternFromTree (child);
    }

    return bank;
}

TimeSigGrouping getDefaultGrouping (int num, int den)
{
    struct MeterGrouping { int num, den; Groups groups; };
    static const MeterGrouping table[] = {
        { 5,  4, { 3, 2 } },
        { 6,  4, { 3, 3 } },
        { 7,  4, { 4, 3 } },
        { 5,  8, { 2, 3 } },
        { 6,  8, { 3, 3 } },
        { 7,  8, { 2, 2, 3 } },
        { 9,  8, { 3, 3, 3 } },
        { 12, 8, { 3, 3, 3, 3 } },
    };

    for (auto& row : table)
        if (row.num == num && row.den == den)
            return makeGrouping (row.groups);

    // A meter without a table row is one group of its full length: 4/4 gives 4 and 3/4 gives 3. A
    // num below 1 becomes 1, so the result always has a group.
    return makeGrouping ({ num > 0 ? num : 1 });
}

TimeSigGrouping resolveGrouping (const TimeSigGrouping& grouping, int num, int den)
{
    return grouping.count > 0 ? grouping : getDefaultGrouping (num, den);
}

MeterGroupingChoices getGroupingChoices (int num, int den)
{
    struct MeterChoices { int num, den; std::array<Groups, 3> options; };
    // The first option of each row equals the getDefaultGrouping result for that meter; keep the
    // two tables in step when changing either.
    static const MeterChoices table[] = {
        { 5, 4, { Groups { 3, 2 },    Groups { 2, 3 } } },
        { 7, 4, { Groups { 4, 3 },    Groups { 3, 4 } } },
        { 5, 8, { Groups { 2, 3 },    Groups { 3, 2 } } },
        { 7, 8, { Groups { 2, 2, 3 }, Groups { 3, 2, 2 }, Groups { 2, 3, 2 } } },
        { 9, 8, { Groups { 3, 3, 3 }, Groups { 2, 2, 2, 3 } } },
    };

    MeterGroupingChoices choices;
    for (auto& row : table)
    {
        if (row.num != num || row.den != den)
            continue;

        // The count starts at 1, so it must be reset or the first option would land in entry 1.
        // For 5/4 the loop stores 3+2 and 2+3, skips the zero-filled third option and ends with
        // count 2.
        choices.count = 0;
        for (auto& option : row.options)
            if (option[0] > 0)
                choices.options[(size_t) choices.count++] = makeGrouping (option);
        return choices;
    }

    // A meter without alternatives offers just its default, so 6/8 has the single choice 3+3.
    choices.options[0] = getDefaultGrouping (num, den);
    choices.count = 1;
    return choices;
}

} // namespace ostinel
