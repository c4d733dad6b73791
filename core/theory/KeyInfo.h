#pragma once

#include <juce_core/juce_core.h>
#include <optional>

namespace ostinel
{

// A key: tonic note name, scale id (catalogue id or "custom:" + 12 digits) and
// how sure the system is of it (0..1).
struct KeyInfo
{
    juce::String tonic { "C" };
    juce::String mode { "major" };
    double confidence = 0.0;

    KeyInfo() = default;
    KeyInfo (juce::String tonicName, juce::String scaleId, double keyConfidence = 0.0)
        : tonic (std::move (tonicName)), mode (std::move (scaleId)), confidence (keyConfidence) {}

    KeyInfo& assign (const KeyInfo& other) { return *this = other; }

    juce::String getDisplayName() const;
    bool prefersFlats() const;
    int getSignatureDirection() const;
    bool isChurchMode() const;
    bool isMinorFamily() const;

    bool operator== (const KeyInfo& other) const
    {
        return tonic == other.tonic && mode == other.mode && confidence == other.confidence;
    }
    bool operator!= (const KeyInfo& other) const { return ! (*this == other); }
};

using OptionalKeyInfo = std::optional<KeyInfo>;

KeyInfo makeDefaultKeyInfo();
KeyInfo copyKeyInfo (const KeyInfo& key);
OptionalKeyInfo makeOptionalKeyInfo (const KeyInfo& key);

namespace OptionalKeyInfoOps
{
    // Copy-assigns into an engaged optional, else constructs in place.
    void assign (OptionalKeyInfo& target, const KeyInfo& key);
}

namespace MusicTheory
{
    // The name a musician gives the tonic of a key on this pitch class: of the sharp
    // and the flat name, the one whose key signature has fewer accidentals (D-flat,
    // not C-sharp, major; C-sharp, not D-flat, minor). A church mode is counted by its
    // parent major scale; other scales by the major or the minor key on their tonic,
    // whichever their third makes them. Where both have six, keys with a major third
    // take the sharp name (F-sharp major) and the others the flat name (E-flat minor).
    juce::String getUsualTonicName (int tonicPitchClass, const juce::String& scaleId);

    juce::String getOctatonicNoteName (const juce::String& scaleId, int tonicPitchClass, int pitchClass);
    juce::String stripLeadingAccidental (const juce::String& text);
}

} // namespace ostinel
