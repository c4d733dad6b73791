/*
 * Builds and shows the card that introduces pattern mode, laid over a dimmed window.
 * showPatternIntro creates the overlay, ties it to the editor and adds it to the window's content,
 * which may lie outside the editor; showPatternIntroOnce puts a stored marker in front of that. A
 * change of theme, parent or size leads to resized, which measures the text, asks
 * layoutPatternIntro for the boxes and stores them for paint. The overlay lives on the heap and is
 * deleted by a call posted from its button's click, or together with the editor it belongs to.
 */
#include "PatternIntroOverlay.h"

#include "logic/PatternIntroLayout.h"
#include "ui/look/EmbeddedResources.h"
#include "ui/look/Theme.h"

#include "settings/ShownOnce.h"

#include <cmath>

namespace ostinel
{

namespace
{
    constexpr float bodyWidth = 472.0f;

    juce::Rectangle<int> toRectangle (const IntBox& box)
    {
        return { box.x, box.y, box.width, box.height };
    }

    // Where an overlay covering the whole window goes: the window's content when the top
    // is a window (the standalone program), else the top-level component itself.
    juce::Component& windowContentHolding (juce::Component& editor)
    {
        // getTopLevelComponent returns the component itself when it has no parent, so top is not
        // null and the last return can dereference it. A window without a content component also
        // ends up there.
        auto* top = editor.getTopLevelComponent();
        if (auto* window = dynamic_cast<juce::ResizableWindow*> (top))
            if (auto* content = window->getContentComponent())
                return *content;

        return *top;
    }
}

juce::AttributedString patternIntroBodyText (const juce::Component& component)
{
    const auto regular = theme::sansFont (component, 15.5f);
    const auto medium = theme::sansFont (component, 15.5f, juce::Font::bold);
    const auto secondary = theme::textSecondary (component);

    juce::AttributedString text;
    text.setJustification (juce::Justification::topLeft);
    text.setLineSpacing (3.0f);
    text.setWordWrap (juce::AttributedString::byWord);
    text.append ("Music often consists of patterns, especially for harmony parts. Sequences of notes and rhythms that "
                 "repeat over chord changes. Pattern mode allows you to emulate that within Ostinel for your chord "
                 "progression.\n\n",
                 regular, secondary);
    // The second paragraph is appended in three runs because each run carries its own font and
    // colour. The space before the bold phrase belongs to the end of this run; without it the
    // words would join.
    text.append ("You can record 1 or 2 bars of a pattern consisting of ", regular, secondary);
    text.append ("the notes from the first chord in your progression", medium, theme::text (component));
    text.append (". Ostinel will then automatically apply that pattern to the rest of the chords in the progression, "
                 "even if they have fewer or more notes. Try it out!",
                 regular, secondary);
    return text;
}

juce::Image patternIntroIllustration (const juce::Component& editor)
{
    const char* fileName = theme::isDark (editor) ? "pattern-intro-dark.svg" : "pattern-intro-light.svg";
    // The file name's hash is the cache key, so the dark and the light drawing have separate
    // entries and a lookup for one theme does not return the other's image.
    const auto hash = juce::String (fileName).hashCode64();

    auto image = juce::ImageCache::getFromHashCode (hash);
    if (image.isValid())
        return image;

    const auto file = resources::findEmbeddedFile (fileName);
    // A file that is missing, or that cannot be parsed below, gives a null image and caches
    // nothing. The paint method then leaves the picture out, as it tests isValid.
    if (! file.exists())
        return {};

    const auto drawable = juce::Drawable::createFromImageData (file.data, file.size);
    if (drawable == nullptr)
        return {};

    // Drawn at twice the size it is shown at, for screens that scale the window.
    const auto bounds = drawable->getDrawableBounds();
    // The last argument clears the image to transparent, so the card's background shows wherever
    // the drawing leaves a gap.
    image = juce::Image (juce::Image::ARGB, juce::roundToInt (bounds.getWidth()), juce::roundToInt (bounds.getHeight()), true);
    {
        // The inner scope destroys the Graphics object, and so finishes the drawing, before the
        // image goes into the cache.
        juce::Graphics g (image);
        drawable->drawWithin (g, image.getBounds().toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);
    }

    juce::ImageCache::addImageToCache (image, hash);
    return image;
}

//==============================================================================
PatternIntroOverlay::PatternIntroOverlay (juce::Image image)
    : illustration (std::move (image))
{
    setInterceptsMouseClicks (true, true);
    gotItButton.getProperties().set ("useMediumFont", true);
    gotItButton.onClick = [this]
    {
        // A second click before the overlay is gone must not run the follow-up twice.
        if (dismissed || ! onDismiss)
            return;

        // Set before the hook runs, so a click arriving while it runs is already refused. With no
        // hook installed the flag stays false and the click does nothing.
        dismissed = true;
        onDismiss();
    };
    addAndMakeVisible (gotItButton);
    applyTheme();
}

PatternIntroOverlay::~PatternIntroOverlay()
{
    // owner becomes null once the editor is gone, so the listener is removed only from a live
    // editor. Left registered, the overlay would be called after its own deletion.
    if (auto* editor = owner.getComponent())
        editor->removeComponentListener (this);

    // The look-and-feel is borrowed from the editor, so the reference is dropped here. If one was
    // set, this calls lookAndFeelChanged once more, while the members still exist.
    setLookAndFeel (nullptr);
}

// Meant to be called once per overlay: owner remembers a single editor, and the destructor
// unregisters from that one only. Setting the look-and-feel also triggers applyTheme through
// lookAndFeelChanged.
void PatternIntroOverlay::belongTo (juce::Component& editor)
{
    owner = &editor;
    editor.addComponentListener (this);
    setLookAndFeel (&editor.getLookAndFeel());
}

void PatternIntroOverlay::componentBeingDeleted (juce::Component&)
{
    // JUCE calls this at the start of the editor's destruction, when owner still points to it, so
    // the destructor can unregister. No member may be touched after this line.
    delete this;
}

void PatternIntroOverlay::applyTheme()
{
    gotItButton.setColour (juce::TextButton::buttonColourId, theme::accent (*this));
    gotItButton.setColour (juce::TextButton::textColourOffId, theme::onAccent (*this));
    // Called directly because a new theme can change the fonts, and with them the height of the
    // text, without any change of bounds that would trigger it.
    resized();
    repaint();
}

void PatternIntroOverlay::lookAndFeelChanged()
{
    applyTheme();
}

void PatternIntroOverlay::parentHierarchyChanged()
{
    applyTheme();
}

void PatternIntroOverlay::parentSizeChanged()
{
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());
}

void PatternIntroOverlay::resized()
{
    // The text must be wrapped first: its height, rounded up (131.2 becomes 132), is an input to
    // the layout below, which places everything else.
    body.createLayout (patternIntroBodyText (*this), bodyWidth);

    const auto layout = layoutPatternIntro (getWidth(), getHeight(), illustration.getWidth(), illustration.getHeight(),
                                            (int) std::ceil (body.getHeight()));
    imageHeight = layout.imageHeight;
    card = toRectangle (layout.card);
    titleArea = toRectangle (layout.title);
    imageArea = toRectangle (layout.image);
    bodyArea = toRectangle (layout.body);
    gotItButton.setBounds (toRectangle (layout.button));
}

void PatternIntroOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha (0.45f));
    if (card.isEmpty())
        return;

    juce::Path shape;
    shape.addRoundedRectangle (card.toFloat(), 12.0f);
    juce::DropShadow (juce::Colours::black.withAlpha (0.3f), 18, { 0, 5 }).drawForPath (g, shape);
    g.setColour (theme::background (*this));
    g.fillPath (shape);
    g.setColour (theme::borderStrong (*this));
    g.strokePath (shape, juce::PathStrokeType (1.5f));

    g.setColour (theme::text (*this));
    g.setFont (theme::displayFont (*this, 25.0f));
    g.drawText ("A Brief Intro to Pattern Mode", titleArea, juce::Justification::centredLeft, true);

    if (illustration.isValid() && ! imageArea.isEmpty())
        g.drawImage (illustration, imageArea.toFloat(), juce::RectanglePlacement::centred);

    // The text's fonts and colours are fixed in this layout when resized creates it, so a theme
    // change needs a new layout and not just a repaint.
    body.draw (g, bodyArea.toFloat());
}

//==============================================================================
juce::Component::SafePointer<PatternIntroOverlay> showPatternIntro (juce::Component& editor, std::function<void()> action)
{
    auto* overlay = new PatternIntroOverlay (patternIntroIllustration (editor));
    overlay->belongTo (editor);

    const juce::Component::SafePointer<juce::Component> safeEditor (&editor);
    const juce::Component::SafePointer<PatternIntroOverlay> safeOverlay (overlay);

    overlay->onDismiss = [safeEditor, safeOverlay, action = std::move (action)]
    {
        // The hook runs inside the button's click. Deleting the overlay right there would destroy
        // the button and this function object while both are still in use, so the work is posted.
        juce::MessageManager::callAsync ([safeEditor, safeOverlay, action]
        {
            // Without the editor there is nothing left to do: its deletion has already taken the
            // overlay with it, and action is dropped.
            if (safeEditor == nullptr)
                return;

            // The pointer is null if the overlay went away in the meantime; deleting null does
            // nothing and action still runs. Deleting first means action starts with the window no
            // longer dimmed.
            delete safeOverlay.getComponent();

            if (action)
                action();
        });
    };

    auto& parent = windowContentHolding (editor);
    parent.addAndMakeVisible (overlay);
    // Adding the overlay gives it no size, so this call produces the first real layout. Later
    // changes of the parent's size arrive through parentSizeChanged.
    overlay->setBounds (parent.getLocalBounds());
    overlay->toFront (false);
    return safeOverlay;
}

juce::Component::SafePointer<PatternIntroOverlay> showPatternIntroOnce (juce::Component& editor,
                                                                       std::function<void()> action)
{
    if (wasShownOnce (SettingKey::patternIntroShown))
    {
        // Here action runs inside this call, whereas with the overlay it waits for the click and
        // the posted call.
        if (action)
            action();

        return {};
    }

    // Marked before the overlay opens, so closing the window without a click still counts as
    // shown.
    markShownOnce (SettingKey::patternIntroShown);
    return showPatternIntro (editor, std::move (action));
}

} // namespace ostinel
