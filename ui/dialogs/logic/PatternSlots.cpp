/*
 * Answers questions about the four-slot pattern bank and the chords using it, hands the bank to
 * the playback engine, and turns a pattern into MIDI events for a preview. Slot A, index 0,
 * carries the bank: clearing it empties the other slots, and the engine plays patterns only while
 * it is recorded. The slot summary and the manager's buttons both ask findChordForPattern, so they
 * agree on whether a chord is available. makePatternPreview yields a single pass, which
 * repeatPatternPreview then strings together.
 */
#include "PatternSlots.h"

#include "core/playback/PatternRendering.h"
#include "core/playback/PlaybackEngine.h"

#include <algorithm>
#include <cmath>

namespace ostinel
{

namespace
{
    bool isSlotIndex (int slot) noexcept { return slot >= 0 && slot <= 3; }

    // Null for an index outside 0 to 3. The pointer refers into the caller's bank and must not
    // outlive it.
    const Pattern* slotPattern (const PatternBank& bank, int slot)
    {
        return isSlotIndex (slot) ? &bank.slots[(size_t) slot] : nullptr;
    }


    juce::int64 samplePosition (double samplesPerBeat, double beat)
    {
        // Each position is rounded from the start of the pattern, so rounding errors do not add
        // up. At 22050 samples per beat, beat 1.5 falls on sample 33075.
        return (juce::int64) std::llround (samplesPerBeat * beat);
    }
}

juce::String patternSlotLetter (int slot)
{
    return isSlotIndex (slot) ? juce::String::charToString ((juce::juce_wchar) ('A' + slot)) : juce::String();
}

bool isPatternRecorded (const Pattern& pattern) noexcept
{
    return ! pattern.isEmpty();
}

int recordedSlotCount (const PatternBank& bank) noexcept
{
    return (int) std::count_if (bank.slots.begin(), bank.slots.end(), [] (const Pattern& p) { return isPatternRecorded (p); });
}

Chord firstChordWithRoot (const std::vector<Chord>& chords)
{
    for (const auto& chord : chords)
        if (! chord.isRest())
            return chord;
    return {};
}

Chord findChordForPattern (const PatternBank& bank, const std::vector<Chord>& chords, int slot)
{
    const auto* pattern = slotPattern (bank, slot);
    if (pattern == nullptr)
        return {};

    // The chord the pattern was recorded on wins, even if it now uses another slot.
    if (pattern->refId.isNotEmpty())
        for (const auto& chord : chords)
            if (! chord.isRest() && chord.id.toString() == pattern->refId)
                return chord;

    // Otherwise the first chord resolving to this slot is taken, passing over rests and chords
    // tied to the one before. The result is indexed in step with chords.
    const auto slots = patternSlotsInForce (chords);
    for (size_t i = 0; i < chords.size(); ++i)
    {
        const bool tiedRepeat = i > 0 && chords[i].isTiedToPrevious (chords[i - 1]);
        if (! chords[i].isRest() && ! tiedRepeat && bank.resolveSlot (slots[i]) == slot)
            return chords[i];
    }

    // Only slot A falls back to a chord that does not use it. An unused B to D gives a default
    // Chord, which callers test with isRest().
    return slot == 0 ? firstChordWithRoot (chords) : Chord();
}

int countChordsUsingSlot (const PatternBank& bank, const std::vector<Chord>& chords, int slot)
{
    int count = 0;
    const auto slots = patternSlotsInForce (chords);
    // Tied repeats are counted here, unlike in the search of findChordForPattern.
    for (size_t i = 0; i < chords.size(); ++i)
        if (! chords[i].isRest() && bank.resolveSlot (slots[i]) == slot)
            ++count;
    return count;
}

PatternSlotSummary describePatternSlot (const PatternBank& bank, const std::vector<Chord>& chords, int slot)
{
    const auto* pattern = slotPattern (bank, slot);
    if (pattern == nullptr)
        return {};

    PatternSlotSummary summary;
    summary.strict = pattern->strict;
    summary.recorded = isPatternRecorded (*pattern);
    // The strict flag is filled in before this exit, so it is reported for an empty slot too.
    if (! summary.recorded)
        return summary;

    juce::StringArray parts;
    if (pattern->ref.isNotEmpty())
        parts.add ("Recorded on " + pattern->ref);
    parts.add (pattern->bars == 2 ? "2 bars" : "1 bar");

    const int users = countChordsUsingSlot (bank, chords, slot);
    parts.add ("used by " + juce::String (users) + (users == 1 ? " chord" : " chords"));
    // The separator is not ASCII, so it has to go through fromUTF8; a plain char literal would be
    // misread by juce::String.
    summary.summary = parts.joinIntoString (juce::String::fromUTF8 (" \xc2\xb7 "));

    // The missing chord takes precedence: slot A shows the note about clearing only when it has a
    // chord.
    if (findChordForPattern (bank, chords, slot).isRest())
        summary.hint = "Assign this pattern to a chord to re-record it.";
    else if (slot == 0 && recordedSlotCount (bank) >= 2)
        summary.hint = "Clearing A clears all patterns.";

    return summary;
}

PatternManagerButtons patternManagerButtons (const PatternBank& bank, const std::vector<Chord>& chords, int slot)
{
    const auto* pattern = slotPattern (bank, slot);
    if (pattern == nullptr || ! isPatternRecorded (*pattern))
        return {};

    return { true, ! findChordForPattern (bank, chords, slot).isRest() };
}

PatternBank clearPatternSlot (PatternBank bank, int slot)
{
    // Clearing A gives back a wholly empty bank, since variations cannot stay without it. An index
    // outside 0 to 3 leaves the bank as it was.
    if (slot == 0)
        return {};

    if (isSlotIndex (slot))
        bank.slots[(size_t) slot] = Pattern();
    return bank;
}

bool clearingAsksFirst (const PatternBank& bank, int slot) noexcept
{
    // Clearing A also drops the variations, so the question is asked only when more than one slot
    // is recorded.
    return slot == 0 && recordedSlotCount (bank) > 1;
}

PatternBank handPatternsToEngine (PlaybackEngine& engine, const PatternBank& bank)
{
    // The bank is set before patterns are enabled, and patterns are disabled before the bank is
    // cleared, so they are not switched on ahead of their data. The caller should keep the
    // returned bank, as it matches what the engine was given: with slot A empty, recorded
    // variations are dropped as well.
    if (isPatternRecorded (bank.slots[0]))
    {
        engine.setPatternBank (bank);
        engine.setPatternsEnabled (true);
        return bank;
    }

    engine.setPatternsEnabled (false);
    engine.clearPatternBank();
    return {};
}

PatternCaptureRequest reRecordSettings (const PatternBank& bank, int slot, std::optional<float> currentTempo)
{
    const int s = juce::jlimit (0, 3, slot);
    auto settings = captureSettingsOf (bank.slots[(size_t) s]);

    // Without a current tempo, the one from captureSettingsOf stands.
    if (currentTempo.has_value())
        settings.bpm = *currentTempo;

    // A variation is recorded again in slot A's meter and grouping, even if its own differ.
    if (s > 0)
    {
        const auto& slotA = bank.slots[0];
        settings.tsNum = slotA.tsNum;
        settings.tsDen = slotA.tsDen;
        settings.grouping = slotA.grouping;
    }

    return settings;
}

std::optional<PatternPreview> makePatternPreview (const Pattern& pattern, double sampleRate, int chordVelocity)
{
    if (! isPatternRecorded (pattern))
        return std::nullopt;

    // The floors keep the divisor positive and the result above zero. 48000 Hz at 120 BPM gives
    // 24000 samples per beat.
    const double samplesPerBeat = std::max (sampleRate, 1.0) * 60.0 / (double) std::max (pattern.bpm, 20.0f);
    const int velocityScale = juce::jlimit (1, 127, chordVelocity);

    // Note-offs are collected apart so that they can be placed ahead of everything else before the
    // stable sort. When a note ends on the sample where the same pitch starts again, the off then
    // comes first and does not cut the new note.
    std::vector<juce::MidiMessage> noteOffs, others;
    noteOffs.reserve (pattern.notes.size());
    others.reserve (pattern.notes.size() + pattern.ccs.size() + 1);

    for (const auto& note : pattern.notes)
    {
        const int number = juce::jlimit (0, 127, note.midi);
        // The note's velocity acts as a percentage of the chord's: 50 with a chord velocity of 100
        // gives 50, with 64 gives 32. The lower limit is 1 because a MIDI note-on with velocity 0
        // means note-off.
        const int velocity = juce::jlimit (1, 127, (int) std::lround (note.velocity * velocityScale / 100.0));

        auto on = juce::MidiMessage::noteOn (1, number, (juce::uint8) velocity);
        on.setTimeStamp ((double) samplePosition (samplesPerBeat, note.start));
        others.push_back (on);

        auto off = juce::MidiMessage::noteOff (1, number, (juce::uint8) 0);
        off.setTimeStamp ((double) samplePosition (samplesPerBeat, note.start + note.duration));
        noteOffs.push_back (off);
    }

    for (const auto& cc : expandPatternControllers (pattern, pattern.totalBeats))
    {
        auto message = juce::MidiMessage::controllerEvent (1, juce::jlimit (0, 127, cc.num), juce::jlimit (0, 127, cc.value));
        message.setTimeStamp ((double) samplePosition (samplesPerBeat, cc.beat));
        others.push_back (message);
    }

    PatternPreview preview;
    preview.events = std::move (noteOffs);
    preview.events.insert (preview.events.end(), others.begin(), others.end());
    std::stable_sort (preview.events.begin(), preview.events.end(),
                      [] (const juce::MidiMessage& a, const juce::MidiMessage& b) { return a.getTimeStamp() < b.getTimeStamp(); });

    // The length comes from totalBeats, not from the last event, so a note-off may lie beyond it.
    preview.lengthSamples = samplePosition (samplesPerBeat, pattern.totalBeats);
    return preview;
}

PatternPreview repeatPatternPreview (const PatternPreview& onePass, juce::int64 minimumSamples, size_t maxEvents)
{
    // The floors of 1 keep the divisions below defined for a pass with no length or no events.
    const auto passLength = std::max<juce::int64> (onePass.lengthSamples, 1);
    const auto eventsPerPass = std::max<size_t> (onePass.events.size(), 1);
    // Rounds up to whole passes: 100000 samples wanted from a pass of 48000 gives 3.
    const auto wanted = std::max<juce::int64> ((minimumSamples + passLength - 1) / passLength, 1);
    // Rounds down, so 1000 events at 300 per pass allow 3 passes. One pass is always kept, even if
    // it alone exceeds maxEvents.
    const auto allowed = std::max<juce::int64> ((juce::int64) (maxEvents / eventsPerPass), 1);
    const auto passes = std::min (wanted, allowed);

    PatternPreview repeated;
    repeated.lengthSamples = passLength * passes;
    repeated.events.reserve (onePass.events.size() * (size_t) passes);

    for (juce::int64 pass = 0; pass < passes; ++pass)
    {
        const auto start = (double) (pass * passLength);
        for (auto message : onePass.events)
        {
            auto time = message.getTimeStamp();
            // A note still sounding at the end of the pass is closed there, so it does not run
            // into the next pass and end a note of the same pitch early.
            if (message.isNoteOff())
                time = std::min (time, (double) passLength);
            message.setTimeStamp (start + time);
            repeated.events.push_back (message);
        }
    }

    // Shortened note-offs can be out of order within their pass. Where one shares its time with
    // the next pass's first note-on, the stable sort keeps the off first, as it was added earlier.
    std::stable_sort (repeated.events.begin(), repeated.events.end(),
                      [] (const juce::MidiMessage& a, const juce::MidiMessage& b) { return a.getTimeStamp() < b.getTimeStamp(); });
    return repeated;
}

} // namespace ostinel
