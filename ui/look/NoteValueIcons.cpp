/*
 * Turns the embedded SVG note images into drawables of a chosen colour and paints them with the
 * note head at a given point. A beat value is first mapped to an image, whose text is then
 * recoloured, parsed and kept in one process-wide cache. The drawing functions fetch their
 * drawable from there and work out scale and position from its bounds and the image's head anchor.
 */
#include "NoteValueIcons.h"

#include "EmbeddedResources.h"
#include "ui/look/logic/NoteValueImages.h"

#include <map>
#include <utility>

namespace ostinel
{

juce::String svgColourText (juce::Colour colour)
{
    return juce::String::formatted ("#%02x%02x%02x", colour.getRed(), colour.getGreen(), colour.getBlue());
}

juce::String recolourSvgText (const juce::String& svgText, juce::Colour colour)
{
    const auto hex = svgColourText (colour);

    // The closing quote in the second pattern limits it to the three-digit form, so the steps
    // cannot disturb each other: stroke="#000000" is handled by the first one alone.
    return svgText.replace ("#000000", hex)
                  .replace ("stroke=\"#000\"", "stroke=\"" + hex + "\"")
                  .replace ("fill-rule=\"evenodd\"", "fill=\"" + hex + "\" fill-rule=\"evenodd\"");
}

std::unique_ptr<juce::Drawable> drawableFromSvgText (const juce::String& svgText)
{
    auto xml = juce::XmlDocument::parse (svgText);
    if (xml == nullptr || ! xml->hasTagName ("svg"))
        return nullptr;

    return juce::Drawable::createFromSVG (*xml);
}

const juce::Drawable* getNoteValueIcon (float beats, juce::Colour colour)
{
    return getNoteValueImage (noteValueImageFor (beats), colour);
}

const juce::Drawable* getNoteValueImage (NoteValueImage image, juce::Colour colour)
{
    // Keyed by the image rather than the raw value: values that show the same image share
    // it, and a value that is not a number cannot upset the map's ordering.
    using Key = std::pair<NoteValueImage, juce::uint32>;
    static std::map<Key, std::unique_ptr<juce::Drawable>> cache;

    const Key key { image, colour.getARGB() };

    if (auto found = cache.find (key); found != cache.end())
        return found->second.get();

    const auto svg = resources::embeddedText (noteValueImageFileName (image));
    // The entry is made before parsing, so a failed image stays cached as null and is not parsed
    // again. The cache keeps ownership; callers must not delete the pointer.
    auto& entry = cache[key];
    entry = drawableFromSvgText (recolourSvgText (svg, colour));
    return entry.get();
}

void drawNoteValueIcon (juce::Graphics& g, float x, float y, float beats, juce::Colour colour,
                        float headWidth, float headHeight, float glyphHeight)
{
    drawNoteValueImage (g, x, y, noteValueImageFor (beats), colour, headWidth, headHeight, glyphHeight);
}

void drawNoteValueImage (juce::Graphics& g, float x, float y, NoteValueImage image, juce::Colour colour,
                         float headWidth, float headHeight, float glyphHeight)
{
    const auto* drawable = getNoteValueImage (image, colour);
    if (drawable == nullptr)
        return;

    const auto bounds = drawable->getDrawableBounds();
    const float w = bounds.getWidth();
    const float h = bounds.getHeight();
    if (w <= 0.0f || h <= 0.0f)
        return;

    const auto anchor = noteHeadAnchor (image);
    const float wholeScale = image == NoteValueImage::whole ? 2.2f : 3.0f;
    // anchor.y is the head's depth as a fraction of the height. With h 100, anchor.y 0.8 and
    // glyphHeight 13, the scale is 18.2 / 80 = 0.2275.
    const float scale = isWholeNoteFamily (image) ? juce::jmin (headHeight * wholeScale / h, headWidth * wholeScale / w)
                                                  : glyphHeight * 1.4f / (h * anchor.y);

    const float anchorX = bounds.getX() + anchor.x * w;
    const float anchorY = bounds.getY() + anchor.y * h;

    drawable->draw (g, 1.0f, juce::AffineTransform::scale (scale)
                                 .translated (x - anchorX * scale, y - anchorY * scale));
}

} // namespace ostinel
