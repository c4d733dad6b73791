#pragma once

#include "PreviewingContent.h"
#include "logic/PatternDialogRules.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace ostinel
{

// One slot tab of the "Patterns" dialog.
struct PatternSlotRow
{
    bool recorded = false;
    bool strict = false;
    juce::String title;    // the slot's description
    juce::String detail;   // a second line, may be empty
};

// The content of the "Patterns" dialog: the slot tabs A to D, the selected slot's
// description, its preview button and strict-mode check box, and how chords choose a
// pattern. The opener fills the rows, owns the dialog's buttons and answers the
// callbacks. Message thread only.
class PatternManagerContent : public PreviewingContent
{
public:
    PatternManagerContent();

    std::function<void (int slot)> onSlotSelected;
    std::function<void (int slot, bool strict)> onStrictChanged;

    std::array<PatternSlotRow, 4> slots;
    int selectedSlot = 0;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    const PatternSlotRow& selectedRow() const noexcept { return slots[(size_t) juce::jlimit (0, 3, selectedSlot)]; }

    JUCE_DECLARE_NON_COPYABLE (PatternManagerContent)
};

} // namespace ostinel
