#pragma once

#include "Strip.h"
#include "logic/ConnectorRules.h"
#include "ui/look/Theme.h"

// What sits after each card of the strip: a small arrow that, hovered, becomes a "+"
// button opening a two-item menu ("Key Change", "Insert Chord"); above it a tie between
// two identical chords; and where the key changes after the chord before it, the new key
// as a pill under "MODULATE" with a remove button. Only those parts take the mouse, so
// clicks on the rest of it reach the cards it overlaps. Message thread only.
namespace ostinel
{

class ProgressionComponent::Strip::ArrowConnector : public juce::Component
{
public:
    // chordId: the 32 hexadecimal digits of the chord before the connector.
    ArrowConnector (juce::String chordId, KeyInfo keyInForce);
    ~ArrowConnector() override;

    const juce::String chordId;
    const KeyInfo key;   // in force at that chord

    void setKeyChange (const KeyInfo& newKey);
    bool hasKeyChange() const noexcept { return keyChangeShown; }
    const KeyInfo& getKeyChange() const noexcept { return keyChange; }

    void setTie (bool canTieNext, bool isTied);
    bool canTieNext() const noexcept { return canTie; }
    bool isTied() const noexcept { return tied; }

    std::function<void (ArrowConnector*)> onKeyChange;   // "Key Change" chosen
    std::function<void (ArrowConnector*)> onInsert;      // "Insert Chord" chosen
    std::function<void()> onRemoveKeyChange;
    std::function<void (bool newTied)> onTieToggle;

    // Opening listens for clicks anywhere else in the window, which close the menu.
    void setMenuOpen (bool open);
    bool isMenuOpen() const noexcept { return menuOpen; }

    const ConnectorZones& getZones() const noexcept { return zones; }
    const juce::StringArray& getKeyLabelLines() const noexcept { return labelLines; }

    bool hitTest (int x, int y) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;

private:
    class OutsideClickWatcher : public juce::MouseListener
    {
    public:
        explicit OutsideClickWatcher (ArrowConnector& ownerToWatch) : owner (ownerToWatch) {}
        void mouseDown (const juce::MouseEvent&) override;

    private:
        ArrowConnector& owner;
    };

    ConnectorState connectorState() const noexcept;
    void layOut();
    void paintKeyChange (juce::Graphics&, theme::Mode);
    void paintArrowOrMenu (juce::Graphics&, theme::Mode);
    void paintTie (juce::Graphics&, theme::Mode);

    KeyInfo keyChange;
    bool keyChangeShown = false;
    bool canTie = false;
    bool tied = false;
    bool hovered = false;
    bool menuOpen = false;
    bool tieZoneHovered = false;
    int menuHoverRow = 0;
    ConnectorZones zones;
    juce::StringArray labelLines;
    OutsideClickWatcher watcher { *this };
};

} // namespace ostinel
