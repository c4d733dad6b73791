/*
 * Renders the chord strip to pictures through a StripHarness, once for each theme and card
 * display, and checks a few facts about the same strip. Each combination builds its own harness,
 * so nothing carries over from the one before. The options and playback position go into the state
 * first. The first test then lays out and calls setChords, while the second writes the chords
 * straight into the state and lets layOut do the rebuild. onBackground turns the finished strip
 * into the image that expectPicture receives.
 */
#include "StripTestSupport.h"

// Pictures of the strip to look at: a card in each state and a strip of twelve chords
// with a key change, a meter and patterns, in both themes.

namespace
{

using namespace ostinel;
using ostinel::testing::chordNamed;
using ostinel::testing::mouseEventOn;
using ostinel::testing::recordedPattern;
using ostinel::testing::runPendingMessages;
using ostinel::testing::StripHarness;
using ostinel::testing::expectPicture;

const char* themeName (theme::Mode mode) { return theme::isDark (mode) ? "dark" : "light"; }

juce::Image snapshotOf (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), false);
}

// Paints the strip on the editor's background (the strip itself is transparent).
juce::Image onBackground (StripHarness& harness)
{
    auto& strip = harness.strip;
    // The extra 24 pixels are a 12-pixel margin on each side, so a strip of 1000 by 600 gives an
    // image of 1024 by 624. Code that draws on the result must add the same 12 to strip
    // coordinates.
    juce::Image image (juce::Image::ARGB, strip.getWidth() + 24, strip.getHeight() + 24, true);
    juce::Graphics g (image);
    g.fillAll (theme::background (harness.editor));
    g.drawImageAt (snapshotOf (strip), 12, 12);
    return image;
}

struct CardState
{
    const char* name;
    std::function<void (StripHarness&)> setUp;
    int displayMode = 0;
    bool hovered = false;
};

// The order is a contract with the test below: its labels, the insert position 1, the playing
// index 2 and the rest looked up at index 5 all refer to places in this list.
std::vector<Chord> cardStateChords()
{
    auto slash = chordNamed ("C", "maj");
    slash.bass = "E";
    slash.display = "C/E";

    Chord poly ("C", "maj7");
    poly.upperRoot = "D";
    poly.upperQuality = "maj";

    Chord stacked ("G", "7", { "13", "b9" });
    auto withMelody = chordNamed ("A", "min");
    withMelody.melodyNote = "E5";

    return { chordNamed ("C", "maj"), chordNamed ("F", "maj7"), chordNamed ("G", "7"), slash, poly, Chord(), stacked, withMelody };
}

TEST (StripSnapshots, EveryCardStateInBothThemes)
{
    const char* labels[] = { "plain", "selected", "playing", "slash chord", "polychord", "rest", "extensions", "melody" };

    for (const auto mode : { theme::Mode::light, theme::Mode::dark })
    {
        for (const int displayMode : { 0, 1, 2 })
        {
            StripHarness harness (mode);
            harness.state.setOption (&AppOptions::cardDisplay, cardDisplayFromNumber (displayMode));
            harness.state.insertPosition = 1;
            harness.state.playingChordIndex = 2;
            // The state names are written in one line along the bottom, each at its card's x, so
            // the cards have to stay in a single row. The width of 2000 leaves room for all eight.
            harness.layOut (2000, displayMode == 0 ? 130 : 180);
            harness.setChords (cardStateChords());

            // The last card hovered, to show its buttons.
            auto& hovered = harness.card (harness.strip.getCards().size() - 1);
            // The hover comes after setChords, because a later rebuild could replace the card that
            // received it. Index 7 is the chord with the melody note.
            hovered.mouseEnter (mouseEventOn (hovered, { 60.0f, 40.0f }));

            auto image = onBackground (harness);
            {
                // The inner scope ends the Graphics before the image is handed to expectPicture.
                juce::Graphics g (image);
                g.setColour (theme::textMuted (harness.editor));
                g.setFont (theme::monoFont (mode, 9.0f));
                for (int i = 0; i < (int) std::size (labels); ++i)
                    g.drawText (labels[i], 12 + harness.card (i).getX(), image.getHeight() - 12, 113, 12, juce::Justification::centredLeft);
            }
            const char* viewNames[] = { "symbols", "notation", "guitar" };
            expectPicture (image, juce::String ("cards-") + viewNames[displayMode] + "-" + themeName (mode) + ".png");

            // A few facts the pictures show.
            EXPECT_TRUE (harness.card (1).isInsertTarget());
            EXPECT_TRUE (harness.card (2).isPlaying());
            if (displayMode == 1)
            {
                // Index 5 is the default-constructed Chord in cardStateChords.
                EXPECT_NE (harness.card (5).getStaffLayout(), nullptr) << "a rest shows its staff";
            }
            if (displayMode == 2)
            {
                EXPECT_TRUE (harness.card (0).getGuitarShape().has_value());
            }
        }
    }
}

// The lengths add up to 35 beats, so the bars of four do not all end with a chord: the one-beat E7
// covers beats 30 to 31 and the last chord runs from 31 to 35, across the bar line at 32.
std::vector<Chord> twelveChords()
{
    std::vector<Chord> chords {
        chordNamed ("C", "maj7", 4.0f), chordNamed ("A", "min7", 2.0f), chordNamed ("D", "min7", 2.0f),
        chordNamed ("G", "7", 4.0f),    chordNamed ("C", "maj7", 4.0f), chordNamed ("C", "maj7", 4.0f),
        chordNamed ("E", "7", 4.0f),    chordNamed ("A", "maj", 2.0f),  chordNamed ("F#", "min7", 2.0f),
        chordNamed ("B", "min7", 2.0f), chordNamed ("E", "7", 1.0f),    chordNamed ("A", "maj7", 4.0f),
    };
    // The flag sits on the later chord of the pair, and chord 5 repeats the C maj7 of chord 4.
    chords[5].tied = true;
    // Slots 0 and 1 are the two the test fills in its bank; the -1 on chord 6 names neither of
    // them.
    chords[3].patternSlot = 1;
    chords[6].patternSlot = -1;
    chords[7].patternSlot = 0;
    chords[9].melodyNote = "D5";
    chords[10].melodyNote = "G#4";
    return chords;
}

TEST (StripSnapshots, TwelveChordsWithAKeyChangeAMeterAndPatterns)
{
    for (const auto mode : { theme::Mode::light, theme::Mode::dark })
    {
        for (const int displayMode : { 0, 1 })
        {
            StripHarness harness (mode);
            PatternBank bank;
            bank.slots[0] = recordedPattern();
            bank.slots[1] = recordedPattern();
            harness.strip.getPatternBank = [&bank] { return &bank; };
            harness.state.meterNum = 4;
            harness.state.meterDen = 4;
            harness.state.setOption (&AppOptions::cardDisplay, cardDisplayFromNumber (displayMode));
            harness.state.playingChordIndex = 4;
            harness.state.chords = twelveChords();
            // A key change is stored by chord id, so the chords have to be in the state before
            // this line. It belongs to chord 5 and shows on connector 5, ahead of the E7.
            harness.state.keyChanges.push_back ({ harness.state.chords[5].id.toString(), KeyInfo ("A", "major") });
            harness.layOut (1000, displayMode == 0 ? 600 : 800);

            EXPECT_TRUE (harness.strip.getWrapsRows());
            EXPECT_TRUE (harness.connector (5).hasKeyChange());
            EXPECT_FALSE (harness.strip.getBarSegments().empty());
            EXPECT_FALSE (harness.strip.getPatternRuns().empty());

            const auto image = onBackground (harness);
            expectPicture (image, juce::String ("strip-12-") + (displayMode == 0 ? "symbols-" : "notation-") + themeName (mode) + ".png");
        }
    }
}

} // namespace
