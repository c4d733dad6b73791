/*
 * Maps content-pixel positions to the parts of the three pattern dialogs, and builds the length
 * menu and the instruction text. For the create dialog, release and hover take their row tops from
 * createPatternRows and share the hit tests below, so a part that moves there moves for both.
 * Nothing is kept between calls: the state, width and message flags passed in must be those the
 * dialog is showing.
 */
#include "PatternDialogRules.h"

namespace ostinel
{

namespace
{
    // The range is half open: a row at 188 covers y 188 to 209. x is not tested at all.
    bool inRow (int rowY, int y) noexcept { return y >= rowY && y < rowY + patternToggleRowHeight; }

    bool inHelpMark (int width, int x, int y) noexcept { return x >= width - 20 && x < width && y >= 0 && y < 20; }
    // The chip bounds include both edges, unlike the rows: x 88 to 177 is 90 pixels and y 50 to 85
    // is 36.
    bool inLengthChip (int x, int y) noexcept { return x >= 88 && x <= 177 && y >= 50 && y <= 85; }
    bool inMeterChip (int x, int y) noexcept { return x >= 88 && x <= 167 && y >= 100 && y <= 135; }
    bool inGroupingChip (int x, int y) noexcept { return x >= 176 && x <= 261 && y >= 100 && y <= 135; }
}

//==============================================================================
CreatePatternRows createPatternRows (bool dawRecordingAvailable) noexcept
{
    // The struct's defaults are the layout without the DAW row. recordFromDawY still reads 156
    // then, which lies inside the soft quantize row (150 to 171), so callers must check
    // dawRecordingAvailable before they test it.
    if (! dawRecordingAvailable)
        return {};

    // recordFromDawY keeps its default, and the rows after it sit 38 pixels lower than without it
    // (150 becomes 188). The info text is taller too, and ends at the content height: 292 + 108 =
    // 400.
    CreatePatternRows rows;
    rows.softQuantizeY = 188;
    rows.metronomeY = 220;
    rows.preCountY = 252;
    rows.infoTextY = 292;
    rows.infoTextHeight = 108;
    rows.contentHeight = 400;
    return rows;
}

bool hasGroupingChoices (const CreatePatternState& state)
{
    return ! state.recordsFromDaw() && getGroupingChoices (state.tsNum, state.tsDen).count >= 2;
}

CreatePatternTarget createPatternReleaseTarget (const CreatePatternState& state, int width, int x, int y)
{
    const auto rows = createPatternRows (state.dawRecordingAvailable);

    if (inHelpMark (width, x, y))
        return CreatePatternTarget::help;
    if (inLengthChip (x, y))
        return CreatePatternTarget::lengthChip;

    if (state.dawRecordingAvailable)
    {
        // Tested before the exit below, so that the toggle can be switched off again while it is
        // on.
        if (inRow (rows.recordFromDawY, y))
            return CreatePatternTarget::recordFromDawRow;
        // The meter chips and the other rows are hidden now and must not react. The length chip
        // was tested earlier, so it keeps working.
        if (state.recordFromDaw)
            return CreatePatternTarget::none;
    }

    if (inRow (rows.softQuantizeY, y))
        return CreatePatternTarget::softQuantizeRow;
    if (inMeterChip (x, y))
        return state.meterLocked ? CreatePatternTarget::none : CreatePatternTarget::meterChip;
    if (hasGroupingChoices (state) && inGroupingChip (x, y))
        return CreatePatternTarget::groupingChip;
    if (inRow (rows.metronomeY, y))
        return CreatePatternTarget::metronomeRow;
    if (inRow (rows.preCountY, y))
        return CreatePatternTarget::preCountRow;
    return CreatePatternTarget::none;
}

CreatePatternHover createPatternHover (const CreatePatternState& state, int width, int x, int y)
{
    const auto rows = createPatternRows (state.dawRecordingAvailable);
    const bool daw = state.recordsFromDaw();

    CreatePatternHover hover;
    hover.length = inLengthChip (x, y);
    // Uses the same conditions as the release rules, so that a locked or hidden chip does not
    // light up.
    hover.meter = ! daw && ! state.meterLocked && inMeterChip (x, y);
    hover.grouping = hasGroupingChoices (state) && inGroupingChip (x, y);
    hover.help = inHelpMark (width, x, y);

    const bool overRow = (state.dawRecordingAvailable && inRow (rows.recordFromDawY, y))
                      || (! daw && (inRow (rows.softQuantizeY, y) || inRow (rows.metronomeY, y) || inRow (rows.preCountY, y)));
    hover.pointingHand = hover.length || hover.meter || hover.grouping || hover.help || overRow;
    return hover;
}

std::vector<OptionMenuItem> patternLengthMenuItems (int bars)
{
    OptionMenuItem one, two;
    one.id = 1;
    one.text = "1 Bar";
    // A value other than 2 counts as one bar, so exactly one item is ticked.
    one.ticked = bars != 2;
    two.id = 2;
    two.text = "2 Bars";
    two.ticked = bars == 2;
    return { one, two };
}

CreatePatternInstruction createPatternInstruction (bool recordsFromDaw, int bars, const juce::String& chordName)
{
    CreatePatternInstruction text;
    if (recordsFromDaw)
        text.lead = "Choose Record to arm the plugin, then start the DAW transport. Recording begins at the next bar and captures exactly "
                  + juce::String (bars == 2 ? "two bars" : "one bar") + " of ";
    else
        text.lead = "When ready, choose Record and play your pattern using the ";

    text.chordPart = "chord tones from " + (chordName.isNotEmpty() ? chordName : juce::String ("the first chord"));
    text.end = ".";
    return text;
}

//==============================================================================
int confirmPatternHeight (bool hasWarning, bool hasNote) noexcept
{
    // Gives 196, 164 or 132. confirmStrictRowTop moves by the same 32 per line, so 80 pixels
    // remain from the strict row's top to the bottom in each case; change both together.
    return 196 - (hasWarning ? 0 : 32) - (hasNote ? 0 : 32);
}

int confirmStrictRowTop (bool hasWarning, bool hasNote) noexcept
{
    return 52 + (hasWarning ? 32 : 0) + (hasNote ? 32 : 0);
}

PatternDialogTarget confirmPatternTarget (int width, bool hasWarning, bool hasNote, int x, int y)
{
    if (x >= 0 && x < 40 && y >= 0 && y < 40)
        return PatternDialogTarget::preview;

    const int strictTop = confirmStrictRowTop (hasWarning, hasNote);
    if (x >= 0 && x < width && y >= strictTop && y < strictTop + 28)
        return PatternDialogTarget::strict;

    return PatternDialogTarget::none;
}

//==============================================================================
int patternTabAt (int x, int y) noexcept
{
    // A negative x has to be refused here: integer division rounds toward zero, so -10 / 66 would
    // give tab 0.
    if (y < 0 || y >= patternTabHeight || x < 0)
        return -1;

    const int tab = x / patternTabPitch;
    // The gap between two tabs belongs to neither: x = 60 gives tab 0, which ends at 56, so the
    // result is -1, while x = 70 gives tab 1 (66 to 121).
    return tab < 4 && x < tab * patternTabPitch + patternTabWidth ? tab : -1;
}

PatternManagerHit patternManagerTarget (int width, bool selectedRecorded, int x, int y)
{
    if (const int tab = patternTabAt (x, y); tab >= 0)
        return { PatternDialogTarget::tab, tab };

    // The tabs were tested first, so they answer for an empty slot as well.
    if (! selectedRecorded || x < 0)
        return {};

    if (x < 40 && y >= patternManagerPreviewTop && y < patternManagerPreviewTop + 40)
        return { PatternDialogTarget::preview, -1 };
    if (x < width && y >= patternManagerStrictTop && y <= patternManagerStrictTop + 27)
        return { PatternDialogTarget::strict, -1 };

    return {};
}

} // namespace ostinel
