#include "AppState.h"

#include <algorithm>

namespace ostinel
{

namespace
{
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
        std::stable_sort (events.begin(), events.end(),
                          [] (const SavedMelodyEvent& a, const SavedMelodyEvent& b) { return a.beat < b.beat; });

        std::vector<MelodyNote> open, notes;
        for (auto& event : events)
        {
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
                open.erase (std::next (it).base());
                break;
            }
        }
        return notes;
    }
}

void AppState::setMelodyMuted (bool muted)
{
    if (melodyMuted == muted)
        return;

    melodyMuted = muted;
    if (melodyMutedHook)
        melodyMutedHook (muted);
    sendChangeMessage();
}

void AppState::refreshMelodyNoteNames()
{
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
