#pragma once

#include "core/theory/KeyInfo.h"
#include "ui/look/logic/OverlayGeometry.h"

#include <functional>

// The arrow connector between two cards of the strip: where its tie zone, "+" button,
// two-item menu and key-change pill lie, and the pill's text. Integer arithmetic on the
// connector's size (113 x card height + 8); the component (ArrowConnector.h) draws and
// hit-tests with these. Any thread.
namespace ostinel
{

// "D maj", "A min" for major and minor keys; other scales by their display name
// ("D Dorian"), to be wrapped.
juce::String connectorKeyLabel (const KeyInfo& key);

// Whether the label is one line (major and minor) or wrapped to 82 pixels.
bool connectorKeyLabelWraps (const KeyInfo& key);

// The label's words greedily joined into lines no wider than maxWidth (a single word
// wider than that keeps its own line). widthOf measures a line in the label font.
juce::StringArray wrapConnectorKeyLabel (const juce::String& label, float maxWidth,
                                         const std::function<float (const juce::String&)>& widthOf);

struct ConnectorZones
{
    IntBox tie, plus, keyChangeItem, insertItem;
    IntBox keyLabel, remove, caption;
};

// widestLineWidth and lineCount describe the key label (one line: the fixed 72-pixel pill).
ConnectorZones layoutConnector (int width, int height, bool wrapped, float widestLineWidth, int lineCount);

enum class ConnectorAction
{
    none,
    toggleTie,
    removeKeyChange,
    openMenu,
    closeMenu,
    chooseKeyChange,
    chooseInsert
};

struct ConnectorState
{
    bool hasKeyChange = false;
    bool canTie = false;
    bool tied = false;
    bool menuOpen = false;
};

// Whether the connector takes the mouse at a point: only its zones, so that clicks on
// the rest of it reach the cards underneath.
bool connectorHitTest (const ConnectorZones& zones, const ConnectorState& state, int x, int y);

// What a click at a point does, in order of precedence: the tie, the remove button of a
// key change, the menu's items, the "+" button.
ConnectorAction connectorClickAt (const ConnectorZones& zones, const ConnectorState& state, int x, int y);

// The menu row under a point: 1 "Key Change", 2 "Insert Chord", 0 neither.
int connectorMenuRowAt (const ConnectorZones& zones, int x, int y);

} // namespace ostinel
