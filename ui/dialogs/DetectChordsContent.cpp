/*
 * Holds the detection choices for one clip of MIDI notes and previews how many chords they would
 * give. A clip from a file or an earlier import record fills the same fields, and
 * setupTempoAndOffset completes the setup; tempo and offset then live only as text in their
 * editors. Clicks change the fields directly, and a new mode, note value or offset leads to
 * updateChordEstimate, whose results paint turns into the status line. choices() gathers the
 * fields for that estimate. Painting, hit tests and child placement share the geometry in L, so a
 * control moves in one place.
 */
#include "DetectChordsContent.h"

#include "ImportDialogFields.h"

#include "ui/look/DialogOptionMenus.h"
#include "ui/look/logic/DialogOptionMenus.h"
#include "ui/look/Theme.h"

namespace ostinel
{

namespace L = detectLayout;

// Delegates, so reading the file happens first and the other constructor sees just its clip.
DetectChordsContent::DetectChordsContent (const juce::File& midiFile, const KeyInfo& initialKey,
                                          int fallbackNumerator, int fallbackDenominator)
    : DetectChordsContent (readDetectionClip (midiFile), initialKey, fallbackNumerator, fallbackDenominator)
{
}

// A key found in the clip takes precedence over initialKey. openingKey copies key, and members
// initialise in declaration order, so key has to be declared before it. Fallback meter values
// below 1 are raised to 1.
DetectChordsContent::DetectChordsContent (DetectionClip clip, const KeyInfo& initialKey,
                                          int fallbackNumerator, int fallbackDenominator)
    : key (clip.key.value_or (initialKey)), openingKey (key),
      meterNumerator (std::max (1, fallbackNumerator)), meterDenominator (std::max (1, fallbackDenominator))
{
    tooLarge = clip.tooLarge;
    ticksPerQuarterNote = clip.ticksPerQuarterNote;
    clipEndTicks = clip.endTick;
    // Without a meter in the clip, the fallback stays and fileMeter and fileMeters keep their
    // initial values.
    if (clip.meter)
    {
        meterNumerator = clip.meter->numerator;
        meterDenominator = clip.meter->denominator;
        fileMeter = *clip.meter;
        fileMeters = clip.meters;
    }
    monophonic = clip.monophonic;
    // Only the notes are moved out, so clip.tempoBpm can still be read below.
    notes = std::move (clip.notes);
    setupTempoAndOffset (clip.tempoBpm, 0.0f);
}

// Restores the settings an earlier import was made with. The chosen meter comes from those
// settings while fileMeter comes from the clip, so the two can differ, and choices() compares
// them.
DetectChordsContent::DetectChordsContent (const ImportedMidi& record, float tempoBpm)
    : key (record.settings.key), openingKey (record.settings.key)
{
    const auto& s = record.settings;
    auto clip = detectionClipOf (record);
    ticksPerQuarterNote = clip.ticksPerQuarterNote;
    clipEndTicks = clip.endTick;
    meterNumerator = std::max (1, s.meterNumerator);
    meterDenominator = std::max (1, s.meterDenominator);
    grouping = s.grouping;
    ignoreExtensions = s.ignoreExtensions;
    // A stored harmonic rhythm of 0 stands for "Auto", matching what choices() writes.
    autoMode = juce::approximatelyEqual (s.harmonicRhythmBeats, 0.0f);
    // Only the value belonging to the stored mode is restored; the other keeps its initial value.
    // A cell is half a beat, so 4 cells give 2 beats, and 0 cells are raised to 0.5.
    if (autoMode)
        minimumNoteBeats = std::max ((float) s.minimumNoteCells * 0.5f, 0.5f);
    else
        harmonicRhythmBeats = s.harmonicRhythmBeats;
    // Anything other than 0 or 2 becomes 1, so the result is a valid segment index for the three
    // precision buttons.
    precision = s.precision == 0 || s.precision == 2 ? s.precision : 1;
    if (clip.meter)
        fileMeter = *clip.meter;
    fileMeters = clip.meters;
    monophonic = clip.monophonic;
    notes = std::move (clip.notes);
    setupTempoAndOffset (tempoBpm, s.offsetBeats);
}

DetectChordsContent::~DetectChordsContent() = default;

// Shared last step of the constructors. It does not compute the estimate, so chordEstimate keeps
// its initial value until updateChordEstimate runs.
void DetectChordsContent::setupTempoAndOffset (float tempoBpm, float offsetBeats)
{
    auto& tempoField = tempoChip.editor;
    // The field shows a whole number and getTempoBpm reads it back from there, so a clip tempo of
    // 119.6 becomes 120 from here on.
    tempoField.setText (juce::String (juce::roundToInt (tempoBpm)), juce::dontSendNotification);
    // Return only gives up the focus, which leaves onFocusLost as the single place where an entry
    // is committed, however the user leaves the field.
    tempoField.onReturnKey = [this] { tempoChip.editor.giveAwayKeyboardFocus(); };
    tempoField.onFocusLost = [this]
    {
        tempoChip.editor.setText (committedTempoText (tempoChip.editor.getText()), juce::dontSendNotification);
    };
    addAndMakeVisible (tempoChip);

    styleOffsetField (offsetEditor);
    offsetEditor.setText (offsetText (offsetBeats), juce::dontSendNotification);
    offsetEditor.onReturnKey = [this] { offsetEditor.giveAwayKeyboardFocus(); };
    // The text is parsed and written back in its standard form before the estimate runs, so the
    // field shows the value in use. The estimate depends on the offset because it shifts where
    // detection starts.
    offsetEditor.onFocusLost = [this]
    {
        offsetEditor.setText (offsetText (getOffsetBeats()), juce::dontSendNotification);
        updateChordEstimate();
    };
    addAndMakeVisible (offsetEditor);

    setSize (L::width, L::height);
}

float DetectChordsContent::getOffsetBeats() const
{
    return (float) offsetBeatsFromText (offsetEditor.getText());
}

float DetectChordsContent::getTempoBpm() const
{
    return tempoFromChipText (tempoChip.editor.getText());
}

// Takes a snapshot of the fields, with 0 as the harmonic rhythm in "Auto". The file's meter map
// goes along only while the chosen meter equals the file's: changing 4/4 to 3/4 drops it from the
// result, and changing back brings it in again because fileMeters itself is never cleared here.
DetectionChoices DetectChordsContent::choices() const
{
    DetectionChoices c;
    c.key = key;
    c.tempoBpm = getTempoBpm();
    c.harmonicRhythmBeats = autoMode ? 0.0f : harmonicRhythmBeats;
    c.ignoreExtensions = ignoreExtensions;
    c.offsetBeats = getOffsetBeats();
    c.meterNumerator = meterNumerator;
    c.meterDenominator = meterDenominator;
    c.grouping = grouping;
    c.precision = precision;
    c.minimumNoteCells = minimumNoteCellsFor (minimumNoteBeats);
    // The file's own bar lines hold while its meter is the one chosen.
    if (meterNumerator == fileMeter.numerator && meterDenominator == fileMeter.denominator)
        c.meterMap = fileMeters;
    return c;
}

void DetectChordsContent::updateChordEstimate()
{
    // The estimate of the fixed rhythm, with the start and end the detection will use.
    auto fixed = choices();
    // In "Auto" choices() has put 0 here. The stored fixed rhythm replaces it, so the settings
    // describe a real fixed grid in either mode.
    fixed.harmonicRhythmBeats = harmonicRhythmBeats;
    chordEstimate = estimateDetectedChords (autoMode, notes,
                                            makeDetectionSettings (fixed, ticksPerQuarterNote, clipEndTicks, silenceTrimmed));
    // "Auto" names at most 60 chords: the dialog says beforehand where that cuts the clip.
    stoppedAtLimit.reset();
    // Whether the limit cuts the clip is learned by running the detection itself, with the real
    // choices and not the fixed copy. That is the costly part of an update, so it is skipped in
    // "Fixed" mode and when there is nothing to detect; the reset above then leaves no old limit
    // on the status line.
    if (autoMode && ticksPerQuarterNote > 0 && ! notes.empty())
        stoppedAtLimit = runChordDetection (notes, makeDetectionSettings (choices(), ticksPerQuarterNote, clipEndTicks,
                                                                          silenceTrimmed)).stoppedAtLimit;
    // The listener may be unset. It is told after both results are in place, so it can read a
    // consistent state.
    if (onChordEstimateChanged)
        onChordEstimateChanged (chordEstimate);
    repaint();
}

bool DetectChordsContent::hasGroupingChoices() const
{
    return getGroupingChoices (meterNumerator, meterDenominator).count > 1;
}

// The field is as wide as the key's name needs, so the box changes with the key. Painting, hover
// and clicks each ask for it afresh and therefore agree.
IntBox DetectChordsContent::keyFieldBox() const
{
    return L::keyField (textWidthOf (theme::sansFont (*this, 14.0f), key.getDisplayName()));
}

//==============================================================================
void DetectChordsContent::mouseMove (const juce::MouseEvent& e)
{
    const int x = e.x, y = e.y, w = getWidth();
    const bool overGroupingChip = autoMode && hasGroupingChoices() && L::groupingChip.contains (x, y);

    bool changed = false;
    // Stores a new hover value and notes whether anything differed, so one repaint covers a move
    // that leaves one control and enters another.
    auto update = [&changed] (auto& member, auto value)
    {
        if (member != value)
        {
            member = value;
            changed = true;
        }
    };
    // Each update has to run, since each also clears the highlight of a control the pointer has
    // left. Meter, grouping and precision report a hover only in "Auto", where they can be
    // clicked; -1 means no segment.
    update (keyHovered, keyFieldBox().contains (x, y));
    update (hoveredMode, L::modeSegmentAt (x, y, w));
    update (meterHovered, autoMode && L::meterChip.contains (x, y));
    update (groupingHovered, overGroupingChip);
    update (hoveredNoteValue, L::noteValueBoxAt (x, y, w));
    update (hoveredPrecision, autoMode ? L::precisionSegmentAt (x, y, w) : -1);
    if (changed)
        repaint();

    // The check row gives the hand cursor but has no highlight, so it takes no part in the repaint
    // decision.
    const bool pointing = keyHovered || hoveredMode >= 0 || meterHovered || groupingHovered || hoveredNoteValue >= 0
                       || hoveredPrecision >= 0 || L::isOnCheckRow (y);
    setMouseCursor (pointing ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void DetectChordsContent::mouseExit (const juce::MouseEvent&)
{
    // Read before the fields are cleared, otherwise the old highlight would never be noticed and
    // would stay on screen.
    const bool anything = keyHovered || hoveredMode >= 0 || meterHovered || groupingHovered || hoveredNoteValue >= 0
                       || hoveredPrecision >= 0;
    keyHovered = meterHovered = groupingHovered = false;
    hoveredMode = hoveredNoteValue = hoveredPrecision = -1;
    if (anything)
        repaint();
}

void DetectChordsContent::openKeyPopup()
{
    launchKeyFieldPopup (*this, toRectangle (keyFieldBox()));
}

void DetectChordsContent::mouseUp (const juce::MouseEvent& e)
{
    const int x = e.x, y = e.y, w = getWidth();

    if (keyFieldBox().contains (x, y))
    {
        openKeyPopup();
        return;
    }

    // Segment 0 is "Auto" and 1 is "Fixed"; a negative result means the click was elsewhere and
    // the later tests go on.
    if (const int mode = L::modeSegmentAt (x, y, w); mode >= 0)
    {
        // A click on the mode already chosen is ignored, which spares a new detection run: in
        // "Auto", segment 0 compares true with true and nothing happens.
        if ((mode == 0) != autoMode)
        {
            autoMode = mode == 0;
            updateChordEstimate();
            repaint();
        }
        return;
    }

    if (autoMode && L::meterChip.contains (x, y))
    {
        showMeterChipMenu (*this, toRectangle (L::meterChip), meterNumerator, meterDenominator, grouping);
        return;
    }
    if (autoMode && hasGroupingChoices() && L::groupingChip.contains (x, y))
    {
        showGroupingChipMenu (*this, toRectangle (L::groupingChip), meterNumerator, meterDenominator, grouping);
        return;
    }

    // The same boxes set the minimum note in "Auto" and the harmonic rhythm in "Fixed". The two
    // values are stored apart, so switching modes brings back each one's own choice.
    // updateChordEstimate ends with the repaint.
    if (const int box = L::noteValueBoxAt (x, y, w); box >= 0)
    {
        (autoMode ? minimumNoteBeats : harmonicRhythmBeats) = noteValueForIndex (box);
        updateChordEstimate();
        return;
    }

    // In "Fixed" mode a click on the faded precision buttons has no effect here and falls through
    // to the check row test.
    if (const int segment = L::precisionSegmentAt (x, y, w); autoMode && segment >= 0)
    {
        precision = segment;
        repaint();
        return;
    }

    if (L::isOnCheckRow (y))
    {
        ignoreExtensions = ! ignoreExtensions;
        repaint();
    }
}

//==============================================================================
void DetectChordsContent::paint (juce::Graphics& g)
{
    // Whole notes are centred in their value boxes further down, as they have no stem; shorter
    // notes are placed 8 pixels above the bottom edge to leave room for one.
    const int w = getWidth();
    const auto labelFont = theme::sansMedium15 (*this);
    const auto valueFont = theme::sansRegular15 (*this);

    auto label = [&] (const juce::String& text, const IntBox& box)
    {
        g.setColour (theme::textSecondary (*this));
        g.setFont (labelFont);
        g.drawText (text, toRectangle (box), juce::Justification::centredLeft, true);
    };

    // Labels.
    label ("Key", L::keyLabel);
    label ("BPM", L::tempoLabel);
    label ("Meter", L::meterLabel);
    label ("Detection Mode", { 0, L::modeLabel.y, w, L::modeLabel.height });
    label (autoMode ? "Minimum Note Value" : "Harmonic Rhythm", { 0, L::noteValueLabel.y, w, L::noteValueLabel.height });

    // Mode control.
    {
        // This background uses its own numbers while the two halves come from L::modeSegment, so
        // the 220 pixel cap, the top and the height have to keep matching that layout.
        const int b = std::min (w, 220);
        const juce::Rectangle<float> control (0.0f, 124.0f, (float) b, 32.0f);
        g.setColour (theme::panel (*this));
        g.fillRoundedRectangle (control, 8.0f);
        g.setColour (theme::border (*this));
        g.drawRoundedRectangle (control.reduced (0.5f), 8.0f, 1.0f);
        g.setFont (theme::sansFont (*this, 13.0f, juce::Font::bold));
        for (int i = 0; i < 2; ++i)
        {
            const auto segment = toRectangle (L::modeSegment (i, w));
            // Picks the half that matches the mode: in "Fixed", i = 1 compares false with false
            // and is selected.
            const bool selected = (i == 0) == autoMode;
            // Selection wins over hover in the colours below, so pointing at the chosen half does
            // not change it.
            if (selected || i == hoveredMode)
            {
                g.setColour (selected ? theme::accent (*this) : theme::hover (*this));
                g.fillRoundedRectangle (segment.toFloat().reduced (3.0f), 6.0f);
            }
            g.setColour (selected ? theme::onAccent (*this) : theme::text (*this));
            g.drawText (i == 0 ? "Auto" : "Fixed", segment, juce::Justification::centred, true);
        }
    }

    // Key field.
    paintKeyField (g, *this, toRectangle (keyFieldBox()), key.getDisplayName(), keyHovered, valueFont);

    // Meter and grouping chips, dimmed in "Fixed" mode.
    auto chip = [&] (const IntBox& box, const juce::String& text, bool hovered)
    {
        const auto area = toRectangle (box).toFloat();
        // The chips fade through their own colours here, while the precision block uses a
        // transparency layer. Hover is ignored in "Fixed" mode.
        g.setColour (autoMode ? (hovered ? theme::hover (*this) : theme::panel (*this)) : theme::panel (*this).withMultipliedAlpha (0.5f));
        g.fillRoundedRectangle (area, 6.0f);
        g.setColour (theme::textSecondary (*this));
        g.drawRoundedRectangle (area.reduced (0.5f), 6.0f, 1.0f);
        g.setColour (autoMode ? theme::text (*this) : theme::textMuted (*this));
        g.setFont (valueFont);
        g.drawText (text, toRectangle (box), juce::Justification::centred, true);
    };
    chip (L::meterChip, juce::String (meterNumerator) + "/" + juce::String (meterDenominator), meterHovered);
    // The chip is absent when the meter allows a single grouping, under the same test that
    // mouseMove and mouseUp use, so no invisible chip reacts.
    if (hasGroupingChoices())
        chip (L::groupingChip, beatGroupingToText (resolveGrouping (grouping, meterNumerator, meterDenominator)), groupingHovered);

    // Note values.
    paintNoteValueBoxes (g, *this, autoMode ? minimumNoteBeats : harmonicRhythmBeats, hoveredNoteValue,
                         [w] (int i) { return L::noteValueBox (i, w); },
                         [] (const IntBox& box, float beats)
                         { return beats >= 4.0f ? (float) box.y + (float) box.height * 0.5f : (float) box.bottom() - 8.0f; });

    // 7-9. Precision, faded in "Fixed" mode.
    if (! autoMode)
        g.beginTransparencyLayer (0.4f);
    label ("Precision", { 0, L::precisionLabel.y, w, L::precisionLabel.height });
    // Set after the label call, because label leaves its own font selected.
    g.setFont (theme::sansFont (*this, 12.0f, juce::Font::bold));
    for (int i = 0; i < 3; ++i)
    {
        const auto segment = toRectangle (L::precisionSegment (i, w));
        const auto area = segment.toFloat();
        // The chosen segment also leaves the text colour set for the name drawn after the
        // branches, as the other branch does.
        if (i == precision)
        {
            g.setColour (theme::accent (*this));
            g.fillRoundedRectangle (area, 6.0f);
            g.setColour (theme::onAccent (*this));
        }
        else
        {
            g.setColour (autoMode && i == hoveredPrecision ? theme::hover (*this) : theme::panel (*this));
            g.fillRoundedRectangle (area, 6.0f);
            g.setColour (theme::border (*this));
            g.drawRoundedRectangle (area.reduced (0.5f), 6.0f, 1.0f);
            g.setColour (theme::text (*this));
        }
        g.drawText (precisionName (i), segment, juce::Justification::centred, true);
    }
    // Closes the layer opened above under the same condition; an unmatched begin or end would
    // upset the drawing that follows.
    if (! autoMode)
        g.endTransparencyLayer();

    // Status line.
    paintStatusLine (g, *this, { 0, L::statusLine.y, w, L::statusLine.height },
                     detectionStatusLine (! notes.empty(), tooLarge, chordEstimate, stoppedAtLimit), valueFont);

    // Offset.
    label ("Offset", L::offsetLabel);
    {
        // The frame is painted here, beneath offsetEditor, which resized places on the same box.
        const auto box = toRectangle (L::offsetBox).toFloat();
        g.setColour (theme::panel (*this));
        g.fillRoundedRectangle (box, 6.0f);
        g.setColour (theme::textSecondary (*this));
        g.drawRoundedRectangle (box.reduced (0.5f), 6.0f, 1.0f);
        g.setFont (valueFont);
        g.drawText ("quarter note beats", L::unitText.x, L::unitText.y, w - L::unitText.x, L::unitText.height,
                    juce::Justification::centredLeft, true);
    }

    // Silence line.
    g.setColour (theme::textSecondary (*this));
    // Uses the value font still selected from the offset block, so reordering these blocks would
    // change its look.
    g.drawText (silenceLineText (silenceTrimmed), 0, L::silenceLine.y, w, L::silenceLine.height,
                juce::Justification::centredLeft, true);

    // "Ignore extensions".
    paintCheckBox (g, *this, toRectangle (L::checkBox).toFloat(), ignoreExtensions);
    label ("Ignore extensions", { L::checkLabel.x, L::checkLabel.y, w - L::checkLabel.x, L::checkLabel.height });
}

void DetectChordsContent::resized()
{
    // These are the same boxes that paint uses for the offset frame and lines the labels up with,
    // so the children need no positions of their own.
    tempoChip.setBounds (toRectangle (L::tempoChip));
    offsetEditor.setBounds (toRectangle (L::offsetBox));
}

void DetectChordsContent::lookAndFeelChanged()
{
    // The field was styled once during setup, so it has to be styled again for a new look; the
    // painted parts ask the theme for their colours on each paint and need just the repaint.
    styleOffsetField (offsetEditor);
    repaint();
}

} // namespace ostinel
