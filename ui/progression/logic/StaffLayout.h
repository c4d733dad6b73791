#pragma once

#include "MusicGlyphs.h"
#include "core/theory/Chord.h"
#include "core/theory/KeyInfo.h"

#include <array>
#include <vector>

namespace ostinel
{

// The engraving of one chord card's notation: whole notes on a treble, bass or
// grand staff, with clefs (octave clefs where the notes lie far out), accidental
// columns, ledger lines, or a whole rest. Positions are in staff spaces: x to the
// right from the left end of the staff lines, y down from the top line of the
// upper (or only) staff; the lower staff of a grand staff has its top line at
// y = 8. A pixel is offset + scale x spaces. Pure functions; nothing is drawn here.

// A written note: letter step 0..6 (C..B), alteration -2..2, octave (middle C in 4).
struct NotationNote
{
    int step = 0;
    int alteration = 0;
    int octave = 4;
    int layer = 1;        // the note's voicing layer: 0 root, 1 chord tone, 2 tension, 3 other
    bool isAdded = false; // a doubling added by the voicing options; only these may be dropped
};

// The card's notation area and how the staff may be fitted into it.
struct NotationLayoutParams
{
    float availableWidth = 0.0f;  // pixels
    float availableHeight = 0.0f; // pixels
    float maxScale = 6.0f;        // pixels per staff space
    float minScale = 4.5f;
    float minWidth = 100.0f;      // pixels the staff lines span at least
    int ledgerLimit = 3;          // most ledger lines a note may need
    float marginAbove = 1.4f;     // spaces kept above the top line
    float marginBelow = 1.2f;     // spaces kept below the bottom line
    float edgeMargin = 2.5f;      // pixels kept free at top and bottom
    bool isRest = false;          // show a whole rest when there are no notes
};

struct NoteHead : NotationNote
{
    int staff = 0;           // 0 upper or only, 1 lower
    int displayPosition = 0; // staff position as written, after the staff's ottava
    float x = 0.0f;
    float y = 0.0f;
    bool shifted = false;    // moved 1.75 right: the head just below is a second or a unison away
};

struct AccidentalMark
{
    int alteration = 0; // 0: a natural
    int layer = 1;
    float x = 0.0f;     // the glyph's origin
    float y = 0.0f;
    int column = 0;     // 0 nearest the note heads
};

struct LedgerLine
{
    int staff = 0;
    float x0 = 0.0f;
    float x1 = 0.0f;
    float y = 0.0f;
};

struct StaffLayout
{
    int staffKind = 0;               // 0 treble, 1 bass, 2 grand staff
    int staffCount = 1;
    std::array<int, 2> ottava {};    // per staff: 0 none, 1 treble 8va, 3 treble 15ma, 2 bass 8vb, 4 bass 15mb
    bool isGrand = false;            // draw the brace
    float scale = 4.5f;              // pixels per staff space
    float xOffset = 0.0f;            // pixel position of layout point (0, 0) in the notation area
    float yOffset = 0.0f;
    float widthInSpaces = 16.0f;     // length of the staff lines
    float clefX = 0.6f;
    std::vector<NoteHead> noteHeads;
    std::vector<AccidentalMark> accidentals;
    std::vector<LedgerLine> ledgerLines;
    bool hasRest = false;
    float restX = 0.0f;
    float restY = 0.0f;
    int droppedNotes = 0;            // added notes left out to respect the ledger limit
    int maxLedgerLines = 0;
    float top = 0.0f;                // vertical extent of everything drawn, in spaces
    float bottom = 4.0f;
    float braceOffset = 0.0f;        // room for the brace left of x = 0
    float contentRight = 16.0f;
};

// The base notes followed by the added notes, spelled in the key and labelled
// with their voicing layers; exact is passed on to the voicing description.
std::vector<NotationNote> collectVoicedNotes (const Chord& chord, const std::vector<int>& baseNotes,
                                              const std::vector<int>& addedNotes, const KeyInfo& key, bool exact);

StaffLayout layoutStaffNotation (std::vector<NotationNote> notes, const NotationLayoutParams& params);

} // namespace ostinel
