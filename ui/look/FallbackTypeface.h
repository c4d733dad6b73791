#pragma once

#include "ui/look/logic/FontCharacterMap.h"

#include <juce_graphics/juce_graphics.h>

namespace ostinel
{

// One embedded face that draws the characters it lacks from other embedded faces.
//
// JUCE 7 on Linux draws a character its face lacks with the platform's fallback font,
// looked up by a name that is empty on most machines, so "B♭" would show a box: none of
// the interface faces has ♭ or ♯. This typeface asks its own character map which face
// has each character and draws it from the first that does, scaled so both faces share
// one em, on the same baseline. Glyph numbers of the primary face pass through
// unchanged; those of a fallback face carry its index above bit 24.
class FallbackTypeface : public juce::Typeface
{
public:
    struct Face
    {
        juce::Typeface::Ptr typeface;
        FontCharacterMap characters;
    };

    // primary names the typeface (family and style); fallbacks are tried in order.
    FallbackTypeface (Face primary, std::vector<Face> fallbacks);

    float getAscent() const override;
    float getDescent() const override;
    float getHeightToPointsFactor() const override;
    float getStringWidth (const juce::String& text) override;
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override;
    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override;
    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight) override;

    // Index into the faces (0 the primary) that draws a character.
    size_t faceFor (juce::juce_wchar character) const noexcept;

private:
    std::vector<Face> faces;
    std::vector<float> scales; // a face's outline units to the primary's

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FallbackTypeface)
};

} // namespace ostinel
