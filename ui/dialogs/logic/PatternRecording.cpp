/*
 * Works out each stage of recording a pattern as plain values: the dialog's setup, the capture
 * request, the plan and count-in steps, then the confirmation lines and the bank holding the take.
 * The setup from makeCreatePatternSetup is needed again in settingsFromCreateDialog, whose request
 * feeds planPatternCapture. Nothing is stored here, so the caller keeps the count-in's position
 * and passes it to countInTick on each tick.
 */
#include "PatternRecording.h"

#include "PatternSlots.h"

#include "core/theory/TheorySymbols.h"
#include "core/voicing/ChordVoicing.h"
#include "ui/dialogs/logic/DialogFieldRules.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ostinel
{

Chord getRecordTargetChord (const std::vector<Chord>& chords, const Chord& target)
{
    // A chord with the right id that has since become a rest is skipped, and the target's own copy
    // is used if that still has a root.
    for (const auto& chord : chords)
        if (chord.id == target.id && ! chord.isRest())
            return chord;

    if (! target.isRest())
        return target;

    // Gives a default Chord when the progression holds nothing but rests.
    return firstChordWithRoot (chords);
}

juce::String createPatternTitle (int slot)
{
    // patternSlotLetter returns an empty text above 3, so larger slots are titled as D.
    return slot <= 0 ? juce::String ("Create Pattern") : "Record Pattern " + patternSlotLetter (juce::jmin (slot, 3));
}

juce::String confirmPatternTitle (int slot)
{
    return slot <= 0 ? juce::String ("Confirm Pattern") : "Confirm Pattern " + patternSlotLetter (juce::jmin (slot, 3));
}

CreatePatternSetup makeCreatePatternSetup (int slot, const PatternBank& bank, int workMeterNum, int workMeterDen,
                                           std::optional<float> currentTempo, bool dawRecordingAvailable,
                                           const Chord& target)
{
    CreatePatternSetup setup;
    setup.title = createPatternTitle (slot);
    setup.tempo = currentTempo.has_value() ? (int) std::lround (*currentTempo) : 120;
    setup.dawRecordingAvailable = dawRecordingAvailable;
    setup.chordLabel = TheorySymbols::chordNameWithSigns (target.display);

    const auto& slotA = bank.slots[0];
    // Slot A's meter goes before the work's whichever slot is being recorded, slot A itself
    // included; slot only affects the title.
    if (isPatternRecorded (slotA))
    {
        setup.tsNum = slotA.tsNum;
        setup.tsDen = slotA.tsDen;
        setup.slotAGrouping = slotA.grouping;
        setup.meterFromSlotA = true;
        setup.meterKnown = true;
    }
    else if (workMeterNum >= 1 && workMeterDen >= 1)
    {
        // A work meter with a part below 1 counts as unknown: 4/4 stays and meterKnown remains
        // false.
        setup.tsNum = workMeterNum;
        setup.tsDen = workMeterDen;
        setup.meterKnown = true;
    }

    return setup;
}

PatternCaptureRequest settingsFromCreateDialog (const CreatePatternChoices& choices, const CreatePatternSetup& setup)
{
    PatternCaptureRequest settings;
    settings.bpm = (float) tempoFromChipText (choices.tempoText);
    settings.tsNum = choices.tsNum;
    settings.tsDen = choices.tsDen;
    settings.grouping = choices.grouping;
    settings.metronome = choices.metronome;
    settings.preCount = choices.preCount;
    settings.softQuantize = choices.softQuantize;
    settings.recordFromDaw = setup.dawRecordingAvailable && choices.recordFromDaw;
    settings.bars = juce::jlimit (1, 2, choices.bars);

    // Overwrites the meter and grouping copied from the choices above, so it has to come after
    // them.
    if (setup.meterFromSlotA)
    {
        settings.tsNum = setup.tsNum;
        settings.tsDen = setup.tsDen;
        settings.grouping = setup.slotAGrouping;
    }

    return settings;
}

int patternBarIntervalMs (const PatternCaptureRequest& settings)
{
    // The tempo counts quarter notes, so it is converted to beats of the meter's denominator. 6/8
    // at 120 BPM gives 8 * 0.25 * 120 = 240 eighths a minute, and a bar of 6 * 60000 / 240 = 1500
    // ms. Tempos under 20 are treated as 20.
    const double beatsPerMinute = (double) settings.tsDen * 0.25 * (double) std::max (settings.bpm, 20.0f);
    // Catches a denominator of zero or less before the division. The negated test also sends NaN
    // this way.
    if (! (beatsPerMinute > 0.0))
        return 10;
    return std::max (10, (int) std::lround ((double) settings.tsNum * 60000.0 / beatsPerMinute));
}

juce::String recordingPatternStatus()
{
    return "Recording pattern...";
}

PatternCapturePlan planPatternCapture (const PatternCaptureRequest& settings, const juce::String& chordSymbol)
{
    PatternCapturePlan plan;

    // Returns before preCount and metronome are looked at, so a host capture gets no count-in and
    // no click even when both are set.
    if (settings.recordFromDaw)
    {
        plan.fromHost = true;
        plan.status = juce::String::fromUTF8 ("Waiting for DAW to start\xe2\x80\xa6");
        return plan;
    }

    if (settings.preCount)
    {
        const int bars = juce::jlimit (1, 2, settings.bars);
        plan.status = "Record " + juce::String (bars) + " measure" + (bars == 1 ? "" : "s") + " of your pattern";
        if (chordSymbol.isNotEmpty())
            plan.status << " for the " << chordSymbol << " chord";
        // The count-in lasts two bars whatever settings.bars says; that value only changes the
        // wording of the status.
        plan.countInNumber = 2;
        plan.countInBars = 2;
        plan.barIntervalMs = patternBarIntervalMs (settings);
    }
    else
    {
        plan.status = recordingPatternStatus();
    }

    if (settings.metronome)
    {
        plan.click = true;
        plan.clickGrouping = settings.grouping.count >= 1 ? settings.grouping
                                                          : getDefaultGrouping (settings.tsNum, settings.tsDen);
    }

    return plan;
}

PatternCountInStep countInTick (int barsLeft, int shownNumber)
{
    PatternCountInStep step;
    // Starting from 2 bars, the first tick leaves 1, shows 1 and keeps ticking; the second leaves
    // 0, hides the number, sets the recording status and stops the timer through keepTicking.
    step.barsLeft = barsLeft - 1;
    step.shownNumber = shownNumber;

    if (step.barsLeft > 0)
    {
        step.shownNumber = step.barsLeft;
        step.keepTicking = true;
        return step;
    }

    step.barsLeft = 0;
    step.shownNumber = 0;
    step.status = recordingPatternStatus();
    return step;
}

PatternCaptureRequest settingsAfterHostTake (PatternCaptureRequest settings, double hostTempo, int hostNumerator,
                                             int hostDenominator)
{
    settings.tsNum = hostNumerator;
    settings.tsDen = hostDenominator;
    settings.bpm = (float) hostTempo;
    settings.preCount = false;
    return settings;
}

PatternConfirmationLines describeRecordedPattern (const Pattern& take, const Chord& chord, bool openVoicing)
{
    PatternConfirmationLines lines;

    // Comes before the exit for an empty take, so a take whose notes were all dropped still gets
    // its warning.
    if (take.droppedNoteCount > 0)
        lines.warningText = "Some notes excluded. Pattern must contain only notes from "
                          + TheorySymbols::chordNameWithSigns (chord.display) + ".";

    if (chord.isRest() || take.notes.empty())
        return lines;

    // Notes are compared by pitch class, so a chord tone counts as played in whichever octave it
    // was struck. Adding 12 before the second remainder keeps the index in 0 to 11 for negative
    // numbers: -1 becomes 11.
    std::array<bool, 12> played {};
    for (const auto& note : take.notes)
        played[(size_t) (((note.midi % 12) + 12) % 12)] = true;

    for (const int note : voiceChord (chord, openVoicing))
    {
        if (! played[(size_t) (((note % 12) + 12) % 12)])
        {
            lines.noteText = "Some notes from " + TheorySymbols::chordNameWithSigns (chord.display) + " were not played.";
            break;
        }
    }

    return lines;
}

ConfirmedPattern storeConfirmedPattern (PatternBank bank, int recordSlot, const Pattern& take)
{
    ConfirmedPattern confirmed;
    confirmed.slot = juce::jlimit (0, 3, recordSlot);

    // Slot A must be checked before the take is written. With recordSlot 2 and an empty A, the
    // take lands in slot 0 and movedToSlotA tells the caller to follow it there.
    if (confirmed.slot > 0 && ! isPatternRecorded (bank.slots[0]))
    {
        confirmed.slot = 0;
        confirmed.movedToSlotA = true;
    }

    bank.slots[(size_t) confirmed.slot] = take;
    confirmed.bank = std::move (bank);
    return confirmed;
}

std::optional<int> chordIndexForIdText (const std::vector<Chord>& chords, const juce::String& idText)
{
    if (idText.isEmpty())
        return std::nullopt;

    for (size_t i = 0; i < chords.size(); ++i)
        if (chords[i].id.toString() == idText)
            return (int) i;

    return std::nullopt;
}

} // namespace ostinel
