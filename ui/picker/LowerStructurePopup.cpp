/*
 * Lets the user pick any set of the twelve notes and hands it over through onDone. The choice
 * lives in one list of note ids, selectedNotes: a click on a NoteButton goes to toggleNote(), and
 * the buttons read the list when they paint. "Done" is the only way out that reports the notes;
 * closing the box otherwise drops the changes.
 */
#include "LowerStructurePopup.h"

#include "ui/dialogs/ComponentSearches.h"
#include "ui/look/Theme.h"

namespace ostinel
{

namespace
{
    struct NoteEntry
    {
        const char* id;
        const char* label;
    };

    // The id is what gets stored and reported, the label only what is shown. An initial selection
    // must use these sharp ids, since "Db" would match no button. The order fills the grid row by
    // row.
    constexpr NoteEntry noteEntries[] = {
        { "C", "C" }, { "C#", "C#/Db" }, { "D", "D" }, { "D#", "D#/Eb" }, { "E", "E" }, { "F", "F" },
        { "F#", "F#/Gb" }, { "G", "G" }, { "G#", "G#/Ab" }, { "A", "A" }, { "A#", "A#/Bb" }, { "B", "B" },
    };
}

LowerStructurePopup::LowerStructurePopup (const juce::StringArray& initialSelection)
    : selectedNotes (initialSelection)
{
    clearButton.onClick = [this]
    {
        // Empties the list but neither reports nor closes; that still takes "Done".
        selectedNotes.clear();
        for (auto* button : noteButtons)
            button->repaint();
    };

    doneButton.onClick = [this]
    {
        // The notes go out before the box is dismissed, because the popup goes away with its box.
        if (onDone != nullptr)
            onDone (selectedNotes);
        if (auto* box = findEnclosingCallOutBox (this))
            box->dismiss();
    };

    addAndMakeVisible (clearButton);
    addAndMakeVisible (doneButton);

    for (const auto& entry : noteEntries)
        addAndMakeVisible (noteButtons.add (new NoteButton (*this, entry.id, entry.label)));

    applyThemeColours();
    // Comes last because it triggers resized(), which can only place buttons that already exist.
    setSize (340, 162);
}

LowerStructurePopup::~LowerStructurePopup() = default;

void LowerStructurePopup::toggleNote (const juce::String& noteId)
{
    // removeString() takes out every match, so one click clears a note even if it was listed
    // twice.
    if (selectedNotes.contains (noteId))
        selectedNotes.removeString (noteId);
    else
        selectedNotes.add (noteId);
    repaint();
}

void LowerStructurePopup::lookAndFeelChanged()
{
    applyThemeColours();
}

// The theme is the editor's, known once the call-out box holding the popup is inside it.
void LowerStructurePopup::parentHierarchyChanged()
{
    applyThemeColours();
}

void LowerStructurePopup::applyThemeColours()
{
    clearButton.setColour (juce::TextButton::buttonColourId, theme::surface (*this));
    clearButton.setColour (juce::TextButton::textColourOffId, theme::text (*this));
    doneButton.setColour (juce::TextButton::buttonColourId, theme::accent (*this));
    doneButton.setColour (juce::TextButton::textColourOffId, theme::onAccent (*this));
}

void LowerStructurePopup::paint (juce::Graphics& g)
{
    g.fillAll (theme::background (*this));

    g.setColour (theme::text (*this));
    g.setFont (theme::sansFont (*this, 14.0f, juce::Font::bold));
    // Normally 28, which ends the title at 40, where the first row starts. A popup 30 high leaves
    // 18, and below 12 the result is held at 0.
    const int titleHeight = std::max (0, getHeight() < 40 ? getHeight() - 12 : 28);
    g.drawText ("Set Lower Structure", juce::Rectangle<int> (0, 12, getWidth(), titleHeight), juce::Justification::centred, false);
}

void LowerStructurePopup::resized()
{
    // 48 is two margins of 14 plus five gaps of 4. At a width of 340 each button gets 292 / 6 =
    // 48; button 8 falls in column 2 of the second row, at x = 52 * 2 + 14 = 118.
    const int b = (getWidth() - 48) / 6;
    for (int i = 0; i < noteButtons.size(); ++i)
        noteButtons[i]->setBounds ((b + 4) * (i % 6) + 14, i < 6 ? 40 : 77, b, 32);

    clearButton.setBounds (14, 119, 70, 28);
    doneButton.setBounds (getWidth() - 94, 119, 80, 28);
}

//==============================================================================
LowerStructurePopup::NoteButton::NoteButton (LowerStructurePopup& owner, juce::String id, juce::String text)
    : popup (owner), noteId (std::move (id)), label (std::move (text))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void LowerStructurePopup::NoteButton::mouseUp (const juce::MouseEvent& event)
{
    // A release outside the button cancels the click.
    if (! getLocalBounds().contains (event.getPosition()))
        return;

    popup.toggleNote (noteId);
    repaint();
}

void LowerStructurePopup::NoteButton::paint (juce::Graphics& g)
{
    const bool selected = popup.selectedNotes.contains (noteId);
    const float line = selected ? 1.5f : 0.5f;
    const auto bounds = getLocalBounds().toFloat();

    g.setColour (selected ? theme::accentGreenSoft (*this) : theme::surface (*this));
    g.fillRoundedRectangle (bounds, 6.0f);
    g.setColour (selected ? theme::accent (*this) : theme::border (*this));
    // Inset by half the line, so the thicker outline of a selected note is not clipped.
    g.drawRoundedRectangle (bounds.reduced (line / 2.0f), 6.0f, line);

    g.setColour (selected ? theme::accentHover (*this) : theme::text (*this));
    g.setFont (theme::monoFont (*this, 12.0f));
    g.drawText (label, getLocalBounds(), juce::Justification::centred, true);
}

} // namespace ostinel
