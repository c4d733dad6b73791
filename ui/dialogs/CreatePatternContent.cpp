/*
 * Keeps the choices for a new pattern in plain members and draws everything but the tempo chip
 * itself. Each pointer event packs the current state into a CreatePatternState and asks the dialog
 * rules what lies under the pointer; the answer either updates the hover highlights, flips a
 * toggle, opens a menu or calls onHelp. Painting uses the same state to decide which rows exist,
 * so what is visible follows the choices at once. getChoices then copies the members out for the
 * opener.
 */
#include "CreatePatternContent.h"

#include "DialogControls.h"
#include "ui/look/DialogOptionMenus.h"
#include "ui/look/Theme.h"

namespace ostinel
{

namespace
{
    // The hit-test rules receive the state, width and pointer position but not these rectangles,
    // so a chip moved here has to move there as well. The grouping chip starts 8 pixels after the
    // meter chip ends at 88 + 80 = 168.
    const juce::Rectangle<int> lengthChipArea { 88, 50, 90, 36 };
    const juce::Rectangle<int> meterChipArea { 88, 100, 80, 36 };
    const juce::Rectangle<int> groupingChipArea { 176, 100, 86, 36 };

    void drawLabel (juce::Graphics& g, const juce::Component& c, const juce::String& text, int y)
    {
        g.setColour (theme::textSecondary (c));
        g.setFont (theme::sansFont (c, 15.0f, juce::Font::bold));
        g.drawText (text, 0, y, 80, 36, juce::Justification::centredLeft, true);
    }
}

// The height is fixed here from dawAvailable alone, so turning "Record from DAW" on later hides
// rows without resizing the dialog. setSize also triggers resized, which places the tempo chip.
CreatePatternContent::CreatePatternContent (int tempo, int tsNum, int tsDen, bool locked, bool dawAvailable,
                                            juce::String chord)
    : meterNumerator (tsNum),
      meterDenominator (tsDen),
      dawRecordingAvailable (dawAvailable),
      meterLocked (locked),
      chordName (std::move (chord)),
      rows (createPatternRows (dawAvailable))
{
    addAndMakeVisible (tempoChip);
    setUpDialogTempoChip (tempoChip, tempo);
    setSize (patternDialogWidth, rows.contentHeight);
}

CreatePatternState CreatePatternContent::pointerState() const
{
    CreatePatternState state;
    state.dawRecordingAvailable = dawRecordingAvailable;
    state.recordFromDaw = recordFromDaw;
    state.meterLocked = meterLocked;
    state.tsNum = meterNumerator;
    state.tsDen = meterDenominator;
    return state;
}

bool CreatePatternContent::hasGroupingChoices() const
{
    // The namespace qualifier is needed: inside the class the plain name finds this member, which
    // takes no argument, and hides the free function.
    return ostinel::hasGroupingChoices (pointerState());
}

CreatePatternChoices CreatePatternContent::getChoices() const
{
    CreatePatternChoices choices;
    // The tempo is passed on as typed; nothing here parses it or checks its range.
    choices.tempoText = tempoChip.editor.getText();
    choices.tsNum = meterNumerator;
    choices.tsDen = meterDenominator;
    choices.grouping = grouping;
    choices.bars = bars;
    choices.metronome = metronomeOn;
    choices.preCount = preCountOn;
    choices.softQuantize = softQuantize;
    // The public flag may be set even where DAW recording is not offered, so it counts only
    // together with availability.
    choices.recordFromDaw = dawRecordingAvailable && recordFromDaw;
    return choices;
}

//==============================================================================
void CreatePatternContent::mouseMove (const juce::MouseEvent& e)
{
    // Repainting only on a difference keeps ordinary pointer movement cheap, since this is called
    // for each move.
    const auto next = createPatternHover (pointerState(), getWidth(), e.x, e.y);
    if (! (next == hover))
    {
        hover = next;
        repaint();
    }
    setMouseCursor (hover.pointingHand ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void CreatePatternContent::mouseExit (const juce::MouseEvent&)
{
    // The highlights are tested before they are cleared. repaint only marks the area, so the later
    // paint already sees the empty hover. pointingHand is left out because it affects the cursor
    // and not the picture.
    if (hover.length || hover.meter || hover.grouping || hover.help)
        repaint();
    hover = {};
}

void CreatePatternContent::mouseUp (const juce::MouseEvent& e)
{
    // The toggles break out to the shared repaint below. The other cases return, because they
    // change nothing visible at this point.
    switch (createPatternReleaseTarget (pointerState(), getWidth(), e.x, e.y))
    {
        case CreatePatternTarget::help:
            if (onHelp)
                onHelp();
            return;

        case CreatePatternTarget::lengthChip:
            showLengthMenu();
            return;

        case CreatePatternTarget::recordFromDawRow: recordFromDaw = ! recordFromDaw; break;
        case CreatePatternTarget::softQuantizeRow:  softQuantize = ! softQuantize; break;
        case CreatePatternTarget::metronomeRow:     metronomeOn = ! metronomeOn; break;
        case CreatePatternTarget::preCountRow:      preCountOn = ! preCountOn; break;

        case CreatePatternTarget::meterChip:
            showMeterChipMenu (*this, meterChipArea, meterNumerator, meterDenominator, grouping);
            return;

        case CreatePatternTarget::groupingChip:
            showGroupingChipMenu (*this, groupingChipArea, meterNumerator, meterDenominator, grouping);
            return;

        case CreatePatternTarget::none:
            return;
    }

    repaint();
}

void CreatePatternContent::showLengthMenu()
{
    // The menu answers after this method has returned, when the dialog may already be closed; the
    // safe pointer then reads as null.
    juce::Component::SafePointer<CreatePatternContent> safeThis (this);
    auto menu = makeOptionMenu (patternLengthMenuItems (bars));
    showMenuBeside (menu, *this, lengthChipArea, [safeThis] (int result)
    {
        if (safeThis == nullptr || result <= 0)
            return;
        // The menu result is itself the bar count, so item ids must equal the bars they stand for:
        // 2 sets bars to 2 and the chip reads "2 Bars". A dismissed menu gives 0, which is
        // rejected above.
        safeThis->bars = result;
        safeThis->repaint();
    });
}

//==============================================================================
void CreatePatternContent::paint (juce::Graphics& g)
{
    const bool daw = pointerState().recordsFromDaw();

    drawLabel (g, *this, "BPM", 0);
    drawLabel (g, *this, "Length", 50);
    paintChip (g, lengthChipArea, hover.length, bars == 2 ? "2 Bars" : "1 Bar");

    if (! daw)
    {
        // The layer fades label and chip together. Its begin and end depend on the same flag and
        // must stay paired.
        if (meterLocked)
            g.beginTransparencyLayer (0.55f);

        drawLabel (g, *this, "Meter", 100);
        paintChip (g, meterChipArea, hover.meter, juce::String (meterNumerator) + "/" + juce::String (meterDenominator));

        if (meterLocked)
            g.endTransparencyLayer();

        // Drawn after the layer has ended, so a locked meter does not fade the grouping chip.
        // Resolving serves the text only; the stored grouping is left as chosen.
        if (hasGroupingChoices())
        {
            paintChip (g, groupingChipArea, hover.grouping,
                       beatGroupingToText (resolveGrouping (grouping, meterNumerator, meterDenominator)));
        }
    }

    // This row does not depend on daw, so the user can still switch DAW recording off while the
    // other toggles are hidden.
    if (dawRecordingAvailable)
        drawDialogToggleRow (g, *this, rows.recordFromDawY, "Record from DAW", recordFromDaw);

    if (! daw)
    {
        drawDialogToggleRow (g, *this, rows.softQuantizeY, "Soft Quantize", softQuantize);
        drawDialogToggleRow (g, *this, rows.metronomeY, "Metronome ON", metronomeOn);
        drawDialogToggleRow (g, *this, rows.preCountY, "Pre-Count ON (2 bars)", preCountOn);
    }

    paintInstruction (g);
    paintHelpMark (g);
}

void CreatePatternContent::paintChip (juce::Graphics& g, juce::Rectangle<int> area, bool hovered, const juce::String& text)
{
    const auto box = area.toFloat();
    g.setColour (hovered ? theme::hover (*this) : theme::panel (*this));
    g.fillRoundedRectangle (box, 6.0f);
    g.setColour (theme::textSecondary (*this));
    // The half pixel inset keeps the one pixel outline inside the chip's bounds.
    g.drawRoundedRectangle (box.reduced (0.5f), 6.0f, 1.0f);

    g.setColour (theme::text (*this));
    g.setFont (theme::sansFont (*this, 15.0f));
    g.drawText (text, area, juce::Justification::centred, true);
}

void CreatePatternContent::paintInstruction (juce::Graphics& g)
{
    const auto text = createPatternInstruction (pointerState().recordsFromDaw(), bars, chordName);

    // One attributed string lets the three parts wrap as a single paragraph while the chord part
    // stands out in bold.
    juce::AttributedString attributed;
    attributed.setJustification (juce::Justification::topLeft);
    attributed.setWordWrap (juce::AttributedString::byWord);
    attributed.append (text.lead, theme::sansFont (*this, 18.0f), theme::textSecondary (*this));
    attributed.append (text.chordPart, theme::sansFont (*this, 18.0f, juce::Font::bold), theme::text (*this));
    attributed.append (text.end, theme::sansFont (*this, 18.0f), theme::textSecondary (*this));

    attributed.draw (g, juce::Rectangle<int> (0, rows.infoTextY, getWidth(), rows.infoTextHeight).toFloat());
}

void CreatePatternContent::paintHelpMark (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    g.setColour (hover.help ? theme::accent (*this) : theme::textSecondary (*this));
    // The circle sits in the same 20 pixel corner square as the "?": at a width of 412 it runs
    // from 392.5 to 411.5.
    g.drawEllipse (w - 19.5f, 0.5f, 19.0f, 19.0f, 1.2f);
    g.setFont (theme::sansFont (*this, 13.0f, juce::Font::bold));
    g.drawText ("?", getWidth() - 20, 0, 20, 20, juce::Justification::centred, false);
}

void CreatePatternContent::resized()
{
    tempoChip.setBounds (88, 0, 110, 36);
}

} // namespace ostinel
