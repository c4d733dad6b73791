/*
 * Builds the instrument dialog's rows from the scanner's list and turns the user's pick into a
 * change of the processor's hosted instrument. Plug-ins are matched by their identifier strings,
 * both to find the one in use and to check that a pick is still in the scanner's current list. A
 * pick is an index into the snapshot taken when the rows were made, not into the current list.
 */
#include "InstrumentChooser.h"

#include "OstinelAudioProcessor.h"

namespace ostinel
{

namespace
{
    bool isInUse (OstinelAudioProcessor& processor, const juce::PluginDescription& description)
    {
        // An empty identifier matches nothing, so while the host has none to give, no row counts
        // as in use.
        const auto identifier = processor.getHostedInstrument().getPluginIdentifier();
        return processor.isHostedInstrumentInUse() && identifier.isNotEmpty() && identifier == description.createIdentifierString();
    }

    bool stillKnown (OstinelAudioProcessor& processor, const juce::PluginDescription& description)
    {
        const auto identifier = description.createIdentifierString();
        for (const auto& known : processor.getScannerService().getInstrumentList())
            if (known.createIdentifierString() == identifier)
                return true;
        return false;
    }
}

InstrumentChoices makeInstrumentChoices (OstinelAudioProcessor& processor)
{
    InstrumentChoices choices;
    choices.instruments = processor.getScannerService().getInstrumentList();
    choices.names.add ("No Instrument");

    for (int i = 0; i < choices.instruments.size(); ++i)
    {
        choices.names.add (choices.instruments.getReference (i).name);
        // Row 0 is taken by "No Instrument", so a match at i = 2 selects row 3.
        if (isInUse (processor, choices.instruments.getReference (i)))
            choices.selectedRow = i + 1;
    }

    return choices;
}

void applyInstrumentChoice (OstinelAudioProcessor& processor, const InstrumentChoices& shown, int index)
{
    auto& hosted = processor.hostedInstrument;

    if (index < 0)
    {
        processor.hostedActive.store (false);
        processor.hostedActiveKept = false;
        hosted.unload();
        processor.hostedInstrumentChanged();
        return;
    }

    if (index >= shown.instruments.size())
        return;

    const auto& chosen = shown.instruments.getReference (index);
    if (! stillKnown (processor, chosen))
        return;

    if (isInUse (processor, chosen))
    {
        hosted.showEditorWindow();
        return;
    }

    // Set before load() so that these values are in place whenever the load reports back.
    processor.openHostedEditorOnLoad = true;
    processor.hostedActive.store (true);
    processor.hostedActiveKept = false;
    processor.appState.postStatus ("Loading " + chosen.name + juce::String::fromUTF8 ("\xe2\x80\xa6"));
    hosted.load (chosen, processor.getSampleRate(), processor.getBlockSize());
    processor.hostedInstrumentChanged();
}

juce::String scanCompleteStatus (int instrumentCount)
{
    // Zero takes the plural: "0 VST3 instruments found".
    return juce::String::fromUTF8 ("Scan complete \xe2\x80\x94 ") + juce::String (instrumentCount) + " VST3 instrument"
         + (instrumentCount == 1 ? "" : "s") + " found";
}

} // namespace ostinel
