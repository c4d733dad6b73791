/*
 * Builds the text of the key label and the boxes of a connector, then answers mouse questions from
 * those boxes. The label can be split into lines, and the widest line and the line count are what
 * layoutConnector needs to size a wrapped pill. The functions keep no state, so the hit test, the
 * click and the menu row agree only when they are given the same zones and the same state.
 */
#include "ConnectorRules.h"

#include "core/theory/ScaleCatalogue.h"

#include <algorithm>
#include <cmath>

namespace ostinel
{

bool connectorKeyLabelWraps (const KeyInfo& key)
{
    return key.mode != "major" && key.mode != "minor";
}

juce::String connectorKeyLabel (const KeyInfo& key)
{
    if (key.mode == "major")
        return key.tonic + " maj";
    if (key.mode == "minor")
        return key.tonic + " min";
    return key.tonic + " " + MusicTheory::getScaleInfo (key.mode).displayName;
}

juce::StringArray wrapConnectorKeyLabel (const juce::String& label, float maxWidth,
                                         const std::function<float (const juce::String&)>& widthOf)
{
    juce::StringArray words;
    words.addTokens (label, " ", {});
    words.removeEmptyStrings();

    juce::StringArray lines;
    juce::String current;
    for (const auto& word : words)
    {
        if (current.isEmpty())
        {
            current = word;
            continue;
        }

        const auto longer = current + " " + word;
        // Only a join of two or more words is measured, so a single word is accepted at whatever
        // width it has. A line exactly maxWidth wide still fits.
        if (widthOf (longer) > maxWidth)
        {
            lines.add (current);
            current = word;
        }
        else
        {
            current = longer;
        }
    }
    if (current.isNotEmpty())
        lines.add (current);
    return lines;
}

ConnectorZones layoutConnector (int w, int h, bool wrapped, float widestLineWidth, int lineCount)
{
    ConnectorZones zones;
    zones.tie = { (w - 40) / 2, 0, 40, 16 };
    zones.plus = { (w - 30) / 2, (h - 38) / 2 + 8, 30, 30 };
    zones.keyChangeItem = { (w - 100) / 2, (h - 38) / 2 - 20, 100, 22 };
    zones.insertItem = { (w - 100) / 2, (h - 38) / 2 + 44, 100, 22 };

    // Short connectors stop at 32, so the caption at t - 16 starts no higher than the tie's bottom
    // edge at 16. A height of 130 gives 16 + 32 = 48, a height of 98 gives 32.
    const int t = (h - 98) / 2 <= 0 ? 32 : (h - 98) / 2 + 32;
    if (wrapped)
    {
        const int labelWidth = (int) std::ceil (widestLineWidth) + 32;
        // One line would need 23 pixels and is raised to 28; two lines take 38.
        zones.keyLabel = { (w - labelWidth) / 2, t, labelWidth, std::max (lineCount * 15 + 8, 28) };
    }
    else
    {
        zones.keyLabel = { (w - 72) / 2, t, 72, 28 };
    }
    zones.remove = { (w - 16) / 2, zones.keyLabel.bottom() + 4, 16, 16 };
    zones.caption = { 0, t - 16, w, 12 };
    return zones;
}

bool connectorHitTest (const ConnectorZones& zones, const ConnectorState& state, int x, int y)
{
    if ((state.tied || state.canTie) && zones.tie.contains (x, y))
        return true;
    // The pill takes the mouse although connectorClickAt answers none for it, so a click there
    // does nothing instead of reaching the cards.
    if (state.hasKeyChange)
        return zones.keyLabel.contains (x, y) || zones.remove.contains (x, y);
    return zones.plus.contains (x, y)
        || (state.menuOpen && (zones.keyChangeItem.contains (x, y) || zones.insertItem.contains (x, y)));
}

ConnectorAction connectorClickAt (const ConnectorZones& zones, const ConnectorState& state, int x, int y)
{
    if ((state.tied || state.canTie) && zones.tie.contains (x, y))
        return ConnectorAction::toggleTie;

    if (state.hasKeyChange)
        return zones.remove.contains (x, y) ? ConnectorAction::removeKeyChange : ConnectorAction::none;

    if (state.menuOpen)
    {
        if (zones.keyChangeItem.contains (x, y))
            return ConnectorAction::chooseKeyChange;
        if (zones.insertItem.contains (x, y))
            return ConnectorAction::chooseInsert;
        return zones.plus.contains (x, y) ? ConnectorAction::closeMenu : ConnectorAction::none;
    }

    return zones.plus.contains (x, y) ? ConnectorAction::openMenu : ConnectorAction::none;
}

int connectorMenuRowAt (const ConnectorZones& zones, int x, int y)
{
    if (zones.keyChangeItem.contains (x, y))
        return 1;
    if (zones.insertItem.contains (x, y))
        return 2;
    return 0;
}

} // namespace ostinel
