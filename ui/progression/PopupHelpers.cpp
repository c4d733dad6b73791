/*
 * Builds icon menu items and opens popups in call-out boxes that stay attached to what opened
 * them. A popup's content is put into a wrapper that scales it, and the wrapper is launched once
 * the mouse is up, over the parent found for the target. When the content later changes size, the
 * wrapper resizes itself and moves the box relative to the anchor strip stored before the launch.
 */
#include "PopupHelpers.h"

#include "ProgressionPalette.h"
#include "logic/PopupPlacement.h"
#include "ui/look/CallOut.h"
#include "ui/look/NoteValueIcons.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace ostinel
{

namespace
{
    class IconMenuItem : public juce::PopupMenu::CustomComponent
    {
    public:
        // The colour is put into the SVG text before it is parsed, so the icon keeps the colour of
        // the mode given here. The true passed to the base class makes a click on the item choose
        // it and close the menu.
        IconMenuItem (juce::String text, const juce::String& svgTemplate, const juce::String& placeholder, bool isTicked,
                      theme::Mode modeOfMenu)
            : juce::PopupMenu::CustomComponent (true), label (std::move (text)), ticked (isTicked), mode (modeOfMenu),
              icon (drawableFromSvgText (svgTemplate.replace (placeholder, svgColourText (theme::textSecondary (mode)))))
        {
        }

        void getIdealSize (int& idealWidth, int& idealHeight) override
        {
            // The extra 72 covers the 12 pixel margins on both sides, the 18 pixel tick column,
            // the 20 pixel icon column and 10 spare pixels. A label 100 wide asks for 172, and
            // paint then leaves it 172 - 24 - 38 = 110.
            idealWidth = (int) std::ceil (theme::sansFont (mode, 14.0f).getStringWidthFloat (label)) + 72;
            idealHeight = 28;
        }

        void paint (juce::Graphics& g) override
        {
            const int w = getWidth(), h = getHeight();
            if (isItemHighlighted())
            {
                g.setColour (progressionColour (ProgressionColour::statusIconBox, mode));
                g.fillRoundedRectangle (4.0f, 1.0f, (float) std::max (0, w - 8), (float) std::max (0, h - 2), 6.0f);
            }

            const auto ink = isItemHighlighted() ? theme::accentHover (mode) : theme::text (mode);
            // In a narrow item the label gives way first, then the icon column, then the tick
            // column. At a width of 50, inner is 26, the tick keeps 18, the icon column gets 8 and
            // the label 0.
            const int inner = std::max (0, w - 24);
            const int tickColumn = std::min (18, inner);
            const int iconColumn = std::min (20, inner - tickColumn);

            if (ticked)
            {
                const float m = (float) (h / 2);
                juce::Path tick;
                tick.startNewSubPath (16.0f, m + 0.5f);
                tick.lineTo (20.0f, m + 4.5f);
                tick.lineTo (27.0f, m - 4.0f);
                g.setColour (ink);
                g.strokePath (tick, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            }

            // The 13 pixel icon is centred in its column by whole pixels: with full columns x is
            // 12 + 18 + 3 = 33, and at a height of 28 y is 7.
            if (icon != nullptr)
                icon->drawWithin (g, juce::Rectangle<float> ((float) (12 + tickColumn + (iconColumn - 13) / 2), (float) ((h - 13) / 2), 13.0f, 13.0f),
                                  juce::RectanglePlacement::centred, 0.85f);

            g.setColour (ink);
            g.setFont (theme::sansFont (mode, 14.0f));
            g.drawFittedText (label, 12 + tickColumn + iconColumn, 0, std::max (0, inner - tickColumn - iconColumn), h,
                              juce::Justification::centredLeft, 1, 0.0f);
        }

    private:
        juce::String label;
        bool ticked = false;
        theme::Mode mode;
        std::unique_ptr<juce::Drawable> icon;
    };

    // A namespace of its own: the shell's ScaledPopupWrapper (CallOut.h) is also in view here.
    namespace local
    {
        // Carries a popup into its call-out box at the window's scale and keeps the box
        // pointing at the popup's target when the popup changes size.
        class ScaledPopupWrapper : public juce::Component
        {
        public:
            ScaledPopupWrapper (std::unique_ptr<juce::Component> contentToOwn, float scaleToUse)
                : content (std::move (contentToOwn)), scale (scaleToUse)
            {
                // The transform leaves the content's own width and height unscaled, so the wrapper
                // has to take the scaled size itself: content 200 wide at a scale of 1.25 needs a
                // wrapper 250 wide.
                content->setTransform (juce::AffineTransform::scale (scale));
                addAndMakeVisible (*content);
                updateSize();
            }

            // In the coordinates of the call-out box's parent: a strip along the target's bottom edge.
            juce::Rectangle<int> anchorArea;

            void childBoundsChanged (juce::Component*) override
            {
                // Until the wrapper sits directly in a call-out box there is nothing to re-anchor,
                // and following the content's size is enough.
                auto* box = dynamic_cast<juce::CallOutBox*> (getParentComponent());
                if (box == nullptr)
                {
                    updateSize();
                    return;
                }

                // Read before updateSize: resizing the wrapper makes the box lay itself out again
                // at once, and its old position would be lost.
                const auto before = box->getBounds();
                updateSize();

                const auto* parent = box->getParentComponent();
                const auto moved = reanchoredCallOutBounds ({ before.getX(), before.getY(), before.getWidth(), before.getHeight() },
                                                            box->getWidth(), box->getHeight(),
                                                            { anchorArea.getX(), anchorArea.getY(), anchorArea.getWidth(), anchorArea.getHeight() },
                                                            parent != nullptr ? parent->getWidth() : 0,
                                                            parent != nullptr ? parent->getHeight() : 0);
                if (! moved)
                    return;

                // The wanted bounds are passed as the area to fit in, which holds the box to that
                // place while it still points at the anchor strip. Nothing is done when the box is
                // already there.
                const juce::Rectangle<int> area (moved->x, moved->y, moved->width, moved->height);
                if (area != box->getBounds())
                    box->updatePosition (anchorArea, area);
            }

        private:
            void updateSize()
            {
                setSize (juce::roundToInt ((float) content->getWidth() * scale), juce::roundToInt ((float) content->getHeight() * scale));
            }

            std::unique_ptr<juce::Component> content;
            float scale = 1.0f;
        };
    }

    // Inside a plug-in the editor is preferred to the top-level window, which may belong to the
    // host.
    juce::Component* popupParentFor (juce::Component& target)
    {
        if (auto* editor = target.findParentComponentOfClass<juce::AudioProcessorEditor>())
            return editor;
        return target.getTopLevelComponent();
    }
}

std::unique_ptr<juce::PopupMenu::CustomComponent> makeIconMenuItem (juce::String label, const juce::String& svgTemplate,
                                                                   const juce::String& placeholder, bool ticked,
                                                                   theme::Mode mode)
{
    return std::make_unique<IconMenuItem> (std::move (label), svgTemplate, placeholder, ticked, mode);
}

void addIconMenuItem (juce::PopupMenu& menu, int itemId, juce::String label, const juce::String& svgTemplate,
                      const juce::String& placeholder, bool ticked, theme::Mode mode)
{
    // The null last argument means that the item opens no submenu.
    menu.addCustomItem (itemId, makeIconMenuItem (std::move (label), svgTemplate, placeholder, ticked, mode), nullptr);
}

void showAnchoredPopup (std::unique_ptr<juce::Component> content, juce::Component& target)
{
    if (content == nullptr)
        return;

    auto* parent = popupParentFor (target);
    // Taken now, because the launch may come after the target has been deleted.
    const auto targetOnScreen = target.getScreenBounds();
    auto wrapper = std::make_unique<local::ScaledPopupWrapper> (std::move (content), popupScaleFor (target));
    const auto local = parent->getLocalArea (nullptr, targetOnScreen);
    // The strip is one pixel high and lies just inside the target: for a target at y 100 with a
    // height of 30, the bottom is 130 and the strip covers row 129.
    wrapper->anchorArea = { local.getX(), local.getBottom() - 1, local.getWidth(), 1 };

    // A lambda that captured the unique_ptr itself could not be copied; the shared holder makes
    // that possible. If the parent is gone by the time the mouse is up, the wrapper and its
    // content are deleted with the last copy of the holder.
    auto holder = std::make_shared<std::unique_ptr<local::ScaledPopupWrapper>> (std::move (wrapper));
    runWhenMouseUp ([holder, targetOnScreen, safeParent = juce::Component::SafePointer<juce::Component> (parent)]
                    {
                        if (safeParent != nullptr)
                            launchCallOut (holder, targetOnScreen, safeParent.getComponent());
                    });
}

} // namespace ostinel
