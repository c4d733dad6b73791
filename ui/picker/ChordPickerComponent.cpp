/*
 * Connects the panel's buttons and keyboard to a ChordPickerModel and draws what that model holds.
 * A click usually runs a gesture through act(), which changes the model and then calls refresh(),
 * so texts, colours and button states are read back from the model and not tracked here.
 * Broadcasts from AppState arrive in changeListenerCallback(), which compares revisions, lets the
 * model follow and ends in the same refresh(). Keyboard and root buttons take each other's place:
 * syncKeyboardSettings() swaps them and resized() places only the one in use. A timer runs just
 * while the chord box flashes.
 */
#include "ChordPickerComponent.h"

#include "LowerStructurePopup.h"

#include "ui/dialogs/ComponentSearches.h"
#include "ui/look/CallOut.h"
#include "ui/look/ColourPair.h"
#include "ui/look/Theme.h"
#include "ui/picker/logic/ChordPickerLayout.h"
#include "ui/picker/logic/ChordPickerRules.h"
#include "ui/picker/logic/LiveChordInput.h"
#include "ui/progression/ProgressionIcons.h"

#include "core/theory/ChordQualities.h"
#include "core/theory/Notes.h"

namespace ostinel
{

namespace
{
    // The panel's own colours beside the palette.
    constexpr ColourPair panelFill        { 0xFF282A34, 0xFFF3EDE2 };
    constexpr ColourPair sharpRootFill    { 0xFF06070B, 0xFF281C13 };
    constexpr ColourPair sharpRootOutline { 0xFF292E38, 0xFF281C13 };
    constexpr ColourPair sharpRootText    { 0xFFA9AEB8, 0xFFFAF6EE };

    // "Cycle spelling": steps through the readings of the chord being played.
    class CycleButton : public juce::Button
    {
    public:
        CycleButton() : juce::Button ("cycle")
        {
            setTooltip ("Cycle spelling");
            setMouseCursor (juce::MouseCursor::PointingHandCursor);
        }

        void paintButton (juce::Graphics& g, bool highlighted, bool down) override
        {
            if (highlighted || down)
            {
                g.setColour (theme::hover (*this));
                g.fillRoundedRectangle (getLocalBounds().toFloat(), 5.0f);
            }

            // The icon is asked for in the current text colour at each paint, so it follows the
            // theme, and nothing is drawn if there is none. "down" is tested before "highlighted"
            // because a pressed button is normally hovered too: 0.7 pressed, 1.0 hovered, 0.85 at
            // rest.
            if (const auto* icon = getCycleIcon (theme::text (*this)))
                icon->drawWithin (g, getLocalBounds().reduced (5).toFloat(), juce::RectanglePlacement::centred,
                                  down ? 0.7f : (highlighted ? 1.0f : 0.85f));
        }
    };

    // JUCE sends mouseUp to the component that was pressed, wherever the pointer is by then. This
    // test lets the user drag off a button to cancel the click. The event must be in the button's
    // own coordinates.
    bool releasedOver (const juce::Component& button, const juce::MouseEvent& event)
    {
        return button.getLocalBounds().contains (event.getPosition());
    }

    void setBoundsOf (juce::Component& component, const ChordPickerLayout::Box& box)
    {
        component.setBounds (box.x, box.y, box.width, box.height);
    }

    // A rounded button face: filled, then outlined inside its bounds.
    void paintFace (juce::Graphics& g, juce::Rectangle<float> bounds, float corner, juce::Colour fill,
                    juce::Colour outline, float line, juce::Rectangle<float> outlineBounds)
    {
        // The stroke is centred on its path, so callers pass outlineBounds already inset by half
        // the line width; with the full bounds, the outer half would be clipped away.
        g.setColour (fill);
        g.fillRoundedRectangle (bounds, corner);
        g.setColour (outline);
        g.drawRoundedRectangle (outlineBounds, corner, line);
    }
}

//==============================================================================
ChordPickerComponent::ChordPickerComponent (AppState& state, ChordPickerModel::PreviewFunction onPreviewChord,
                                            ChordPickerModel::VoicedNotesProvider voicedNotesProvider)
    : appState (state),
      model (state, std::move (onPreviewChord), std::move (voicedNotesProvider)),
      cycleButton (std::make_unique<CycleButton>())
{
    // Connected before the component starts listening to AppState below, so a chord recognised on
    // the first broadcast already flashes.
    model.onChordRecognised = [this] { startFlash(); };

    title.setText ("Build a chord", juce::dontSendNotification);
    playButton.setTooltip ("Play Chord");
    captureButton.setTooltip ("Precision Capture");
    chordBox.setJustificationType (juce::Justification::centred);
    spellingButton.setButtonText (juce::String::fromUTF8 ("♭/#"));
    spellingButton.setTooltip ("Change Enharmonic Spelling");
    inversionButton.setTooltip ("Cycle Inversions");
    dropButton.setTooltip ("Drop Octave");
    raiseButton.setTooltip ("Raise Octave");
    // A property the look-and-feel reads when it picks the font. resized() sets the same one on
    // its measuring button; change both together, or the label is measured in another font than it
    // is drawn in.
    addButton.getProperties().set ("useMediumFont", true);
    lowerStructureButton.setButtonText ("Lower Structure");
    lowerStructureButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);

    // Goes straight to the model without act(), so no refresh follows. The gestures below all need
    // one.
    playButton.onClick = [this] { model.playChord(); };
    captureButton.onClick = [this] { act ([] (ChordPickerModel& m) { m.togglePrecisionCapture(); }); };
    cycleButton->onClick = [this] { act ([] (ChordPickerModel& m) { m.cycleAlternative(); }); };
    spellingButton.onClick = [this] { act ([] (ChordPickerModel& m) { m.toggleRootSpelling(); }); };
    inversionButton.onClick = [this] { act ([] (ChordPickerModel& m) { m.cycleInversion(); }); };
    dropButton.onClick = [this] { act ([] (ChordPickerModel& m) { m.shiftOctave (-1); }); };
    raiseButton.onClick = [this] { act ([] (ChordPickerModel& m) { m.shiftOctave (1); }); };
    addButton.onClick = [this] { act ([] (ChordPickerModel& m) { m.addOrSaveChord(); }); };
    lowerStructureButton.onClick = [this] { openLowerStructurePopup(); };

    addAndMakeVisible (title);
    addAndMakeVisible (playButton);
    addAndMakeVisible (captureButton);
    addAndMakeVisible (chordBox);
    // Added hidden; updateCycleButtonVisibility() shows it when the model has something to cycle
    // through.
    addChildComponent (*cycleButton);
    addAndMakeVisible (addButton);
    addAndMakeVisible (spellingButton);
    addAndMakeVisible (inversionButton);
    addAndMakeVisible (dropButton);
    addAndMakeVisible (raiseButton);

    // The order of this table is the order of the boxes in layout.roots and of the index in
    // getRootButton(). The same holds for the quality and extension tables below.
    for (const auto& name : MusicTheory::getSharpNoteNames())
        addAndMakeVisible (rootButtons.add (new RootButton (*this, name)));

    keyboard.onKeyClicked = [this] (int note) { act ([note] (ChordPickerModel& m) { m.handleKeyboardKey (note); }); };
    // The keyboard has already moved when it reports its offset, so the model is only told and
    // nothing is refreshed.
    keyboard.onOffsetChanged = [this] (int offset) { model.keyboardOffsetChanged (offset); };
    addChildComponent (keyboard);

    for (const auto& row : MusicTheory::getChordQualityTable())
        addAndMakeVisible (qualityButtons.add (new QualityButton (*this, row.id, row.label)));
    for (const auto& row : MusicTheory::getExtensionLabels())
        addAndMakeVisible (extensionButtons.add (new ExtensionButton (*this, row.id, row.buttonLabel)));
    addAndMakeVisible (lowerStructureButton);

    // Order matters here: colours first, then the choice between keyboard and root buttons, and
    // only then the broadcasts. The closing refresh() fills in the texts that are still empty,
    // such as those of the add and octave buttons.
    applyThemeColours();
    syncKeyboardSettings();
    appState.addChangeListener (this);
    refresh();
}

ChordPickerComponent::~ChordPickerComponent()
{
    stopTimer();
    // AppState is only referenced and goes on broadcasting, so it must forget this listener before
    // the members are destroyed.
    appState.removeChangeListener (this);
}

//==============================================================================
void ChordPickerComponent::loadChord (const Chord& chord)
{
    // Capturing by reference is enough, because act() runs the gesture before it returns.
    act ([&chord] (ChordPickerModel& m) { m.loadChord (chord); });
}

void ChordPickerComponent::loadSuggestion (const ChordSuggestion& suggestion)
{
    act ([&suggestion] (ChordPickerModel& m) { m.loadSuggestion (suggestion); });
}

void ChordPickerComponent::setLowerStructureNotes (const juce::StringArray& notes)
{
    act ([&notes] (ChordPickerModel& m) { m.setLowerStructureNotes (notes); });
}

void ChordPickerComponent::openLowerStructurePopup()
{
    // The popup starts from the notes the model holds now and works on its own copy; nothing comes
    // back until onDone is called.
    auto popup = std::make_unique<LowerStructurePopup> (model.getState().lowerStructureNotes);
    // onDone has to be set here, while "popup" still owns the object; it is moved into the wrapper
    // further down. The popup can outlive the picker, hence the SafePointer.
    popup->onDone = [safePicker = juce::Component::SafePointer<ChordPickerComponent> (this)] (const juce::StringArray& notes)
    {
        if (safePicker != nullptr)
            safePicker->setLowerStructureNotes (notes);
    };

    // The call-out opens inside the editor; a picker that has no editor above it falls back to its
    // top-level component.
    juce::Component* editor = findParentEditor (this);
    if (editor == nullptr)
        editor = getTopLevelComponent();

    // A lambda stored in a std::function must be copyable, which a captured unique_ptr would
    // prevent. The shared_ptr around it makes the copies share one owner, and if the call-out is
    // never launched, the popup is freed with the last copy.
    auto holder = std::make_shared<std::unique_ptr<ScaledPopupWrapper>> (
        std::make_unique<ScaledPopupWrapper> (std::move (popup), popupScaleFor (*this)));
    // The button's screen area is taken now, while the picker surely exists. The launch can come
    // later, so the editor is checked again at that moment.
    runWhenMouseUp ([holder, area = lowerStructureButton.getScreenBounds(), safeEditor = juce::Component::SafePointer<juce::Component> (editor)]
                    {
                        if (safeEditor != nullptr)
                            launchCallOut (holder, area, safeEditor.getComponent());
                    });
}

void ChordPickerComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The picker alone follows the keys held on the input; every note is taken. An option
    // brings the keyboard and the title's slash inversion, no change of the chords.
    const bool workChanged = modelShown.isNew (appState.getWorkRevision());
    const bool inputChanged = liveInputShown.isNew (appState.getLiveInputRevision());
    const bool optionsChanged = optionsShown.isNew (appState.getOptionsRevision());
    if (! workChanged && ! inputChanged && ! optionsChanged)
        return; // a status text alone

    // Comes before refresh(), which looks at keyboardShown to decide whether the keyboard needs
    // captions.
    syncKeyboardSettings();
    if (workChanged || inputChanged)
        model.followModelChange();
    refresh();
}

void ChordPickerComponent::syncKeyboardSettings()
{
    const auto change = model.syncKeyboardSettings();
    // Moves the keyboard to the offset the model has just taken over from the settings.
    if (change.offsetChanged)
        keyboard.setOffset (model.getState().lastKeyboardOffset, false);

    if (change.shownChanged)
    {
        const bool shown = model.getState().keyboardShown;
        keyboard.setVisible (shown);
        for (auto* button : rootButtons)
            button->setVisible (! shown);
        // resized() places only the visible one of keyboard and root buttons, so the one just
        // shown may have old or empty bounds until it runs again.
        resized();
        // Captions are not updated while the keyboard is hidden, so one that has just appeared
        // would still show an earlier chord. The editor may call this method by itself, with no
        // refresh() after it.
        updateLayerCaptions();
    }
}

//==============================================================================
void ChordPickerComponent::refresh()
{
    // Each step reads the model and none depends on the one before, so this can run after any
    // gesture, even one that changed nothing.
    updateAddButtonText();
    updateInversionButton();
    updateOctaveLabel();
    updateLowerStructureButtonStyle();
    updateCaptureButtonState();
    updateCycleButtonVisibility();
    updateChordTitle();
    repaintButtonRows();
}

void ChordPickerComponent::updateChordTitle()
{
    chordBox.setText (model.chordTitleText(), juce::dontSendNotification);
    chordBox.setTooltip (model.chordNoteNamesText());
    // The markers on the keyboard describe the same chord as the title, so both are renewed
    // together.
    updateLayerCaptions();
}

void ChordPickerComponent::setToggleButtonStyle (juce::TextButton& button, bool on)
{
    // TextButton is drawn by the look-and-feel, so the state is handed over as colours and a
    // property. Changing a property does not repaint a component by itself, hence the explicit
    // repaint() at the end.
    button.setColour (juce::TextButton::buttonColourId, on ? theme::accentGreenSoft (*this) : theme::surface (*this));
    button.setColour (juce::TextButton::buttonOnColourId, on ? theme::accent (*this) : theme::border (*this));
    button.setColour (juce::TextButton::textColourOffId, on ? theme::accentHover (*this) : theme::text (*this));
    button.getProperties().set ("borderWidth", on ? 1.5 : 0.5);
    button.repaint();
}

void ChordPickerComponent::updateInversionButton()
{
    const int inversion = model.getState().inversion;
    // The root position has no number: 0 gives a neutral "Inv", 2 gives a highlighted "Inv 2".
    inversionButton.setButtonText (inversion < 1 ? juce::String ("Inv") : "Inv " + juce::String (inversion));
    setToggleButtonStyle (inversionButton, inversion >= 1);
}

void ChordPickerComponent::updateOctaveLabel()
{
    const int octave = model.getState().octaveShift;
    // A negative number brings its own sign, a positive one needs the "+" written out: -1 gives "↓
    // -1" and 2 gives "↑ +2". At 0 both buttons show the bare arrow.
    dropButton.setButtonText (juce::String::fromUTF8 ("↓") + (octave < 0 ? " " + juce::String (octave) : juce::String()));
    raiseButton.setButtonText (juce::String::fromUTF8 ("↑") + (octave > 0 ? " +" + juce::String (octave) : juce::String()));
    setToggleButtonStyle (dropButton, octave < 0);
    setToggleButtonStyle (raiseButton, octave > 0);
    // Each click shifts by one, so these limits keep the buttons within -2 to 2: at -1 one more
    // drop is allowed, and at -2 the button is disabled.
    dropButton.setEnabled (octave >= -1);
    raiseButton.setEnabled (octave < 2);
}

juce::String ChordPickerComponent::addButtonLabel() const
{
    return model.isEditing() ? "Save Chord in Progression" : "+  Add to progression";
}

void ChordPickerComponent::updateAddButtonText()
{
    // Too narrow for its label, the button is a "+" that names itself in its tooltip.
    const auto label = addButtonLabel();
    addButton.setButtonText (addButtonShowsLabel ? label : juce::String ("+"));
    // Strips every leading "+" and space, so "+  Add to progression" becomes "Add to progression",
    // while "Save Chord in Progression" stays as it is. With the label visible, the tooltip is
    // emptied.
    addButton.setTooltip (addButtonShowsLabel ? juce::String() : label.trimCharactersAtStart ("+ "));
    if (addButtonShowsLabel)
        addButton.getProperties().remove ("symbolFontSize");
    else
        addButton.getProperties().set ("symbolFontSize", 22.0);
    addButton.repaint();
}

void ChordPickerComponent::updateLowerStructureButtonStyle()
{
    const bool active = model.isLowerStructureActive();
    lowerStructureButton.setColour (juce::TextButton::buttonColourId, active ? theme::accentGreenSoft (*this) : theme::surface (*this));
    lowerStructureButton.setColour (juce::TextButton::textColourOffId, active ? theme::accentHover (*this) : theme::text (*this));
    // Same widths as setToggleButtonStyle(), but buttonOnColourId is left untouched here.
    lowerStructureButton.getProperties().set ("borderWidth", active ? 1.5 : 0.5);
    lowerStructureButton.repaint();
}

void ChordPickerComponent::updateCaptureButtonState()
{
    const bool active = model.isCaptureActive();
    const bool dimmed = model.isCaptureDropped();
    // refresh() comes by after every gesture and many broadcasts, so the button is repainted only
    // if one of its two flags has changed.
    if (captureButton.active == active && captureButton.dimmed == dimmed)
        return;

    captureButton.active = active;
    captureButton.dimmed = dimmed;
    captureButton.repaint();
}

void ChordPickerComponent::updateCycleButtonVisibility()
{
    const bool visible = model.isCycleButtonVisible();
    if (cycleButton->isVisible() != visible)
        cycleButton->setVisible (visible);
}

void ChordPickerComponent::updateLayerCaptions()
{
    // A hidden keyboard is skipped, which saves working out the layers; syncKeyboardSettings()
    // catches up when it appears.
    if (! model.getState().keyboardShown)
        return;

    auto layers = model.keyboardLayers();
    keyboard.setCaptions (layers.toneCaption, layers.extensionCaption);
    // The markers are moved out of "layers", so nothing may read them from it after this line.
    keyboard.setMarkers (std::move (layers.markers));
}

void ChordPickerComponent::repaintButtonRows()
{
    // These buttons store no state of their own. They read the model in paint(), so a repaint is
    // all it takes to show a new selection or spelling.
    for (auto* button : rootButtons)
        button->repaint();
    for (auto* button : qualityButtons)
        button->repaint();
    for (auto* button : extensionButtons)
        button->repaint();
}

//==============================================================================
void ChordPickerComponent::applyThemeColours()
{
    // setColour() and setFont() store copies in the children, which do not follow a theme change
    // by themselves. Whatever is stored here has to be stored again when the theme changes;
    // colours looked up in paint() only need the repaint.
    title.setFont (theme::displayFont (*this, 26.0f));
    title.setColour (juce::Label::textColourId, theme::text (*this));
    playButton.setColour (juce::TextButton::buttonColourId, theme::panel (*this));
    playButton.setColour (juce::TextButton::textColourOffId, theme::text (*this));
    captureButton.repaint();
    chordBox.setFont (theme::monoFont (*this, 17.0f, juce::Font::bold));
    chordBox.setColour (juce::Label::textColourId, theme::text (*this));
    // paint() draws the box and its flash on the panel beneath this label, so an opaque background
    // would cover them.
    chordBox.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    addButton.setColour (juce::TextButton::buttonColourId, theme::accent (*this));
    addButton.setColour (juce::TextButton::textColourOffId, theme::onAccent (*this));
    spellingButton.setColour (juce::TextButton::buttonColourId, theme::surface (*this));
    spellingButton.setColour (juce::TextButton::textColourOffId, theme::text (*this));
    updateInversionButton();
    updateOctaveLabel();
    updateLowerStructureButtonStyle();
    repaintButtonRows();
    keyboard.repaint();
    cycleButton->repaint();
    repaint();
}

void ChordPickerComponent::lookAndFeelChanged()
{
    applyThemeColours();
}

void ChordPickerComponent::parentHierarchyChanged()
{
    // Theme lookups start from this component, and a new parent can bring another theme than the
    // one the constructor found.
    applyThemeColours();
}

//==============================================================================
void ChordPickerComponent::resized()
{
    // The label's width as JUCE draws a button's text: the font the look-and-feel gives the
    // labelled button (not the "+" it may be now), an indent at each end.
    constexpr int buttonHeight = 30;
    // A throwaway button without "symbolFontSize", so the font is the label's even while the real
    // button shows a "+".
    juce::TextButton labelled;
    labelled.getProperties().set ("useMediumFont", true);
    const auto labelFont = getLookAndFeel().getTextButtonFont (labelled, buttonHeight);
    // With a font 15 high, each indent is 9, so the button needs the text's width plus 2 * 9 + 4 =
    // 22.
    const int labelWidth = theme::textAdvanceWidth (labelFont, addButtonLabel()) + 2 * juce::roundToInt (labelFont.getHeight() * 0.6f) + 4;

    const auto layout = ChordPickerLayout::layoutPicker (getWidth(), getHeight(), model.getState().keyboardShown, labelWidth);
    // The text is exchanged only when the layout crosses the limit between label and "+", not on
    // every step of a resize.
    if (layout.addShowsLabel != addButtonShowsLabel)
    {
        addButtonShowsLabel = layout.addShowsLabel;
        updateAddButtonText();
    }

    setBoundsOf (title, layout.title);
    setBoundsOf (playButton, layout.play);
    setBoundsOf (captureButton, layout.capture);
    setBoundsOf (chordBox, layout.chordBox);
    setBoundsOf (*cycleButton, layout.cycle);
    setBoundsOf (spellingButton, layout.spelling);
    setBoundsOf (inversionButton, layout.inversion);
    setBoundsOf (dropButton, layout.dropOctave);
    setBoundsOf (raiseButton, layout.raiseOctave);
    setBoundsOf (addButton, layout.add);

    // The hidden one keeps its old bounds; syncKeyboardSettings() calls resized() again when the
    // two swap.
    if (model.getState().keyboardShown)
        setBoundsOf (keyboard, layout.keyboard);
    else
        for (int i = 0; i < rootButtons.size(); ++i)
            setBoundsOf (*rootButtons[i], layout.roots[(size_t) i]);

    // Box i belongs to button i, so the layout must supply at least as many boxes as the tables
    // have rows, in the same order.
    for (int i = 0; i < qualityButtons.size(); ++i)
        setBoundsOf (*qualityButtons[i], layout.qualities[(size_t) i]);
    for (int i = 0; i < extensionButtons.size(); ++i)
        setBoundsOf (*extensionButtons[i], layout.extensions[(size_t) i]);
    setBoundsOf (lowerStructureButton, layout.lowerStructure);
}

void ChordPickerComponent::paint (juce::Graphics& g)
{
    g.fillAll (panelFill.in (theme::isDark (*this)));
    g.setColour (theme::border (*this));
    g.fillRect (0, 0, getWidth(), 1);

    const auto box = chordBox.getBounds().toFloat();
    // Before the first layout, or in a panel too small for it, the chord box is empty and there is
    // nothing to frame.
    if (box.getWidth() <= 0.0f || box.getHeight() <= 0.0f)
        return;

    const auto outline = box.reduced (0.5f);
    g.setColour (theme::surface (*this));
    g.fillRoundedRectangle (box, 6.0f);
    g.setColour (theme::border (*this));
    g.drawRoundedRectangle (outline, 6.0f, 0.5f);

    if (flashLevel <= 0.0f)
        return;

    const auto glow = theme::accent (*this);
    // Three rings lie 1.6, 3.2 and 4.8 outside the box. Each is 2 wide, so neighbours overlap
    // slightly and read as one soft glow. The corner radius grows with the distance, which keeps
    // the curves parallel.
    for (int n = 3; n >= 1; --n)
    {
        const float grow = (float) n * 1.6f;
        g.setColour (glow.withAlpha ((juce::uint8) juce::roundToInt (255.0f * std::min (1.0f, flashLevel * 0.14f))));
        g.drawRoundedRectangle (box.expanded (grow), 6.0f + grow, 2.0f);
    }
    // The edge is much stronger than the glow: at a flashLevel of 0.5 its alpha is 115, that of a
    // ring 18.
    g.setColour (glow.withAlpha ((juce::uint8) juce::roundToInt (255.0f * std::min (1.0f, flashLevel * 0.9f))));
    g.drawRoundedRectangle (outline, 6.0f, 1.5f);
}

//==============================================================================
juce::Rectangle<int> ChordPickerComponent::flashArea() const
{
    // The outermost ring ends 4.8 + 1 = 5.8 outside the box. The margin must stay larger than
    // that, or parts of the glow would remain on screen after the flash.
    return chordBox.getBounds().expanded (10);
}

void ChordPickerComponent::startFlash()
{
    // A chord recognised during a flash starts it over from zero. The level itself stays 0 until
    // the first tick.
    flashStartMs = juce::Time::getMillisecondCounter();
    flashLevel = 0.0f;
    startTimer (16);
    repaint (flashArea());
}

void ChordPickerComponent::timerCallback()
{
    // Unsigned subtraction gives the right duration even if the millisecond counter wraps around
    // in between.
    const auto elapsed = juce::Time::getMillisecondCounter() - flashStartMs;
    flashLevel = LiveChordInput::recognitionFlashLevel (elapsed);
    if (elapsed >= (juce::uint32) LiveChordInput::flashDurationMs)
    {
        // Set to exactly 0, so paint() leaves the glow out; the repaint after the timer has
        // stopped then wipes the last frame.
        flashLevel = 0.0f;
        stopTimer();
    }
    repaint (flashArea());
}

//==============================================================================
ChordPickerComponent::RootButton::RootButton (ChordPickerComponent& owner, juce::String name)
    : picker (owner), sharpName (std::move (name))
{
}

juce::String ChordPickerComponent::RootButton::getDisplayName() const
{
    // Worked out from the fixed sharp name on each call, so a change of preferFlats renames the
    // button at its next repaint.
    return ChordPickerRules::rootButtonName (sharpName, picker.model.getState().preferFlats);
}

void ChordPickerComponent::RootButton::mouseUp (const juce::MouseEvent& event)
{
    if (releasedOver (*this, event))
        picker.act ([name = getDisplayName()] (ChordPickerModel& m) { m.setRoot (name); });
}

void ChordPickerComponent::RootButton::paint (juce::Graphics& g)
{
    const auto& state = picker.model.getState();
    const bool selected = ChordPickerRules::isRootButtonSelected (state.root, sharpName, state.preferFlats);
    // Tests the fixed name and not the displayed one, so the button keeps its darker look when it
    // is spelled as a flat.
    const bool sharp = sharpName.contains ("#");

    juce::Colour fill, outline, text;
    // Selection comes first: a selected sharp root gets the accent colours like any other.
    if (selected)
        fill = theme::accent (*this), outline = theme::accentHover (*this), text = theme::onAccent (*this);
    else if (sharp)
    {
        const bool dark = theme::isDark (*this);
        fill = sharpRootFill.in (dark), outline = sharpRootOutline.in (dark), text = sharpRootText.in (dark);
    }
    else
        fill = theme::panel (*this), outline = theme::border (*this), text = theme::text (*this);

    const auto bounds = getLocalBounds().toFloat();
    paintFace (g, bounds, 6.0f, fill, outline, 0.5f, bounds.reduced (0.25f));
    g.setColour (text);
    g.setFont (theme::monoFont (*this, 14.0f, juce::Font::bold));
    g.drawText (getDisplayName(), getLocalBounds(), juce::Justification::centred, true);
}

ChordPickerComponent::QualityButton::QualityButton (ChordPickerComponent& owner, juce::String id, juce::String text)
    : picker (owner), qualityId (std::move (id)), label (std::move (text))
{
}

void ChordPickerComponent::QualityButton::mouseUp (const juce::MouseEvent& event)
{
    if (releasedOver (*this, event))
        picker.act ([this] (ChordPickerModel& m) { m.selectQuality (qualityId); });
}

void ChordPickerComponent::QualityButton::paint (juce::Graphics& g)
{
    const bool lit = ChordPickerRules::isQualityButtonLit (picker.model.getState().quality, qualityId);
    const float line = lit ? 1.5f : 0.5f;
    const auto bounds = getLocalBounds().toFloat();

    // The inset follows the line width: 1.5 moves the outline in by 0.75, so its outer edge meets
    // the bounds and the button does not seem to grow when lit.
    paintFace (g, bounds, 7.0f, lit ? theme::accentGreenSoft (*this) : theme::surface (*this),
               lit ? theme::accent (*this) : theme::border (*this), line, bounds.reduced (line / 2.0f));
    g.setColour (lit ? theme::accentHover (*this) : theme::text (*this));
    g.setFont (theme::monoFont (*this, 14.0f));
    g.drawText (label, getLocalBounds(), juce::Justification::centred, true);
}

ChordPickerComponent::ExtensionButton::ExtensionButton (ChordPickerComponent& owner, juce::String id, juce::String text)
    : picker (owner), extensionId (std::move (id)), label (std::move (text))
{
}

void ChordPickerComponent::ExtensionButton::mouseUp (const juce::MouseEvent& event)
{
    if (releasedOver (*this, event))
        picker.act ([this] (ChordPickerModel& m) { m.toggleExtension (extensionId); });
}

void ChordPickerComponent::ExtensionButton::paint (juce::Graphics& g)
{
    const bool selected = picker.model.getState().extensions.contains (extensionId);
    // Worked out by the model for the current chord, so the same button can change its class when
    // the root or quality does. It only shows if the extension is not selected.
    const int tensionClass = picker.model.extensionTensionClass (extensionId);
    const bool dark = theme::isDark (*this);

    auto fill = theme::surface (*this);
    auto outline = theme::border (*this);
    auto text = theme::text (*this);
    float line = 0.5f;

    if (selected)
    {
        fill = theme::accentGreenSoft (*this), outline = theme::accent (*this), text = theme::accentHover (*this), line = 1.5f;
    }
    else if (tensionClass == 1)
    {
        outline = theme::accent (*this), line = 1.0f;
        // In the dark theme only the outline and the bold label mark the class; the light theme
        // tints the text as well.
        if (! dark)
            text = theme::accentHover (*this);
    }
    else if (tensionClass == 2)
    {
        outline = theme::accentCoral (*this), line = 1.0f;
        if (! dark)
            text = theme::accentCoral (*this).darker (0.15f);
    }

    const auto bounds = getLocalBounds().toFloat();
    paintFace (g, bounds, 7.0f, fill, outline, line, bounds.reduced (line / 2.0f));
    g.setColour (text);
    g.setFont (theme::monoFont (*this, 15.0f, selected || tensionClass == 1 || tensionClass == 2 ? juce::Font::bold : juce::Font::plain));
    g.drawText (label, getLocalBounds(), juce::Justification::centred, true);
}

} // namespace ostinel
