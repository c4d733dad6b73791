#include <ui/progression/logic/StaffLayout.h>
#include <core/voicing/ChordVoicing.h>

#include <gtest/gtest.h>

using namespace ostinel;

namespace
{
    // The card's notation area for a 131 x 142 card.
    NotationLayoutParams cardArea (bool isRest = false)
    {
        NotationLayoutParams params;
        params.availableWidth = 131.0f - 14.0f;
        params.availableHeight = 142.0f - 28.0f - 21.0f;
        params.isRest = isRest;
        return params;
    }

    enum Step { C, D, E, F, G, A, B };

    NotationNote note (Step step, int octave, int alteration = 0, bool added = false, int layer = 1)
    {
        return { (int) step, alteration, octave, layer, added };
    }

    NotationNote added (Step step, int octave) { return note (step, octave, 0, true); }

    constexpr float trebleClefMargin = 2.684f + 0.6f + 0.8f;
    constexpr float noteheadWidth = 1.688f;

    const NoteHead* headAt (const StaffLayout& layout, int step, int octave, int alteration)
    {
        for (const auto& head : layout.noteHeads)
            if (head.step == step && head.octave == octave && head.alteration == alteration)
                return &head;
        return nullptr;
    }
}

TEST (StaffLayout, CMajorTriadSitsOnATrebleStaffWithOneLedgerLine)
{
    const auto layout = layoutStaffNotation ({ note (C, 4, 0, false, 0), note (E, 4), note (G, 4) }, cardArea());

    EXPECT_EQ (layout.staffKind, 0);
    EXPECT_EQ (layout.staffCount, 1);
    EXPECT_FALSE (layout.isGrand);
    EXPECT_EQ (layout.ottava, (std::array<int, 2> { 0, 0 }));
    EXPECT_TRUE (layout.accidentals.empty());
    EXPECT_FALSE (layout.hasRest);

    ASSERT_EQ (layout.noteHeads.size(), 3u);
    const float ys[] = { 5.0f, 4.0f, 3.0f };
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ (layout.noteHeads[i].y, ys[i]);
        EXPECT_FALSE (layout.noteHeads[i].shifted);
        EXPECT_FLOAT_EQ (layout.noteHeads[i].x, layout.noteHeads[0].x);
    }
    EXPECT_EQ (layout.noteHeads[0].layer, 0) << "the root keeps its layer for the painter";

    ASSERT_EQ (layout.ledgerLines.size(), 1u);
    const auto& ledger = layout.ledgerLines[0];
    EXPECT_FLOAT_EQ (ledger.y, 5.0f);
    EXPECT_FLOAT_EQ (ledger.x0, layout.noteHeads[0].x - 0.4f);
    EXPECT_FLOAT_EQ (ledger.x1, layout.noteHeads[0].x + noteheadWidth + 0.4f);
    EXPECT_EQ (layout.maxLedgerLines, 1);

    // Height 1.4 above to 5.8 below fits at the largest scale; the staff is 100 pixels
    // long, centred in the area, the chord centred between the clef and the staff's end.
    EXPECT_FLOAT_EQ (layout.scale, 6.0f);
    EXPECT_FLOAT_EQ (layout.widthInSpaces, 100.0f / 6.0f);
    EXPECT_FLOAT_EQ (layout.top, -1.4f);
    EXPECT_FLOAT_EQ (layout.bottom, 5.8f);
    EXPECT_FLOAT_EQ (layout.xOffset, 8.5f);
    EXPECT_FLOAT_EQ (layout.yOffset, 93.0f * 0.5f - 2.0f * 6.0f);
    EXPECT_NEAR (layout.noteHeads[0].x + noteheadWidth * 0.5f,
                 (layout.widthInSpaces - 0.8f + trebleClefMargin) * 0.5f, 1.0e-4f);
    EXPECT_NEAR (layout.contentRight, layout.noteHeads[0].x + noteheadWidth + 0.4f, 1.0e-4f);
}

TEST (StaffLayout, TheStaffFollowsTheRangeOfTheNotes)
{
    struct Row
    {
        const char* name;
        std::vector<NotationNote> notes;
        int kind;
        std::vector<float> ys; // per head, lower staff first, upwards
        std::vector<int> staves;
    };
    const Row rows[] = {
        { "C3 E3 G3 on the bass staff", { note (C, 3), note (E, 3), note (G, 3) }, 1, { 2.5f, 1.5f, 0.5f }, { 0, 0, 0 } },
        { "C3 with C5 on a grand staff", { note (C, 5), note (C, 3) }, 2, { 10.5f, 1.5f }, { 1, 0 } },
        { "B3 alone sits on a treble staff", { note (B, 3) }, 0, { 5.5f }, { 0 } },
        { "A3 with D4 reads on the bass staff", { note (A, 3), note (D, 4) }, 1, { 0.0f, -1.5f }, { 0, 0 } },
        { "middle C belongs to the upper staff", { note (C, 4), note (G, 2), note (E, 4) }, 2, { 12.0f, 5.0f, 4.0f }, { 1, 0, 0 } },
    };

    for (const auto& row : rows)
    {
        const auto layout = layoutStaffNotation (row.notes, cardArea());
        EXPECT_EQ (layout.staffKind, row.kind) << row.name;
        EXPECT_EQ (layout.isGrand, row.kind == 2) << row.name;
        EXPECT_FLOAT_EQ (layout.braceOffset, row.kind == 2 ? -1.25f : 0.0f) << row.name;
        ASSERT_EQ (layout.noteHeads.size(), row.ys.size()) << row.name;
        for (size_t i = 0; i < row.ys.size(); ++i)
        {
            EXPECT_FLOAT_EQ (layout.noteHeads[i].y, row.ys[i]) << row.name << " head " << i;
            EXPECT_EQ (layout.noteHeads[i].staff, row.staves[i]) << row.name << " head " << i;
        }
    }
}

TEST (StaffLayout, NotesFarOutTakeAnOctaveClef)
{
    struct Row
    {
        const char* name;
        NotationNote note;
        int ottava;
        int displayPosition;
        size_t ledgerLines;
        juce::juce_wchar clef;
    };
    const Row rows[] = {
        { "A5, one line above", note (A, 5), 0, 40, 1, 0xE050 },
        { "E6, three lines above", note (E, 6), 0, 44, 3, 0xE050 },
        { "G6 needs four lines: 8va", note (G, 6), 1, 39, 0, 0xE053 },
        { "A7 needs eight, still four under 8va: 15ma", note (A, 7), 3, 40, 1, 0xE054 },
        { "C1 needs five below the bass: 8vb", note (C, 1), 2, 14, 2, 0xE064 },
        { "C0 needs eight below: 15mb", note (C, 0), 4, 14, 2, 0xE063 },
    };

    for (const auto& row : rows)
    {
        const auto layout = layoutStaffNotation ({ row.note }, cardArea());
        ASSERT_EQ (layout.noteHeads.size(), 1u) << row.name;
        EXPECT_EQ (layout.ottava[0], row.ottava) << row.name;
        EXPECT_EQ (layout.noteHeads[0].displayPosition, row.displayPosition) << row.name;
        EXPECT_EQ (layout.ledgerLines.size(), row.ledgerLines) << row.name;
        EXPECT_EQ (layout.maxLedgerLines, (int) row.ledgerLines) << row.name;
        EXPECT_EQ (layout.droppedNotes, 0) << row.name;
        EXPECT_EQ (clefGlyph (layout.staffKind == 0, layout.ottava[0]).codePoint, row.clef) << row.name;
    }
}

TEST (StaffLayout, ASecondSetsOneHeadAsideAndAccidentalsTakeColumns)
{
    // C4 with C#4: the same position, so the sharp is shifted and the plain C shows a natural.
    const auto layout = layoutStaffNotation ({ note (C, 4, 1), note (C, 4) }, cardArea());
    ASSERT_EQ (layout.noteHeads.size(), 2u);
    const auto* plain = headAt (layout, C, 4, 0);
    const auto* sharp = headAt (layout, C, 4, 1);
    ASSERT_TRUE (plain != nullptr && sharp != nullptr);
    EXPECT_FALSE (plain->shifted);
    EXPECT_TRUE (sharp->shifted);
    EXPECT_FLOAT_EQ (sharp->x - plain->x, 1.75f);

    ASSERT_EQ (layout.ledgerLines.size(), 1u) << "both heads share the ledger line";
    EXPECT_FLOAT_EQ (layout.ledgerLines[0].x0, plain->x - 0.4f);
    EXPECT_FLOAT_EQ (layout.ledgerLines[0].x1, sharp->x + noteheadWidth + 0.4f);

    // Their signs overlap in height, so they stand in two columns: the sharp (its top is
    // higher) next to the heads, the natural 0.2 further left.
    ASSERT_EQ (layout.accidentals.size(), 2u);
    const auto& first = layout.accidentals[0];
    const auto& second = layout.accidentals[1];
    EXPECT_EQ (first.alteration, 1);
    EXPECT_EQ (first.column, 0);
    EXPECT_EQ (second.alteration, 0);
    EXPECT_EQ (second.column, 1);
    EXPECT_NEAR (first.x + 0.996f, plain->x - 0.35f, 1.0e-4f);
    EXPECT_NEAR (second.x + 0.672f, first.x - 0.2f, 1.0e-4f);
    EXPECT_GE (second.x, trebleClefMargin - 1.0e-4f) << "nothing stands left of the clef margin";

    // Accidentals an octave apart share a column: F#4 and F#5.
    const auto apart = layoutStaffNotation ({ note (F, 4, 1), note (F, 5, 1) }, cardArea());
    ASSERT_EQ (apart.accidentals.size(), 2u);
    EXPECT_EQ (apart.accidentals[0].column, 0);
    EXPECT_EQ (apart.accidentals[1].column, 0);

    // A cluster alternates: C4 D4 E4 puts D to the right, E back on the left.
    const auto cluster = layoutStaffNotation ({ note (C, 4), note (D, 4), note (E, 4) }, cardArea());
    ASSERT_EQ (cluster.noteHeads.size(), 3u);
    EXPECT_FALSE (cluster.noteHeads[0].shifted);
    EXPECT_TRUE (cluster.noteHeads[1].shifted);
    EXPECT_FALSE (cluster.noteHeads[2].shifted);
    EXPECT_TRUE (cluster.accidentals.empty());
}

TEST (StaffLayout, AddedDoublingsAreDroppedBeforeChordTonesLeaveTheStaff)
{
    struct Row
    {
        const char* name;
        std::vector<NotationNote> notes;
        int dropped;
        size_t heads;
        int kind;
    };
    const Row rows[] = {
        // No octave clef keeps both C1 and B3 within three lines on the lower staff.
        { "an added C1 below B3 and E4", { note (B, 3), note (E, 4), added (C, 1) }, 1, 2, 0 },
        { "the same C1 as a chord tone stays", { note (B, 3), note (E, 4), note (C, 1) }, 0, 3, 2 },
        // B3 itself needs no ledger line, but no octave clef fits it with the chord's C1.
        { "an added B3 that keeps the low C1 from its 8vb", { note (C, 1), note (E, 4), added (B, 3) }, 1, 2, 2 },
        { "an added E3 is kept when leaving it out does not help",
          { note (B, 3), note (E, 4), note (C, 1), added (E, 3) }, 0, 4, 2 },
    };

    for (const auto& row : rows)
    {
        const auto layout = layoutStaffNotation (row.notes, cardArea());
        EXPECT_EQ (layout.droppedNotes, row.dropped) << row.name;
        EXPECT_EQ (layout.noteHeads.size(), row.heads) << row.name;
        EXPECT_EQ (layout.staffKind, row.kind) << row.name;
        for (const auto& head : layout.noteHeads)
            if (row.dropped > 0)
            {
                EXPECT_FALSE (head.isAdded) << row.name;
            }
    }

    const auto lowFifth = layoutStaffNotation ({ note (C, 1), note (E, 4), added (B, 3) }, cardArea());
    EXPECT_EQ (lowFifth.ottava[1], 2) << "with B3 gone the lower staff takes its 8vb clef";
}

TEST (StaffLayout, NoNoteNeedsMoreLedgerLinesThanTheLimitWhenTwoStavesCanHoldThem)
{
    // Slash chords as their cards voice them, the bass an octave and more below the chord.
    const auto slash = [] (const char* root, const char* quality, const char* bass) {
        Chord chord (root, quality);
        chord.bass = bass;
        return chord;
    };

    struct Row
    {
        const char* name;
        Chord chord;
        KeyInfo key;
        int kind;
        std::array<int, 2> ottava;
        int lowerStaffHeads;
    };
    const Row rows[] = {
        { "G/B in C major",             slash ("G", "maj", "B"),   KeyInfo ("C", "major"),  0, { 0, 0 }, 0 },
        { "Bb/D in F major",            slash ("Bb", "maj", "D"),  KeyInfo ("F", "major"),  0, { 0, 0 }, 0 },
        { "Am/G in C major",            slash ("A", "min", "G"),   KeyInfo ("C", "major"),  0, { 0, 0 }, 0 },
        // C##4 under A#5 C##6 E#6 G#6: no clef of one staff holds both ends, so the
        // bass takes the lower staff and the chord an 8va treble.
        { "A#7/C## in D# minor",        slash ("A#", "7", "C##"),  KeyInfo ("D#", "minor"), 2, { 1, 0 }, 1 },
    };

    for (const auto& row : rows)
    {
        const auto notes = collectVoicedNotes (row.chord, voiceChord (row.chord, false), {}, row.key, true);
        const auto layout = layoutStaffNotation (notes, cardArea());
        EXPECT_EQ (layout.staffKind, row.kind) << row.name;
        EXPECT_EQ (layout.ottava, row.ottava) << row.name;
        EXPECT_LE (layout.maxLedgerLines, 3) << row.name;
        EXPECT_EQ (layout.droppedNotes, 0) << row.name;
        EXPECT_EQ (layout.noteHeads.size(), notes.size()) << row.name;

        int lower = 0;
        for (const auto& head : layout.noteHeads)
            lower += head.staff == 1 ? 1 : 0;
        EXPECT_EQ (lower, row.lowerStaffHeads) << row.name;
        if (row.lowerStaffHeads > 0)
        {
            EXPECT_EQ (layout.noteHeads.front().octave * 7 + layout.noteHeads.front().step,
                       notes.front().octave * 7 + notes.front().step) << row.name << ": the bass is the lower staff's";
        }
    }

    struct Written
    {
        const char* name;
        std::vector<NotationNote> notes;
        std::array<int, 2> ottava;
        std::vector<int> staves; // per head, lower staff first, upwards
        int maxLedgerLines;
    };
    const Written written[] = {
        // Middle C would sit on the upper staff, four lines below its 8va.
        { "C4 under A5 C6 E6 G6",      { note (C, 4), note (A, 5), note (C, 6), note (E, 6), note (G, 6) },
          { 1, 0 }, { 1, 0, 0, 0, 0 }, 1 },
        // Parted at middle C the lower staff cannot hold C1 with B3; parted below B3 it can,
        // and parted below E3 too, with one ledger line fewer in all.
        { "C1 and E3 under B3 and E4", { note (C, 1), note (E, 3), note (B, 3), note (E, 4) },
          { 0, 2 }, { 1, 1, 0, 0 }, 2 },
        // Four octaves between each of three notes: no two staves hold them, so the grand
        // staff stays parted at middle C and the notes stay.
        { "C0, C4 and C8",             { note (C, 0), note (C, 4), note (C, 8) },
          { 0, 4 }, { 1, 0, 0 }, 9 },
    };

    for (const auto& row : written)
    {
        const auto layout = layoutStaffNotation (row.notes, cardArea());
        EXPECT_EQ (layout.staffKind, 2) << row.name;
        EXPECT_EQ (layout.ottava, row.ottava) << row.name;
        EXPECT_EQ (layout.maxLedgerLines, row.maxLedgerLines) << row.name;
        ASSERT_EQ (layout.noteHeads.size(), row.staves.size()) << row.name;
        for (size_t i = 0; i < row.staves.size(); ++i)
            EXPECT_EQ (layout.noteHeads[i].staff, row.staves[i]) << row.name << " head " << i;
    }
}

TEST (StaffLayout, EveryChordOverEveryBassStaysWithinTheLedgerLimit)
{
    // As the cards voice them (close voicing), spelled in the major and the minor key
    // of their root, with flat and sharp names.
    const auto& sharps = MusicTheory::getSharpNoteNames();
    const char* const flats[] = { "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B" };
    int layouts = 0;
    int grand = 0;
    for (const auto& quality : MusicTheory::getChordQualityTable())
        for (int root = 0; root < 12; ++root)
            for (int bass = -1; bass < 12; ++bass)
                for (const bool flat : { false, true })
                {
                    const auto nameOf = [&] (int pc) { return flat ? juce::String (flats[pc]) : sharps[(size_t) pc]; };
                    Chord chord (nameOf (root), quality.id, { "9" });
                    if (bass >= 0)
                        chord.bass = nameOf ((root + bass) % 12);

                    const auto voiced = voiceChord (chord, false);
                    for (const auto& mode : { "major", "minor" })
                    {
                        const auto layout = layoutStaffNotation (collectVoicedNotes (chord, voiced, {}, KeyInfo (chord.root, mode), true),
                                                                 cardArea());
                        EXPECT_LE (layout.maxLedgerLines, 3) << chord.root << quality.id << "9/" << chord.bass << " in " << mode;
                        ++layouts;
                        grand += layout.isGrand ? 1 : 0;
                    }
                }

    EXPECT_EQ (layouts, 15 * 12 * 13 * 2 * 2);
    EXPECT_GT (grand, 0) << "some bass lies far enough below its chord to take a staff of its own";
}

TEST (StaffLayout, EqualNotesMergeIntoOneHead)
{
    struct Row
    {
        const char* name;
        std::vector<NotationNote> notes;
        int layer;
        bool isAdded;
    };
    const Row rows[] = {
        { "a doubling of a chord tone", { note (E, 4, 0, true, 2), note (E, 4, 0, false, 1) }, 1, false },
        { "two doublings", { added (E, 4), added (E, 4) }, 1, true },
        { "the root keeps its layer", { note (E, 4, 0, false, 0), note (E, 4, 0, false, 1) }, 0, false },
    };

    for (const auto& row : rows)
    {
        const auto layout = layoutStaffNotation (row.notes, cardArea());
        ASSERT_EQ (layout.noteHeads.size(), 1u) << row.name;
        EXPECT_EQ (layout.noteHeads[0].layer, row.layer) << row.name;
        EXPECT_EQ (layout.noteHeads[0].isAdded, row.isAdded) << row.name;
    }

    EXPECT_EQ (layoutStaffNotation ({ note (E, 4, -1), note (E, 4) }, cardArea()).noteHeads.size(), 2u)
        << "E flat and E are two notes";
}

TEST (StaffLayout, ARestHangsFromTheSecondLine)
{
    const auto rest = layoutStaffNotation ({}, cardArea (true));
    EXPECT_EQ (rest.staffKind, 0);
    EXPECT_TRUE (rest.hasRest);
    EXPECT_FLOAT_EQ (rest.restY, 1.0f);
    EXPECT_TRUE (rest.noteHeads.empty());
    EXPECT_TRUE (rest.ledgerLines.empty());
    EXPECT_NEAR (rest.restX + 1.128f * 0.5f, (rest.widthInSpaces - 0.8f + trebleClefMargin) * 0.5f, 1.0e-4f);

    EXPECT_FALSE (layoutStaffNotation ({}, cardArea (false)).hasRest);
    EXPECT_FALSE (layoutStaffNotation ({ note (C, 4) }, cardArea (true)).hasRest);
}

TEST (StaffLayout, TallChordsShrinkToFitTheArea)
{
    // C2 and C6 with two ledger lines each on a grand staff: 17.6 spaces from the top of
    // C6 to the bottom of C2 are too tall for 6 pixels a space in 93 pixels.
    const auto layout = layoutStaffNotation ({ note (C, 2), note (C, 6) }, cardArea());
    EXPECT_EQ (layout.staffKind, 2);
    const float height = layout.bottom - layout.top;
    EXPECT_LT (layout.scale, 6.0f);
    EXPECT_GE (layout.scale, 4.5f);
    EXPECT_NEAR (layout.scale, std::max (4.5f, (93.0f - 5.0f) / height), 1.0e-4f);
    EXPECT_GE (layout.yOffset + layout.scale * layout.top, 2.5f - 1.0e-3f);
    EXPECT_LE (layout.yOffset + layout.scale * layout.bottom, 93.0f - 2.5f + 1.0e-3f);

    // The brace sits left of the staff inside the area.
    EXPECT_NEAR (layout.xOffset + layout.braceOffset * layout.scale,
                 (117.0f - (layout.widthInSpaces - layout.braceOffset) * layout.scale) * 0.5f, 1.0e-3f);
}

TEST (StaffLayout, VoicedNotesAreSpelledForTheKeyAndLabelledByLayer)
{
    auto chord = Chord ("C", "maj");
    const KeyInfo cMajor ("C", "major");

    const auto notes = collectVoicedNotes (chord, { 60, 64, 67 }, { 48 }, cMajor, true);
    ASSERT_EQ (notes.size(), 4u);
    const int steps[] = { C, E, G, C };
    const int octaves[] = { 4, 4, 4, 3 };
    const int layers[] = { 0, 1, 1, 0 };
    for (size_t i = 0; i < notes.size(); ++i)
    {
        EXPECT_EQ (notes[i].step, steps[i]) << i;
        EXPECT_EQ (notes[i].alteration, 0) << i;
        EXPECT_EQ (notes[i].octave, octaves[i]) << i;
        EXPECT_EQ (notes[i].layer, layers[i]) << i;
        EXPECT_EQ (notes[i].isAdded, i == 3) << i;
    }

    // A note outside the chord takes the key's spelling; the flag decides its layer.
    const auto inF = collectVoicedNotes (chord, { 60, 64, 67, 70 }, {}, KeyInfo ("F", "major"), false);
    const auto inE = collectVoicedNotes (chord, { 60, 64, 67, 70 }, {}, KeyInfo ("E", "major"), true);
    EXPECT_EQ (inF[3].step, B);
    EXPECT_EQ (inF[3].alteration, -1);
    EXPECT_EQ (inF[3].layer, 3);
    EXPECT_EQ (inE[3].step, A);
    EXPECT_EQ (inE[3].alteration, 1);
    EXPECT_EQ (inE[3].layer, 2);

    // A slash bass from saved state written with three sharps sounds D#: it is written so.
    chord.bass = "C###";
    const auto odd = collectVoicedNotes (chord, { 63, 72, 76, 79 }, {}, cMajor, true);
    EXPECT_EQ (odd[0].step, D);
    EXPECT_EQ (odd[0].alteration, 1);
    EXPECT_EQ (odd[0].octave, 4);
}
