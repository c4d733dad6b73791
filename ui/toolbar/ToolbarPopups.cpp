// The KEY chip's key chooser with its "Set Key or Transpose" question, the METER and
// OUTPUT menus and the volume button's velocity popup.

#include "ToolbarComponent.h"

#include "ui/keychange/KeyChangePopup.h"
#include "ui/look/CallOut.h"
#include "ui/look/DialogOptionMenus.h"
#include "ui/look/NoteValueIcons.h"
#include "ui/look/OstinelDialogOverlay.h"
#include "ui/look/Theme.h"

#include "ui/toolbar/logic/ToolbarPopupLayout.h"
#include "ui/toolbar/logic/ToolbarRules.h"

namespace ostinel
{

namespace
{
    juce::Rectangle<int> toRectangle (const IntBox& box)
    {
        return { box.x, box.y, box.width, box.height };
    }

    // Shows content at target in a call-out over parent, scaled as the editor is, once
    // the click that opened it is over.
    void launchScaledCallOut (std::unique_ptr<juce::Component> content, juce::Component& target, juce::Component* parent)
    {
        // The wrapper is held by a shared pointer so that the closure below can be copied, which a
        // captured unique_ptr would prevent. If the call-out is never launched, the last copy of
        // the closure frees the content.
        auto holder = std::make_shared<std::unique_ptr<ScaledPopupWrapper>> (
            std::make_unique<ScaledPopupWrapper> (std::move (content), popupScaleFor (target)));

        // The target's screen area is taken now, so the target itself needn't exist any more when
        // the mouse is released. Only the parent is still needed then, and it is watched by a
        // SafePointer.
        runWhenMouseUp ([holder, area = target.getScreenBounds(), safeParent = juce::Component::SafePointer (parent)]
        {
            // A parent that has been deleted, or was null from the start, means that nothing is
            // shown.
            if (safeParent != nullptr)
                launchCallOut (holder, area, safeParent.getComponent());
        });
    }

    void showMenuAt (juce::PopupMenu& menu, juce::Component& target, juce::Component* parent,
                     std::function<void (int)> onResult)
    {
        // Returns before anything is chosen. onResult gets the chosen id later, or 0 when the menu
        // is dismissed, so callbacks must guard whatever they capture.
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&target).withParentComponent (parent),
                            std::move (onResult));
    }

    // The rounded panel the toolbar's own popups lie on.
    void paintPopupPanel (juce::Graphics& g, juce::Component& popup)
    {
        const auto bounds = popup.getLocalBounds().toFloat();
        g.setColour (theme::panel (popup));
        g.fillRoundedRectangle (bounds, 10.0f);
        g.setColour (theme::border (popup));
        // A line is drawn centred on its path, so the outline is moved in by half its thickness.
        // On a 150 by 50 panel it runs from 0.5 to 149.5 across, and no part of the stroke is cut
        // off at the edge.
        g.drawRoundedRectangle (bounds.reduced (0.5f), 10.0f, 1.0f);
    }

    //==============================================================================
    // The TRIGGER field, while a narrow bar has folded it into the menu; typing starts at
    // once.
    class TriggerNotePopup : public juce::Component
    {
    public:
        TriggerNotePopup()
        {
            addAndMakeVisible (chip);
            // Set after the chip is added; the size change calls resized, which leaves the chip
            // 130 by 30 inside a margin of 10.
            setSize (150, 50);
        }

        // Public so that showTriggerNotePopup can have the toolbar set it up before the popup is
        // launched.
        ToolbarComponent::TriggerFieldChip chip;

        void resized() override              { chip.setBounds (getLocalBounds().reduced (10)); }
        void paint (juce::Graphics& g) override { paintPopupPanel (g, *this); }

        // This is called for each change of parent, including ones made before the popup is on
        // screen. A component that isn't showing can't take the keyboard, so the request waits for
        // isShowing and is then made once.
        void parentHierarchyChanged() override
        {
            if (! focusAsked && isShowing())
            {
                focusAsked = true;
                // Focus is asked for in a later message, after the window has finished opening.
                // The popup may have been closed by then, hence the SafePointer and the second
                // isShowing test.
                juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<TriggerNotePopup> (this)]
                {
                    if (safeThis != nullptr && safeThis->isShowing())
                        safeThis->chip.editor.grabKeyboardFocus();
                });
            }
        }

    private:
        bool focusAsked = false;
    };

    //==============================================================================
    // Chord and melody velocity: one vertical slider, or two when the progression has a
    // melody. Each slider applies every step at once and reports the value a gesture ends
    // on (or a change made with the keys) once.
    class VolumePopup : public juce::Component
    {
    public:
        VolumePopup (bool withMelody, int chordVelocity, int melodyVelocity)
            : hasMelody (withMelody), chordCommit (chordVelocity), melodyCommit (melodyVelocity)
        {
            setUpSlider (chordSlider, chordVelocity, chordCommit, chordCallback, onChordCommitted);
            // Without a melody its slider is never set up or made visible, and the speaker icon is
            // drawn in the popup instead.
            if (hasMelody)
                setUpSlider (melodySlider, melodyVelocity, melodyCommit, melodyCallback, onMelodyCommitted);
            else
                speakerIcon = drawableFromIcon();

            // Called without a size, the layout gives the popup's own dimensions; resized and
            // paint call it again with the actual ones, so sliders and labels are placed from the
            // same layout.
            const auto size = layoutVolumePopup (hasMelody);
            setSize (size.width, size.height);
        }

        const bool hasMelody;
        juce::Slider chordSlider, melodySlider;
        // These start empty and are assigned by showVolumePopup after construction. The sliders'
        // handlers refer to the members themselves, so they see what is assigned later.
        std::function<void (int)> chordCallback, melodyCallback;         // every step
        std::function<void (int)> onChordCommitted, onMelodyCommitted;   // once per gesture
        std::unique_ptr<juce::Drawable> speakerIcon;

        void resized() override
        {
            const auto layout = layoutVolumePopup (hasMelody, getWidth(), getHeight());
            chordSlider.setBounds (toRectangle (layout.chordSlider));
            // Harmless to set without a melody, as the slider was never made visible.
            melodySlider.setBounds (toRectangle (layout.melodySlider));
        }

        void paint (juce::Graphics& g) override
        {
            paintPopupPanel (g, *this);

            const auto layout = layoutVolumePopup (hasMelody, getWidth(), getHeight());
            if (hasMelody)
            {
                g.setFont (theme::sansFont (*this, 11.0f, juce::Font::bold));
                g.setColour (theme::textSecondary (*this));
                g.drawText ("Chords", toRectangle (layout.chordLabel), juce::Justification::centred);
                g.drawText ("Melody", toRectangle (layout.melodyLabel), juce::Justification::centred);
            }
            else if (speakerIcon != nullptr)
            {
                speakerIcon->drawWithin (g, toRectangle (layout.speakerIcon).toFloat(), juce::RectanglePlacement::centred, 1.0f);
            }
        }

        void lookAndFeelChanged() override       { recolour(); }
        void parentHierarchyChanged() override   { recolour(); }

    private:
        GestureCommit chordCommit, melodyCommit;

        std::unique_ptr<juce::Drawable> drawableFromIcon() const
        {
            // The colour is baked into the drawable, so a theme change needs a new one; recolour
            // makes it.
            return drawableFromSvgText (toolbarIconSvg ("toolbar-volume.svg", theme::textSecondary (*this)));
        }

        // The handlers set here keep references to the slider, the tracker and both callbacks. All
        // of these must therefore be members that live as long as the slider, never temporaries of
        // the caller.
        void setUpSlider (juce::Slider& slider, int value, GestureCommit& commit,
                          std::function<void (int)>& everyStep, std::function<void (int)>& committed)
        {
            slider.setSliderStyle (juce::Slider::LinearVertical);
            // The range has to come before the value: a slider's default range ends at 10, so a
            // velocity of 90 set first would be cut to 10.
            slider.setRange (0.0, 127.0, 1.0);
            // No notification, or opening the popup would count as a change and be reported.
            slider.setValue ((double) value, juce::dontSendNotification);
            slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);

            const auto commitNow = [&commit, &committed]
            {
                // take() hands over a value only when one is due, and it is called even with no
                // listener set, so a pending value is used up either way.
                if (const auto v = commit.take(); v.has_value() && committed != nullptr)
                    committed (*v);
            };

            slider.onDragStart = [&commit] { commit.gestureStarted(); };
            // The tracker has to know the gesture is over before it is asked for the value to
            // report.
            slider.onDragEnd = [&commit, commitNow] { commit.gestureEnded(); commitNow(); };
            // Runs for drags and key presses alike. The tracker hears of the value first, then the
            // step is applied, so the model already holds the new velocity when a commit is
            // reported. During a drag it is the tracker that holds the report back until
            // onDragEnd.
            slider.onValueChange = [&slider, &commit, &everyStep, commitNow]
            {
                const int v = juce::roundToInt (slider.getValue());
                commit.valueChanged (v);
                if (everyStep != nullptr)
                    everyStep (v);
                commitNow();
            };

            addAndMakeVisible (slider);
        }

        // Colours are looked up through the component's look-and-feel, which can change when the
        // popup gets a parent. That is why both the look-and-feel and the parent callbacks lead
        // here, and not just the constructor.
        void recolour()
        {
            for (auto* slider : { &chordSlider, &melodySlider })
            {
                slider->setColour (juce::Slider::trackColourId, theme::textSecondary (*this));
                slider->setColour (juce::Slider::backgroundColourId, theme::border (*this));
                slider->setColour (juce::Slider::thumbColourId, theme::accent (*this));
            }

            if (! hasMelody)
                speakerIcon = drawableFromIcon();
            repaint();
        }
    };
}

//==============================================================================
// The key chooser for the whole progression, with its "Reset to auto-detect" link.
void ToolbarComponent::showKeyPopup()
{
    juce::Component::SafePointer<ToolbarComponent> safeThis (this);
    auto chooser = std::make_unique<KeyChangePopup> (appState.getEffectiveKey(), true, nullptr, true);
    chooser->onKeyChosen = [safeThis] (const KeyInfo& key) { if (safeThis != nullptr) safeThis->chooseKey (key); };
    // An empty override removes the user's key, which leaves the detected one in force.
    chooser->onReset = [safeThis] { if (safeThis != nullptr) safeThis->appState.setKeyOverride (std::nullopt); };

    launchScaledCallOut (std::move (chooser), keyChip, popupParent());
}

void ToolbarComponent::chooseKey (const KeyInfo& key)
{
    // keyChoiceStep weighs the chosen key, the key in force and whether there are chords. Either
    // the key is set straight away or the user is asked, and in that case nothing changes until
    // the dialog is answered.
    if (keyChoiceStep (key, appState.getEffectiveKey(), ! appState.chords.empty()) == KeyChoiceStep::setKeyNow)
    {
        appState.setKeyOverride (key);
        return;
    }

    juce::Component::SafePointer<ToolbarComponent> safeThis (this);
    OstinelDialogOverlay::showMessage (this, "Set Key or Transpose",
                                       "Do you want to set the key for the start of the progression, "
                                       "or transpose the entire progression to the new key?",
                                       { { "Cancel" }, { "Transpose" }, { "Set Key", true } },
                                       [safeThis, key] (int result)
    {
        if (safeThis == nullptr)
            return;

        // The result is a button's number, turned into an answer by setOrTransposeAnswer.
        // Cancelling leaves both the key and the chords as they were.
        switch (setOrTransposeAnswer (result))
        {
            case SetOrTransposeAnswer::setKey:    safeThis->appState.setKeyOverride (key); break;
            case SetOrTransposeAnswer::transpose: safeThis->appState.transposeToKey (key); break;
            case SetOrTransposeAnswer::nothing:   break;
        }
    });
}

//==============================================================================
juce::PopupMenu ToolbarComponent::makeMeterMenu()
{
    auto menu = makeOptionMenu (toolbarMeterMenuItems (appState.meterNum, appState.meterDen));
    menu.setLookAndFeel (&getLookAndFeel());
    return menu;
}

void ToolbarComponent::showMeterMenu()
{
    auto menu = makeMeterMenu();
    juce::Component::SafePointer<ToolbarComponent> safeThis (this);
    showMenuAt (menu, meterChip, popupParent(), [safeThis] (int result)
    {
        if (safeThis != nullptr)
            safeThis->handleMeterMenuResult (result);
    });
}

void ToolbarComponent::handleMeterMenuResult (int id)
{
    // A result that stands for no meter, such as a dismissed menu, gives an empty optional and the
    // meter stays.
    if (const auto meter = toolbarMeterForMenuResult (id))
        appState.setMeter (meter->numerator, meter->denominator);
}

juce::PopupMenu ToolbarComponent::makeOutputMenu()
{
    // No tick, not even for the mode in force.
    juce::PopupMenu menu;
    for (int value = 0; value <= 2; ++value)
        menu.addItem (value + 1, outputModeName ((float) value));
    menu.setLookAndFeel (&getLookAndFeel());
    return menu;
}

void ToolbarComponent::showOutputMenu()
{
    auto menu = makeOutputMenu();
    juce::Component::SafePointer<ToolbarComponent> safeThis (this);
    showMenuAt (menu, outputChip, popupParent(), [safeThis] (int result)
    {
        if (safeThis != nullptr)
            safeThis->handleOutputMenuResult (result);
    });
}

void ToolbarComponent::handleOutputMenuResult (int id)
{
    // Also reached from the main menu. Id 0 and ids above 3 are ignored; id 2 sets the value 1. A
    // complete gesture brackets the change with a begin and an end, so a host records it as one
    // automation edit.
    if (id >= 1 && id <= 3 && outputModeAttachment != nullptr)
        outputModeAttachment->setValueAsCompleteGesture ((float) (id - 1));
}

//==============================================================================
void ToolbarComponent::showVolumePopup()
{
    auto popup = std::make_unique<VolumePopup> (progressionHasMelody(), appState.chordVelocity, appState.melodyVelocity);
    popup->setComponentID ("volumePopup");

    juce::Component::SafePointer<ToolbarComponent> safeThis (this);
    // Each step goes straight into the model, while the committed callbacks below pass only the
    // final value to the hooks. All of them must be set before the popup is moved away at the end.
    popup->chordCallback = [safeThis] (int v) { if (safeThis != nullptr) safeThis->appState.setChordVelocity (v); };
    popup->melodyCallback = [safeThis] (int v) { if (safeThis != nullptr) safeThis->appState.setMelodyVelocity (v); };
    popup->onChordCommitted = [safeThis] (int v)
    {
        if (safeThis != nullptr && safeThis->onChordVelocityChanged != nullptr)
            safeThis->onChordVelocityChanged (v);
    };
    popup->onMelodyCommitted = [safeThis] (int v)
    {
        if (safeThis != nullptr && safeThis->onMelodyVelocityChanged != nullptr)
            safeThis->onMelodyVelocityChanged (v);
    };

    // A bar that folded the volume button shows it from the menu button.
    launchScaledCallOut (std::move (popup), isFolded (ToolbarFold::volume) ? static_cast<juce::Component&> (menuButton)
                                                                           : volumeButton,
                         popupParent());
}

void ToolbarComponent::showTriggerNotePopup()
{
    auto popup = std::make_unique<TriggerNotePopup>();
    popup->setComponentID ("triggerNotePopup");
    // The chip in the popup gets the same setup function as a field of the toolbar, and gets it
    // before the launch, so it is ready when the keyboard focus arrives.
    setUpTriggerField (popup->chip);
    launchScaledCallOut (std::move (popup), menuButton, popupParent());
}

} // namespace ostinel
