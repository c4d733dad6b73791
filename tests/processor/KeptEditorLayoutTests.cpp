/*
 * Pins down how the kept editor layout is written into the processor's state and read back. One
 * processor gets a value for each layout field and is saved; the saved tree is compared property
 * by property with a table, and the same bytes then go into a second processor. The table is the
 * stored format: a change of name, order or kind fails here even if saving and loading still agree
 * with each other.
 */
#include "ProcessorTestSupport.h"

namespace
{
using namespace ostinel;
using namespace ostinel::testing;

using KeptLayout = ProcessorTest;

// What hosts keep in their projects: the editor's layout as the "EditorUI" child of the
// state, its properties in this order and of these kinds, which earlier versions read.
TEST_F (KeptLayout, TheStatesEditorLayoutHoldsItsNinePropertiesInOrderTheScaleADoubleAndFlagsAsOneOrZero)
{
    ProcessorRig rig;
    // 1.25 has an exact binary form, so it passes from float to double and back without rounding
    // and can be compared for equality.
    rig->getKeptLayout().editorScale = 1.25f;
    rig->getKeptLayout().progressionHeight = 300;
    rig->getKeptLayout().pickerHeight = 250;
    rig->getKeptLayout().pickerHeightSaved = 240;
    rig->getKeptLayout().suggestionsCollapsed = true;
    rig->getKeptLayout().pickerCollapsed = false;
    rig->getKeptLayout().sidebarCollapsed = true;
    rig->getKeptLayout().sidebarWidth = 220;
    rig->getKeptLayout().logicalHeight = 900;

    const auto state = stateOf (*rig);
    const auto editor = juce::ValueTree::readFromData (state.getData(), state.getSize()).getChildWithName ("EditorUI");
    ASSERT_TRUE (editor.isValid());

    struct Property { const char* name; juce::var value; bool isDouble; };
    const Property expected[] = {
        { "scale", 1.25, true },
        { "progressionHeight", 300, false },
        { "pickerHeight", 250, false },
        { "pickerHeightSaved", 240, false },
        { "suggestionsCollapsed", 1, false },
        { "pickerCollapsed", 0, false },
        { "sidebarCollapsed", 1, false },
        { "sidebarWidth", 220, false },
        { "logicalHeight", 900, false },
    };

    // Checked before the loop, so that an added property fails too and the loop's indices stay
    // within the tree.
    ASSERT_EQ (editor.getNumProperties(), (int) std::size (expected));
    for (int i = 0; i < (int) std::size (expected); ++i)
    {
        const auto& e = expected[i];
        SCOPED_TRACE (e.name);
        EXPECT_EQ (editor.getPropertyName (i).toString(), e.name);
        const auto& value = editor[e.name];
        // The kinds are checked apart from the value because juce::var compares across types: a
        // bool true would equal the int 1.
        EXPECT_EQ (value.isDouble(), e.isDouble);
        EXPECT_EQ (value.isInt(), ! e.isDouble) << "an int, never a bool";
        EXPECT_EQ (value, e.value);
    }

    // And back into a new instance, as a reopened project gives it.
    ProcessorRig reopened;
    reopened->setStateInformation (state.getData(), (int) state.getSize());
    reopened.tick();
    EXPECT_EQ (reopened->getKeptLayout().editorScale, 1.25f);
    EXPECT_EQ (reopened->getKeptLayout().progressionHeight, 300);
    EXPECT_EQ (reopened->getKeptLayout().pickerHeightSaved, 240);
    EXPECT_TRUE (reopened->getKeptLayout().suggestionsCollapsed && reopened->getKeptLayout().sidebarCollapsed && ! reopened->getKeptLayout().pickerCollapsed);
    EXPECT_EQ (reopened->getKeptLayout().sidebarWidth, 220);
    EXPECT_EQ (reopened->getKeptLayout().logicalHeight, 900);
}

} // namespace
