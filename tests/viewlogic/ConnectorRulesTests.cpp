/*
 * Checks the rules of the connector between two cards with plain numbers and no window: how a key
 * is worded and wrapped, where each zone lies, and what a click does. The label's line count goes
 * into layoutConnector, and the zones it returns go with a ConnectorState into the hit test and
 * the click lookup. Clicks are aimed from the zones themselves, so moving a zone does not break
 * the click tests.
 */
#include <ui/progression/logic/ConnectorRules.h>

#include <core/theory/ScaleCatalogue.h>

#include <gtest/gtest.h>

using namespace ostinel;

namespace
{
    // A fake face: 7 pixels a character.
    float sevenPerCharacter (const juce::String& text) { return 7.0f * (float) text.length(); }
}

TEST (ConnectorKeyLabel, MajorAndMinorKeysFitOnOnePillOtherScalesWrap)
{
    // Only the mode is shortened here; the tonic passes through as spelled, sharp included.
    EXPECT_EQ (connectorKeyLabel (KeyInfo ("D", "major")), "D maj");
    EXPECT_EQ (connectorKeyLabel (KeyInfo ("F#", "minor")), "F# min");
    EXPECT_FALSE (connectorKeyLabelWraps (KeyInfo ("D", "major")));

    const KeyInfo dorian ("D", "dorian");
    EXPECT_TRUE (connectorKeyLabelWraps (dorian));
    EXPECT_EQ (connectorKeyLabel (dorian), "D " + MusicTheory::getScaleInfo ("dorian").displayName);

    // Eleven characters fit in 82 pixels at 7 a character.
    EXPECT_EQ (wrapConnectorKeyLabel ("Bb Harmonic Minor", 82.0f, sevenPerCharacter),
               juce::StringArray ({ "Bb Harmonic", "Minor" }));
    // The long word has 21 characters, 147 pixels against the 82 allowed. It is neither cut nor
    // split at its hyphens, so a line can be wider than the limit.
    EXPECT_EQ (wrapConnectorKeyLabel ("C Hungarian-Gypsy-Minor", 82.0f, sevenPerCharacter),
               juce::StringArray ({ "C", "Hungarian-Gypsy-Minor" })) << "a long word keeps a line of its own";
}

TEST (ConnectorZones, AWrappedPillGrowsWithItsLinesAndTheRemoveButtonFollowsIt)
{
    const int w = 113, h = 98;   // a connector beside 90-pixel cards
    const auto oneLine = layoutConnector (w, h, false, 0.0f, 1);
    // Centring rounds down: (113 - 72) / 2 gives 20 and (113 - 16) / 2 gives 48. The button starts
    // 4 pixels below the pill, which ends at 32 + 28 = 60.
    EXPECT_EQ (oneLine.keyLabel, (IntBox { 20, 32, 72, 28 }));
    EXPECT_EQ (oneLine.remove, (IntBox { 48, 64, 16, 16 }));
    EXPECT_EQ (oneLine.caption, (IntBox { 0, 16, 113, 12 }));

    const auto twoLines = layoutConnector (w, h, true, 60.2f, 2);
    EXPECT_EQ (twoLines.keyLabel, (IntBox { (113 - 93) / 2, 32, 93, 38 }));
    const auto oneWrapped = layoutConnector (w, h, true, 20.0f, 1);
    EXPECT_EQ (oneWrapped.keyLabel.height, 28) << "at least as high as the one-line pill";

    // Beside the 142-pixel cards the label comes down with the middle of the card.
    EXPECT_EQ (layoutConnector (w, 150, false, 0.0f, 1).keyLabel.y, 26 + 32);
}

TEST (ConnectorClicks, OnlyTheZonesTakeTheMouseInOrderOfPrecedence)
{
    const auto zones = layoutConnector (113, 98, false, 0.0f, 1);
    ConnectorState plain;
    const int px = zones.plus.x + 15, py = zones.plus.y + 15;

    EXPECT_FALSE (connectorHitTest (zones, plain, 5, 50)) << "the card underneath keeps this click";
    EXPECT_TRUE (connectorHitTest (zones, plain, px, py));
    // The tie zone always has bounds, so the state and not the layout must decide whether it takes
    // the mouse.
    EXPECT_FALSE (connectorHitTest (zones, plain, zones.tie.x + 5, 5)) << "no tie possible";
    EXPECT_EQ (connectorClickAt (zones, plain, px, py), ConnectorAction::openMenu);

    ConnectorState open;
    open.menuOpen = true;
    EXPECT_EQ (connectorClickAt (zones, open, zones.keyChangeItem.x + 3, zones.keyChangeItem.y + 3), ConnectorAction::chooseKeyChange);
    EXPECT_EQ (connectorClickAt (zones, open, zones.insertItem.x + 3, zones.insertItem.y + 3), ConnectorAction::chooseInsert);
    // The same point on the + opened the menu above; with menuOpen set it closes it.
    EXPECT_EQ (connectorClickAt (zones, open, px, py), ConnectorAction::closeMenu);
    EXPECT_EQ (connectorMenuRowAt (zones, zones.insertItem.x + 3, zones.insertItem.y + 3), 2);

    ConnectorState tieable;
    tieable.canTie = true;
    tieable.hasKeyChange = true;
    EXPECT_EQ (connectorClickAt (zones, tieable, zones.tie.x + 5, 5), ConnectorAction::toggleTie);
    EXPECT_EQ (connectorClickAt (zones, tieable, zones.remove.x + 3, zones.remove.y + 3), ConnectorAction::removeKeyChange);
    EXPECT_EQ (connectorClickAt (zones, tieable, px, py), ConnectorAction::none) << "a key change has no + button";
    EXPECT_TRUE (connectorHitTest (zones, tieable, zones.keyLabel.x + 3, zones.keyLabel.y + 3));
}
