// The key-change popup's main view without a window: the key it opens on, what a click
// on the circle, the scale list and the action button chooses and hands to its opener,
// the marks of the chord before a connector, its sizes and Escape.

#include "KeyChangeTestSupport.h"

namespace
{

using namespace ostinel;
using namespace ostinel::testing;

// Records what a popup hands to its opener, so a test can count the calls and tell a chosen key
// from a reset.
struct Handed
{
    std::vector<KeyInfo> keys;
    int resets = 0;

    // The callbacks capture this object's address, so it must stay alive and in place for as long
    // as the popup may call them.
    void install (PopupModel& popup)
    {
        popup.onKeyChosen = [this] (const KeyInfo& key) { keys.push_back (key); };
        popup.onReset = [this] { ++resets; };
    }
};

// Places count in fifths from C at 0, so G is 1, A is 3 and F is 11. Key mode opens on the key's
// own place; modulation mode opens one further, as A minor at 3 gives E minor at 4.
TEST (KeyChangeModel, OpensOnTheGivenKeyInKeyModeAndAFifthAboveItInModulationMode)
{
    struct Case { const char* tonic; const char* scale; bool keyMode; int chosen; const char* offered; };
    // Places come from the pitch, not the spelling: A# is seven semitones times 10 above C, so it
    // sits at 10 and is offered as Bb major. D# keeps its name in minor, where it needs six
    // sharps, but not in major, where it would need nine.
    const Case cases[] = {
        { "C",  "major",   false, 1,  "G major" },
        { "A",  "minor",   false, 4,  "E minor" },
        { "F#", "minor",   false, 7,  "C# minor" },  // a minor tonic is not spelled Db
        { "Gb", "major",   true,  6,  "Gb major" },
        { "A#", "major",   true,  10, "Bb major" },  // no circle name: the place of B-flat
        { "D#", "major",   true,  9,  "Eb major" },  // a stored theoretical key is offered as Eb
        { "D#", "minor",   true,  9,  "D# minor" },
        { "C",  "phrygian_mode", true, 0, "C major" }, // an unknown scale id falls back to major
        { "Q",  "minor",   true,  0,  "C minor" },   // no note name: C
    };
    for (const auto& c : cases)
    {
        PopupModel popup ({ c.tonic, c.scale, 0.7 }, c.keyMode);
        Handed handed;
        handed.install (popup);

        EXPECT_EQ (popup.chosenIndex, c.chosen) << c.tonic << " " << c.scale;
        // The opening name keeps the spelling and scale it was given, even when the key on offer
        // is respelled.
        EXPECT_EQ (popup.initialKeyName, KeyInfo (c.tonic, c.scale).getDisplayName());
        popup.clickAction();
        // Guards the access to keys[0] below and shows that one click on the action hands over one
        // key.
        ASSERT_EQ (handed.keys.size(), 1u) << c.tonic << " " << c.scale;
        EXPECT_EQ (handed.keys[0].getDisplayName(), juce::String (c.offered));
        // A key picked by hand counts as certain; the 0.7 passed in is not carried over.
        EXPECT_EQ (handed.keys[0].confidence, 1.0);
        EXPECT_EQ (popup.closeRequests, 1);
    }
}

TEST (KeyChangeModel, ModulationModeRingsTheCurrentKeyAndDoesNothingWhenItIsChosenAgain)
{
    PopupModel popup ({ "C", "major", 0.9 }, false);
    Handed handed;
    handed.install (popup);
    EXPECT_EQ (popup.currentIndex, 0);

    // The popup opened on G, so C has to be clicked before the target equals the current key.
    popup.clickKey (0);
    EXPECT_TRUE (popup.isTargetCurrentKey());
    popup.clickAction();
    EXPECT_TRUE (handed.keys.empty());
    // The refused action leaves the popup open, so another key can still be picked.
    EXPECT_EQ (popup.closeRequests, 0);

    popup.chooseScaleFromList ("minor"); // C minor is somewhere else
    EXPECT_FALSE (popup.isTargetCurrentKey());
    popup.clickAction();
    // One key in total, which also confirms that the earlier action on C major handed over
    // nothing.
    ASSERT_EQ (handed.keys.size(), 1u);
    EXPECT_EQ (handed.keys[0].getDisplayName(), "C minor");
}

// A name is refused when its signature would need more than seven sharps or flats: G# major has
// eight sharps and Gb minor nine flats, while C# major and Ab minor have seven and are allowed.
TEST (KeyChangeModel, ASecondClickOnAKeyWithTwoNamesSwitchesToTheOtherUnlessThatIsTheoretical)
{
    struct Case { const char* scale; int index; int clicks; const char* offered; };
    const Case cases[] = {
        { "major", 6, 1, "F# major" },
        { "major", 6, 2, "Gb major" },
        { "major", 6, 3, "F# major" },
        { "major", 7, 2, "C# major" },
        { "major", 9, 2, "Eb major" },  // never D# major
        { "major", 8, 2, "Ab major" },  // never G# major
        { "minor", 9, 2, "D# minor" },
        { "minor", 8, 2, "Ab minor" },
        { "minor", 7, 2, "C# minor" },  // never Db minor
        { "minor", 6, 2, "F# minor" },  // never Gb minor
        { "major", 1, 2, "G major" },
    };
    for (const auto& c : cases)
    {
        // Opens on C at place 0, which no row clicks, so the first click selects the key and only
        // later ones switch its name. Place 6 in major goes F#, Gb, F#.
        PopupModel popup ({ "C", c.scale, 0.5 }, true);
        Handed handed;
        handed.install (popup);
        for (int i = 0; i < c.clicks; ++i)
            popup.clickKey (c.index);
        popup.clickAction();
        ASSERT_EQ (handed.keys.size(), 1u);
        EXPECT_EQ (handed.keys[0].getDisplayName(), juce::String (c.offered)) << c.scale << " " << c.index << " x" << c.clicks;
    }
}

TEST (KeyChangeModel, AScaleFromTheListRespellsTheChosenTonicAndClosesTheList)
{
    PopupModel popup ({ "Db", "major", 0.5 }, true);
    Handed handed;
    handed.install (popup);

    popup.openScaleList();
    EXPECT_TRUE (popup.scaleListOpen);
    popup.chooseScaleFromList ("minor");
    EXPECT_FALSE (popup.scaleListOpen);
    // Db minor would need eight flats, so the same pitch is renamed C#.
    EXPECT_EQ (popup.chosenKey().getDisplayName(), "C# minor");

    popup.chooseScaleFromList ("whole_tone");
    // The name is worked out again for each scale, so the C# taken for minor does not stick.
    EXPECT_EQ (popup.chosenKey().tonic, "Db"); // odd pitch class: the flat collection

    popup.openScaleList();
    popup.click (5, 5); // outside every row: closes the list, chooses nothing
    EXPECT_FALSE (popup.scaleListOpen);
    EXPECT_EQ (popup.chosenScaleId, "whole_tone");
    // Picking scales changes only the popup's own choice; a key reaches the opener through the
    // action button.
    EXPECT_TRUE (handed.keys.empty());
}

// The panel keeps 6 pixels around its rows: the last one ends at 418 + 32 = 450 and the panel at
// 456, and 22 - 6 = 16 on the left.
TEST (KeyChangeModel, TheListHoldsEverySelectableScaleByKindAndEndsAtTheScaleBox)
{
    const auto items = buildScaleGroups();
    const auto panel = listPanelBounds (items);
    EXPECT_EQ (panel.bottom(), 456);
    EXPECT_EQ (panel.x, 16);
    EXPECT_EQ (panel.width, 308);
    EXPECT_EQ (items.back().scaleId, customScaleRowId);
    EXPECT_EQ (items.back().bounds, (IntBox { 22, 418, 296, 32 }));

    juce::StringArray headers;
    int rows = 0;
    for (const auto& item : items)
    {
        // Headers are told apart from rows by their empty scale id. They and the custom row are
        // left out of the count, since neither stands for a scale.
        if (item.scaleId.isEmpty())
        {
            headers.add (item.headerText);
            continue;
        }
        if (item.scaleId == customScaleRowId)
            continue;
        ++rows;
        const auto& scale = MusicTheory::getScaleInfo (item.scaleId);
        EXPECT_TRUE (scale.selectable) << item.scaleId;
        // Scales of kind 2 can start in a second column at x 173, so rows may share a height
        // without overlapping.
        EXPECT_EQ (item.bounds.x, scale.kind == 2 ? 173 : 22) << item.scaleId;
        for (const auto& other : items)
            if (&other != &item)
            {
                // Tests a point just inside the row's top left corner against all other items,
                // headers and the custom row included, so a click there can mean only one thing.
                EXPECT_FALSE (other.bounds.contains (item.bounds.x + 1, item.bounds.y + 1)) << item.scaleId;
            }
    }
    EXPECT_EQ (rows, (int) MusicTheory::getSelectableScales().size());
    EXPECT_EQ (headers, juce::StringArray ({ "Common", "Modes", "Exotic" }));
    // The popup has its own label for this scale; the key it hands over still displays as "C
    // minor".
    EXPECT_EQ (popupScaleName ("minor"), "Composite Minor");
}

TEST (KeyChangeModel, TheListTracksTheRowUnderThePointerOnlyWhileOpen)
{
    PopupModel popup ({ "C", "major" }, true);
    const auto items = buildScaleGroups();
    // The result is dereferenced at once, so the list has to contain a dorian row.
    const auto& dorian = *std::find_if (items.begin(), items.end(), [] (const ScaleListItem& i) { return i.scaleId == "dorian"; });

    popup.handleMouseMove (dorian.bounds.x + 3, dorian.bounds.y + 3);
    EXPECT_TRUE (popup.hoveredScaleId.isEmpty());

    popup.openScaleList();
    popup.handleMouseMove (dorian.bounds.x + 3, dorian.bounds.y + 3);
    EXPECT_EQ (popup.hoveredScaleId, "dorian");
    // The custom row is tracked like a scale, under its own id.
    popup.handleMouseMove (items.back().bounds.x + 3, items.back().bounds.y + 3);
    EXPECT_EQ (popup.hoveredScaleId, customScaleRowId);
    popup.handleMouseExit();
    EXPECT_TRUE (popup.hoveredScaleId.isEmpty());
}

// The link needs both key mode and the last constructor argument. It adds 564 - 528 = 36 pixels of
// height.
TEST (KeyChangeModel, TheResetLinkIsThereOnlyForTheToolbarsKeyAndMakesThePopupTaller)
{
    PopupModel toolbar ({ "C", "major" }, true, nullptr, true);
    PopupModel dialogField ({ "C", "major" }, true, nullptr, false);
    PopupModel connector ({ "C", "major" }, false, nullptr, true);
    EXPECT_EQ (toolbar.getPopupHeight(), 564);
    EXPECT_EQ (dialogField.getPopupHeight(), 528);
    EXPECT_EQ (connector.getPopupHeight(), 528);

    Handed fromToolbar, fromField;
    fromToolbar.install (toolbar);
    fromField.install (dialogField);
    // y 534 lies in the extra strip between 528 and 564, so the same click hits the link in the
    // tall popup and nothing in the short one.
    toolbar.click (170, 534);
    dialogField.click (170, 534);
    EXPECT_EQ (fromToolbar.resets, 1);
    EXPECT_EQ (toolbar.closeRequests, 1);
    EXPECT_EQ (fromField.resets, 0);
    EXPECT_EQ (dialogField.closeRequests, 0);
    EXPECT_TRUE (fromToolbar.keys.empty());
}

// The return value says whether the key press was used up: true while there was a list to close,
// false once it should pass on.
TEST (KeyChangeModel, EscapeClosesTheScaleListFirstAndLeavesTheRestToTheCallOutBox)
{
    PopupModel popup ({ "C", "major" }, true);
    popup.openScaleList();
    EXPECT_TRUE (popup.handleEscape());
    EXPECT_FALSE (popup.scaleListOpen);
    EXPECT_FALSE (popup.handleEscape());
}

// Kind 2 means the chord also belongs to the current key, C major, and kind 1 that it does not.
// The current key itself is left unmarked, so B diminished, whose only major key is C, yields no
// marks and its kind is not compared.
TEST (KeyChangeModel, AChordMarksTheOtherKeysItBelongsToAsCommonOrSuggested)
{
    struct Case { const char* root; const char* quality; const char* scale; std::vector<int> marked; int kind; };
    const Case cases[] = {
        { "D", "min7", "major", { 10, 11 },   2 }, // D minor is ii of C: a pivot into F and Bb
        { "E", "maj",  "major", { 3, 4, 5 },  1 }, // E major is not in C: it points to A, E and B
        { "D", "min",  "minor", { 1, 2, 3 },  2 }, // D minor in G, D and A minor
        { "G", "sus4", "major", {},           0 }, // no triad family
        { "B", "dim",  "major", {},           2 }, // only in C major itself
    };
    for (const auto& c : cases)
    {
        const Chord chord (c.root, c.quality);
        // The last argument picks the scale of the keys on the circle, apart from the current key:
        // the third row looks for D minor in minor keys while the current key stays C major.
        const auto marks = computeCommonChordMarks (chord, { "C", "major", 1.0 }, c.scale);

        std::vector<int> marked;
        // Walks the places upwards, so the expected lists must be in ascending order.
        for (int i = 0; i < circleKeyCount; ++i)
            if (marks.marks[(size_t) i] != 0)
            {
                marked.push_back (i);
                EXPECT_EQ (marks.marks[(size_t) i], c.kind) << c.root << c.quality;
            }
        EXPECT_EQ (marked, c.marked) << c.root << c.quality << " in " << c.scale;
        EXPECT_EQ (marks.hasMarks, ! c.marked.empty());
        EXPECT_EQ (marks.marksAreCommon, ! c.marked.empty() && c.kind == 2);
    }
}

TEST (KeyChangeModel, MarksFollowTheChosenScaleAndNeedAChordWithARoot)
{
    const Chord dMinor ("D", "min");
    PopupModel popup ({ "C", "major" }, false, &dMinor);
    EXPECT_EQ (popup.commonChordMarks[11], 2); // F major
    // Changing the scale recomputes the marks: D minor has an A, which F minor lacks, so place 11
    // is cleared, while place 2 becomes D minor itself.
    popup.chooseScaleFromList ("minor");
    EXPECT_EQ (popup.commonChordMarks[11], 0);
    EXPECT_EQ (popup.commonChordMarks[2], 2);  // D minor

    // A default chord has no root, so there is nothing to compare with the keys.
    Chord rest;
    PopupModel afterRest ({ "C", "major" }, false, &rest);
    EXPECT_FALSE (afterRest.hasMarks);
    // The chord is passed here as well, which shows that key mode alone suppresses the marks.
    PopupModel inKeyMode ({ "C", "major" }, true, &dMinor);
    EXPECT_FALSE (inKeyMode.hasMarks);
}

} // namespace
