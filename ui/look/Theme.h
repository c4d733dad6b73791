#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The two themes of the window, dark and light: the palette, the fonts and the play icon.
//
// Whose theme. Several plug-in instances can have their editors open in one host process,
// each in its own theme, so there is no process-wide theme flag. The theme of an editor is
// the mode of its `OstinelLookAndFeel`, which the editor owns and sets on itself with
// `juce::Component::setLookAndFeel`; every component inside the editor (and every dialog
// overlay opened from it, see OstinelDialogOverlay) reaches that look-and-feel through
// `juce::Component::getLookAndFeel`, so asking with a component answers for that
// component's own editor:
//
//     g.setColour (theme::text (*this));
//     g.setFont (theme::monoFont (*this, 14.0f, juce::Font::bold));
//
// A component outside any editor (not yet added, or under JUCE's default look-and-feel)
// gets the light theme, which is also every editor's theme until it reads "darkMode".
// Code that has no component but knows the mode (the look-and-feel's own drawing) passes
// the `Mode` instead. Views read the theme when they paint, or re-apply it to children
// in `lookAndFeelChanged` and `parentHierarchyChanged`, so a switch of the editor's mode
// followed by `sendLookAndFeelChange` and a repaint switches everything.
//
// Message thread only, like the components that call it. The embedded typefaces, the two
// installed-family look-ups and the play icon's drawable are process-wide caches, built on
// first use and shared by every editor; only the play icon's is changed afterwards, and
// only on the message thread.
namespace ostinel::theme
{

enum class Mode
{
    light,
    dark
};

// The mode of the editor that component belongs to; light outside any editor.
Mode modeOf (const juce::Component& component);

bool isDark (const juce::Component& component);
constexpr bool isDark (Mode mode) noexcept { return mode == Mode::dark; }

//==============================================================================
// Palette: every colour fully opaque, one value per mode.
enum class PaletteColour
{
    background,       // window; popup menus, tooltips, call-out boxes, tour and intro cards; toast text
    surface,          // raised surfaces: chord cards, picker buttons
    panel,            // neutral button and chip fill, inset areas
    text,             // primary text; toast fill
    textSecondary,    // secondary text, dialog messages, tour body text
    textMuted,        // captions, disabled menu items
    border,           // outlines and separator lines
    borderStrong,     // popup menus, call-out boxes, tour and intro cards
    hover,            // hovered neutral fill
    accent,           // primary (green) action fill, highlight outlines
    accentHover,      // primary fill when hovered; highlighted menu text
    onAccent,         // text and icons on accent
    accentBlue,       // playing chord, links
    accentAmber,      // key and modulation highlights
    accentOrange,     // dialog title badge
    accentGreen,      // positive markers, strong fit
    accentCoral,      // invalid input
    accentGreenSoft,  // soft green fill
    titleBand         // dialog title bands, the hosted instrument window's title bar
};

juce::Colour colour (PaletteColour which, Mode mode);

inline juce::Colour background      (Mode m) { return colour (PaletteColour::background, m); }
inline juce::Colour surface         (Mode m) { return colour (PaletteColour::surface, m); }
inline juce::Colour panel           (Mode m) { return colour (PaletteColour::panel, m); }
inline juce::Colour text            (Mode m) { return colour (PaletteColour::text, m); }
inline juce::Colour textSecondary   (Mode m) { return colour (PaletteColour::textSecondary, m); }
inline juce::Colour textMuted       (Mode m) { return colour (PaletteColour::textMuted, m); }
inline juce::Colour border          (Mode m) { return colour (PaletteColour::border, m); }
inline juce::Colour borderStrong    (Mode m) { return colour (PaletteColour::borderStrong, m); }
inline juce::Colour hover           (Mode m) { return colour (PaletteColour::hover, m); }
inline juce::Colour accent          (Mode m) { return colour (PaletteColour::accent, m); }
inline juce::Colour accentHover     (Mode m) { return colour (PaletteColour::accentHover, m); }
inline juce::Colour onAccent        (Mode m) { return colour (PaletteColour::onAccent, m); }
inline juce::Colour accentBlue      (Mode m) { return colour (PaletteColour::accentBlue, m); }
inline juce::Colour accentAmber     (Mode m) { return colour (PaletteColour::accentAmber, m); }
inline juce::Colour accentOrange    (Mode m) { return colour (PaletteColour::accentOrange, m); }
inline juce::Colour accentGreen     (Mode m) { return colour (PaletteColour::accentGreen, m); }
inline juce::Colour accentCoral     (Mode m) { return colour (PaletteColour::accentCoral, m); }
inline juce::Colour accentGreenSoft (Mode m) { return colour (PaletteColour::accentGreenSoft, m); }

inline juce::Colour background      (const juce::Component& c) { return background (modeOf (c)); }
inline juce::Colour surface         (const juce::Component& c) { return surface (modeOf (c)); }
inline juce::Colour panel           (const juce::Component& c) { return panel (modeOf (c)); }
inline juce::Colour text            (const juce::Component& c) { return text (modeOf (c)); }
inline juce::Colour textSecondary   (const juce::Component& c) { return textSecondary (modeOf (c)); }
inline juce::Colour textMuted       (const juce::Component& c) { return textMuted (modeOf (c)); }
inline juce::Colour border          (const juce::Component& c) { return border (modeOf (c)); }
inline juce::Colour borderStrong    (const juce::Component& c) { return borderStrong (modeOf (c)); }
inline juce::Colour hover           (const juce::Component& c) { return hover (modeOf (c)); }
inline juce::Colour accent          (const juce::Component& c) { return accent (modeOf (c)); }
inline juce::Colour accentHover     (const juce::Component& c) { return accentHover (modeOf (c)); }
inline juce::Colour onAccent        (const juce::Component& c) { return onAccent (modeOf (c)); }
inline juce::Colour accentBlue      (const juce::Component& c) { return accentBlue (modeOf (c)); }
inline juce::Colour accentAmber     (const juce::Component& c) { return accentAmber (modeOf (c)); }
inline juce::Colour accentOrange    (const juce::Component& c) { return accentOrange (modeOf (c)); }
inline juce::Colour accentGreen     (const juce::Component& c) { return accentGreen (modeOf (c)); }
inline juce::Colour accentCoral     (const juce::Component& c) { return accentCoral (modeOf (c)); }
inline juce::Colour accentGreenSoft (const juce::Component& c) { return accentGreenSoft (modeOf (c)); }

// The colour of a suggestion's fit score: green above 0.75, teal above 0.5, else mauve.
juce::Colour strengthColour (Mode mode, double score);
inline juce::Colour strengthColour (const juce::Component& c, double score) { return strengthColour (modeOf (c), score); }

//==============================================================================
// Fonts. styleFlags are juce::Font's: the bold bit picks the Medium face of the embedded
// family; the other bits only reach the fallback font, used when the embedded face failed.

// Titles and headings: Space Grotesk Medium (dark), Instrument Serif Italic (light).
juce::Font displayFont (Mode mode, float height);
// The user-interface font: IBM Plex Sans (dark), Geist (light).
juce::Font sansFont (Mode mode, float height, int styleFlags = juce::Font::plain);
juce::Font sansMedium15 (Mode mode);
juce::Font sansRegular15 (Mode mode);
// Values, chord symbols and numbers: Ostinel Mono (dark), JetBrains Mono (light).
juce::Font monoFont (Mode mode, float height, int styleFlags = juce::Font::plain);

inline juce::Font displayFont (const juce::Component& c, float height) { return displayFont (modeOf (c), height); }
inline juce::Font sansFont (const juce::Component& c, float height, int styleFlags = juce::Font::plain) { return sansFont (modeOf (c), height, styleFlags); }
inline juce::Font sansMedium15 (const juce::Component& c) { return sansMedium15 (modeOf (c)); }
inline juce::Font sansRegular15 (const juce::Component& c) { return sansRegular15 (modeOf (c)); }
inline juce::Font monoFont (const juce::Component& c, float height, int styleFlags = juce::Font::plain) { return monoFont (modeOf (c), height, styleFlags); }

// The embedded typefaces, each made once from its resource file; null when that failed.
// Each draws the characters it lacks (♭ and ♯ in all but JetBrains Mono) from JetBrains
// Mono and then Bravura (FallbackTypeface), so any text drawn with a theme font shows them.
juce::Typeface::Ptr instrumentSerifItalicTypeface();   // "InstrumentSerif-Italic.ttf"
juce::Typeface::Ptr geistRegularTypeface();            // "Geist-Regular.ttf"
juce::Typeface::Ptr geistMediumTypeface();             // "Geist-Medium.ttf"
juce::Typeface::Ptr jetBrainsMonoRegularTypeface();    // "JetBrainsMono-Regular.ttf"
juce::Typeface::Ptr jetBrainsMonoMediumTypeface();     // "JetBrainsMono-Medium.ttf"
juce::Typeface::Ptr spaceGroteskMediumTypeface();      // "SpaceGrotesk-Medium.ttf"
juce::Typeface::Ptr plexSansRegularTypeface();         // "IBMPlexSans-Regular.ttf"
juce::Typeface::Ptr plexSansMediumTypeface();          // "IBMPlexSans-Medium.ttf"
juce::Typeface::Ptr ostinelMonoRegularTypeface();      // "OstinelMono-Regular.ttf"
juce::Typeface::Ptr ostinelMonoMediumTypeface();       // "OstinelMono-Medium.ttf"

// A typeface from font file bytes; null when they are not a font JUCE can read.
juce::Typeface::Ptr typefaceFromFontData (const void* data, size_t size);

// "Geist" when a family of exactly that name is installed, else empty (looked up once).
juce::String geistNameIfInstalled();
// "JetBrains Mono" when installed, else the platform's default monospaced name (once).
juce::String jetBrainsMonoNameOrDefault();

// How the font functions decide: the embedded face when it loaded, else the named
// fallback family with the given style (the default sans-serif when the name is empty).
enum class FontRole
{
    display,
    sans,
    mono
};

struct FontChoice
{
    juce::Typeface::Ptr face;
    juce::String fallbackName;
    int fallbackStyle = juce::Font::plain;
};

FontChoice chooseFont (FontRole role, Mode mode, int styleFlags);
juce::Font makeFont (const FontChoice& choice, float height);

// Text widths in a font, rounded up: of the advances (what drawText lays out), and of the
// laid-out glyphs' bounding box (what tooltips, dialog buttons and the title measure by).
int textAdvanceWidth (const juce::Font& font, const juce::String& text);
int textGlyphWidth (const juce::Font& font, const juce::String& text);

//==============================================================================
// The play triangle in colour, fitted and centred in area.
void drawPlayIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);

// An embedded SVG icon drawn in any colour: parsed once, recoloured in place when the
// colour asked for differs from the last one. One instance serves every caller on the
// message thread; a missing or broken file draws nothing.
void drawEmbeddedIcon (const char* fileName, juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);

} // namespace ostinel::theme
