/*
 * Lays out the progression's header and its scrolling strip of cards and keeps both in step with
 * the shared app state. Header buttons change the state or call the owner's callbacks; the state's
 * broadcasts come back through changeListenerCallback, which picks the smallest update that will
 * do: the playing card, the card options or a full rebuild. Layout depends on which optional
 * controls are visible, so code that shows or hides one must call resized afterwards. The child
 * components must all exist before the first theme or layout pass, which uses them without null
 * checks.
 */
#include "ProgressionComponent.h"

#include "Card.h"
#include "HeaderButtons.h"
#include "ProgressionPalette.h"
#include "Strip.h"
#include "logic/ProgressionViewRules.h"

#include "ui/look/Theme.h"

#include <cmath>

namespace ostinel
{

namespace
{
    juce::Rectangle<int> rectangleOf (const IntBox& box) { return { box.x, box.y, box.width, box.height }; }
}

ProgressionComponent::ProgressionComponent (AppState& state, std::function<void (const Chord&)> audition,
                                            std::function<void (const Chord&)> select)
    : appState (state), onAuditionChord (std::move (audition)), onChordSelected (std::move (select))
{
    // The state must outlive this view: it is held by reference and used again in the destructor
    // to unregister.
    appState.addChangeListener (this);

    titleLabel.setText ("Your progression", juce::dontSendNotification);
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (countLabel);

    saveButton = std::make_unique<SaveIconButton>();
    saveButton->onClick = [this] { showSaveDialog(); };
    addAndMakeVisible (*saveButton);

    midiDragHandle = std::make_unique<MidiDragHandle>();
    midiDragHandle->onDrag = [this] { dragOutMidi(); };
    addAndMakeVisible (*midiDragHandle);

    melodyChip = std::make_unique<MelodyChip>();
    melodyChip->onClick = [this] { showMelodyMenu(); };
    // Added hidden; refreshMelodyChip shows it once there is a melody note.
    addChildComponent (*melodyChip);

    reanalyzeButton = std::make_unique<ReanalyzeIconButton>();
    // The owner's callback is looked up at the time of the click, so it can be assigned after
    // construction or left empty.
    reanalyzeButton->onClick = [this] { if (onReanalyzeMidi != nullptr) onReanalyzeMidi(); };
    addChildComponent (*reanalyzeButton);

    for (int kind = 0; kind < 2; ++kind)
    {
        // Index 0 is the staff button and index 1 the guitar button; resized relies on this order.
        auto& button = viewButtons[(size_t) kind];
        button = std::make_unique<NotationViewButton> (kind);
        const auto display = kind == 0 ? CardDisplay::staff : CardDisplay::guitar;
        button->isActive = [this, display] { return appState.getOptions().cardDisplay == display; };
        button->onClick = [this, display] { setCardDisplayMode (display); };
        addAndMakeVisible (*button);
    }

    for (auto* toggle : { &openVoicingButton, &voiceLeadingButton })
    {
        toggle->getProperties().set ("borderWidth", 1.0);
        toggle->getProperties().set ("hoverHighlight", true);
    }
    // Joined edges make this button, the voice-leading button and the options button beside them
    // read as one group.
    openVoicingButton.setConnectedEdges (juce::Button::ConnectedOnRight);
    openVoicingButton.onClick = [this] { toggleOpenVoicing(); };
    addAndMakeVisible (openVoicingButton);

    voiceLeadingButton.setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    voiceLeadingButton.onClick = [this] { toggleVoiceLeading(); };
    addAndMakeVisible (voiceLeadingButton);

    voicingOptionsButton = std::make_unique<VoicingOptionsIconButton>();
    voicingOptionsButton->isActive = [this]
    {
        // The options button counts as active when at least one of these four settings is on.
        return appState.equalVoices || appState.dupBass || appState.lowRoot || appState.holdCommon;
    };
    voicingOptionsButton->onClick = [this] { if (onShowVoicingOptions != nullptr) onShowVoicingOptions(); };
    addAndMakeVisible (*voicingOptionsButton);

    fitPositionsButton = std::make_unique<FitPositionsButton>();
    fitPositionsButton->onClick = [this] { appState.clearGuitarShapes(); };
    addChildComponent (*fitPositionsButton);

    guitarLabelSwitch = std::make_unique<GuitarLabelSwitch>();
    guitarLabelSwitch->isShowingTones = [this] { return appState.getOptions().guitarShowTones; };
    guitarLabelSwitch->onChange = [this] (bool tones)
    {
        appState.setOption (&AppOptions::guitarShowTones, tones);
        // Remembering the new value here lets a later showOptions find no difference and skip a
        // second repaint.
        guitarTonesShown = tones;
        strip->repaint();
    };
    addChildComponent (*guitarLabelSwitch);

    strip = std::make_unique<Strip> (appState, onAuditionChord, onChordSelected);
    strip->onGuitarPicksChanged = [this] (int picks) { guitarPicksChanged (picks); };
    // The strip gets a forwarding lambda instead of a copy of getPatternBank, which may still be
    // empty now and be assigned later.
    strip->getPatternBank = [this]() -> const PatternBank* { return getPatternBank != nullptr ? getPatternBank() : nullptr; };
    strip->onRecordPatternVariation = [this] (int chordIndex, int slot)
    {
        if (onRecordPatternVariation != nullptr)
            onRecordPatternVariation (chordIndex, slot);
    };

    viewport = std::make_unique<juce::Viewport>();
    // The false leaves ownership with the strip member; otherwise the viewport would delete the
    // strip as well.
    viewport->setViewedComponent (strip.get(), false);
    // Only horizontal scrolling is offered: the vertical bar is off, and so is vertical scrolling
    // without a bar.
    viewport->setScrollBarsShown (false, true, false, true);
    addAndMakeVisible (*viewport);

    // This runs a layout pass, so it has to follow the creation of the header controls, the strip
    // and the viewport.
    applyThemeColours();
    // Called by hand to bring in what the state already holds, without waiting for the first
    // broadcast.
    changeListenerCallback (&appState);
    appState.playingChordNotice.addChangeListener (this);
}

ProgressionComponent::~ProgressionComponent()
{
    // Unregistering comes first, so no broadcast can reach the view once its strip is gone.
    appState.playingChordNotice.removeChangeListener (this);
    appState.removeChangeListener (this);

    // The strip ends its pathway searches before anything else goes.
    viewport->setViewedComponent (nullptr, false);
    strip.reset();
    viewport.reset();
}

//==============================================================================
void ProgressionComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The playing position has a broadcaster of its own, so playback moving from chord to chord
    // does not rebuild the cards.
    if (source == &appState.playingChordNotice)
    {
        showPlayingChord();
        return;
    }

    // A status text alone changes nothing shown here; an option only what the cards show.
    const bool optionsChanged = optionsShown.isNew (appState.getOptionsRevision());
    if (! modelShown.isNew (appState.getWorkRevision()))
    {
        if (optionsChanged)
            showOptions();
        return;
    }
    // The rebuild below draws the cards with the current options, so the label setting is noted as
    // shown.
    guitarTonesShown = appState.getOptions().guitarShowTones;

    titleLabel.setText ("Your progression", juce::dontSendNotification);
    countLabel.setText (progressionCountText ((int) appState.chords.size(), appState.getEffectiveKey()),
                        juce::dontSendNotification);

    updateOpenVoicingToggle();
    updateVoiceLeadingToggle();
    voicingOptionsButton->repaint();

    updateReanalyzeButton();
    refreshMelodyChip();

    // While voice leading is on, the kept inversions and octaves follow each change of the work,
    // so switching it off later restores a list that fits the current chords.
    if (appState.voiceLeading)
        syncSavedVoicings();

    strip->rebuild();
    repaint();

    // The owner is told only when the band appears or disappears. Going from 4/4 to 3/4 keeps it
    // shown and reports nothing.
    if (isBarBandShown() != barBandShownAtLastBroadcast)
    {
        barBandShownAtLastBroadcast = isBarBandShown();
        if (onBarBandShownChanged != nullptr)
            onBarBandShownChanged();
    }
}

void ProgressionComponent::showOptions()
{
    const bool tones = appState.getOptions().guitarShowTones;
    // A strip that no longer matches the card options needs new cards. If just the guitar labels
    // differ, drawing the existing cards again is enough, and with neither difference nothing is
    // done.
    if (! strip->showsCardOptions())
    {
        strip->rebuild();
        repaint();
    }
    else if (tones != guitarTonesShown)
    {
        strip->repaint();
    }
    guitarTonesShown = tones;
}

void ProgressionComponent::showPlayingChord()
{
    const auto playing = appState.playingChordIndex;
    // The notice can arrive without a new position; comparing with the last index avoids
    // repainting all cards for nothing.
    if (playing == lastPlayingIndex)
        return;
    lastPlayingIndex = playing;

    const auto& cards = strip->getCards();
    // Going through all the cards clears the previous one in the same pass that marks the new one.
    // When playback stops the index is empty, so no card stays marked and the scroll position is
    // left alone.
    for (int i = 0; i < cards.size(); ++i)
    {
        cards[i]->setPlaying (playing.has_value() && *playing == i);
        cards[i]->repaint();
    }

    if (playing.has_value())
        scrollToPlayingCard (*playing);
}

void ProgressionComponent::scrollToPlayingCard (int index)
{
    auto* enclosing = strip->findParentComponentOfClass<juce::Viewport>();
    const auto& cards = strip->getCards();
    // The playing index comes from the state and the cards from the last rebuild, so the index is
    // checked against the cards that exist now.
    if (enclosing == nullptr || index < 0 || index >= cards.size())
        return;

    const auto card = cards[index]->getBounds();
    // The view area is given in the coordinates of the viewed strip, as setViewPosition expects.
    const auto visible = enclosing->getViewArea();
    FollowPlaybackInput input;
    input.card = { card.getX(), card.getY(), card.getWidth(), card.getHeight() };
    input.visible = { visible.getX(), visible.getY(), visible.getWidth(), visible.getHeight() };
    input.hasMeter = appState.meterNum >= 1 && appState.meterDen >= 1;
    input.showsPatternBadges = strip->showsPatternBadges();

    const auto [x, y] = followPlaybackViewPosition (input);
    // When the computed position equals the present one, the viewport is left alone.
    if (x != visible.getX() || y != visible.getY())
        enclosing->setViewPosition (x, y);
}

//==============================================================================
void ProgressionComponent::paint (juce::Graphics& g)
{
    g.fillAll (theme::background (*this));
}

void ProgressionComponent::resized()
{
    // The visibility flags are inputs here, because a hidden control changes where the others go.
    // All measuring is done first; the layout function then returns plain boxes that are copied
    // onto the components.
    ProgressionHeaderInput input;
    input.width = getWidth();
    input.height = getHeight();
    // Rounded up so that the text is not cut off by a fraction: a width of 150.2 becomes 151.
    input.titleTextWidth = (int) std::ceil (titleLabel.getFont().getStringWidthFloat (titleLabel.getText()));
    input.resetPositionsTextWidth = theme::sansFont (*this, 11.0f).getStringWidthFloat ("Reset positions");
    input.scrollBarThickness = viewport->getScrollBarThickness();
    input.melodyChipShown = melodyChip->isVisible();
    input.resetPositionsShown = fitPositionsButton->isVisible();
    input.guitarLabelSwitchShown = guitarLabelSwitch->isVisible();
    input.reanalyzeShown = reanalyzeButton->isVisible();

    const auto layout = layoutProgressionView (input);
    saveButton->setBounds (rectangleOf (layout.save));
    midiDragHandle->setBounds (rectangleOf (layout.midiDragHandle));
    melodyChip->setBounds (rectangleOf (layout.melodyChip));
    viewButtons[1]->setBounds (rectangleOf (layout.guitarView));
    viewButtons[0]->setBounds (rectangleOf (layout.notationView));
    fitPositionsButton->setBounds (rectangleOf (layout.resetPositions));
    guitarLabelSwitch->setBounds (rectangleOf (layout.guitarLabelSwitch));
    reanalyzeButton->setBounds (rectangleOf (layout.reanalyze));
    titleLabel.setBounds (rectangleOf (layout.title));
    openVoicingButton.setBounds (rectangleOf (layout.openVoicing));
    voiceLeadingButton.setBounds (rectangleOf (layout.voiceLeading));
    voicingOptionsButton->setBounds (rectangleOf (layout.voicingOptions));
    countLabel.setBounds (rectangleOf (layout.count));
    viewport->setBounds (rectangleOf (layout.viewport));

    // Both fields are set before setSize, which can run the strip's own layout at once.
    strip->availableWidth = layout.stripWidth;
    strip->availableHeight = layout.stripHeight;
    strip->setSize (layout.stripWidth, layout.stripHeight);
}

void ProgressionComponent::lookAndFeelChanged()
{
    // The fonts and colours are stored in the labels and buttons, so a new look and feel has to be
    // copied into them again.
    applyThemeColours();
}

void ProgressionComponent::parentHierarchyChanged()
{
    // The theme is the editor's: known once the view is inside it.
    applyThemeColours();
}

void ProgressionComponent::applyThemeColours()
{
    // The title font must be set before resized is called below, since the layout measures the
    // title with it.
    titleLabel.setFont (theme::displayFont (*this, 26.0f));
    titleLabel.setColour (juce::Label::textColourId, theme::text (*this));
    countLabel.setFont (theme::sansFont (*this, 13.0f));
    countLabel.setColour (juce::Label::textColourId, theme::textMuted (*this));
    updateOpenVoicingToggle();
    updateVoiceLeadingToggle();
    resized();
    repaint();
}

//==============================================================================
void ProgressionComponent::setVoicingProvider (std::function<VoicingLayers (const Chord&)> provider)
{
    voicingProvider = std::move (provider);
    // The provider is kept in the member too, and the cards are rebuilt at once because the
    // existing ones were made with the previous provider.
    if (strip != nullptr)
    {
        strip->voicingLayersProvider = voicingProvider;
        strip->rebuild();
    }
}

void ProgressionComponent::updateReanalyzeButton()
{
    // Without an availability callback the button stays hidden. An unchanged answer returns early
    // and saves a layout pass.
    const bool available = isReanalyzeAvailable != nullptr && isReanalyzeAvailable();
    if (available == reanalyzeButton->isVisible())
        return;
    reanalyzeButton->setVisible (available);
    resized();
}

void ProgressionComponent::refreshStrip()
{
    // Rebuilds without looking at the revision counters, for callers who know the cards are out of
    // date when the state itself has not changed.
    strip->rebuild();
    repaint();
}

bool ProgressionComponent::arePatternBadgesShown() const
{
    return strip != nullptr && strip->showsPatternBadges();
}

bool ProgressionComponent::isBarBandShown() const
{
    // Both parts of the meter must be at least 1; a meter of 0/4 counts as none.
    // scrollToPlayingCard uses the same test, and the two have to agree.
    return appState.meterNum >= 1 && appState.meterDen >= 1;
}

void ProgressionComponent::refreshMelodyChip()
{
    // Muting alters just the chip's look and needs a repaint, while the arrival or loss of a
    // melody alters the header's layout.
    if (appState.melodyMuted != melodyChip->isMuted())
    {
        melodyChip->setMuted (appState.melodyMuted);
        melodyChip->repaint();
    }

    const bool hasMelody = appState.hasAnyMelodyNote();
    if (hasMelody != melodyChip->isVisible())
    {
        melodyChip->setVisible (hasMelody);
        resized();
    }
}

void ProgressionComponent::guitarPicksChanged (int pickCount)
{
    // The count is passed on at every call, but layout runs only when the guitar view is entered
    // or left. The reset button and the label switch appear and disappear together, so testing one
    // of them is enough.
    fitPositionsButton->setPickCount (pickCount);

    const bool guitarView = appState.getOptions().cardDisplay == CardDisplay::guitar;
    const bool changed = fitPositionsButton->isVisible() != guitarView;
    fitPositionsButton->setVisible (guitarView);
    guitarLabelSwitch->setVisible (guitarView);
    if (changed)
        resized();
}

//==============================================================================
void ProgressionComponent::setCardDisplayMode (CardDisplay requested)
{
    // The rows are counted before the option changes and the strip is rebuilt, so the callback
    // below receives the number shown in the old display.
    const int rows = strip != nullptr ? strip->getVisibleRowCount() : 1;
    const auto oldDisplay = appState.getOptions().cardDisplay;
    // The two view buttons request only staff or guitar; the display finally set is the answer
    // worked out from the old one and the request.
    const auto newDisplay = nextCardDisplay (oldDisplay, requested);
    appState.setOption (&AppOptions::cardDisplay, newDisplay);

    strip->rebuild();
    for (auto& button : viewButtons)
        button->repaint();
    // The first argument is true for staff or guitar and false for symbols.
    if (cardDisplayChangeIsReported (oldDisplay, newDisplay) && onCardDisplayModeChanged != nullptr)
        onCardDisplayModeChanged (newDisplay != CardDisplay::symbols, rows);
    resized();
    repaint();
}

void ProgressionComponent::toggleOpenVoicing()
{
    const bool on = ! appState.openVoicingEnabled;
    // The state is changed before the owner is told, so a callback that reads the state finds the
    // new value.
    appState.setOpenVoicingEnabled (on);
    if (onOpenVoicingChanged != nullptr)
        onOpenVoicingChanged (on);
    updateOpenVoicingToggle();
}

void ProgressionComponent::toggleVoiceLeading()
{
    if (appState.voiceLeading)
    {
        // Switched off first, so that the kept values are put back with voice leading already off.
        appState.setVoiceLeading (false);
        // Back to the inversions and octaves kept while it was on, without its voicings.
        appState.setInversionsAndOctaves (savedVoicings);
    }
    else
    {
        // The list is taken before the switch goes on, while the chords still have the inversions
        // and octaves they had without voice leading.
        savedVoicings.clear();
        for (const auto& chord : appState.chords)
            savedVoicings.emplace_back (chord.inversion, chord.octave);
        appState.setVoiceLeading (true);
    }
    updateVoiceLeadingToggle();
}

void ProgressionComponent::syncSavedVoicings()
{
    const auto& chords = appState.chords;
    // Chords may have been added or removed: going from four chords to five grows the list by one
    // entry, and the loop then overwrites every entry by position.
    savedVoicings.resize (chords.size(), { 0, 0 });
    for (size_t i = 0; i < chords.size(); ++i)
        savedVoicings[i] = { chords[i].inversion, chords[i].octave };
}

void ProgressionComponent::applyToggleColours (juce::TextButton& button, bool on)
{
    if (on)
    {
        const auto purple = progressionColour (ProgressionColour::voicingPurple, *this);
        button.setColour (juce::TextButton::buttonColourId, purple);
        button.setColour (juce::TextButton::textColourOffId, progressionColour (ProgressionColour::onPurple, *this));
        button.setColour (juce::TextButton::buttonOnColourId, scaledChannels (purple, 0.8f));
    }
    else
    {
        button.setColour (juce::TextButton::buttonColourId, theme::panel (*this));
        button.setColour (juce::TextButton::textColourOffId, theme::textSecondary (*this));
        // Removing the colour, instead of setting another, lets the button fall back to its look
        // and feel.
        button.removeColour (juce::TextButton::buttonOnColourId);
    }
}

void ProgressionComponent::updateOpenVoicingToggle()
{
    // The colours follow the flag in the state and not the button's own toggle state, so a change
    // made elsewhere shows here too.
    applyToggleColours (openVoicingButton, appState.openVoicingEnabled);
}

void ProgressionComponent::updateVoiceLeadingToggle()
{
    applyToggleColours (voiceLeadingButton, appState.voiceLeading);
}

} // namespace ostinel
