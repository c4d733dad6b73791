/*
 * Lets the user filter suggestions by chord tones, through a button and a modal-style dialog of
 * twelve toggles. The dialog starts from the filter in AppState, and on OK the toggles are read
 * back as note names and passed to applyChordToneChoice; until then the state is not touched. The
 * button only draws itself and reports clicks: its owner supplies onClick and tells it through
 * setActive whether to look active.
 */
#include "ChordToneFilter.h"

#include "SuggestionPalette.h"

#include "ui/look/OstinelDialogOverlay.h"
#include "ui/look/Theme.h"
#include "ui/suggestions/logic/ChordToneChoices.h"

namespace ostinel
{

// The dialog's content: twelve toggles, C to B, on two lines.
class ChordTonesContent : public juce::Component
{
public:
    explicit ChordTonesContent (const juce::StringArray& filter)
    {
        // The filter's note names become one flag per pitch class; the toggles are added in that
        // order, so a toggle's index is its pitch class everywhere in this class.
        const auto on = chordTonesOf (filter);
        for (size_t pitchClass = 0; pitchClass < on.size(); ++pitchClass)
        {
            auto* toggle = toggles.add (new juce::ToggleButton (chordToneNames()[pitchClass].toggleText));
            toggle->setToggleState (on[pitchClass], juce::dontSendNotification);
            toggle->setLookAndFeel (&toggleLook);
            addAndMakeVisible (toggle);
        }
        applyTextColour();
        // Triggers resized, so it comes after the toggles exist.
        setSize (412, 64);
    }

    ~ChordTonesContent() override
    {
        // The toggles must let go of toggleLook before it is destroyed; JUCE requires that no
        // component still uses a look-and-feel when it goes.
        for (auto* toggle : toggles)
            toggle->setLookAndFeel (nullptr);
        toggles.clear();
    }

    juce::StringArray getSelectedNoteNames() const
    {
        ChordToneToggles on {};
        for (int i = 0; i < toggles.size(); ++i)
            on[(size_t) i] = toggles[i]->getToggleState();
        return chosenChordToneNames (on);
    }

    void resized() override
    {
        for (int i = 0; i < toggles.size(); ++i)
        {
            const auto box = chordToneToggleBounds (i, getWidth(), getHeight());
            toggles[i]->setBounds (box.x, box.y, box.width, box.height);
        }
    }

private:
    // Sizes follow the toggle's width, since the overlay scales its content.
    struct ScaledToggleLF : public juce::LookAndFeel_V4
    {
        void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool) override
        {
            // The toggles carry this look; their theme is the one of the dialog they sit in.
            const auto* holder = button.getParentComponent();
            // Without a parent there is no theme to ask for, so the light one is used.
            const auto mode = holder != nullptr ? theme::modeOf (*holder) : theme::Mode::light;
            const bool on = button.getToggleState();

            // The font grows with the width up to 15, reached at about 79 pixels. A toggle 60 wide
            // gets 11.4, and with it a box of 12.54.
            const float fontSize = juce::jmin ((float) button.getWidth() * 0.19f, 15.0f);
            const float box = fontSize * 1.1f;
            const float corner = box * 0.22f;
            const float boxY = ((float) button.getHeight() - box) * 0.5f;

            g.setColour (on ? (highlighted ? theme::accentHover (mode) : theme::accent (mode))
                            : (highlighted ? theme::hover (mode) : theme::panel (mode)));
            g.fillRoundedRectangle (4.0f, boxY, box, box, corner);

            if (on)
            {
                juce::Path tick;
                tick.startNewSubPath (4.0f + 0.2f * box, boxY + 0.5f * box);
                tick.lineTo (4.0f + 0.42f * box, boxY + 0.8f * box);
                tick.lineTo (4.0f + 0.8f * box, boxY + 0.2f * box);
                g.setColour (theme::onAccent (mode));
                g.strokePath (tick, juce::PathStrokeType (0.14f * box, juce::PathStrokeType::curved,
                                                          juce::PathStrokeType::rounded));
            }
            else
            {
                g.setColour (theme::borderStrong (mode));
                // The half-pixel inset centres the 1-pixel line inside the box's edge; jmax keeps
                // the size from going negative on a tiny toggle.
                g.drawRoundedRectangle (4.5f, boxY + 0.5f, juce::jmax (box - 1.0f, 0.0f), juce::jmax (box - 1.0f, 0.0f),
                                        corner, 1.0f);
            }

            g.setColour (button.findColour (juce::ToggleButton::textColourId)
                             .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));
            g.setFont (theme::sansFont (mode, fontSize));
            // The 10 is the box's left offset of 4 plus a gap of 6: for a box of 12.54 the text
            // starts at 13 + 10 = 23.
            const auto textArea = button.getLocalBounds().withTrimmedLeft (juce::roundToInt (box) + 10).withTrimmedRight (2);
            g.drawFittedText (button.getButtonText(), textArea, juce::Justification::centredLeft, 1);
        }
    };

    // The colour is stored in each toggle, so it has to be set again whenever the theme may
    // differ. In the constructor the content has no parent yet; the two overrides below repeat it
    // once it is placed in the dialog or its look changes.
    void applyTextColour()
    {
        for (auto* toggle : toggles)
            toggle->setColour (juce::ToggleButton::textColourId, theme::text (*this));
    }

    void parentHierarchyChanged() override { applyTextColour(); }
    void lookAndFeelChanged() override { applyTextColour(); }

    // Declared before the toggles so that it is destroyed after them.
    ScaledToggleLF toggleLook;
    juce::OwnedArray<juce::ToggleButton> toggles;
};

//==============================================================================
SuggestionsComponent::ChordTonesButton::ChordTonesButton()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

SuggestionsComponent::ChordTonesButton::~ChordTonesButton() = default;

void SuggestionsComponent::ChordTonesButton::setActive (bool shouldBeActive)
{
    // Repaints only on a real change, so the owner may call this freely.
    if (active == shouldBeActive)
        return;
    active = shouldBeActive;
    repaint();
}

void SuggestionsComponent::ChordTonesButton::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void SuggestionsComponent::ChordTonesButton::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void SuggestionsComponent::ChordTonesButton::mouseUp (const juce::MouseEvent& event)
{
    // Counts as a click only if the mouse is released inside the button; dragging off it before
    // letting go cancels. Without a callback nothing happens.
    if (getLocalBounds().contains (event.getPosition()) && onClick)
        onClick();
}

void SuggestionsComponent::ChordTonesButton::paint (juce::Graphics& g)
{
    const auto mode = theme::modeOf (*this);
    // Active wins over hover: an active button looks the same under the mouse.
    const auto fill = active ? chordTonesActiveColour (mode) : (hovered ? theme::hover (mode) : theme::panel (mode));
    const auto outline = active ? chordTonesActiveColour (mode) : theme::border (mode);
    const auto text = active ? chordTonesActiveTextColour (mode) : theme::textSecondary (mode);

    const auto width = (float) getWidth(), height = (float) getHeight();
    g.setColour (fill);
    g.fillRoundedRectangle (0.0f, 0.0f, width, height, 5.0f);
    g.setColour (outline);
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (width - 1.0f, 0.0f), juce::jmax (height - 1.0f, 0.0f), 5.0f, 1.0f);

    g.setColour (text);
    g.setFont (theme::sansFont (mode, 14.0f));
    g.drawText ("Chord Tones", juce::Rectangle<int> (4, 0, juce::jmax (0, getWidth() - 8), juce::jmax (0, getHeight())),
                juce::Justification::centred, true);
}

//==============================================================================
void showChordToneFilterDialog (juce::Component& panel, AppState& state)
{
    auto content = std::make_unique<ChordTonesContent> (state.chordToneFilter);
    // Taken before the content is moved into the overlay, which owns it from then on.
    juce::Component::SafePointer<ChordTonesContent> safeContent (content.get());

    OstinelDialogOverlay::showContent (&panel, "Filter by Chord Tones", std::move (content),
                                       { { "Cancel" }, { "OK", true } },
                                       [&state, safeContent] (int index)
                                       {
                                           // Only OK applies the choice; every other index leaves
                                           // the filter alone. The callback holds the state by
                                           // reference, so the state must outlive the dialog.
                                           if (index != 1 || safeContent == nullptr)
                                               return;
                                           applyChordToneChoice (state, safeContent->getSelectedNoteNames());
                                       });
}

} // namespace ostinel
