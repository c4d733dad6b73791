// The about panel that the toolbar's title opens, and the font acknowledgements it links to.

#include "ToolbarComponent.h"

#include "ui/look/EmbeddedResources.h"
#include "ui/look/Theme.h"

#include "ui/toolbar/logic/ToolbarPopupLayout.h"

namespace ostinel
{

namespace
{
    juce::Rectangle<int> toRectangle (const IntBox& box)
    {
        return { box.x, box.y, box.width, box.height };
    }

    // Removes and deletes an overlay on a later turn of the message loop, after the click
    // that closes it has been handled.
    void closeSoon (juce::Component& overlay)
    {
        // The overlay is held by a safe pointer because it can be deleted before this call runs,
        // by the toolbar's destructor or the about panel's. The call then finds null and does
        // nothing, as does a second call posted by another click in the meantime.
        juce::MessageManager::callAsync ([safeOverlay = juce::Component::SafePointer (&overlay)]
        {
            if (auto* component = safeOverlay.getComponent())
            {
                // An overlay without a parent is still deleted; only the detaching is skipped.
                if (auto* parent = component->getParentComponent())
                    parent->removeChildComponent (component);
                delete component;
            }
        });
    }

    // Both overlays lie over the whole window, outside the editor, so they take the
    // editor's look-and-feel (and with it its theme) from the toolbar that opened them.
    // The toolbar deletes the about panel when it goes, and the panel the licences.

    class LicencesOverlay : public juce::Component
    {
    public:
        explicit LicencesOverlay (juce::LookAndFeel& editorLook)
        {
            setComponentID ("licencesOverlay");
            // Set before the theme calls below: they take this component, which has no parent yet
            // to inherit a look from.
            setLookAndFeel (&editorLook);

            text.setMultiLine (true, true);
            text.setReadOnly (true);
            text.setScrollbarsShown (true);
            text.setCaretVisible (false);
            // A TextEditor gives its font and text colour only to text inserted afterwards, so
            // both are set before the text goes in.
            text.setFont (theme::monoFont (*this, 11.0f));
            text.setColour (juce::TextEditor::backgroundColourId, theme::background (*this));
            text.setColour (juce::TextEditor::textColourId, theme::text (*this));
            text.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
            text.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
            text.setText (resources::embeddedText ("acknowledgements.txt"), false);
            addAndMakeVisible (text);
        }

        // The look belongs to the editor, and JUCE expects no component to refer to a
        // look-and-feel that is being destroyed, so the reference is dropped here.
        ~LicencesOverlay() override { setLookAndFeel (nullptr); }

        juce::TextEditor text;

        void mouseDown (const juce::MouseEvent& event) override
        {
            // The text field is a child and takes its own clicks, so this sees only clicks on the
            // card's margin, which do nothing, and on the dimmed area around it, which close the
            // overlay.
            if (! toRectangle (layoutLicencesCard (getWidth(), getHeight()).card).contains (event.getPosition()))
                closeSoon (*this);
        }

        void paint (juce::Graphics& g) override
        {
            // 0x59 is 89 of 255, so the window behind shows through about 35 per cent black.
            g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x59));
            g.setColour (theme::background (*this));
            g.fillRoundedRectangle (toRectangle (layoutLicencesCard (getWidth(), getHeight()).card).toFloat(), 10.0f);
        }

        void resized() override
        {
            text.setBounds (toRectangle (layoutLicencesCard (getWidth(), getHeight()).text));
        }
    };

    class AboutOverlay : public juce::Component
    {
    public:
        explicit AboutOverlay (juce::LookAndFeel& editorLook) : look (editorLook)
        {
            setComponentID ("aboutOverlay");
            setLookAndFeel (&editorLook);

            const auto png = resources::findEmbeddedFile ("ostinel-logo.png");
            // A missing file leaves the image invalid, and paint then skips the logo. The image
            // cache can hand back an already decoded picture when the panel is opened again.
            if (png.exists())
                logo = juce::ImageCache::getFromMemory (png.data, (int) png.size);
        }

        ~AboutOverlay() override
        {
            // The licences overlay is a sibling in the same parent, not a child, and JUCE parents
            // do not delete their children, so it must be deleted here. The safe pointer is null
            // if it was never opened or has already closed itself, and deleting null does nothing.
            delete licences.getComponent();
            setLookAndFeel (nullptr);
        }

        // Opens the acknowledgements over this panel.
        void showLicences()
        {
            // The overlay is laid beside this panel in their common parent, so without a parent
            // there is nowhere to put it.
            auto* parent = getParentComponent();
            if (parent == nullptr)
                return;

            auto* overlay = new LicencesOverlay (look);
            licences = overlay;
            overlay->setBounds (parent->getLocalBounds());
            // addChildComponent leaves visibility as it is, and a new component starts hidden, so
            // it is shown explicitly.
            overlay->setVisible (true);
            parent->addChildComponent (overlay);
            overlay->toFront (true);
        }

        juce::Rectangle<int> getLinkArea() const noexcept { return linkArea; }

        void mouseMove (const juce::MouseEvent& event) override
        {
            setMouseCursor (linkArea.contains (event.getPosition()) ? juce::MouseCursor::PointingHandCursor
                                                                    : juce::MouseCursor::NormalCursor);
        }

        void mouseDown (const juce::MouseEvent& event) override
        {
            // The link is tested before the card. A click elsewhere on the card matches neither
            // branch and leaves the panel open.
            if (linkArea.contains (event.getPosition()))
                showLicences();
            else if (! toRectangle (layoutAboutCard (getWidth(), getHeight()).card).contains (event.getPosition()))
                closeSoon (*this);
        }

        void paint (juce::Graphics& g) override
        {
            const auto layout = layoutAboutCard (getWidth(), getHeight());
            const auto card = toRectangle (layout.card);

            g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x59));

            // The shadow is drawn before the card, so that the card covers the part of it that
            // falls inside.
            juce::Path cardShape;
            cardShape.addRectangle (card);
            juce::DropShadow (juce::Colours::black.withAlpha ((juce::uint8) 0x40), 16, { 0, 4 }).drawForPath (g, cardShape);

            g.setColour (theme::background (*this));
            g.fillRoundedRectangle (card.toFloat(), 10.0f);

            // A logo smaller than its box is centred at its own size; a larger one is scaled down
            // to fit.
            if (logo.isValid())
                g.drawImageWithin (logo, layout.logo.x, layout.logo.y, layout.logo.width, layout.logo.height,
                                   juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);

            const int x = layout.textX;
            const int y0 = card.getY();
            // Draws one line of text from the shared left edge. A width of 0 stands for the
            // layout's full text width, and text that does not fit ends in an ellipsis. The tops
            // passed below are offsets from the card's top, so the whole block moves with the
            // card.
            const auto line = [&g, x, &layout] (const juce::String& text, const juce::Font& font, juce::Colour colour,
                                                 int top, int height, int width = 0)
            {
                g.setFont (font);
                g.setColour (colour);
                g.drawText (text, x, top, width > 0 ? width : layout.textWidth, height, juce::Justification::topLeft, true);
            };

            line ("Ostinel", theme::displayFont (*this, 31.0f), theme::text (*this), y0 + 20, 38);
            line ("Version " JucePlugin_VersionString, theme::monoFont (*this, 16.0f), theme::textSecondary (*this), y0 + 58, 24);
            line ("Making your life more harmonious.", theme::sansFont (*this, 17.0f), theme::text (*this), y0 + 111, 22);
            line (JucePlugin_Manufacturer, theme::monoFont (*this, 13.0f), theme::textMuted (*this), y0 + 143, 18);
            line ("VST is a trademark of Steinberg Media Technologies GmbH", theme::monoFont (*this, 10.0f),
                  theme::textMuted (*this), y0 + 161, 16);

            const auto linkFont = theme::monoFont (*this, 11.0f);
            const juce::String link ("Acknowledgements");
            line (link, linkFont, theme::accentHover (*this), y0 + 181, 16, 140);

            // The word is measured so that the underline and the clickable area end where it ends,
            // not at the 140 pixels allowed for drawing it. The underline lies 13 pixels below the
            // link's top (194 - 181), inside its 16 pixel height.
            const int linkWidth = theme::textAdvanceWidth (linkFont, link);
            g.fillRect (x, y0 + 194, linkWidth, 1);
            // Stored while painting, so mouseMove and mouseDown test the place where the link was
            // last drawn. jmax keeps a negative measurement from making a negative width.
            linkArea = { x, y0 + 181, juce::jmax (linkWidth, 0), 16 };
        }

    private:
        juce::LookAndFeel& look;
        juce::Image logo;
        juce::Rectangle<int> linkArea;    // as last painted; empty before the first paint
        juce::Component::SafePointer<juce::Component> licences;
    };
}

void ToolbarComponent::showAboutWindow()
{
    // With no parent this is the toolbar itself, so it is never null.
    auto* window = getTopLevelComponent();

    auto* overlay = new AboutOverlay (getLookAndFeel());
    // A closed panel leaves a null safe pointer behind; these are dropped here so that the list
    // does not grow with each opening.
    windowOverlays.removeIf ([] (auto& closed) { return closed == nullptr; });
    // The window will hold the panel as a child but does not own it; this entry is how the
    // toolbar's destructor finds it.
    windowOverlays.add (overlay);
    overlay->setBounds (window->getLocalBounds());
    overlay->setVisible (true);
    window->addChildComponent (overlay);
    overlay->toFront (false);
}

} // namespace ostinel
