/*
 * Presents several faces to JUCE as one typeface. Text is cut into runs by faceFor, each run is
 * measured by its own face, and the face's index is packed into the glyph numbers. When JUCE later
 * asks for a glyph's shape, that index leads back to the face. Offsets and outlines use the same
 * scales, so spacing and shapes agree.
 */
#include "ui/look/FallbackTypeface.h"

namespace ostinel
{

namespace
{
    // Bits from 24 up hold the face and the lower 24 the glyph: glyph 5 of face 1 becomes
    // 16777221.
    constexpr int faceShift = 24;
    constexpr int glyphMask = (1 << faceShift) - 1;
}

// The primary's typeface must not be null, as its name and style are read here; null fallbacks are
// left out. faces and scales must keep the same order and length, since one index serves both.
FallbackTypeface::FallbackTypeface (Face primary, std::vector<Face> fallbacks)
    : juce::Typeface (primary.typeface->getName(), primary.typeface->getStyle())
{
    faces.push_back (std::move (primary));
    for (auto& face : fallbacks)
        if (face.typeface != nullptr)
            faces.push_back (std::move (face));

    const auto primaryEm = faces.front().characters.emPerNormalisedHeight();
    for (const auto& face : faces)
        scales.push_back ((float) (primaryEm / face.characters.emPerNormalisedHeight()));
}

float FallbackTypeface::getAscent() const { return faces.front().typeface->getAscent(); }
float FallbackTypeface::getDescent() const { return faces.front().typeface->getDescent(); }
float FallbackTypeface::getHeightToPointsFactor() const { return faces.front().typeface->getHeightToPointsFactor(); }

size_t FallbackTypeface::faceFor (juce::juce_wchar character) const noexcept
{
    const auto c = (std::uint32_t) character;
    // Control characters such as a newline stay with the primary face, so they never start a
    // fallback run.
    if (faces.front().characters.hasCharacter (c) || c < 0x20)
        return 0;

    for (size_t i = 1; i < faces.size(); ++i)
        if (faces[i].characters.hasCharacter (c))
            return i;

    // No face has the character, so the primary draws whatever it uses for a missing one.
    return 0;
}

float FallbackTypeface::getStringWidth (const juce::String& text)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    getGlyphPositions (text, glyphs, offsets);
    return offsets.isEmpty() ? 0.0f : offsets.getLast();
}

void FallbackTypeface::getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets)
{
    // Runs of characters from one face keep that face's kerning inside the run.
    xOffsets.add (0.0f);
    // x is where the current run starts. If B is 0.6 wide and a fallback ♭ ends at 0.5 in its own
    // face with scale 0.8, "B♭" gives the offsets 0, 0.6 and 1.0.
    float x = 0.0f;

    for (auto t = text.getCharPointer(); ! t.isEmpty();)
    {
        const auto runStart = t;
        const auto face = faceFor (*t);
        // The first character always matches its own face, so each pass consumes at least one and
        // the outer loop ends.
        while (! t.isEmpty() && faceFor (*t) == face)
            ++t;

        juce::Array<int> runGlyphs;
        juce::Array<float> runOffsets;
        faces[face].typeface->getGlyphPositions (juce::String (runStart, t), runGlyphs, runOffsets);

        const auto scale = scales[face];
        for (int i = 0; i < runGlyphs.size(); ++i)
        {
            glyphs.add (face == 0 ? runGlyphs[i] : (int) ((face << faceShift) | (size_t) (runGlyphs[i] & glyphMask)));
            // There is one more offset than glyphs: entry i + 1 is the right edge of glyph i, and
            // the leading 0 is already in xOffsets.
            xOffsets.add (x + runOffsets[i + 1] * scale);
        }

        if (! runOffsets.isEmpty())
            x += runOffsets.getLast() * scale;
    }
}

bool FallbackTypeface::getOutlineForGlyph (int glyphNumber, juce::Path& path)
{
    // A negative glyph number becomes a huge index here and is refused by the range check.
    const auto face = (size_t) (glyphNumber >> faceShift);
    if (face >= faces.size())
        return false;

    if (! faces[face].typeface->getOutlineForGlyph (glyphNumber & glyphMask, path))
        return false;

    // Scaling about the origin leaves the baseline, at y 0, where it is.
    if (face != 0)
        path.applyTransform (juce::AffineTransform::scale (scales[face]));
    return true;
}

juce::EdgeTable* FallbackTypeface::getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float)
{
    // The faces JUCE makes from font data draw unhinted; so do these, so a fallback
    // glyph and its neighbours sit on one baseline at every size.
    juce::Path path;
    // A blank glyph such as a space has no outline and yields null; its width still comes from the
    // offsets.
    if (! getOutlineForGlyph (glyphNumber, path) || path.isEmpty())
        return nullptr;

    return new juce::EdgeTable (path.getBoundsTransformed (transform).getSmallestIntegerContainer().expanded (1, 0),
                                path, transform);
}

} // namespace ostinel
