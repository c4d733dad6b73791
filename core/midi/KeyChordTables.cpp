/*
 * Names a set of pitch classes as a chord of a key by searching a fixed table of rows, each a root
 * above the tonic, a quality and a priority. The rows' formulas are turned into bit masks once, so
 * testing a row costs a few bit operations. A row survives only if it contains every pitch class
 * heard; the survivors are ranked by where the bass falls in the chord, then by priority, then by
 * table order. The winner is spelled with sharps first and respelled for the key at the end.
 */
#include "KeyChordTables.h"

#include "core/theory/ChordIdentification.h"
#include "core/theory/ChordQualities.h"
#include "core/theory/Notes.h"

#include <algorithm>
#include <array>

namespace ostinel
{

// A lower priority number wins between rows the bass scores alike, and the earlier row wins when
// that is equal too, so reordering rows can change the names given.
const std::vector<KeyChordTemplate>& majorKeyChordTable()
{
    static const std::vector<KeyChordTemplate> table {
        { 0,  "maj",  1 },
        { 0,  "maj7", 1 },
        { 0,  "7",    3 },
        { 2,  "min",  1 },
        { 2,  "min7", 1 },
        { 2,  "7",    4 },
        { 3,  "maj",  2 },
        { 3,  "maj7", 2 },
        { 4,  "min",  1 },
        { 4,  "min7", 1 },
        { 4,  "7",    4 },
        { 5,  "maj",  1 },
        { 5,  "maj7", 1 },
        { 5,  "min",  2 },
        { 7,  "maj",  1 },
        { 7,  "7",    1 },
        { 7,  "min",  2 },
        { 8,  "maj",  2 },
        { 8,  "maj7", 2 },
        { 9,  "min",  1 },
        { 9,  "min7", 1 },
        { 9,  "7",    4 },
        { 10, "maj",  3 },
        { 10, "7",    3 },
        { 11, "dim",  1 },
        { 11, "m7b5", 1 },
        { 11, "7",    4 },
    };
    return table;
}

// With tonic C, the notes C and G over C fit min, min7 and maj on the tonic: maj loses on priority
// 2 against 1, and min beats min7 by standing first.
const std::vector<KeyChordTemplate>& otherKeyChordTable()
{
    static const std::vector<KeyChordTemplate> table {
        { 0,  "min",  1 },
        { 0,  "min7", 1 },
        { 0,  "maj",  2 },
        { 2,  "dim",  1 },
        { 2,  "m7b5", 1 },
        { 2,  "min",  2 },
        { 3,  "maj",  1 },
        { 3,  "maj7", 1 },
        { 5,  "min",  1 },
        { 5,  "min7", 1 },
        { 5,  "maj",  2 },
        { 7,  "min",  1 },
        { 7,  "min7", 1 },
        { 7,  "maj",  1 },
        { 7,  "7",    1 },
        { 8,  "maj",  1 },
        { 8,  "maj7", 1 },
        { 10, "maj",  1 },
        { 10, "7",    1 },
        { 11, "dim",  2 },
        { 11, "dim7", 2 },
        { 2,  "7",    4 },
        { 3,  "7",    4 },
        { 5,  "7",    4 },
        { 8,  "7",    4 },
        { 10, "7",    4 },
    };
    return table;
}

namespace
{
    // A row's formula above its root, worked out once: the detection asks thousands of times.
    struct RowShape
    {
        int mask = 0;                 // semitones above the root as bits
        std::array<int, 8> tones {};  // in formula order
        int toneCount = 0;
    };

    const std::vector<RowShape>& shapesOf (const std::vector<KeyChordTemplate>& table)
    {
        const auto build = [] (const std::vector<KeyChordTemplate>& rows)
        {
            std::vector<RowShape> shapes;
            for (const auto& row : rows)
            {
                RowShape shape;
                for (auto interval : MusicTheory::getChordIntervals (row.quality, {}))
                    if (shape.toneCount < (int) shape.tones.size())
                    {
                        shape.tones[(size_t) shape.toneCount++] = MusicTheory::wrapPitchClass (interval);
                        shape.mask |= 1 << MusicTheory::wrapPitchClass (interval);
                    }
                // Every row gets a shape, even one with no tones, because shapes and rows are
                // matched by index.
                shapes.push_back (shape);
            }
            return shapes;
        };
        static const auto major = build (majorKeyChordTable());
        static const auto other = build (otherKeyChordTable());
        // The table is recognised by its address, so callers must pass the reference itself; a
        // copy of the major table would get the other table's shapes.
        return &table == &majorKeyChordTable() ? major : other;
    }

    // 4, 3 or 2 when the bass is the chord's first, second or third tone, 1 for a
    // later tone or no bass at all, 0 when the bass is no tone of the chord.
    int bassScore (const RowShape& shape, int root, int bassPitchClass)
    {
        if (bassPitchClass < 0)
            return 1;

        for (int position = 0; position < shape.toneCount; ++position)
            if (MusicTheory::wrapPitchClass (root + shape.tones[(size_t) position]) == bassPitchClass)
                return position < 3 ? 4 - position : 1;
        return 0;
    }
}

Chord nameChordInKey (const KeyInfo& key, const std::vector<int>& pitchClasses, int bassNote)
{
    if (pitchClasses.size() < 2)
        return {};

    const auto& table = key.mode == "major" ? majorKeyChordTable() : otherKeyChordTable();
    const auto& shapes = shapesOf (table);
    const int tonic = MusicTheory::noteNameToPitchClass (key.tonic);
    const int bassPitchClass = bassNote >= 0 ? bassNote % 12 : -1;

    int heard = 0;
    for (auto pc : pitchClasses)
        heard |= 1 << MusicTheory::wrapPitchClass (pc);

    const KeyChordTemplate* bestRow = nullptr;
    int bestScore = -1;
    int bestPriority = 999;

    for (size_t r = 0; r < table.size(); ++r)
    {
        const auto& row = table[r];
        const auto& shape = shapes[r];
        const int root = MusicTheory::wrapPitchClass (tonic + row.semitones);
        // Rotates the formula up to the root within twelve bits: a major triad (bits 0, 4, 7) on
        // root 7 gives bits 7, 11 and 2.
        const int tones = ((shape.mask << root) | (shape.mask >> (12 - root))) & 0xfff;
        // Only a foreign note rules a row out; missing chord tones do not.
        if ((heard & ~tones) != 0)
            continue;

        const int score = bassScore (shape, root, bassPitchClass);
        // The bass outranks priority: in C major, E and G over E become E minor (score 4), not C
        // major over its third (score 3).
        if (score > bestScore || (score == bestScore && row.priority < bestPriority))
        {
            bestRow = &row;
            bestScore = score;
            bestPriority = row.priority;
        }
    }

    if (bestRow == nullptr)
        return {};

    const int root = MusicTheory::wrapPitchClass (tonic + bestRow->semitones);
    Chord chord (MusicTheory::getSharpNoteNames()[(size_t) root], bestRow->quality);
    chord.display = MusicTheory::buildChordSymbol (chord.root, chord.quality, {});
    // Respelling comes last because the root was taken from the sharp names and the bass has to be
    // applied before it.
    return MusicTheory::respellChordForKey (MusicTheory::applyBassInversion (bassPitchClass, chord), key);
}

} // namespace ostinel
