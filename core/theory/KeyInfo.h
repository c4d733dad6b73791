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
    juce::String getOctatonicNoteName (const juce::String& scaleId, int tonicPitchClass, int pitchClass);
    juce::String stripLeadingAccidental (const juce::String& text);
}

} // namespace ostinel
