/*
 * Draws the connector between cards and turns mouse events into callbacks; it changes no chords or
 * keys itself. The setters store state, layOut() converts size, font and key label into zones, and
 * hit testing, hovering, clicking and painting read those same zones, so what is drawn and what
 * reacts stay aligned. While the menu is open a watcher is registered with the desktop, and
 * setMenuOpen and the destructor keep that registration paired.
 */
#include "ArrowConnector.h"

#include "ProgressionPalette.h"

namespace ostinel
{

using Connector = ProgressionComponent::Strip::ArrowConnector;

namespace
{
    juce::Rectangle<int> rectangleOf (const IntBox& box) { return { box.x, box.y, box.width, box.height }; }

    constexpr float labelWrapWidth = 82.0f;

    // The tie between two chords, a crescent drawn into the tie zone.
    const juce::Path& tieArc()
    {
        // Parsed once and shared by all connectors. paintTie scales it to fit, so only the
        // proportions of these coordinates matter.
        static const juce::Path arc = juce::Drawable::parseSVGPath ("M 20,120 Q 100,50 180,120 Q 100,75 20,120 Z");
        return arc;
    }
}

Connector::ArrowConnector (juce::String id, KeyInfo keyInForce) : chordId (std::move (id)), key (std::move (keyInForce))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

Connector::~ArrowConnector()
{
    // The desktop holds a plain pointer to the watcher. Left registered, it would be called after
    // this object is gone.
    if (menuOpen)
        juce::Desktop::getInstance().removeGlobalMouseListener (&watcher);
}

void Connector::setKeyChange (const KeyInfo& newKey)
{
    keyChange = newKey;
    // No method of this class sets the flag back, so a connector that shows a key change keeps
    // showing one. The layout must follow at once, because the zones and label lines depend on it.
    keyChangeShown = true;
    layOut();
    repaint();
}

void Connector::setTie (bool canTieNext, bool isTied)
{
    canTie = canTieNext;
    tied = isTied;
    repaint();
}

void Connector::setMenuOpen (bool open)
{
    // Registering only on a real change keeps each add matched by one remove, however often the
    // same value is set.
    if (open != menuOpen)
    {
        menuOpen = open;
        if (open)
            juce::Desktop::getInstance().addGlobalMouseListener (&watcher);
        else
            juce::Desktop::getInstance().removeGlobalMouseListener (&watcher);
    }
    repaint();
}

void Connector::OutsideClickWatcher::mouseDown (const juce::MouseEvent& e)
{
    // The global listener also hears presses on the connector itself. Closing the menu on those
    // would hide it before mouseUp could see which item was chosen.
    if (e.eventComponent == &owner || owner.isParentOf (e.eventComponent))
        return;
    owner.setMenuOpen (false);
}

ConnectorState Connector::connectorState() const noexcept
{
    return { keyChangeShown, canTie, tied, menuOpen };
}

void Connector::layOut()
{
    const auto mode = theme::modeOf (*this);
    const bool wraps = keyChangeShown && connectorKeyLabelWraps (keyChange);
    float widest = 0.0f;
    // Without a key change the list stays empty and the width 0, and layoutConnector is told one
    // line.
    labelLines.clear();

    if (keyChangeShown)
    {
        const auto font = theme::sansFont (mode, 12.0f, juce::Font::bold);
        const auto label = connectorKeyLabel (keyChange);
        if (wraps)
            labelLines = wrapConnectorKeyLabel (label, labelWrapWidth, [&font] (const juce::String& line) { return font.getStringWidthFloat (line); });
        else
            labelLines.add (label);
        for (const auto& line : labelLines)
            widest = std::max (widest, font.getStringWidthFloat (line));
    }

    zones = layoutConnector (getWidth(), getHeight(), wraps, widest, std::max (1, labelLines.size()));
}

void Connector::resized() { layOut(); }
// A new look can bring a font of other widths, so the label is measured and wrapped again.
void Connector::lookAndFeelChanged() { layOut(); }

bool Connector::hitTest (int x, int y)
{
    return connectorHitTest (zones, connectorState(), x, y);
}

void Connector::mouseEnter (const juce::MouseEvent& e)
{
    hovered = true;
    // The tie zone counts as hovered only if a tie exists or is possible; otherwise the pointer
    // there brings up the plus button like elsewhere.
    tieZoneHovered = (tied || canTie) && zones.tie.contains (e.x, e.y);
    repaint();
}

void Connector::mouseMove (const juce::MouseEvent& e)
{
    if (menuOpen)
    {
        const int row = connectorMenuRowAt (zones, e.x, e.y);
        // Repainting only when the row changes avoids a redraw for each pixel the mouse moves.
        if (row != menuHoverRow)
        {
            menuHoverRow = row;
            repaint();
        }
    }

    const bool overTie = (tied || canTie) && zones.tie.contains (e.x, e.y);
    if (overTie != tieZoneHovered)
    {
        tieZoneHovered = overTie;
        repaint();
    }
}

void Connector::mouseExit (const juce::MouseEvent&)
{
    // Only the hover state is reset. An open menu survives the pointer leaving and closes on a
    // click.
    hovered = false;
    tieZoneHovered = false;
    menuHoverRow = 0;
    repaint();
}

void Connector::mouseUp (const juce::MouseEvent& e)
{
    // The release position decides the action, not the position of the press.
    switch (connectorClickAt (zones, connectorState(), e.x, e.y))
    {
        case ConnectorAction::toggleTie:
            if (onTieToggle != nullptr)
                onTieToggle (! tied);
            // The callback gets the wanted state, not the current one; tied itself changes only
            // when setTie is called.
            break;
        case ConnectorAction::removeKeyChange:
            if (onRemoveKeyChange != nullptr)
                onRemoveKeyChange();
            break;
        case ConnectorAction::chooseKeyChange:
            // The menu is closed before the callback, so the global listener is already gone when
            // outside code runs, and no member is used after it returns.
            setMenuOpen (false);
            if (onKeyChange != nullptr)
                onKeyChange (this);
            break;
        case ConnectorAction::chooseInsert:
            setMenuOpen (false);
            if (onInsert != nullptr)
                onInsert (this);
            break;
        case ConnectorAction::closeMenu:
            setMenuOpen (false);
            break;
        case ConnectorAction::openMenu:
            setMenuOpen (true);
            break;
        case ConnectorAction::none:
            break;
    }
}

void Connector::paint (juce::Graphics& g)
{
    const auto mode = theme::modeOf (*this);
    if (keyChangeShown)
        paintKeyChange (g, mode);
    else
        paintArrowOrMenu (g, mode);
    paintTie (g, mode);
}

void Connector::paintKeyChange (juce::Graphics& g, theme::Mode mode)
{
    g.setColour (theme::textMuted (mode));
    g.setFont (theme::monoFont (mode, 9.0f, juce::Font::bold));
    g.drawText ("MODULATE", rectangleOf (zones.caption), juce::Justification::centred, false);

    const auto label = rectangleOf (zones.keyLabel).toFloat();
    g.setColour (theme::accentBlue (mode));
    // Half the height gives a full pill, but at most 14: a label 20 high gets radius 10, one 50
    // high gets 14.
    g.fillRoundedRectangle (label, std::min (label.getHeight(), 28.0f) / 2.0f);

    g.setColour (progressionColour (ProgressionColour::onPurple, mode));
    g.setFont (theme::sansFont (mode, 12.0f, juce::Font::bold));
    if (labelLines.size() <= 1 && ! connectorKeyLabelWraps (keyChange))
    {
        g.drawText (labelLines[0], label, juce::Justification::centred, false);
    }
    else
    {
        // Centres the block of 15-pixel lines. For a label at y 10, height 50 with two lines, the
        // first starts at 10 + 25 - 15 = 20 and the second at 35.
        const float first = label.getY() + label.getHeight() / 2.0f - (float) labelLines.size() * 15.0f / 2.0f;
        for (int i = 0; i < labelLines.size(); ++i)
            g.drawText (labelLines[i], juce::Rectangle<float> (label.getX(), first + 15.0f * (float) i, label.getWidth(), 15.0f),
                        juce::Justification::centred, false);
    }

    if (hovered)
    {
        const auto remove = rectangleOf (zones.remove).toFloat();
        g.setColour (theme::hover (mode));
        g.fillEllipse (remove);
        g.setColour (theme::textSecondary (mode));
        g.setFont (theme::sansFont (mode, 9.0f));
        g.drawText (juce::String::fromUTF8 ("\xc3\x97"), remove, juce::Justification::centred, false);
    }
}

void Connector::paintArrowOrMenu (juce::Graphics& g, theme::Mode mode)
{
    // Pointing at the tie suppresses the plus button so that the two do not compete, but an open
    // menu keeps it visible wherever the pointer is.
    if ((hovered && ! tieZoneHovered) || menuOpen)
    {
        const auto plus = rectangleOf (zones.plus).toFloat();
        g.setColour (theme::accentBlue (mode));
        g.fillEllipse (plus);
        g.setColour (progressionColour (ProgressionColour::onPurple, mode));
        g.setFont (theme::sansFont (mode, 18.0f, juce::Font::bold));
        g.drawText ("+", plus, juce::Justification::centred, false);

        if (menuOpen)
        {
            const std::pair<const IntBox*, const char*> items[] = { { &zones.keyChangeItem, "Key Change" },
                                                                    { &zones.insertItem, "Insert Chord" } };
            // Rows count from 1 to match menuHoverRow, where 0 highlights neither item.
            for (int row = 1; row <= 2; ++row)
            {
                const auto area = rectangleOf (*items[row - 1].first).toFloat();
                const bool highlighted = menuHoverRow == row;
                g.setColour (highlighted ? theme::accent (mode) : theme::text (mode));
                g.fillRoundedRectangle (area, 4.0f);
                g.setColour (highlighted ? theme::onAccent (mode) : progressionColour (ProgressionColour::connectorMenuText, mode));
                g.setFont (theme::sansFont (mode, 11.0f));
                g.drawText (items[row - 1].second, area, juce::Justification::centred, false);
            }
        }
        return;
    }

    g.setColour (theme::textMuted (mode));
    g.setFont (theme::sansFont (mode, 10.5f));
    g.drawText (juce::String::fromUTF8 ("\xe2\x86\x92"),
                juce::Rectangle<int> (getWidth() / 2 - 8, (getHeight() - 8) / 2 + 2, 16, 12), juce::Justification::centred, false);
}

void Connector::paintTie (juce::Graphics& g, theme::Mode mode)
{
    juce::Colour colour;
    // An existing tie is always drawn. A possible one appears only as a muted preview under the
    // pointer, and otherwise nothing is painted.
    if (tied)
        colour = tieZoneHovered ? theme::textSecondary (mode) : theme::text (mode);
    else if (canTie && tieZoneHovered)
        colour = theme::textMuted (mode);
    else
        return;

    const auto& arc = tieArc();
    // The arc sits in the middle of a 40-pixel band: at width 40 it spans x 6 to 34. The centred
    // placement keeps its proportions.
    const juce::Rectangle<float> area ((float) ((getWidth() - 40) / 2 + 6), 1.0f, 28.0f, 12.0f);
    g.setColour (colour);
    g.fillPath (arc, juce::RectanglePlacement (juce::RectanglePlacement::centred).getTransformToFit (arc.getBounds(), area));
}

} // namespace ostinel
