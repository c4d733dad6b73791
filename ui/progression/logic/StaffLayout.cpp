/*
 * Turns a chord's notes into a complete staff engraving in staff spaces, plus the scale and
 * offsets that place it in the card's pixels. collectVoicedNotes spells and labels the pitches;
 * layoutStaffNotation takes written notes and works in a fixed order. It merges duplicates, then
 * settles a StaffChoice (kind of staff, parting, octave clefs), dropping added notes if need be,
 * before heads, accidentals and ledger lines get positions. The vertical extent then limits the
 * scale, the scale sets the length of the staff lines, and that length decides how far the content
 * moves sideways. Later steps read what earlier ones wrote, so they cannot be reordered freely.
 */
#include "StaffLayout.h"

#include "core/theory/VoicingDescription.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace ostinel
{

namespace
{
    // Staff positions (octave x 7 + step): middle C is 28.
    constexpr int middleC = 28;
    // E4 is 4 x 7 + 2 = 30 and F5 is 5 x 7 + 3 = 38. Neighbouring lines are two positions apart,
    // so top minus bottom is 8 on both staves.
    constexpr int trebleBottomLine = 30; // E4
    constexpr int trebleTopLine = 38;    // F5
    constexpr int bassBottomLine = 18;   // G2
    constexpr int bassTopLine = 26;      // A3

    // The lower staff starts 8 spaces down, which leaves 4 empty spaces between the staves, and 8
    // + 4 gives the grand staff's height of 12. These three values have to change together.
    constexpr float lowerStaffTop = 8.0f;
    constexpr float staffHeight = 4.0f;
    constexpr float grandStaffHeight = 12.0f;
    // Negative because the brace stands left of x = 0. The layout subtracts it from widths, so it
    // adds 1.25 spaces there.
    constexpr float braceRoom = -1.25f;

    // Horizontal spacing, in spaces.
    constexpr float clefGap = 0.6f + 0.8f;      // the clef stands at 0.6, notes keep 0.8 from it
    // A lower bound: a wide clef or a block of accidentals pushes the notes farther right.
    constexpr float minimumNoteX = 6.2f;
    constexpr float accidentalGap = 0.35f;      // between the accidentals and the note heads
    constexpr float columnGap = 0.2f;
    // Two accidentals with less than this between them vertically count as overlapping and go to
    // different columns.
    constexpr float columnOverlapSlack = 0.1f;
    constexpr float shiftedHeadOffset = 1.75f;
    constexpr float ledgerExtension = 0.4f;     // Bravura's legerLineExtension
    constexpr float restLine = 1.0f;            // the whole rest hangs from the second line
    constexpr float contentMargin = 0.3f;
    constexpr float rightEndRoom = 1.0f;

    int staffPositionOf (const NotationNote& note) noexcept { return note.octave * 7 + note.step; }

    // The halving rounds down because a note in the space beyond a line needs no line of its own.
    // On the treble staff G5 (39) gives 0, A5 (40) gives 1 and B5 (41) still 1; middle C (28)
    // gives 1 below.
    int ledgerLineCount (int position, bool treble) noexcept
    {
        const int top = treble ? trebleTopLine : bassTopLine;
        const int bottom = treble ? trebleBottomLine : bassBottomLine;
        if (position > top)
            return (position - top) / 2;
        if (position < bottom)
            return (bottom - position) / 2;
        return 0;
    }

    // The shift goes from the real position to the written one: under a treble 8va clef notes are
    // written 7 positions lower, under a bass 8vb clef 7 higher. Unknown values count as no clef.
    int ottavaShift (int ottava) noexcept
    {
        switch (ottava)
        {
            case 1:  return -7;
            case 3:  return -14;
            case 2:  return 7;
            case 4:  return 14;
            default: return 0;
        }
    }

    // Which staves are drawn, where a grand staff parts and what clef each staff has. kind uses
    // the values of StaffLayout::staffKind. The defaults describe a plain treble staff on which
    // everything fits, which is also the answer for a chord without notes.
    struct StaffChoice
    {
        int kind = 0;
        int upperStaffFrom = middleC; // grand staff: the lowest position on the upper staff
        std::array<int, 2> ottava {};
        std::array<bool, 2> staffFits { true, true };
        bool allFit = true;

        // Expects the position before any ottava shift, since upperStaffFrom is compared with
        // unshifted positions. A single staff is always staff 0, even when it is a bass staff.
        int staffOf (int position) const noexcept { return kind == 2 && position < upperStaffFrom ? 1 : 0; }
        bool isTreble (int staff) const noexcept { return kind == 0 || (kind == 2 && staff == 0); }
        int staffCount() const noexcept { return kind == 2 ? 2 : 1; }
    };

    int ledgerLinesOf (const NotationNote& note, const StaffChoice& choice, bool withOttava) noexcept
    {
        const int position = staffPositionOf (note);
        const int staff = choice.staffOf (position);
        return ledgerLineCount (position + (withOttava ? ottavaShift (choice.ottava[(size_t) staff]) : 0),
                                choice.isTreble (staff));
    }

    // Layers outside 0..2 all rank last, so an unexpected value never wins over a known one in a
    // merge.
    int layerRank (int layer) noexcept { return layer >= 0 && layer <= 2 ? layer : 3; }

    // Notes are the same only when position and alteration both match: C sharp and D flat stay two
    // notes, as do C and C sharp. The first occurrence keeps its place in the order.
    std::vector<NotationNote> mergeDuplicateNotes (const std::vector<NotationNote>& notes)
    {
        std::vector<NotationNote> kept;
        for (const auto& note : notes)
        {
            const auto same = std::find_if (kept.begin(), kept.end(), [&] (const NotationNote& k) {
                return staffPositionOf (k) == staffPositionOf (note) && k.alteration == note.alteration;
            });

            if (same == kept.end())
            {
                kept.push_back (note);
                continue;
            }

            // The more basic layer wins, so a root doubled as a tension stays a root.
            if (same->layer != 0 && layerRank (note.layer) < layerRank (same->layer))
                same->layer = note.layer;
            // A merged note remains droppable only if all its copies were added; one base copy
            // protects it from dropAddedNotes.
            same->isAdded = same->isAdded && note.isAdded;
        }
        return kept;
    }

    // Gives each staff of the choice the octave clef its notes need, and marks the
    // staves that no clef keeps within the limit.
    void chooseOctaveClefs (StaffChoice& choice, const std::vector<NotationNote>& notes, int ledgerLimit)
    {
        for (int staff = 0; staff < choice.staffCount(); ++staff)
        {
            const bool treble = choice.isTreble (staff);
            // An octave clef moves the whole staff, so the low notes are tested along with the
            // high ones. With a limit of 3, G6 (46) needs 4 lines and 8va would cure it (39,
            // none), but a middle C on the same staff would then be written at 21 and need 4
            // itself.
            const auto fitsUnder = [&] (int ottava) {
                for (const auto& note : notes)
                {
                    const int position = staffPositionOf (note);
                    if (choice.staffOf (position) == staff && ledgerLineCount (position + ottavaShift (ottava), treble) > ledgerLimit)
                        return false;
                }
                return true;
            };

            if (fitsUnder (0))
                continue;

            // Notes only ever lie far above a treble staff and far below a bass staff.
            const int octaveClefs[2] = { treble ? 1 : 2, treble ? 3 : 4 };
            bool fixed = false;
            // The smaller octave shift is tried first and the first that fits is kept. When
            // neither fits, ottava stays 0 and the staff is marked in staffFits, which
            // dropAddedNotes reads.
            for (const int ottava : octaveClefs)
                if (! fixed && fitsUnder (ottava))
                {
                    choice.ottava[(size_t) staff] = ottava;
                    fixed = true;
                }

            if (! fixed)
            {
                choice.staffFits[(size_t) staff] = false;
                choice.allFit = false;
            }
        }
    }

    StaffChoice chooseStaffKind (const std::vector<NotationNote>& notes, int ledgerLimit)
    {
        StaffChoice choice;
        if (notes.empty())
            return choice;

        int lowest = std::numeric_limits<int>::max();
        int highest = std::numeric_limits<int>::min();
        for (const auto& note : notes)
        {
            lowest = std::min (lowest, staffPositionOf (note));
            highest = std::max (highest, staffPositionOf (note));
        }
        // Treble when the lowest note is B3 or higher, bass when the highest is D4 or lower,
        // otherwise a grand staff parted at middle C. Notes that all lie from B3 to D4 meet both
        // tests and go to the treble staff. A grand staff chosen here has notes on both staves.
        choice.kind = lowest > bassTopLine ? 0 : highest < trebleBottomLine ? 1 : 2;
        chooseOctaveClefs (choice, notes, ledgerLimit);
        return choice;
    }

    int totalLedgerLines (const std::vector<NotationNote>& notes, const StaffChoice& choice) noexcept
    {
        int total = 0;
        for (const auto& note : notes)
            total += ledgerLinesOf (note, choice, true);
        return total;
    }

    // When no staff of the usual choice keeps its notes within the limit, a grand
    // staff parted elsewhere than at middle C may: the bass of a slash chord far below
    // the chord takes the lower staff on its own. Of the partings between two
    // neighbouring notes that fit, the one needing the fewest ledger lines wins, the
    // lower on ties; when none fits the usual choice stays.
    StaffChoice partGrandStaffToFit (const std::vector<NotationNote>& notes, const StaffChoice& usual, int ledgerLimit)
    {
        if (usual.allFit)
            return usual;

        std::vector<int> positions;
        for (const auto& note : notes)
            positions.push_back (staffPositionOf (note));
        std::sort (positions.begin(), positions.end());
        // Without duplicates, and starting from index 1 below, every parting leaves at least one
        // note on each staff.
        positions.erase (std::unique (positions.begin(), positions.end()), positions.end());

        std::optional<StaffChoice> best;
        int bestLedgerLines = 0;
        for (size_t i = 1; i < positions.size(); ++i)
        {
            StaffChoice parted;
            parted.kind = 2;
            parted.upperStaffFrom = positions[i];
            chooseOctaveClefs (parted, notes, ledgerLimit);
            if (! parted.allFit)
                continue;

            const int ledgerLines = totalLedgerLines (notes, parted);
            // The strict comparison keeps the earlier, lower parting on a tie.
            if (! best.has_value() || ledgerLines < bestLedgerLines)
            {
                best = parted;
                bestLedgerLines = ledgerLines;
            }
        }
        return best.value_or (usual);
    }

    // Returns indices into notes, which are valid only until the next erase; dropAddedNotes
    // therefore asks again after each drop.
    std::vector<size_t> notesOverLedgerLimit (const std::vector<NotationNote>& notes, const StaffChoice& choice, int ledgerLimit)
    {
        std::vector<size_t> over;
        for (size_t i = 0; i < notes.size(); ++i)
            if (notes[i].isAdded && ledgerLinesOf (notes[i], choice, true) > ledgerLimit)
                over.push_back (i);
        return over;
    }

    // Drops added doublings until every staff fits, first those that need too many
    // ledger lines themselves, then those farthest outside the chord's own notes.
    // Chord tones are never dropped: a chord that cannot fit keeps its notes.
    StaffChoice dropAddedNotes (std::vector<NotationNote>& notes, int ledgerLimit, int& dropped)
    {
        auto choice = chooseStaffKind (notes, ledgerLimit);

        // One note goes per round and the staff is chosen anew, because losing an outlying note
        // can change the kind of staff or let an octave clef fit. Each round removes a note, so
        // the loop ends.
        while (! choice.allFit)
        {
            const auto over = notesOverLedgerLimit (notes, choice, ledgerLimit);
            if (over.empty())
                break;

            size_t worst = over.front();
            for (const size_t i : over)
                if (ledgerLinesOf (notes[i], choice, false) > ledgerLinesOf (notes[worst], choice, false))
                    worst = i;

            notes.erase (notes.begin() + (std::ptrdiff_t) worst);
            ++dropped;
            choice = chooseStaffKind (notes, ledgerLimit);
        }

        if (choice.allFit)
            return choice;

        // What is still too far out now is a chord tone, but an added note may be what rules out
        // the octave clef. With chord tone G6 and an added middle C, removing the C lets G6 fit
        // under 8va. The removals are made on a copy, so that notes are given up only if this
        // leads to a fit.
        auto trial = notes;
        auto trialChoice = choice;
        int removed = 0;
        for (;;)
        {
            int lowest = std::numeric_limits<int>::max();
            int highest = std::numeric_limits<int>::min();
            for (const auto& note : trial)
                if (! note.isAdded)
                {
                    lowest = std::min (lowest, staffPositionOf (note));
                    highest = std::max (highest, staffPositionOf (note));
                }

            int farthest = -1;
            long long farthestDistance = -1;
            for (size_t i = 0; i < trial.size(); ++i)
            {
                const int position = staffPositionOf (trial[i]);
                // Only added notes on a staff that does not fit are candidates; removing one from
                // a staff that fits would not help.
                if (! trial[i].isAdded || trialChoice.staffFits[(size_t) trialChoice.staffOf (position)])
                    continue;

                // Distance in positions beyond the chord tones' range, 0 inside it. The sums use
                // long long because the limits serve as start values and would overflow int.
                const long long distance = std::max ({ (long long) lowest - position, (long long) position - highest, 0LL });
                if (distance > farthestDistance)
                {
                    farthest = (int) i;
                    farthestDistance = distance;
                }
            }

            // No candidate is left, so the trial is discarded: notes keeps the doublings removed
            // only in the trial, and choice still matches it.
            if (farthest < 0)
                return choice;

            trial.erase (trial.begin() + farthest);
            ++removed;
            trialChoice = chooseStaffKind (trial, ledgerLimit);
            if (trialChoice.allFit)
            {
                notes = std::move (trial);
                dropped += removed;
                return trialChoice;
            }
        }
    }

    // The vertical span of one accidental, with head as an index into the sorted note heads. y
    // grows downwards, so upper is the smaller number.
    struct AccidentalExtent
    {
        size_t head = 0;
        float upper = 0.0f;
        float lower = 0.0f;
    };

    bool overlaps (const AccidentalExtent& a, const AccidentalExtent& b) noexcept
    {
        return a.upper < b.lower + columnOverlapSlack && b.upper < a.lower + columnOverlapSlack;
    }
}

std::vector<NotationNote> collectVoicedNotes (const Chord& chord, const std::vector<int>& baseNotes,
                                              const std::vector<int>& addedNotes, const KeyInfo& key, bool exact)
{
    // Base and added pitches are handled in one call each, so entry i of both results belongs to
    // pitch i, and an index from baseNotes.size() on marks an added note.
    auto all = baseNotes;
    all.insert (all.end(), addedNotes.begin(), addedNotes.end());

    const auto spelled = MusicTheory::spellVoicing (chord, all, key);
    const auto described = MusicTheory::describeVoicing (chord, all, exact);

    std::vector<NotationNote> notes;
    notes.reserve (all.size());
    for (size_t i = 0; i < all.size(); ++i)
    {
        auto spelling = spelled[i];

        // A slash bass from saved state may carry more accidentals than a staff
        // can show; such a note is written as the key spells its pitch.
        if (spelling.letter < 0 || spelling.alteration < -2 || spelling.alteration > 2)
            spelling = MusicTheory::spellVoicing (Chord(), { all[i] }, key).front();

        notes.push_back ({ spelling.letter, spelling.alteration, spelling.octave, described[i].layer, i >= baseNotes.size() });
    }
    return notes;
}

StaffLayout layoutStaffNotation (std::vector<NotationNote> notes, const NotationLayoutParams& params)
{
    StaffLayout layout;
    const float noteheadWidth = MusicGlyphs::wholeNotehead().width();

    // Merging comes first so that a doubled note is neither counted twice nor dropped while its
    // base copy stays. Dropping comes before parting, so partGrandStaffToFit changes the staff
    // only where the remaining notes still do not fit.
    notes = mergeDuplicateNotes (notes);
    const auto afterDropping = dropAddedNotes (notes, params.ledgerLimit, layout.droppedNotes);
    const auto choice = partGrandStaffToFit (notes, afterDropping, params.ledgerLimit);

    layout.staffKind = choice.kind;
    layout.staffCount = choice.staffCount();
    layout.ottava = choice.ottava;
    layout.isGrand = choice.kind == 2;

    const auto staffTop = [&] (int staff) { return choice.isTreble (staff) ? trebleTopLine : bassTopLine; };
    const auto staffBottom = [&] (int staff) { return choice.isTreble (staff) ? trebleBottomLine : bassBottomLine; };
    // One position is half a space. On the treble staff F5 gives 0, E4 gives 4 and middle C gives
    // 5; the lower staff's A3 gives 8.
    const auto yOf = [&] (int staff, int displayPosition) {
        return (float) (staffTop (staff) - displayPosition) * 0.5f + (staff == 1 ? lowerStaffTop : 0.0f);
    };

    // Note heads, lower staff first, each staff from the bottom up.
    for (const auto& note : notes)
    {
        NoteHead head;
        static_cast<NotationNote&> (head) = note;
        head.staff = choice.staffOf (staffPositionOf (note));
        // The staff is looked up by the unshifted position; the ottava shift is applied after
        // that, for display only.
        head.displayPosition = staffPositionOf (note) + ottavaShift (choice.ottava[(size_t) head.staff]);
        head.y = yOf (head.staff, head.displayPosition);
        layout.noteHeads.push_back (head);
    }

    auto& heads = layout.noteHeads;
    // The shift of heads and the accidental search below rely on this order: close heads must be
    // neighbours. On one position the lower alteration comes first.
    std::stable_sort (heads.begin(), heads.end(), [] (const NoteHead& a, const NoteHead& b) {
        if (a.staff != b.staff)
            return a.staff > b.staff;
        if (a.displayPosition != b.displayPosition)
            return a.displayPosition < b.displayPosition;
        return a.alteration < b.alteration;
    });

    bool anyShifted = false;
    for (size_t i = 1; i < heads.size(); ++i)
    {
        const auto& below = heads[i - 1];
        // A head moves aside only if the one below it did not, so clusters alternate: of C, D and
        // E, only D is shifted. A difference of 0 is a unison with another alteration, 1 a second.
        heads[i].shifted = below.staff == heads[i].staff && ! below.shifted
                           && heads[i].displayPosition - below.displayPosition < 2;
        anyShifted = anyShifted || heads[i].shifted;
    }

    // Accidentals: every altered note shows its sign (no key signature is drawn),
    // and a natural marks a plain note sharing its position with an altered one.
    std::vector<AccidentalExtent> extents;
    for (size_t i = 0; i < heads.size(); ++i)
    {
        const auto& head = heads[i];
        bool needsSign = head.alteration != 0;
        for (size_t j = 0; j < heads.size() && ! needsSign; ++j)
            needsSign = j != i && heads[j].staff == head.staff && heads[j].displayPosition == head.displayPosition;

        if (needsSign)
        {
            const auto& glyph = accidentalGlyph (head.alteration);
            // Glyph bounds are measured upwards from the glyph's origin while layout y runs
            // downwards, hence the subtraction.
            extents.push_back ({ i, head.y - glyph.top, head.y - glyph.bottom });
        }
    }
    std::stable_sort (extents.begin(), extents.end(),
                      [] (const AccidentalExtent& a, const AccidentalExtent& b) { return a.upper < b.upper; });

    std::vector<std::vector<size_t>> columns; // indices into extents
    std::vector<int> columnOf (extents.size(), 0);
    // Working from the top down, each accidental takes the column nearest the heads where it
    // overlaps nothing. If the second overlaps the first and the third only the second, they get
    // columns 0, 1 and 0.
    for (size_t e = 0; e < extents.size(); ++e)
    {
        size_t column = 0;
        for (; column < columns.size(); ++column)
        {
            const auto& placed = columns[column];
            if (std::none_of (placed.begin(), placed.end(), [&] (size_t p) { return overlaps (extents[p], extents[e]); }))
                break;
        }
        if (column == columns.size())
            columns.emplace_back();
        columns[column].push_back (e);
        columnOf[e] = (int) column;
    }

    std::vector<float> columnWidths;
    float blockWidth = 0.0f;
    for (const auto& column : columns)
    {
        float width = 0.0f;
        for (const size_t e : column)
            width = std::max (width, accidentalGlyph (heads[extents[e].head].alteration).width());
        columnWidths.push_back (width);
        blockWidth += width;
    }
    if (! columns.empty())
        blockWidth += columnGap * (float) (columns.size() - 1);

    // Horizontal positions.
    float widestClef = 0.0f;
    // Both staves of a grand staff share one note x, so the wider clef sets the margin.
    for (int staff = 0; staff < layout.staffCount; ++staff)
        widestClef = std::max (widestClef, clefGlyph (choice.isTreble (staff), choice.ottava[(size_t) staff]).width());
    const float clefMargin = widestClef + clefGap;

    // The notes stand far enough right for the whole accidental block and its gap to fit after the
    // clef margin.
    const float noteX = std::max (minimumNoteX, extents.empty() ? clefMargin : clefMargin + blockWidth + accidentalGap);
    for (auto& head : heads)
        head.x = noteX + (head.shifted ? shiftedHeadOffset : 0.0f);

    std::vector<float> columnRight (columns.size());
    // Columns are laid out leftwards from the heads. The value is a column's right edge, and
    // narrower signs in it are aligned to that edge.
    for (size_t c = 0; c < columns.size(); ++c)
        columnRight[c] = c == 0 ? noteX - accidentalGap : columnRight[c - 1] - (columnWidths[c - 1] + columnGap);

    for (size_t e = 0; e < extents.size(); ++e)
    {
        const auto& head = heads[extents[e].head];
        const auto& glyph = accidentalGlyph (head.alteration);
        layout.accidentals.push_back ({ head.alteration, head.layer, columnRight[(size_t) columnOf[e]] - glyph.width(), head.y, columnOf[e] });
    }

    // Ledger lines, one per line position outside the staff, shared by the heads on it.
    const auto addLedgerLine = [&] (int staff, float y, float x0, float x1) {
        // Heads on the same line widen one ledger line instead of adding another, so a shifted and
        // an unshifted head share a single longer line.
        for (auto& line : layout.ledgerLines)
            if (line.staff == staff && std::abs (line.y - y) < 0.01f)
            {
                line.x0 = std::min (line.x0, x0);
                line.x1 = std::max (line.x1, x1);
                return;
            }
        layout.ledgerLines.push_back ({ staff, x0, x1, y });
    };

    for (const auto& head : heads)
    {
        const float x0 = head.x - ledgerExtension;
        const float x1 = head.x + noteheadWidth + ledgerExtension;
        // Steps over line positions only. A treble head at 41 gets one line, at 40, in agreement
        // with ledgerLineCount; a head at 39 gets none.
        for (int position = staffTop (head.staff) + 2; position <= head.displayPosition; position += 2)
            addLedgerLine (head.staff, yOf (head.staff, position), x0, x1);
        for (int position = staffBottom (head.staff) - 2; position >= head.displayPosition; position -= 2)
            addLedgerLine (head.staff, yOf (head.staff, position), x0, x1);

        layout.maxLedgerLines = std::max (layout.maxLedgerLines, ledgerLineCount (head.displayPosition, choice.isTreble (head.staff)));
    }
    std::stable_sort (layout.ledgerLines.begin(), layout.ledgerLines.end(),
                      [] (const LedgerLine& a, const LedgerLine& b) { return a.y < b.y; });

    if (params.isRest && heads.empty())
    {
        layout.hasRest = true;
        layout.restX = noteX;
        layout.restY = restLine;
    }

    // Vertical extent of everything drawn.
    const float staffSpan = layout.isGrand ? grandStaffHeight : staffHeight;
    float clefTop = 0.0f;
    float clefBottom = staffSpan;
    for (int staff = 0; staff < layout.staffCount; ++staff)
    {
        const bool treble = choice.isTreble (staff);
        // A clef glyph's origin sits on the line it names: G4 (32) is (38 - 32) / 2 = 3 spaces
        // down the treble staff, F3 (24) is 1 down the bass staff.
        const float reference = (staff == 1 ? lowerStaffTop : 0.0f) + (treble ? 3.0f : 1.0f); // the G or F line
        const auto& clef = clefGlyph (treble, choice.ottava[(size_t) staff]);
        clefTop = std::min (clefTop, reference - clef.top);
        clefBottom = std::max (clefBottom, reference - clef.bottom);
    }

    float upper = 0.0f;
    float lower = staffSpan;
    for (const auto& head : heads)
    {
        upper = std::min (upper, head.y - 0.5f);
        lower = std::max (lower, head.y + 0.5f);
    }
    for (const auto& extent : extents)
    {
        upper = std::min (upper, extent.upper);
        lower = std::max (lower, extent.lower);
    }

    // The margins hold even for an empty staff; clefs, heads or accidentals that reach farther
    // extend them.
    layout.top = std::min ({ -params.marginAbove, clefTop, upper - contentMargin });
    layout.bottom = std::max ({ staffSpan + params.marginBelow, clefBottom, lower + contentMargin });
    layout.braceOffset = layout.isGrand ? braceRoom : 0.0f;
    layout.contentRight = noteX + (anyShifted ? shiftedHeadOffset : 0.0f) + noteheadWidth + ledgerExtension;

    // Scale: as large as the height allows, smaller when the width needs it.
    const float height = layout.bottom - layout.top;
    const float heightScale = std::min ((params.availableHeight - 2.0f * params.edgeMargin) / height, params.maxScale);
    // minWidth is in pixels, so it is turned into spaces by the scale the height allows. At scale
    // 5, 100 pixels are 20 spaces, and an area 120 pixels wide then allows a scale of 6 without a
    // brace, so 5 remains.
    const float width = std::max (layout.contentRight + rightEndRoom, params.minWidth / heightScale);
    const float widthScale = params.availableWidth / (width - layout.braceOffset);
    // minScale has the last word, so the result can be larger than the area; the vertical offset
    // below handles that case.
    layout.scale = std::max (params.minScale, std::min (widthScale, heightScale));
    // Worked out again with the final scale, since a smaller scale needs more spaces to span
    // minWidth pixels.
    layout.widthInSpaces = std::max (layout.contentRight + rightEndRoom, params.minWidth / layout.scale);

    // Centre the notes between the clef margin and the right end, never left of the margin.
    float first = std::numeric_limits<float>::max();
    float last = std::numeric_limits<float>::lowest();
    for (const auto& head : heads)
    {
        first = std::min (first, head.x);
        last = std::max (last, head.x + noteheadWidth);
    }
    for (const auto& accidental : layout.accidentals)
        first = std::min (first, accidental.x);
    if (layout.hasRest)
    {
        first = layout.restX;
        last = first + MusicGlyphs::wholeRest().width();
    }

    // Without heads or a rest, first and last keep their start values and nothing is moved.
    if (first < last)
    {
        const float w = layout.widthInSpaces;
        // The target is the middle between clefMargin and 0.8 before the staff's end. With
        // clefMargin 4, a length of 20 and notes from 6.2 to 8.2, the shift is 11.6 - 7.2 = 4.4.
        // The upper bound lets a ledger line, 0.4 past the last head, end 0.2 inside the staff
        // lines.
        const float shift = std::max (clefMargin - first,
                                      std::min (w - 0.4f - 0.2f - last, (w - 0.8f + clefMargin) * 0.5f - (last + first) * 0.5f));
        // Everything with an x position except the clef has to move by the same amount, or
        // accidentals and ledger lines would part from their heads.
        for (auto& head : heads)
            head.x += shift;
        for (auto& accidental : layout.accidentals)
            accidental.x += shift;
        for (auto& line : layout.ledgerLines)
        {
            line.x0 += shift;
            line.x1 += shift;
        }
        if (layout.hasRest)
            layout.restX += shift;
        layout.contentRight += shift;
    }

    // Offsets: staff lines centred, then everything drawn kept inside the edges.
    const float s = layout.scale;
    const float areaHeight = params.availableHeight;
    // With a height of 60 pixels, scale 5 and one staff, the offset is 30 - 10 = 20. If top is -4,
    // that would put the content at pixel 0, so the next step raises the offset to 22.5 for an
    // edge margin of 2.5.
    float yOffset = areaHeight * 0.5f - staffSpan * 0.5f * s;
    if (params.edgeMargin > s * layout.top + yOffset)
        yOffset = params.edgeMargin - s * layout.top;
    if (s * layout.bottom + yOffset > areaHeight - params.edgeMargin)
        yOffset = areaHeight - params.edgeMargin - s * layout.bottom;
    // Content too tall for both margins cannot satisfy the two corrections above, so it is centred
    // as a whole and this result replaces theirs.
    if (s * height > areaHeight - 2.0f * params.edgeMargin)
        yOffset = (areaHeight - s * height) * 0.5f - s * layout.top;
    layout.yOffset = yOffset;
    // Brace and staff are centred together, then x = 0 is moved right past the brace. braceOffset
    // is negative or 0, so both subtractions add room.
    layout.xOffset = (params.availableWidth - (layout.widthInSpaces - layout.braceOffset) * s) * 0.5f - layout.braceOffset * s;

    return layout;
}

} // namespace ostinel
