/*
 * Turns a theme mode into colours, fonts and icons. A component's mode is read from its
 * look-and-feel, and fixed tables hold the dark and light value of a colour. For text, a role,
 * mode and style select an embedded face together with a family name to use when that face is
 * null, and makeFont turns the choice into a juce::Font. Typefaces and parsed icons are made on
 * first use and kept in function statics, so all editors in the process share them.
 */
#include "Theme.h"

#include "EmbeddedResources.h"
#include "FallbackTypeface.h"
#include "OstinelLookAndFeel.h"

#include "core/model/MessageThreadContract.h"

#include <cmath>
#include <map>
#include <string>

namespace ostinel::theme
{

Mode modeOf (const juce::Component& component)
{
    // JUCE searches the component and its parents for a look-and-feel and ends at its default one.
    // A component not yet added to its editor therefore normally reads as light, so take colours
    // at paint time rather than in a constructor.
    if (auto* lookAndFeel = dynamic_cast<const OstinelLookAndFeel*> (&component.getLookAndFeel()))
        return lookAndFeel->getMode();

    return Mode::light;
}

bool isDark (const juce::Component& component)
{
    return isDark (modeOf (component));
}

//==============================================================================
namespace
{
    struct PaletteRow
    {
        PaletteColour which;
        juce::uint32 dark, light;
    };

    // In the order of PaletteColour.
    constexpr PaletteRow palette[] = {
        { PaletteColour::background,      0xff22242e, 0xfffaf6ee },
        { PaletteColour::surface,         0xff323542, 0xfffcfaf4 },
        { PaletteColour::panel,           0xff2c2e39, 0xfff7f3eb },
        { PaletteColour::text,            0xfff1f0ec, 0xff281c13 },
        { PaletteColour::textSecondary,   0xffb0b2bc, 0xff564b42 },
        { PaletteColour::textMuted,       0xff7b7e8a, 0xff8d847d },
        { PaletteColour::border,          0xff4a4d5a, 0xffddd6cf },
        { PaletteColour::borderStrong,    0xff5c5f70, 0xffc4bcb4 },
        { PaletteColour::hover,           0xff464859, 0xfff3eadd },
        { PaletteColour::accent,          0xff92f271, 0xff519160 },
        { PaletteColour::accentHover,     0xff70c855, 0xff3f724e },
        { PaletteColour::onAccent,        0xff122505, 0xffffffff },
        { PaletteColour::accentBlue,      0xff88a7fd, 0xff5194d5 },
        { PaletteColour::accentAmber,     0xffefb146, 0xffcc6633 },
        { PaletteColour::accentOrange,    0xffd37040, 0xffcc6633 },
        { PaletteColour::accentGreen,     0xff62d286, 0xff438c60 },
        { PaletteColour::accentCoral,     0xffe86552, 0xffce5342 },
        { PaletteColour::accentGreenSoft, 0xff253829, 0xffc5ddcb },
        { PaletteColour::titleBand,       0xff522814, 0xfffde8d8 },
    };

    // Rows of this type must run from the highest limit to the lowest, because strengthColour
    // stops at the first match.
    struct StrengthRow
    {
        double above;
        juce::uint32 dark, light;
    };

    // Strictly above each threshold, the first row that applies.
    constexpr StrengthRow strengthColours[] = {
        { 0.75, 0xff62d286, 0xff438c60 },   // green (accentGreen)
        { 0.5,  0xff48bbd9, 0xff318ea2 },   // teal
    };
    // Taken when no row matches; its limit is not read.
    constexpr StrengthRow weakestStrength { 0.0, 0xffaf9db8, 0xffc2b5c9 };   // mauve
}

juce::Colour colour (PaletteColour which, Mode mode)
{
    // The enumerator's value is the row index and nothing checks its range. A new PaletteColour
    // needs its row at the same position in the table; the assertion notices a shifted row, but
    // only in debug builds.
    const auto& row = palette[(size_t) which];
    jassert (row.which == which);
    return juce::Colour (isDark (mode) ? row.dark : row.light);
}

// The limits are exclusive: 0.8 gives green, exactly 0.75 gives teal, and exactly 0.5 gives mauve.
// Negative scores and NaN fail both comparisons and end at mauve too.
juce::Colour strengthColour (Mode mode, double score)
{
    for (const auto& row : strengthColours)
        if (score > row.above)
            return juce::Colour (isDark (mode) ? row.dark : row.light);

    return juce::Colour (isDark (mode) ? weakestStrength.dark : weakestStrength.light);
}

//==============================================================================
namespace
{
    // Whether the bytes are a TrueType or OpenType file with every table it lists inside
    // them. JUCE 7's Linux typeface crashes on bytes FreeType cannot open (a broken or
    // cut resource), so nothing else is handed to it.
    bool looksLikeFontFile (const void* data, size_t size)
    {
        // The fixed header takes 12 bytes and must be present before the tag and table count are
        // read.
        if (data == nullptr || size < 12)
            return false;

        const auto* bytes = static_cast<const juce::uint8*> (data);
        const auto tag = juce::ByteOrder::bigEndianInt (bytes);
        const bool knownTag = tag == 0x00010000 || tag == 0x4f54544f /* OTTO */ || tag == 0x74727565 /* true */;
        if (! knownTag)
            return false;

        const auto tableCount = (size_t) juce::ByteOrder::bigEndianShort (bytes + 4);
        // Each table has a 16-byte record after the header, so 10 tables need 12 + 160 = 172
        // bytes. The loop below reads the records without a bounds check of its own and relies on
        // this one.
        if (tableCount == 0 || 12 + tableCount * 16 > size)
            return false;

        for (size_t i = 0; i < tableCount; ++i)
        {
            const auto* record = bytes + 12 + i * 16;
            // Widened to 64 bits so that the sum cannot wrap: 0xfffffff0 + 0x20 would become 0x10
            // in 32 bits and pass the test. A table that ends exactly at the end of the data is
            // accepted.
            const auto offset = (juce::uint64) juce::ByteOrder::bigEndianInt (record + 8);
            const auto length = (juce::uint64) juce::ByteOrder::bigEndianInt (record + 12);
            if (offset + length > size)
                return false;
        }

        return true;
    }
}

// Null is the single sign of failure, whether the table check refused the bytes or JUCE could not
// open them, and it is what later makes makeFont use the family name.
juce::Typeface::Ptr typefaceFromFontData (const void* data, size_t size)
{
    if (! looksLikeFontFile (data, size))
        return nullptr;

    auto face = juce::Typeface::createSystemTypefaceFor (data, size);

    // JUCE hands back a typeface even for bytes it could not read; such a face has no name.
    if (face == nullptr || face->getName().isEmpty())
        return nullptr;

    return face;
}

namespace
{
    bool isFamilyInstalled (const juce::String& family)
    {
        // An exact match, case included. Listing the installed families is costly, so the callers
        // keep the answer in a static; a font installed while the process runs goes unnoticed.
        return juce::Font::findAllTypefaceNames().contains (family, false);
    }

    juce::String lightDisplayFallbackName()
    {
        static const juce::String name = isFamilyInstalled ("Instrument Serif") ? "Instrument Serif" : "Georgia";
        return name;
    }

    bool isBold (int styleFlags) noexcept
    {
        return (styleFlags & juce::Font::bold) != 0;
    }
}

namespace
{
    FallbackTypeface::Face loadEmbeddedFace (const char* fileName)
    {
        const auto file = resources::findEmbeddedFile (fileName);
        // The character map tells FallbackTypeface what the face covers, so without one the face
        // is returned empty. The map may be readable when the typeface is refused, so the typeface
        // needs its own null test.
        auto characters = readFontCharacterMap (file.data, file.size);
        if (! characters)
            return {};
        return { typefaceFromFontData (file.data, file.size), std::move (*characters) };
    }

    // The faces that lend characters to the others: JetBrains Mono has ♭, ♯, ⁺ and the
    // arrows the interface faces lack; Bravura has ♮ and every other music symbol.
    const FallbackTypeface::Face& lender (const char* fileName)
    {
        // All three load on the first call, whichever is asked for. A name that is neither of the
        // JetBrains Mono files gets Bravura, so another lender needs both a static and a case in
        // the return below.
        static const auto regular = loadEmbeddedFace ("JetBrainsMono-Regular.ttf");
        static const auto medium = loadEmbeddedFace ("JetBrainsMono-Medium.ttf");
        static const auto bravura = loadEmbeddedFace ("Bravura.otf");
        const juce::String name (fileName);
        return name == "JetBrainsMono-Regular.ttf" ? regular : name == "JetBrainsMono-Medium.ttf" ? medium : bravura;
    }

    // An embedded face that draws what it lacks from the lenders, in the order given.
    juce::Typeface::Ptr embeddedTypeface (const char* fileName, std::initializer_list<const char*> lenders)
    {
        // Builds a new face on every call; the accessors below hold the result in a static.
        auto primary = loadEmbeddedFace (fileName);
        if (primary.typeface == nullptr)
            return nullptr;

        std::vector<FallbackTypeface::Face> fallbacks;
        for (const auto* lenderName : lenders)
            fallbacks.push_back (lender (lenderName));

        return new FallbackTypeface (std::move (primary), std::move (fallbacks));
    }

    constexpr const char* monoRegular = "JetBrainsMono-Regular.ttf";
    constexpr const char* monoMedium = "JetBrainsMono-Medium.ttf";
    constexpr const char* music = "Bravura.otf";
}

// These accessors build their face once and keep even a null result, so a failed resource is not
// tried again. The Medium faces borrow from the Medium mono and the others from the Regular one,
// while the JetBrains Mono faces, being lenders themselves, borrow only from Bravura.
juce::Typeface::Ptr instrumentSerifItalicTypeface() { static const auto face = embeddedTypeface ("InstrumentSerif-Italic.ttf", { monoRegular, music }); return face; }
juce::Typeface::Ptr geistRegularTypeface()          { static const auto face = embeddedTypeface ("Geist-Regular.ttf", { monoRegular, music }); return face; }
juce::Typeface::Ptr geistMediumTypeface()           { static const auto face = embeddedTypeface ("Geist-Medium.ttf", { monoMedium, music }); return face; }
juce::Typeface::Ptr jetBrainsMonoRegularTypeface()  { static const auto face = embeddedTypeface ("JetBrainsMono-Regular.ttf", { music }); return face; }
juce::Typeface::Ptr jetBrainsMonoMediumTypeface()   { static const auto face = embeddedTypeface ("JetBrainsMono-Medium.ttf", { music }); return face; }
juce::Typeface::Ptr spaceGroteskMediumTypeface()    { static const auto face = embeddedTypeface ("SpaceGrotesk-Medium.ttf", { monoMedium, music }); return face; }
juce::Typeface::Ptr plexSansRegularTypeface()       { static const auto face = embeddedTypeface ("IBMPlexSans-Regular.ttf", { monoRegular, music }); return face; }
juce::Typeface::Ptr plexSansMediumTypeface()        { static const auto face = embeddedTypeface ("IBMPlexSans-Medium.ttf", { monoMedium, music }); return face; }
juce::Typeface::Ptr ostinelMonoRegularTypeface()    { static const auto face = embeddedTypeface ("OstinelMono-Regular.ttf", { monoRegular, music }); return face; }
juce::Typeface::Ptr ostinelMonoMediumTypeface()     { static const auto face = embeddedTypeface ("OstinelMono-Medium.ttf", { monoMedium, music }); return face; }

juce::String geistNameIfInstalled()
{
    static const juce::String name = isFamilyInstalled ("Geist") ? "Geist" : "";
    return name;
}

juce::String jetBrainsMonoNameOrDefault()
{
    static const juce::String name = isFamilyInstalled ("JetBrains Mono") ? juce::String ("JetBrains Mono")
                                                                          : juce::Font::getDefaultMonospacedFontName();
    return name;
}

//==============================================================================
FontChoice chooseFont (FontRole role, Mode mode, int styleFlags)
{
    const bool dark = isDark (mode);
    const bool bold = isBold (styleFlags);

    switch (role)
    {
        case FontRole::display:
            // This role ignores styleFlags. The light face is italic in itself, so italic has to
            // be requested only for its fallback.
            return dark ? FontChoice { spaceGroteskMediumTypeface(), "Space Grotesk", juce::Font::plain }
                        : FontChoice { instrumentSerifItalicTypeface(), lightDisplayFallbackName(), juce::Font::italic };

        case FontRole::sans:
            // Bold selects the Medium file, and no italic is embedded for this role or for mono.
            // Bold plus italic in dark mode thus gives upright Plex Sans Medium, and turns into
            // real bold italic flags only if that face is null.
            if (dark)
                return { bold ? plexSansMediumTypeface() : plexSansRegularTypeface(), "IBM Plex Sans", styleFlags };
            return { bold ? geistMediumTypeface() : geistRegularTypeface(), geistNameIfInstalled(), styleFlags };

        case FontRole::mono:
            if (dark)
                return { bold ? ostinelMonoMediumTypeface() : ostinelMonoRegularTypeface(), "IBM Plex Mono", styleFlags };
            return { bold ? jetBrainsMonoMediumTypeface() : jetBrainsMonoRegularTypeface(), jetBrainsMonoNameOrDefault(), styleFlags };
    }

    // Reached only by a role the switch does not handle.
    jassertfalse;
    return {};
}

juce::Font makeFont (const FontChoice& choice, float height)
{
    // The face already carries its style, so fallbackStyle is not applied to it. This constructor
    // takes no height, hence withHeight.
    if (choice.face != nullptr)
        return juce::Font (choice.face).withHeight (height);

    // With no family name, JUCE's default sans-serif font is used.
    if (choice.fallbackName.isEmpty())
        return juce::Font (height, choice.fallbackStyle);

    return juce::Font (choice.fallbackName, height, choice.fallbackStyle);
}

juce::Font displayFont (Mode mode, float height)
{
    return makeFont (chooseFont (FontRole::display, mode, juce::Font::plain), height);
}

juce::Font sansFont (Mode mode, float height, int styleFlags)
{
    return makeFont (chooseFont (FontRole::sans, mode, styleFlags), height);
}

juce::Font sansMedium15 (Mode mode)
{
    // Bold is how chooseFont is asked for the Medium face.
    return sansFont (mode, 15.0f, juce::Font::bold);
}

juce::Font sansRegular15 (Mode mode)
{
    return sansFont (mode, 15.0f, juce::Font::plain);
}

juce::Font monoFont (Mode mode, float height, int styleFlags)
{
    return makeFont (chooseFont (FontRole::mono, mode, styleFlags), height);
}

int textAdvanceWidth (const juce::Font& font, const juce::String& text)
{
    // Rounded up so that a box of this width is not narrower than the text: 41.2 gives 42.
    return (int) std::ceil (font.getStringWidthFloat (text));
}

int textGlyphWidth (const juce::Font& font, const juce::String& text)
{
    // Lays the text out as one line and measures the box around all its glyphs (-1), spaces
    // included.
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    return (int) std::ceil (glyphs.getBoundingBox (0, -1, true).getWidth());
}

//==============================================================================
namespace
{
    struct RecolouredDrawable
    {
        std::unique_ptr<juce::Drawable> drawable;
        // What the recolourable parts are painted in now. It starts as black, so black is the
        // colour an SVG must use for them.
        juce::Colour colour { juce::Colours::black };
    };
}

void drawEmbeddedIcon (const char* fileName, juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    // Drawing changes the shared cache below, which has no lock.
    OSTINEL_ASSERT_MESSAGE_THREAD
    // Keyed by file name: a handful of icons, each parsed on its first use.
    static std::map<std::string, RecolouredDrawable> icons;

    auto found = icons.find (fileName);
    if (found == icons.end())
    {
        RecolouredDrawable made;
        if (auto xml = juce::XmlDocument::parse (resources::embeddedText (fileName)))
            made.drawable = juce::Drawable::createFromSVG (*xml);
        // Stored even when parsing failed: the null drawable keeps later paints from parsing the
        // file again.
        found = icons.emplace (fileName, std::move (made)).first;
    }

    auto& icon = found->second;
    if (icon.drawable == nullptr)
        return;

    // replaceColour looks for the old colour, so the last one used must be remembered: red and
    // then blue means black to red, then red to blue. An icon's fixed colours must differ from
    // those it is drawn in, or they merge with the recoloured parts and change with them
    // afterwards.
    if (colour != icon.colour)
    {
        icon.drawable->replaceColour (icon.colour, colour);
        icon.colour = colour;
    }

    icon.drawable->drawWithin (g, area, juce::RectanglePlacement::centred, 1.0f);
}

void drawPlayIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    drawEmbeddedIcon ("play.svg", g, area, colour);
}

} // namespace ostinel::theme
