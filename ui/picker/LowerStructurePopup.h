#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ostinel
{

// "Set Lower Structure": twelve note toggles with "Clear" and "Done", shown in a call-out
// under the chord picker's "Lower Structure" button. One note makes a slash bass, several
// a chord underneath. Only "Done" hands the selection over; closing the call-out any other
// way applies nothing. Message thread only.
class LowerStructurePopup : public juce::Component
{
public:
    // The first selection: sharp note names ("C", "C#" ... "B").
    explicit LowerStructurePopup (const juce::StringArray& initialSelection);
    ~LowerStructurePopup() override;

    std::function<void (const juce::StringArray&)> onDone;

    const juce::StringArray& getSelectedNotes() const noexcept { return selectedNotes; }

    void paint (juce::Graphics&) override;
    void resized() override;

    // One note toggle: "C", "C#/Db" ... its id is the sharp name.
    class NoteButton : public juce::Component
    {
    public:
        NoteButton (LowerStructurePopup& owner, juce::String noteId, juce::String label);

        const juce::String& getNoteId() const noexcept { return noteId; }

        void mouseUp (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

    private:
        LowerStructurePopup& popup;
        juce::String noteId;
        juce::String label;
    };

    juce::TextButton& getClearButton() noexcept { return clearButton; }
    juce::TextButton& getDoneButton() noexcept { return doneButton; }
    NoteButton& getNoteButton (int index) noexcept { return *noteButtons[index]; }

private:
    void toggleNote (const juce::String& noteId);
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;
    void applyThemeColours();

    juce::StringArray selectedNotes;
    juce::TextButton clearButton { "Clear" };
    juce::TextButton doneButton { "Done" };
    juce::OwnedArray<NoteButton> noteButtons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LowerStructurePopup)
};

} // namespace ostinel
