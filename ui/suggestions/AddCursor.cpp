/*
 * Draws the arrow-and-plus pointer and hands out one shared instance, remade only after its last
 * holder has let go.
 */
#include "AddCursor.h"

namespace ostinel
{

namespace
{
    struct AddCursorCache
    {
        juce::SpinLock lock;
        std::weak_ptr<AddCursor> cursor;
    };

    // Process-wide and documented: every editor's rows share the one picture.
    AddCursorCache& addCursorCache()
    {
        static AddCursorCache cache;
        return cache;
    }
}

AddCursor::AddCursor() : cursor (createAddCursorImage()) {}

std::shared_ptr<AddCursor> getSharedAddCursor()
{
    auto& cache = addCursorCache();
    const juce::SpinLock::ScopedLockType hold (cache.lock);

    // Lookup and creation happen under one lock, so two simultaneous first callers get the same
    // cursor.
    if (auto existing = cache.cursor.lock())
        return existing;

    auto created = std::make_shared<AddCursor>();
    cache.cursor = created;
    return created;
}

juce::Image drawAddCursorImage()
{
    juce::Image image (juce::Image::ARGB, 44, 44, true, juce::NativeImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (2.0f));

    juce::Path arrow;
    arrow.startNewSubPath (1.0f, 1.0f);
    arrow.lineTo (1.0f, 15.0f);
    arrow.lineTo (4.6f, 11.6f);
    arrow.lineTo (7.0f, 17.0f);
    arrow.lineTo (9.0f, 16.2f);
    arrow.lineTo (6.6f, 10.9f);
    arrow.lineTo (11.2f, 10.9f);
    arrow.closeSubPath();

    // The outline goes first: the white fill covers its inner half, leaving 1 unit of the 2
    // visible.
    g.setColour (juce::Colours::black);
    g.strokePath (arrow, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (juce::Colours::white);
    g.fillPath (arrow);

    auto plus = [] (float thickness)
    {
        juce::Path path;
        path.addLineSegment ({ 13.3f, 15.5f, 19.7f, 15.5f }, thickness);
        path.addLineSegment ({ 16.5f, 12.3f, 16.5f, 18.7f }, thickness);
        return path;
    };

    g.setColour (juce::Colours::black);
    // Black 3.5 thick under white 1.5 leaves a 1-unit edge along both sides of each bar.
    g.fillPath (plus (3.5f));
    g.setColour (juce::Colours::white);
    g.fillPath (plus (1.5f));
    return image;
}

juce::MouseCursor createAddCursorImage()
{
    // Scale 2 makes the 44 pixels 22 logical units, the units the hot spot is given in.
    return juce::MouseCursor (juce::ScaledImage (drawAddCursorImage(), 2.0), { 1, 1 });
}

} // namespace ostinel
