/*
 * Shows voicing settings as hand-painted check rows with three drop-down boxes beside them, all
 * over one AppState held by reference. A click on a row is hit-tested by voicingOptionRowAt, flips
 * the model's flag, then enables or disables the boxes and repaints from what the model now says.
 * The boxes are child components that take their start value in the constructor and later push
 * choices into the model through onChange. Item ids and option values are converted by functions
 * outside the class. Rows look up their colours while painting, but the boxes store theirs.
 */
#include "VoicingOptionsContent.h"

#include "logic/VoicingOptionsRules.h"

#include "ui/look/OstinelDialogOverlay.h"
#include "ui/look/Theme.h"

namespace ostinel
{

namespace
{
    // Scales the colour's own alpha instead of replacing it, so a translucent colour keeps its
    // relative strength: alpha 255 at 0.5 becomes 128, alpha 100 becomes 50. The cap at 255 keeps
    // a strength above 1 from wrapping in the cast to 8 bits.
    juce::Colour faded (juce::Colour colour, float strength)
    {
        return colour.withAlpha ((juce::uint8) std::min (255, juce::roundToInt ((float) colour.getAlpha() * strength)));
    }
}

// patternMode is taken once, so the rows, the hold box and the height keep agreeing for as long as
// this content exists.
VoicingOptionsContent::VoicingOptionsContent (AppState& state, bool patternMode)
    : appState (state), patternModeOn (patternMode)
{
    // A ComboBox reads id 0 as nothing selected, so the ids are non-zero codes and not the octaves
    // themselves. bassOctaveItemId and bassOctaveForItemId must use the same codes; a new item
    // needs a change there too.
    bassOctaveBox.addItem ("+1", 98);
    bassOctaveBox.addItem ("-1", 1);
    bassOctaveBox.addItem ("-2", 2);
    // The start value comes from the model, so it is set without a notification and not written
    // back as if the user had chosen it.
    bassOctaveBox.setSelectedId (bassOctaveItemId (appState.dupBassOct), juce::dontSendNotification);
    bassOctaveBox.onChange = [this] { appState.setDupBassOctave (bassOctaveForItemId (bassOctaveBox.getSelectedId())); };

    lowRootOctaveBox.addItem ("-1", 1);
    lowRootOctaveBox.addItem ("-2", 2);
    lowRootOctaveBox.setSelectedId (lowRootOctaveItemId (appState.lowRootOct), juce::dontSendNotification);
    lowRootOctaveBox.onChange = [this] { appState.setLowRootOctave (lowRootOctaveForItemId (lowRootOctaveBox.getSelectedId())); };

    // Measure items use their number of bars, 1 to 4, as their id; 99 stays clear of them for the
    // unlimited hold.
    holdLengthBox.addItem ("Infinite", 99);
    for (int bars = 1; bars <= 4; ++bars)
        holdLengthBox.addItem (juce::String (bars) + (bars == 1 ? " measure" : " measures"), bars);
    holdLengthBox.setSelectedId (holdLengthItemId (appState.maxHoldBars), juce::dontSendNotification);
    holdLengthBox.onChange = [this] { appState.setMaxHoldBars (holdBarsForItemId (holdLengthBox.getSelectedId())); };

    for (auto* box : { &bassOctaveBox, &lowRootOctaveBox, &holdLengthBox })
    {
        // The mouse over a box belongs to the box, so the cursor that mouseMove sets for the rows
        // does not apply there.
        box->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        addAndMakeVisible (*box);
    }
    styleBoxes();
    updateBoxesEnabled();
    setSize (voicingOptionsContentWidth, voicingOptionsContentHeight (patternModeOn));
}

// A colour set on a box overrides its look and feel and stays until set again, so this must run
// again after each theme change.
void VoicingOptionsContent::styleBoxes()
{
    for (auto* box : { &bassOctaveBox, &lowRootOctaveBox, &holdLengthBox })
    {
        box->setColour (juce::ComboBox::backgroundColourId, theme::panel (*this));
        box->setColour (juce::ComboBox::outlineColourId, theme::textSecondary (*this));
        box->setColour (juce::ComboBox::arrowColourId, theme::textSecondary (*this));
        box->setColour (juce::ComboBox::textColourId, theme::text (*this));
    }
}

// Reads the model's flags, so it has to run after a setter, not before. With holdCommon true in
// pattern mode, the row stays ticked while the hold box is disabled.
void VoicingOptionsContent::updateBoxesEnabled()
{
    bassOctaveBox.setEnabled (appState.dupBass);
    lowRootOctaveBox.setEnabled (appState.lowRoot);
    holdLengthBox.setEnabled (appState.holdCommon && ! patternModeOn);
}

void VoicingOptionsContent::lookAndFeelChanged()
{
    styleBoxes();
    repaint();
}

//==============================================================================
void VoicingOptionsContent::resized()
{
    // These positions are fixed here, while the painted rows get their tops from
    // voicingOptionRowTop: moving a row means changing both.
    bassOctaveBox.setBounds (128, 40, 64, 24);
    lowRootOctaveBox.setBounds (128, 78, 64, 24);
    holdLengthBox.setBounds (164, 116, 108, 24);
}

void VoicingOptionsContent::mouseMove (const juce::MouseEvent& e)
{
    const bool overRow = voicingOptionRowAt (e.x, e.y, getWidth(), patternModeOn) >= 0;
    setMouseCursor (overRow ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void VoicingOptionsContent::mouseUp (const juce::MouseEvent& e)
{
    switch (voicingOptionRowAt (e.x, e.y, getWidth(), patternModeOn))
    {
        case voicingOptionRows::equalVoices: appState.setEqualVoices (! appState.equalVoices); break;
        case voicingOptionRows::doubleBass:  appState.setDupBass (! appState.dupBass); break;
        case voicingOptionRows::lowRoot:     appState.setLowRoot (! appState.lowRoot); break;
        case voicingOptionRows::holdCommon:  appState.setHoldCommon (! appState.holdCommon); break;
        // A release outside the rows leaves the model, the boxes and the picture untouched.
        default: return;
    }
    updateBoxesEnabled();
    repaint();
}

//==============================================================================
void VoicingOptionsContent::paint (juce::Graphics& g)
{
    paintCheckRow (g, voicingOptionRows::equalVoices, appState.equalVoices,
                   "Equal Voice Mode: all chords have same number of voices", true);
    paintCheckRow (g, voicingOptionRows::doubleBass, appState.dupBass, "Double bass", true);
    // The octave word fades with its box when the option is off; the row's label stays at full
    // strength because it can still be clicked.
    paintOctaveWord (g, bassOctaveBox, voicingOptionRowTop (voicingOptionRows::doubleBass), appState.dupBass);
    paintCheckRow (g, voicingOptionRows::lowRoot, appState.lowRoot, "Add low root", true);
    paintOctaveWord (g, lowRootOctaveBox, voicingOptionRowTop (voicingOptionRows::lowRoot), appState.lowRoot);
    paintCheckRow (g, voicingOptionRows::holdCommon, appState.holdCommon, "Hold common notes", ! patternModeOn);

    if (patternModeOn)
    {
        g.setColour (theme::textMuted (*this));
        g.setFont (theme::sansFont (*this, 13.0f));
        g.drawFittedText ("Hold common notes isn't available while pattern mode is on.", 0, 152, getWidth(), 34,
                          juce::Justification::topLeft, 2, 1.0f);
    }
}

void VoicingOptionsContent::paintCheckRow (juce::Graphics& g, int row, bool ticked, const juce::String& label, bool enabled)
{
    const float strength = enabled ? 1.0f : 0.5f;
    const auto y = (float) voicingOptionRowTop (row);

    g.setColour (faded (ticked ? theme::accent (*this) : theme::panel (*this), strength));
    g.fillRoundedRectangle (0.0f, y + 6.0f, 16.0f, 16.0f, 3.0f);

    if (ticked)
    {
        juce::Path tick;
        // The points lie at fractions of the 16-pixel box, whose top is y + 6: (0.18, 0.50),
        // (0.42, 0.72) and (0.82, 0.28). So 0.42 * 16 = 6.72 and 6 + 0.72 * 16 = 17.52; resizing
        // the box means rescaling them.
        tick.startNewSubPath (2.88f, y + 14.0f);
        tick.lineTo (6.72f, y + 17.52f);
        tick.lineTo (13.12f, y + 10.48f);
        g.setColour (faded (theme::onAccent (*this), strength));
        g.strokePath (tick, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    else
    {
        g.setColour (faded (theme::textSecondary (*this), strength));
        // Half a pixel of inset puts the 1-pixel line, which straddles its path, on whole pixels
        // and inside the same 16 x 16 square as the fill.
        g.drawRoundedRectangle (0.5f, y + 6.5f, 15.0f, 15.0f, 3.0f, 1.0f);
    }

    g.setColour (faded (theme::textSecondary (*this), strength));
    g.setFont (theme::sansMedium15 (*this));
    g.drawText (label, 24, (int) y, getWidth() - 24, 28, juce::Justification::centredLeft, true);
}

void VoicingOptionsContent::paintOctaveWord (juce::Graphics& g, const juce::ComboBox& box, int rowTop, bool enabled)
{
    g.setColour (faded (theme::textSecondary (*this), enabled ? 1.0f : 0.5f));
    g.setFont (theme::sansMedium15 (*this));
    g.drawText ("octave", box.getRight() + 8, rowTop, 80, 28, juce::Justification::centredLeft, false);
}

//==============================================================================
void showVoicingOptionsDialog (juce::Component* near, AppState& state, bool patternModeOn)
{
    // The content keeps a reference to state, which must therefore outlive the dialog. The result
    // callback is empty because each change was written to the model when it was made.
    OstinelDialogOverlay::showContent (near, "Voicing Options", std::make_unique<VoicingOptionsContent> (state, patternModeOn),
                                       { { "Done", true } }, [] (int) {});
}

} // namespace ostinel
