/*
 * Chooses between a dark and a light constant by theme mode for the tints, the neutral outline and
 * the chord-tone fill. A scored outline comes from the shared theme instead, so a change to the
 * strength colours there leaves the tints here as they are.
 */
#include "SuggestionPalette.h"

#include "core/theory/suggestions/SuggestionTabs.h"

namespace ostinel
{

namespace
{
    juce::Colour pick (theme::Mode mode, juce::uint32 dark, juce::uint32 light)
    {
        return juce::Colour (theme::isDark (mode) ? dark : light);
    }
}

juce::Colour suggestionBorderColour (theme::Mode mode, double score, bool neutral)
{
    return neutral ? pick (mode, 0xff535861, 0xffc4bcb4) : theme::strengthColour (mode, score);
}

juce::Colour suggestionTintColour (theme::Mode mode, double score, bool neutral)
{
    if (neutral)
        return pick (mode, 0xff2b2f36, 0xfff0ece7);

    // The switch has no default, so a compiler can warn when a strength class is added; distant
    // leaves it for the return below.
    switch (strengthOf (score))
    {
        case SuggestionStrength::strong:  return pick (mode, 0xff1e3528, 0xffe6f4e7);
        case SuggestionStrength::medium:  return pick (mode, 0xff1d2b33, 0xffeef8f9);
        case SuggestionStrength::distant: break;
    }
    return pick (mode, 0xff26252d, 0xfffaf7f5);
}

juce::Colour chordTonesActiveColour (theme::Mode mode)
{
    return pick (mode, 0xffb682ed, 0xff8559b2);
}

juce::Colour chordTonesActiveTextColour (theme::Mode)
{
    return juce::Colours::white;
}

juce::Colour selectedTabShadowColour()
{
    return juce::Colour::fromFloatRGBA (0.235f, 0.157f, 0.078f, 0.08f);
}

} // namespace ostinel
