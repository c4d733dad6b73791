/*
 * Lays a melody over the chord progression, takes it off again, mutes it, and names for each chord
 * the melody note heard in it. The events go out through setMelodyHook and are read back through
 * getMelodyHook, while the chords keep only a note name. Layering first pads the progression with
 * rests until it covers the melody, then passes on the events in beat order, and refreshes the
 * names last, because they depend on both the rests and the events.
 */
#include "AppState.h"

#include "ChordDuration.h"

#include <algorithm>
#include <cmath>

namespace ostinel
{

namespace
{
    // By beat, ascending. A beat that is not a number sorts after every other, so a
    // damaged import cannot break the ordering the sort relies on.
    bool beatsBefore (const SavedMelodyEvent& a, const SavedMelodyEvent& b)
    {
        // With a plain < a NaN would count as equal to both 1 and 5 although 1 comes before 5,
        // which breaks the sort. Two NaNs give false both ways, so they keep their order.
        if (std::isnan (a.beat))
            return false;
        if (std::isnan (b.beat))
            return true;
        return a.beat < b.beat;
    }

    juce::String layeredStatusText (int cellsAdded, bool cut)
    {
        if (cellsAdded == 0)
            return "Melody layered";

        auto text = "Melody layered (" + juce::String (cellsAdded) + (cellsAdded == 1 ? " rest cell added" : " rest cells added");
        if (cut)
            text << ", the most allowed: the melody runs on past the last cell";
        return text + ")";
    }

    struct MelodyNote
    {
        int note = 0;
        double start = 0.0;
        double end = 0.0;
    };

    // Pairs note-ons with note-offs; a note still sounding at the end has no
    // length and does not count.
    std::vector<MelodyNote> pairMelodyNotes (std::vector<SavedMelodyEvent> events)
    {
        std::stable_sort (events.begin(), events.end(), beatsBefore);

        std::vector<MelodyNote> open, notes;
        for (auto& event : events)
        {
            // A note-on with velocity 0 falls through and closes a note, as is usual in MIDI. An
            // off with no open note of its pitch is dropped.
            if (event.on && event.velocity > 0)
            {
                open.push_back ({ event.note, event.beat, 0.0 });
                continue;
            }

            // A note-off closes the most recent note of its pitch.
            for (auto it = open.rbegin(); it != open.rend(); ++it)
            {
                if (it->note != event.note)
                    continue;

                notes.push_back ({ it->note, it->start, event.beat });
                // base() of a reverse iterator points one element further on, hence the std::next.
                // The erase invalidates the loop's iterators, so the break has to follow.
                open.erase (std::next (it).base());
                break;
            }
        }
        return notes;
    }
}

void AppState::layerMelody (const std::vector<SavedMelodyEvent>& events, float cellBeats)
{
    noteEdit();
    pushUndo (true);
    clearChordToneFilterAndInsertPoint();

    double lastBeat = 0.0;
    for (auto& event : events)
        if (event.beat > lastBeat)
            lastBeat = event.beat;

    double totalBeats = 0.0;
    for (auto& chord : chords)
        totalBeats += chord.duration;

    int cellsAdded = 0;
    bool cut = false;
    if (cellBeats > 0.0f)
    {
        // A cell of almost no length would take forever to cover the melody.
        const float cellLength = ChordDuration::clamp (cellBeats);
        // With chords of 8 beats in total, a last event at beat 13 and a cell length of 4, two
        // rests are added and the total is 16. The small margin keeps a rounding error in the sum
        // from adding a cell.
        while (totalBeats < lastBeat - 0.0001)
        {
            if (cellsAdded == maxMelodyRestCells || chords.size() >= (size_t) maxRestoredChords)
            {
                cut = true;
                break;
            }

            Chord rest;
            rest.duration = cellLength;
            chords.push_back (std::move (rest));
            totalBeats += cellLength;
            ++cellsAdded;
        }
    }

    auto sorted = events;
    std::stable_sort (sorted.begin(), sorted.end(), beatsBefore);
    if (setMelodyHook)
        setMelodyHook (sorted);

    refreshMelodyNoteNames();
    setMelodyMuted (false);
    chordToneFilter.clear();
    postStatus (layeredStatusText (cellsAdded, cut));
    sendChangeMessage();
}

void AppState::removeMelody()
{
    noteEdit();
    pushUndo (true);

    for (auto& chord : chords)
        chord.melodyNote.clear();

    if (setMelodyHook)
        setMelodyHook ({});

    setMelodyMuted (false);
    postStatus ("Melody removed");
    sendChangeMessage();
}

bool AppState::hasAnyMelodyNote() const
{
    OSTINEL_ASSERT_MESSAGE_THREAD
    return std::any_of (chords.begin(), chords.end(), [] (const Chord& c) { return c.melodyNote.isNotEmpty(); });
}

void AppState::setMelodyMuted (bool muted)
{
    noteEdit();
    // An unchanged flag reaches neither the hook nor the listeners, so layerMelody and
    // removeMelody send their own change message.
    if (melodyMuted == muted)
        return;

    melodyMuted = muted;
    if (melodyMutedHook)
        melodyMutedHook (muted);
    sendChangeMessage();
}

void AppState::refreshMelodyNoteNames()
{
    noteEdit();
    if (! getMelodyHook)
        return;

    const auto notes = pairMelodyNotes (getMelodyHook());
    const bool flats = getEffectiveKey().prefersFlats();
    constexpr double boundaryTolerance = 0.0001; // a note that only touches a chord's edge is not in it

    double chordStart = 0.0;
    for (auto& chord : chords)
    {
        const double chordEnd = chordStart + chord.duration;

        const MelodyNote* earliest = nullptr;
        // A note held from beat 3 to 5 counts for a chord at 4 to 8, one from 2 to 4 does not. The
        // list is in order of note ends, hence the search for the smallest start.
        for (auto& note : notes)
            if (note.start < chordEnd - boundaryTolerance && note.end > chordStart + boundaryTolerance)
                if (earliest == nullptr || note.start < earliest->start)
                    earliest = &note;

        chord.melodyNote = earliest != nullptr ? MusicTheory::pitchClassToNoteName (earliest->note % 12, flats)
                                               : juce::String();
        chordStart = chordEnd;
    }
}

} // namespace ostinel
