/*
 * Works out a key's tonic and scale once and packs the answers into a ResolvedKey, with a bit mask
 * of the scale's steps and a twelve-slot index of its diatonic table.
 */
#include "ResolvedKey.h"

#include "CustomScales.h"
#include "IdMatching.h"
#include "Notes.h"

namespace ostinel
{

namespace MusicTheory
{
    ResolvedKey resolveKey (const KeyInfo& key)
    {
        ResolvedKey resolved;
        resolved.key = key;
        resolved.tonicPitchClass = noteNameToPitchClass (key.tonic);
        resolved.tonicLetter = key.tonic.isEmpty() ? -1 : letterIndexOf (key.tonic[0]);
        resolved.scale = &getScaleInfo (key.mode);
        resolved.diatonicChords = &getDiatonicChords (key.mode);
        resolved.customScale = parseCustomScaleId (key.mode).has_value();
        resolved.major = key.mode == "major";
        resolved.minor = key.mode == "minor";
        resolved.minorFamily = key.isMinorFamily();
        resolved.churchMode = resolved.scale->kind == 1;
        resolved.alteredDominant = key.mode == "altered_dominant";
        resolved.signatureDirection = key.getSignatureDirection();

        // Major's steps 0 2 4 5 7 9 11 give the mask 0xab5.
        for (const auto& degree : resolved.scale->degrees)
            resolved.scaleMask |= 1 << wrapPitchClass (degree.semitones);

        for (const auto& row : *resolved.diatonicChords)
        {
            // Where two rows share a step, the first keeps the slot. A row outside 0..11 would
            // wrap onto a slot that is not its own, so it is passed over.
            auto& slot = resolved.rowAt[(size_t) wrapPitchClass (row.semitones)];
            if (slot == nullptr && row.semitones >= 0 && row.semitones < 12)
                slot = &row;
        }

        return resolved;
    }
}

} // namespace ostinel
