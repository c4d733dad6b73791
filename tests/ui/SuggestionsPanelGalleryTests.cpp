// The suggestions panel in each of its states and both themes, rendered to PNG files
// under the build tree (tests/output/suggestions-*.png) for a person to look at, with
// checks of what each state shows.

#include "UiTestSupport.h"

#include "../viewlogic/SuggestionPanelTestSupport.h"

#include "ui/look/Theme.h"
#include "ui/suggestions/ChordToneFilter.h"
#include "ui/suggestions/FilterTabGroup.h"
#include "ui/suggestions/SuggestionItem.h"
#include "ui/suggestions/SuggestionList.h"
#include "ui/suggestions/SuggestionsComponent.h"

#include <core/model/ChordTree.h>

namespace
{

using namespace ostinel;
using namespace ostinel::testing;
using theme::Mode;

juce::String modeName (Mode mode)
{
    return theme::isDark (mode) ? "dark" : "light";
}

// One row of the table below. The name becomes part of the picture's file name, and setUp runs on
// a state that Gallery::show has just reset, so it sets only what differs from the defaults there.
struct PanelState
{
    const char* name;
    std::function<void (AppState&)> setUp;
};

void cadence (AppState& state)
{
    state.chords = cadenceInC();
}

// Some tests pick entries by position: 0 for the plain type view, 1 for the modal tab and 6 for
// the chord tones. Add new states at the end, or adjust those indices.
const PanelState panelStates[] = {
    { "type-view", cadence },
    { "modal-tab", [] (AppState& s) { cadence (s); s.filter = SuggestionFilterId::modal; } },
    { "strength-view", [] (AppState& s) { cadence (s); s.setViewMode (SuggestionView::strength); } },
    { "custom-scale", [] (AppState& s) {
          s.chords = { shown ("C", "maj"), shown ("A", "min") };
          s.keyOverride = KeyInfo ("C", MusicTheory::makeCustomScaleId (0b101010110101)); } },
    { "pivot-view", [] (AppState& s) {
          cadence (s);
          // The key change is stored by the id of the last chord, so cadence has to fill the
          // chords first.
          s.keyChanges.push_back ({ chordIdText (s.chords.back()), KeyInfo ("G", "major") });
          s.filter = SuggestionFilterId::pivot; } },
    { "empty", [] (AppState& s) { s.chords.clear(); } },
    { "replacing-with-chord-tones", [] (AppState& s) {
          s.chords = { shown ("C", "maj"), restCell(), shown ("G", "7") };
          // Position 1 is the rest cell between the two chords.
          s.insertPosition = 1;
          s.chordToneFilter = { "E" }; } },
};

// Holds one panel for a whole test, run once per theme. The panel fills the editor, so pixel
// positions in an editor snapshot are also positions in the panel.
struct Gallery : public ::testing::TestWithParam<Mode>
{
    Gallery()
    {
        state.chords.clear();
        editor.addAndMakeVisible (panel);
        panel.setBounds (editor.getLocalBounds());
    }

    // Applies the state and lets the panel answer every broadcast it causes.
    void show (const PanelState& panelState)
    {
        // EveryStateOfThePanel shows all states on the same panel, so each field a setUp may
        // change is put back first; otherwise the pivot view's filter would still be on in the
        // empty state. The chords are not reset here because every setUp replaces or clears them.
        state.keyChanges.clear();
        state.keyOverride.reset();
        state.insertPosition.reset();
        state.chordToneFilter.clear();
        state.viewMode = SuggestionView::type;
        state.filter = SuggestionFilterId::diatonic;
        panelState.setUp (state);
        // The fields were written directly, so the broadcast is sent by hand.
        state.sendChangeMessage();
        // Answering one broadcast can cause another, hence more than one round of delivery.
        for (int i = 0; i < 3; ++i)
            state.dispatchPendingMessages();
    }

    juce::Image render (const juce::String& name)
    {
        const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
        expectPicture (image, "suggestions-" + name + "-" + modeName (GetParam()) + ".png");
        return image;
    }

    testsupport::ScopedLibraryFile library;
    AppState state;
    TestEditor editor { GetParam(), 1000, 560 };
    // Declared last, so the panel is built after the state and editor and destroyed before them.
    SuggestionsComponent panel { state, {}, {} };
};

TEST_P (Gallery, EveryStateOfThePanel)
{
    for (const auto& panelState : panelStates)
    {
        show (panelState);
        const auto image = render (panelState.name);

        // The window's background, and the hairline along the top edge.
        EXPECT_TRUE (coloursNear (image.getPixelAt (4, 10), theme::background (GetParam()))) << panelState.name;
        EXPECT_TRUE (coloursNear (image.getPixelAt (4, 0), theme::border (GetParam()))) << panelState.name;
        EXPECT_GT (panel.getList().getNumHeaders(), 0) << panelState.name;
    }
}

TEST_P (Gallery, AnOpenRowDropsDownOverTheLinesBelow)
{
    show (panelStates[1]);     // the modal tab: every row has alternative forms
    auto& list = panel.getList();
    ASSERT_GT (list.getNumItems(), 0);
    auto* row = list.getItem (0);
    ASSERT_TRUE (row->hasVariants());

    // Lines are 34 high, so y 17 is the middle of the first one, and 6 pixels from the right edge
    // is where the row is opened.
    row->mouseUp (mouseEventOn (*row, { (float) row->getWidth() - 6.0f, 17.0f }));
    row->mouseEnter (mouseEventOn (*row, { 60.0f, 50.0f }));
    EXPECT_TRUE (row->expanded);
    // One line for the row itself and one for each distinct variant: three variants would give 34
    // * 4 = 136.
    EXPECT_EQ (row->getHeight(), 34 * (row->distinctVariantCount() + 1));
    EXPECT_EQ (row->getHoverLine(), 1);
    render ("open-row");
    expectPicture (row->createComponentSnapshot (row->getLocalBounds(), true, 3.0f),
                  "suggestions-open-row-zoomed-" + modeName (GetParam()) + ".png");
}

TEST_P (Gallery, TabBarsWithASelectedAndAHoveredSegment)
{
    show (panelStates[0]);
    auto& tabs = panel.getCategoryTabs();
    auto* hovered = tabs.getSegment ("chromatic");
    hovered->mouseEnter (mouseEventOn (*hovered, { 5.0f, 5.0f }));
    auto* sortSegment = panel.getSortTabs().getSegment ("strength");
    sortSegment->mouseEnter (mouseEventOn (*sortSegment, { 5.0f, 5.0f }));

    // Drawn at double size, so the component positions below are multiplied by 2 before a pixel is
    // read.
    const auto image = tabs.createComponentSnapshot (tabs.getLocalBounds(), true, 2.0f);
    expectPicture (image, "suggestions-tab-bar-" + modeName (GetParam()) + ".png");

    // The selected segment is raised on the surface colour, the bar itself is the panel's.
    const auto selected = tabs.getSegment ("diatonic")->getBounds().getCentre() * 2;
    // In component pixels this is 20 to the right of the segment's centre and 8 above it.
    EXPECT_TRUE (coloursNear (image.getPixelAt (selected.x + 40, selected.y - 16), theme::surface (GetParam())));
    // The hovered segment must still show the bar's colour, so hovering does not raise it as
    // selecting does.
    EXPECT_TRUE (coloursNear (image.getPixelAt (hovered->getX() * 2 + 8, 20), theme::panel (GetParam())));
    render ("hovered-tabs");
}

TEST_P (Gallery, TheChordToneDialogOverThePanel)
{
    show (panelStates[6]);
    auto& button = panel.getChordTonesButton();
    // The button is active because this state sets a chord tone filter.
    EXPECT_TRUE (button.isActive());
    button.mouseUp (mouseEventOn (button, { 20.0f, 10.0f }));
    render ("chord-tone-dialog");
}

TEST_P (Gallery, ASwitchOfTheEditorsThemeRecoloursThePanel)
{
    show (panelStates[0]);
    const auto other = theme::isDark (GetParam()) ? Mode::light : Mode::dark;
    // No model broadcast follows, so the new colours have to come from the theme switch alone,
    // including those of headers already in the list.
    editor.setMode (other);
    EXPECT_EQ (panel.getTitleLabel().findColour (juce::Label::textColourId), theme::text (other));
    // The cast gives null if the header is not a label, and the assertion then stops the test
    // before it is used.
    auto* firstTitle = dynamic_cast<juce::Label*> (panel.getList().getHeader (0));
    ASSERT_NE (firstTitle, nullptr);
    EXPECT_EQ (firstTitle->findColour (juce::Label::textColourId), theme::text (other));
}

// The theme's name becomes the test's suffix; gtest needs these to be unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P (BothThemes, Gallery, ::testing::Values (Mode::light, Mode::dark),
                          [] (const auto& info) { return modeName (info.param).toStdString(); });

} // namespace
