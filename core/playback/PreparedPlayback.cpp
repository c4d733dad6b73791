/*
 * Turns a chord progression and its pattern bank into finished note and event lists.
 * buildArrangement prepares the progression as a whole, with ties merged into runs, while
 * buildTriggerSet prepares each chord as a separate audition. Both look up the slot in force,
 * render its pattern and pass the notes and controllers through patternMidiEvents. Results are
 * returned by value and no state is kept between calls.
 */
#include "PreparedPlayback.h"

#include "PlaybackBounds.h"

#include <algorithm>

namespace ostinel
{

namespace
{
    // The pattern that plays for a chord with this slot in force, or null.
    const Pattern* patternFor (PatternSlot slotInForce, const PatternBank& bank)
    {
        const int slot = bank.resolveSlot (slotInForce);
        return slot >= 0 ? &bank.slots[(size_t) slot] : nullptr;
    }

    std::vector<MelodyMidiEvent> renderedPattern (const Pattern& pattern, const Chord& chord, double beats,
                                                  const VoicingOptions& options)
    {
        return patternMidiEvents (renderPatternNotes (pattern, chord, beats, options.openVoicing, options.equalVoiceCount,
                                                      options.bassDoublingOctave, options.lowRootOctave),
                                  expandPatternControllers (pattern, beats));
    }
}

std::vector<MelodyMidiEvent> patternMidiEvents (const std::vector<RenderedPatternNote>& notes,
                                                const std::vector<PatternControlEvent>& controllers)
{
    std::vector<MelodyMidiEvent> events;
    events.reserve (notes.size() * 2 + controllers.size());

    for (const auto& note : notes)
    {
        const int key = PlaybackBounds::noteNumber (note.note);
        // The floor is 1 because MIDI reads a note-on with velocity 0 as a note-off.
        const int velocity = juce::jlimit (1, 127, note.velocity);
        events.push_back ({ note.start, juce::MidiMessage (0x90, key, velocity) });
        events.push_back ({ note.start + note.duration, juce::MidiMessage (0x80, key, 0) });
    }

    for (const auto& controller : controllers)
        events.push_back ({ controller.beat, juce::MidiMessage (0xB0, PlaybackBounds::noteNumber (controller.num),
                                                                PlaybackBounds::noteNumber (controller.value)) });

    // The loops append note by note, so a note at beat 0 lasting 4 and one at beat 1 lasting 1
    // leave beats 0, 4, 1, 2 here, still to be put in time order.
    orderForPlayback (events);
    return events;
}

Arrangement buildArrangement (const std::vector<Chord>& chords, const PatternBank& bank, const VoicingOptions& options)
{
    Arrangement arrangement;
    auto& prepared = arrangement.chords;
    prepared.resize (chords.size());

    for (size_t k = 0; k < chords.size(); ++k)
    {
        prepared[k].durationBeats = chords[k].duration;
        prepared[k].continuesPrevious = k > 0 && chords[k].isTiedToPrevious (chords[k - 1]);
    }

    // Goes backwards because a run builds on the chord after it: durations 4, 2, 2 with the last
    // two tied give runs of 8, 4, 2. The test comes before the decrement, so index 0 is handled
    // and an empty list is skipped.
    for (size_t k = chords.size(); k-- > 0;)
    {
        const bool continued = k + 1 < chords.size() && prepared[k + 1].continuesPrevious;
        prepared[k].runBeats = prepared[k].durationBeats + (continued ? prepared[k + 1].runBeats : 0.0);
    }

    const auto slots = patternSlotsInForce (chords);
    for (size_t k = 0; k < chords.size(); ++k)
    {
        prepared[k].blockNotes = PlaybackBounds::playableNotes (getVoicedNotes (chords[k], true, options));
        if (const auto* pattern = patternFor (slots[k], bank))
            prepared[k].patternEvents = renderedPattern (*pattern, chords[k], prepared[k].runBeats, options);
    }

    return arrangement;
}

TriggerSet buildTriggerSet (const std::vector<Chord>& chords, const PatternBank& bank, const VoicingOptions& options)
{
    TriggerSet set;
    set.chords.resize (chords.size());

    const auto slots = patternSlotsInForce (chords);
    for (size_t k = 0; k < chords.size(); ++k)
    {
        auto& request = set.chords[k];
        request.notes = PlaybackBounds::playableNotes (getVoicedNotes (chords[k], true, options));

        // A triggered pattern plays one cycle.
        if (const auto* pattern = patternFor (slots[k], bank))
        {
            request.events = renderedPattern (*pattern, chords[k], pattern->totalBeats, options);
            // A pattern that renders no events leaves lengthBeats at 0, so the request counts as a
            // block chord.
            if (! request.events.empty())
                request.lengthBeats = pattern->totalBeats;
        }

        set.mostEvents = std::max (set.mostEvents, request.events.size());
    }

    // Done after the loop, once mostEvents is final. The vector stays empty and gains just
    // capacity, which a copy of the set need not keep.
    set.spareEvents.reserve (set.mostEvents);
    return set;
}

} // namespace ostinel
