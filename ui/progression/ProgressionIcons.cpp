/*
 * Turns embedded SVG text into pictures in the theme's colours, in two ways. The cycle arrows and
 * RecolouredIcon write the colour into the SVG text and parse it into a Drawable, while the treble
 * clef is parsed once into plain geometry and coloured as it is painted, so a new colour costs it
 * no parse. The cycle drawables stay in a shared map and a RecolouredIcon keeps only its latest
 * one; both hand out raw pointers to pictures they go on owning.
 */
#include "ProgressionIcons.h"

#include "logic/NoteValueGlyphs.h"
#include "ui/look/EmbeddedResources.h"
#include "ui/look/NoteValueIcons.h"

#include <cmath>
#include <map>

namespace ostinel
{

void drawNoteValueGlyph (juce::Graphics& g, float x, float y, float beats, juce::Colour colour,
                         float maxWidth, float maxHeight, float headHeight)
{
    drawNoteValueImage (g, x, y, noteValueGlyphFor (beats), colour, maxWidth, maxHeight, headHeight);
}

const juce::Drawable* getCycleIcon (juce::Colour colour)
{
    static std::map<juce::uint32, std::unique_ptr<juce::Drawable>> cache;
    if (const auto found = cache.find (colour.getARGB()); found != cache.end())
        return found->second.get();

    // The entry exists before the parse, so a picture that cannot be read is remembered as null
    // and is not parsed again for that colour.
    auto& entry = cache[colour.getARGB()];
    entry = drawableFromSvgText (recolourSvgText (resources::embeddedText ("cycle.svg"), colour));
    return entry.get();
}

namespace
{
    // The treble clef as a path: the view box, each "path" element's outline, and the
    // lines of a stroked group, if the picture has any.
    struct TrebleClefIcon
    {
        juce::Rectangle<float> viewBox;
        std::vector<juce::Line<float>> lines;
        float lineWidth = 34.0f;
        juce::Path path;
        float outlineWidth = 0.0f;
    };

    float attributeNumber (const juce::XmlElement& element, const char* name, float fallback)
    {
        return element.hasAttribute (name) ? (float) element.getDoubleAttribute (name) : fallback;
    }

    TrebleClefIcon parseTrebleClef (const juce::String& svgText)
    {
        TrebleClefIcon icon;
        const auto xml = juce::XmlDocument::parse (svgText);
        if (xml == nullptr)
            return icon;

        juce::StringArray box;
        box.addTokens (xml->getStringAttribute ("viewBox"), " ,", {});
        box.removeEmptyStrings();
        // Anything but four numbers leaves the view box empty, and drawTrebleClefIcon then draws
        // nothing.
        if (box.size() == 4)
            icon.viewBox = { box[0].getFloatValue(), box[1].getFloatValue(), box[2].getFloatValue(), box[3].getFloatValue() };

        icon.path.setUsingNonZeroWinding (true);
        for (const auto* child : xml->getChildIterator())
        {
            // Only direct children of the root are looked at. All lines share one width, so a
            // later group's stroke-width replaces an earlier one's.
            if (child->getTagName().equalsIgnoreCase ("g"))
            {
                icon.lineWidth = attributeNumber (*child, "stroke-width", icon.lineWidth);
                for (const auto* line : child->getChildWithTagNameIterator ("line"))
                    icon.lines.emplace_back (attributeNumber (*line, "x1", 0.0f), attributeNumber (*line, "y1", 0.0f),
                                             attributeNumber (*line, "x2", 0.0f), attributeNumber (*line, "y2", 0.0f));
            }
            else if (child->hasTagName ("path"))
            {
                icon.path.addPath (juce::Drawable::parseSVGPath (child->getStringAttribute ("d")));
            }
            else if (child->hasTagName ("defs"))
            {
                if (const auto* mask = child->getChildByName ("mask"))
                    if (const auto* maskPath = mask->getChildByName ("path"))
                        icon.outlineWidth = attributeNumber (*maskPath, "stroke-width", icon.outlineWidth);
            }
        }
        return icon;
    }

    const TrebleClefIcon& trebleClefIcon()
    {
        static const TrebleClefIcon icon = parseTrebleClef (resources::embeddedText ("treble-clef.svg"));
        return icon;
    }
}

void drawTrebleClefIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour,
                         juce::Colour outlineColour)
{
    const auto& icon = trebleClefIcon();
    if (icon.viewBox.getWidth() <= 0.0f || icon.viewBox.getHeight() <= 0.0f)
        return;

    const auto transform = juce::RectanglePlacement (juce::RectanglePlacement::centred).getTransformToFit (icon.viewBox, area);
    // The fit scales both axes alike, so the root of the determinant is that scale: a 100 x 100
    // view box in a 20 x 40 area gives 0.04 and so 0.2.
    const float scale = std::sqrt (std::abs (transform.getDeterminant()));

    g.setColour (colour);
    for (const auto& line : icon.lines)
    {
        juce::Path segment;
        segment.startNewSubPath (line.getStart());
        segment.lineTo (line.getEnd());
        // The transform is applied to the segment before it is stroked, so the width has to be
        // scaled by hand. It is kept to at least 1: 34 at a scale of 0.02 would be 0.68.
        g.strokePath (segment, juce::PathStrokeType (std::max (1.0f, icon.lineWidth * scale), juce::PathStrokeType::mitered),
                      transform);
    }

    auto outline = icon.path;
    outline.applyTransform (transform);
    if (icon.outlineWidth > 0.0f)
    {
        g.setColour (outlineColour);
        // The stroke straddles the edge, and the last fill in colour covers its inner half. Only
        // about half the width shows around the clef.
        g.strokePath (outline, juce::PathStrokeType (icon.outlineWidth * scale, juce::PathStrokeType::curved));
        g.fillPath (outline);
    }
    g.setColour (colour);
    g.fillPath (outline);
}

void drawFittedDrawable (juce::Graphics& g, const juce::Drawable& drawable, juce::Rectangle<float> area, float opacity)
{
    drawable.drawWithin (g, area, juce::RectanglePlacement::centred, opacity);
}

RecolouredIcon::RecolouredIcon (const char* fileName, juce::String placeholderText)
    : svgText (resources::embeddedText (fileName)), placeholder (std::move (placeholderText))
{
}

const juce::Drawable* RecolouredIcon::get (juce::Colour colour)
{
    // made is needed because madeFor starts at 0, which is also the value of transparent black. A
    // rebuild deletes the previous drawable, so a pointer from an earlier call must not be kept
    // across a change of colour.
    if (! made || madeFor != colour.getARGB())
    {
        // Any other placeholder is swapped as plain text wherever it occurs, so it must match the
        // document's spelling, case included.
        const auto text = placeholder == "#000000" ? recolourSvgText (svgText, colour)
                                                   : svgText.replace (placeholder, svgColourText (colour));
        drawable = drawableFromSvgText (text);
        madeFor = colour.getARGB();
        made = true;
    }
    return drawable.get();
}

} // namespace ostinel
