/*
 * Shows the settings of one melody harmonization, counts the chord cells they give and asks for
 * preview playback. A changed rhythm, trim or offset goes through refresh(), which counts again,
 * reports the count and restarts or stops a running preview; a changed tempo skips the count, and
 * a changed key only repaints. Requests for playback leave through onPreviewToggled, and the
 * opener answers with setPreviewing(), which runs the poll that notices the end.
 */
#include "HarmonizeMelodyContent.h"

#include "ImportDialogFields.h"

#include "ui/look/Theme.h"

namespace ostinel
{

namespace L = harmonizeLayout;

HarmonizeMelodyContent::HarmonizeMelodyContent (const juce::File& midiFile, const KeyInfo& initialKey,
                                                int numerator, int denominator, bool trimmed)
    : HarmonizeMelodyContent (readMelodyClip (midiFile), initialKey, numerator, denominator, trimmed)
{
}

// The file's own key wins over the fallback. openingKey copies the member key, which is declared
// before it and is therefore already set; swapping the two declarations would break this.
HarmonizeMelodyContent::HarmonizeMelodyContent (MelodyClip clip, const KeyInfo& initialKey,
                                                int numerator, int denominator, bool trimmed)
    : key (clip.key.value_or (initialKey)), openingKey (key), silenceTrimmed (trimmed)
{
    // A meter with a part below 1 is ignored as a whole: 3/0 leaves the default 4/4.
    if (numerator >= 1 && denominator >= 1)
    {
        meterNumerator = numerator;
        meterDenominator = denominator;
    }

    tooLarge = clip.tooLarge;
    fileMeters = clip.meters;
    ticksPerQuarterNote = clip.ticksPerQuarterNote;
    melodyNotes = std::move (clip.notes);
    countChords();

    auto& tempoField = tempoChip.editor;
    tempoField.setText (juce::String (juce::roundToInt (clip.tempoBpm)), juce::dontSendNotification);
    tempoField.onReturnKey = [this] { tempoChip.editor.giveAwayKeyboardFocus(); };
    tempoField.onFocusLost = [this]
    {
        tempoChip.editor.setText (committedTempoText (tempoChip.editor.getText()), juce::dontSendNotification);
        // The tempo is not among the cell settings, so nothing is counted again; a running preview
        // is only asked to start anew at the new tempo.
        if (previewing && onPreviewToggled)
            onPreviewToggled (canPreview());
    };
    addAndMakeVisible (tempoChip);

    styleOffsetField (offsetEditor);
    offsetEditor.setText ("0", juce::dontSendNotification);
    offsetEditor.onReturnKey = [this] { offsetEditor.giveAwayKeyboardFocus(); };
    offsetEditor.onFocusLost = [this]
    {
        // The text is rewritten first because the refresh reads the offset back from the editor.
        offsetEditor.setText (offsetText (offsetBeatsFromText (offsetEditor.getText())), juce::dontSendNotification);
        refresh();
    };
    addAndMakeVisible (offsetEditor);

    setSize (L::width, L::height);
}

HarmonizeMelodyContent::~HarmonizeMelodyContent()
{
    closing = true;
    stopTimer();
    onChordCountChanged = nullptr;
    isPreviewPlaying = nullptr;
    // Taking the callback out first leaves the member empty during the call, so nothing that runs
    // from here on can ask the opener for a preview again.
    if (auto toggle = std::exchange (onPreviewToggled, nullptr); toggle && previewing)
    {
        previewing = false;
        toggle (false);
    }
}

// The offset comes from the editor's current text, so a value still being typed counts too.
// Nothing is cached: each call cuts the notes again.
PreparedMelody HarmonizeMelodyContent::prepareMelody() const
{
    MelodyCellSettings settings;
    settings.ticksPerQuarterNote = ticksPerQuarterNote;
    settings.harmonicRhythmBeats = harmonicRhythmBeats;
    settings.offsetBeats = offsetBeatsFromText (offsetEditor.getText());
    settings.trimOverlaps = trimOverlaps;
    settings.silenceTrimmed = silenceTrimmed;
    settings.meterNumerator = meterNumerator;
    settings.meterDenominator = meterDenominator;
    settings.meters = fileMeters;
    return ostinel::prepareMelody (melodyNotes, settings);
}

void HarmonizeMelodyContent::countChords()
{
    if (ticksPerQuarterNote > 0)
    {
        const auto prepared = prepareMelody();
        chordCount = prepared.cellCount;
        overlapFound = prepared.overlapFound;
    }
    else
    {
        // Without a resolution in ticks the cells cannot be measured; -1 keeps this case apart
        // from a count of 0.
        chordCount = -1;
        overlapFound = false;
    }
}

void HarmonizeMelodyContent::refresh()
{
    // The count comes first, since canPreview() below judges the fresh chordCount and
    // overlapFound. A change that makes the melody unusable thereby stops a running preview
    // instead of restarting it.
    countChords();

    if (onChordCountChanged)
        onChordCountChanged (chordCount);
    if (previewing && onPreviewToggled)
        onPreviewToggled (canPreview());
    repaint();
}

float HarmonizeMelodyContent::getTempoBpm() const
{
    return tempoFromChipText (tempoChip.editor.getText());
}

// Records the state and drives the poll. It does not call onPreviewToggled, so the opener can call
// it from inside that callback without a loop.
void HarmonizeMelodyContent::setPreviewing (bool on)
{
    previewing = on;
    if (on)
        startTimer (50);
    else
        stopTimer();
    repaint();
}

void HarmonizeMelodyContent::timerCallback()
{
    if (! isPreviewPlaying || isPreviewPlaying())
        return;

    // The playback ended by itself. The opener is told to stop, and the timer goes on until
    // setPreviewing (false); with no callback set, the content does that itself.
    if (onPreviewToggled)
        onPreviewToggled (false);
    else
        setPreviewing (false);
}

IntBox HarmonizeMelodyContent::keyFieldBox() const
{
    // The width follows the key's name, so the box is measured on each use; a stored copy would go
    // stale when the key changes.
    return L::keyField (textWidthOf (theme::sansFont (*this, 14.0f), key.getDisplayName()));
}

IntBox HarmonizeMelodyContent::trimRowArea() const
{
    return L::trimRowHitArea (textWidthOf (theme::sansFont (*this, 15.0f, juce::Font::bold), "Trim overlapping notes"));
}

//==============================================================================
void HarmonizeMelodyContent::mouseMove (const juce::MouseEvent& e)
{
    const bool overKey = keyFieldBox().contains (e.x, e.y);
    const int box = L::noteValueBoxAt (e.x, e.y, getWidth());
    if (overKey != keyHovered || box != hoveredNoteValue)
    {
        keyHovered = overKey;
        hoveredNoteValue = box;
        repaint();
    }

    const bool pointing = overKey || box >= 0 || (canPreview() && L::previewButton.contains (e.x, e.y))
                       || trimRowArea().contains (e.x, e.y);
    setMouseCursor (pointing ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void HarmonizeMelodyContent::mouseExit (const juce::MouseEvent&)
{
    if (keyHovered || hoveredNoteValue >= 0)
    {
        keyHovered = false;
        hoveredNoteValue = -1;
        repaint();
    }
}

void HarmonizeMelodyContent::openKeyPopup()
{
    launchKeyFieldPopup (*this, toRectangle (keyFieldBox()));
}

void HarmonizeMelodyContent::mouseUp (const juce::MouseEvent& e)
{
    if (keyFieldBox().contains (e.x, e.y))
    {
        openKeyPopup();
    }
    else if (const int box = L::noteValueBoxAt (e.x, e.y, getWidth()); box >= 0)
    {
        harmonicRhythmBeats = noteValueForIndex (box);
        refresh();
    }
    else if (trimRowArea().contains (e.x, e.y))
    {
        trimOverlaps = ! trimOverlaps;
        refresh();
    }
    else if (L::previewButton.contains (e.x, e.y) && onPreviewToggled)
    {
        // Stopping is tested first, so a running preview can be stopped even when canPreview() is
        // false.
        if (previewing)
            onPreviewToggled (false);
        else if (canPreview())
            onPreviewToggled (true);
    }
}

//==============================================================================
void HarmonizeMelodyContent::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const auto labelFont = theme::sansFont (*this, 15.0f, juce::Font::bold);
    const auto textFont = theme::sansFont (*this, 15.0f);

    auto label = [&] (const juce::String& text, const IntBox& box, const juce::Font& font)
    {
        g.setColour (theme::textSecondary (*this));
        g.setFont (font);
        g.drawText (text, toRectangle (box), juce::Justification::centredLeft, true);
    };

    label ("Key", L::keyLabel, labelFont);
    label ("BPM", L::tempoLabel, labelFont);
    label ("Harmonic Rhythm", { 0, L::rhythmLabel.y, w, L::rhythmLabel.height }, labelFont);

    paintKeyField (g, *this, toRectangle (keyFieldBox()), key.getDisplayName(), keyHovered, textFont);

    // The glyph heights ignore the box and are handed on as they are: values of 4 beats or more
    // get 142, shorter ones 152.
    paintNoteValueBoxes (g, *this, harmonicRhythmBeats, hoveredNoteValue, [w] (int i) { return L::noteValueBox (i, w); },
                         [] (const IntBox&, float beats) { return beats >= 4.0f ? 142.0f : 152.0f; });

    paintStatusLine (g, *this, { 0, L::statusLine.y, w, L::statusLine.height }, melodyStatusLine (! melodyNotes.empty(), overlapFound, chordCount, tooLarge),
                     textFont);

    label ("Offset", L::offsetLabel, labelFont);
    {
        // The editor itself is transparent, so its box is painted here, at the bounds that
        // resized() gives it.
        const auto box = toRectangle (L::offsetBox).toFloat();
        g.setColour (theme::panel (*this));
        g.fillRoundedRectangle (box, 6.0f);
        g.setColour (theme::textSecondary (*this));
        g.drawRoundedRectangle (box.reduced (0.5f), 6.0f, 1.0f);
    }
    label ("quarter note beats", { L::unitText.x, L::unitText.y, w - L::unitText.x, L::unitText.height }, textFont);

    // The toggle row.
    paintCheckBox (g, *this, { 0.0f, (float) L::trimRowTop + 3.0f, 16.0f, 16.0f }, trimOverlaps);
    label ("Trim overlapping notes", { 24, L::trimRowTop, w - 24, 22 }, labelFont);

    // The preview button.
    const bool usable = canPreview();
    const auto button = toRectangle (L::previewButton).toFloat();
    g.setColour (usable ? theme::accent (*this) : theme::panel (*this));
    g.fillRoundedRectangle (button, 16.0f);
    g.setColour (usable ? theme::onAccent (*this) : theme::textMuted (*this));
    if (previewing)
    {
        // These pixels are fixed, not taken from L::previewButton, so they must move with it. Both
        // symbols centre on (18, 308): the bars span 12 to 24 and 302.5 to 313.5, and the
        // triangle's corners average (14.5 + 14.5 + 25) / 3 = 18.
        g.fillRect (12.0f, 302.5f, 4.0f, 11.0f);
        g.fillRect (20.0f, 302.5f, 4.0f, 11.0f);
    }
    else
    {
        juce::Path triangle;
        triangle.addTriangle (14.5f, 301.0f, 14.5f, 315.0f, 25.0f, 308.0f);
        g.fillPath (triangle);
    }
    label (previewing ? "Stop preview" : "Preview melody (with click)",
           { L::previewLabel.x, L::previewLabel.y, w - L::previewLabel.x, L::previewLabel.height }, labelFont);
}

void HarmonizeMelodyContent::resized()
{
    tempoChip.setBounds (toRectangle (L::tempoChip));
    offsetEditor.setBounds (toRectangle (L::offsetBox));
}

void HarmonizeMelodyContent::lookAndFeelChanged()
{
    // The editor stores its font and colours, so a new theme must be applied to it again; the
    // painted parts read the theme on each paint.
    styleOffsetField (offsetEditor);
    repaint();
}

} // namespace ostinel
