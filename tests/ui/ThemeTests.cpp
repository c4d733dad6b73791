/*
 * Checks the colours, typefaces, fonts and play icon that the theme functions hand out for the
 * light and dark modes. Components find their mode through the editor they sit in, so several
 * tests put plain components into a TestEditor, switch it and ask again. The typeface tests load
 * the embedded fonts and compare glyph outlines, and the font tests then match each font to those
 * faces by pointer. Fallbacks are reached by clearing the face in a font choice before makeFont
 * gets it. Some expected names depend on the fonts installed on the machine and are worked out
 * when the test runs.
 */
#include "UiTestSupport.h"

#include "ui/look/EmbeddedResources.h"
#include "ui/look/Theme.h"

namespace
{

using namespace ostinel;
using ostinel::testing::TestEditor;
using theme::Mode;

TEST (ThemePalette, AComponentOutsideAnyEditorAndEveryNewEditorDrawLight)
{
    // Has no parent, so it gets JUCE's default look-and-feel, which knows nothing of a mode. The
    // theme functions must still answer, and the answer is light.
    juce::Component loose;
    TestEditor editor;
    juce::Component child;
    editor.addAndMakeVisible (child);

    const juce::Component* components[] = { &loose, &editor, &child };
    for (const auto* component : components)
    {
        EXPECT_FALSE (theme::isDark (*component));
        EXPECT_EQ (theme::background (*component), juce::Colour (0xfffaf6ee));
        EXPECT_EQ (theme::text (*component), juce::Colour (0xff281c13));
        EXPECT_EQ (theme::accent (*component), juce::Colour (0xff519160));
    }
}

TEST (ThemePalette, EachEditorKeepsItsOwnThemeForEverythingInsideIt)
{
    TestEditor darkEditor (Mode::dark);
    TestEditor lightEditor (Mode::light);
    juce::Component inDark, inLight, deeper;
    darkEditor.addAndMakeVisible (inDark);
    // Nested two levels down, so the mode has to be found through the parents and not just in a
    // direct child of the editor.
    inDark.addAndMakeVisible (deeper);
    lightEditor.addAndMakeVisible (inLight);

    EXPECT_TRUE (theme::isDark (inDark));
    EXPECT_TRUE (theme::isDark (deeper));
    EXPECT_FALSE (theme::isDark (inLight));
    EXPECT_EQ (theme::panel (deeper), juce::Colour (0xff2c2e39));
    EXPECT_EQ (theme::panel (inLight), juce::Colour (0xfff7f3eb));

    // Switching one editor leaves the other alone, and the process default untouched.
    lightEditor.setMode (Mode::dark);
    darkEditor.setMode (Mode::light);
    EXPECT_TRUE (theme::isDark (inLight));
    EXPECT_FALSE (theme::isDark (deeper));
    // The default look-and-feel is shared by everything in the process, other plug-in editors
    // included. Installing the theme there would make one editor's switch change the rest.
    EXPECT_EQ (dynamic_cast<OstinelLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}

TEST (ThemePalette, EveryColourIsOpaqueAndDiffersBetweenTheThemesExceptWhereTheyShareIt)
{
    // Runs over the enum by number up to accentGreenSoft. A colour declared after that one would
    // not be covered until this bound is moved.
    for (int i = 0; i <= (int) theme::PaletteColour::accentGreenSoft; ++i)
    {
        const auto which = (theme::PaletteColour) i;
        EXPECT_TRUE (theme::colour (which, Mode::dark).isOpaque()) << i;
        EXPECT_TRUE (theme::colour (which, Mode::light).isOpaque()) << i;
        EXPECT_NE (theme::colour (which, Mode::dark), theme::colour (which, Mode::light)) << i;
    }

    // Orange and amber are one colour in the light theme, two in the dark one.
    EXPECT_EQ (theme::accentOrange (Mode::light), theme::accentAmber (Mode::light));
    EXPECT_NE (theme::accentOrange (Mode::dark), theme::accentAmber (Mode::dark));
}

TEST (ThemePalette, StrengthColourThresholdsAreStrict)
{
    struct Case { double score; juce::uint32 dark, light; };
    // The limits belong to the lower class: 0.76 is green but exactly 0.75 is teal, and 0.51 is
    // teal but exactly 0.5 is mauve. A >= in place of > would fail the rows for 0.75 and 0.5.
    const Case cases[] = {
        { 0.76, 0xff62d286, 0xff438c60 },   // green
        { 0.75, 0xff48bbd9, 0xff318ea2 },   // teal
        { 0.51, 0xff48bbd9, 0xff318ea2 },
        { 0.5,  0xffaf9db8, 0xffc2b5c9 },   // mauve
        { 0.0,  0xffaf9db8, 0xffc2b5c9 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (theme::strengthColour (Mode::dark, c.score), juce::Colour (c.dark)) << c.score;
        EXPECT_EQ (theme::strengthColour (Mode::light, c.score), juce::Colour (c.light)) << c.score;
    }

    // Ties the top class to the accent colour, so changing the accent without the strength colour
    // is noticed.
    EXPECT_EQ (theme::strengthColour (Mode::dark, 0.9), theme::accentGreen (Mode::dark));
    EXPECT_EQ (theme::strengthColour (Mode::light, 0.9), theme::accentGreen (Mode::light));
}

//==============================================================================
TEST (ThemeTypefaces, EveryEmbeddedFaceLoadsWithItsFamilyAndStyle)
{
    struct Case { juce::Typeface::Ptr (*accessor)(); const char* family; const char* style; };
    const Case cases[] = {
        { theme::instrumentSerifItalicTypeface, "Instrument Serif", "Italic" },
        { theme::geistRegularTypeface,          "Geist",            "Regular" },
        { theme::geistMediumTypeface,           "Geist",            "Medium" },
        { theme::jetBrainsMonoRegularTypeface,  "JetBrains Mono",   "Regular" },
        { theme::jetBrainsMonoMediumTypeface,   "JetBrains Mono",   "Medium" },
        { theme::spaceGroteskMediumTypeface,    "Space Grotesk",    "Medium" },
        { theme::plexSansRegularTypeface,       "IBM Plex Sans",    "Regular" },
        { theme::plexSansMediumTypeface,        "IBM Plex Sans",    "Medium" },
        { theme::ostinelMonoRegularTypeface,    "Ostinel Mono",     "Regular" },
        { theme::ostinelMonoMediumTypeface,     "Ostinel Mono",     "Medium" },
    };

    for (const auto& c : cases)
    {
        const auto face = c.accessor();
        // An ASSERT, because the lines below dereference the face and would crash on a null
        // pointer.
        ASSERT_NE (face, nullptr) << c.family << " " << c.style;
        EXPECT_EQ (face->getName(), c.family);
        EXPECT_EQ (face->getStyle(), c.style) << c.family;
        // A second call must return the same object. The font tests below rely on this when they
        // compare typeface pointers.
        EXPECT_EQ (c.accessor().get(), face.get()) << "loaded once";
    }
}

// The glyph's outline with its points scaled into its own bounds, so that outlines of
// fonts with other vertical metrics compare as shapes.
std::vector<float> normalisedOutline (const juce::Typeface::Ptr& face, juce::juce_wchar character)
{
    // The character must have a visible outline in the face: a blank one, such as a space, has
    // empty bounds, and the divisions below would then be by zero.
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    face->getGlyphPositions (juce::String::charToString (character), glyphs, offsets);
    juce::Path path;
    face->getOutlineForGlyph (glyphs[0], path);
    const auto bounds = path.getBounds();

    // Scaling each axis to its own size loses the proportions, so the width-to-height ratio is
    // stored first. A glyph that was merely stretched would still differ there.
    std::vector<float> points { bounds.getWidth() / bounds.getHeight() };
    // Each path element adds three points, six numbers, whatever its type. Two outlines of equal
    // length therefore have the same number of elements.
    for (juce::Path::Iterator it (path); it.next();)
        for (const auto& [x, y] : { std::pair (it.x1, it.y1), std::pair (it.x2, it.y2), std::pair (it.x3, it.y3) })
        {
            points.push_back ((x - bounds.getX()) / bounds.getWidth());
            points.push_back ((y - bounds.getY()) / bounds.getHeight());
        }
    return points;
}

TEST (ThemeTypefaces, OstinelMonoDrawsJetBrainsMonosNumberSignButItsOwnLetters)
{
    EXPECT_FALSE (resources::findEmbeddedFile ("IBMPlexMono-Regular.ttf").exists()) << "only the source of Ostinel Mono";

    const auto ostinel = normalisedOutline (theme::ostinelMonoRegularTypeface(), '#');
    const auto jetBrains = normalisedOutline (theme::jetBrainsMonoRegularTypeface(), '#');
    // Stops here if the outlines have different lengths, since the loop uses one index for both
    // vectors.
    ASSERT_EQ (ostinel.size(), jetBrains.size());
    for (size_t i = 0; i < ostinel.size(); ++i)
        EXPECT_NEAR (ostinel[i], jetBrains[i], 1.0e-4f) << i;

    // The letter must differ, which rules out that both accessors simply return the same font and
    // make the comparison of the number signs meaningless.
    EXPECT_NE (normalisedOutline (theme::ostinelMonoRegularTypeface(), 'g'),
               normalisedOutline (theme::jetBrainsMonoRegularTypeface(), 'g'));
}

TEST (ThemeTypefaces, BytesThatAreNoWholeFontGiveNoTypeface)
{
    const auto geist = resources::findEmbeddedFile ("Geist-Regular.ttf");
    ASSERT_TRUE (geist.exists());
    const char notAFont[] = "plain text where a font file should be";

    struct Case { const char* what; const void* data; size_t size; };
    const Case cases[] = {
        { "no bytes",                    nullptr,    0 },
        { "text",                        notAFont,   sizeof (notAFont) },
        { "the table directory cut off", geist.data, 100 },
        { "the tables cut off",          geist.data, geist.size / 2 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (theme::typefaceFromFontData (c.data, c.size), nullptr) << c.what;

    // The complete file loads from the same pointer, so the two shortened cases failed because of
    // their length and not because of the data.
    EXPECT_NE (theme::typefaceFromFontData (geist.data, geist.size), nullptr);
}

//==============================================================================
TEST (ThemeFonts, EachFunctionUsesItsThemesEmbeddedFace)
{
    // The face is the exact object an accessor returns, so a system font of the same family name
    // would not pass for the embedded one.
    struct Case { juce::Font font; juce::Typeface::Ptr face; float height; };
    const Case cases[] = {
        { theme::displayFont (Mode::dark, 26.0f),                         theme::spaceGroteskMediumTypeface(),    26.0f },
        { theme::displayFont (Mode::light, 26.0f),                        theme::instrumentSerifItalicTypeface(), 26.0f },
        { theme::sansFont (Mode::dark, 14.0f),                            theme::plexSansRegularTypeface(),       14.0f },
        { theme::sansFont (Mode::dark, 14.0f, juce::Font::bold),          theme::plexSansMediumTypeface(),        14.0f },
        { theme::sansFont (Mode::light, 14.0f),                           theme::geistRegularTypeface(),          14.0f },
        { theme::sansMedium15 (Mode::light),                              theme::geistMediumTypeface(),           15.0f },
        { theme::sansRegular15 (Mode::light),                             theme::geistRegularTypeface(),          15.0f },
        { theme::monoFont (Mode::dark, 13.0f),                            theme::ostinelMonoRegularTypeface(),    13.0f },
        { theme::monoFont (Mode::dark, 13.0f, juce::Font::bold),          theme::ostinelMonoMediumTypeface(),     13.0f },
        { theme::monoFont (Mode::light, 13.0f),                           theme::jetBrainsMonoRegularTypeface(),  13.0f },
        { theme::monoFont (Mode::light, 13.0f, juce::Font::bold),         theme::jetBrainsMonoMediumTypeface(),   13.0f },
        // Italic is ignored while the embedded faces load: upright Regular, or Medium with bold.
        { theme::sansFont (Mode::light, 14.0f, juce::Font::italic),       theme::geistRegularTypeface(),          14.0f },
        { theme::sansFont (Mode::light, 14.0f, juce::Font::bold | juce::Font::italic), theme::geistMediumTypeface(), 14.0f },
    };

    for (const auto& c : cases)
    {
        auto font = c.font;
        EXPECT_EQ (font.getTypefacePtr().get(), c.face.get()) << c.face->getName() << " " << c.face->getStyle();
        EXPECT_FLOAT_EQ (font.getHeight(), c.height);
        // Among the embedded faces used here only Instrument Serif Italic is slanted. A font that
        // asked for italic but got an upright face has to report itself as upright too.
        EXPECT_EQ (font.isItalic(), c.face == theme::instrumentSerifItalicTypeface()) << c.face->getName();
    }
}

TEST (ThemeFonts, SwitchingAnEditorsThemeSwitchesTheFontsItsViewsGetNext)
{
    TestEditor editor;
    juce::Component view;
    editor.addAndMakeVisible (view);

    EXPECT_EQ (theme::displayFont (view, 20.0f).getTypefaceName(), "Instrument Serif");
    // The view is neither told nor added again. Fonts are looked up at each call, so code that
    // keeps a Font across a theme switch would go on using the old one.
    editor.setMode (Mode::dark);
    EXPECT_EQ (theme::displayFont (view, 20.0f).getTypefaceName(), "Space Grotesk");
}

TEST (ThemeFonts, AFaceThatFailedFallsBackToTheNamedFamilyWithTheGivenFlags)
{
    auto choice = theme::chooseFont (theme::FontRole::mono, Mode::dark, juce::Font::bold | juce::Font::italic);
    // Stands in for an embedded face that did not load. makeFont must then build the font from the
    // fallback name and the style flags, which it ignores while a face is present.
    choice.face = nullptr;
    const auto mono = theme::makeFont (choice, 12.0f);
    EXPECT_EQ (mono.getTypefaceName(), "IBM Plex Mono");
    EXPECT_TRUE (mono.isBold());
    EXPECT_TRUE (mono.isItalic());
    EXPECT_FLOAT_EQ (mono.getHeight(), 12.0f);

    auto display = theme::chooseFont (theme::FontRole::display, Mode::light, juce::Font::plain);
    display.face = nullptr;
    // Plain was asked for, but the light display face is an italic one, so its replacement has to
    // be italic as well.
    EXPECT_TRUE (theme::makeFont (display, 20.0f).isItalic());
    // Depends on the machine: the real family is preferred where it is installed, and Georgia is
    // used otherwise.
    EXPECT_EQ (display.fallbackName,
               juce::Font::findAllTypefaceNames().contains ("Instrument Serif") ? "Instrument Serif" : "Georgia");
}

TEST (ThemeFonts, WithoutGeistAnywhereTheLightSansIsThePlatformsDefault)
{
    auto choice = theme::chooseFont (theme::FontRole::sans, Mode::light, juce::Font::italic);
    ASSERT_EQ (choice.fallbackName, theme::geistNameIfInstalled());

    choice.face = nullptr;
    // Cleared by hand so that this path is tested even on a machine where Geist is installed. The
    // italic flag must survive the step down to the default family.
    choice.fallbackName = {};   // no "Geist" family installed
    const auto font = theme::makeFont (choice, 14.0f);
    EXPECT_EQ (font.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_TRUE (font.isItalic());
    EXPECT_FLOAT_EQ (font.getHeight(), 14.0f);
}

TEST (ThemeFonts, InstalledFamilyLookUpsAnswerWithExactNames)
{
    const auto installed = juce::Font::findAllTypefaceNames();
    // The two look-ups report a missing family differently: the Geist one gives an empty name and
    // leaves the choice to its caller, while the JetBrains Mono one already returns the platform's
    // monospaced default.
    EXPECT_EQ (theme::geistNameIfInstalled(), installed.contains ("Geist") ? "Geist" : "");
    EXPECT_EQ (theme::jetBrainsMonoNameOrDefault(),
               installed.contains ("JetBrains Mono") ? juce::String ("JetBrains Mono") : juce::Font::getDefaultMonospacedFontName());
}

//==============================================================================
TEST (ThemePlayIcon, EachCallDrawsInItsOwnColourEvenAfterAnotherColour)
{
    // Red twice, then blue, then red again. An icon that is kept and recoloured between calls
    // could pass the first two and still show the wrong colour on the third or fourth.
    const juce::Colour colours[] = { juce::Colours::red, juce::Colours::red, juce::Colour (0xff2050f0), juce::Colours::red };

    for (const auto colour : colours)
    {
        // A new, cleared image for each colour, so no pixel can be left over from the previous
        // round.
        juce::Image image (juce::Image::ARGB, 55, 51, true);
        {
            // The inner scope destroys the Graphics before any pixel is read, so the drawing is
            // finished by then.
            juce::Graphics g (image);
            theme::drawPlayIcon (g, { 0.0f, 0.0f, 55.0f, 51.0f }, colour);
        }

        // Inside the triangle (the left third, halfway down) and outside it (top right).
        EXPECT_TRUE (ostinel::testing::coloursNear (image.getPixelAt (10, 23), colour)) << colour.toString();
        // Zero alpha in the corner shows that the icon fills just its triangle and not the whole
        // rectangle it was given.
        EXPECT_EQ (image.getPixelAt (52, 3).getAlpha(), 0);
    }
}

} // namespace
