/*
 * Lays out a caption, two text fields and an arrow, and reports edits, Return and Escape through
 * callbacks. The trimmed field texts are the result: hasBothNames reads them afresh, and
 * updateSaveNewEnabled passes its answer to the overlay's button. The arrow's menu runs
 * asynchronously and writes its choice into the folder field as an edit, so it takes the same path
 * to onChange as typing. applyTheme sets colours and fonts on the children, so it runs again when
 * the parents or the look-and-feel change.
 */
#include "SaveDialogContent.h"

#include "ComponentSearches.h"
#include "ui/library/logic/LibraryRows.h"
#include "ui/look/OstinelDialogOverlay.h"
#include "ui/look/Theme.h"

namespace ostinel
{
namespace
{
    // The ellipsis is three UTF-8 bytes, which need fromUTF8; the plain const char* constructor of
    // juce::String is meant for ASCII.
    const juce::String folderPlaceholder = juce::String::fromUTF8 ("Choose or create a folder\xe2\x80\xa6");
    const juce::String namePlaceholder = juce::String::fromUTF8 ("Progression name\xe2\x80\xa6");

    void putCaretAtEnd (juce::TextEditor& field)
    {
        field.setCaretPosition (field.getTotalNumChars());
    }
}

void styleDialogTextEditor (juce::TextEditor& field, const juce::String& placeholder)
{
    field.setMultiLine (false);
    field.setReturnKeyStartsNewLine (false);
    field.setJustification (juce::Justification::centredLeft);
    field.setColour (juce::TextEditor::backgroundColourId, theme::panel (field));
    field.setColour (juce::TextEditor::outlineColourId, theme::border (field));
    field.setColour (juce::TextEditor::focusedOutlineColourId, theme::accentGreenSoft (field));
    field.setColour (juce::TextEditor::textColourId, theme::text (field));
    // textColourId and setFont affect only text entered later, so the text already in the field
    // needs the two apply calls.
    field.applyColourToAllText (theme::text (field));
    field.setFont (theme::sansFont (field, 14.0f));
    field.applyFontToAllText (theme::sansFont (field, 14.0f));
    field.setTextToShowWhenEmpty (placeholder, theme::textMuted (field));
}

//==============================================================================
SaveDialogContent::SaveDialogContent (AppState& state) : appState (state)
{
    label.setText ("Save progression in:", juce::dontSendNotification);
    label.setBorderSize ({ 0, 0, 0, 0 });
    addAndMakeVisible (label);

    for (auto* field : { &folderField, &nameField })
    {
        // Each lambda looks its callback up when the event comes, so the opener can install it
        // after construction.
        field->onTextChange = [this] { if (onChange) onChange(); };
        field->onReturnKey = [this] { if (onReturn) onReturn(); };
        field->onEscapeKey = [this] { if (onEscape) onEscape(); };
        addAndMakeVisible (*field);
    }

    // The folder's text stops short of the arrow that lies over the field's right end.
    folderField.setBorder ({ 1, 1, 1, 28 });

    pad.onClick = [this] { showFolderMenu(); };
    addAndMakeVisible (pad);   // last: it lies over the folder field's right end

    applyTheme();
    setSize (412, 102);
}

SaveDialogContent::~SaveDialogContent() = default;

void SaveDialogContent::setInitialText (const juce::String& folder, const juce::String& name)
{
    folderField.setText (folder, juce::dontSendNotification);
    putCaretAtEnd (folderField);
    nameField.setText (name, juce::dontSendNotification);
    putCaretAtEnd (nameField);
}

void SaveDialogContent::updateSaveNewEnabled (OstinelDialogOverlay& overlay) const
{
    if (overlay.getNumButtons() < 2)
        return;

    overlay.setButtonEnabled (1, hasBothNames());
}

juce::String SaveDialogContent::getFolderName() const
{
    return folderField.getText().trim();
}

juce::String SaveDialogContent::getProgressionName() const
{
    return nameField.getText().trim();
}

bool SaveDialogContent::hasBothNames() const
{
    return getFolderName().isNotEmpty() && getProgressionName().isNotEmpty();
}

void SaveDialogContent::showFolderMenu()
{
    const auto names = foldersHoldingProgressions (appState.savedProgressions, appState.folders);
    if (names.isEmpty())
        return;

    juce::PopupMenu menu;
    // Item ids start at 1 because a menu dismissed without a choice reports 0; id 3 therefore
    // stands for names[2].
    for (int i = 0; i < names.size(); ++i)
        menu.addItem (i + 1, names[i]);

    menu.setLookAndFeel (&getLookAndFeel());
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (&folderField)
                             .withMinimumWidth (folderField.getScreenBounds().getWidth())
                             .withParentComponent (findParentEditor (this));

    // The menu outlives this call, so the lambda holds its own copy of names, which keeps ids and
    // names matched if the library changes meanwhile, and a SafePointer that turns null if the
    // content is deleted first.
    menu.showMenuAsync (options, [self = juce::Component::SafePointer<SaveDialogContent> (this), names] (int result)
    {
        if (self == nullptr || result <= 0 || result > names.size())
            return;

        auto& field = self->folderField;
        field.setText (names[result - 1], juce::sendNotification);
        putCaretAtEnd (field);
    });
}

//==============================================================================
void SaveDialogContent::parentHierarchyChanged()
{
    applyTheme();

    // The hierarchy also changes on removal from a parent and before the dialog is on screen, when
    // there is nothing to focus.
    if (! isShowing())
        return;

    // The overlay takes the focus when it opens; the name field takes it from there.
    juce::MessageManager::callAsync ([self = juce::Component::SafePointer<SaveDialogContent> (this)]
    {
        // The message arrives later, so the content may have been deleted or hidden by then.
        if (self != nullptr && self->isShowing())
            self->nameField.grabKeyboardFocus();
    });
}

void SaveDialogContent::lookAndFeelChanged()
{
    applyTheme();
}

void SaveDialogContent::applyTheme()
{
    label.setFont (theme::sansFont (*this, 18.0f));
    label.setColour (juce::Label::textColourId, theme::textSecondary (*this));
    styleDialogTextEditor (folderField, folderPlaceholder);
    styleDialogTextEditor (nameField, namePlaceholder);
    repaint();
}

void SaveDialogContent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // Gives the wanted height or what is left below y, but not less than 0: for the name field at
    // 72, h = 102 gives 30, h = 90 gives 18 and h = 60 gives 0.
    auto heightFrom = [h] (int y, int wanted) { return juce::jlimit (0, wanted, h - y); };

    label.setBounds (0, 0, w, heightFrom (0, 24));
    folderField.setBounds (0, 30, w, heightFrom (30, 30));
    // At the width of 412 the pad covers x 386 to 412 and y 32 to 58, inside the folder field and
    // within the 28 pixels its text border keeps free.
    pad.setBounds (w - juce::jmin (26, w), 32, juce::jmin (26, w), heightFrom (32, 26));
    nameField.setBounds (0, 72, w, heightFrom (72, 30));
}

//==============================================================================
SaveDialogContent::ArrowPad::ArrowPad()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void SaveDialogContent::ArrowPad::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void SaveDialogContent::ArrowPad::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void SaveDialogContent::ArrowPad::mouseUp (const juce::MouseEvent& event)
{
    // JUCE sends mouseUp to the component that was pressed even when the pointer has left it, so
    // the position test lets a drag off the arrow cancel the click.
    if (getLocalBounds().contains (event.getPosition()) && onClick)
        onClick();
}

void SaveDialogContent::ArrowPad::paint (juce::Graphics& g)
{
    const float cx = (float) getWidth() / 2.0f;
    const float cy = (float) getHeight() / 2.0f;
    juce::Path arrow;
    arrow.addTriangle (cx - 4.0f, cy - 2.0f, cx + 4.0f, cy - 2.0f, cx, cy + 3.0f);
    g.setColour (hovered ? theme::text (*this) : theme::textSecondary (*this));
    g.fillPath (arrow);
}

} // namespace ostinel
