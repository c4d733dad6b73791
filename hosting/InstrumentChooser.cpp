/*
 * Builds the rows of the instrument dialog and turns the user's pick into an action, leaving it to
 * the caller to carry that out. The pick is an index into the shown list, one less than its row,
 * and is checked against the current scan before anything is loaded. Plug-ins are compared by
 * identifier string throughout, so two descriptions with equal identifiers count as the same one.
 */
#include "InstrumentChooser.h"

namespace ostinel
{

namespace
{
    bool isInUse (const juce::PluginDescription& description, const juce::String& identifierInUse)
    {
        return identifierInUse.isNotEmpty() && identifierInUse == description.createIdentifierString();
    }

    bool stillKnown (const juce::PluginDescription& description, const juce::Array<juce::PluginDescription>& known)
    {
        const auto identifier = description.createIdentifierString();
        for (const auto& entry : known)
            if (entry.createIdentifierString() == identifier)
                return true;
        return false;
    }
}

InstrumentChoices makeInstrumentChoices (const juce::Array<juce::PluginDescription>& known, const juce::String& identifierInUse)
{
    InstrumentChoices choices;
    choices.instruments = known;
    choices.names.add ("No Instrument");

    for (int i = 0; i < choices.instruments.size(); ++i)
    {
        choices.names.add (choices.instruments.getReference (i).name);
        // The loop runs on after a match, so among entries with equal identifiers the last row is
        // selected.
        if (isInUse (choices.instruments.getReference (i), identifierInUse))
            choices.selectedRow = i + 1;
    }

    return choices;
}

InstrumentChoiceAction instrumentChoiceAction (const InstrumentChoices& shown, int index,
                                              const juce::Array<juce::PluginDescription>& known,
                                              const juce::String& identifierInUse)
{
    using Kind = InstrumentChoiceAction::Kind;

    if (index < 0)
        return { Kind::builtInSounds, {} };

    if (index >= shown.instruments.size())
        return {};

    const auto& chosen = shown.instruments.getReference (index);
    // Tested before isInUse, so even the instrument in use gives no action once the scan has
    // dropped it.
    if (! stillKnown (chosen, known))
        return {};

    if (isInUse (chosen, identifierInUse))
        return { Kind::showWindow, {} };

    return { Kind::load, chosen };
}

juce::String scanCompleteStatus (int instrumentCount)
{
    // The dash is written as UTF-8 bytes, which need fromUTF8 to decode.
    return juce::String::fromUTF8 ("Scan complete \xe2\x80\x94 ") + juce::String (instrumentCount) + " VST3 instrument"
         + (instrumentCount == 1 ? "" : "s") + " found";
}

} // namespace ostinel
